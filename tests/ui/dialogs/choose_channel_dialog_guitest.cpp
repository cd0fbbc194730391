// The channel chooser on a map of 300 listed channels: filtering, the title, preselection, the
// keys of the filter field, OK, Cancel and the prompts flag while it is open.
#include "model/logmap/channel_names.h"
#include "support/ui/channel_dialog_support.h"
#include "foundation/dialog_sizing.h"
#include "foundation/ui_utilities.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "ui/dialogs/choose_channel_dialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The twelve listed names that hold both "ecu" and "rpm", in the order the list shows them.
const std::vector<std::string> ecuRpmNames = {"a.ecu.rpm", "ecu.rpm1", "ecu.rpm2", "ecu.rpm3",
                                              "ecu.rpm4",  "ecu.rpm5", "ecu.rpm6", "ecu.rpm7",
                                              "ecu.rpm8",  "ecu.rpm9", "ecu.rpm10", "zz.ecu_rpm"};

// Fixture of 301 channels in shuffled order. The chooser is modal, so a test passes its steps to
// choose as a lambda that runs while the dialog is open, and checks the returned code afterwards.
class ChooseChannel : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        // Channel 2 is the "no operand" code and never listed: 301 channels list 300.
        std::string symbols = "<group name='g'><symbol name='first' type='u8'/><symbol name='second' type='u8'/>"
                              "<symbol name='skipped' type='u8'/>";
        // Shuffled, so the list's own order shows.
        for (int i = int(ecuRpmNames.size()) - 1; i >= 0; --i)
            symbols += "<symbol name='" + ecuRpmNames[size_t(i)] + "' type='u8'/>";
        // Near misses for the two-word filter: one name holds only "ecu", the other only "rpm", so
        // a filter that joined its words with "or" would list 14 names instead of 12.
        symbols += "<symbol name='ecu.speed' type='u8'/><symbol name='rpm.engine' type='u8'/>";
        // A group holds at most 255 variables.
        for (int i = 0; i < 284; ++i) {
            // The first group ends up with 3 + 12 + 2 + 200 = 217 variables and the second with
            // the remaining 84, both below the limit.
            if (i == 200)
                symbols += "</group><group name='h'>";
            symbols += "<symbol name='chan" + std::to_string(i) + "' type='u8'/>";
        }
        symbols += "</group>";
        ASSERT_TRUE(loadDefinition(definitionWith(symbols)));
        // Codes count up from 0 in the order of declaration, so the last of 3 + 12 + 2 + 284 = 301
        // symbols has code 300. This also shows that no symbol was dropped.
        ASSERT_EQ(g_logMap.findChannel("chan283"), 300);
    }
    void TearDown() override
    {
        // The display override and the prompts flag outlive a test, so both are put back here even
        // when a test stopped halfway.
        clearDisplayOverride();
        initDpiScale();
        setPromptsEnabledFlag(true);
        eLogMapTest::TearDown();
    }

    // Runs chooseChannel with the handler driving the shown dialog; its result.
    static uint16_t choose(uint16_t current, const wxString& fallback,
                           const std::function<void(eChooseChannelDialog&)>& drive)
    {
        // The handler has to be queued before chooseChannel runs, because that call returns only
        // after the handler has. The handler's result stands for the modal result, so it hands
        // back the return code which the pressed button left in the dialog.
        testPrompt().pushModal([&](wxDialog& dialog) {
            dialog.Show();
            eTestEnv::pumpEvents(80);
            drive(static_cast<eChooseChannelDialog&>(dialog));
            const int code = dialog.GetReturnCode();
            dialog.Hide();
            return code;
        });
        // With these arguments the tests below expect 0xFFFF when nothing was picked. It cannot be
        // mistaken for a channel, as the codes end at 300.
        return chooseChannel(nullptr, current, fallback, 0, 0xFFFF);
    }

    static std::vector<std::string> shownNames(eChooseChannelDialog& d)
    {
        std::vector<std::string> out;
        for (long i = 0; i < d.listCtrl->GetItemCount(); ++i)
            out.push_back(d.listCtrl->GetItemText(i).utf8_string());
        return out;
    }
    static long selected(eChooseChannelDialog& d)
    {
        // The search starts before the first row, and -1 comes back when no row is selected.
        return d.listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    // Sends the click straight to the button's handlers, so its effect is complete on return. A
    // missing button fails the test but ends only this helper, not the calling lambda.
    static void press(wxWindow& dialog, int id)
    {
        auto* button = wxDynamicCast(dialog.FindWindow(id), wxButton);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // True when the filter field consumed the key.
    static bool key(eChooseChannelDialog& d, int code)
    {
        // ProcessEvent returns true only if a handler took the event and did not skip it, which is
        // how the tests tell a consumed key from one left to the text field.
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(d.textCtrl);
        return d.textCtrl->GetEventHandler()->ProcessEvent(event);
    }
};

} // namespace

TEST_F(ChooseChannel, twoWordsListExactlyTheNamesHoldingBothAndPreselectTheFirstPrefix)
{
    // Starts as true, so the check for false below also fails if the handler never ran.
    bool promptsWhileOpen = true;
    const uint16_t picked = choose(2, "", [&](eChooseChannelDialog& d) {
        promptsWhileOpen = promptsEnabledFlag();
        EXPECT_EQ(d.GetTitle(), "Select Channel [300 of 300]");
        d.textCtrl->SetValue("ecu rpm");
        eTestEnv::pumpEvents(50);
        EXPECT_EQ(shownNames(d), ecuRpmNames);
        EXPECT_EQ(selected(d), 1);  // "ecu.rpm1": "a.ecu.rpm" does not start with "ecu"
        EXPECT_EQ(d.GetTitle(), "Select Channel [12 of 300]");
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, "choose_channel_filtered");
        press(d, wxID_OK);
    });
    EXPECT_FALSE(promptsWhileOpen);
    EXPECT_TRUE(promptsEnabledFlag());
    EXPECT_EQ(picked, g_logMap.findChannel("ecu.rpm1"));
}

TEST_F(ChooseChannel, theCurrentChannelOrElseTheFirstIsPreselected)
{
    struct eCase {
        uint16_t current;
        const char* fallback;
        const char* selectedName;
    };
    // Codes 2 and 0xC000 match no listed channel, so the fallback name decides, and with an empty
    // fallback the first row is taken. "ECU.RPM7" finds "ecu.rpm7", so case does not matter. In
    // the last case both are given and the current channel wins over the fallback.
    const std::vector<eCase> cases = {
        {2, "", "a.ecu.rpm"},
        {0xC000, "", "a.ecu.rpm"},
        {3, "", "a.ecu.rpm"},
        {2, "ecu.speed", "ecu.speed"},
        {0xC000, "ECU.RPM7", "ecu.rpm7"},
        {uint16_t(g_logMap.findChannel("chan17")), "", "chan17"},
        {uint16_t(g_logMap.findChannel("chan17")), "ecu.speed", "chan17"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + c.fallback);
        std::string shown;
        const uint16_t picked = choose(c.current, c.fallback, [&](eChooseChannelDialog& d) {
            const long item = selected(d);
            // Leaves only the lambda. The name then stays empty and the comparison after choose
            // fails as well.
            ASSERT_GE(item, 0);
            shown = d.listCtrl->GetItemText(item).utf8_string();
            press(d, wxID_OK);
        });
        EXPECT_EQ(shown, c.selectedName);
        EXPECT_EQ(picked, g_logMap.findChannel(c.selectedName));
    }
}

TEST_F(ChooseChannel, arrowAndPageKeysMoveTheSelectionAndAreConsumed)
{
    choose(2, "", [&](eChooseChannelDialog& d) {
        // Clears the preselection, so that the first Down key starts from no selection and has to
        // land on row 0.
        d.listCtrl->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        ASSERT_EQ(selected(d), -1);
        EXPECT_TRUE(key(d, WXK_DOWN));
        EXPECT_EQ(selected(d), 0);
        // Up on the first row has nowhere to go, yet it still counts as consumed and keeps the
        // selection.
        EXPECT_TRUE(key(d, WXK_UP));
        EXPECT_EQ(selected(d), 0);
        EXPECT_EQ(d.textCtrl->GetValue(), "");
        EXPECT_TRUE(key(d, WXK_PAGEDOWN));
        // The page length depends on the height of the list, so it is measured instead of assumed.
        // If Page Down goes from row 0 to 20, Down gives 21, Page Up gives 21 - 20 = 1, and the
        // next Page Up stops at 0 instead of going negative.
        const long page = selected(d);
        EXPECT_GT(page, 1);
        EXPECT_TRUE(key(d, WXK_DOWN));
        EXPECT_EQ(selected(d), page + 1);
        EXPECT_TRUE(key(d, WXK_PAGEUP));
        EXPECT_EQ(selected(d), 1);
        EXPECT_TRUE(key(d, WXK_PAGEUP));
        EXPECT_EQ(selected(d), 0);
        // Other keys go on to the field.
        EXPECT_FALSE(key(d, 'e'));
        press(d, wxID_CANCEL);
    });
}

TEST_F(ChooseChannel, cancelGivesNothingEvenAfterSelections)
{
    const uint16_t picked = choose(2, "", [&](eChooseChannelDialog& d) {
        d.selectItem(5);
        d.selectItem(7);
        // The chosen code follows the selection while the dialog is open, so Cancel has to discard
        // a code that is already there.
        EXPECT_NE(d.chosenCode, 0xFFFF);
        press(d, wxID_CANCEL);
    });
    EXPECT_EQ(picked, 0xFFFF);
}

TEST_F(ChooseChannel, okWhileTheFilterShowsNothingIsCancel)
{
    int chosenBefore = 0;
    const uint16_t picked = choose(2, "", [&](eChooseChannelDialog& d) {
        d.textCtrl->SetValue("no such channel");
        eTestEnv::pumpEvents(20);
        EXPECT_EQ(d.listCtrl->GetItemCount(), 0);
        EXPECT_EQ(d.GetTitle(), "Select Channel [0 of 300]");
        // Read after the filter emptied the list and before OK. The code of the earlier selection
        // is still held, so OK must look at what the list shows and not at this field alone.
        chosenBefore = d.chosenCode;
        press(d, wxID_OK);
    });
    EXPECT_NE(chosenBefore, 0xFFFF);  // the first channel was selected before the filter
    EXPECT_EQ(picked, 0xFFFF);
}

TEST_F(ChooseChannel, activatingAnItemPicksIt)
{
    const uint16_t picked = choose(2, "", [&](eChooseChannelDialog& d) {
        d.textCtrl->SetValue("speed");
        eTestEnv::pumpEvents(20);
        // Of all the names only "ecu.speed" holds this word, so row 0 is known.
        ASSERT_EQ(d.listCtrl->GetItemCount(), 1);
        // Stands for a double click or Enter on the row. No button is pressed, so the activation
        // alone has to end the dialog with the row's channel.
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, d.listCtrl->GetId());
        event.m_itemIndex = 0;
        event.SetEventObject(d.listCtrl);
        d.listCtrl->GetEventHandler()->ProcessEvent(event);
    });
    EXPECT_EQ(picked, g_logMap.findChannel("ecu.speed"));
}

TEST_F(ChooseChannel, fitsItsWindowAtOneAndAHalfTimesTheDpi)
{
    // 144 is 1.5 times 96. It has to be set before the dialog is built, and the expected 600 by
    // 900 is 400 by 600 at that scale. TearDown removes the override.
    useScreenDpi(144);
    choose(2, "", [&](eChooseChannelDialog& d) {
        EXPECT_EQ(d.GetSize(), wxSize(600, 900));
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, "choose_channel_dpi150");
        press(d, wxID_CANCEL);
    });
}
