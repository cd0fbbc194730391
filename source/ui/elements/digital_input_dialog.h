#pragma once
// The digital input's element dialog: the generic one, with the input pin tied to the types
// that need a pin of their own and the pin checked against the other inputs.
#include "ui/elements/adapter_variables_dialog.h"

class eDigitalInputAdapter;

class eDigitalInputDialog : public eAdapterVariablesDialog {
public:
    eDigitalInputDialog(wxWindow* parent, eDigitalInputAdapter& adapter, int32_t element, const wxString& title);
    bool validate() override;
    void onVariableChanged(eMemoryMapEntry* entry) override;
    void updateDependentProperties() override;

    int32_t rememberedPin() const { return remembered; }

private:
    eDigitalInputAdapter& inputs;
    int32_t element;
    // The pin the user chose last; a type that leaves the pin free gets it back.
    int32_t remembered = 0;
};

int showDigitalInputDialog(eCustomAdapter& adapter, bool isNew, int32_t i, const wxString& title);
