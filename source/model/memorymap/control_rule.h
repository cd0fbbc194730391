#pragma once
// Declarative rules of a definition file that the parameter editors apply to their rows:
// control rules show/hide (or enable/disable) rows by one variable's raw value, assume
// conditions flag two variables whose relation fails. Parameter blocks and structures hold them.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxXmlNode;

enum eCondOperator : int32_t {
    condGreater = 0,
    condLess = 1,
    condEqual = 2,
    condNotEqual = 3,
    condGreaterOrEqual = 4,
    condLessOrEqual = 5,
    condChannelIn = 6,
};

class eControlRule {
public:
    eControlRule() = default;

    // 0: shownNames, 1: negatedNames.
    void setNames(int which, const eArray<wxString>& list);
    bool evaluate(int32_t value) const;

    wxString testedVariable;
    eArray<int32_t> constants;
    int32_t op = condEqual;
    eArray<wxString> shownNames;
    eArray<wxString> negatedNames;
    std::vector<eControlRule> children;
    bool disable = false;
};

struct eAssumeCondition {
    wxString leftVariable;
    wxString rightVariable;
    int32_t op = condEqual;
};

void parseControlRule(eControlRule& rule, wxXmlNode* element);
void parseAssumeCondition(eAssumeCondition& condition, wxXmlNode* element);
int32_t parseCondOperator(const wxString& text);
void splitControlNames(const wxString& text, eArray<wxString>& shown, eArray<wxString>& negated);
// Codes 0..5; any other code is false.
bool compareByOperator(int32_t left, int32_t op, int32_t right);

// The range of the engine control unit's channels in the log map: the display emulation
// tells ECU channels by it (display family), the "in" rules by its rule bounds
// (engine-control family). The log map's load fills it (logmap/ecu_channel_range.h).
struct eEcuChannelRange {
    // Channel numbers; 1024 while unknown.
    uint16_t firstChannel = 1024;
    uint16_t endChannel = 1024;
    uint16_t firstFlagChannel = 1024;
    uint16_t lastFlagChannel = 1024;
    // endChannel - firstChannel, 0 while unknown.
    uint16_t count = 0;
    // "ecu.rpm" to "ecu.end" inclusive for the "in" rules; 1024 (nothing matches) while unknown.
    uint16_t ruleFirst = 1024;
    uint16_t ruleLast = 1024;
};
extern eEcuChannelRange g_ecuChannelRange;

// The applying contract, over the rows of one editor. Rows are named by variable identifier
// (parameter blocks) or field identifier (structures). Colours pack red in the low byte.
constexpr uint32_t rowColour(uint8_t r, uint8_t g, uint8_t b) { return r | (uint32_t(g) << 8) | (uint32_t(b) << 16); }
constexpr uint32_t inactiveRowColour = rowColour(238, 238, 238);
constexpr uint32_t violatedRowColour = rowColour(255, 0, 0);

struct eRuleRow {
    wxString name;
    bool shown = true;
    bool enabled = true;
    uint32_t normalBackground = rowColour(255, 255, 255);
    uint32_t background = rowColour(255, 255, 255);
    bool violated = false;
};

// The raw value of a variable of the block's scope or a field of the structure; false when
// there is none.
using eRuleValueLookup = std::function<bool(const wxString& variable, int32_t& raw)>;

// Rules in order, the later deciding; a nested rule only while its parent holds; rules whose
// variable is missing are skipped with their nested rules.
void applyControlRules(const eArray<eControlRule>& rules, const eRuleValueLookup& lookup, std::vector<eRuleRow>& rows);
// Flags (and paints) both rows of every failing condition whose variables exist; rows no
// longer violated get their normal background back. Run before applyControlRules.
void checkAssumeConditions(const eArray<eAssumeCondition>& conditions, const eRuleValueLookup& lookup,
                           std::vector<eRuleRow>& rows);
