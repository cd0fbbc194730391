// Control rules and assume conditions: their XML form, evaluation and how editors apply them.
#include "model/memorymap/control_rule.h"
#include "model/memorymap/memory_map.h"
#include "memory_map_support.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <map>
#include <memory>
#include <vector>

namespace {
std::vector<int32_t> constantsOf(const eControlRule& r) { return {r.constants.begin(), r.constants.end()}; }
std::vector<wxString> listOf(const eArray<wxString>& a) { return {a.begin(), a.end()}; }

// One element parsed from text; the document stays alive with the fixture.
class ControlRules : public ::testing::Test {
protected:
    std::unique_ptr<wxXmlDocument> doc;
    void SetUp() override
    {
        testPrompt().clear();
        g_ecuChannelRange = eEcuChannelRange();
    }
    void TearDown() override { g_ecuChannelRange = eEcuChannelRange(); }
    wxXmlNode* element(const wxString& xml)
    {
        wxStringInputStream in(xml);
        doc = std::make_unique<wxXmlDocument>();
        EXPECT_TRUE(doc->Load(in, "UTF-8"));
        return doc->GetRoot();
    }
    eControlRule rule(const wxString& xml)
    {
        eControlRule r;
        parseControlRule(r, element(xml));
        return r;
    }
};

TEST_F(ControlRules, AFreshRuleTestsForNonZeroWithOperatorEq)
{
    const eControlRule r;
    EXPECT_EQ(r.op, 2);
    EXPECT_TRUE(r.testedVariable.empty());
    EXPECT_FALSE(r.disable);
    EXPECT_TRUE(r.children.empty());
    EXPECT_TRUE(r.evaluate(5));
    EXPECT_FALSE(r.evaluate(0));
}

TEST_F(ControlRules, ParsingAndEvaluation)
{
    struct Case {
        const char* xml;
        int32_t op;
        std::vector<int32_t> constants;
        std::vector<int32_t> holds;
        std::vector<int32_t> fails;
        std::vector<wxString> warnings;
    };
    const Case cases[] = {
        // No "cond": arg2 is not read; the rule tests value != 0.
        {"<control arg1='x' arg2='7'>a b</control>", 2, {}, {1, -1, 7, 100}, {0}, {}},
        {"<control arg1='x' cond='ge' arg2=' 3, 7 '>a</control>", 4, {3, 7}, {3, 5, 7, 100}, {2, -3}, {}},
        {"<control arg1='x' cond='ne' arg2='1,2'>a</control>", 3, {1, 2}, {0, 1, 2, 3}, {}, {}},
        {"<control arg1='x' cond='eq' arg2=''>a</control>",
         2,
         {},
         {1, -5},
         {0},
         {"parseControlRule: expected at least one constant in arg2."}},
        {"<control arg1='x' cond='eq' arg2='1,x,3'>a</control>",
         2,
         {1, 3},
         {1, 3},
         {0, 2},
         {"parseControlRule: failed to parse int from 'x'."}},
        {"<control arg1='x' cond='EQ' arg2='4'>a</control>", 2, {4}, {4}, {5}, {"Unknown cond 'EQ'."}},
        {"<control arg1='x' cond='gt' arg2='-2'>a</control>", 0, {-2}, {-1, 0}, {-2, -3}, {}},
        {"<control arg1='x' cond='lt' arg2='10,20'>a</control>", 1, {10, 20}, {19, -100}, {20, 21}, {}},
        {"<control arg1='x' cond='le' arg2='-2147483648'>a</control>", 5, {INT32_MIN}, {INT32_MIN}, {0}, {}},
        {"<control arg1='x' cond='eq' arg2='2147483648, 0x10, 5'>a</control>",
         2,
         {5},
         {5},
         {16},
         {"parseControlRule: failed to parse int from '2147483648'.",
          "parseControlRule: failed to parse int from '0x10'."}},
        // Nothing matches while the ECU bounds are 1024.
        {"<control arg1='x' cond='in' arg2='1,2'>a</control>", 6, {1, 2}, {}, {0, 1, 2, 1023, 1024}, {}},
    };
    for (const Case& c : cases) {
        testPrompt().clear();
        const eControlRule r = rule(c.xml);
        EXPECT_EQ(r.testedVariable, "x") << c.xml;
        EXPECT_EQ(r.op, c.op) << c.xml;
        EXPECT_EQ(constantsOf(r), c.constants) << c.xml;
        for (int32_t v : c.holds)
            EXPECT_TRUE(r.evaluate(v)) << c.xml << " value " << v;
        for (int32_t v : c.fails)
            EXPECT_FALSE(r.evaluate(v)) << c.xml << " value " << v;
        EXPECT_EQ(promptMessages(), c.warnings) << c.xml;
    }
}

TEST_F(ControlRules, InMatchesTheEcuChannelRangeByTheLowTenBits)
{
    g_ecuChannelRange.ruleFirst = 600;
    g_ecuChannelRange.ruleLast = 700;
    const eControlRule two = rule("<control arg1='x' cond='in' arg2='0,0'>a</control>");
    const eControlRule one = rule("<control arg1='x' cond='in' arg2='650'>a</control>");
    for (int32_t v : {600, 650, 700, 0x4000 | 600, 0x7C00 | 700})
        EXPECT_TRUE(two.evaluate(v)) << v;
    for (int32_t v : {599, 701, 0x4000 | 599, 1023})
        EXPECT_FALSE(two.evaluate(v)) << v;
    EXPECT_FALSE(one.evaluate(650));

    // Unknown bounds match nothing.
    g_ecuChannelRange = eEcuChannelRange();
    EXPECT_FALSE(two.evaluate(650));
    EXPECT_FALSE(two.evaluate(1024));
}

TEST_F(ControlRules, NamesSplitAtSpacesAndTabsWithOneLeadingBang)
{
    struct Case {
        const char* text;
        std::vector<wxString> shown;
        std::vector<wxString> negated;
    };
    const Case cases[] = {
        {"! a b !c", {"b"}, {"a", "c"}},
        {"  a\tb  ", {"a", "b"}, {}},
        {"a\nb", {"a\nb"}, {}},
        {"!!a", {}, {"!a"}},
        {"a !", {"a"}, {}},
        {"", {}, {}},
        {"!\t x", {}, {"x"}},
    };
    for (const Case& c : cases) {
        eArray<wxString> shown;
        eArray<wxString> negated;
        splitControlNames(c.text, shown, negated);
        EXPECT_EQ(listOf(shown), c.shown) << c.text;
        EXPECT_EQ(listOf(negated), c.negated) << c.text;
    }
}

TEST_F(ControlRules, TextTypeAndNestedRules)
{
    const eControlRule r = rule("<control arg1='mode' type='DISABLE'>\n  <!-- note -->\n  !off on"
                                "<control arg1='sub' cond='eq' arg2='1'>deep<control arg1='z'>z1</control></control>"
                                "<other/><control arg1='sub2'>x</control></control>");
    EXPECT_TRUE(r.disable);
    EXPECT_EQ(listOf(r.shownNames), (std::vector<wxString>{"on"}));
    EXPECT_EQ(listOf(r.negatedNames), (std::vector<wxString>{"off"}));
    ASSERT_EQ(r.children.size(), 2u);
    EXPECT_EQ(r.children[0].testedVariable, "sub");
    EXPECT_EQ(constantsOf(r.children[0]), (std::vector<int32_t>{1}));
    ASSERT_EQ(r.children[0].children.size(), 1u);
    EXPECT_EQ(listOf(r.children[0].children[0].shownNames), (std::vector<wxString>{"z1"}));
    EXPECT_EQ(r.children[1].testedVariable, "sub2");
    EXPECT_FALSE(rule("<control type='hide'>a</control>").disable);

    // A copy owns its own nested rules.
    eControlRule copy = r;
    copy.children[0].testedVariable = "changed";
    EXPECT_EQ(r.children[0].testedVariable, "sub");
}

TEST_F(ControlRules, AssumeConditionsAndCompare)
{
    eAssumeCondition c;
    parseAssumeCondition(c, element("<assume arg1='lo' arg2='hi' cond='le'>ignored</assume>"));
    EXPECT_EQ(c.leftVariable, "lo");
    EXPECT_EQ(c.rightVariable, "hi");
    EXPECT_EQ(c.op, 5);
    EXPECT_EQ(testPrompt().count(), 0u);
    eAssumeCondition none;
    parseAssumeCondition(none, element("<assume arg1='a'/>"));
    EXPECT_EQ(none.op, 2);
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Unknown cond ''."}));

    struct Case {
        int32_t left, op, right;
        bool result;
    };
    const Case cases[] = {{2, 0, 1, true},  {1, 0, 1, false},   {1, 1, 2, true},  {2, 1, 2, false},
                          {3, 2, 3, true},  {3, 2, 4, false},   {3, 3, 4, true},  {3, 3, 3, false},
                          {4, 4, 4, true},  {3, 4, 4, false},   {4, 5, 4, true},  {5, 5, 4, false},
                          {1, 6, 1, false}, {1, -1, 1, false},  {1, 7, 1, false}, {INT32_MIN, 1, INT32_MAX, true}};
    for (const Case& k : cases)
        EXPECT_EQ(compareByOperator(k.left, k.op, k.right), k.result) << k.left << " " << k.op << " " << k.right;
}

// The contract the parameter editors follow, over a block with variables by name.
class ApplyingRules : public ControlRules {
protected:
    std::map<wxString, int32_t> values;
    std::vector<eRuleRow> rows;
    eRuleValueLookup lookup = [this](const wxString& name, int32_t& raw) {
        auto it = values.find(name);
        if (it == values.end())
            return false;
        raw = it->second;
        return true;
    };
    void SetUp() override
    {
        ControlRules::SetUp();
        for (const char* name : {"a", "b", "c", "d", "lo", "hi"}) {
            eRuleRow row;
            row.name = name;
            row.normalBackground = row.background = rowColour(250, 250, 250);
            rows.push_back(row);
        }
    }
    const eRuleRow& row(const char* name)
    {
        for (const eRuleRow& r : rows)
            if (r.name == name)
                return r;
        ADD_FAILURE() << name;
        return rows[0];
    }
    eArray<eControlRule> rules(const std::vector<const char*>& xml)
    {
        eArray<eControlRule> out;
        for (const char* x : xml)
            out.add(rule(x));
        return out;
    }
};

TEST_F(ApplyingRules, ShowHideNestedAndLaterRuleDecides)
{
    values = {{"x", 0}, {"y", 1}};
    // x = 0: a hidden, b (negated) shown; the nested rule under it keeps c as it is.
    const eArray<eControlRule> list = rules({"<control arg1='x'>a !b<control arg1='y'>!c</control></control>",
                                             "<control arg1='missing'>d<control arg1='y'>!d</control></control>"});
    applyControlRules(list, lookup, rows);
    EXPECT_FALSE(row("a").shown);
    EXPECT_EQ(row("a").background, rowColour(238, 238, 238));
    EXPECT_TRUE(row("b").shown);
    EXPECT_EQ(row("b").background, rowColour(250, 250, 250));
    EXPECT_TRUE(row("c").shown);
    EXPECT_TRUE(row("d").shown);

    values["x"] = 3;
    applyControlRules(list, lookup, rows);
    EXPECT_TRUE(row("a").shown);
    EXPECT_EQ(row("a").background, rowColour(250, 250, 250));
    EXPECT_FALSE(row("b").shown);
    EXPECT_FALSE(row("c").shown);
    EXPECT_EQ(row("c").background, rowColour(238, 238, 238));

    // The later rule decides a row both name.
    applyControlRules(rules({"<control arg1='x'>a</control>", "<control arg1='y' cond='eq' arg2='0'>a</control>"}),
                      lookup, rows);
    EXPECT_FALSE(row("a").shown);
    EXPECT_TRUE(row("a").enabled);
}

TEST_F(ApplyingRules, DisableRulesEnableAndDisable)
{
    values = {{"x", 0}};
    applyControlRules(rules({"<control arg1='x' type='disable'>a !b unknownRow</control>"}), lookup, rows);
    EXPECT_TRUE(row("a").shown);
    EXPECT_FALSE(row("a").enabled);
    EXPECT_EQ(row("a").background, rowColour(238, 238, 238));
    EXPECT_TRUE(row("b").enabled);
}

TEST_F(ApplyingRules, ViolatedRowsStayRedWhenShown)
{
    values = {{"lo", 10}, {"hi", 5}, {"x", 1}};
    eArray<eAssumeCondition> conditions;
    eAssumeCondition c;
    parseAssumeCondition(c, element("<assume arg1='lo' arg2='hi' cond='lt'/>"));
    conditions.add(c);
    eAssumeCondition absent;
    parseAssumeCondition(absent, element("<assume arg1='lo' arg2='nothing' cond='gt'/>"));
    conditions.add(absent);
    checkAssumeConditions(conditions, lookup, rows);
    EXPECT_TRUE(row("lo").violated);
    EXPECT_TRUE(row("hi").violated);
    EXPECT_FALSE(row("a").violated);
    EXPECT_EQ(row("lo").background, rowColour(255, 0, 0));
    applyControlRules(rules({"<control arg1='x'>lo hi</control>"}), lookup, rows);
    EXPECT_TRUE(row("lo").shown);
    EXPECT_EQ(row("lo").background, rowColour(255, 0, 0));
    EXPECT_EQ(row("hi").background, rowColour(255, 0, 0));

    // Mended: both rows lose the flag and get their colour back.
    values["lo"] = 1;
    checkAssumeConditions(conditions, lookup, rows);
    EXPECT_FALSE(row("lo").violated);
    EXPECT_EQ(row("lo").background, rowColour(250, 250, 250));

    // Code 6 never holds.
    eArray<eAssumeCondition> in;
    eAssumeCondition channel;
    parseAssumeCondition(channel, element("<assume arg1='a' arg2='b' cond='in'/>"));
    in.add(channel);
    values["a"] = values["b"] = 1;
    checkAssumeConditions(in, lookup, rows);
    EXPECT_TRUE(row("a").violated);
    EXPECT_TRUE(row("b").violated);
}
} // namespace

namespace {
TEST_F(ControlRules, StructuresKeepTheirControlRulesInOrder)
{
    wxXmlNode* root = element("<project><memorymap><structures><struct id='s'>"
                              "<variable id='mode' type='u8'/><variable id='a' type='u8'/>"
                              "<control arg1='mode' cond='eq' arg2='1'>a<control arg1='a'>!mode</control></control>"
                              "<control arg1='a'>mode</control>"
                              "</struct></structures></memorymap></project>");
    g_memoryMap.resetDefinitions(84);
    ASSERT_TRUE(g_memoryMap.parseMemoryMapSections(root));
    ASSERT_EQ(g_memoryMap.structures.getCount(), 1);
    const eEntryStructure& s = g_memoryMap.structures[0];
    EXPECT_EQ(s.fields.getCount(), 2);
    ASSERT_EQ(s.rules.getCount(), 2);
    EXPECT_EQ(s.rules[0].testedVariable, "mode");
    ASSERT_EQ(s.rules[0].children.size(), 1u);
    EXPECT_EQ(listOf(s.rules[0].children[0].negatedNames), (std::vector<wxString>{"mode"}));
    EXPECT_EQ(s.rules[1].testedVariable, "a");
    EXPECT_EQ(testPrompt().count(), 0u);
    g_memoryMap.resetDefinitions(0);
}
} // namespace
