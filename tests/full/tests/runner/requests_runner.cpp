// The runner under the program's idle hook: requests from a worker thread carried out on this
// thread, the modal dialog hook with real message boxes, and whole runs with their totals.
#include "full/tests/test_runner.h"
#include "full/tests/unit_test.h"
#include "foundation/ui_utilities.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Sent by worker threads through customCommand; the frame answers it with showDialog(), which
// keeps the GUI thread in a modal loop.
constexpr int showDialogCommand = 31001;
// No test here sends this number itself, yet the first whole-run test finds restoreAnswer set: the
// runner sends it to theMainFrame during a run, so the value has to stay the one the runner uses.
constexpr int restoreCommand = 8215;
// Shared by the frame's box and the expectation of the hook cases, which therefore agree whatever
// the wording. The failure line of the "otherText" case spells the text out again and has to
// change with it.
const char* const restoreQuestion = "You are about restoring all parameters to default values. Are you sure?";

// A frame whose command shows a dialog modally (OK button, a text control), and whose
// restore command asks the restore question as the main frame does.
class eRunnerFrame : public wxFrame {
public:
    eRunnerFrame() : wxFrame(nullptr, wxID_ANY, "runner", wxDefaultPosition, wxSize(400, 300))
    {
        // Hidden on its own account, so the frame's Show() further down leaves it hidden while the
        // other controls appear.
        hidden = new wxButton(this, wxID_ANY, "hidden", wxPoint(10, 10));
        hidden->Hide();
        shown = new wxButton(this, wxID_ANY, "shown", wxPoint(10, 50));
        box = new wxCheckBox(this, wxID_ANY, "box", wxPoint(10, 90));
        list = new wxListCtrl(this, wxID_ANY, wxPoint(10, 130), wxSize(300, 100), wxLC_REPORT);
        list->InsertColumn(0, "a");
        list->InsertColumn(1, "b");
        // The cells are picked for the conversions: "12abc" starts with an integer (12), "1.5" is
        // a real, and "x" holds no number, which reads as 0.
        list->InsertItem(0, "row0");
        list->SetItem(0, 1, "12abc");
        list->InsertItem(1, "1.5");
        list->SetItem(1, 1, "x");
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { showDialog(); }, showDialogCommand);
        Bind(wxEVT_MENU, [this](wxCommandEvent&) {
            restoreAnswer = wxMessageBox(restoreQuestion, "Kestrel", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
        }, restoreCommand);
        Show();
    }

    // Runs on the GUI thread and returns after the dialog has closed. The pointers it publishes
    // refer to a dialog on this stack frame and to its children, so a worker may use them just
    // while the dialog exists; they go back to null at the end.
    void showDialog()
    {
        wxDialog dialog(this, wxID_ANY, "watched");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        dialogText = new wxTextCtrl(&dialog, wxID_ANY, "initial");
        sizer->Add(dialogText);
        dialogOk = new wxButton(&dialog, wxID_OK, "OK");
        sizer->Add(dialogOk);
        dialog.SetSizerAndFit(sizer);
        openDialog = &dialog;
        // Set before ShowModal() blocks, so a worker whose request is served from inside the modal
        // loop already sees it true.
        dialogOpen = true;
        dialogResult = dialog.ShowModal();
        dialogOpen = false;
        // Read while the dialog object still exists: the text control is its child and is
        // destroyed with it when this function ends.
        textAtClose = dialogText->GetValue();
        openDialog = nullptr;
        dialogText = nullptr;
        dialogOk = nullptr;
    }

    wxButton* hidden;
    wxButton* shown;
    wxCheckBox* box;
    wxListCtrl* list;
    wxDialog* openDialog = nullptr;
    wxTextCtrl* dialogText = nullptr;
    wxButton* dialogOk = nullptr;
    // Atomic because the worker reads it while the GUI thread writes it.
    std::atomic<bool> dialogOpen{false};
    int dialogResult = 0;
    wxString textAtClose;
    // Holds wxYES or wxNO as wxMessageBox() gives them, and stays 0 if the restore command did not
    // arrive.
    int restoreAnswer = 0;
};

// Makes a live frame the program's main frame and puts the global runner in the running state by
// hand, since requests are carried out just while a run is on. The runner outlives the tests, so
// what they change on it is put back in TearDown.
class eRunnerRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new eRunnerFrame;
        previousMainFrame = theMainFrame;
        theMainFrame = frame;
        eTestEnv::pumpEvents(50);
        theTestRunner.getLog().clear();
        theTestRunner.beginRun();
    }
    void TearDown() override
    {
        // Some tests stop the run themselves, so it is ended here just when it is still on.
        if (theTestRunner.isRunning())
            theTestRunner.finishRun();
        // The timeout tests set these low; left that way, a slow request in a later test would
        // fail.
        theTestRunner.requestTimeoutMs = 30000;
        theTestRunner.dismissTimeoutMs = 30000;
        theTestRunner.getLog().clear();
        // Put back before Destroy(), so theMainFrame does not point at a window on its way out.
        // The events handled afterwards let wxWidgets carry out the deferred deletion of the
        // frame.
        theMainFrame = previousMainFrame;
        frame->Destroy();
        eTestEnv::pumpEvents(50);
    }

    // body on a worker thread while this thread handles events (and so the idle hook).
    void fromWorker(const std::function<void()>& body, std::chrono::milliseconds limit = 20000ms)
    {
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            body();
            finished = true;
        });
        const auto until = std::chrono::steady_clock::now() + limit;
        // This thread has to keep handling events: the runner's calls in body block until the idle
        // hook has carried them out, so joining straight away would leave both threads waiting.
        while (!finished && std::chrono::steady_clock::now() < until)
            eTestEnv::pumpEvents(10);
        // An EXPECT, not an ASSERT: returning with the worker unjoined would destroy a joinable
        // std::thread, which terminates the program.
        EXPECT_TRUE(finished.load()) << "the worker did not finish";
        worker.join();
    }

    wxString log() const { return theTestRunner.getLog().text(); }

    eRunnerFrame* frame = nullptr;
    wxWindow* previousMainFrame = nullptr;
};

TEST_F(eRunnerRequests, NothingPendingGivesFalseAndAStoppedRunnerLeavesTheRequest)
{
    EXPECT_FALSE(theTestRunner.dispatchFromMainThread(nullptr));
    EXPECT_FALSE(theTestRunner.getSlot().pending());

    // With the run ended, the worker's request is filed but not taken, and the worker stays
    // blocked inside nop().
    theTestRunner.finishRun();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        theTestRunner.nop();
        done = true;
    });
    // Waits without handling events, so that the direct dispatch below meets a request that is
    // surely pending.
    while (!theTestRunner.getSlot().pending())
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(theTestRunner.dispatchFromMainThread(nullptr));
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(theTestRunner.getSlot().pending());
    EXPECT_FALSE(done.load());
    theTestRunner.beginRun();
    // Ten seconds is below the 30,000 ms that TearDown restores as request timeout, so done
    // turning true here means that the request was carried out and did not expire; the empty log
    // confirms it.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done && std::chrono::steady_clock::now() < until)
        eTestEnv::pumpEvents(10);
    worker.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(log(), "");
}

TEST_F(eRunnerRequests, CheckHiddenTellsHiddenFromShown)
{
    // Both flags start at the opposite of the expected value, so a call that wrote nothing would
    // fail the test.
    bool hiddenFlag = false, shownFlag = true;
    fromWorker([&] {
        hiddenFlag = theTestRunner.checkHidden(frame->hidden);
        shownFlag = theTestRunner.checkHidden(frame->shown);
    });
    EXPECT_TRUE(hiddenFlag);
    EXPECT_FALSE(shownFlag);
    EXPECT_EQ(log(), "FAILED: control is not hidden\n");
    EXPECT_EQ(theTestRunner.errorCount(), 1u);
}

TEST_F(eRunnerRequests, ListItemsComeAsTextIntegerAndReal)
{
    wxString text, outside;
    int integer = -1, none = -1;
    double real = 0;
    fromWorker([&] {
        text = theTestRunner.getListCtrlItemText(frame->list, 0, 1);
        integer = theTestRunner.getListCtrlItemInt(frame->list, 0, 1);
        real = theTestRunner.getListCtrlItemDouble(frame->list, 1, 0);
        none = theTestRunner.getListCtrlItemInt(frame->list, 1, 1);
        // The list has two rows and two columns; a cell outside them gives an empty string and
        // logs no failure.
        outside = theTestRunner.getListCtrlItemText(frame->list, 5, 9);
    });
    EXPECT_EQ(text, "12abc");
    EXPECT_EQ(integer, 12);
    EXPECT_DOUBLE_EQ(real, 1.5);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(outside, "");
    EXPECT_EQ(log(), "");
}

TEST_F(eRunnerRequests, DismissOfAnOpenDialogEndsItWithTheCodeAndFails)
{
    wxDialog* top = nullptr;
    bool openWhileWorkerRan = false;
    bool confirmed = true;
    fromWorker([&] {
        // Returns although the command's handler sits in ShowModal(); the requests that follow are
        // served from the dialog's own modal loop.
        theTestRunner.customCommand(frame, showDialogCommand);
        top = theTestRunner.getTopDialog();
        // The command posted first: the worker runs on while the dialog is modal.
        openWhileWorkerRan = frame->dialogOpen.load();
        theTestRunner.watchDialog(top);
        // No button of the dialog yields 4321, so finding it in dialogResult proves that dismiss()
        // itself ended the dialog. Having to do so counts as a failure, hence the false result and
        // the log line.
        confirmed = theTestRunner.dismiss(top, 4321);
    });
    EXPECT_NE(top, nullptr);
    EXPECT_TRUE(openWhileWorkerRan);
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(frame->dialogOpen.load());
    EXPECT_EQ(frame->dialogResult, 4321);
    EXPECT_EQ(log(), "FAILED: dialog-closed-by-dismiss\n");
    EXPECT_EQ(theTestRunner.getModalHook().watchedCount(), 0u);
}

TEST_F(eRunnerRequests, ADialogThatClosedItselfIsConfirmedAndLaterRequestsTakeNoAction)
{
    bool typed = true, confirmed = false;
    // A non-null marker that is not dereferenced: the test has to see it overwritten with null.
    wxDialog* topWhileClosing = reinterpret_cast<wxDialog*>(1);
    fromWorker([&] {
        theTestRunner.customCommand(frame, showDialogCommand);
        wxDialog* dialog = theTestRunner.getTopDialog();
        // Without a dialog frame->dialogOk is null as well; confirmed stays false, so the test
        // still fails.
        if (!dialog)
            return;
        theTestRunner.watchDialog(dialog);
        theTestRunner.clickButton(frame->dialogOk);
        // The dialog is closing now and holds this thread's requests until the confirmation.
        typed = theTestRunner.setText(frame->dialogText, "typed");
        topWhileClosing = theTestRunner.getTopDialog();
        // The code has no effect on a dialog that closed by itself: dialogResult stays wxID_OK,
        // and the answer is true with nothing logged.
        confirmed = theTestRunner.dismiss(dialog, wxID_CANCEL);
    });
    EXPECT_FALSE(typed);
    EXPECT_EQ(topWhileClosing, nullptr);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(frame->dialogResult, wxID_OK);
    EXPECT_EQ(frame->textAtClose, "initial");
    EXPECT_EQ(log(), "");
    EXPECT_EQ(theTestRunner.getModalHook().watchedCount(), 0u);
}

TEST_F(eRunnerRequests, AControlThatIsNoneOrOfAnotherClassIsNotFound)
{
    bool set = true;
    fromWorker([&] {
        theTestRunner.clickButton(nullptr);
        theTestRunner.clickButton(frame->box);
        set = theTestRunner.setText(frame->box, "x");
        // The one call whose control fits: three failures for four calls and a ticked box show
        // that a failed request does not stop the next.
        theTestRunner.setCheckBox(frame->box, true);
    });
    EXPECT_TRUE(set);  // carried out as a request, the failure logged
    EXPECT_TRUE(frame->box->GetValue());
    EXPECT_EQ(log(), "FAILED: control-not-found\nFAILED: control-not-found\nFAILED: control-not-found\n");
}

TEST_F(eRunnerRequests, ARequestNobodyTakesTimesOut)
{
    theTestRunner.finishRun();
    theTestRunner.requestTimeoutMs = 200;
    wxDialog* top = reinterpret_cast<wxDialog*>(1);
    fromWorker([&] { top = theTestRunner.getTopDialog(); }, 5000ms);
    EXPECT_EQ(top, nullptr);
    // A timed-out request has to be withdrawn, or a later run would carry out a call whose caller
    // has gone on.
    EXPECT_FALSE(theTestRunner.getSlot().pending());
    EXPECT_EQ(log(), "FAILED: request-timed-out\n");
}

TEST_F(eRunnerRequests, AWatchedDialogNeverConfirmedLetsTheGuiThreadGoOn)
{
    // Shortens the time a closing dialog waits for its confirmation; the worker below ends on
    // purpose without calling dismiss().
    theTestRunner.dismissTimeoutMs = 300;
    fromWorker([&] {
        theTestRunner.customCommand(frame, showDialogCommand);
        wxDialog* dialog = theTestRunner.getTopDialog();
        theTestRunner.watchDialog(dialog);
        theTestRunner.clickButton(frame->dialogOk);
    });
    // The worker may be done while the dialog is still held, so events are handled here until it
    // has gone.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (frame->dialogOpen && std::chrono::steady_clock::now() < until)
        eTestEnv::pumpEvents(10);
    EXPECT_FALSE(frame->dialogOpen.load());
    EXPECT_EQ(log(), "FAILED: dismiss-timed-out\n");
    EXPECT_EQ(theTestRunner.getModalHook().watchedCount(), 0u);
}

// ---- the hook with real message boxes ----

struct eBoxCase {
    const char* what;
    // An empty one ({}) means that no box is expected, and a box that comes is then a failure. Its
    // answer is a wxID_ value, while the member answer is in wxMessageBox's terms.
    eMessageBoxExpectation expectation;
    const char* message;
    long style;
    int answer;           // what wxMessageBox returns
    const char* failure;  // the log
};

class eRunnerHook : public eRunnerRequests, public ::testing::WithParamInterface<eBoxCase> {};

TEST_P(eRunnerHook, MessageBoxes)
{
    const eBoxCase& c = GetParam();
    // Set first, because wxMessageBox() blocks until the hook has answered the box on this same
    // thread; no worker takes part.
    theTestRunner.getModalHook().setExpectation(c.expectation);
    EXPECT_EQ(wxMessageBox(c.message, "Kestrel", c.style), c.answer);
    EXPECT_EQ(log(), c.failure);
}

// The cases show how styles are compared: an added wxCENTRE is ignored, but leaving out
// wxNO_DEFAULT turns 0x18A into 0x10A and fails. After a mismatch in style or text the box is
// answered with wxNO, not with the expected answer.
const eMessageBoxExpectation restoreExpected{true, restoreQuestion, 0x18A, wxID_YES};

INSTANTIATE_TEST_SUITE_P(
    Boxes, eRunnerHook,
    ::testing::Values(
        eBoxCase{"answered", restoreExpected, restoreQuestion, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, wxYES, ""},
        eBoxCase{"centred", restoreExpected, restoreQuestion, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION | wxCENTRE,
                 wxYES, ""},
        eBoxCase{"noDefault", restoreExpected, restoreQuestion, wxYES_NO | wxICON_EXCLAMATION, wxNO,
                 "FAILED: MessageBox style does not match. Expected: 0x18A, observed: 0x10A.\n"},
        eBoxCase{"otherText", restoreExpected, "Other?", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, wxNO,
                 "FAILED: MessageBox message does not match. Expected: 'You are about restoring all parameters to "
                 "default values. Are you sure?', observed: 'Other?'\n"},
        eBoxCase{"unexpected", {}, "Sure?", wxYES_NO, wxNO, "FAILED: MessageBox not expected: Sure?\n"},
        eBoxCase{"okCancel", {}, "Go?", wxOK | wxCANCEL, wxCANCEL, "FAILED: MessageBox not expected: Go?\n"},
        eBoxCase{"informationAdded", {true, "Please specify output pin.", 2052, wxID_OK}, "Please specify output pin.",
                 wxOK, wxOK, ""}),
    [](const ::testing::TestParamInfo<eBoxCase>& info) { return std::string(info.param.what); });

TEST_F(eRunnerRequests, ClosedBoxesGiveTheToolkitsIdsByTheirButtons)
{
    wxMessageDialog yesNo(frame, "Sure?", "Kestrel", wxYES_NO);
    // With no expectation set the hook closes the box with its negative button, No or Cancel, and
    // logs one error for it, which makes the two counted at the end.
    EXPECT_EQ(yesNo.ShowModal(), wxID_NO);
    wxMessageDialog okCancel(frame, "Go?", "Kestrel", wxOK | wxCANCEL);
    EXPECT_EQ(okCancel.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(wxID_NO, 5104);
    EXPECT_EQ(wxID_CANCEL, 5101);
    EXPECT_EQ(theTestRunner.errorCount(), 2u);
}

TEST_F(eRunnerRequests, TheTopDialogIsNullOnceAnInnerDialogClosed)
{
    wxDialog a(frame, wxID_ANY, "A");
    wxDialog* topInA = nullptr;
    wxDialog* topInB = nullptr;
    wxDialog* topAfterB = reinterpret_cast<wxDialog*>(1);
    // Queued now and run once a's modal loop handles events, so the checks happen while a is open;
    // b is entered the same way. The captured locals stay alive because both ShowModal() calls
    // block.
    a.CallAfter([&] {
        topInA = theTestRunner.getModalHook().getTopDialog();
        wxDialog b(&a, wxID_ANY, "B");
        b.CallAfter([&] {
            topInB = theTestRunner.getModalHook().getTopDialog();
            b.EndModal(wxID_OK);
        });
        b.ShowModal();
        // Here a is still modal, yet the hook reports no top dialog: closing the inner one does
        // not bring the outer one back.
        topAfterB = theTestRunner.getModalHook().getTopDialog();
        a.EndModal(wxID_OK);
    });
    a.ShowModal();
    EXPECT_EQ(topInA, &a);
    EXPECT_NE(topInB, nullptr);
    EXPECT_NE(topInB, &a);
    EXPECT_EQ(topAfterB, nullptr);
}

// ---- whole runs ----

class eScriptedTest : public eUnitTest {
public:
    eScriptedTest(const char* name, bool fails) : testName(name), fails(fails) {}
    void run(eTestRunner& given) override
    {
        eUnitTest::run(given);
        nop();
        // Appears as " ran First": what a test logs is indented by one space below its
        // "performTest:" line, unlike the runner's own "FAILED: Skipped" line.
        log(wxString("ran ") + testName);
        if (fails)
            logFailure(wxString(testName) + " broke");
    }
    wxString name() const override { return testName; }

private:
    const char* testName;
    bool fails;
};

// A whole run is started by startTest(), so SetUp undoes the base fixture's beginRun(). runSuite()
// then drives one run until its results window has been read and closed.
class eRunnerRuns : public eRunnerRequests {
protected:
    void SetUp() override
    {
        eRunnerRequests::SetUp();
        theTestRunner.finishRun();
    }
    // Starts a run over one suite and returns what the results window showed.
    wxString runSuite(const std::vector<std::pair<bool, eUnitTest*>>& tests, wxSize expectedSize = wxSize(1000, 800),
                      const char* screenshot = nullptr)
    {
        eTestSuite suite;
        suite.name = "scripted";
        for (size_t i = 0; i < tests.size(); ++i)
            suite.entries[i] = {tests[i].first, tests[i].second};
        wxString shown;
        wxSize size;
        wxTimer poll;
        // The results window is modal and waits for a user; the timer also fires inside its modal
        // loop, so it can read the text and end the dialog.
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(top);
                if (dialog && dialog->IsModal() && dialog->GetTitle() == "eTestExplorer") {
                    for (wxWindow* child : dialog->GetChildren())
                        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                            shown = text->GetValue();
                    size = dialog->GetSize();
                    EXPECT_LAYOUT_OK(dialog);
                    if (screenshot)
                        eTestEnv::saveScreenshot(dialog, screenshot);
                    dialog->EndModal(wxID_OK);
                }
            }
        });
        poll.Start(50);
        theTestRunner.startTest(&suite, 1);
        const auto until = std::chrono::steady_clock::now() + 20s;
        // The suite is a local variable, so the run has to be over before this function returns.
        while (theTestRunner.isRunning() && std::chrono::steady_clock::now() < until)
            eTestEnv::pumpEvents(10);
        eTestEnv::pumpEvents(100);
        poll.Stop();
        EXPECT_FALSE(theTestRunner.isRunning());
        // The size stays (0, 0) if the results window was not found, so this check catches a
        // missing window too.
        EXPECT_EQ(size, expectedSize);
        return shown;
    }
};

TEST_F(eRunnerRuns, AFailureInTheFirstSkipsTheOthersAndCountsTwoErrors)
{
    const wxString text =
        runSuite({{false, new eScriptedTest("First", true)}, {false, new eScriptedTest("Second", false)},
                  {false, new eScriptedTest("Third", false)}});
    // The run had the restore question asked and accepted it. The two errors below are the test's
    // own failure and the "Skipped 2 tests" line.
    EXPECT_EQ(frame->restoreAnswer, wxYES);
    EXPECT_TRUE(text.StartsWith("performTest: First\n ran First\n FAILED: First broke\nFAILED: Skipped 2 tests\n"))
        << text;
    EXPECT_EQ(text.Find("Second"), wxNOT_FOUND);
    EXPECT_NE(text.Find("\ntotalTime: "), wxNOT_FOUND);
    EXPECT_TRUE(text.EndsWith("\n\n2 ERRORS\n\n")) << text;
    // The log was emptied after it was shown.
    EXPECT_EQ(log(), "");
}

TEST_F(eRunnerRuns, OneFailureAloneIsOneError)
{
    const wxString text = runSuite({{false, new eScriptedTest("Only", true)}});
    EXPECT_TRUE(text.EndsWith("\n\n1 ERROR\n\n")) << text;
    EXPECT_EQ(text.Find("Skipped"), wxNOT_FOUND);
}

TEST_F(eRunnerRuns, NoFailureIsOkay)
{
    const wxString text = runSuite({{false, new eScriptedTest("A", false)}, {false, new eScriptedTest("B", false)}});
    EXPECT_NE(text.Find("performTest: A\n ran A\nperformTest: B\n ran B\n\ntotalTime: "), wxNOT_FOUND) << text;
    EXPECT_TRUE(text.EndsWith(" seconds\n\n\n   OKAY\n\n")) << text;
}

TEST_F(eRunnerRuns, FocusModeRunsOnlyTheFocusedEntry)
{
    const wxString text = runSuite({{false, new eScriptedTest("Other", true)}, {true, new eScriptedTest("Focused", false)},
                                    {false, new eScriptedTest("Later", true)}});
    // Both unfocused tests would fail if run, so the OKAY at the end proves that they were left
    // out, and leaving them out is not reported as skipping.
    EXPECT_NE(text.Find("performTest: Focused"), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find("Other"), wxNOT_FOUND);
    EXPECT_EQ(text.Find("Later"), wxNOT_FOUND);
    EXPECT_EQ(text.Find("Skipped"), wxNOT_FOUND);
    EXPECT_TRUE(text.EndsWith("   OKAY\n\n")) << text;
}

TEST_F(eRunnerRuns, TheResultsWindowKeepsItsControlsInsideAtBothScales)
{
    // 144 dpi is 1.5 times the usual 96, so the window of 1000 by 800 has to come out at 1500 by
    // 1200.
    useScreenDpi(144);
    const wxString text = runSuite({{false, new eScriptedTest("Scaled", false)}}, wxSize(1500, 1200),
                                   "test_runner_results_dpi150");
    // The override and the scale derived from it are global; both are reset before the last check
    // so that later tests get the real screen again.
    clearDisplayOverride();
    initDpiScale();
    EXPECT_TRUE(text.EndsWith("   OKAY\n\n")) << text;
}

} // namespace
