/*
 * Builds the CANX document in two passes over the frame slots. The first sorts each slot's
 * exportable channels into groups by page and counts their names; the second turns each group with
 * a usable identifier into a "mob" element. The passes can't be merged, because name numbering
 * needs the final totals and a compound index found late still decides the identifier of its whole
 * slot. The groups keep pointers to entries owned by the walk object, which therefore has to
 * outlive the second pass.
 */
#include "model/compact/kd_canx_writer.h"
#include "model/candatabase/canx_format.h"

#include "model/compact/compact_helpers.h"
#include "model/compact/kd_can_channels.h"
#include "model/compact/kd_device.h"
#include "foundation/atomic_file.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <map>
#include <vector>

namespace {

struct eMessageGroup {
    std::vector<eKDExportChannel> channels;
    // Stays empty until a compound index of an accepted type is met on this page, and so also
    // tells the second pass whether to write the compound attributes.
    wxString compoundType;
    uint16_t compoundOffset = 0;
};

struct eSlotGroups {
    bool compoundSet = false;
    uint16_t compoundPage = 0;
    // The map is ordered, so the mobs of a slot are written by ascending page.
    std::map<uint8_t, eMessageGroup> groups;  // by page, low 8 bits
};

// Characters XML 1.0 cannot carry (control characters other than tab, line feed and carriage
// return) are left out; the XML writer escapes the rest.
wxString xmlText(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        const wxUint32 v = c.GetValue();
        if ((v < 0x20 && v != '\t' && v != '\n' && v != '\r') || v == 0xFFFE || v == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

wxString exportName(const wxString& name)
{
    // Counting and numbering must both use this form of the name, or next would not find the
    // total. "wheel 1 speed" becomes "wheel_1_speed".
    wxString out = name;
    out.Replace(" ", "_");
    return xmlText(out);
}

wxString channelType(const eKDChannelEntry& entry)
{
    // Bit 0x80 alone decides the byte order, and the 8-bit types carry no suffix.
    const wxString endian = (entry.flags & 0x80) ? "le" : "be";
    switch (entry.type & 0xCF) {
    case 1: return "s8";
    case 2: return "u16-" + endian;
    case 3: return "s16-" + endian;
    case 4: return "u32-" + endian;
    case 5: return "s32-" + endian;
    default: return "u8";
    }
}

unsigned typeWidth(const eKDChannelEntry& entry)
{
    // Has to agree with channelType: the result is compared with bitCount to decide whether a
    // channel covers its whole type.
    switch (entry.type & 0xCF) {
    case 2:
    case 3: return 16;
    case 4:
    case 5: return 32;
    default: return 8;
    }
}

wxXmlNode* appendElement(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    // The parent takes ownership of the node, so the tree is freed along with the document and
    // callers must not delete what they get back.
    parent->AddChild(node);
    return node;
}

} // namespace

eKDCanxScaling normaliseCanxScaling(uint16_t multiplier, uint16_t dividerCode, int16_t offset, uint8_t decimals)
{
    eKDCanxScaling s;
    s.multiplier = multiplier;
    s.divider = nonZeroDivider(decodeLargeNumber(dividerCode));
    s.offset = offset;
    // Outside 1 to 9 decimals the scaling is passed on unfolded, with decimalPlaces left at 0.
    if (decimals < 1 || decimals > 9)
        return s;
    // 3276 is the largest number that can still be multiplied by ten within a signed 16-bit value
    // (32760). Each step tests its limits before it changes anything, so an early stop leaves
    // numbers that match the decimalPlaces reached. With multiplier 1, decoded divider 100, offset
    // 5 and 3 decimals, the steps give 1/10 and 50, 1/1 and 500, then 10/1 and 5000, with 3
    // places.
    auto offsetFits = [&] { return s.offset <= 3276 && s.offset >= -3276; };
    for (unsigned i = 0; i < decimals; ++i) {
        // Each step moves one decimal into the scaled value; the offset is added after the
        // division, so it takes the decimal in both branches.
        if (s.divider % 10 == 0) {
            if (!offsetFits())
                break;
            s.divider /= 10;
        } else {
            if (s.multiplier > 3276 || !offsetFits())
                break;
            s.multiplier *= 10;
        }
        s.offset *= 10;
        ++s.decimalPlaces;
    }
    return s;
}

void exportCANX([[maybe_unused]] const eKDDevice& device, const eKDDescriptor& descriptor, const wxString& path,
                wxWindow* parent)
{
    const eKDCanChannels walk(descriptor, parent);
    eSlotGroups slots[eKDDescriptor::frameSlots];
    eKDNameNumbering names;

    for (int s = 0; s < eKDDescriptor::frameSlots; ++s) {
        eSlotGroups& slot = slots[s];
        walk.forEachCandidate(s, [&](const eKDExportChannel& channel) {
            // The first compound index entry fixes the slot's identifier even when it is not exported.
            if (channel.isCompoundIndex() && !slot.compoundSet) {
                slot.compoundSet = true;
                slot.compoundPage = channel.page();
            }
            if (!walk.conditionTrue(channel))
                return;
            if (channel.isArray()) {
                walk.reportArray();
                return;
            }
            eMessageGroup& group = slot.groups[uint8_t(channel.page())];
            // Only the first accepted compound index of a page is type-checked and sets the
            // attributes; a further one joins the group like an ordinary channel. The whole type
            // byte is compared, so an index with the enumeration bit 0x20 set is refused too.
            if (channel.isCompoundIndex() && group.compoundType.empty()) {
                if (channel.entry->type == 0) {
                    group.compoundType = "Compound8";
                } else if (channel.entry->type == 2) {
                    group.compoundType = "Compound16";
                } else {
                    kdExportMessage("Invalid CI type.", wxICON_INFORMATION, parent);
                    return;
                }
                group.compoundOffset = channel.page();
            }
            group.channels.push_back(channel);
            names.count(exportName(channel.name));
        });
    }

    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    wxXmlDocument document;
    // From here the document owns the root and everything appended below it.
    document.SetRoot(root);
    unsigned mobCounter = 0;
    for (int s = 0; s < eKDDescriptor::frameSlots; ++s) {
        const eSlotGroups& slot = slots[s];
        const uint32_t identifier = walk.slotIdentifier(s);
        for (const auto& [page, group] : slot.groups) {
            uint32_t mobIdentifier = 0;
            // With a compound index, all groups of the slot share the identifier of its page: slot
            // 0x600 with the index on page 1 gives 0x601 for each. Otherwise each page has its
            // own. The counter for the "m_" ids moves only past this check, so they have no gaps.
            if (!walk.frameIdentifier(s, slot.compoundSet ? slot.compoundPage : page, mobIdentifier))
                continue;
            wxXmlNode* mob = appendElement(root, "mob");
            mob->AddAttribute("id", kdFormat("m_%u", mobCounter++));
            mob->AddAttribute("canbusID", formatCanId(mobIdentifier));
            mob->AddAttribute("width", "1");
            mob->AddAttribute("ext", (identifier & 0x20000000u) ? "1" : "0");
            if (!group.compoundType.empty()) {
                mob->AddAttribute("type", group.compoundType);
                mob->AddAttribute("compoundOffset", kdFormat("%X", unsigned(group.compoundOffset)));
            }
            // A group exists from the moment its page is looked up, so a page whose only channel
            // was a refused compound index has a mob but gets no frame.
            if (group.channels.empty())
                continue;
            wxXmlNode* frame = appendElement(mob, "frame");
            frame->AddAttribute("offset", "0");
            frame->AddAttribute("id", "frame +0");
            for (const eKDExportChannel& channel : group.channels) {
                const eKDChannelEntry& entry = *channel.entry;
                wxXmlNode* node = appendElement(frame, "channel");
                node->AddAttribute("id", names.next(exportName(channel.name)));
                node->AddAttribute("type", channelType(entry));
                node->AddAttribute("byteOffset", kdFormat("%i", int(channel.byteOffset())));
                // For an enumeration, decimals is the number of its value-text list and not a
                // count of places, so it must not reach the scaling.
                if (!channel.isEnumeration()) {
                    const eKDCanxScaling scaling =
                        normaliseCanxScaling(entry.multiplier, entry.divider, entry.offset, entry.decimals);
                    node->AddAttribute("multiplier", kdFormat("%u", scaling.multiplier));
                    node->AddAttribute("divider", kdFormat("%u", scaling.divider));
                    node->AddAttribute("offset", kdFormat("%i", int(scaling.offset)));
                    if (scaling.decimalPlaces > 0)
                        node->AddAttribute("decimalPlaces", kdFormat("%i", scaling.decimalPlaces));
                }
                // A bitCount of 0 means the whole type. A 16-bit channel with bitCount 12 gets
                // both attributes; with 0 or 16 it gets neither.
                if (entry.bitCount != 0 && entry.bitCount != typeWidth(entry)) {
                    node->AddAttribute("bitCount", kdFormat("%i", int(entry.bitCount)));
                    node->AddAttribute("bitPosition", kdFormat("%i", int(entry.bitPosition)));
                }
                node->AddAttribute("unit", xmlText(channel.unit));
            }
        }
    }

    // The XML is completed in memory first, so a failure while generating it leaves the file at
    // the path untouched.
    wxMemoryOutputStream memory;
    if (!document.Save(memory, 2)) {
        kdReportCreateFailed(path, parent);
        return;
    }
    const size_t size = size_t(memory.GetLength());
    std::vector<char> bytes(size);
    memory.CopyTo(bytes.data(), size);
    if (saveFileAtomically(path, bytes.data(), size) != eSaveResult::ok)
        kdReportCreateFailed(path, parent);
}
