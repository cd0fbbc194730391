/*
 * Drives the element editors and the output monitor through simulated clicks, keys and menu
 * commands, and groups these tests into suites for the runner. A typical test adds an element from
 * the project tree, takes the topmost dialog, checks its class, fills in fields, clicks OK and
 * then calls dismiss. Elements made on the way are taken back by undo or deleted at the end, since
 * later tests use the same project tree. The output test also reads the first row of the monitor's
 * list over time and compares its status with what the configured current limits should cause.
 */
#include "full/tests/built_in_tests.h"

#include "model/memorymap/output_settings.h"
#include "full/monitors/output_monitor_window.h"
#include "model/projectitems/adapter_manager.h"
#include "full/projecttree/project_tree_window.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/elements/number_editor_dialog.h"
#include "ui/elements/output_editor_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace {

// The add commands are offsets from the first kind's tool id, so they depend on the order of the
// kinds in that range.
constexpr int addNumberCommand = firstKindToolId + 9;
constexpr int addFunctionCommand = firstKindToolId + 10;
constexpr int addOutputCommand = firstKindToolId + 13;
constexpr int restartProjectCommand = 8305;
constexpr int undoCommand = 5007;
constexpr int ctrlModifier = 2;
constexpr int shiftModifier = 4;
constexpr int enterKey = 13;
constexpr int homeKey = 313;

// Adds an element of the kind and watches its dialog when it is of class D.
template <class D>
D* openElement(eUnitTest& test, eProjectTreeWindow* tree, int addCommand)
{
    test.customCommand(tree, addCommand);
    auto* dialog = dynamic_cast<D*>(test.getTopDialog());
    if (dialog)
        test.watchDialog(dialog);
    return dialog;
}

// Passes a missing tree on as a null button, so callers need no check of their own.
wxButton* treeButton(eProjectTreeWindow* tree, int id) { return tree ? tree->getButton(id) : nullptr; }

// Shift+Home selects every row up to the first, then the tree's "Delete".
void deleteUpToFirst(eUnitTest& test, eProjectTreeWindow* tree)
{
    // The selection has to be extended before the click, because Delete works on what is selected.
    // It runs from the current row upwards, so rows above the new elements are included too.
    test.simulateChar(homeKey, shiftModifier);
    test.clickButton(treeButton(tree, wxID_DELETE));
}

// The slots of an element kind in the loaded definition.
int kindSlots(int kind) { return int(g_adapterManager.kindCapacity(kind)); }

} // namespace

void eUTOutputEditorDialog::run(eTestRunner& given)
{
    eUnitTest::run(given);
    eProjectTreeWindow* tree = getProjectTreeWindow();
    // Each pass tries OK twice: first with no pin chosen, which must bring up the message, then
    // with a pin.
    for (int pass = 0; pass < 50; ++pass) {
        auto* dialog = openElement<eOutputEditorDialog>(*this, tree, addOutputCommand);
        if (!dialog) {
            logFailure("dialog-not-shown");
            return;
        }
        // Announced before the click, because the message box comes up while the click is being
        // handled.
        expectMessageBox("Please specify output pin.", 2052, wxID_OK);
        clickButton(dialog->okButton);
        setChoiceSelection(dialog->pinChoice[0], 1);
        clickButton(dialog->okButton);
        if (!dismiss(dialog, wxID_CANCEL))
            return;
        // Takes back the output this pass added, so that fifty passes don't pile up fifty
        // elements.
        customCommand(theMainFrame, undoCommand);
    }
}

void eUTCreateAllSingleOutputs::run(eTestRunner& given)
{
    eUnitTest::run(given);
    eProjectTreeWindow* tree = getProjectTreeWindow();
    // The outputs are kept from pass to pass, so each pin from 1 to 16 gets its own, and one
    // delete after the loop clears them together. An early return skips that delete.
    for (int pin = 1; pin <= 16; ++pin) {
        auto* dialog = openElement<eOutputEditorDialog>(*this, tree, addOutputCommand);
        if (!dialog) {
            logFailure("dialog-not-shown");
            return;
        }
        // The pin number serves directly as the index in the choice, so entry 0 is never picked
        // here.
        setChoiceSelection(dialog->pinChoice[0], pin);
        // Only pins that pass this check get PWM settings. The two boxes are ticked before the
        // duty cycle and frequency are filled in; other pins go to OK with just the pin set.
        if (isFullRatedOutputPin(uint8_t(pin), false)) {
            setCheckBox(dialog->pwmCheck, true);
            setCheckBox(dialog->dutyCycleCheck, true);
            setText(dialog->dcText, "50");
            setSpinCtrl(dialog->frequencySpin, 400);
        }
        clickButton(dialog->okButton);
        if (!dismiss(dialog, wxID_CANCEL))
            return;
    }
    deleteUpToFirst(*this, tree);
}

void eUTTestAddMenu::run(eTestRunner& given)
{
    eUnitTest::run(given);
    eProjectTreeWindow* tree = getProjectTreeWindow();
    auto* dialog = openElement<eOutputEditorDialog>(*this, tree, addOutputCommand);
    if (!dialog) {
        logFailure("dialog-not-shown");
        return;
    }
    // Sends the character codes of A, B and C while the dialog is open, before anything has been
    // chosen in it.
    for (int key : {65, 66, 67})
        simulateChar(key, 0);
    setChoiceSelection(dialog->pinChoice[0], 1);
    clickButton(dialog->okButton);
    // Only the one new element is to go, so a plain Delete is enough; it is left out if the dialog
    // was not dismissed.
    if (dismiss(dialog, wxID_CANCEL))
        clickButton(treeButton(tree, wxID_DELETE));
}

void eUTNumberEditorDialog::run(eTestRunner& given)
{
    eUnitTest::run(given);
    eProjectTreeWindow* tree = getProjectTreeWindow();
    // One slot is left for nothing: the count follows the definition's slots.
    const int passes = std::min(49, kindSlots(numberKind));
    // With 30 slots this makes 30 passes, with 200 it makes 49. A pass whose dialog doesn't appear
    // is logged and the next one still runs, unlike in the output tests, which return.
    for (int pass = 0; pass < passes; ++pass) {
        auto* dialog = openElement<eNumberEditorDialog>(*this, tree, addNumberCommand);
        if (!dialog) {
            logFailure("dialog-not-shown");
            log("not-good");
            continue;
        }
        for (int operation = 0; operation < 3; ++operation) {
            clickButton(dialog->addButton);
            // The operation's dialog opens on top of the number's dialog, so the topmost dialog is
            // now the nested one. It has to be dealt with before the outer OK is clicked.
            auto* edit = dynamic_cast<eEditNumberOperationDialog*>(getTopDialog());
            if (!edit) {
                logFailure("dialog-not-shown");
                continue;
            }
            watchDialog(edit);
            simulateChar(enterKey, ctrlModifier);
            // This break leaves only the loop over operations; the number's own dialog is still
            // confirmed and dismissed below.
            if (!dismiss(edit, wxID_CANCEL))
                break;
        }
        clickButton(dialog->okButton);
        if (!dismiss(dialog, wxID_CANCEL))
            break;
    }
    deleteUpToFirst(*this, tree);
}

void eUTFunctionEditorDialog::run(eTestRunner& given)
{
    eUnitTest::run(given);
    eProjectTreeWindow* tree = getProjectTreeWindow();
    const int slots = kindSlots(functionKind);
    // The slot count is kept apart from the pass count because the message expected after the loop
    // names the slots.
    const int passes = std::min(100, slots);
    for (int pass = 0; pass < passes; ++pass) {
        auto* dialog = openElement<eFunctionEditorDialog>(*this, tree, addFunctionCommand);
        if (!dialog) {
            logFailure("dialog-not-shown");
            log("not-good");
            continue;
        }
        clickButton(dialog->addButton);
        if (auto* edit = dynamic_cast<eEditFunctionOperationDialog*>(getTopDialog())) {
            watchDialog(edit);
            simulateChar(enterKey, ctrlModifier);
            dismiss(edit, wxID_CANCEL);
        } else {
            logFailure("dialog-not-shown");
        }
        clickButton(dialog->okButton);
        if (!dismiss(dialog, wxID_CANCEL))
            break;
    }
    // Relies on the passes having filled the kind: with 60 slots, 60 passes use them up and the
    // next add has to be refused with "Max: 60.". The expectation is set before the command that
    // triggers the box.
    expectMessageBox(wxString::Format("Too many elements of type Function. Max: %i.", slots), 260, wxID_OK);
    customCommand(tree, addFunctionCommand);
    // A dialog here means the add was not refused. It is dismissed as well as logged, so that it
    // doesn't stand in the way of the delete that follows.
    if (auto* extra = dynamic_cast<eFunctionEditorDialog*>(getTopDialog())) {
        logFailure("dialog-should-not-appear");
        dismiss(extra, wxID_CANCEL);
    }
    deleteUpToFirst(*this, tree);
}

// ---- the live output ----

void eUTOutputStatus::run(eTestRunner& given)
{
    eUnitTest::run(given);
    // Has to be set before the first check, as checkOutputRow and readStatus both read through
    // this member.
    monitor = getOutputMonitorWindow();
    eProjectTreeWindow* tree = getProjectTreeWindow();
    customCommand(tree, addOutputCommand);
    // configureOutput opens nothing itself; it takes the topmost dialog, so an add or Edit command
    // has to come right before it.
    if (!configureOutput(0.6, 5, 0, -1))
        return;
    beginSection("Normal: ");
    idleSleep(250);
    checkOutputRow("", "Active", 1, 1, 12);
    waitActiveHeld();
    endSection();

    clickButton(treeButton(tree, wxID_EDIT));
    // Raises the minimum current from 0 to 2 and keeps the maximum at 5, so a load drawing less
    // than 2 counts as under current.
    if (!configureOutput(0.6, 5, 2, -1))
        return;
    beginSection("Under Current: ");
    // The project is restarted after the edit and before the status is read, so that the section
    // observes a fresh start with the changed limits.
    customCommand(theMainFrame, restartProjectCommand);
    idleSleep(250);
    checkOutputRow("", "Active", 1, 1, 12);
    waitUnderCurrent();
    endSection();

    clickButton(treeButton(tree, wxID_EDIT));
    // Now the maximum is lowered to 0.5, the minimum is back at 0 and a retry delay is given. If
    // this configuration fails, only the section is skipped and the output is still deleted.
    if (configureOutput(0.6, 0.5, 0, 0.5)) {
        beginSection("Over Current: ");
        customCommand(theMainFrame, restartProjectCommand);
        idleSleep(250);
        checkOutputRow("", "Active", 1, 1, 12);
        waitOverCurrent();
        endSection();
    }
    clickButton(treeButton(tree, wxID_DELETE));
}

bool eUTOutputStatus::configureOutput(double inrushTime, double maxCurrent, double minCurrent, double retryPeriod)
{
    auto* dialog = dynamic_cast<eOutputEditorDialog*>(getTopDialog());
    if (!dialog) {
        logFailure("dialog-not-shown");
        return false;
    }
    watchDialog(dialog);
    setChoiceSelection(dialog->pinChoice[0], 1);
    setSpinCtrlDouble(dialog->inrushTimeSpin, inrushTime);
    setSpinCtrlDouble(dialog->maxCurrentSpin, maxCurrent);
    setSpinCtrlDouble(dialog->minCurrentSpin, minCurrent);
    // A negative period means "leave the field as it is"; the first two sections pass -1 for that.
    if (retryPeriod >= 0)
        setSpinCtrlDouble(dialog->retryDelaySpin, retryPeriod);
    clickButton(dialog->okButton);
    return dismiss(dialog, wxID_CANCEL);
}

void eUTOutputStatus::checkOutputRow(const wxString& label, const wxString& status, int active, int value,
                                     double voltage)
{
    wxListCtrl* list = monitor ? monitor->getList() : nullptr;
    // The name and pin columns swap places with the monitor's mode: in symbol mode the name is in
    // column 0 and the pin in 1, otherwise the name is in 1 and the pin in 0. Without a monitor
    // the second arrangement is used.
    const int nameColumn = monitor && monitor->isSymbolMode() ? 0 : 1;
    const int pinColumn = 1 - nameColumn;
    const wxString name = getListCtrlItemText(list, 0, nameColumn);
    const wxString pin = getListCtrlItemText(list, 0, pinColumn);
    const wxString observed = getListCtrlItemText(list, 0, 2);
    const int observedActive = getListCtrlItemInt(list, 0, 3);
    const int observedValue = getListCtrlItemInt(list, 0, 4);
    const double observedVoltage = getListCtrlItemDouble(list, 0, 10);
    // Logged ahead of the checks, so the log holds all observed values whichever check fails.
    log(wxString::Format("name: %s, pin: %s, status: %s, active: %i, value: %i, voltage: %.2f", name, pin, observed,
                         observedActive, observedValue, observedVoltage));
    // The name the power output kind gives its first new element.
    checkEqualText(name, "o_output1", label + "Name does not match");
    checkEqualText(pin, "O1", label + "Pin does not match");
    checkEqualText(observed, status, label + "Status does not match");
    checkEqualInt(observedActive, active, label + "Active does not match");
    checkEqualInt(observedValue, value, label + "Value does not match");
    // Allows 1 either way: an expected 12 accepts readings from 11 to 13.
    checkRange(observedVoltage, voltage - 1, voltage + 1, label + "Voltage does not match");
}

wxString eUTOutputStatus::readStatus()
{
    // Column 2 of the first row, the same cell checkOutputRow compares as the status.
    return getListCtrlItemText(monitor ? monitor->getList() : nullptr, 0, 2);
}

namespace {
// The monitor's words for the states the log lines name.
const char* const activeText = "Active";
// The comparison is exact and case-sensitive: the monitor's text has a small "current", while the
// log lines write "Under Current". Only these constants have to match the monitor.
const char* const underCurrentText = "Under current";
const char* const overCurrentText = "Over current";
} // namespace

// Polls the status for half a second and stops at the first reading that isn't "Active". A run
// without deviation logs nothing.
void eUTOutputStatus::waitActiveHeld()
{
    const uint64_t start = stopwatchNow();
    while (stopwatchSeconds(start) < 0.5) {
        const wxString status = readStatus();
        if (status != activeText) {
            log(wxString::Format("[1] Expected 'Active' status, observed: '%s'", status));
            return;
        }
    }
}

void eUTOutputStatus::waitUnderCurrent()
{
    // Times in the log count from here, so the idle time spent before the call is not in them.
    const uint64_t start = stopwatchNow();
    wxString status = readStatus();
    if (status != activeText) {
        log(wxString::Format("[1] Expected 'Active' status, observed: '%s'", status));
        return;
    }
    for (;;) {
        status = readStatus();
        if (status == underCurrentText) {
            log(wxString::Format("Okay: Seen 'Under Current' after %.3f s", stopwatchSeconds(start)));
            break;
        }
        if (status != activeText) {
            log(wxString::Format("[2] Expected 'Active' or 'Under Current' status, observed: '%s'", status));
            break;
        }
        // The same limit of 1.0 serves for seeing the state and for holding it. Running out of it
        // here returns, so the holding loop isn't entered.
        if (stopwatchSeconds(start) > 1.0) {
            log(wxString::Format("[3] Not seen 'Under Current' after %.3f s", 1.0));
            return;
        }
    }
    // Uses up what remains of the second: if the state was first seen at 0.4, it has to last
    // another 0.6. A single other reading ends the test without the final "Okay".
    while (stopwatchSeconds(start) < 1.0) {
        status = readStatus();
        if (status != underCurrentText) {
            log(wxString::Format("[4] Expected 'Under Current' status, observed: '%s' after %.3f s", status,
                                 stopwatchSeconds(start)));
            return;
        }
    }
    log("Okay");
}

void eUTOutputStatus::waitOverCurrent()
{
    // Taken as seconds, the 0.6 inrush time and 0.5 retry delay set in run make a cycle of 1.1, so
    // 3.75 spans three full cycles and part of a fourth.
    const double duration = 3.75;
    const uint64_t start = stopwatchNow();
    wxString status = readStatus();
    if (status != activeText) {
        log(wxString::Format("[1] Expected 'Active' status, observed: '%s'", status));
        return;
    }
    wxString last = status;
    int phases = 0;
    int retries = 0;
    double lastChange = 0;
    while (stopwatchSeconds(start) < duration) {
        status = readStatus();
        const double now = stopwatchSeconds(start);
        if (status != activeText && status != overCurrentText) {
            log(wxString::Format("[2] Expected 'Active' or 'Over Current' status, observed: '%s'", status));
            // Recording the foreign status makes the check after the loop log its message as well,
            // since the last state is then not "Over current".
            last = status;
            break;
        }
        // Polling sees the same state many times over; only a change counts, so each phase is
        // counted once however long it lasts.
        if (status != last) {
            if (status == overCurrentText) {
                if (++phases == 1)
                    log(wxString::Format("Okay: Seen 'Over Current' after %.3f s", now));
            } else if (last == overCurrentText) {
                // Leaving "Over current" for "Active" is one retry by the output.
                ++retries;
            }
            lastChange = now;
            last = status;
        }
    }
    // The first reading is "Active", so a run that ends in "Over current" has one more phase than
    // retries. Over, Active, Over, Active, Over, Active, Over gives 4 phases and 3 retries, which
    // is the expected result; the two halves of the next condition therefore agree.
    if (last != overCurrentText)
        log("[3] Expected 'Over Current' after test");
    else if (phases == 4 || retries == 3)
        log(wxString::Format("Okay: Last change at %.3f s (duration is %.3f s)", lastChange, duration));
    else
        log(wxString::Format("[4] Expected %i retries, %i recorded", 3, retries));
}

// ---- the suites ----

std::vector<eTestSuite> makeBuiltInSuites(bool focusFirst)
{
    // The size has to match the highest index used below. Each call creates new test objects, and
    // focusFirst sets the flag of the very first entry alone.
    std::vector<eTestSuite> suites(3);
    suites[0].name = "outputs";
    suites[0].entries[0] = {focusFirst, new eUTOutputEditorDialog};
    suites[0].entries[1] = {false, new eUTCreateAllSingleOutputs};
    suites[0].entries[2] = {false, new eUTOutputStatus};
    suites[0].entries[3] = {false, new eUTTestAddMenu};
    suites[1].name = "numbers";
    suites[1].entries[0] = {false, new eUTNumberEditorDialog};
    suites[2].name = "functions";
    suites[2].entries[0] = {false, new eUTFunctionEditorDialog};
    return suites;
}

void registerTestSuites()
{
    // A second request during a run is ignored, before any test objects are created.
    if (theTestRunner.isRunning())
        return;
    // The vector is local, so the pointer handed to startTest is valid only until this function
    // returns.
    const std::vector<eTestSuite> suites = makeBuiltInSuites(true);
    theTestRunner.startTest(suites.data(), suites.size());
}
