#pragma once
// The built-in GUI test runner. Its tests run on a worker thread and never touch a window:
// each request goes through a single slot and is carried out on the GUI thread from the
// application's idle hook (also inside modal loops). The modal dialog hook answers the
// message boxes a test announced and records the other dialogs; everything a test observes
// goes into a text log shown at the end in the "eTestExplorer" window.
#include "full/tests/test_runner_modal_hook.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class eAnalogMonitorWindow;
class eOutputMonitorWindow;
class eProjectTreeWindow;
class eTestRunner;
class eUnitTest;
class wxDialog;
class wxUIActionSimulator;
class wxWindow;

enum eTestRequestCode : uint32_t {
    trNone = 0,
    trNop = 1,
    trExit = 2,
    trCustomCommand = 3,
    trGetProjectTreeWindow = 4,
    trGetOutputMonitorWindow = 5,
    trGetAnalogMonitorWindow = 6,
    trGetTopDialog = 7,
    trWatchDialog = 8,
    trDismiss = 9,
    trSimulateChar = 10,
    trClickButton = 11,
    trSetChoiceSelection = 12,
    trCheckHidden = 13,
    trSetSpinCtrlDouble = 14,
    trSetSpinCtrl = 15,
    trGetListCtrlItem = 16,
    trSetCheckBox = 17,
    trSetText = 18,
};
// "CLICK_BUTTON" and so on; "?" for a code outside the table.
const char* testRequestName(uint32_t code);

struct eTestRunnerRequest {
    wxWindow* window = nullptr;
    uint32_t code = trNone;
    int32_t int1 = 0;
    int32_t int2 = 0;
    double real = 0;
    wxString text;
    eMessageBoxExpectation expectation;
};

struct eTestRunnerResult {
    wxWindow* window = nullptr;
    bool flag = false;
    wxString text;
    // False when the request was taken while a watched dialog was closing (no action), or
    // when it was never taken.
    bool carriedOut = false;
};

// The one pending request between the worker and the GUI thread. Tickets tie each done to
// its request, so that a late done of a request given up on never frees the next one.
class eTestRequestSlot {
public:
    // Worker: stores the request, calls wake, then waits until the GUI thread has taken it
    // and posted done. False when that took longer than timeout; the request is withdrawn
    // then if it was still pending, and result is left as it was.
    bool post(const eTestRunnerRequest& request, eTestRunnerResult& result, std::chrono::milliseconds timeout,
              const std::function<void()>& wake = {});
    // GUI thread: the pending request, the slot emptied; false (request untouched) when none.
    bool take(eTestRunnerRequest& request, uint64_t& ticket);
    // GUI thread, once per taken request: the result the worker gets.
    void done(uint64_t ticket, const eTestRunnerResult& result);
    bool pending() const;

private:
    mutable std::mutex lock;
    std::condition_variable doneSignal;
    eTestRunnerRequest request;
    uint64_t postedTicket = 0;
    uint64_t doneTicket = 0;
    eTestRunnerResult doneResult;
};

// The results log, written from both threads: each line indented, failures counted.
class eTestLog {
public:
    void log(const wxString& text);
    // "FAILED: " + text, and one more error.
    void logFailure(const wxString& text);
    // Never below 0.
    void adjustIndent(int delta);
    int indent() const;
    uint32_t errorCount() const;
    wxString text() const;
    // Empty text, no errors, no indentation.
    void clear();
    void clearErrors();

private:
    mutable std::mutex lock;
    wxString logText;
    uint32_t errors = 0;
    int indentation = 0;
};

struct eTestSuiteEntry {
    bool focus = false;
    eUnitTest* test = nullptr;  // owned by the runner once registered
};

constexpr int testSuiteEntries = 32;

struct eTestSuite {
    const char* name = nullptr;
    eTestSuiteEntry entries[testSuiteEntries] = {};
};

// The runner's worker thread: its body is eTestRunner::run.
class eTestRunnerThreadProxy : public wxThread {
public:
    explicit eTestRunnerThreadProxy(eTestRunner* runner) : wxThread(wxTHREAD_JOINABLE), runner(runner) {}

protected:
    ExitCode Entry() override;

private:
    eTestRunner* runner;
};

class eTestRunner {
public:
    eTestRunner();
    ~eTestRunner();
    eTestRunner(const eTestRunner&) = delete;
    eTestRunner& operator=(const eTestRunner&) = delete;

    // ---- GUI thread ----
    // A run over the suites (their tests now owned here) on a new worker thread.
    void startTest(const eTestSuite* suites, size_t count);
    // Carries out the pending request; true only for a DISMISS taken while closingDialog is set.
    bool dispatchFromMainThread(wxDialog* closingDialog);
    // Joins the worker, releases the hook and the tests, logs the time and the totals.
    void endTest();
    // The log into the window (an eErrorWindow), shown modally; then the log is emptied.
    void showResults(wxDialog* window);
    bool isRunning() const { return running.load(); }
    // The run's state without a worker of the runner's own (start's and end's first steps),
    // for a driver that posts from a thread of its own.
    void beginRun();
    void finishRun();

    // ---- worker thread ----
    // Posts one request and returns once the GUI thread has taken it. A request not taken
    // within requestTimeout logs "request-timed-out"; its result is then empty and not
    // carried out.
    eTestRunnerResult processPendingTask(uint32_t code, wxWindow* window = nullptr, int32_t int1 = 0, int32_t int2 = 0,
                                         double real = 0, const wxString& text = wxString());
    void expectMessageBox(const wxString& message, int32_t style, int32_t answer);
    void log(const wxString& text) { theLog.log(text); }
    void logFailure(const wxString& text) { theLog.logFailure(text); }
    void adjustIndent(int delta) { theLog.adjustIndent(delta); }
    void performTest(eUnitTest& test);
    // The thread body: restores the defaults, runs the selected tests, then asks for EXIT.
    int run();

    void nop();
    void customCommand(wxWindow* window, int id);
    eProjectTreeWindow* getProjectTreeWindow();
    eOutputMonitorWindow* getOutputMonitorWindow();
    eAnalogMonitorWindow* getAnalogMonitorWindow();
    wxDialog* getTopDialog();
    void watchDialog(wxDialog* dialog);
    // True when the dialog had closed by itself (the closing took the request).
    bool dismiss(wxDialog* dialog, int returnCode);
    void simulateChar(int keyCode, int modifiers);
    void clickButton(wxWindow* button);
    void setChoiceSelection(wxWindow* choice, int index);
    bool checkHidden(wxWindow* control);
    bool setSpinCtrlDouble(wxWindow* control, double value);
    bool setSpinCtrl(wxWindow* control, int value);
    wxString getListCtrlItemText(wxWindow* list, int row, int column);
    int getListCtrlItemInt(wxWindow* list, int row, int column);
    double getListCtrlItemDouble(wxWindow* list, int row, int column);
    bool setCheckBox(wxWindow* box, bool value);
    bool setText(wxWindow* control, const wxString& text);

    // ---- either thread ----
    eTestLog& getLog() { return theLog; }
    eTestRunnerModalHook& getModalHook() { return modalHook; }
    eTestRequestSlot& getSlot() { return slot; }
    uint32_t errorCount() const { return theLog.errorCount(); }
    // How long a request may wait to be taken, and a watched dialog for its confirmation.
    std::atomic<int> requestTimeoutMs{30000};
    std::atomic<int> dismissTimeoutMs{30000};

private:
    void clearSuites();
    void carryOut(const eTestRunnerRequest& request, uint64_t ticket, wxDialog* closingDialog);

    std::atomic<bool> running{false};
    eTestRequestSlot slot;
    eTestLog theLog;
    uint64_t startTicks = 0;
    std::mutex expectationLock;
    eMessageBoxExpectation nextExpectation;
    std::unique_ptr<wxUIActionSimulator> simulator;
    eTestRunnerModalHook modalHook;
    eTestRunnerThreadProxy* thread = nullptr;
    std::vector<eTestSuite> suites;
    // The pane last handed to a test: keys typed while no dialog is open go to it. GUI thread.
    wxWindow* keyPane = nullptr;
};

extern eTestRunner theTestRunner;

// EXIT: ends the run and shows the log in the "eTestExplorer" window over the main frame.
void showTestResults();
