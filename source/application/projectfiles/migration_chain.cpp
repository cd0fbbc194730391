/*
 * Edits a parsed project document in place, so that its XML nodes fit a different version number.
 * runMigrationChain compares version numbers and calls the steps from the lowest to the highest;
 * the steps reach their nodes through the forEach walkers, which narrow from scope to list to
 * item. All of them work on the same live tree, so a later step reads what an earlier one wrote.
 * Several edits, such as rescaling, doubling and appending, would alter the data again if
 * repeated, and nothing in the nodes records that they were done. The version checks in the chain
 * are what keep them to a single run.
 */
#include "application/projectfiles/migration_chain.h"

#include "application/logmap/log_map.h"
#include "foundation/number_functions.h"
#include "foundation/xml_helpers.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {
// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a bare cast would give a
// negative number.
int32_t clampTo32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The clamp comes first because "%i" takes an int; a 64-bit result outside that range is written
// as the nearest limit.
wxString formatInt(int64_t value) { return wxString::Format("%i", int(clampTo32(value))); }

// Visits direct children only, in document order. The next sibling is read after visit returns, so
// a visitor may change attributes or append siblings, but must not delete the node it was given.
// Appended siblings that match the name are visited too.
template <class Visit>
void forEachChildElement(wxXmlNode* node, const char* name, Visit visit)
{
    // A missing part of the document counts as empty, which lets the steps run on null without
    // checks of their own.
    if (!node)
        return;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (isElement(child, name))
            visit(child);
    }
}

void forEachVariable(wxXmlNode* node, const eNodeVisitor& visit) { forEachChildElement(node, "variable", visit); }
}  // namespace

// The per-element edit on every element of a list; true when it changed any.
static bool editListItems(wxXmlNode* variables, const wxString& listName, bool (*edit)(wxXmlNode*))
{
    bool changed = false;
    // The |= evaluates edit for each element even once changed is true; writing changed = changed
    // || edit(e) would stop editing after the first hit.
    forEachListItem(variables, listName, [&](wxXmlNode* e) { changed |= edit(e); });
    return changed;
}

wxString xmlText(const wxXmlNode* node, const wxString& name) { return getXmlAttribute(node, name, wxString()); }

// The node type is tested because text and comment nodes sit among the children as well. Null
// gives false.
bool isElement(const wxXmlNode* node, const char* name)
{
    return node && node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// Appends at the end of parent, which then owns the node and must not be null. The node is
// returned so that a caller can add further attributes, as addExportMultipliers does with "type".
wxXmlNode* addVariable(wxXmlNode* parent, const wxString& id, const wxString& value)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
    node->AddAttribute("id", id);
    node->AddAttribute("value", value);
    parent->AddChild(node);
    return node;
}

// Overwrites every direct child variable with this id and creates none. True means that the id was
// found, even if the value was already the same.
bool setVariableValue(wxXmlNode* parent, const wxString& id, const wxString& value)
{
    bool found = false;
    forEachVariable(parent, [&](wxXmlNode* v) {
        if (xmlText(v, "id") == id) {
            setXmlAttribute(v, "value", value);
            found = true;
        }
    });
    return found;
}

void forEachScope(wxXmlNode* variables, const wxString& scopeId, const eNodeVisitor& visit)
{
    forEachChildElement(variables, "scope", [&](wxXmlNode* scope) {
        if (xmlText(scope, "id") == scopeId)
            visit(scope);
    });
}

// A list can be stored in two shapes. Flat variables carry an index after the name, so
// "canbusInputs0" is matched by prefix; an array carries the bare name, so it is compared in full
// and its items are visited. The prefix test also accepts any longer id that begins with listName.
void forEachListItem(wxXmlNode* variables, const wxString& listName, const eNodeVisitor& visit)
{
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        for (wxXmlNode* child = scope->GetChildren(); child; child = child->GetNext()) {
            if (isElement(child, "variable") && xmlText(child, "id").StartsWith(listName))
                visit(child);
            else if (isElement(child, "array") && xmlText(child, "id") == listName)
                forEachChildElement(child, "item", visit);
        }
    });
}

// Programs also come in two shapes: flat variables whose id begins with "operations", or "program"
// elements inside the items of an array. The array's id is not tested, since arrays of different
// kinds can hold programs.
void forEachProgram(wxXmlNode* variables, const eNodeVisitor& visit)
{
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        for (wxXmlNode* child = scope->GetChildren(); child; child = child->GetNext()) {
            if (isElement(child, "variable") && xmlText(child, "id").StartsWith("operations"))
                visit(child);
            else if (isElement(child, "array"))
                forEachChildElement(child, "item", [&](wxXmlNode* item) { forEachChildElement(item, "program", visit); });
        }
    });
}

void forEachDashboardPage(wxXmlNode* variables, const eNodeVisitor& visit)
{
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        forEachChildElement(scope, "array", [&](wxXmlNode* array) {
            if (xmlText(array, "id") == "dashboardPages")
                forEachChildElement(array, "item", visit);
        });
    });
}

// Goes exactly two levels down, layout then item, so widgets nested inside another widget's item
// are not reached.
void forEachLayoutWidget(wxXmlNode* page, const eNodeVisitor& visit)
{
    forEachChildElement(page, "layout", [&](wxXmlNode* layout) { forEachChildElement(layout, "item", visit); });
}

// ---- step to 14: group ids and logged channel names

bool migrateProjectTo14(wxXmlNode* variables, wxXmlNode* loggedChannels)
{
    bool changed = false;
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        // Variables nest here: the outer one is the group and the inner ones are its fields.
        forEachVariable(scope, [&](wxXmlNode* group) {
            if (!xmlText(group, "id").StartsWith("groups"))
                return;
            forEachVariable(group, [&](wxXmlNode* v) {
                if (xmlText(v, "id") == "groupId" && xmlText(v, "value") == "255") {
                    setXmlAttribute(v, "value", "0");
                    changed = true;
                }
            });
        });
    });
    forEachChildElement(loggedChannels, "channel", [&](wxXmlNode* channel) {
        const wxString name = xmlText(channel, "id");
        // A name the log map already knows is left alone, so running this on converted channels
        // changes nothing. Otherwise the "kvq." prefix is tried before "kvq.diag.", and the first
        // entry found decides. A name found under neither keeps its old id.
        if (g_logMap.findEntry(name))
            return;
        eLogMapEntry* found = g_logMap.findEntry("kvq." + name);
        if (!found)
            found = g_logMap.findEntry("kvq.diag." + name);
        if (found) {
            setXmlAttribute(channel, "id", found->name);
            changed = true;
        }
    });
    return changed;
}

// ---- steps to 25 and 31: CAN input timeout and CAN export multipliers

bool migrateCanbusInputItem(wxXmlNode* element)
{
    bool added = false;
    // The new variable lands at the end of the list being walked and is therefore visited as well.
    // Its id is "timeoutValue", not "defaultValue", so the walk still ends.
    forEachVariable(element, [&](wxXmlNode* v) {
        if (xmlText(v, "id") == "defaultValue") {
            addVariable(element, "timeoutValue", xmlText(v, "value"));
            added = true;
        }
    });
    return added;
}

bool migrateProjectTo25(wxXmlNode* variables) { return editListItems(variables, "canbusInputs", migrateCanbusInputItem); }

bool addExportMultipliers(wxXmlNode* element)
{
    // Appends multiplier1 to multiplier8 without looking for existing ones, so a second run would
    // leave duplicates.
    for (int i = 1; i <= 8; i++)
        addVariable(element, wxString::Format("multiplier%i", i), "0")->AddAttribute("type", "u16");
    return true;
}

bool migrateProjectTo31(wxXmlNode* variables) { return editListItems(variables, "canbusExports", addExportMultipliers); }

// ---- step to 41: widget precision and names

bool migrateWidgetTo41(wxXmlNode* widget)
{
    const wxString kind = xmlText(widget, "type");
    bool changed = false;
    auto rename = [&](wxXmlNode* v, const wxString& id) {
        setXmlAttribute(v, "id", id);
        changed = true;
    };
    if (kind == "eUIBarGraph" || kind == "eUIClassicGauge" || kind == "eUIGauge") {
        int places = 1;
        forEachVariable(widget, [&](wxXmlNode* v) {
            const wxString id = xmlText(v, "id");
            if (id == "decimalPlaces") {
                const int n = parseIntOrDefault(xmlText(v, "value"), 1);
                // The check also protects the index into factors, which has four entries. A value
                // outside 0 to 3 leaves places as it was.
                if (n >= 0 && n <= 3)
                    places = n;
            } else if ((id == "min" || id == "max" || id == "redlineStart") && places != 1) {
                static const int64_t factors[] = {1, 10, 100, 1000};
                // Old files held one implied decimal place; 64 bits so that no limit overflows.
                const int64_t x = parseIntOrDefault(xmlText(v, "value"), 0);
                // A stored 125 means 12.5. With 0 places it becomes 125 * 1 / 10 = 12, cut towards
                // zero; with 2 places 125 * 100 / 10 = 1250. With 1 place the factor would cancel
                // out, which is why that case is skipped.
                setXmlAttribute(v, "value", formatInt(x * factors[places] / 10));
                changed = true;
            }
        });
    }
    if (kind == "eUIBarGraph") {
        int barType = 0;
        // For bar type 0 the old width becomes the length and the old height becomes the width;
        // for other types width keeps its name and height becomes the length. Each node is visited
        // once, so a height just renamed to "width" is not taken for an old width and renamed
        // again.
        forEachVariable(widget, [&](wxXmlNode* v) {
            const wxString id = xmlText(v, "id");
            if (id == "numDecimalPointsTick")
                rename(v, "decimalPlacesTick");
            else if (id == "barType")
                barType = parseIntOrDefault(xmlText(v, "value"), 0);
            else if (id == "width")
                rename(v, barType == 0 ? "length" : "width");
            else if (id == "height")
                rename(v, barType == 0 ? "width" : "length");
        });
    }
    if (kind == "eUIText") {
        forEachVariable(widget, [&](wxXmlNode* v) {
            if (xmlText(v, "id") == "numDecPoints")
                rename(v, "decimalPlaces");
        });
    }
    if (kind == "eUIGroup") {
        forEachVariable(widget, [&](wxXmlNode* v) {
            if (xmlText(v, "id") == "spacing") {
                // Doubled in 64 bits and then clamped by formatInt, so a huge spacing saturates
                // rather than overflowing.
                setXmlAttribute(v, "value", formatInt(int64_t(parseIntOrDefault(xmlText(v, "value"), 0)) * 2));
                changed = true;
            }
        });
    }
    return changed;
}

bool migrateProjectTo41(wxXmlNode* variables)
{
    bool changed = false;
    forEachDashboardPage(variables, [&](wxXmlNode* page) {
        forEachLayoutWidget(page, [&](wxXmlNode* widget) { changed |= migrateWidgetTo41(widget); });
    });
    return changed;
}

// ---- steps to 42: operation times and page background

bool resetOperationTimes(wxXmlNode* program)
{
    bool changed = false;
    int type = 255;  // carried from row to row
    forEachChildElement(program, "item", [&](wxXmlNode* row) {
        forEachVariable(row, [&](wxXmlNode* v) {
            const wxString id = xmlText(v, "id");
            if (id == "type") {
                type = parseIntOrDefault(xmlText(v, "value"), 255);
            } else if ((id == "time1" || id == "time2") && type >= 0 && type <= 11) {
                setXmlAttribute(v, "value", "0");
                changed = true;
            }
        });
    });
    return changed;
}

bool migrateOperationsTo42(wxXmlNode* variables)
{
    bool changed = false;
    forEachProgram(variables, [&](wxXmlNode* program) { changed |= resetOperationTimes(program); });
    return changed;
}

// Changes a page only if it already has a backgroundColor; none is added.
bool resetPageBackground(wxXmlNode* page) { return setVariableValue(page, "backgroundColor", "000000"); }

bool migrateDashboardPagesTo42(wxXmlNode* variables)
{
    bool changed = false;
    forEachDashboardPage(variables, [&](wxXmlNode* page) { changed |= resetPageBackground(page); });
    return changed;
}

// ---- tables to 43: axis bins written in hexadecimal become decimal

namespace {
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Valid only for characters that isHexDigit accepts. Setting bit 0x20 turns upper case into lower
// case, so 'B' becomes 'b' and gives 11.
int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// One piece in base 16, saturated to 32 bits; 0 when it is no number or has characters left over.
int32_t readHexPiece(const std::string& piece)
{
    size_t i = 0;
    while (i < piece.size() && (piece[i] == '\t' || piece[i] == '\n' || piece[i] == '\r' || piece[i] == '\v' ||
                                piece[i] == '\f' || piece[i] == ' '))
        i++;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
        negative = piece[i++] == '-';
    // The prefix is skipped only if a hex digit follows it. For a bare "0x" the zero is read as
    // the number, the x is left over, and the result is 0.
    if (i + 2 < piece.size() && piece[i] == '0' && (piece[i + 1] | 0x20) == 'x' && isHexDigit(piece[i + 2]))
        i += 2;
    const size_t digits = i;
    int64_t value = 0;
    // Capping at 2^32 on each turn keeps value * 16 + 15 far inside 64 bits however long the piece
    // is. The cap lies beyond both 32-bit limits, so clampTo32 still saturates: "FFFFFFFF" gives
    // 2147483647, "-1F" gives -31.
    for (; i < piece.size() && isHexDigit(piece[i]); i++)
        value = std::min<int64_t>(value * 16 + hexDigit(piece[i]), int64_t(1) << 32);
    if (i == digits || i != piece.size())
        return 0;
    return clampTo32(negative ? -value : value);
}
}  // namespace

// Reads space-separated base 16 numbers and writes them in decimal with single spaces: "A  1F"
// becomes "10 31". A piece that cannot be read turns into 0 rather than being dropped, so the
// later values keep their positions.
wxString convertHexListToDecimal(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const std::string bytes(utf8.data(), utf8.length());
    std::string out;
    std::string piece;
    bool first = true;
    auto emit = [&] {
        if (!first)
            out += ' ';
        first = false;
        out += std::to_string(readHexPiece(piece));
        piece.clear();
    };
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] != ' ') {
            piece += bytes[i];
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == ' ')
            continue;  // in a run of spaces only the last one ends the piece
        emit();
    }
    // The last number has no space behind it to end it. After a trailing space piece is already
    // empty, and no extra value is added.
    if (!piece.empty())
        emit();
    return wxString::FromUTF8(out.c_str());
}

// Must run once per document: decimal output is still valid hex, so "10" becomes "16" and a second
// pass would make it "22".
bool migrateTablesTo43(wxXmlNode* tables)
{
    bool changed = false;
    forEachChildElement(tables, "table", [&](wxXmlNode* table) {
        for (wxXmlNode* axis = table->GetChildren(); axis; axis = axis->GetNext()) {
            if (!isElement(axis, "x") && !isElement(axis, "y"))
                continue;
            wxString data;
            // An axis without a data attribute is skipped, so none is created for it.
            if (axis->GetAttribute("data", &data)) {
                setXmlAttribute(axis, "data", convertHexListToDecimal(data));
                changed = true;
            }
        }
    });
    return changed;
}

// ---- step to 55: camera settings of the display device

bool migrateProjectTo55(wxXmlNode* variables)
{
    forEachChildElement(variables, "scope", [](wxXmlNode* scope) {
        const wxString scopeId = xmlText(scope, "id");
        if (scopeId != "zdx" && scopeId != "general")
            return;
        forEachVariable(scope, [](wxXmlNode* v) {
            const wxString id = xmlText(v, "id");
            if (id == "cameraTempMin")
                setXmlAttribute(v, "value", "40");
            else if (id == "cameraTempMax")
                setXmlAttribute(v, "value", "100");
            else if (id == "cameraBaseID")
                setXmlAttribute(v, "value", "1056");
        });
    });
    return false;
}

// ---- step to 80: multiplexed CAN message types

wxXmlNode* addIntVariable(wxXmlNode* parent, const wxString& id, int number)
{
    return addVariable(parent, id, wxString::Format("%i", number));
}

// Splits the old packed type into separate mux variables. The high four bits choose the width of
// the mux field and the low four its start value in steps of 8. For 163 (0xA3) this gives bit
// count 2, position 62 and start value 3 * 8 = 24.
bool migrateMobTo80(wxXmlNode* element)
{
    for (wxXmlNode* v = element ? element->GetChildren() : nullptr; v; v = v->GetNext()) {
        if (!isElement(v, "variable") || xmlText(v, "id") != "type")
            continue;
        const int t = parseIntOrDefault(xmlText(v, "value"), 0);
        // Types without bit 0x80 are left as they are.
        if (!(t & 0x80))
            continue;
        // In each case count and position add up to 64, so the field ends at the same place
        // whatever its width. These defaults serve the high nibbles not listed below, such as
        // 0x80.
        int bitCount = 8, bitPosition = 56;
        switch (t & 0xF0) {
        case 0x90: bitCount = 1; bitPosition = 63; break;
        case 0xA0: bitCount = 2; bitPosition = 62; break;
        case 0xB0: bitCount = 3; bitPosition = 61; break;
        case 0xC0: bitCount = 4; bitPosition = 60; break;
        case 0xE0: bitCount = 16; bitPosition = 48; break;
        default: break;
        }
        // The new value 208 has bit 0x80 set too, so a second run would match it again and append
        // another set of mux variables.
        setXmlAttribute(v, "value", "208");
        addIntVariable(element, "muxStartValue", (t & 0x0F) * 8);
        addIntVariable(element, "muxEndian", 1);
        addIntVariable(element, "muxBitCount", bitCount);
        addIntVariable(element, "muxBitPosition", bitPosition);
        // Stops at the first converted type, so an element gets one set of mux variables.
        return true;
    }
    return false;
}

bool migrateProjectTo80(wxXmlNode* variables) { return editListItems(variables, "canbusMobs", migrateMobTo80); }

// ---- keypad button slots to and from 83

namespace {
// Takes a copy of the item pointers, so callers can insert into or delete from the array while
// they go through the result.
std::vector<wxXmlNode*> itemsOf(wxXmlNode* array)
{
    std::vector<wxXmlNode*> items;
    forEachChildElement(array, "item", [&](wxXmlNode* item) { items.push_back(item); });
    return items;
}

// The "canbusKeyboardsButtons" arrays of the "functions" scopes, in document order.
std::vector<wxXmlNode*> keypadButtonLists(wxXmlNode* variables)
{
    std::vector<wxXmlNode*> lists;
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        forEachChildElement(scope, "array", [&](wxXmlNode* array) {
            if (xmlText(array, "id") == "canbusKeyboardsButtons")
                lists.push_back(array);
        });
    });
    return lists;
}
}  // namespace

bool keypadSizeBelow10(wxXmlNode* item)
{
    for (wxXmlNode* v = item ? item->GetChildren() : nullptr; v; v = v->GetNext()) {
        if (isElement(v, "variable") && xmlText(v, "id").StartsWith("keyboardSize")) {
            long n = 0;
            if (!xmlText(v, "value").ToLong(&n))
                n = 0;
            // The first keyboardSize variable decides. Text that is not a number counts as 0 and
            // so as small, while the unsigned cast turns a negative size into a large number: -1
            // becomes 4294967295 and gives false.
            return uint32_t(n) < 10u;
        }
    }
    return false;
}

// The first item of the first non-empty "canbusKeyboards" array decides. The visitors cannot break
// off the walk, so found makes them ignore the arrays that follow. With no keypad at all the
// answer is false.
bool hasSmallFirstKeypad(wxXmlNode* variables)
{
    bool found = false, answer = false;
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        forEachChildElement(scope, "array", [&](wxXmlNode* array) {
            if (found || xmlText(array, "id") != "canbusKeyboards")
                return;
            const std::vector<wxXmlNode*> items = itemsOf(array);
            if (items.empty())
                return;
            found = true;
            answer = keypadSizeBelow10(items.front());
        });
    });
    return answer;
}

// Puts eight empty items behind the twelfth, so they take indexes 12 to 19 and the former item 12
// moves to 20. Lists with fewer than 12 items are passed over, and only the first one long enough
// is changed.
void insertKeypadButtonSlots(wxXmlNode* variables)
{
    for (wxXmlNode* list : keypadButtonLists(variables)) {
        const std::vector<wxXmlNode*> items = itemsOf(list);
        if (items.size() < 12)
            continue;
        wxXmlNode* after = items[11];
        for (int i = 0; i < 8; i++) {
            auto* slot = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
            list->InsertChildAfter(slot, after);
            // Moving the anchor on chains the new slots behind each other; the list owns them from
            // the insertion on.
            after = slot;
        }
        return;
    }
}

void removeKeypadButtonSlots(wxXmlNode* variables)
{
    const std::vector<wxXmlNode*> lists = keypadButtonLists(variables);
    if (lists.empty())
        return;
    const std::vector<wxXmlNode*> items = itemsOf(lists.front());
    // Removes indexes 12 to 19, the places insertKeypadButtonSlots fills, along with whatever they
    // now hold. A list of 15 items loses just its last three.
    for (size_t i = 12; i < items.size() && i < 20; i++) {
        lists.front()->RemoveChild(items[i]);
        // RemoveChild only detaches the node, so it has to be freed here.
        delete items[i];
    }
}

bool migrateProjectTo83(wxXmlNode* variables, bool keypadsSupported)
{
    if (keypadsSupported && hasSmallFirstKeypad(variables))
        insertKeypadButtonSlots(variables);
    return false;
}

bool downgradeProjectFrom83(wxXmlNode* variables, bool keypadsSupported)
{
    if (keypadsSupported && hasSmallFirstKeypad(variables))
        removeKeypadButtonSlots(variables);
    return false;
}

// ---- the later steps: not built yet (they change nothing until they land)

bool migrateProjectTo43(wxXmlNode*) { return false; }
bool migrateProjectTo44(wxXmlNode*) { return false; }
bool migrateProjectTo46(wxXmlNode*) { return false; }
bool migrateProjectTo48(wxXmlNode*) { return false; }
bool migrateProjectTo50(wxXmlNode*, wxXmlNode*) { return false; }

// A step checked against both v and T runs when v is below its number and T has reached it: v = 40
// and T = 42 runs the steps to 41 and 42 and nothing later. The order must stay ascending, since
// each step expects the layout left by those before it. The return values of the steps are not
// used here.
void runMigrationChain(const eProjectParts& parts, uint16_t v, uint16_t m, uint16_t T, bool keypadsSupported)
{
    wxXmlNode* vars = parts.variables;
    if (v < 14)
        migrateProjectTo14(vars, parts.loggedChannels);
    if (v < 25 && T >= 25)
        migrateProjectTo25(vars);
    if (v < 31 && T >= 31)
        migrateProjectTo31(vars);
    if (v < 41 && T >= 41)
        migrateProjectTo41(vars);
    if (v < 42 && T >= 42) {
        migrateOperationsTo42(vars);
        migrateDashboardPagesTo42(vars);
    }
    if (v < 43 && T >= 43)
        migrateProjectTo43(vars);
    // The tables are judged by their own number m, so they can be converted even when v is already
    // 43 or higher.
    if (m < 43)
        migrateTablesTo43(parts.tables);
    if (v < 44 && T >= 44)
        migrateProjectTo44(vars);
    if (v < 46 && T >= 46)
        migrateProjectTo46(vars);
    if (v < 48 && T >= 48)
        migrateProjectTo48(vars);
    if (v < 50 && T >= 50)
        migrateProjectTo50(vars, parts.tables);
    if (v < 55 && T >= 55)
        migrateProjectTo55(vars);
    if (v < 80 && T >= 80)
        migrateProjectTo80(vars);
    if (v < 83 && T >= 83)
        migrateProjectTo83(vars, keypadsSupported);
    // The one step backwards. Its condition excludes the one above, so slots are never inserted
    // and removed in the same run.
    if (v >= 83 && T < 83)
        downgradeProjectFrom83(vars, keypadsSupported);
}
