/*
 * Checks how a wxChoice is filled from a parameter list and how its selection is turned back into
 * a value. The fixture puts a list named "modes" into the global memory map, an entry refers to it
 * by its type name, and the fill and read functions look it up there. The list must therefore be
 * in the map before either is called, and it is cleared again after each test.
 */
#include "model/memorymap/memory_map.h"
#include "support/test_env.h"
#include "ui/variable_choice.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace {
class VariableChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_memoryMap.paramLists.clear();
        // The values 0, 1 and 5 leave a gap, so the third item has index 2 but value 5 and a
        // mix-up of the two shows.
        eParamList modes;
        modes.name = "modes";
        modes.addItem(0, "Off");
        modes.addItem(1, "On");
        modes.addItem(5, "Auto");
        g_memoryMap.paramLists.add(modes);
        frame = new wxFrame(nullptr, wxID_ANY, "variable choice");
        choice = new wxChoice(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(choice, 0, wxALL | wxEXPAND, 8);
        frame->SetSizerAndFit(sizer);
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        eTestEnv::pumpEvents();
        g_memoryMap.paramLists.clear();
    }
    wxFrame* frame = nullptr;
    wxChoice* choice = nullptr;
};

TEST_F(VariableChoice, ShowsTheListsTextsAndSelectsTheValue)
{
    eMemoryMapEntry mode;
    mode.setTypeName("modes");
    mode.defaultValue = 1;
    fillVariableChoice(choice, &mode, 5);
    eTestEnv::pumpEvents();
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(0), "Off");
    EXPECT_EQ(choice->GetString(1), "On");
    EXPECT_EQ(choice->GetString(2), "Auto");
    EXPECT_EQ(choice->GetSelection(), 2);
    EXPECT_EQ(choice->GetStringSelection(), "Auto");
    EXPECT_TRUE(eTestEnv::saveScreenshot(frame, "variable_choice"));

    choice->SetSelection(0);
    EXPECT_EQ(getVariableChoiceValue(choice, &mode), 0);
    fillVariableChoice(choice, &mode, 3);  // a value the list lacks
    // 3 lies within the range of the values but is not one of them, so nothing is selected.
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    // The result is 0 and not 1, so the entry's default plays no part while it has a list.
    EXPECT_EQ(getVariableChoiceValue(choice, &mode), 0);  // nothing selected: the first value
}

TEST_F(VariableChoice, WithoutAListTheControlIsEmptyAndReadsTheDefault)
{
    eMemoryMapEntry plain;
    plain.setTypeName("u8");
    plain.defaultValue = 42;
    // Filling must empty the control first, even when there is nothing to put in.
    choice->Append("stale");
    fillVariableChoice(choice, &plain, 1);
    EXPECT_EQ(choice->GetCount(), 0u);
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    choice->Append("shown");
    choice->SetSelection(0);
    // Without a list a selected item has no value to stand for, so the default 42 is returned.
    EXPECT_EQ(getVariableChoiceValue(choice, &plain), 42);
}

TEST_F(VariableChoice, ParamListFeedsTheEnumChoice)
{
    fillEnumChoice(choice, g_memoryMap.findParamList("modes"), 1);
    EXPECT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(getEnumChoiceValue(choice, g_memoryMap.findParamList("modes")), 1);
    // A null list empties the control too. The cast gives the null pointer its type.
    fillEnumChoice(choice, static_cast<const eParamList*>(nullptr), 1);
    EXPECT_EQ(choice->GetCount(), 0u);
}
} // namespace
