/*
 * Lays typed pointers over the bytes of a device descriptor and derives the index ranges which
 * tell struct members, struct channels and rule lists apart from the top-level ones. parse() comes
 * first, since it sets the pointers and ranges that validate() and the lookups work from. No table
 * bytes are copied, so the caller's buffer must outlive this object and its copies. clearTables()
 * handles the parsed view and reset() the frame settings, each leaving the other's state alone.
 */
#include "model/compact/kd_descriptor.h"

#include "foundation/string_functions.h"

#include <cstring>
#include <algorithm>
#include <functional>

// Stops at the first zero or at the end of the field, as a name of 20 characters has no
// terminator.
bool eKDVariableEntry::isBlankName() const
{
    for (size_t i = 0; i < sizeof name && name[i]; ++i)
        if (name[i] != ' ' && name[i] != '\t')
            return false;
    return true;
}

wxString eKDVariableEntry::nameText() const
{
    // The search is limited to the field; without a zero in it all 20 bytes are the name.
    const void* zero = std::memchr(name, 0, sizeof name);
    return stringFromBytes(name, zero ? size_t(static_cast<const char*>(zero) - name) : sizeof name);
}

// Counts two variables and one rule as 76 + 2 * 44 + 8 = 172 bytes. The result can far exceed
// kdDescriptorRoom, as 65535 variables alone need 2883540 bytes, so it has to be compared with the
// bytes at hand before the tables are used.
size_t kdExpectedDescriptorSize(const eKDDescriptorHeader& h)
{
    if (h.flags & KD_DESC_NO_FIRMWARE)
        return kdShortDescriptorSize;
    return kdDescriptorHeaderSize + 12u * h.variableStructCount + 44u * h.variableCount + 8u * h.ruleCount +
           32u * h.valueTextCount + 12u * h.channelStructCount + 32u * h.channelCount + 44u * h.toolCount;
}

eKDDescriptor::eKDDescriptor()
{
    // Leaves one zeroed condition set, so conditionResults can be used before anything is parsed.
    // The frame arrays have no initial values in the class and get them from reset().
    clearTables();
    reset();
}

eKDDescriptor::eKDDescriptor(const eKDDescriptor& other) { *this = other; }

eKDDescriptor& eKDDescriptor::operator=(const eKDDescriptor& other)
{
    if (this == &other)
        return *this;
    // The table pointers are copied as they are: both objects then look at the same descriptor
    // bytes. The vectors further down are real copies.
    header = other.header;
    variableStructs = other.variableStructs;
    variables = other.variables;
    rules = other.rules;
    valueTexts = other.valueTexts;
    channelStructs = other.channelStructs;
    channels = other.channels;
    tools = other.tools;
    structMemberRanges = other.structMemberRanges;
    firstTopLevelVariable = other.firstTopLevelVariable;
    firstTopLevelRule = other.firstTopLevelRule;
    channelStructRanges = other.channelStructRanges;
    firstCanChannel = other.firstCanChannel;
    canChannelGroups = other.canChannelGroups;
    conditionSets = other.conditionSets;
    // Copying the pointer would leave it inside the other object's vector, dangling once that is
    // freed. It is null when the source went through freeTables() and has no set.
    conditionResults = conditionSets.empty() ? nullptr : conditionSets.front().results;
    for (int i = 0; i < frameSlots; ++i) {
        frameBaseId[i] = other.frameBaseId[i];
        frameIdOffset[i] = other.frameIdOffset[i];
        frameSlotValue[i] = other.frameSlotValue[i];
        frameName[i] = other.frameName[i];
        slotFrameCount[i] = other.slotFrameCount[i];
        slotHasMux[i] = other.slotHasMux[i];
    }
    canGroup = other.canGroup;
    return *this;
}

void eKDDescriptor::reset()
{
    canGroup = 0;
    for (int i = 0; i < frameSlots; ++i) {
        // -1 marks a slot without an identifier, because 0 is a valid CAN identifier.
        frameBaseId[i] = -1;
        frameIdOffset[i] = 0;
        frameSlotValue[i] = 0;
        frameName[i].clear();
        slotFrameCount[i] = 0;
        slotHasMux[i] = 0;
    }
}

void eKDDescriptor::clearTables()
{
    header = nullptr;
    variableStructs = nullptr;
    variables = nullptr;
    rules = nullptr;
    valueTexts = nullptr;
    channelStructs = nullptr;
    channels = nullptr;
    tools = nullptr;
    structMemberRanges.clear();
    firstTopLevelVariable = 0;
    firstTopLevelRule = 0;
    channelStructRanges.clear();
    firstCanChannel = 0;
    canChannelGroups.clear();
    // The assignment may move the vector's storage, so the pointer has to be taken afterwards.
    conditionSets.assign(1, eConditionSet{});
    conditionResults = conditionSets.front().results;
}

// Unlike clearTables(), this keeps no condition set: conditionResults stays null until the next
// clearTables() or parse(). clear() alone would keep the vectors' memory, hence the requests to
// shrink.
void eKDDescriptor::freeTables()
{
    clearTables();
    conditionSets.clear();
    conditionSets.shrink_to_fit();
    conditionResults = nullptr;
    structMemberRanges.shrink_to_fit();
    channelStructRanges.shrink_to_fit();
}

// Takes no length and checks none: all 76 header bytes are read, and the rule and channel tables
// are walked by their counts, so the buffer must cover them. Counts that contradict each other are
// only stored as ranges here and are left for validate() to reject.
void eKDDescriptor::parse(const eKDDescriptorHeader* h)
{
    clearTables();
    header = h;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(h) + kdDescriptorHeaderSize;
    // The tables follow each other without gaps in this fixed order, and each step is the entry
    // size times the count. The factors must agree with the record sizes and with
    // kdExpectedDescriptorSize().
    variableStructs = reinterpret_cast<const eKDVariableStructEntry*>(p);
    p += 12u * h->variableStructCount;
    variables = reinterpret_cast<const eKDVariableEntry*>(p);
    p += 44u * h->variableCount;
    rules = reinterpret_cast<const eKDRuleItem*>(p);
    p += 8u * h->ruleCount;
    valueTexts = reinterpret_cast<const eKDValueTextEntry*>(p);
    p += 32u * h->valueTextCount;
    channelStructs = reinterpret_cast<const eKDChannelStructEntry*>(p);
    p += 12u * h->channelStructCount;
    channels = reinterpret_cast<const eKDChannelEntry*>(p);
    p += 32u * h->channelCount;
    tools = reinterpret_cast<const eKDToolEntry*>(p);

    // Members of all structs stand at the front of the variable table, struct after struct. Two
    // structs with 3 and 2 members get the ranges [0, 3) and [3, 5), and the top-level variables
    // start at 5.
    uint32_t memberSum = 0, r = 0;
    for (unsigned i = 0; i < h->variableStructCount; ++i) {
        eMemberRange range;
        range.firstMember = memberSum;
        memberSum += variableStructs[i].memberCount;
        range.endMember = memberSum;
        range.firstRule = r;
        // The end item belongs to its list. With end items at 1 and 4, a struct with two lists
        // takes rules 0 to 4 and endRule becomes 5. When the table runs out early the scan stops
        // at ruleCount, so r never passes it.
        for (unsigned list = 0; list < variableStructs[i].ruleListCount; ++list) {
            while (r < h->ruleCount) {
                const bool end = rules[r].operation == 0;
                ++r;
                if (end)
                    break;
            }
        }
        range.endRule = r;
        structMemberRanges.push_back(range);
    }
    firstTopLevelVariable = memberSum;
    firstTopLevelRule = r;

    uint32_t channelSum = 0;
    for (unsigned j = 0; j < h->channelStructCount; ++j) {
        eChannelRange range;
        range.first = channelSum;
        channelSum += channelStructs[j].channelCount;
        range.end = channelSum;
        channelStructRanges.push_back(range);
    }
    firstCanChannel = channelSum;

    // Every empty entry ends a set, also an empty one: the device counts its sets that way.
    std::vector<uint16_t> group;
    for (unsigned c = firstCanChannel; c < h->channelCount; ++c) {
        if (channels[c].isEmpty()) {
            canChannelGroups.push_back(std::move(group));
            // A moved-from vector has no specified content, so it is emptied before the next set
            // is collected.
            group.clear();
        } else {
            group.push_back(uint16_t(c));
        }
    }
    // A last run needs no closing empty entry. The entries A, B, empty, empty, C give the sets {A,
    // B}, {} and {C}.
    if (!group.empty())
        canChannelGroups.push_back(std::move(group));
}

const std::vector<uint16_t>& eKDDescriptor::canChannelSet(unsigned n) const
{
    // Shared empty result, so that a reference can be returned for a missing set too. References
    // to real sets last only until the tables are cleared or parsed again.
    static const std::vector<uint16_t> none;
    return n < canChannelGroups.size() ? canChannelGroups[n] : none;
}

std::vector<const eKDValueTextEntry*> eKDDescriptor::valueTextList(unsigned n) const
{
    std::vector<const eKDValueTextEntry*> list;
    if (!header)
        return list;
    // An entry without text is a separator. For the texts a, b, separator, c, list 0 is {a, b} and
    // list 1 is {c}; two separators in a row enclose an empty list that still counts. The returned
    // pointers lead into the descriptor bytes.
    unsigned separators = 0;
    for (unsigned i = 0; i < header->valueTextCount; ++i) {
        if (valueTexts[i].text[0] == 0) {
            if (++separators > n)
                break;
        } else if (separators == n) {
            list.push_back(&valueTexts[i]);
        }
    }
    return list;
}

// Expects the type without its enumeration bit: 0x20, an enumerated U8, would fall through to 0.
int kdPlainTypeWidth(uint8_t baseType)
{
    switch (baseType) {
    case kdTypeU8:
    case kdTypeS8:
    case kdTypeBool: return 1;
    case kdTypeU16:
    case kdTypeS16: return 2;
    case kdTypeU32:
    case kdTypeS32: return 4;
    default: return 0;
    }
}

namespace {

uint64_t plainWidth(uint8_t baseType, uint8_t count)
{
    // For text the count is the length in bytes; for the other types it plays no part in the
    // width.
    return baseType == kdTypeText ? count : uint64_t(kdPlainTypeWidth(baseType));
}

} // namespace

// Members are checked against the size of their struct, and the struct times its instances against
// whatever encloses it, so no instance has to be expanded to show that it fits the image.
bool eKDDescriptor::validate(std::string* reason) const
{
    auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!header)
        return fail("not parsed");
    const eKDDescriptorHeader& h = *header;
    if (h.flags & KD_DESC_NO_FIRMWARE)
        return true;
    // The running sum never falls, so once the total fits the table each struct's member range
    // does too.
    if (firstTopLevelVariable > h.variableCount)
        return fail("struct members beyond the variable table");
    if (firstCanChannel > h.channelCount)
        return fail("channel-struct members beyond the channel table");

    // Per variable struct: rows of one instance; 0 = not yet known, -1 = being computed.
    std::vector<int64_t> structRows(h.variableStructCount, 0);
    // Declared ahead of its body because checkRange and checkStruct call each other.
    std::function<bool(unsigned, int, std::string&)> checkStruct;
    // Checks the entries [first, end) against an instance of size limit; adds their rows.
    auto checkRange = [&](unsigned first, unsigned end, uint64_t limit, int depth, uint64_t& rows,
                          std::string& why) -> bool {
        for (unsigned i = first; i < end; ++i) {
            const eKDVariableEntry& v = variables[i];
            // Headings and unnamed entries take up a row but no image bytes, so their offset is
            // not looked at.
            if (!v.hasName() || v.isHeading()) {
                ++rows;
                continue;
            }
            uint64_t width = 0;
            uint64_t instances = 1;
            if (v.isStruct() || v.isStructArray()) {
                if (v.format >= h.variableStructCount) {
                    why = "variable '" + std::string(v.nameText().utf8_str()) + "' names a missing struct";
                    return false;
                }
                // Bounds the recursion; top-level entries have depth 0.
                if (depth >= maxStructNesting) {
                    why = "structs nested too deeply";
                    return false;
                }
                if (!checkStruct(v.format, depth + 1, why))
                    return false;
                instances = v.isStructArray() ? v.count : 1;
                width = uint64_t(variableStructs[v.format].size) * instances;
                // Must follow checkStruct, which fills structRows with the rows plus one. An array
                // of 3 over a struct with 4 rows adds 1 + 3 * 5 = 16.
                rows += 1 + instances * uint64_t(structRows[v.format]);
            } else {
                width = plainWidth(v.baseType(), v.count);
                ++rows;
            }
            // Ending exactly at the limit is allowed: 4 bytes at offset 96 fit an image of 100, at
            // offset 98 they do not.
            if (uint64_t(v.offset) + width > limit) {
                why = "variable '" + std::string(v.nameText().utf8_str()) + "' lies outside its image";
                return false;
            }
            // Nested arrays multiply quickly: 255 elements of a struct that holds 255 elements of
            // a one-member struct already count as 130561 rows.
            if (rows > maxRows) {
                why = "too many variables";
                return false;
            }
        }
        return true;
    };
    checkStruct = [&](unsigned s, int depth, std::string& why) -> bool {
        if (structRows[s] > 0)
            return true;
        if (structRows[s] < 0) {
            why = "struct contains itself";
            return false;
        }
        // Set before the members are visited, so that a path leading back to this struct meets the
        // -1 and is refused instead of recursing.
        structRows[s] = -1;
        const eMemberRange& range = structMemberRanges[s];
        if (range.endMember > h.variableCount) {
            why = "struct members beyond the variable table";
            return false;
        }
        uint64_t rows = 0;
        if (!checkRange(range.firstMember, range.endMember, variableStructs[s].size, depth, rows, why))
            return false;
        structRows[s] = int64_t(rows) + 1;  // +1 keeps "known" apart from "unknown" for empty structs
        return true;
    };
    std::string why;
    uint64_t rows = 0;
    if (!checkRange(firstTopLevelVariable, h.variableCount, h.variablesSize, 0, rows, why))
        return fail(why);

    // Channels: every frame page of a CAN channel below 256, channel structs bounded.
    std::vector<int64_t> structExtent(h.channelStructCount, 0);  // 0 unknown, -1 in progress, else extent + 1
    std::function<bool(unsigned, int, uint64_t&)> channelStructExtent;
    auto channelExtent = [&](const eKDChannelEntry& c, int depth, uint64_t& extent) -> bool {
        // The extent is the first position behind the channel, in units of page * 8 + byte.
        extent = uint64_t(c.position) + 1;
        if (c.isEmpty() || c.type == 255)
            return true;
        // For these two types decimals is the index of the channel struct, and for type 24
        // bitCount is the number of elements.
        if (c.type == 8 || c.type == 24) {
            if (c.decimals >= h.channelStructCount || depth >= maxStructNesting)
                return false;
            uint64_t inner = 0;
            if (!channelStructExtent(c.decimals, depth + 1, inner))
                return false;
            const uint64_t elements = c.type == 24 ? c.bitCount : 1;
            const uint64_t stride = channelStructs[c.decimals].size;
            // The last element starts (elements - 1) strides in and reaches inner further:
            // position 16, 3 elements, stride 8 and inner 8 give 16 + 16 + 8 = 40. An element
            // count of 0 is measured like 1.
            extent = uint64_t(c.position) + (elements ? (elements - 1) * stride : 0) + inner;
        }
        return true;
    };
    channelStructExtent = [&](unsigned s, int depth, uint64_t& extent) -> bool {
        if (structExtent[s] > 0) {
            extent = uint64_t(structExtent[s] - 1);
            return true;
        }
        if (structExtent[s] < 0)
            return false;
        structExtent[s] = -1;
        if (channelStructRanges[s].end > h.channelCount)
            return false;
        // Members may stand in any order, so the furthest one decides, not the last. A struct
        // without channels has extent 0.
        uint64_t most = 0;
        for (unsigned c = channelStructRanges[s].first; c < channelStructRanges[s].end; ++c) {
            uint64_t e = 0;
            if (!channelExtent(channels[c], depth, e))
                return false;
            most = std::max(most, e);
        }
        structExtent[s] = int64_t(most) + 1;
        extent = most;
        return true;
    };
    for (unsigned c = firstCanChannel; c < h.channelCount; ++c) {
        uint64_t extent = 0;
        if (!channelExtent(channels[c], 0, extent))
            return fail("channel struct missing, nested too deeply or containing itself");
        // Position 2047, the last byte of page 255, has extent 2048 and passes; position 2048
        // fails.
        if (extent > 256u * 8u)
            return fail("channel beyond frame 255");
    }
    return true;
}
