/*
 * Decides, for a modal dialog that is about to open, whether it is answered at once or really
 * shown, and checks message boxes against the single expectation in current. Enter() runs before
 * the dialog opens and Exit() after a shown one closes; Exit() consults the stack that
 * pushWatched() fills. A mismatch is logged with the owner, and the box is still answered.
 */
#include "full/tests/test_runner_modal_hook.h"

#include "full/tests/test_runner.h"
#include "foundation/labelled_message_dialog.h"
#include "foundation/trace.h"

#include <wx/dialog.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <thread>

// Entries leave only from the top, one per call; a dialog deeper in the stack stays there, so
// nested watched dialogs have to close innermost first.
void eTestRunnerModalHook::popWatchedIfTop(wxDialog* dialog)
{
    if (!watchStack.empty() && watchStack.back() == dialog)
        watchStack.pop_back();
}

bool eTestRunnerModalHook::isWatched(const wxDialog* dialog) const
{
    return std::find(watchStack.begin(), watchStack.end(), dialog) != watchStack.end();
}

// For wxYES | wxNO | wxCANCEL the answer is wxID_CANCEL, for wxYES | wxNO it is wxID_NO: refusing
// wins over agreeing.
int eTestRunnerModalHook::answerByFlags(long style)
{
    if (style & wxCANCEL)
        return wxID_CANCEL;
    if (style & wxNO)
        return wxID_NO;
    if (style & wxOK)
        return wxID_OK;
    if (style & wxYES)
        return wxID_YES;
    if (style & wxHELP)
        return wxID_HELP;
    return wxID_NONE;
}

int eTestRunnerModalHook::Enter(wxDialog* dialog)
{
    tracePrintfWide("eTestRunnerModalHook::Enter: %ls\n", dialog->GetTitle().wc_str());
    wxString message;
    int32_t style = 0;
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        message = box->GetMessage();
        // Expected styles are kept without wxCENTRE, so the flag is removed here or equal boxes
        // would compare as different.
        style = int32_t(box->GetMessageDialogStyle() & ~long(wxCENTRE));
    } else if (auto* labelled = dynamic_cast<eLabelledMessageDialog*>(dialog)) {
        // The program's message box with labelled buttons: its flags are those of its buttons.
        message = labelled->messageLabel()->GetLabelText();
        for (const wxButton* button : labelled->buttons()) {
            switch (button->GetId()) {
            case wxID_OK: style |= wxOK; break;
            case wxID_CANCEL: style |= wxCANCEL; break;
            case wxID_YES: style |= wxYES; break;
            case wxID_NO: style |= wxNO; break;
            default: break;
            }
        }
    } else {
        // wxID_NONE lets wxWidgets show the dialog; any other value becomes the result of
        // ShowModal().
        topDialog = dialog;
        return wxID_NONE;
    }
    if (current.expected && message == current.message && style == current.style)
        return current.answer;
    // One line at most is logged per box: a wrong message hides a wrong style.
    if (!current.expected)
        owner->logFailure("MessageBox not expected: " + message);
    else if (message != current.message)
        owner->logFailure("MessageBox message does not match. Expected: '" + current.message + "', observed: '" +
                          message + "'");
    else
        owner->logFailure(wxString::Format("MessageBox style does not match. Expected: 0x%X, observed: 0x%X.",
                                           unsigned(current.style), unsigned(style)));
    return answerByFlags(style);
}

void eTestRunnerModalHook::Exit(wxDialog* dialog)
{
    topDialog = nullptr;
    if (!watchStack.empty() && watchStack.back() == dialog) {
        tracePrintfWide("eTestRunnerModalHook::Exit: startingSpin: %ls\n", dialog->GetTitle().wc_str());
        // A worker that never confirms cannot hold the GUI thread for ever.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(owner->dismissTimeoutMs.load());
        // Dispatching comes before the deadline test, so requests are served at least once even
        // with a timeout of 0.
        while (!owner->dispatchFromMainThread(dialog)) {
            if (std::chrono::steady_clock::now() >= limit) {
                owner->logFailure("dismiss-timed-out");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        popWatchedIfTop(dialog);
    }
    tracePrintfWide("eTestRunnerModalHook::Exit: %ls\n", dialog->GetTitle().wc_str());
}
