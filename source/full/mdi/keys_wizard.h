#pragma once
// "Customize keys": pick a function, press Assign, press the new key. The dialog writes into
// the live shortcut table at once; OK saves the settings, Cancel restores the copy taken when
// the dialog opened, Escape outside a capture closes it and keeps the changes.
#include "foundation/array.h"
#include "ui/propertygrid/property_window.h"

#include <memory>

class ePropertyDescriptor;

struct eFunctionChoice {
    wxString name;
    int32_t index = 0;
};

class eKeysWizard : public ePropertyWindow {
public:
    eKeysWizard(wxWindow* parent, const wxString& title);
    ~eKeysWizard() override;

    void onOk(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onAssign(wxCommandEvent& event) override;
    void onKeyDown(wxKeyEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    // The capture step of a key with its modifier states; true when the event is passed on.
    bool handleKey(int keyCode, bool ctrl, bool alt, bool shift);

    std::unique_ptr<ePropertyDescriptor> functionRow;
    std::unique_ptr<ePropertyDescriptor> shortcutRow;
    eArray<eFunctionChoice> functionChoices;
    int32_t selectedFunction = 0;
    bool capturing = false;

private:
    void showShortcut(const wxString& text);
    void endCapture();
};

// The frame's command: the dialog, modal, 450 wide.
void showKeysWizard(wxWindow* parent);
