/*
 * Rewrites a project's XML tree in place, so that a document written for one configuration version
 * fits another. runMigrationChain compares the version numbers and calls the steps in rising
 * order; a later step may rely on names and number formats that an earlier one has put in place.
 * Each step hands a small edit to the shared walks, which find scopes, list items, programs,
 * dashboard pages or widgets and pass on the matching nodes. Edits report changes through a bool
 * that the walks' callers gather, while the chain itself ignores it. Apart from the tree, the only
 * shared state is g_logMap, which the step to 14 reads to look up channel names.
 */
#include "model/projectfiles/migration_chain.h"

#include "model/logmap/log_map.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/xml_helpers.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {
// Saturates instead of wrapping: 4000000000 becomes 2147483647.
int32_t clampTo32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Callers compute in 64 bits and narrow only here, so an overflowing product or sum ends at the
// 32-bit limit rather than with a flipped sign.
wxString formatInt(int64_t value) { return wxString::Format("%i", int(clampTo32(value))); }

template <class Visit>
void forEachChildElement(wxXmlNode* node, const char* name, Visit visit)
{
    // A null node counts as an empty list. The steps rely on this when a part of the project is
    // absent.
    if (!node)
        return;
    // The next sibling is read after the visit. A visitor may therefore append nodes, which are
    // then visited too, but it must not remove or delete the node it was given.
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (isElement(child, name))
            visit(child);
    }
}

void forEachVariable(wxXmlNode* node, const eNodeVisitor& visit) { forEachChildElement(node, "variable", visit); }

// The attribute's value, or an empty text; names and compared texts are wide literals, so the
// walks convert nothing.
const wxString& attr(const wxXmlNode* node, const wchar_t* name)
{
    // Returned by reference when nothing matches, so it has to outlive the call. A match returns a
    // reference into the node's own attribute, which must not be used after that attribute has
    // been changed or deleted.
    static const wxString none;
    for (const wxXmlAttribute* a = node ? node->GetAttributes() : nullptr; a; a = a->GetNext())
        if (a->GetName() == name)
            return a->GetValue();
    return none;
}
}  // namespace

// The per-element edit on every element of a list; true when it changed any.
static bool editListItems(wxXmlNode* variables, const wxString& listName, bool (*edit)(wxXmlNode*))
{
    bool changed = false;
    // The |= evaluates edit for every element; a short-circuiting || would stop editing after the
    // first change.
    forEachListItem(variables, listName, [&](wxXmlNode* e) { changed |= edit(e); });
    return changed;
}

// The per-widget edit on every widget of every dashboard page; true when it changed any.
static bool editLayoutWidgets(wxXmlNode* variables, bool (*edit)(wxXmlNode*))
{
    bool changed = false;
    forEachDashboardPage(variables, [&](wxXmlNode* page) {
        forEachLayoutWidget(page, [&](wxXmlNode* widget) { changed |= edit(widget); });
    });
    return changed;
}

wxString xmlText(const wxXmlNode* node, const wxString& name) { return getXmlAttribute(node, name, wxString()); }

bool isElement(const wxXmlNode* node, const char* name)
{
    if (!node || node->GetType() != wxXML_ELEMENT_NODE)
        return false;
    // Compared character by character: no conversion of the name on every node of a walk.
    const wxString& nodeName = node->GetName();
    size_t i = 0;
    for (; name[i]; i++)
        if (i >= nodeName.length() || nodeName[i] != wxUniChar(uint8_t(name[i])))
            return false;
    // Rejects names that merely begin with the wanted one: for "item" the loop also gets through
    // "items", but 4 is not 5.
    return i == nodeName.length();
}

// Appends the new node as the last child; the parent owns it from then on. The pointer is returned
// so that a caller can add further attributes. Existing variables with the same id are not looked
// for, so a second call makes a second node.
wxXmlNode* addVariable(wxXmlNode* parent, const wxString& id, const wxString& value)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
    node->AddAttribute("id", id);
    node->AddAttribute("value", value);
    parent->AddChild(node);
    return node;
}

// Sets every direct child variable with this id and creates none. False means that the id was not
// there and the tree is unchanged.
bool setVariableValue(wxXmlNode* parent, const wxString& id, const wxString& value)
{
    bool found = false;
    forEachVariable(parent, [&](wxXmlNode* v) {
        if (attr(v, L"id") == id) {
            setXmlAttribute(v, "value", value);
            found = true;
        }
    });
    return found;
}

void forEachScope(wxXmlNode* variables, const wxString& scopeId, const eNodeVisitor& visit)
{
    forEachChildElement(variables, "scope", [&](wxXmlNode* scope) {
        if (attr(scope, L"id") == scopeId)
            visit(scope);
    });
}

// Handles two layouts of a list: variables directly in the scope whose id begins with the list
// name, and an array with exactly that id holding "item" elements. The visitor gets the element
// that contains the entry's variables in both cases.
void forEachListItem(wxXmlNode* variables, const wxString& listName, const eNodeVisitor& visit)
{
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        for (wxXmlNode* child = scope->GetChildren(); child; child = child->GetNext()) {
            if (isElement(child, "variable") && attr(child, L"id").StartsWith(listName))
                visit(child);
            else if (isElement(child, "array") && attr(child, L"id") == listName)
                forEachChildElement(child, "item", visit);
        }
    });
}

// In the flat layout the "operations..." variable is itself the program. In the array layout the
// programs are children of the items, and the arrays are searched whatever their id is.
void forEachProgram(wxXmlNode* variables, const eNodeVisitor& visit)
{
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        for (wxXmlNode* child = scope->GetChildren(); child; child = child->GetNext()) {
            if (isElement(child, "variable") && attr(child, L"id").StartsWith(L"operations"))
                visit(child);
            else if (isElement(child, "array"))
                forEachChildElement(child, "item", [&](wxXmlNode* item) { forEachChildElement(item, "program", visit); });
        }
    });
}

// Pages are looked for only as items of the "dashboardPages" array; unlike forEachListItem, there
// is no flat form here.
void forEachDashboardPage(wxXmlNode* variables, const eNodeVisitor& visit)
{
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        forEachChildElement(scope, "array", [&](wxXmlNode* array) {
            if (attr(array, L"id") == L"dashboardPages")
                forEachChildElement(array, "item", visit);
        });
    });
}

void forEachLayoutWidget(wxXmlNode* page, const eNodeVisitor& visit)
{
    forEachChildElement(page, "layout", [&](wxXmlNode* layout) { forEachChildElement(layout, "item", visit); });
}

// ---- step to 14: group ids and logged channel names

bool migrateProjectTo14(wxXmlNode* variables, wxXmlNode* loggedChannels)
{
    // Two independent edits: group ids inside the "functions" scopes, then the channel names in
    // the separate loggedChannels tree.
    bool changed = false;
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        forEachVariable(scope, [&](wxXmlNode* group) {
            if (!attr(group, L"id").StartsWith(L"groups"))
                return;
            forEachVariable(group, [&](wxXmlNode* v) {
                // Compared as text, so only the exact spelling "255" is replaced.
                if (attr(v, L"id") == L"groupId" && attr(v, L"value") == L"255") {
                    setXmlAttribute(v, "value", "0");
                    changed = true;
                }
            });
        });
    });
    forEachChildElement(loggedChannels, "channel", [&](wxXmlNode* channel) {
        const wxString& name = attr(channel, L"id");
        // A name the log map already knows is kept, which also makes a repeated run harmless for
        // it.
        if (g_logMap.findEntry(name))
            return;
        // The shorter prefix is tried first and wins if both names exist. For "abc" the lookups
        // are "kvq.abc", then "kvq.diag.abc"; if neither is found the channel keeps its old id.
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
    // The new timeoutValue starts as a copy of defaultValue. It is appended during the walk and so
    // visited as well, but its id differs from defaultValue, which ends the walk instead of
    // feeding it.
    bool added = false;
    forEachVariable(element, [&](wxXmlNode* v) {
        if (attr(v, L"id") == L"defaultValue") {
            addVariable(element, "timeoutValue", attr(v, L"value"));
            added = true;
        }
    });
    return added;
}

bool migrateProjectTo25(wxXmlNode* variables) { return editListItems(variables, "canbusInputs", migrateCanbusInputItem); }

bool addExportMultipliers(wxXmlNode* element)
{
    // Adds multiplier1 to multiplier8 without checking for existing ones; a second run would
    // duplicate them, so the version test in runMigrationChain has to keep this to one run.
    for (int i = 1; i <= 8; i++)
        addVariable(element, wxString::Format("multiplier%i", i), "0")->AddAttribute("type", "u16");
    return true;
}

bool migrateProjectTo31(wxXmlNode* variables) { return editListItems(variables, "canbusExports", addExportMultipliers); }

// ---- step to 41: widget precision and names

bool migrateWidgetTo41(wxXmlNode* widget)
{
    // The blocks below are chosen by the widget's type and work on its direct child variables. A
    // bar graph passes through two of them: first its limits are rescaled, then its size variables
    // are renamed.
    const wxString& kind = attr(widget, L"type");
    bool changed = false;
    auto rename = [&](wxXmlNode* v, const wxString& id) {
        setXmlAttribute(v, "id", id);
        changed = true;
    };
    if (kind == L"eUIBarGraph" || kind == L"eUIClassicGauge" || kind == L"eUIGauge") {
        // Limits are rescaled in document order with the places read so far. With 1 place the
        // stored number already has the right scale, so nothing is written.
        int places = 1;
        forEachVariable(widget, [&](wxXmlNode* v) {
            const wxString& id = attr(v, L"id");
            if (id == L"decimalPlaces") {
                // Values outside 0 to 3 are ignored, which keeps the index into factors within its
                // four entries.
                const int n = parseIntOrDefault(attr(v, L"value"), 1);
                if (n >= 0 && n <= 3)
                    places = n;
            } else if ((id == L"min" || id == L"max" || id == L"redlineStart") && places != 1) {
                static const int64_t factors[] = {1, 10, 100, 1000};
                // Old files held one implied decimal place; 64 bits so that no limit overflows.
                const int64_t x = parseIntOrDefault(attr(v, L"value"), 0);
                // Multiplies before dividing to keep the digits. With 2 places "75" becomes 75 *
                // 100 / 10 = 750; with 0 places it becomes 75 / 10 = 7, cut towards zero.
                setXmlAttribute(v, "value", formatInt(x * factors[places] / 10));
                changed = true;
            }
        });
    }
    if (kind == L"eUIBarGraph") {
        // For type 0, width turns into length and height into width; for other types width stays
        // and height turns into length. The value read so far in document order decides. Each
        // variable is visited once and takes one branch, so a height renamed to width is not
        // renamed again.
        int barType = 0;
        forEachVariable(widget, [&](wxXmlNode* v) {
            const wxString& id = attr(v, L"id");
            if (id == L"numDecimalPointsTick")
                rename(v, "decimalPlacesTick");
            else if (id == L"barType")
                barType = parseIntOrDefault(attr(v, L"value"), 0);
            else if (id == L"width")
                rename(v, barType == 0 ? "length" : "width");
            else if (id == L"height")
                rename(v, barType == 0 ? "width" : "length");
        });
    }
    if (kind == L"eUIText") {
        forEachVariable(widget, [&](wxXmlNode* v) {
            if (attr(v, L"id") == L"numDecPoints")
                rename(v, "decimalPlaces");
        });
    }
    if (kind == L"eUIGroup") {
        forEachVariable(widget, [&](wxXmlNode* v) {
            if (attr(v, L"id") == L"spacing") {
                // Doubled in 64 bits: 2000000000 gives 4000000000, which formatInt limits to
                // 2147483647.
                setXmlAttribute(v, "value", formatInt(int64_t(parseIntOrDefault(attr(v, L"value"), 0)) * 2));
                changed = true;
            }
        });
    }
    return changed;
}

bool migrateProjectTo41(wxXmlNode* variables) { return editLayoutWidgets(variables, migrateWidgetTo41); }

// ---- steps to 42: operation times and page background

bool resetOperationTimes(wxXmlNode* program)
{
    // Times are judged by the latest type seen in document order, so a row without a type of its
    // own uses the one from the rows above. Until a type is seen, 255 lies outside 0 to 11 and
    // leaves the times alone.
    bool changed = false;
    int type = 255;  // carried from row to row
    forEachChildElement(program, "item", [&](wxXmlNode* row) {
        forEachVariable(row, [&](wxXmlNode* v) {
            const wxString& id = attr(v, L"id");
            if (id == L"type") {
                // An unreadable type also falls back to 255 and so protects the times that follow
                // it.
                type = parseIntOrDefault(attr(v, L"value"), 255);
            } else if ((id == L"time1" || id == L"time2") && type >= 0 && type <= 11) {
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

// Pages without a backgroundColor variable stay without one, because setVariableValue adds
// nothing.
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

// Expects a character that isHexDigit accepted. Setting bit 0x20 folds upper case to lower, so 'B'
// and 'b' both give 11.
int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// One piece in base 16, saturated to 32 bits; 0 when it is no number or has characters left over.
int32_t readHexPiece(const std::string& piece)
{
    // Order of the parts: white space, one optional sign, an optional 0x prefix, then digits up to
    // the end of the piece. "-1A" gives -26.
    size_t i = 0;
    while (i < piece.size() && (piece[i] == '\t' || piece[i] == '\n' || piece[i] == '\r' || piece[i] == '\v' ||
                                piece[i] == '\f' || piece[i] == ' '))
        i++;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
        negative = piece[i++] == '-';
    // The prefix is skipped only when a hex digit follows it. For a bare "0x" the 0 is read as a
    // digit, the x is left over and the result is 0.
    if (i + 2 < piece.size() && piece[i] == '0' && (piece[i + 1] | 0x20) == 'x' && isHexDigit(piece[i + 2]))
        i += 2;
    const size_t digits = i;
    int64_t value = 0;
    // Capping at 2^32 in each round keeps the next multiplication by 16 far inside 64 bits,
    // however long the piece is. The cap lies beyond both 32-bit limits, so the final clamp still
    // saturates: "FFFFFFFF" gives 2147483647, not -1.
    for (; i < piece.size() && isHexDigit(piece[i]); i++)
        value = std::min<int64_t>(value * 16 + hexDigit(piece[i]), int64_t(1) << 32);
    // Catches a piece without digits, such as "-", and one with a tail, such as "12g".
    if (i == digits || i != piece.size())
        return 0;
    return clampTo32(negative ? -value : value);
}
}  // namespace

wxString convertHexListToDecimal(const wxString& text)
{
    // Only the space character separates pieces. "A  1F" gives "10 31": the first of the two
    // spaces is skipped, the second ends "A", and the end of the text ends "1F".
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
        // A leading space ends an empty piece, which reads as 0: " A" gives "0 10". A trailing
        // space adds nothing, since the piece is empty when the loop is done.
        emit();
    }
    if (!piece.empty())
        emit();
    return wxString::FromUTF8(out.c_str());
}

bool migrateTablesTo43(wxXmlNode* tables)
{
    // Must run only once per document: "10" becomes "16", and a second pass would read that as
    // hexadecimal and write "22".
    bool changed = false;
    forEachChildElement(tables, "table", [&](wxXmlNode* table) {
        for (wxXmlNode* axis = table->GetChildren(); axis; axis = axis->GetNext()) {
            // Only the axes are converted; other children, such as the "v" values, keep their
            // text.
            if (!isElement(axis, "x") && !isElement(axis, "y"))
                continue;
            wxString data;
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
    // Overwrites the camera values with fixed ones wherever the variables exist in either of the
    // two scopes; none are added.
    forEachChildElement(variables, "scope", [](wxXmlNode* scope) {
        const wxString& scopeId = attr(scope, L"id");
        if (scopeId != L"zdx" && scopeId != L"general")
            return;
        forEachVariable(scope, [](wxXmlNode* v) {
            const wxString& id = attr(v, L"id");
            if (id == L"cameraTempMin")
                setXmlAttribute(v, "value", "40");
            else if (id == L"cameraTempMax")
                setXmlAttribute(v, "value", "100");
            else if (id == L"cameraBaseID")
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

bool migrateMobTo80(wxXmlNode* element)
{
    // Edits the first type variable whose value has bit 0x80 set, then stops. Without such a
    // variable the element is left as it is.
    for (wxXmlNode* v = element ? element->GetChildren() : nullptr; v; v = v->GetNext()) {
        if (!isElement(v, "variable") || attr(v, L"id") != L"type")
            continue;
        const int t = parseIntOrDefault(attr(v, L"value"), 0);
        if (!(t & 0x80))
            continue;
        // The high four bits of the old type select the field width and the low four bits the
        // start value. Each width and position add up to 64, so the field always ends at the same
        // place. For 163 (0xA3) this gives 2 bits at position 62 and a start value of 3 * 8 = 24.
        int bitCount = 8, bitPosition = 56;
        switch (t & 0xF0) {
        case 0x90: bitCount = 1; bitPosition = 63; break;
        case 0xA0: bitCount = 2; bitPosition = 62; break;
        case 0xB0: bitCount = 3; bitPosition = 61; break;
        case 0xC0: bitCount = 4; bitPosition = 60; break;
        case 0xE0: bitCount = 16; bitPosition = 48; break;
        default: break;
        }
        // 208 is 0xD0 and has bit 0x80 set itself, so a second run would match again and append
        // another set of mux variables.
        setXmlAttribute(v, "value", "208");
        addIntVariable(element, "muxStartValue", (t & 0x0F) * 8);
        addIntVariable(element, "muxEndian", 1);
        addIntVariable(element, "muxBitCount", bitCount);
        addIntVariable(element, "muxBitPosition", bitPosition);
        return true;
    }
    return false;
}

bool migrateProjectTo80(wxXmlNode* variables) { return editListItems(variables, "canbusMobs", migrateMobTo80); }

// ---- keypad button slots to and from 83

namespace {
// Takes a snapshot of the items, so that callers can address them by index and insert or remove
// nodes while looping.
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
            if (attr(array, L"id") == L"canbusKeyboardsButtons")
                lists.push_back(array);
        });
    });
    return lists;
}
}  // namespace

bool keypadSizeBelow10(wxXmlNode* item)
{
    for (wxXmlNode* v = item ? item->GetChildren() : nullptr; v; v = v->GetNext()) {
        if (isElement(v, "variable") && attr(v, L"id").StartsWith(L"keyboardSize")) {
            // The first variable whose id begins with keyboardSize decides. Text that is no number
            // counts as 0 and therefore as below 10.
            long n = 0;
            if (!attr(v, L"value").ToLong(&n))
                n = 0;
            // The unsigned comparison excludes negative sizes: -1 becomes 4294967295.
            return uint32_t(n) < 10u;
        }
    }
    return false;
}

bool hasSmallFirstKeypad(wxXmlNode* variables)
{
    // The walks cannot be left early, so found turns the remaining visits into no-ops once the
    // first non-empty list has answered. Empty lists are passed over, and with no keypad at all
    // the answer is false.
    bool found = false, answer = false;
    forEachScope(variables, "functions", [&](wxXmlNode* scope) {
        forEachChildElement(scope, "array", [&](wxXmlNode* array) {
            if (found || attr(array, L"id") != L"canbusKeyboards")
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

// Inserts 8 empty items after the twelfth, so the old thirteenth item becomes the twenty-first.
// Only the first list with at least 12 items is changed.
void insertKeypadButtonSlots(wxXmlNode* variables)
{
    for (wxXmlNode* list : keypadButtonLists(variables)) {
        const std::vector<wxXmlNode*> items = itemsOf(list);
        // Guards items[11] below; a shorter list has no twelfth item to insert after.
        if (items.size() < 12)
            continue;
        wxXmlNode* after = items[11];
        for (int i = 0; i < 8; i++) {
            auto* slot = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
            // The list takes ownership of the slot, and the next slot goes behind this one.
            list->InsertChildAfter(slot, after);
            after = slot;
        }
        return;
    }
}

// Counterpart of insertKeypadButtonSlots: drops the items at indexes 12 to 19 of the first list. A
// list of 15 loses its last 3, and one of 12 or fewer loses none.
void removeKeypadButtonSlots(wxXmlNode* variables)
{
    const std::vector<wxXmlNode*> lists = keypadButtonLists(variables);
    if (lists.empty())
        return;
    const std::vector<wxXmlNode*> items = itemsOf(lists.front());
    for (size_t i = 12; i < items.size() && i < 20; i++) {
        // RemoveChild only unlinks the node, so it has to be deleted separately.
        lists.front()->RemoveChild(items[i]);
        delete items[i];
    }
}

bool migrateProjectTo83(wxXmlNode* variables, bool keypadsSupported)
{
    // The downgrade uses the same condition, so both directions decide by the size of the first
    // keypad.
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

// ---- step to 43: built-in image numbers and G-force positions

int mapImageIndex(int oldNumber)
{
    // Only the low byte counts: 258 is treated as 2 and gives 41.
    const int n = uint8_t(oldNumber);
    switch (n) {
    case 2: return 41;
    case 3: return 42;
    case 4: return 1;
    case 7: return 2;
    case 40: return 61;
    // 14 to 31 move up as a block to 43 to 60, for example 20 to 49; numbers without a mapping
    // become 40. Old and new numbers overlap, so mapping twice gives wrong images: 4 becomes 1,
    // and 1 would become 40.
    default: return n >= 14 && n <= 31 ? n + 29 : 40;
    }
}

bool remapImageIndex(wxXmlNode* widget, const wxString& variableId)
{
    bool found = false;
    forEachVariable(widget, [&](wxXmlNode* v) {
        if (attr(v, L"id") != variableId)
            return;
        // An unreadable number is taken as 0 and ends up as image 40.
        setXmlAttribute(v, "value", formatInt(mapImageIndex(parseIntOrDefault(attr(v, L"value"), 0))));
        found = true;
    });
    return found;
}

bool migrateWidgetTo43(wxXmlNode* widget)
{
    const wxString& kind = attr(widget, L"type");
    if (kind == L"eUIBarGraph" || kind == L"eUIClassicGauge" || kind == L"eUIGauge")
        return remapImageIndex(widget, "icon");
    if (kind == L"eUIImage")
        return remapImageIndex(widget, "texture");
    if (kind != L"eUIGForce")
        return false;
    // Needs a walk of its own, as the positions can stand before the size they depend on.
    uint16_t size = 0;  // the last "size" wins, wherever it stands
    forEachVariable(widget, [&](wxXmlNode* v) {
        if (attr(v, L"id") == L"size")
            size = uint16_t(parseIntOrDefault(attr(v, L"value"), 0));
    });
    bool changed = false;
    forEachVariable(widget, [&](wxXmlNode* v) {
        const wxString& id = attr(v, L"id");
        if (id != L"posX" && id != L"posY")
            return;
        // 64 bits: a position near the 32-bit minimum minus the size must not overflow.
        setXmlAttribute(v, "value", formatInt(int64_t(parseIntOrDefault(attr(v, L"value"), 0)) - size));
        changed = true;
    });
    return changed;
}

bool migrateProjectTo43(wxXmlNode* variables) { return editLayoutWidgets(variables, migrateWidgetTo43); }

// ---- steps to 44 and 46: the display device's LEDs become user lights

namespace {
// Shared by the steps to 44 and 46, so that each LED given a type by the first is folded into a
// light by the second.
const char* const userLightLeds[] = {"led1", "led2", "led3", "led13", "led14", "led15"};
}

bool migrateProjectTo44(wxXmlNode* variables)
{
    bool changed = false;
    forEachScope(variables, "zdx", [&](wxXmlNode* scope) {
        // Written in the flat form "led1_type". The step to 46 gathers variables by the "led1_"
        // prefix and turns this one into the light's "type" member.
        for (const char* led : userLightLeds)
            addVariable(scope, wxString(led) + "_type", "1");
        changed = true;
    });
    return changed;
}

// Gathers the scope's flat "<ledName>_..." variables under one new variable named ledName. The
// nodes are moved, not copied, so their values and order remain. The light is added even if no
// member was found.
void convertLedToUserLight(wxXmlNode* scope, const wxString& ledName)
{
    auto* light = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
    light->AddAttribute("id", ledName);
    light->AddAttribute("type", "eUserLight");
    // The underscore is part of the prefix so that "led1" does not also collect "led13_type".
    const wxString prefix = ledName + "_";
    wxXmlNode* next = nullptr;
    for (wxXmlNode* child = scope->GetChildren(); child; child = next) {
        // Read before the child is moved, because moving it changes its sibling link and the loop
        // would continue inside the light.
        next = child->GetNext();
        wxString member;
        if (!isElement(child, "variable") || !attr(child, L"id").StartsWith(prefix, &member))
            continue;
        // The id goes last among the attributes, as a new attribute would.
        child->DeleteAttribute("id");
        child->AddAttribute("id", member);
        // The node has to be unlinked from the scope before it is linked into the light, since it
        // can have only one parent.
        scope->RemoveChild(child);
        light->AddChild(child);
    }
    scope->AddChild(light);
}

bool migrateProjectTo46(wxXmlNode* variables)
{
    bool changed = false;
    forEachScope(variables, "zdx", [&](wxXmlNode* scope) {
        for (const char* led : userLightLeds)
            convertLedToUserLight(scope, led);
        changed = true;
    });
    return changed;
}

// ---- step to 48: widget units and the gauge's value display

bool migrateWidgetUnit(wxXmlNode* widget)
{
    bool found = false;
    wxString unit;
    forEachVariable(widget, [&](wxXmlNode* v) {
        if (attr(v, L"id") == L"unit") {
            unit = attr(v, L"value");
            found = true;
        }
    });
    // Added after the walk, so that a widget gets one pair however many unit variables it has. The
    // last unit decides: empty text gives displayUnit 0, other text gives 1. The unit variable
    // itself stays.
    if (found) {
        addVariable(widget, "displayUnit", unit.empty() ? "0" : "1");
        addVariable(widget, "unitOverride", "255");
    }
    return found;
}

bool migrateWidgetTo48(wxXmlNode* widget)
{
    const wxString& kind = attr(widget, L"type");
    if (kind != L"eUIText" && kind != L"eUIGauge" && kind != L"eUIClassicGauge" && kind != L"eUIBarGraph")
        return false;
    bool changed = migrateWidgetUnit(widget);
    // Changes only an existing displayValue; a gauge without one does not get it here.
    if (kind == L"eUIGauge")
        changed |= setVariableValue(widget, "displayValue", "1");
    return changed;
}

bool migrateLayoutTo48(wxXmlNode* page)
{
    bool changed = false;
    forEachLayoutWidget(page, [&](wxXmlNode* widget) { changed |= migrateWidgetTo48(widget); });
    return changed;
}

bool migrateProjectTo48(wxXmlNode* variables)
{
    bool changed = false;
    forEachDashboardPage(variables, [&](wxXmlNode* page) { changed |= migrateLayoutTo48(page); });
    return changed;
}

// ---- step to 50: gear indicators, bar graphs, the shift light table and axis half steps

std::vector<int> readIntList(const wxXmlNode* node, const wxString& name)
{
    std::vector<int> numbers;
    for (const wxString& piece : splitString(xmlText(node, name), ' '))
        numbers.push_back(parseIntOrDefault(piece, 0));
    return numbers;
}

eArray<wxString> formatIntList(const std::vector<int>& numbers)
{
    eArray<wxString> texts;
    for (int n : numbers)
        texts.add(wxString::Format("%i", n));
    return texts;
}

bool migrateWidgetTo50(wxXmlNode* widget)
{
    const wxString& kind = attr(widget, L"type");
    if (kind == L"eUIBarGraph") {
        bool hasStyle = false;
        // Checked first so that an existing style is kept and no second barStyle appears.
        forEachVariable(widget, [&](wxXmlNode* v) { hasStyle |= attr(v, L"id") == L"barStyle"; });
        if (!hasStyle)
            addVariable(widget, "barStyle", "0");
        return false;
    }
    if (kind != L"eUIGearIndicator")
        return false;
    uint8_t font = 0;
    forEachVariable(widget, [&](wxXmlNode* v) {
        if (attr(v, L"id") == L"font")
            font = uint8_t(parseIntOrDefault(attr(v, L"value"), 0));
    });
    // The gear fonts 11 to 13 changed their metrics; the shift keeps the digit where it was.
    int64_t dx = 0, dy = 0;
    // Other fonts keep a shift of 0. With font 12, a position of 100, 50 becomes 88, 70.
    switch (font) {
    case 11: dy = 9; break;
    case 12: dx = -12; dy = 20; break;
    case 13: dx = -9; dy = 40; break;
    default: break;
    }
    bool changed = false;
    forEachVariable(widget, [&](wxXmlNode* v) {
        const wxString& id = attr(v, L"id");
        if (id != L"posX" && id != L"posY")
            return;
        const int64_t position = parseIntOrDefault(attr(v, L"value"), 0);
        setXmlAttribute(v, "value", formatInt(position + (id == L"posX" ? dx : dy)));
        changed = true;
    });
    return changed;
}

namespace {
// Pieces between single spaces, each kept as it stands.
std::vector<wxString> piecesAtSpaces(const wxString& text)
{
    // Starts with one piece, so empty text counts as one. Two spaces in a row give an empty piece
    // between them, which counts too and keeps the other pieces at their positions.
    std::vector<wxString> pieces(1);
    for (wxUniChar c : text) {
        if (c == ' ')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}
}  // namespace

bool migrateShiftLightTable(wxXmlNode* table)
{
    // Swaps the axes by renaming the elements and transposes the values to match. Each child is
    // visited once, so an x renamed to y is not renamed back.
    for (wxXmlNode* child = table->GetChildren(); child; child = child->GetNext()) {
        if (isElement(child, "x")) {
            child->SetName("y");
        } else if (isElement(child, "y")) {
            child->SetName("x");
        } else if (isElement(child, "v")) {
            // 9 rows of 7 become 7 rows of 9.
            const std::vector<wxString> pieces = piecesAtSpaces(attr(child, L"data"));
            // The index arithmetic below needs exactly 9 * 7 pieces; with any other count the
            // value text is left as it stands.
            if (pieces.size() != 63)
                continue;
            std::vector<wxString> moved(63);
            for (size_t r = 0; r < 9; r++)
                for (size_t c = 0; c < 7; c++)
                    moved[9 * c + r] = pieces[7 * r + c];
            wxString data = moved[0];
            for (size_t i = 1; i < moved.size(); i++)
                data += " " + moved[i];
            setXmlAttribute(child, "data", data);
        }
    }
    return true;
}

bool migrateTableAxisTo50(wxXmlNode* table)
{
    wxXmlNode* x = findXmlChild(table, "x");
    wxXmlNode* v = findXmlChild(table, "v");
    // Only tables with a single axis are adjusted; a y child marks a two-dimensional one.
    if (!x || !v || findXmlChild(table, "y"))
        return false;
    const bool isSigned = parseBoolOrDefault(attr(x, L"signed"), false);
    const int n = parseIntOrDefault(attr(x, L"size"), 1);
    const std::vector<int> P = readIntList(x, "data");
    const std::vector<int> Q = readIntList(v, "data");
    // Ensures that every index used below exists in both lists and that there is a neighbour to
    // take a slope from.
    if (n < 2 || P.size() != size_t(n) || Q.size() != size_t(n))
        return false;
    // Values are compared with the first one only, not with their neighbours, so 5 9 7 counts as
    // rising. If some lie above and some below the first, the table is left alone.
    bool rising = true, falling = true;
    for (int q : Q) {
        rising &= q >= Q[0];
        falling &= q <= Q[0];
    }
    if (!rising && !falling)
        return false;
    // Results go into a copy, so that each shift is computed from the original positions and not
    // from points already moved.
    std::vector<int> N = P;
    // Half a step towards the neighbour; differences in double, so that none overflows.
    auto correct = [&](size_t k, size_t i, size_t j) {
        // Equal values give no slope and would divide by zero; the point stays where it is.
        if (Q[j] == Q[i])
            return;
        // The slope between points i and j, times half a unit of value, is added to point k.
        // Positions 0 100 with values 10 20 give 100 * 0.05 = 5, hence 5 105.
        const double shift = std::round((double(P[j]) - double(P[i])) * (0.5 / (double(Q[j]) - double(Q[i]))));
        // Limited before the cast, because converting a double outside the int range is undefined.
        const double moved = std::clamp(double(P[k]) + shift, double(std::numeric_limits<int32_t>::min()),
                                        double(std::numeric_limits<int32_t>::max()));
        // An axis not marked as signed cannot go below zero. Positions 0 100 with values 20 10
        // shift by -5 and give 0 95.
        N[k] = moved < 0 && !isSigned ? 0 : int(moved);
    };
    const size_t last = size_t(n) - 1;
    if (rising) {
        for (size_t k = 0; k < last; k++)
            correct(k, k, k + 1);
        // The last point has no successor and borrows the slope of the segment before it.
        correct(last, last - 1, last);
    } else {
        // Mirrors the rising case from the other end. The loop stops at 1 because k is unsigned
        // and k - 1 must not wrap; point 0 then takes the slope between points 1 and 0.
        for (size_t k = last; k >= 1; k--)
            correct(k, k, k - 1);
        correct(0, 1, 0);
    }
    setXmlAttribute(x, "data", joinStrings(formatIntList(N), ' '));
    return true;
}

bool migrateProjectTo50(wxXmlNode* variables, wxXmlNode* tables)
{
    bool changed = editLayoutWidgets(variables, migrateWidgetTo50);
    forEachChildElement(tables, "table", [&](wxXmlNode* table) {
        const wxString& id = attr(table, L"id");
        // The table's id selects the edit; tables with other ids are not touched.
        if (id == L"shiftLightTable")
            changed |= migrateShiftLightTable(table);
        else if (id == L"tables" || id == L"analogInputs")
            changed |= migrateTableAxisTo50(table);
    });
    return changed;
}

void runMigrationChain(const eProjectParts& parts, uint16_t v, uint16_t m, uint16_t T, bool keypadsSupported)
{
    // Null parts are allowed, since the walks treat them as empty.
    wxXmlNode* vars = parts.variables;
    // This step checks only the source version, so it runs whatever the target is.
    if (v < 14)
        migrateProjectTo14(vars, parts.loggedChannels);
    // From here on most steps need a source below their number and a target that reaches it: v =
    // 40 with T = 46 runs the steps to 41, 42, 43, 44 and 46.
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
    // Depends on m alone, not on v or T. It has to come before the step to 50, which reads the
    // same axis data after its conversion to decimal.
    if (m < 43)
        migrateTablesTo43(parts.tables);
    if (v < 44 && T >= 44)
        migrateProjectTo44(vars);
    // Must follow the step to 44, whose flat type variables it moves into the lights.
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
    // Excludes the step to 83 above, as v cannot be both below 83 and at least 83. It is the only
    // step that goes back; other changes are not undone for a lower target.
    if (v >= 83 && T < 83)
        downgradeProjectFrom83(vars, keypadsSupported);
}
