/*
 * Turns a device's descriptor into a flat list of property rows with matching views, and carries
 * edits back to the device. build parses and validates the descriptor, counts the rows, then lets
 * addRows fill them recursively while it registers one condition group per structure or array
 * element. refresh evaluates the conditions against the row values and derives visibility and
 * background colour from them. applyEdit writes one row, and runArrayCommand changes the elements
 * of an array. Rows and views share one index, and rows point into the descriptor's variable
 * table, so the three must be rebuilt together.
 */
#include "compact/kd_property_model.h"

#include "model/compact/compact_helpers.h"
#include "model/compact/kd_device.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Role of the variable that holds the used count of an array. It is recognised as such only when
// it stands directly after the array's own entry.
constexpr uint8_t roleCountVariable = 0xF0;

const wxColour validColour(255, 255, 255);
const wxColour invalidColour(255, 176, 176);

// Expects the role with its low four bits already cleared, as those carry an index and not the
// class.
bool isCanIdClass(uint8_t semanticClass)
{
    return semanticClass == 0x20 || (semanticClass >= 0x50 && semanticClass <= 0x70);
}

// The range of a plain type for the raw value of a float row.
std::pair<double, double> plainRange(uint8_t plain)
{
    // Doubles hold every 32-bit integer exactly, so the limits lose nothing. Types without a case
    // of their own get the signed 32-bit range.
    switch (plain) {
    case kdTypeU8: return {0, 255};
    case kdTypeS8: return {-128, 127};
    case kdTypeU16: return {0, 65535};
    case kdTypeS16: return {-32768, 32767};
    case kdTypeU32: return {0, 4294967295.0};
    default: return {-2147483648.0, 2147483647.0};
    }
}

} // namespace

// The group record lives as raw bytes inside the condition set. Copying it out with memcpy avoids
// alignment and aliasing trouble; the caller gets a copy, so changes must go back through
// kdStoreConditionGroup.
eKDConditionGroup kdConditionGroup(const eKDDescriptor::eConditionSet& set)
{
    eKDConditionGroup group;
    std::memcpy(&group, set.bookkeeping, sizeof group);
    return group;
}

void kdStoreConditionGroup(eKDDescriptor::eConditionSet& set, const eKDConditionGroup& group)
{
    std::memcpy(set.bookkeeping, &group, sizeof group);
}

// Returns the message for the first character outside codes 32 to 125, or an empty string when
// there is none. Tab and line break are rejected too, as they lie below 32.
wxString kdBasicLatinWarning(const wxString& text)
{
    for (wxUniChar c : text)
        if (c.GetValue() < 32 || c.GetValue() > 125)
            return wxString::Format("Character '%s' not supported.\nOnly Basic Latin characters allowed.",
                                    wxString(c));
    return wxString();
}

// Rows hold pointers to the descriptor's variable entries, so they are dropped together with the
// tables and must not outlive them.
void eKDPropertyModel::clear()
{
    rows.clear();
    views.clear();
    descriptor.clearTables();
    descriptor.reset();
}

// The pointer leads into an element of the conditionSets vector, so it must not be kept across a
// call of addGroup, which may move the elements.
uint8_t* eKDPropertyModel::slotsOf(uint16_t group)
{
    return descriptor.conditionSets[group].results;
}

// Returns the index of the new group, which rows store to find their condition results.
int eKDPropertyModel::addGroup(const eKDConditionGroup& group)
{
    descriptor.conditionSets.emplace_back();
    kdStoreConditionGroup(descriptor.conditionSets.back(), group);
    // Growing the vector can move its elements, so the pointer to the first set's results is taken
    // again after each append.
    descriptor.conditionResults = descriptor.conditionSets.front().results;
    return int(descriptor.conditionSets.size() - 1);
}

// Must count exactly as addRows lays rows out, because the vectors get their size from here and
// are not grown later. A structure takes one row plus its members. An array takes one row, then
// for each element a header row plus the members: 3 elements of 4 plain members give 1 + 3 * (4 +
// 1) = 16.
int eKDPropertyModel::countRows(uint32_t first, uint32_t end, int depth) const
{
    if (depth > eKDDescriptor::maxStructNesting)
        return 0;
    // The sum is kept in 64 bits because nested arrays multiply their counts; it is cut to maxRows
    // before it becomes an int.
    int64_t n = 0;
    for (uint32_t v = first; v < end; ++v) {
        const eKDVariableEntry& e = descriptor.variables[v];
        // Unnamed entries and headings count as well, since rules address rows by their distance
        // from the group's first row.
        n += 1;
        if (!e.hasName() || e.isHeading() || e.format >= descriptor.structMemberRanges.size())
            continue;
        const auto& range = descriptor.structMemberRanges[e.format];
        if (e.type == kdTypeStruct)
            n += countRows(range.firstMember, range.endMember, depth + 1);
        else if (e.type == kdTypeStructArray)
            n += int64_t(e.count) * (countRows(range.firstMember, range.endMember, depth + 1) + 1);
    }
    // validate() bounds the expanded rows; never more than the grid can number.
    return int(std::min<int64_t>(n, int64_t(eKDDescriptor::maxRows)));
}

std::vector<std::pair<wxString, int32_t>> eKDPropertyModel::enumChoices(unsigned type) const
{
    std::vector<std::pair<wxString, int32_t>> choices;
    // The text may fill its whole field without a closing zero, hence the bounded length. ISO
    // 8859-1 gives each byte a character, so no byte can make the conversion fail.
    for (const eKDValueTextEntry* item : descriptor.valueTextList(type))
        choices.emplace_back(wxString(item->text, wxConvISO8859_1, strnlen(item->text, sizeof item->text)),
                             item->value);
    return choices;
}

// Computes multiplier * raw / divider: with multiplier 1 and divider 10, raw 25 gives 2.5.
// Unsigned 32-bit values travel in an int32_t, so they are cast back first, or large ones would
// turn negative.
double eKDPropertyModel::scaledFromRaw(const eKDVariableEntry& e, int32_t raw)
{
    const double m = e.multiplier;
    const double d = nonZeroDivider(decodeLargeNumber(e.divider));
    const double r = e.baseType() == kdTypeU32 ? double(uint32_t(raw)) : double(raw);
    return m * r / d;
}

// The inverse of scaledFromRaw, rounded to the nearest raw step: with multiplier 1 and divider 10,
// 2.54 becomes 25.4 and then raw 25. The multiplier is the divisor here, so it too is kept from
// being zero.
int32_t eKDPropertyModel::rawFromScaled(const eKDVariableEntry& e, double scaled)
{
    const double m = nonZeroDivider(e.multiplier);
    const double d = nonZeroDivider(decodeLargeNumber(e.divider));
    double raw = std::round(scaled * d / m);
    // Clamping would let a NaN through, and converting it to an integer is undefined, so it
    // becomes 0 beforehand.
    if (std::isnan(raw))
        raw = 0;
    // A float outside the integer's range has no defined conversion: saturate first.
    const auto [lo, hi] = plainRange(e.baseType());
    raw = std::clamp(raw, lo, hi);
    // Goes through uint32_t because values above 2147483647 do not fit a direct conversion from
    // double to int32_t.
    if (e.baseType() == kdTypeU32)
        return int32_t(uint32_t(raw));
    return int32_t(raw);
}

// The form is chosen by the number alone: 0x7FF gives "0x7FF   Standard", while 0x800 gives
// "0x00000800   Extended". The mask keeps the 29 bits of an extended identifier.
wxString eKDPropertyModel::canIdText(uint32_t id)
{
    if (id <= 0x7FF)
        return wxString::Format("0x%03X   Standard", id);
    return wxString::Format("0x%08X   Extended", id & 0x1FFFFFFF);
}

// The name field carries two things: its first line becomes the label, and what follows becomes
// the unit.
void eKDPropertyModel::prepareLabel(int r, const eKDVariableEntry& e, const wxString& indent)
{
    const auto [first, rest] = splitFirstLine(e.name, sizeof e.name);
    views[r].label = indent + first;
    views[r].unit = rest;
}

// Copies a row's value to the descriptor field that its role selects: the high four bits give the
// class, the low four bits the index. Role 0x32, for example, sets frameIdOffset[2]. Classes
// without a case change nothing.
bool eKDPropertyModel::applySemantic(const eKDPropertyRow& row, bool building)
{
    const uint8_t semanticClass = row.entry->role & 0xF0, i = row.entry->role & 0x0F;
    switch (semanticClass) {
    case 0x10: descriptor.canGroup = uint8_t(row.value); return true;
    case 0x20:
    case 0x60:
    case 0x70: {
        descriptor.frameBaseId[i] = row.value;
        // The row's index is found from its address, so the argument must be an element of rows
        // and never a copy. The label must already be prepared, since the frame name is taken from
        // it without its indent.
        const int r = int(&row - rows.data());
        descriptor.frameName[i] = views[r].label.Strip(wxString::both);
        return true;
    }
    case 0x30: descriptor.frameIdOffset[i] = uint8_t(row.value); return true;
    case 0x40: descriptor.frameSlotValue[i] = uint8_t(row.value); return true;
    default: (void)building; return true;
    }
}

// On failure the model is left without rows and propertiesShown stays false; it becomes true only
// once everything is filled and refreshed.
bool eKDPropertyModel::build(const eKDDevice& device)
{
    clear();
    propertiesShown = false;
    if (device.state != kdStateOkay)
        return false;
    device.parseDescriptor(descriptor);
    std::string reason;
    if (!descriptor.isParsed() || !descriptor.validate(&reason)) {
        if (!reason.empty())
            reportWarning("%s", reason.c_str());
        descriptor.clearTables();
        return false;
    }
    const uint32_t first = descriptor.firstTopLevelVariable, end = descriptor.header->variableCount;
    const int n = countRows(first, end);
    // Both vectors get their final size before filling. addRows holds references into them across
    // its recursive calls, and these would dangle if a vector grew.
    rows.assign(size_t(n), eKDPropertyRow{});
    views.assign(size_t(n), eKDPropertyView{});
    descriptor.conditionSets.clear();
    // The top level must be the first group added: addRows is started with group number 0, and
    // conditionResults refers to the first set.
    eKDConditionGroup top;
    top.firstRow = 0;
    top.endRow = uint16_t(n);
    top.firstCondition = uint16_t(descriptor.firstTopLevelRule);
    top.endCondition = descriptor.header->ruleCount;
    addGroup(top);
    int counter = 0;
    addRows(counter, device, first, end, 0, 0, wxString(), 0);
    refresh(device);
    // refresh applies the roles of shown rows only. This pass reads the channel group from the
    // device whether or not its row is shown; with several such rows the last one wins.
    for (const eKDPropertyRow& row : rows)
        if (row.entry && row.entry->hasName() && !row.entry->isHeading() && !(row.entry->type & 0x10) &&
            row.entry->baseType() != kdTypeStruct && (row.entry->role & 0xF0) == 0x10)
            descriptor.canGroup = uint8_t(device.getVariableValue(*row.entry, 0));
    propertiesShown = true;
    return true;
}

// Fills the rows for the variables from first up to but not including end, taking row numbers from
// the shared counter. base is the byte offset of the enclosing structure, added to each variable's
// own offset, and group is the condition group that decides about these rows.
void eKDPropertyModel::addRows(int& counter, const eKDDevice& device, uint32_t first, uint32_t end, uint16_t base,
                               uint16_t group, const wxString& indent, int depth)
{
    if (depth > eKDDescriptor::maxStructNesting)
        return;
    for (uint32_t v = first; v < end && counter < int(rows.size()); ++v) {
        // The number is taken before any check, so a skipped entry still uses up its row and later
        // rows keep the positions that rules refer to.
        const int r = counter++;
        const eKDVariableEntry& e = descriptor.variables[v];
        eKDPropertyRow& row = rows[r];
        eKDPropertyView& view = views[r];
        view.name = wxString::Format("p%i", r);
        row.entry = &e;
        row.group = group;
        row.baseOffset = base;
        row.visibilitySlot = e.extra;
        if (!e.hasName())
            continue;
        if (e.type == kdTypeHeading) {
            prepareLabel(r, e, indent);
            view.kind = propertyCategory;
            continue;
        }
        if (e.type == kdTypeStructArray || e.type == kdTypeStruct) {
            prepareLabel(r, e, indent);
            view.kind = propertyGroup;
            view.bold = true;
            if (e.format >= descriptor.structMemberRanges.size())
                continue;
            const auto& range = descriptor.structMemberRanges[e.format];
            const uint16_t members = uint16_t(range.endMember - range.firstMember);
            if (e.type == kdTypeStruct) {
                eKDConditionGroup g;
                // The counter has already passed the structure's own row, so the group starts at
                // the first member: a structure in row 5 with 3 members gets firstRow 6 and endRow
                // 9, the end not included.
                g.firstRow = uint16_t(counter);
                g.endRow = uint16_t(counter + members);
                g.firstCondition = uint16_t(range.firstRule);
                g.endCondition = uint16_t(range.endRule);
                const int number = addGroup(g);
                addRows(counter, device, range.firstMember, range.endMember, uint16_t(e.offset + base),
                        uint16_t(number), indent + "      ", depth + 1);
                continue;
            }
            // 0xFFFF marks an array without a count variable, whose elements are then not hidden
            // by count. Otherwise the array's own index is stored, and evaluateConditions adds 1
            // to reach the count variable.
            uint16_t countIndex = 0xFFFF;
            if (v + 1 < end && descriptor.variables[v + 1].hasName() &&
                descriptor.variables[v + 1].role == roleCountVariable) {
                row.countEntry = &descriptor.variables[v + 1];
                countIndex = uint16_t(v);
            }
            const uint32_t size = descriptor.variableStructs[e.format].size;
            for (int element = 0; element < e.count && counter < int(rows.size()); ++element) {
                // Example: size 8, element 2, base 0 and array offset 16 give 8 * 2 + 0 + 16 = 32.
                const uint16_t elementBase = uint16_t(size * element + base + e.offset);
                const int h = counter++;
                rows[h].arrayRow = r;
                rows[h].element = uint8_t(element);
                // Slot 255 holds the visibility of the element as a whole, so the header row
                // follows the used count and not a rule. It has no entry of its own, which is why
                // other methods test entry for null.
                rows[h].visibilitySlot = 255;
                rows[h].baseOffset = base;
                views[h].name = wxString::Format("#%i", h);
                views[h].kind = propertyGroup;
                views[h].bold = true;
                views[h].label = indent + "   " + wxString::Format("#%i:", element + 1);
                eKDConditionGroup g;
                g.firstRow = uint16_t(counter);
                g.endRow = uint16_t(counter + members);
                g.firstCondition = uint16_t(range.firstRule);
                g.endCondition = uint16_t(range.endRule);
                // Keeps the base of the array, not of the element, because the count variable lies
                // beside the array and is read with this offset.
                g.baseOffset = base;
                g.countEntryIndex = countIndex;
                g.element = uint16_t(element);
                const int number = addGroup(g);
                rows[h].group = uint16_t(number);
                addRows(counter, device, range.firstMember, range.endMember, elementBase, uint16_t(number),
                        indent + "      ", depth + 1);
            }
            continue;
        }
        if (e.type == kdTypeText) {
            prepareLabel(r, e, indent);
            row.text = device.readVariableText(e, base);
            view.kind = propertyText;
            view.maxLength = e.count;
            continue;
        }
        if (e.type & 0x10) {
            thePrompt().messageBox("Arrays not supported (only BLSTR).", wxString(), wxOK | wxCENTRE, nullptr);
            continue;
        }
        const uint8_t plain = e.baseType();
        if (e.isEnum()) {
            if (plain > kdTypeBool) {
                reportWarning("Enum type %i not supported.", plain);
                continue;
            }
            row.value = device.getVariableValue(e, base);
            view.choices = enumChoices(e.format);
            view.kind = propertyEnum;
        } else {
            if (plain > kdTypeBool) {
                reportWarning("Plain type %i not supported.", plain);
                continue;
            }
            row.value = device.getVariableValue(e, base);
            if (plain == kdTypeBool) {
                view.kind = propertyBool;
            } else if (isCanIdClass(e.role & 0xF0)) {
                view.kind = propertyCanbusId;
                view.precision = e.format;
            } else if (decodeLargeNumber(e.divider) < 2) {
                const auto [lo, hi] = device.getVariableLimits(e);
                view.kind = propertyInt;
                // Limits arrive as int32_t; for an unsigned type -1 stands for 4294967295 and must
                // be cast before it widens to double.
                view.minimum = plain == kdTypeU32 ? double(uint32_t(lo)) : lo;
                view.maximum = plain == kdTypeU32 ? double(uint32_t(hi)) : hi;
                view.step = 1;
                view.hexadecimal = e.format == 15;
            } else {
                const auto [lo, hi] = device.getVariableLimits(e);
                row.scaled = float(scaledFromRaw(e, row.value));
                view.kind = propertyFloat;
                view.minimum = scaledFromRaw(e, lo);
                view.maximum = scaledFromRaw(e, hi);
                view.step = double(e.multiplier) / double(nonZeroDivider(decodeLargeNumber(e.divider)));
                // Without decimals a step such as 1 / 10 = 0.1 would not show, so the step is at
                // least 1.
                if (e.format == 0 && view.step < 1)
                    view.step = 1;
                view.decimals = e.format;
                view.fullValue = true;
            }
        }
        // Must come before applySemantic, which takes the frame name from the label.
        prepareLabel(r, e, indent);
        const uint8_t semanticClass = e.role & 0xF0, index = e.role & 0x0F;
        if (semanticClass == 0x00 || semanticClass == 0x10) {
            if (index != 0) {
                reportWarning("Index %i not supported for semantic %i.", index, semanticClass);
                view.kind = propertyUnset;
                continue;
            }
        } else if (semanticClass == roleCountVariable) {
            // The count is shown in the array's row, so this row gets no editor. Its value stays
            // in rows, where rules can still read it.
            view.kind = propertyUnset;
            continue;
        } else if (semanticClass >= 0x80) {
            reportWarning("Unknown semantic 0x%02X.", e.role);
            view.kind = propertyUnset;
            continue;
        }
        applySemantic(row, true);
    }
}

// Computes the result slots of each group from the values stored in rows, so an edited value must
// be in its row before this runs. Slots that no rule reaches stay 0, which means false.
void eKDPropertyModel::evaluateConditions(const eKDDevice& device)
{
    const uint32_t conditionCount = descriptor.header ? descriptor.header->ruleCount : 0;
    for (auto& set : descriptor.conditionSets) {
        const eKDConditionGroup g = kdConditionGroup(set);
        uint8_t* slots = set.results;
        std::memset(slots, 0, 256);
        bool visible = true;
        if (g.countEntryIndex != 0xFFFF && g.countEntryIndex + 1u < (descriptor.header ? descriptor.header->variableCount : 0u)) {
            const int count = std::clamp(device.getVariableValue(descriptor.variables[g.countEntryIndex + 1], g.baseOffset), 0, 255);
            // Elements count from 0: with a used count of 2, elements 0 and 1 are visible and
            // element 2 is not. An invisible group turns all its slots false.
            visible = g.element < count;
        }
        // Items are joined by AND, and a set 0x80 bit starts a new OR branch. For A, B, then C
        // with 0x80, anyOr takes A && B, all restarts with C, and the slot becomes (A && B) || C.
        // A slot without items is true while its group is visible.
        bool anyOr = false, all = true;
        unsigned j = 0;
        const uint32_t end = std::min<uint32_t>(g.endCondition, conditionCount);
        for (uint32_t c = g.firstCondition; c < end; ++c) {
            const eKDRuleItem& item = descriptor.rules[c];
            // Operation 0 closes the current slot and starts the next.
            if (item.operation == 0) {
                if (j < 255)  // slot 255 is the group's own visibility
                    slots[j] = (anyOr || all) && visible;
                ++j;
                anyOr = false;
                all = true;
                continue;
            }
            // Operands are row distances within the group: with firstRow 6, left 2 reads row 8.
            // Elements of one array can thus share the same rules.
            const uint32_t a = uint32_t(g.firstRow) + item.left;
            if (a >= rows.size())
                continue;
            const int32_t left = rows[a].value;
            int32_t right = 0;
            // Bit 0x40 makes the right operand a constant; otherwise it is a row distance like the
            // left one, and a row beyond the end counts as 0.
            if (item.operation & 0x40) {
                right = item.right;
            } else {
                const uint64_t b = uint64_t(g.firstRow) + uint32_t(item.right);
                right = b < rows.size() ? rows[b].value : 0;
            }
            bool result = false;
            switch (item.operation & 0x3F) {
            case 1: result = left < right; break;
            case 2: result = left == right; break;
            case 3: result = left <= right; break;
            case 4: result = left > right; break;
            case 5: result = left != right; break;
            case 6: result = left >= right; break;
            case 7: result = true; break;
            default: result = false; break;
            }
            if (item.operation & 0x80) {
                anyOr = anyOr || all;
                all = true;
            }
            all = all && result;
        }
        // The last slot need not be closed by an operation 0, so it is stored here.
        if (j < 255)
            slots[j] = (anyOr || all) && visible;
        slots[255] = visible;
    }
}

// Returns true when the channel group differs from the one before the call, so the caller can
// react to it. Call it after an edit: applyEdit does not evaluate the conditions itself.
bool eKDPropertyModel::refresh(const eKDDevice& device)
{
    const uint8_t channelSet = descriptor.canGroup;
    evaluateConditions(device);
    for (size_t r = 0; r < rows.size(); ++r) {
        eKDPropertyRow& row = rows[r];
        eKDPropertyView& view = views[r];
        if (view.kind == propertyUnset || row.group >= descriptor.conditionSets.size())
            continue;
        const uint8_t* slots = slotsOf(row.group);
        // A row has two separate conditions: visibilitySlot decides whether it is shown, and the
        // entry's condition decides whether its value is marked valid.
        view.shown = slots[row.visibilitySlot] != 0;
        if (!view.shown || !row.entry || !row.entry->hasName())
            continue;
        if (row.countEntry) {
            const int used = std::clamp(device.getVariableValue(*row.countEntry, row.baseOffset), 0, 255);
            view.valueText = wxString::Format(wxString::FromUTF8("Used: %i of %i (select row, then [\u2026])"), used,
                                              int(row.entry->count));
        }
        const uint8_t semanticClass = row.entry->role & 0xF0;
        if (semanticClass >= 0x10 && semanticClass <= 0x70 && view.kind != propertyText)
            applySemantic(row, false);
        const uint8_t validity = slots[row.entry->condition] ? 1 : 0;
        // The colour is set only when validity changes, so lastValidity must be kept in step with
        // the background.
        if (validity != row.lastValidity) {
            row.lastValidity = validity;
            view.background = validity ? validColour : invalidColour;
        }
    }
    // Hidden parents hide their children.
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].arrayRow >= 0 && !views[r].shown) {
            // An element's header row stores the number of its own group, whose row range starts
            // at the element's first member.
            const eKDConditionGroup g = kdConditionGroup(descriptor.conditionSets[rows[r].group]);
            for (uint32_t c = g.firstRow; c < g.endRow && c < rows.size(); ++c)
                views[c].shown = false;
        }
    return channelSet != descriptor.canGroup;
}

// Expects the new value already in the row: text for text rows, scaled for float rows, value for
// the rest. Returns false for rows that cannot be edited, such as element headers, which have no
// entry.
bool eKDPropertyModel::applyEdit(eKDDevice& device, int r, bool* channelSetChanged)
{
    if (channelSetChanged)
        *channelSetChanged = false;
    if (r < 0 || size_t(r) >= rows.size() || !rows[r].entry || views[r].kind == propertyUnset)
        return false;
    eKDPropertyRow& row = rows[r];
    const eKDVariableEntry& e = *row.entry;
    if (e.type == kdTypeText) {
        // The warning only informs; the text is written to the device all the same.
        const wxString warning = kdBasicLatinWarning(row.text);
        if (!warning.empty())
            thePrompt().messageBox(warning, wxString(), wxOK | wxICON_WARNING, nullptr);
        device.setVariableText(e, row.text, row.baseOffset);
        return true;
    }
    const uint8_t plain = e.baseType();
    if (plain > kdTypeBool)
        return false;
    int32_t raw = row.value;
    if (views[r].kind == propertyFloat) {
        raw = rawFromScaled(e, row.scaled);
        row.value = raw;
    }
    if (plain == kdTypeBool)
        device.setVariableValue(e, raw != 0 ? 1 : 0, row.baseOffset);
    else
        device.setVariableValue(e, raw, row.baseOffset);
    if (views[r].kind == propertyFloat) {
        // The row shows what the device holds, not the digits typed beyond its precision.
        row.value = int32_t(device.getVariableValue(e, row.baseOffset));
        row.scaled = float(scaledFromRaw(e, row.value));
    }
    if ((e.role & 0xF0) == 0x10 && channelSetChanged)
        *channelSetChanged = true;
    if ((e.role & 0xF0) >= 0x10 && (e.role & 0xF0) <= 0x70)
        applySemantic(row, false);
    return true;
}

// An array without a count variable is no array row here, so it gets no menu and accepts no
// commands.
bool eKDPropertyModel::isArrayRow(int r) const
{
    return r >= 0 && size_t(r) < rows.size() && rows[r].countEntry && views[r].kind == propertyGroup;
}

bool eKDPropertyModel::isElementRow(int r) const
{
    return r >= 0 && size_t(r) < rows.size() && rows[r].arrayRow >= 0 && isArrayRow(rows[r].arrayRow);
}

int eKDPropertyModel::usedCount(const eKDDevice& device, int arrayRow) const
{
    if (!isArrayRow(arrayRow))
        return 0;
    return device.getArrayUsedCount(*rows[arrayRow].countEntry, *rows[arrayRow].entry, rows[arrayRow].baseOffset);
}

std::vector<eKDArrayMenuItem> eKDPropertyModel::arrayMenu(const eKDDevice& device, int r) const
{
    // Deleting is offered only while an element is in use. Appending stays enabled on a full
    // array; runArrayCommand then reports that it is full.
    if (isArrayRow(r))
        return {{kdArrayAppend, "&Append", true}, {kdArrayDeleteLast, "&Delete last", usedCount(device, r) > 0}};
    if (!isElementRow(r))
        return {};
    const int element = rows[r].element;
    const int used = usedCount(device, rows[r].arrayRow);
    return {{kdArrayInsertAbove, "Insert &above", true},
            {kdArrayInsertBelow, "Insert &below", true},
            {kdArrayDuplicate, "&Duplicate", true},
            {0, wxString(), true},
            {kdArrayDelete, "Delete", true},
            {0, wxString(), true},
            {kdArrayMoveUp, "Move up", element > 0},
            {kdArrayMoveDown, "Move down", element + 1 < used}};
}

// Append and delete last need the array's row, the other commands an element's row; any other
// pairing returns false. When rebuild comes back true, the rows no longer match the device and
// build must run again.
bool eKDPropertyModel::runArrayCommand(eKDDevice& device, int r, int command, bool* rebuild)
{
    if (rebuild)
        *rebuild = false;
    const bool arrayCommand = command == kdArrayAppend || command == kdArrayDeleteLast;
    if (arrayCommand ? !isArrayRow(r) : !isElementRow(r))
        return false;
    const int a = arrayCommand ? r : rows[r].arrayRow;
    const eKDVariableEntry& array = *rows[a].entry;
    const eKDVariableEntry& used = *rows[a].countEntry;
    const uint16_t base = rows[a].baseOffset;
    const int element = arrayCommand ? 0 : rows[r].element;
    auto confirmed = [](const char* question) {
        return thePrompt().messageBox(question, wxString(), wxOK | wxCANCEL | wxICON_QUESTION | wxCANCEL_DEFAULT,
                                      nullptr) == wxOK;
    };
    auto full = [] {
        thePrompt().messageBox("Array is full; cannot append a new element.", wxString(), wxOK | wxICON_WARNING,
                               nullptr);
        return false;
    };
    bool changed = false;
    switch (command) {
    case kdArrayAppend:
        tracePrintf("onArrayAppend\n");
        if (!device.appendArrayElement(descriptor, array, used, base))
            return full();
        changed = true;
        break;
    case kdArrayDeleteLast:
        if (!confirmed("Do you want to delete last element?"))
            return false;
        tracePrintf("onArrayDeleteLast\n");
        // Returns directly, so rebuild stays false even on success. The remaining elements keep
        // their places, and refresh reads the used count from the device anyway.
        return device.removeLastArrayElement(array, used, base);
    case kdArrayInsertAbove:
    case kdArrayInsertBelow:
    case kdArrayDuplicate:
        // The comparison adds 1 for inserting below: from element 1, above passes position 1 and
        // below passes 2. Duplicating passes the element's own position with the last argument
        // true.
        if (!device.insertArrayElement(descriptor, array, used, base, element + (command == kdArrayInsertBelow),
                                       command == kdArrayDuplicate))
            return full();
        changed = true;
        break;
    case kdArrayDelete:
        if (!confirmed("Do you want to delete the element?"))
            return false;
        tracePrintf("onArrayDelete\n");
        changed = device.deleteArrayElement(descriptor, array, used, base, element);
        break;
    case kdArrayMoveUp:
    case kdArrayMoveDown:
        tracePrintf("onArrayMove\n");
        // Passes the lower index of the two neighbours: moving element 2 up passes 1, moving it
        // down passes 2.
        changed = device.swapArrayElements(descriptor, array, used, base,
                                           command == kdArrayMoveUp ? element - 1 : element);
        break;
    default: return false;
    }
    if (rebuild)
        *rebuild = changed;
    return changed;
}

ePropertyChoiceList kdChoiceList(const std::vector<std::pair<wxString, int32_t>>& choices)
{
    ePropertyChoiceList list;
    for (const auto& [label, value] : choices)
        appendPropertyChoice(list, ePropertyChoice{label, value});
    return list;
}
