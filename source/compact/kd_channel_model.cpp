/*
 * Flattens the descriptor's channel table, nested structures included, into display lines and
 * turns received CAN frames into the texts of those lines. rebuild() fills list with every line,
 * headers too, and rows with the channels that carry a value; each of these holds the index of its
 * line. lastRaw and hasRaw run parallel to rows, while slotRows and frameRows hold indexes into
 * rows. decode() depends on all of them, so rebuild() has to run again after the descriptor's
 * channels or channel group change. idRanges() combines the same rows with a device's property
 * values to get the identifiers in use.
 */
#include "compact/kd_channel_model.h"

#include "model/compact/compact_helpers.h"
#include "model/compact/kd_channel_value.h"
#include "model/compact/kd_device.h"
#include "compact/kd_property_model.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Values of the whole type byte, compared before single bits are tested: 24 also contains 0x10,
// the array bit in decode(), and 255 contains every bit.
constexpr uint8_t kindStructure = 8;
constexpr uint8_t kindStructArray = 24;
constexpr uint8_t kindCategory = 255;

// Placeholders until a value arrives: the first where the channel's condition holds, the second
// where it does not or no results exist.
const char* const noData = "NO DATA";
const char* const notActive = "N/A";

// 1 << shift with the shift from a descriptor clamped to 0..31.
uint32_t bitOf(unsigned shift) { return uint32_t(1) << std::min(shift, 31u); }

// decimals must be 0 to 9, the range of the table below; the callers clamp or test it.
std::string fixed(double value, int decimals)
{
    // Most values: the digits of the rounded integer value x 10^decimals, unless the product
    // lies so near a half that only the exact conversion can tell the rounding.
    static const double powers[10] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scaled = std::fabs(value) * powers[decimals];
    // NaN and infinity fail this comparison and go to std::to_chars, as large values do.
    if (scaled < 1e9) {  // the product then errs by far less than the margin below
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        // 1.005 with 2 decimals scales to about 100.5, too close to call here; the exact
        // conversion sees that the stored double lies just below 1.005 and gives "1.00".
        if (std::fabs(fraction - 0.5) > 1e-6) {
            uint64_t digits = uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
            char buffer[32];
            char* end = buffer + sizeof buffer;
            char* p = end;
            // Digits are written backwards from the end of the buffer. 0.05 with 2 decimals is the
            // integer 5: this loop writes 5 and 0, then comes the point, and the do loop adds the
            // one 0 that must stand before it.
            for (int n = 0; n < decimals; ++n, digits /= 10)
                *--p = char('0' + digits % 10);
            if (decimals)
                *--p = '.';
            do {
                *--p = char('0' + digits % 10);
                digits /= 10;
            } while (digits);
            // The sign comes from the value, not from the rounded digits, so -0.001 with 2
            // decimals gives "-0.00", the same as std::to_chars.
            if (std::signbit(value))
                *--p = '-';
            return std::string(p, end);
        }
    }
    // Large enough for the longest double: 309 digits before the point, 9 after it, the point and
    // a sign.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

// The low 32 bits of a value truncated toward zero, defined for every double.
uint32_t low32(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // Converting a double outside the int64_t range is undefined, hence the test first. -2^63
    // still fits while 2^63 does not, so the two comparisons differ. A value of -1.0 ends as
    // 0xFFFFFFFF.
    if (truncated >= limit || truncated < -limit)
        return 0;
    return uint32_t(uint64_t(int64_t(truncated)));
}

// A count of 0 or 1 prints a single identifier. 0x20000100 with count 4 prints as
// "00000100-00000103": the flag bit selects eight digits and is then removed.
void appendHexId(wxString& out, uint32_t id, uint32_t count)
{
    char text[32];
    if (id & 0x20000000u) {
        id &= 0x1FFFFFFFu;
        if (count < 2)
            std::snprintf(text, sizeof text, "%08X", id);
        else
            std::snprintf(text, sizeof text, "%08X-%08X", id, (id + count - 1) & 0x1FFFFFFFu);
    } else {
        id &= 0x7FFu;
        if (count < 2)
            std::snprintf(text, sizeof text, "%03X", id);
        else
            std::snprintf(text, sizeof text, "%03X-%03X", id, uint32_t(id + count - 1));
    }
    out += text;
}

} // namespace

wxString formatIdRanges(const wxString& prefix, eKDIdRanges ranges)
{
    // ranges is a copy, so the caller's slot order survives. The sort looks at the base without
    // its offset, and equal bases stay in slot order.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const eKDIdRange& a, const eKDIdRange& b) { return a.base < b.base; });
    wxString items;
    for (const eKDIdRange& r : ranges) {
        if (!r.enabled)
            continue;
        if (!items.empty())
            items += ", ";
        appendHexId(items, r.base + r.offset, r.count);
    }
    // With no enabled range the prefix is dropped as well, which lets kdJoinInOut() leave out the
    // gap between the two parts.
    return items.empty() ? items : prefix + items;
}

wxString kdJoinInOut(const wxString& in, const wxString& out)
{
    if (!in.empty() && !out.empty())
        return in + "   " + out;
    return in + out;
}

// Node 5 gives "In: 000, 205, 305, 405, 505, 605   Out: 185, 585, 705"; the first identifier does
// not depend on the node.
wxString kdKeypadInOutText(uint8_t node)
{
    const unsigned n = node;
    return wxString::Format("In: %03X, %03X, %03X, %03X, %03X, %03X   Out: %03X, %03X, %03X", 0x000u, 0x200 + n,
                            0x300 + n, 0x400 + n, 0x500 + n, 0x600 + n, 0x180 + n, 0x580 + n, 0x700 + n);
}

wxString formatEnumValue(const eKDDescriptor& descriptor, unsigned type, int32_t raw, bool isSigned, unsigned bits)
{
    // Types 253 to 255 show one character per bit, lowest bit first, and "-" for a clear bit; the
    // type sets only the first character. Type 255 with raw 5 and 4 bits gives "1-3- (0x5)".
    if (type >= 253 && type <= 255 && bits <= 32) {
        char first = type == 253 ? 'A' : type == 254 ? '0' : '1';
        wxString text;
        for (unsigned bit = 0; bit < bits; ++bit) {
            text += (uint32_t(raw) >> bit) & 1 ? wxUniChar(first) : wxUniChar('-');
            // After 9 the sequence goes on with A, so type 254 labels bits 10 to 15 as A to F.
            first = first == '9' ? 'A' : char(first + 1);
        }
        // One hex digit per four bits, rounded up: 9 bits take 3 digits.
        const int digits = std::max(1, int((bits + 3) / 4));
        return text + wxString::Format(" (0x%0*X)", std::min(digits, 8), uint32_t(raw));
    }
    const wxString number = isSigned ? wxString::Format("%i", int(raw)) : wxString::Format("%u", unsigned(raw));
    // For other types the type is the number of a text list. The first entry equal to raw gives
    // its text with the number in brackets; without a match the number stands alone. strnlen copes
    // with a text that fills its array without a closing zero.
    for (const eKDValueTextEntry* item : descriptor.valueTextList(type))
        if (item->value == raw)
            return wxString(item->text, wxConvISO8859_1, strnlen(item->text, sizeof item->text)) + " (" + number + ")";
    return number;
}

std::string kdFixedText(double value, int decimals) { return fixed(value, std::clamp(decimals, 0, 9)); }

std::string kdChannelValueText(const eKDDescriptor& descriptor, const eKDChannelEntry& entry, int32_t raw)
{
    const uint8_t plain = entry.type & 0xCF;
    // With bit 0x20 set, two fields change their meaning: decimals is the type passed to
    // formatEnumValue() and multiplier the number of bits.
    if (entry.type & 0x20) {
        const bool isSigned = plain == 1 || plain == 3 || plain == 5;
        return formatEnumValue(descriptor, entry.decimals, raw, isSigned, entry.multiplier).utf8_string();
    }
    const double x = scaleChannelValue(entry, raw);
    if (entry.decimals <= 9)
        return fixed(x, entry.decimals);
    // 15 asks for hexadecimal with at least four digits: 255 becomes "00FF". Other values above 9
    // fall through to six decimals.
    if (entry.decimals == 15) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", low32(x));
        return text;
    }
    return fixed(x, 6);
}

wxColour kdChannelHeaderColour(const wxColour& c)
{
    // Each part shrinks to 15/16, rounded down, so 240 becomes 225. The product is computed as int
    // and does not overflow a byte.
    return wxColour(uint8_t(c.Red() * 15 / 16), uint8_t(c.Green() * 15 / 16), uint8_t(c.Blue() * 15 / 16));
}

void eKDChannelModel::clear()
{
    rows.clear();
    list.clear();
    for (auto& slot : slotRows)
        slot.clear();
    for (auto& slot : frameRows)
        slot.clear();
    lastRaw.clear();
    hasRaw.clear();
    arrayReported = false;
    // These counts live in the descriptor, not in the model. At zero, decode() matches no slot
    // until rebuild() has filled them again.
    for (int s = 0; s < eKDDescriptor::frameSlots; ++s) {
        descriptor.slotFrameCount[s] = 0;
        descriptor.slotHasMux[s] = 0;
    }
}

void eKDChannelModel::rebuild()
{
    clear();
    const eKDDescriptorHeader* header = descriptor.header;
    if (!header || !descriptor.channels || (header->flags & KD_DESC_NO_FIRMWARE))
        return;
    // Only the first and last channel of the set are used; everything between them is added as
    // well.
    const std::vector<uint16_t>& set = descriptor.canChannelSet(descriptor.canGroup);
    if (!set.empty())
        addChannelRows(set.front(), uint32_t(set.back()) + 1, 0, 0);
    lastRaw.assign(rows.size(), 0);
    hasRaw.assign(rows.size(), 0);
    for (uint32_t i = 0; i < rows.size(); ++i) {
        const unsigned s = rows[i].entry.flags & 0x0F;
        slotRows[s].push_back(i);
        // This needs the finished result of addChannelRows(), because a multiplexer anywhere in
        // the slot changes how the whole slot is indexed. The frame index fits: slotFrameCount was
        // raised to at least position / 8 + 1 for each of these rows.
        if (!descriptor.slotHasMux[s]) {
            frameRows[s].resize(descriptor.slotFrameCount[s]);
            frameRows[s][rows[i].entry.position / 8].push_back(i);
        }
    }
}

// Adds the channels from first up to, but not including, end; base is the position of the
// enclosing structure. The limits on depth and on list size end the recursion even if a structure
// contains itself.
void eKDChannelModel::addChannelRows(uint32_t first, uint32_t end, uint64_t base, int depth)
{
    if (depth > eKDDescriptor::maxStructNesting)
        return;
    const wxString indent(' ', size_t(4 * depth));
    for (uint32_t c = first; c < end && list.size() < eKDDescriptor::maxRows; ++c) {
        const eKDChannelEntry& e = descriptor.channels[c];
        const auto [label, unit] = splitFirstLine(e.nameAndUnit, sizeof e.nameAndUnit);
        const uint64_t at = base + e.position;
        if (e.type == kindStructure || e.type == kindStructArray) {
            // For structures decimals is the index of the structure; an index outside the table
            // skips the channel.
            if (e.decimals >= descriptor.channelStructRanges.size())
                continue;
            const auto& range = descriptor.channelStructRanges[e.decimals];
            const uint64_t size = descriptor.channelStructs[e.decimals].size;
            // For a structure array bitCount is the number of elements and bitPosition the number
            // shown for the first. With position 8, size 4, bitCount 2 and bitPosition 1, the
            // elements start at 8 and 12 and are labelled 1 and 2.
            const unsigned elements = e.type == kindStructure ? 1 : e.bitCount;
            for (unsigned k = 0; k < elements && list.size() < eKDDescriptor::maxRows; ++k) {
                eKDChannelListRow header;
                header.header = true;
                header.name = e.type == kindStructure
                                  ? indent + label + ":"
                                  : indent + label + wxString::Format(" %i:", int(k) + e.bitPosition);
                list.push_back(header);
                addChannelRows(range.first, range.end, e.type == kindStructure ? at : size * k + at, depth + 1);
            }
            continue;
        }
        eKDChannelListRow row;
        row.name = indent + label;
        row.unit = unit;
        if (e.type == kindCategory) {
            row.header = true;
            list.push_back(row);
            continue;
        }
        // Frames beyond 255 have no frame number; the descriptor check keeps channels below.
        if (at >= 256u * 8u)
            continue;
        const unsigned s = e.flags & 0x0F;
        // Eight positions make one frame: position 19 lies in frame 2, so the slot needs at least
        // 3 frames.
        descriptor.slotFrameCount[s] = std::max<uint16_t>(descriptor.slotFrameCount[s], uint16_t(at / 8 + 1));
        if (e.flags & 0x10)
            descriptor.slotHasMux[s] = 1;
        row.value = descriptor.conditionResults && descriptor.conditionResults[e.condition] ? noData : notActive;
        eKDChannelRow channel;
        // Taken before the push below, so it is the index the new line will get.
        channel.row = int32_t(list.size());
        channel.entry = e;
        // The copy holds the position with all enclosing structures added, which decode() and
        // idRanges() rely on. The limit above keeps it below 2048, so it fits 16 bits.
        channel.entry.position = uint16_t(at);
        rows.push_back(channel);
        list.push_back(row);
    }
}

std::vector<int> eKDChannelModel::resetValues()
{
    changed.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Forgetting the raw value matters: otherwise the next frame with an unchanged value would
        // be skipped in decode() and the placeholder would remain.
        hasRaw[i] = 0;
        const bool active = descriptor.conditionResults && descriptor.conditionResults[rows[i].entry.condition];
        setValue(i, active ? noData : notActive);
    }
    return changed;
}

void eKDChannelModel::setValue(size_t channel, std::string text)
{
    eKDChannelListRow& row = list[size_t(rows[channel].row)];
    // Only a real change of text is reported. The callers empty changed first, so it holds the
    // lines of one call.
    if (row.value == text)
        return;
    row.value = std::move(text);
    changed.push_back(rows[channel].row);
}

// The result refers to a member that the next decode() or resetValues() overwrites; it holds
// indexes into list, not into rows.
const std::vector<int>& eKDChannelModel::decode(uint32_t identifier, const uint8_t data[8], bool remote,
                                                 int deviceState)
{
    changed.clear();
    if (remote || deviceState != kdStateOkay)
        return changed;
    // The 16 slot tests first, without branches: most frames belong to no slot. A slot whose
    // base was never set (-1) has no identifier: 0 would take its frame 1.
    uint32_t matching = 0;
    for (int i = 0; i < eKDDescriptor::frameSlots; ++i) {
        // The subtraction is unsigned, so one comparison checks both ends. With base 0x180, offset
        // 0 and 2 frames, 0x181 gives 1 and matches, while 0x17F wraps to 0xFFFFFFFF and fails.
        const uint32_t f = identifier - descriptor.frameIdOffset[i] - uint32_t(descriptor.frameBaseId[i]);
        matching |= uint32_t(f < descriptor.slotFrameCount[i] && descriptor.frameBaseId[i] != -1) << i;
    }
    for (int i = 0; matching; ++i, matching >>= 1) {
        if (!(matching & 1))
            continue;
        const uint32_t f = identifier - descriptor.frameIdOffset[i] - uint32_t(descriptor.frameBaseId[i]);
        // The frame number within the slot. Without a multiplexer the identifier gives it;
        // otherwise it stays -1, which no channel has, until a multiplexer value in the data
        // matches.
        int current = descriptor.slotHasMux[i] ? -1 : int(f);
        const int muxBase = descriptor.frameSlotValue[i];
        if (!descriptor.slotHasMux[i] && f >= frameRows[size_t(i)].size())
            continue;
        const std::vector<uint32_t>& candidates = descriptor.slotHasMux[i] ? slotRows[size_t(i)] : frameRows[size_t(i)][f];
        for (uint32_t index : candidates) {
            const eKDChannelEntry& e = rows[index].entry;
            const int n = e.position / 8;
            const bool multiplexer = e.flags & 0x10;
            // Multiplexers are read whatever the current frame, since they are what determines it.
            // Rows are visited in table order, so a channel is decoded only if its multiplexer
            // comes before it.
            if (!multiplexer && n != current)
                continue;
            const int32_t v = extractChannelValue(e, data);
            // With a muxBase of 1, a multiplexer at position 16 belongs to frame 2 and matches the
            // value 3. The sum is made in 64 bits so that it cannot overflow.
            if (multiplexer && int64_t(v) == int64_t(n) + muxBase)
                current = n;
            if (n != current)
                continue;
            if (e.type & 0x10) {
                // The message appears once; clear() arms it again.
                if (!arrayReported) {
                    arrayReported = true;
                    thePrompt().messageBox("Arrays not supported.", wxString(), wxOK | wxCENTRE, nullptr);
                }
                setValue(index, std::string());
                continue;
            }
            // An equal raw value would give the same text, so formatting is skipped.
            if (hasRaw[index] && lastRaw[index] == v)
                continue;
            hasRaw[index] = 1;
            lastRaw[index] = v;
            setValue(index, kdChannelValueText(descriptor, e, v));
        }
    }
    return changed;
}

void eKDChannelModel::idRanges(eKDPropertyModel& properties, const eKDDevice& device, eKDIdRanges& in,
                               eKDIdRanges& out) const
{
    // Has to come first: the loop below reads the condition results to leave out hidden
    // properties.
    properties.evaluateConditions(device);
    in = eKDIdRanges{};
    out = eKDIdRanges{};
    for (const eKDPropertyRow& row : properties.rows) {
        const eKDVariableEntry* e = row.entry;
        if (!e || !e->hasName() || e->isHeading() || (e->type & 0x10) || e->baseType() == kdTypeStruct)
            continue;
        if (row.group >= descriptor.conditionSets.size() ||
            !descriptor.conditionSets[row.group].results[row.visibilitySlot])
            continue;
        // The low four bits of role are the slot, with 15 meaning none; the high four bits select
        // how the value is used.
        const unsigned i = e->role & 0x0F;
        if (i == 15)
            continue;
        const uint32_t v = uint32_t(device.getVariableValue(*e, row.baseOffset));
        // The block size is 2 to the power of format, and cleared is the value rounded down to a
        // multiple of it: format 4 and value 0x123 give 16 and 0x120.
        const uint32_t b = bitOf(e->format);
        const uint32_t cleared = v & ~(b - 1);
        switch (e->role & 0xF0) {
        case 0x20:
            out[i].enabled = 1;
            out[i].base = v;
            break;
        // Only stores the offset; formatIdRanges() adds it to the base, so the order of the two
        // properties does not matter.
        case 0x30: out[i].offset = v; break;
        case 0x50:
        case 0x60:
            in[i].enabled = 1;
            // The low bits of divider place the input range inside the block, and its count is
            // limited to the block size. Kind 0x60 also puts an output at the start of the block.
            in[i].base = cleared + (e->divider & (b - 1));
            in[i].count = std::min<uint32_t>(e->multiplier, b);
            if ((e->role & 0xF0) == 0x60) {
                out[i].enabled = 1;
                out[i].base = cleared;
            }
            break;
        // Inputs and outputs follow each other: cleared 0x120, multiplier 4 and divider 2 give
        // inputs 120-123 and outputs 124-125.
        case 0x70:
            in[i].enabled = 1;
            in[i].base = cleared;
            in[i].count = e->multiplier;
            out[i].enabled = 1;
            out[i].base = cleared + e->multiplier;
            out[i].count = e->divider;
            break;
        default: break;
        }
    }
    // In a multiplexed slot the data, not the identifier, tells the frame, so positions say
    // nothing about the number of identifiers and the count is left alone.
    bool multiplexed[eKDDescriptor::frameSlots] = {};
    for (const eKDChannelRow& r : rows)
        if (r.entry.flags & 0x10)
            multiplexed[r.entry.flags & 0x0F] = true;
    for (const eKDChannelRow& r : rows) {
        const unsigned s = r.entry.flags & 0x0F;
        if (r.entry.isEmpty() || multiplexed[s])
            continue;
        // The highest frame in use decides, but a larger count set by a property above is kept.
        out[s].count = std::max<uint32_t>(out[s].count, uint32_t(r.entry.position / 8 + 1));
    }
}

wxString eKDChannelModel::inOutText(eKDPropertyModel& properties, const eKDDevice& device) const
{
    eKDIdRanges in, out;
    idRanges(properties, device, in, out);
    return kdJoinInOut(formatIdRanges("In: ", in), formatIdRanges("Out: ", out));
}
