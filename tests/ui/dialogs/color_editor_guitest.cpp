/*
 * Drives the palette editor without a user: list selections and button clicks are sent as events,
 * and the colour dialog is answered from a queue of scripted prompts. The editor works on one
 * palette shared by the whole program, which starts with eight default colours, so the fixture
 * resets it around each test. The first tests check adding, changing and deleting against that
 * palette, one checks the height of the rows, and the last two tie the editor to a palette row in
 * a property grid. An answer must be queued before the click that asks for it.
 */
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "ui/dialogs/color_editor.h"
#include "ui/propertygrid/color_property.h"
#include "ui/dialogs/list_box.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

namespace {

// Runs the button's handlers before returning, so a test can check the result on the next line
// without pumping events.
void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Setting the selection from code sends no event in wxWidgets, so the event a user's click would
// cause is sent by hand. Without it the editor would not update its Delete button.
void select(eListBox* list, int index)
{
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
}

// Queues one accepted colour for the next colour dialog.
void answerColour(const wxColour& colour)
{
    ePromptAnswer answer;
    answer.accept = true;
    answer.colour = colour;
    testPrompt().push(answer);
}

} // namespace

class ColorEditorTest : public ::testing::Test {
protected:
    // Reset before and after, so neither a colour left by an earlier test nor one added here
    // shifts the counts.
    void SetUp() override { uiResetGraphColours(); }
    void TearDown() override { uiResetGraphColours(); }
};

TEST_F(ColorEditorTest, DeleteOnlyForTheSelectedLastColourBeyondTheDefaults)
{
    eColorEditor editor(nullptr, 0, nullptr);
    EXPECT_EQ(editor.GetTitle(), "Color Editor");
    // Indices 0 to 7 are the defaults. None of them can be deleted, not even the last one while
    // nothing has been added.
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        select(editor.listBox, i);
        EXPECT_FALSE(editor.deleteButton->IsEnabled());
    }
    answerColour(wxColour(1, 2, 3));
    click(editor.addButton);
    ASSERT_EQ(uiGraphColourCount(), 9);
    EXPECT_EQ(uiGraphColour(8), wxColour(1, 2, 3));
    EXPECT_EQ(editor.listBox->GetItemCount(), 9u);
    select(editor.listBox, 8);
    EXPECT_TRUE(editor.deleteButton->IsEnabled());
    // An added colour exists, but the selected one is neither the last nor beyond the defaults, so
    // Delete goes off again.
    select(editor.listBox, 3);
    EXPECT_FALSE(editor.deleteButton->IsEnabled());

    select(editor.listBox, 8);
    click(editor.deleteButton);
    EXPECT_EQ(uiGraphColourCount(), 8);
    EXPECT_EQ(editor.listBox->GetItemCount(), 8u);
    EXPECT_FALSE(editor.deleteButton->IsEnabled());
}

TEST_F(ColorEditorTest, CancelledAddChangesNothing)
{
    eColorEditor editor(nullptr, 0, nullptr);
    ePromptAnswer cancel;
    cancel.accept = false;
    testPrompt().push(cancel);
    click(editor.addButton);
    EXPECT_EQ(uiGraphColourCount(), 8);
    // Shows that the colour dialog was really asked for, so the unchanged count comes from the
    // cancel and not from a dead button.
    EXPECT_EQ(testPrompt().last().kind, "colour");
}

TEST_F(ColorEditorTest, ChangeReplacesOnlyTheSelectedColour)
{
    // The second argument is the index selected at the start, so Change works on colour 2 without
    // a selection event.
    eColorEditor editor(nullptr, 2, nullptr);
    answerColour(wxColour(9, 9, 9));
    click(editor.changeButton);
    EXPECT_EQ(uiGraphColourCount(), 8);
    EXPECT_EQ(uiGraphColour(2), wxColour(9, 9, 9));
    EXPECT_EQ(uiGraphColour(1), wxColour(0, 0, 240));
    EXPECT_FALSE(editor.deleteButton->IsEnabled());

    // Without a selection there is nothing to change and no colour dialog.
    editor.listBox->SetSelection(wxNOT_FOUND);
    // Drops the record of the first colour dialog, so the count below covers only the second
    // click.
    testPrompt().clear();
    click(editor.changeButton);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(ColorEditorTest, ItemsAreTwentyPixelsHigh)
{
    eColorEditor editor(nullptr, 0, nullptr);
    editor.Show();
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(editor.listBox->GetItemRect(0).height, 20);
    // The distance between two rows equals the row height, so there is no gap between them.
    EXPECT_EQ(editor.listBox->GetItemRect(3).y - editor.listBox->GetItemRect(2).y, 20);
    eTestEnv::saveScreenshot(&editor, "color_editor");
    editor.Hide();
}

TEST_F(ColorEditorTest, DefaultBringsTheGridRowBackToEightColours)
{
    // 8 + 3 = 11 colours, so index 10 below is the last one and becomes invalid once Default cuts
    // the palette to eight.
    for (int i = 0; i < 3; i++)
        uiAppendGraphColour(wxColour(i, i, i));
    wxFrame frame(nullptr, wxID_ANY, "palette");
    auto* grid = new ePropertyGrid(&frame, nullptr, 0);
    int32_t index = 10;
    ePropertyDescriptor d;
    d.initPaletteColour("Line", &index);
    grid->addProperty(&d, wxColour());
    auto* row = dynamic_cast<eColorProperty*>(d.property);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetChoices().GetCount(), 11u);

    // The row is handed over so that the editor can refresh its choices and its index when the
    // palette shrinks.
    eColorEditor editor(nullptr, index, row);
    click(editor.defaultButton);
    EXPECT_EQ(uiGraphColourCount(), 8);
    EXPECT_EQ(row->GetChoices().GetCount(), 8u);
    EXPECT_EQ(row->selectedIndex(), 2);  // 10 modulo 8
    click(editor.okButton);
    EXPECT_EQ(editor.GetReturnCode(), wxID_OK);
}

TEST_F(ColorEditorTest, TheRowsEllipsisButtonOpensTheEditor)
{
    wxFrame frame(nullptr, wxID_ANY, "palette", wxDefaultPosition, wxSize(420, 200));
    auto* grid = new ePropertyGrid(&frame, nullptr, 0);
    int32_t index = 1;
    ePropertyDescriptor d;
    d.initPaletteColour("Line", &index);
    grid->addProperty(&d, wxColour());
    frame.Show();
    eTestEnv::pumpEvents(80);
    grid->SelectProperty(d.property, true);
    eTestEnv::pumpEvents(50);
    // The grid creates the editor controls, and with them the ellipsis button, only for the
    // selected property.
    auto* buttons = dynamic_cast<wxPGMultiButton*>(grid->GetEditorControlSecondary());
    ASSERT_NE(buttons, nullptr);
    eTestEnv::saveScreenshot(&frame, "palette_colour_row");

    // Runs in place of the modal loop once the ellipsis button opens the editor. The colour answer
    // is queued inside, just before the click on Add that uses it.
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& editor = dynamic_cast<eColorEditor&>(dialog);
        EXPECT_EQ(editor.listBox->GetSelection(), 1);
        answerColour(wxColour(50, 60, 70));
        click(editor.addButton);
        return int(wxID_OK);
    });
    wxWindow* ellipsis = buttons->GetButton(0);
    click(ellipsis);
    eTestEnv::pumpEvents(30);
    // The first record is the editor itself, as the colour dialog comes up only from within it.
    EXPECT_EQ(testPrompt().records().front().caption, "eColorEditor");
    EXPECT_EQ(uiGraphColourCount(), 9);
    EXPECT_EQ(dynamic_cast<eColorProperty*>(d.property)->GetChoices().GetCount(), 9u);
    frame.Hide();
}
