#pragma once
// The base of the built-in GUI tests: run on the runner's worker thread, acting on the GUI
// only through the runner's requests, reporting through its log.
#include "full/tests/test_runner.h"

#include <wx/dialog.h>
#include <wx/string.h>

class eUnitTest {
public:
    virtual ~eUnitTest() = default;
    // Every test calls this first: it keeps the runner.
    virtual void run(eTestRunner& runner) { this->runner = &runner; }
    virtual wxString name() const { return "???"; }

    // ---- the runner's operations of the same names ----
    void nop() { runner->nop(); }
    void customCommand(wxWindow* window, int id) { runner->customCommand(window, id); }
    eProjectTreeWindow* getProjectTreeWindow() { return runner->getProjectTreeWindow(); }
    eOutputMonitorWindow* getOutputMonitorWindow() { return runner->getOutputMonitorWindow(); }
    eAnalogMonitorWindow* getAnalogMonitorWindow() { return runner->getAnalogMonitorWindow(); }
    wxDialog* getTopDialog() { return runner->getTopDialog(); }
    void watchDialog(wxDialog* dialog) { runner->watchDialog(dialog); }
    bool dismiss(wxDialog* dialog, int returnCode) { return runner->dismiss(dialog, returnCode); }
    void simulateChar(int keyCode, int modifiers) { runner->simulateChar(keyCode, modifiers); }
    void clickButton(wxWindow* button) { runner->clickButton(button); }
    void setChoiceSelection(wxWindow* choice, int index) { runner->setChoiceSelection(choice, index); }
    bool checkHidden(wxWindow* control) { return runner->checkHidden(control); }
    bool setSpinCtrlDouble(wxWindow* control, double value) { return runner->setSpinCtrlDouble(control, value); }
    bool setSpinCtrl(wxWindow* control, int value) { return runner->setSpinCtrl(control, value); }
    wxString getListCtrlItemText(wxWindow* list, int row, int column)
    {
        return runner->getListCtrlItemText(list, row, column);
    }
    int getListCtrlItemInt(wxWindow* list, int row, int column) { return runner->getListCtrlItemInt(list, row, column); }
    double getListCtrlItemDouble(wxWindow* list, int row, int column)
    {
        return runner->getListCtrlItemDouble(list, row, column);
    }
    bool setCheckBox(wxWindow* box, bool value) { return runner->setCheckBox(box, value); }
    bool setText(wxWindow* control, const wxString& text) { return runner->setText(control, text); }
    void expectMessageBox(const wxString& message, int32_t style, int32_t answer)
    {
        runner->expectMessageBox(message, style, answer);
    }
    void log(const wxString& text) { runner->log(text); }
    void logFailure(const wxString& text) { runner->logFailure(text); }

    // ---- checks: one failure line when the observation is wrong ----
    void checkRange(double value, double minimum, double maximum, const wxString& label);
    void checkEqualInt(int observed, int expected, const wxString& label);
    void checkEqualText(const wxString& observed, const wxString& expected, const wxString& label);

    // An empty line and the heading, then 8 more spaces of indentation; and back.
    void beginSection(const wxString& heading);
    void endSection();
    // Waits until the GUI thread has passed an idle point, then sleeps.
    void idleSleep(int milliseconds);

    // The top dialog, watched, when it is of class D; else the failure "dialog-not-shown".
    template <class D>
    D* expectDialog()
    {
        auto* dialog = dynamic_cast<D*>(getTopDialog());
        if (!dialog) {
            logFailure("dialog-not-shown");
            return nullptr;
        }
        watchDialog(dialog);
        return dialog;
    }
    // A top dialog of class D is the failure "dialog-should-not-appear" and is cancelled.
    template <class D>
    void expectNoDialog()
    {
        if (auto* dialog = dynamic_cast<D*>(getTopDialog())) {
            logFailure("dialog-should-not-appear");
            dismiss(dialog, wxID_CANCEL);
        }
    }

protected:
    eTestRunner* runner = nullptr;
};
