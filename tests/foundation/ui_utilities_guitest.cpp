#include "foundation/ui_utilities.h"

#include "foundation/process_exit.h"
#include "foundation/trace.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

#include <string>

namespace {

wxTextCtrl* entryField(wxDialog& dialog)
{
    for (wxWindow* child : dialog.GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text;
    return nullptr;
}

} // namespace

TEST(TextEntryDialog, OkStoresTheTypedTextWithinTheMaximumLength)
{
    wxString seenMessage;
    testPrompt().pushModal([&](wxDialog& d) {
        auto& dialog = dynamic_cast<wxTextEntryDialog&>(d);
        seenMessage = dialog.GetValue();
        wxTextCtrl* field = entryField(dialog);
        EXPECT_NE(field, nullptr);
        if (field) {
            field->Clear();
            for (char c : std::string("abcdefghijklmnopqrstuvwxyz"))  // 26 characters typed one by one
                field->WriteText(wxString(c));
        }
        // What the OK button does.
        EXPECT_TRUE(dialog.Validate() && dialog.TransferDataFromWindow());
        return wxID_OK;
    });
    wxString name = "old name";
    EXPECT_TRUE(showTextEntryDialog(name, "Name:", "Rename", nullptr, 20));
    EXPECT_EQ(seenMessage, "old name");
    EXPECT_EQ(name, "abcdefghijklmnopqrst");
    ePromptRecord r = testPrompt().last();
    EXPECT_EQ(r.kind, "modal");
    EXPECT_EQ(r.caption, "textEntry");
}

TEST(TextEntryDialog, CancelLeavesTheTextUnchanged)
{
    testPrompt().pushModal([](wxDialog& d) {
        if (wxTextCtrl* field = entryField(d))
            field->SetValue("changed");
        return wxID_CANCEL;
    });
    wxString name = "keep";
    EXPECT_FALSE(showTextEntryDialog(name, "Name:", "Rename", nullptr));
    EXPECT_EQ(name, "keep");
}

TEST(TextEntryDialog, ValidatorIsInstalled)
{
    bool hasValidator = false;
    testPrompt().pushModal([&](wxDialog& d) {
        auto& dialog = dynamic_cast<wxTextEntryDialog&>(d);
        wxTextValidator* v = dialog.GetTextValidator();
        hasValidator = v && v->HasFlag(wxFILTER_DIGITS);
        return wxID_CANCEL;
    });
    wxString text;
    wxTextValidator digits(wxFILTER_DIGITS);
    showTextEntryDialog(text, "Number:", "Enter", nullptr, -1, &digits);
    EXPECT_TRUE(hasValidator);
}

TEST(SingleChoiceDialog, PreselectsAndReturnsTheChoice)
{
    wxArrayString choices;
    for (const char* c : {"zero", "one", "two", "three"})
        choices.Add(c);
    int preselected = -1;
    wxSize size;
    testPrompt().pushModal([&](wxDialog& d) {
        auto& dialog = dynamic_cast<wxSingleChoiceDialog&>(d);
        preselected = dialog.GetSelection();
        size = dialog.GetSize();
        dialog.SetSelection(3);
        return wxID_OK;
    });
    int selection = 2;
    EXPECT_TRUE(showSingleChoiceDialog(selection, "Pick a package", "Zentravol Kestrel Desk", choices, nullptr,
                                       wxSize(600, 400)));
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(size, wxSize(600, 400));
    EXPECT_EQ(selection, 3);
    EXPECT_EQ(testPrompt().last().caption, "singleChoice");
}

TEST(SingleChoiceDialog, CancelKeepsTheSelection)
{
    wxArrayString choices;
    choices.Add("a");
    choices.Add("b");
    choices.Add("c");
    testPrompt().pushModal([](wxDialog& d) {
        dynamic_cast<wxSingleChoiceDialog&>(d).SetSelection(0);
        return wxID_CANCEL;
    });
    int selection = 2;
    EXPECT_FALSE(showSingleChoiceDialog(selection, "m", "c", choices, nullptr, wxSize(300, 200)));
    EXPECT_EQ(selection, 2);
}

TEST(FatalError, ShowsQuitFlushesTheTraceAndExitsWithOne)
{
    std::string trace = eTestEnv::freshFolder("fatal") + "/trace.txt";
    openTraceFile(trace.c_str());
    tracePrintf("line before the fatal error\n");

    wxString okLabel, message, caption;
    long style = 0;
    testPrompt().pushModal([&](wxDialog& d) {
        auto& box = dynamic_cast<wxMessageDialog&>(d);
        okLabel = box.GetOKLabel();
        message = box.GetMessage();
        caption = box.GetCaption();
        style = box.GetMessageDialogStyle();
        return wxID_OK;
    });
    setProcessExitHandler([](int code) { throw eProcessExit{code}; });
    setPromptsEnabledFlag(true);
    int code = -1;
    try {
        showFatalError("Variable 'x' missing.");
    } catch (const eProcessExit& e) {
        code = e.code;
    }
    setProcessExitHandler({});

    EXPECT_EQ(code, 1);
    EXPECT_EQ(okLabel, "Quit");
    EXPECT_EQ(caption, "Zentravol Kestrel Desk");
    EXPECT_TRUE(style & wxICON_ERROR);
    EXPECT_EQ(message, "FATAL ERROR\n\nVariable 'x' missing.\n\nDownload latest software from " + makerWebAddress);
    EXPECT_FALSE(promptsEnabledFlag());
    EXPECT_EQ(testPrompt().last().caption, "fatalError");
    EXPECT_FALSE(traceFileOpen());
    EXPECT_NE(eTestEnv::readTextFile(trace).find("line before the fatal error\n"), std::string::npos);
    setPromptsEnabledFlag(true);
}
