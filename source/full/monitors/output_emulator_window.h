#pragma once
// The emulator panes: variables windows over the "emulator" block whose emulated pin rows are
// labelled with the output or analog input on the pin and enabled only while emulation is on.
// The output emulator keeps the inherited rows; the analog emulator makes a check box or a
// spin row by the input's type. Each pane is refreshed by its hook after the elements changed.
#include "full/parameditors/variables_window.h"

// What both emulators share: the emulated rows are known only during a rebuild.
class eEmulatorWindow : public eVariablesWindow {
public:
    eEmulatorWindow(wxWindow* parent, eParamBlock* block, const char* firstVariable, const char* flag);

    void updateValues() override;
    // The block's rules are not applied here.
    void refreshValues() override {}

protected:
    // The pin index of an emulated row, -1 for any other row and outside a rebuild.
    int emulatedPin(int32_t rowIndex, int pins) const;

    int32_t firstEmulatedIndex = -1;
    bool emulatorEnabled = false;

private:
    const char* firstVariable;
    const char* flag;
};

class eOutputEmulatorWindow : public eEmulatorWindow {
public:
    eOutputEmulatorWindow(wxWindow* parent, eParamBlock* block);
    ~eOutputEmulatorWindow() override;
    wxPGProperty* addVariableProperty(wxPGProperty* parent, int32_t rowIndex, const wxString& rowName) override;
};

class eAnalogEmulatorWindow : public eEmulatorWindow {
public:
    eAnalogEmulatorWindow(wxWindow* parent, eParamBlock* block);
    ~eAnalogEmulatorWindow() override;
    wxPGProperty* addVariableProperty(wxPGProperty* parent, int32_t rowIndex, const wxString& rowName) override;
};

extern eOutputEmulatorWindow* theOutputEmulatorWindow;
extern eAnalogEmulatorWindow* theAnalogEmulatorWindow;
void refreshOutputEmulatorWindow();
void refreshAnalogEmulatorWindow();

// The spin row's limits of an input's two calibration values: ordered, the step a tenth of
// the span rounded up, at least 1.
struct eEmulatedSpin {
    int min = 0;
    int max = 0;
    int step = 1;
};
eEmulatedSpin emulatedSpin(int32_t value1, int32_t value2);
