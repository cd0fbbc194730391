// The channel selector on a small dialog: colours while typing, commits on focus loss, the
// chooser on F4 and the button, Ctrl+Enter on the button, validation messages and the bound
// variable.
#include "support/ui/channel_dialog_support.h"
#include "model/memorymap/memory_map_entry.h"
#include "foundation/product.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "ui/dialogs/choose_channel_dialog.h"
#include "ui/select_channel_controller.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the calls in the order they came, each with the cookie given at attach time, so a test can
// compare the whole sequence and catch a missing, doubled or misrouted notification.
class eRecordingListener : public eISelectChannelControllerListener {
public:
    void onChannelSelected(uint16_t code, int32_t cookie) override { calls.emplace_back(code, cookie); }
    std::vector<std::pair<uint16_t, int32_t>> calls;
};

// A dialog with the selector's field and button, another field to move the focus to, and OK.
class eHostDialog : public wxDialog {
public:
    eHostDialog() : wxDialog(nullptr, wxID_ANY, "Selector", wxDefaultPosition, wxSize(360, 140))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        text = new wxTextCtrl(this, wxID_ANY);
        button = new wxButton(this, wxID_ANY, wxString(wxUniChar(0x2026)), wxDefaultPosition, wxDefaultSize,
                              wxBU_EXACTFIT);
        row->Add(text, 1, wxALL, 5);
        row->Add(button, 0, wxALL, 5);
        sizer->Add(row, 0, wxEXPAND);
        other = new wxTextCtrl(this, wxID_ANY);
        sizer->Add(other, 0, wxEXPAND | wxALL, 5);
        sizer->Add(new wxButton(this, wxID_OK), 0, wxALL, 5);
        SetSizer(sizer);
        Layout();
        // The handler does not call Skip(), so a press of OK ends here: the dialog's own handling
        // is not reached, the window stays open and the test can go on using it. The id check
        // keeps other buttons out of the count.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            if (e.GetId() == wxID_OK)
                ++okPresses;
        });
    }
    wxTextCtrl* text = nullptr;
    wxButton* button = nullptr;
    wxTextCtrl* other = nullptr;
    int okPresses = 0;
};

class SelectChannel : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        // The extra symbols follow the channels the tests already use: ecu.end gets code 6, right
        // after ecu.map with 5, which the bound variable test relies on.
        ASSERT_TRUE(loadEcuChannels(R"(<symbol name="ecu.end" type="u8"/><symbol name="ecu.after" type="u8"/>)"));
        host = std::make_unique<eHostDialog>();
        host->Show();
        eTestEnv::pumpEvents(60);
    }
    void TearDown() override
    {
        // Runs after the test body has ended, so a selector declared there is gone before the
        // controls it was attached to are deleted.
        host.reset();
        eTestEnv::pumpEvents(20);
        eLogMapTest::TearDown();
    }
    // A focus event may arrive through the event loop after SetFocus() has returned, so the pump
    // has to run before a test looks at what the change of focus did.
    void focus(wxWindow* window)
    {
        window->SetFocus();
        eTestEnv::pumpEvents(30);
    }
    // Hands the key straight to the window's handler, without a native key press. The result is
    // false when no handler took the event or one skipped it, which is how the tests tell a
    // consumed key from one left to the control.
    static bool sendKey(wxWindow* window, int code, bool control)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.m_controlDown = control;
        event.SetEventObject(window);
        return window->GetEventHandler()->ProcessEvent(event);
    }
    std::unique_ptr<eHostDialog> host;
    eRecordingListener listener;
};

} // namespace

TEST_F(SelectChannel, theFieldIsWhiteForOperandsAndPaleRedForTextsThatNameNothing)
{
    eSelectChannelController selector;
    selector.attachToChannel(host.get(), host->text, host->button, 4, &listener, 7);
    EXPECT_EQ(host->text->GetValue(), "ecu.rpm");
    // Names are matched with their case, so "Ecu.Map" is red although "ecu.map" is white. A number
    // and the empty text count as operands, while "-x" is neither a number nor a name.
    const std::vector<std::pair<const char*, wxColour>> cases = {
        {"ecu.map", wxColour(255, 255, 255)}, {"nope", wxColour(255, 176, 176)}, {"", wxColour(255, 255, 255)},
        {"100", wxColour(255, 255, 255)},     {"-x", wxColour(255, 176, 176)},   {"Ecu.Map", wxColour(255, 176, 176)},
    };
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text);
        // SetValue() raises a text event just as typing does, so the new colour is expected at
        // once, with no pump and no change of focus.
        host->text->SetValue(text);
        EXPECT_EQ(host->text->GetBackgroundColour(), colour);
    }
    selector.setText("ecu.idle");
    EXPECT_EQ(host->text->GetBackgroundColour(), wxColour(255, 255, 255));
    selector.setText("nothing");
    EXPECT_EQ(host->text->GetBackgroundColour(), wxColour(255, 176, 176));
    // Neither typing nor setText() is a commit, so the listener has heard nothing while the focus
    // stayed where it was.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_LAYOUT_OK(host.get());
}

TEST_F(SelectChannel, leavingTheFieldCommitsWhatParses)
{
    eSelectChannelController selector;
    selector.attachToChannel(host.get(), host->text, host->button, 4, &listener, 7);
    // The first focus change inside the dialog commits nothing.
    focus(host->other);
    EXPECT_TRUE(listener.calls.empty());
    struct eCase {
        const char* text;
        std::vector<std::pair<uint16_t, int32_t>> calls;
        uint16_t code;
    };
    // The rows build on each other, so their order matters: "bad name" expects no call and the
    // code left by the row before it. 100 is 0x64 and is committed as 0x8064, the same number with
    // bit 15 set. The empty text is a commit too, with code 2.
    const std::vector<eCase> cases = {
        {"100", {{0x8064, 7}}, 0x8064},
        {"bad name", {}, 0x8064},
        {"ecu.map", {{5, 7}}, 5},
        {"", {{2, 7}}, 2},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.text);
        listener.calls.clear();
        // The field must own the focus before its text changes, or the move to the other field
        // would not be a focus loss and nothing would be committed.
        focus(host->text);
        host->text->SetValue(c.text);
        focus(host->other);
        EXPECT_EQ(listener.calls, c.calls);
        EXPECT_EQ(selector.code, c.code);
    }
}

TEST_F(SelectChannel, validateShowsItsMessagesAndFailsOnce)
{
    eSelectChannelController selector;
    selector.attachToChannel(host.get(), host->text, host->button, 4, nullptr, 0);
    selector.setRange(4, 6, "Pick a channel from ecu.rpm on.");
    struct eCase {
        const char* text;
        bool allowEmpty;
        const char* message;  // empty: accepted
    };
    const std::vector<eCase> cases = {
        {"", false, "Please specify channel name."},
        {"", true, ""},
        {"100", false, "Constant not allowed here."},
        {"-5", false, "Constant not allowed here."},
        {"nope", false, "Channel 'nope' not found."},
        {"ecu.idle", false, "Pick a channel from ecu.rpm on."},
        {"ecu.rpm", false, ""},
        {"ecu.map", false, ""},
        // Only the lower bound is enforced.
        {"ecu.after", false, ""},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.text);
        testPrompt().clear();
        selector.setText(c.text);
        // Starts each row with the focus outside the field; otherwise the last check could not
        // tell whether validate() moved it.
        focus(host->other);
        bool ok = true;
        selector.validate(ok, c.allowEmpty);
        std::vector<std::string> messages;
        for (const ePromptRecord& r : testPrompt().records()) {
            messages.push_back(r.message.utf8_string());
            EXPECT_EQ(r.caption, productTitle);
            EXPECT_EQ(r.style, wxOK | wxCENTRE);
        }
        const bool accepted = c.message[0] == '\0';
        EXPECT_EQ(ok, accepted);
        // A refused text gives exactly one message, even if several rules could apply, and an
        // accepted one gives none.
        EXPECT_EQ(messages, accepted ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        eTestEnv::pumpEvents(30);
        // A failure puts the focus into the field; acceptance leaves it where it was.
        EXPECT_EQ(wxWindow::FindFocus(), accepted ? static_cast<wxWindow*>(host->other) : host->text);
    }
    // A chain whose ok is already false shows nothing more.
    testPrompt().clear();
    selector.setText("nope");
    // validate() takes the flag by reference so that several checks can share it. One that is
    // already false stays false, even though this text would fail by itself.
    bool ok = false;
    selector.validate(ok, false);
    EXPECT_FALSE(ok);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(SelectChannel, theChooserOpensOnF4AndTheButtonAndCancelChangesNothing)
{
    eSelectChannelController selector;
    selector.attachToChannel(host.get(), host->text, host->button, 4, &listener, 3);
    // Cancelled through the button: nothing changes.
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    // The press is built by hand and processed synchronously, so the scripted chooser has already
    // been answered when the next line runs.
    wxCommandEvent press(wxEVT_BUTTON, host->button->GetId());
    press.SetEventObject(host->button);
    host->button->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(selector.code, 4);
    EXPECT_TRUE(listener.calls.empty());

    // F4 in the field: the chooser preselects the current channel; the pick reaches everything.
    wxString preselected;
    // Runs in place of the chooser's modal loop. It may capture locals by reference because
    // sendKey() does not return before the chooser has been answered.
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& chooser = static_cast<eChooseChannelDialog&>(dialog);
        // GetNextItem() gives -1 when no row is selected; the empty string then fails the
        // comparison below instead of asking the list for an invalid row.
        const long item = chooser.listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        preselected = item >= 0 ? chooser.listCtrl->GetItemText(item) : wxString();
        chooser.textCtrl->SetValue("map");
        return int(wxID_OK);
    });
    // Paints the field as if its text were wrong, so the white found after the pick shows that the
    // selector set the colour again.
    host->text->SetBackgroundColour(wxColour(255, 176, 176));
    EXPECT_TRUE(sendKey(host->text, WXK_F4, false));
    EXPECT_EQ(preselected, "ecu.rpm");
    EXPECT_EQ(selector.code, 5);
    EXPECT_EQ(host->text->GetValue(), "ecu.map");
    EXPECT_EQ(host->text->GetBackgroundColour(), wxColour(255, 255, 255));
    EXPECT_EQ(listener.calls, (std::vector<std::pair<uint16_t, int32_t>>{{5, 3}}));

    // F4 on the button too.
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    EXPECT_TRUE(sendKey(host->button, WXK_F4, false));
    // No scripted answer is left over, which shows that the key on the button really opened a
    // chooser.
    EXPECT_EQ(testPrompt().pending(), 0u);
}

TEST_F(SelectChannel, ctrlEnterOnTheButtonPressesOkButNotInTheField)
{
    eSelectChannelController selector;
    selector.attachToChannel(host.get(), host->text, host->button, 4, nullptr, 0);
    // The press arrives at the host's own OK handler, whose counter is the evidence; the dialog
    // itself stays open.
    EXPECT_TRUE(sendKey(host->button, WXK_RETURN, true));
    EXPECT_EQ(host->okPresses, 1);
    EXPECT_FALSE(sendKey(host->text, WXK_RETURN, true));
    EXPECT_EQ(host->okPresses, 1);
    // Enter alone on the button is the button's own.
    EXPECT_FALSE(sendKey(host->button, WXK_RETURN, false));
    EXPECT_EQ(host->okPresses, 1);
}

TEST_F(SelectChannel, aBoundVariableIsReadWrittenAndNeverGivenTheInvalidCode)
{
    // The variable covers bytes 2 and 3, high byte first, so 0, 4 reads as channel 4. The image
    // has to outlive the variable, which points into it.
    uint8_t image[8] = {0, 0, 0, 4, 0, 0, 0, 0};
    eMemoryMapEntry variable;
    variable.setTypeName("u16");
    variable.base = image;
    variable.offset = 2;
    eSelectChannelController selector;
    selector.attachToVariable(host.get(), host->text, host->button, &variable, 0, &listener, 1);
    EXPECT_EQ(selector.code, 4);
    // Attaching reads the code but leaves the field empty; the name appears with refreshText().
    EXPECT_EQ(host->text->GetValue(), "");
    selector.refreshText();
    EXPECT_EQ(host->text->GetValue(), "ecu.rpm");

    selector.setText("ecu.end");
    selector.storeToVariable();
    EXPECT_EQ(image[2], 0);
    EXPECT_EQ(image[3], 6);
    // A text that names nothing keeps the code the variable had.
    selector.setText("no such channel");
    selector.storeToVariable();
    EXPECT_EQ(image[2], 0);
    EXPECT_EQ(image[3], 6);

    // Focus loss writes the variable as well.
    focus(host->text);
    // 0x3FFF is committed as 0xBFFF, again with bit 15 set, and is stored as the bytes 0xBF and
    // 0xFF.
    host->text->SetValue("0x3FFF");
    focus(host->other);
    EXPECT_EQ(image[2], 0xBF);
    EXPECT_EQ(image[3], 0xFF);
    // One entry for the whole test: setText() and storeToVariable() changed the image above
    // without notifying the listener.
    EXPECT_EQ(listener.calls, (std::vector<std::pair<uint16_t, int32_t>>{{0xBFFF, 1}}));
}
