// A parameter block's rows as data and the state its rules and assumptions give them.
#include "model/configtreestructure/block_rows.h"
#include "model/memorymap/image_test_support.h"
#include "support/scripted_prompt.h"
#include "support/variables/variables_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eVariablesFixture::variable;

// Builds the rows of a parameter block once and then plays through changes of its variables. A
// test sets raw values in the global memory map, calls evaluateBlockRules and looks up the result
// by row name with state(). Rows and states are parallel lists: the state at an index belongs to
// the row at that index. The tests pass the same states list to each evaluation, because a nested
// rule's result can depend on the pass before.
class BlockRows : public eVariablesFixtureTest {
protected:
    // Searches the rows by name and returns the state at the same index. The reference points into
    // the caller's list, so fetch it again after each evaluation.
    static const eRuleRow& state(const std::vector<eVariableRow>& rows, const std::vector<eRuleRow>& states,
                                 const wxString& name)
    {
        for (size_t i = 0; i < rows.size(); i++)
            if (rows[i].name == name)
                return states[i];
        // Static because the function returns a reference; an ordinary local would be gone by the
        // time the caller reads it.
        static eRuleRow none;
        // Records the failure and goes on. A fatal googletest assertion returns without a value
        // and so would not compile in this function.
        ADD_FAILURE() << "no row " << name;
        return none;
    }
};

TEST_F(BlockRows, OneRowPerVariableAndStructureField)
{
    const std::vector<eVariableRow> rows = buildBlockRows(*eVariablesFixture::block("General"), g_memoryMap);
    std::vector<wxString> names;
    for (const eVariableRow& r : rows)
        names.push_back(r.name);
    // Rows follow the order of the block's variables, and a structure's fields come directly after
    // it: "id" is row 16, its three fields are rows 17 to 19, and "passwordStr" continues at 20.
    EXPECT_EQ(names, (std::vector<wxString>{"secret", "label", "source", "tenths", "thousandths", "fine", "dwellTime",
                                            "mask", "small", "offsetValue", "big", "tint", "shade", "title", "picture",
                                            "mode", "id", "id.field", "id.other", "id.third", "passwordStr", "locked"}));
    // The structure variable itself becomes a category row that serves as parent of its field
    // rows.
    const eVariableRow& category = rows[16];
    EXPECT_EQ(category.shape.kind, eVariableRowKind::category);
    EXPECT_EQ(category.parent, -1);
    // Equals the row index only because no structure comes earlier in the block; after the fields
    // the two numbers drift apart.
    EXPECT_EQ(category.blockVariable, 16);
    for (int i = 17; i < 20; i++) {
        EXPECT_EQ(rows[size_t(i)].parent, 16);
        // Field rows have no block variable of their own and carry the index of the structure they
        // belong to.
        EXPECT_EQ(rows[size_t(i)].blockVariable, 16);
        // The base is the offset of the structure variable, to which a field's own offset is
        // added.
        EXPECT_EQ(rows[size_t(i)].baseOffset, variable("id")->offset);
    }
    EXPECT_EQ(rows[17].shape.kind, eVariableRowKind::integer);
    EXPECT_EQ(rows[17].shape.max, 200);
    EXPECT_EQ(rows[0].shape.kind, eVariableRowKind::none);
    EXPECT_EQ(rows[18].baseOffset + rows[18].entry->offset, variable("id")->offset + rows[18].entry->offset);
}

TEST_F(BlockRows, RulesShowHideDisableAndNestOnlyWhileTheParentHolds)
{
    eParamBlock& block = *eVariablesFixture::block("Rules");
    const std::vector<eVariableRow> rows = buildBlockRows(block, g_memoryMap);
    // Declared outside the loop on purpose. At gate 0 the first pass shows c1; gate 3 hides it;
    // back at gate 0 its rule is skipped and c1 stays hidden. With a fresh list in each pass the
    // last case would fail.
    std::vector<eRuleRow> states;
    const uint32_t white = rowColour(255, 255, 255);
    const uint32_t grey = rowColour(238, 238, 238);
    // In this table a row is white only when it is both shown and enabled; hiding or disabling
    // alone is enough to make it grey.
    struct Expect {
        const char* row;
        bool shown;
        bool enabled;
        uint32_t colour;
    };
    struct Case {
        int gate;
        std::vector<Expect> rows;
    };
    // In order: each pass starts from the one before.
    const Case cases[] = {
        {0, {{"a1", false, true, grey}, {"b1", true, true, white}, {"c1", true, true, white}, {"d1", true, false, grey}}},
        {1, {{"a1", true, true, white}, {"b1", false, true, grey}, {"c1", false, true, grey}, {"d1", true, false, grey}}},
        {2, {{"a1", true, true, white}, {"b1", false, true, grey}, {"c1", true, true, white}, {"d1", true, false, grey}}},
        {3, {{"a1", true, true, white}, {"b1", false, true, grey}, {"c1", false, true, grey}, {"d1", true, true, white}}},
        // The nested rule is not looked at while its parent fails: c1 stays as it was.
        {0, {{"a1", false, true, grey}, {"b1", true, true, white}, {"c1", false, true, grey}, {"d1", true, false, grey}}},
    };
    for (const Case& c : cases) {
        variable("gate")->setRaw(c.gate);
        evaluateBlockRules(block, g_memoryMap, rows, states);
        for (const Expect& e : c.rows) {
            const eRuleRow& s = state(rows, states, e.row);
            EXPECT_EQ(s.shown, e.shown) << "gate " << c.gate << " " << e.row;
            EXPECT_EQ(s.enabled, e.enabled) << "gate " << c.gate << " " << e.row;
            EXPECT_EQ(s.background, e.colour) << "gate " << c.gate << " " << e.row;
        }
        // The variable that the rules test is not their target, so its own row never changes
        // colour.
        EXPECT_EQ(state(rows, states, "gate").background, white);
    }
}

TEST_F(BlockRows, BrokenAssumptionsPaintBothRowsUntilMended)
{
    eParamBlock& block = *eVariablesFixture::block("Rules");
    const std::vector<eVariableRow> rows = buildBlockRows(block, g_memoryMap);
    std::vector<eRuleRow> states;
    const uint32_t red = rowColour(255, 0, 0);
    const uint32_t white = rowColour(255, 255, 255);
    // The limit lies at 20: that value still holds and 21 breaks it. Good and bad values
    // alternate, so each pass must also take back what the one before painted.
    const std::pair<int, bool> cases[] = {{10, false}, {30, true}, {20, false}, {21, true}, {0, false}};
    for (const auto& [lo, broken] : cases) {
        variable("lo")->setRaw(lo);
        evaluateBlockRules(block, g_memoryMap, rows, states);
        for (const char* name : {"lo", "hi"}) {
            EXPECT_EQ(state(rows, states, name).background, broken ? red : white) << lo << " " << name;
            // The result is stored twice, as the row's colour and as a flag on the block's
            // variable, and both must agree.
            EXPECT_EQ(block.findVariable(name)->violated, broken) << lo << " " << name;
        }
        // Neither the colour nor the flag may spill over to a variable outside the assumption.
        EXPECT_EQ(state(rows, states, "gate").background, white);
        EXPECT_FALSE(block.findVariable("gate")->violated);
    }
}

TEST_F(BlockRows, StructureRulesOnlyShowAndHideTheirFieldRows)
{
    eParamBlock& block = *eVariablesFixture::block("General");
    const std::vector<eVariableRow> rows = buildBlockRows(block, g_memoryMap);
    std::vector<eRuleRow> states;
    eMemoryMapVarEntry* s = variable("id");
    // The field is found in the structure's definition, not in the variable.
    eMemoryMapEntry* field = g_memoryMap.structures[s->structure].findField("field");
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& [value, shown] : cases) {
        // The field entry knows only its place inside the structure; the second argument supplies
        // where this variable starts.
        field->setRaw(value, s->offset);
        evaluateBlockRules(block, g_memoryMap, rows, states);
        EXPECT_EQ(state(rows, states, "id.other").shown, shown) << value;
        EXPECT_TRUE(state(rows, states, "id.other").enabled);
        // Unlike a block rule, which greys a row it hides, a structure rule leaves the background
        // white and the row enabled.
        EXPECT_EQ(state(rows, states, "id.other").background, rowColour(255, 255, 255));
        EXPECT_TRUE(state(rows, states, "id.third").shown);
        EXPECT_TRUE(state(rows, states, "id.field").shown);
        // A top-level variable of the same field name is not a field row.
        EXPECT_TRUE(state(rows, states, "id").shown);
    }
}

TEST_F(BlockRows, CheckNamesEveryArgumentAndTargetMissingFromTheBlock)
{
    // An empty string means that every name was found.
    EXPECT_EQ(checkParamBlock(*eVariablesFixture::block("Rules"), g_memoryMap), "");
    // All missing names are reported in one go, one line each, and the comparison includes the
    // blank before each line feed.
    EXPECT_EQ(checkParamBlock(*eVariablesFixture::block("Broken"), g_memoryMap),
              "Error: Param block Broken. Argument arg1 nothing not found in variable list! \n"
              "Error: Param block Broken. Target missingTarget not found in variable list! \n"
              "Error: Param block Broken. Argument arg2 ghost not found in variable list! \n");
    // A variable of the scope that the block does not list counts as missing too.
    eParamBlock& broken = *eVariablesFixture::block("Broken");
    // "gate" exists in the block "Rules" but not in this one. Only the first message changes,
    // because the other two names are untouched.
    broken.rules[0].testedVariable = "gate";
    EXPECT_EQ(checkParamBlock(broken, g_memoryMap),
              "Error: Param block Broken. Argument arg1 gate not found in variable list! \n"
              "Error: Param block Broken. Target missingTarget not found in variable list! \n"
              "Error: Param block Broken. Argument arg2 ghost not found in variable list! \n");
}

} // namespace
