/*
 * Drives GUI tests from a worker thread while the GUI thread does all the window work. A test's
 * call packs a request, processPendingTask puts it into the slot and blocks, and
 * dispatchFromMainThread takes it and passes it to carryOut, which acts and answers through done.
 * The worker walks the suites in run, and its closing EXIT request makes the GUI thread join it,
 * total the errors and show the log. The slot, the log and the announced message box are shared by
 * both threads, each under its own mutex. The suites have no lock: they are filled before the
 * worker starts and emptied after it is joined.
 */
#include "full/tests/test_runner.h"

#include "full/childrenmanager/children_manager.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_tree_view.h"
#include "full/monitors/analog_monitor_window.h"
#include "full/monitors/output_monitor_window.h"
#include "full/projecttree/project_tree_window.h"
#include "full/tests/unit_test.h"
#include "foundation/thread_name.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "ui/dialogs/error_window.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <thread>

// Built during static initialisation, before there is an application or a display, so anything
// that needs either has to wait for beginRun.
eTestRunner theTestRunner;

// The table is indexed by the request code, so its order must follow eTestRequestCode without a
// gap: 11 gives "CLICK_BUTTON", and 19, one past the last entry, gives "?". A new code needs its
// name at the same position.
const char* testRequestName(uint32_t code)
{
    static const char* const names[] = {"NONE",
                                        "NOP",
                                        "EXIT",
                                        "CUSTOM_COMMAND",
                                        "GET_PROJECT_TREE_WINDOW",
                                        "GET_OUTPUT_MONITOR_WINDOW",
                                        "GET_ANALOG_MONITOR_WINDOW",
                                        "GET_TOP_DIALOG",
                                        "WATCH_DIALOG",
                                        "DISMISS",
                                        "SIMULATE_CHAR",
                                        "CLICK_BUTTON",
                                        "SET_CHOICE_SELECTION",
                                        "CHECK_HIDDEN",
                                        "SET_SPIN_CTRL_DOUBLE",
                                        "SET_SPIN_CTRL",
                                        "GET_LIST_CTRL_ITEM",
                                        "SET_CHECK_BOX",
                                        "SET_TEXT"};
    return code < sizeof names / sizeof names[0] ? names[code] : "?";
}

// ---- the request slot ----

bool eTestRequestSlot::post(const eTestRunnerRequest& posted, eTestRunnerResult& result,
                            std::chrono::milliseconds timeout, const std::function<void()>& wake)
{
    // The slot holds one request, so only one thread may post at a time; a second post would
    // overwrite the first. A request whose code is trNone looks like an empty slot, is never taken
    // and runs into the timeout.
    std::unique_lock<std::mutex> guard(lock);
    request = posted;
    const uint64_t ticket = ++postedTicket;
    guard.unlock();
    // Called with the lock released, since a wake that led straight to take or done would
    // otherwise block on this mutex.
    if (wake)
        wake();
    // The answer may already have come while the lock was free. Nothing is lost then, because
    // wait_for tests the ticket before it sleeps.
    guard.lock();
    if (!doneSignal.wait_for(guard, timeout, [&] { return doneTicket == ticket; })) {
        // Not taken: withdrawn, so that it is never carried out late.
        if (request.code != trNone && postedTicket == ticket)
            request = eTestRunnerRequest();
        return false;
    }
    result = doneResult;
    return true;
}

bool eTestRequestSlot::take(eTestRunnerRequest& taken, uint64_t& ticket)
{
    // Emptying the slot is what makes a request run once: a nested event loop that calls take
    // while this request is still being carried out finds nothing. postedTicket belongs to the
    // request found here, as post sets both under the same lock.
    std::lock_guard<std::mutex> guard(lock);
    if (request.code == trNone)
        return false;
    taken = request;
    request = eTestRunnerRequest();
    ticket = postedTicket;
    return true;
}

void eTestRequestSlot::done(uint64_t ticket, const eTestRunnerResult& result)
{
    {
        // Example: request 7 times out and the worker posts 8. A late done(7) is dropped here, so
        // the wait for 8 goes on. If 8 is not yet posted, done(7) is stored but frees nobody,
        // because the next post waits for ticket 8.
        std::lock_guard<std::mutex> guard(lock);
        // A worker that gave up on this request already waits for a later one.
        if (ticket != postedTicket)
            return;
        doneResult = result;
        doneTicket = ticket;
    }
    doneSignal.notify_all();
}

bool eTestRequestSlot::pending() const
{
    std::lock_guard<std::mutex> guard(lock);
    return request.code != trNone;
}

// ---- the log ----

void eTestLog::log(const wxString& text)
{
    std::lock_guard<std::mutex> guard(lock);
    // Only the start of the text is indented; line breaks inside it begin at column 0.
    logText << wxString(' ', size_t(indentation)) << text << "\n";
}

void eTestLog::logFailure(const wxString& text)
{
    std::lock_guard<std::mutex> guard(lock);
    logText << wxString(' ', size_t(indentation)) << "FAILED: " << text << "\n";
    ++errors;
}

void eTestLog::adjustIndent(int delta)
{
    // Summed in 64 bits so that a large delta cannot overflow, then held within 0 to 1000. What is
    // cut off is forgotten: from 1, a step of -5 gives 0, and a following +5 gives 5, not 1.
    std::lock_guard<std::mutex> guard(lock);
    const int64_t next = int64_t(indentation) + delta;
    indentation = next < 0 ? 0 : next > 1000 ? 1000 : int(next);
}

int eTestLog::indent() const
{
    std::lock_guard<std::mutex> guard(lock);
    return indentation;
}

uint32_t eTestLog::errorCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return errors;
}

wxString eTestLog::text() const
{
    std::lock_guard<std::mutex> guard(lock);
    return logText;
}

void eTestLog::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    logText.clear();
    errors = 0;
    indentation = 0;
}

// Keeps the text and the indentation, so lines logged before a run still appear in its results.
void eTestLog::clearErrors()
{
    std::lock_guard<std::mutex> guard(lock);
    errors = 0;
}

// ---- the runner ----

wxThread::ExitCode eTestRunnerThreadProxy::Entry()
{
    // The status of run is dropped. The thread is joinable, so whoever created it must Wait for it
    // and then delete it.
    runner->run();
    return nullptr;
}

eTestRunner::eTestRunner() : modalHook(this) {}

eTestRunner::~eTestRunner()
{
    clearSuites();
    if (thread) {
        thread->Wait();
        delete thread;
    }
}

// Must be called on the GUI thread and before the first request: until running is set,
// dispatchFromMainThread leaves the slot alone and a posted request would time out.
void eTestRunner::beginRun()
{
    running = true;
    keyPane = nullptr;
    theLog.clearErrors();
    startTicks = stopwatchNow();
    // The platform's simulator needs the display; it is made on the GUI thread.
    if (!simulator)
        simulator = std::make_unique<wxUIActionSimulator>();
    modalHook.Register();
}

// The counterpart of beginRun for a driver with its own thread. It joins nothing, deletes no tests
// and logs no totals; that is the work of endTest.
void eTestRunner::finishRun()
{
    modalHook.Unregister();
    simulator.reset();
    running = false;
}

// The suites are copied, but the test objects they point to now belong to the runner and are
// deleted at the end of the run. The caller's array then holds dead pointers, so each run needs
// newly made tests, and no test may be entered twice.
void eTestRunner::startTest(const eTestSuite* given, size_t count)
{
    tracePrintf("E theTestRunner.startTest()\n");
    beginRun();
    // Complete before the thread exists, because the worker reads the vector without a lock.
    for (size_t i = 0; i < count; ++i)
        suites.push_back(given[i]);
    thread = new eTestRunnerThreadProxy(this);
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        thread = nullptr;
        logFailure("worker thread not started");
    }
    tracePrintf("L theTestRunner.startTest()\n");
}

void eTestRunner::clearSuites()
{
    // An entry without a test ends its suite, as in run; tests placed after such a gap would be
    // neither run nor deleted.
    for (eTestSuite& suite : suites) {
        tracePrintf("testing '%s'\n", suite.name ? suite.name : "");
        for (eTestSuiteEntry& entry : suite.entries) {
            if (!entry.test)
                break;
            delete entry.test;
            entry.test = nullptr;
        }
    }
    suites.clear();
}

void eTestRunner::endTest()
{
    tracePrintf("E theTestRunner.endTest()\n");
    // The join comes first: the worker may still be on its way out of run, whose loops use the
    // suites that are deleted below.
    if (thread) {
        thread->Wait();
        delete thread;
        thread = nullptr;
    }
    modalHook.Unregister();
    simulator.reset();
    clearSuites();
    log(wxString::Format("\ntotalTime: %.2f seconds\n", stopwatchSeconds(startTicks)));
    // Read after the join, so the worker can add nothing more. The count chooses the closing line:
    // 0 gives "OKAY", 1 gives "1 ERROR" and 3 gives "3 ERRORS".
    const uint32_t errors = theLog.errorCount();
    log("");
    if (errors != 0)
        log(wxString::Format("%i %s", int(errors), errors < 2 ? "ERROR" : "ERRORS"));
    else
        log("   OKAY");
    log("");
    running = false;
    tracePrintf("L theTestRunner.endTest()\n");
}

void eTestRunner::showResults(wxDialog* window)
{
    // A window of another class is still shown, only without the text. The log is emptied after
    // the modal loop, so the next run starts with no lines and no indentation.
    if (auto* results = dynamic_cast<eErrorWindow*>(window))
        results->setText(theLog.text());
    window->ShowModal();
    theLog.clear();
}

void showTestResults()
{
    // Ending the run first also unregisters the modal hook, so the results window opened below is
    // an ordinary dialog and not one the hook handles.
    theTestRunner.endTest();
    eErrorWindow window(theMainFrame, "eTestExplorer", wxSize(1000, 800), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    window.Centre(wxBOTH);
    theTestRunner.showResults(&window);
}

// ---- worker side ----

eTestRunnerResult eTestRunner::processPendingTask(uint32_t code, wxWindow* window, int32_t int1, int32_t int2,
                                                  double real, const wxString& text)
{
    // The worker's calls below all pass through here. It must not be called on the GUI thread,
    // which would then wait for itself until the timeout.
    tracePrintf("slaveThread.processPendingTask: %i\n", int(code));
    eTestRunnerRequest request;
    request.window = window;
    request.code = code;
    request.int1 = int1;
    request.int2 = int2;
    request.real = real;
    request.text = text;
    {
        std::lock_guard<std::mutex> guard(expectationLock);
        request.expectation = nextExpectation;
    }
    eTestRunnerResult result;
    // Posting wakes the idle loop: a quiet GUI thread would otherwise not look again.
    if (!slot.post(request, result, std::chrono::milliseconds(requestTimeoutMs.load()), [] { wxWakeUpIdle(); })) {
        // The logged failure also ends the testing in effect: run skips the remaining tests once
        // the error count is not 0.
        logFailure("request-timed-out");
        result = eTestRunnerResult();
    }
    // An announcement serves one request only, even one that timed out, so it cannot answer a
    // message box opened by a later step.
    std::lock_guard<std::mutex> guard(expectationLock);
    nextExpectation = eMessageBoxExpectation();
    return result;
}

// Call this directly before the request that opens the box. Any request in between uses the
// announcement up: after expectMessageBox, nop and clickButton, the click travels with an empty
// expectation. A second announcement before the request replaces the first.
void eTestRunner::expectMessageBox(const wxString& message, int32_t style, int32_t answer)
{
    std::lock_guard<std::mutex> guard(expectationLock);
    nextExpectation.expected = true;
    nextExpectation.message = message;
    nextExpectation.style = style;
    nextExpectation.answer = answer;
}

void eTestRunner::performTest(eUnitTest& test)
{
    log("performTest: " + test.name());
    adjustIndent(1);
    test.run(*this);
    adjustIndent(-1);
}

int eTestRunner::run()
{
    setThreadName("testRunner");
    // Announced before the command, because the question opens while the GUI thread is carrying
    // that command out.
    expectMessageBox("You are about restoring all parameters to default values. Are you sure?", 0x18A, wxID_YES);
    customCommand(theMainFrame, 8215);
    bool focusMode = false;
    // One focused entry anywhere switches the whole run to focused entries only, so all suites
    // have to be looked through before the first test starts.
    for (const eTestSuite& suite : suites)
        for (const eTestSuiteEntry& entry : suite.entries) {
            if (!entry.test)
                break;
            focusMode = focusMode || entry.focus;
        }
    unsigned skipped = 0;
    for (const eTestSuite& suite : suites) {
        tracePrintf("testing '%s'\n", suite.name ? suite.name : "");
        for (const eTestSuiteEntry& entry : suite.entries) {
            if (!entry.test)
                break;
            // With focus on one of three tests, only that one runs and the other two are passed
            // over without being counted as skipped. With no focus set, both sides are false and
            // each test runs.
            if (entry.focus != focusMode)
                continue;
            // Tests after a failure would start from an unknown state, so they are only counted.
            // If the second of five tests fails, "Skipped 3 tests" is logged, which is itself one
            // more error.
            if (errorCount() != 0)
                ++skipped;
            else
                performTest(*entry.test);
        }
    }
    if (skipped)
        logFailure(wxString::Format("Skipped %u tests\n", skipped));
    processPendingTask(trExit);
    return 0;
}

void eTestRunner::nop() { processPendingTask(trNop); }

void eTestRunner::customCommand(wxWindow* window, int id) { processPendingTask(trCustomCommand, window, id); }

// Opening a pane also makes it the target for simulateChar while no dialog is open. The result is
// null when the request timed out, was taken while a dialog was closing, or found no main frame to
// open the pane in.
eProjectTreeWindow* eTestRunner::getProjectTreeWindow()
{
    return dynamic_cast<eProjectTreeWindow*>(processPendingTask(trGetProjectTreeWindow).window);
}

eOutputMonitorWindow* eTestRunner::getOutputMonitorWindow()
{
    return dynamic_cast<eOutputMonitorWindow*>(processPendingTask(trGetOutputMonitorWindow).window);
}

eAnalogMonitorWindow* eTestRunner::getAnalogMonitorWindow()
{
    return dynamic_cast<eAnalogMonitorWindow*>(processPendingTask(trGetAnalogMonitorWindow).window);
}

wxDialog* eTestRunner::getTopDialog() { return dynamic_cast<wxDialog*>(processPendingTask(trGetTopDialog).window); }

void eTestRunner::watchDialog(wxDialog* dialog) { processPendingTask(trWatchDialog, dialog); }

// Called for a dialog that should close by itself. If it is closing, the request comes back with
// its window but not carried out, which gives true. If it is still open, carryOut closes it and
// logs a failure, and the result is false.
bool eTestRunner::dismiss(wxDialog* dialog, int returnCode)
{
    const eTestRunnerResult result = processPendingTask(trDismiss, dialog, returnCode);
    // A time-out is no confirmation: its result is empty and not carried out, but the
    // text then names nothing (a taken request always echoes its window).
    return !result.carriedOut && result.window != nullptr;
}

void eTestRunner::simulateChar(int keyCode, int modifiers) { processPendingTask(trSimulateChar, nullptr, keyCode, modifiers); }

void eTestRunner::clickButton(wxWindow* button) { processPendingTask(trClickButton, button); }

void eTestRunner::setChoiceSelection(wxWindow* choice, int index) { processPendingTask(trSetChoiceSelection, choice, index); }

// A control that has been destroyed counts as not hidden, and so does a request that timed out or
// met a closing dialog; in each case the failure is logged.
bool eTestRunner::checkHidden(wxWindow* control)
{
    const bool hidden = processPendingTask(trCheckHidden, control).flag;
    if (!hidden)
        logFailure("control is not hidden");
    return hidden;
}

// True means that the request was taken while no watched dialog was closing, not that the value
// was set: the answer is sent before the control is looked up, and a missing control shows only as
// a logged failure. The same holds for setSpinCtrl, setCheckBox and setText.
bool eTestRunner::setSpinCtrlDouble(wxWindow* control, double value)
{
    return processPendingTask(trSetSpinCtrlDouble, control, 0, 0, value).carriedOut;
}

bool eTestRunner::setSpinCtrl(wxWindow* control, int value)
{
    return processPendingTask(trSetSpinCtrl, control, value).carriedOut;
}

// Empty for a list that is gone and for a row or column out of range, without a logged failure;
// the two number getters below then give 0.
wxString eTestRunner::getListCtrlItemText(wxWindow* list, int row, int column)
{
    return processPendingTask(trGetListCtrlItem, list, row, column).text;
}

int eTestRunner::getListCtrlItemInt(wxWindow* list, int row, int column)
{
    const wxString text = getListCtrlItemText(list, row, column);
    // Leading digits only, "12abc" is 12; no number at the start is 0; clamped to int.
    const long value = std::wcstol(text.wc_str(), nullptr, 10);
    // Where long has 64 bits, "3000000000" parses in full and is cut to 2147483647 here instead of
    // wrapping to a negative number.
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int(value);
}

double eTestRunner::getListCtrlItemDouble(wxWindow* list, int row, int column)
{
    // Only a blank ends the number: "12 V" fails as a whole and is read again as "12", while "12V"
    // fails both times and gives 0.
    const wxString text = getListCtrlItemText(list, row, column);
    double value = 0;
    // The point is the separator whatever the locale; a number followed by text ("12 V")
    // gives its leading part.
    if (!text.ToCDouble(&value))
        value = wxString(text).BeforeFirst(' ').ToCDouble(&value) ? value : 0;
    return value;
}

bool eTestRunner::setCheckBox(wxWindow* box, bool value)
{
    return processPendingTask(trSetCheckBox, box, value ? 1 : 0).carriedOut;
}

bool eTestRunner::setText(wxWindow* control, const wxString& text)
{
    return processPendingTask(trSetText, control, 0, 0, 0, text).carriedOut;
}

// ---- GUI side ----

namespace {

// Searches depth first and compares addresses only, so the wanted pointer may be dangling; root
// must be a live window.
bool containsWindow(const wxWindow* root, const wxWindow* wanted)
{
    if (root == wanted)
        return true;
    for (const wxWindow* child : root->GetChildren())
        if (containsWindow(child, wanted))
            return true;
    return false;
}

// The window when it is still one of the program's live windows and of class T; else null.
// A pointer from the worker may name a window that has been destroyed since.
template <class T>
T* liveWindow(wxWindow* window)
{
    if (!window)
        return nullptr;
    // The pointer is not dereferenced until it has been found in the window tree; the cast, which
    // reads the object, comes only after that.
    for (const wxWindow* top : wxTopLevelWindows)
        if (containsWindow(top, window))
            return dynamic_cast<T*>(window);
    return nullptr;
}

// Handles the toolkit's window and focus events (not input, timers or idle) for a while, so a
// request carried out from the idle hook does not run the worker's next one within.
void settleWindows(int milliseconds, const std::function<bool()>& done)
{
    // The condition is tested before the first wait, so one that already holds costs no time. A
    // condition that stays false turns the call into a pause of the given length.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Simulated keys go to the display's input focus. Without a window manager nobody moves it to a
// dialog that has just opened, so the window that is to get the keys is raised and given the
// focus first, as a user would click into it.
void focusForKeys(wxWindow* target)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(target ? wxGetTopLevelParent(target) : nullptr);
    if (!top || !top->IsShown())
        return;
    top->Raise();
    // The toolkit's own call, found in the process (its development headers are not installed).
    using eGetWindow = void* (*)(void*);
    using eFocus = void (*)(void*, uint32_t);
    // Looked up once per process. If either function is missing, the loop below still waits for
    // the raised window to become active.
    static const auto getWindow = reinterpret_cast<eGetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto focus = reinterpret_cast<eFocus>(dlsym(RTLD_DEFAULT, "gdk_window_focus"));
    // At most 25 rounds of 20 ms, about half a second. After that the keys are sent even if the
    // window did not become active.
    for (int i = 0; i < 25 && !top->IsActive(); ++i) {
        if (getWindow && focus)
            if (void* gdkWindow = getWindow(top->GetHandle()))
                focus(gdkWindow, 0);
        settleWindows(20, [top] { return top->IsActive(); });
    }
    // A control as target gets the focus itself. A top-level window as target keeps whichever of
    // its controls has the focus, so typing goes on in the field a dialog chose, and it takes the
    // focus only when that lies outside it.
    wxWindow* focused = wxWindow::FindFocus();
    if (target != top) {
        if (focused != target)
            target->SetFocus();
    } else if (!focused || wxGetTopLevelParent(focused) != top) {
        top->SetFocus();
    }
    // Lets the focus events be handled before the caller sends the first key.
    settleWindows(10, [] { return false; });
}

// The top dialog when one is open, else the given pane's own control for keys, else the
// program's active or main window.
wxWindow* keyTarget(wxDialog* topDialog, wxWindow* pane)
{
    // Both pointers were stored earlier and their windows may have been destroyed since, hence
    // liveWindow. A dialog comes first because, while modal, it blocks input to the panes behind
    // it.
    if (wxDialog* dialog = liveWindow<wxDialog>(topDialog); dialog && dialog->IsShown())
        return dialog;
    if (auto* container = liveWindow<eContainerPane>(pane); container && container->IsShownOnScreen())
        return container->getFocusTarget() ? container->getFocusTarget() : container;
    if (wxWindow* active = wxGetActiveWindow())
        return active;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

eContainerPane* openFixedPane(const char* kind)
{
    JqtFrame* frame = mainFrame();
    if (!frame || !frame->getContainer())
        return nullptr;
    return eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, kind, wxString());
}

} // namespace

// Called with the dialog when a watched one is closing, otherwise with null. It handles at most
// one request per call. True tells the caller that the worker's dismiss has confirmed the closing;
// other requests taken meanwhile are answered, but most of them do nothing.
bool eTestRunner::dispatchFromMainThread(wxDialog* closingDialog)
{
    if (!running)
        return false;
    eTestRunnerRequest request;
    uint64_t ticket = 0;
    if (!slot.take(request, ticket))
        return false;
    // Set before the action, since the message box may open inside carryOut. A request without an
    // announcement passes on an empty expectation, which replaces the previous one.
    modalHook.setExpectation(request.expectation);
    carryOut(request, ticket, closingDialog);
    return request.code == trDismiss && closingDialog;
}

void eTestRunner::carryOut(const eTestRunnerRequest& request, uint64_t ticket, wxDialog* closingDialog)
{
    eTestRunnerResult result;
    result.carriedOut = closingDialog == nullptr;
    const bool act = closingDialog == nullptr;
    if (request.code != trWatchDialog)
        tracePrintf("dispatchFromMainThread: %s\n", testRequestName(request.code));
    auto notFound = [this, &request] {
        // For requests answered first, the log is the only way to report this, as the worker
        // already has its result.
        logFailure("control-not-found");
    };
    // Requests that may open a modal dialog free the worker first: the dialog's own loop then
    // takes the next requests.
    auto postFirst = [&] { slot.done(ticket, result); };
    // Each case must call done exactly once, the default included; without it the worker would sit
    // out the whole timeout. A result field filled in after postFirst no longer reaches the
    // worker.
    switch (request.code) {
    case trNop:
        postFirst();
        break;
    case trExit:
        // The worker has to be freed before the results are shown, because endTest joins it;
        // otherwise the GUI thread would hang until the EXIT request timed out.
        postFirst();
        showTestResults();
        break;
    case trCustomCommand:
        postFirst();
        if (act) {
            if (wxWindow* window = liveWindow<wxWindow>(request.window)) {
                wxCommandEvent event(wxEVT_MENU, request.int1);
                event.SetEventObject(window);
                window->GetEventHandler()->ProcessEvent(event);
            } else {
                notFound();
            }
        }
        break;
    case trGetProjectTreeWindow:
    case trGetOutputMonitorWindow:
    case trGetAnalogMonitorWindow:
        if (act) {
            const char* kind = request.code == trGetProjectTreeWindow    ? "ProjectTree"
                               : request.code == trGetOutputMonitorWindow ? "OutputMonitor"
                                                                          : "AnalogMonitor";
            result.window = openFixedPane(kind);
            // Stored even when it is null; keys then go to the active window instead of the pane
            // opened before.
            keyPane = result.window;
        }
        slot.done(ticket, result);
        break;
    case trGetTopDialog:
        result.window = modalHook.getTopDialog();
        slot.done(ticket, result);
        break;
    case trWatchDialog:
        // Unlike most requests, this one also acts while another dialog is closing.
        if (wxDialog* dialog = liveWindow<wxDialog>(request.window))
            modalHook.pushWatched(dialog);
        else
            notFound();
        slot.done(ticket, result);
        break;
    case trDismiss: {
        // While a watched dialog is closing this is only its confirmation.
        wxDialog* dialog = act ? liveWindow<wxDialog>(request.window) : nullptr;
        // The test expected the dialog to be gone, so finding it open is a failure. It is closed
        // all the same, to let its modal loop end and the run go on.
        if (act && dialog) {
            modalHook.popWatchedIfTop(dialog);
            logFailure("dialog-closed-by-dismiss");
            // EndModal is valid only for a dialog inside ShowModal, which then returns int1; a
            // modeless one has no such loop and is just hidden.
            if (dialog->IsModal())
                dialog->EndModal(request.int1);
            else
                dialog->Hide();
        } else if (act) {
            modalHook.popWatchedIfTop(static_cast<wxDialog*>(request.window));
            notFound();
        }
        // The echoed window is how dismiss tells a confirmation from a timeout, whose result has a
        // null window.
        result.window = request.window;
        result.flag = request.window && (!dialog || !dialog->IsShown());
        slot.done(ticket, result);
        break;
    }
    case trSimulateChar:
        if (act && simulator) {
            // The worker is answered only after the key has been sent, so while it waits no other
            // request can move the focus between this line and the key.
            focusForKeys(keyTarget(modalHook.getTopDialog(), keyPane));
            simulator->KeyDown(request.int1, request.int2);
            simulator->KeyUp(request.int1, request.int2);
        }
        slot.done(ticket, result);
        break;
    case trClickButton:
        postFirst();
        if (act) {
            if (auto* button = liveWindow<wxButton>(request.window)) {
                // The event goes straight to the button's handler without the mouse; whether the
                // button is enabled or visible is not checked here.
                wxCommandEvent event(wxEVT_BUTTON, button->GetId());
                event.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(event);
            } else {
                notFound();
            }
        }
        break;
    case trSetChoiceSelection:
        postFirst();
        if (act) {
            auto* choice = liveWindow<wxChoice>(request.window);
            // The sign is tested before the cast, since -1 as unsigned would be a huge index. With
            // three items, 0 to 2 are accepted; anything else is logged as control-not-found, just
            // like a missing control.
            if (choice && request.int1 >= 0 && unsigned(request.int1) < choice->GetCount())
                choice->SetSelection(request.int1);
            else
                notFound();
        }
        break;
    case trCheckHidden:
        if (act) {
            wxWindow* window = liveWindow<wxWindow>(request.window);
            result.window = window;
            // IsShown is the control's own flag: a shown control inside a hidden parent does not
            // count as hidden.
            result.flag = window && !window->IsShown();
        }
        slot.done(ticket, result);
        break;
    case trSetSpinCtrlDouble:
        postFirst();
        if (act) {
            if (auto* spin = liveWindow<wxSpinCtrlDouble>(request.window))
                spin->SetValue(request.real);
            else
                notFound();
        }
        break;
    case trSetSpinCtrl:
        postFirst();
        if (act) {
            if (auto* spin = liveWindow<wxSpinCtrl>(request.window))
                spin->SetValue(request.int1);
            else
                notFound();
        }
        break;
    case trGetListCtrlItem: {
        auto* list = liveWindow<wxListCtrl>(request.window);
        result.window = list;
        // Reading changes nothing, so it is also done while a dialog is closing.
        if (list && request.int1 >= 0 && request.int1 < list->GetItemCount() && request.int2 >= 0 &&
            request.int2 < list->GetColumnCount())
            result.text = list->GetItemText(request.int1, request.int2);
        slot.done(ticket, result);
        break;
    }
    case trSetCheckBox:
        postFirst();
        if (act) {
            if (auto* box = liveWindow<wxCheckBox>(request.window)) {
                // Only the low byte counts: 1 sets the box and 256 would clear it. setCheckBox
                // sends 1 or 0.
                box->SetValue((request.int1 & 0xFF) != 0);
                // SetValue on a check box raises no event, so the one a user's click would cause
                // is built here, after the new state is in place for the handlers to read.
                wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
                event.SetEventObject(box);
                event.SetInt(box->GetValue() ? 1 : 0);
                box->GetEventHandler()->ProcessEvent(event);
            } else {
                notFound();
            }
        }
        break;
    case trSetText:
        postFirst();
        if (act) {
            // SetValue on a text control raises the text event, so the program's handlers run
            // within this call; this is why the worker was freed before it.
            if (auto* text = liveWindow<wxTextCtrl>(request.window))
                text->SetValue(request.text);
            else
                notFound();
        }
        break;
    default:
        slot.done(ticket, result);
        break;
    }
}
