/*
 * Reads control rules and assume conditions from XML and applies them to the rows of a list.
 * Parsing yields a tree of rules; applying walks that tree, gets variable values through the
 * caller's lookup and switches the named rows on or off. The assume check compares pairs of
 * variables and marks the rows of a pair that fails. Both passes write the row background, and the
 * violated flag and the current colour tell them when to leave it alone.
 */
#include "model/memorymap/control_rule.h"

#include "model/memorymap/memory_map.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/xml/xml.h>

#include <climits>

// Read at every evaluation of an "in" rule, so a new range also affects rules parsed earlier.
eEcuChannelRange g_ecuChannelRange;

namespace {
// The element's first text child that is not white space only.
wxString elementText(wxXmlNode* element)
{
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        // CDATA counts as text. Only one piece is used, so names placed after a nested element are
        // ignored when there is text before it.
        if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE)
            continue;
        const wxString text = child->GetContent();
        if (!text.Strip(wxString::both).empty())
            return text;
    }
    return wxString();
}

bool readDecimal(const wxString& text, int32_t& value)
{
    if (text.empty())
        return false;
    // ToLongLong would skip leading white space, so the first character is tested here: "+5" gives
    // 5, " 5" is refused.
    const wxUniChar first = text[0];
    if (!(first == '-' || first == '+' || (first >= '0' && first <= '9')))
        return false;
    long long n = 0;
    // Trailing characters fail the conversion, and 2147483648 is refused instead of wrapping. On
    // failure value keeps its old content.
    if (!text.ToLongLong(&n, 10) || n < INT32_MIN || n > INT32_MAX)
        return false;
    value = int32_t(n);
    return true;
}

bool isBlank(wxUniChar c) { return c == ' ' || c == '\t'; }
} // namespace

void eControlRule::setNames(int which, const eArray<wxString>& list)
{
    (which == 0 ? shownNames : negatedNames) = list;
}

bool eControlRule::evaluate(int32_t value) const
{
    // Without constants the operator is not consulted; any nonzero value makes the rule hold.
    if (constants.empty())
        return value != 0;
    if (op == condChannelIn) {
        // Only the low ten bits name the channel: 0x1405 is tested as 5. The inclusive bounds come
        // from the global range; of the constants only their number matters.
        const uint32_t channel = uint32_t(value) & 0x3FF;
        const eEcuChannelRange& r = g_ecuChannelRange;
        return constants.getCount() >= 2 && channel >= r.ruleFirst && channel <= r.ruleLast;
    }
    if (op < condGreater || op > condLessOrEqual)
        return false;
    // One matching constant is enough: "eq" with 2 and 5 holds for 5.
    for (int32_t c : constants)
        if (compareByOperator(value, op, c))
            return true;
    return false;
}

// condChannelIn has no case here and yields false; evaluate deals with it before calling.
bool compareByOperator(int32_t left, int32_t op, int32_t right)
{
    switch (op) {
    case condGreater:
        return left > right;
    case condLess:
        return left < right;
    case condEqual:
        return left == right;
    case condNotEqual:
        return left != right;
    case condGreaterOrEqual:
        return left >= right;
    case condLessOrEqual:
        return left <= right;
    default:
        return false;
    }
}

int32_t parseCondOperator(const wxString& text)
{
    static const struct {
        const char* text;
        int32_t code;
    } operators[] = {{"le", condLessOrEqual}, {"ge", condGreaterOrEqual}, {"lt", condLess}, {"gt", condGreater},
                     {"eq", condEqual},       {"ne", condNotEqual},       {"in", condChannelIn}};
    for (const auto& o : operators)
        if (text == o.text)
            return o.code;
    // A missing cond ends up here too when an assume condition is parsed: it is reported and
    // treated as equality.
    reportWarningW(L"Unknown cond '%ls'.", text.wc_str());
    return condEqual;
}

void splitControlNames(const wxString& text, eArray<wxString>& shown, eArray<wxString>& negated)
{
    // "Boost !Launch ! Idle" gives Boost as shown, Launch and Idle as negated. An exclamation mark
    // counts only at the start of a name, so "A!B" is one name.
    const wxString t = wxString(text).Strip(wxString::both);
    size_t i = 0;
    while (i < t.length()) {
        bool negate = false;
        if (t[i] == '!') {
            negate = true;
            i++;
            while (i < t.length() && isBlank(t[i]))
                i++;
        }
        // A lone exclamation mark at the end adds no empty name.
        if (i >= t.length())
            break;
        const size_t start = i;
        while (i < t.length() && !isBlank(t[i]))
            i++;
        (negate ? negated : shown).add(t.Mid(start, i - start));
        while (i < t.length() && isBlank(t[i]))
            i++;
    }
}

namespace {
// Rules nest to any depth a definition means; past this a file only aims at the stack.
constexpr int maxRuleDepth = 256;

void parseRuleAt(eControlRule& rule, wxXmlNode* element, int depth);
} // namespace

void parseControlRule(eControlRule& rule, wxXmlNode* element) { parseRuleAt(rule, element, 0); }

namespace {
void parseRuleAt(eControlRule& rule, wxXmlNode* element, int depth)
{
    const wxString text = elementText(element);
    const wxString arg2 = element->GetAttribute(L"arg2", L"");
    const wxString type = element->GetAttribute(L"type", L"");
    const wxString cond = element->GetAttribute(L"cond", L"");
    rule.testedVariable = element->GetAttribute(L"arg1", L"");
    // Without cond, arg2 is not read and the rule's constants are left as they are.
    if (!cond.empty()) {
        rule.op = parseCondOperator(cond);
        const eArray<wxString> pieces = splitString(arg2, ',');
        eArray<int32_t> constants;
        if (pieces.empty())
            reportWarning("parseControlRule: expected at least one constant in arg2.");
        // A piece that is no number is reported and skipped, the others stay: "1,x,3" gives 1 and
        // 3.
        for (const wxString& piece : pieces) {
            int32_t value = 0;
            if (readDecimal(piece, value))
                constants.add(value);
            else
                reportWarning("parseControlRule: failed to parse int from '%s'.", bytesFromString(piece).c_str());
        }
        rule.constants = constants;
    }
    eArray<wxString> shown;
    eArray<wxString> negated;
    splitControlNames(text, shown, negated);
    rule.setNames(0, shown);
    rule.setNames(1, negated);
    rule.disable = type.CmpNoCase("disable") == 0;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        // The outermost rule has depth 0, so rules down to depth 256 are kept, the same limit
        // applyRule uses. Deeper ones are dropped without a message.
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != L"control" || depth >= maxRuleDepth)
            continue;
        eControlRule nested;
        parseRuleAt(nested, child, depth + 1);
        rule.children.push_back(std::move(nested));
    }
}
} // namespace

void parseAssumeCondition(eAssumeCondition& condition, wxXmlNode* element)
{
    const wxString left = element->GetAttribute(L"arg1", L"");
    const wxString right = element->GetAttribute(L"arg2", L"");
    condition.op = parseCondOperator(element->GetAttribute(L"cond", L""));
    condition.leftVariable = left;
    condition.rightVariable = right;
}

namespace {
// The first row of that name, or null. Callers pass over a name without a row.
eRuleRow* findRow(std::vector<eRuleRow>& rows, const wxString& name)
{
    for (eRuleRow& row : rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

// A disable rule changes only enabled, any other rule only shown. The inactive colour replaces
// even a violation's colour, but a row that becomes active keeps its background while it is
// violated.
void setActive(eRuleRow& row, bool active, bool disable)
{
    (disable ? row.enabled : row.shown) = active;
    if (!active)
        row.background = inactiveRowColour;
    else if (!row.violated)
        row.background = row.normalBackground;
}

void applyRule(const eControlRule& rule, const eRuleValueLookup& lookup, std::vector<eRuleRow>& rows, int depth)
{
    int32_t raw = 0;
    // When the variable has no value, the rows keep their state and the nested rules are not
    // visited.
    if (depth > maxRuleDepth || !lookup(rule.testedVariable, raw))
        return;
    const bool holds = rule.evaluate(raw);
    for (const wxString& name : rule.shownNames)
        if (eRuleRow* row = findRow(rows, name))
            setActive(*row, holds, rule.disable);
    // Runs second, so a name in both lists ends with the negated setting.
    for (const wxString& name : rule.negatedNames)
        if (eRuleRow* row = findRow(rows, name))
            setActive(*row, !holds, rule.disable);
    // Nested rules count only while their parent holds; otherwise the rows they name stay as they
    // were.
    if (holds)
        for (const eControlRule& nested : rule.children)
            applyRule(nested, lookup, rows, depth + 1);
}
} // namespace

void applyControlRules(const eArray<eControlRule>& rules, const eRuleValueLookup& lookup, std::vector<eRuleRow>& rows)
{
    // List order matters: if two rules set the same flag of a row, the later one wins.
    for (const eControlRule& rule : rules)
        applyRule(rule, lookup, rows, 0);
}

void checkAssumeConditions(const eArray<eAssumeCondition>& conditions, const eRuleValueLookup& lookup,
                           std::vector<eRuleRow>& rows)
{
    // The old flags are kept so that the last loop can find the rows whose violation has ended.
    std::vector<bool> was(rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        was[i] = rows[i].violated;
        rows[i].violated = false;
    }
    for (const eAssumeCondition& c : conditions) {
        int32_t left = 0;
        int32_t right = 0;
        // A pair with an unknown value cannot be judged and is passed over like one that holds.
        if (!lookup(c.leftVariable, left) || !lookup(c.rightVariable, right) || compareByOperator(left, c.op, right))
            continue;
        // Both sides are marked: 5 "le" 3 fails and colours the left and the right row.
        for (const wxString& name : {c.leftVariable, c.rightVariable})
            if (eRuleRow* row = findRow(rows, name)) {
                row->violated = true;
                row->background = violatedRowColour;
            }
    }
    // The colour is reset only if it is still the violation's, so a row that a rule has meanwhile
    // given the inactive colour keeps it.
    for (size_t i = 0; i < rows.size(); i++)
        if (was[i] && !rows[i].violated && rows[i].background == violatedRowColour)
            rows[i].background = rows[i].normalBackground;
}
