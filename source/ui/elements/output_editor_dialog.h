#pragma once
// The power output dialog: one output's name, pins, current limits, retries, PWM and what
// switches it (a constant, a channel or its own formula). Standalone for the output commands;
// in module mode for a module's outputs (the name the module's, no control section). It never
// touches the project: the caller loads a record and rows and saves them after 5100.
#include "model/memorymap/output_settings.h"
#include "model/projectitems/operation_list_model.h"
#include "ui/element_toolbar.h"
#include "ui/elements/output_editor_dialog_base.h"
#include "ui/select_channel_controller.h"

#include <cstdint>

class eCustomAdapter;
class eFunctionEditorController;
struct eOperationEditorRequest;

class eOutputEditorDialog : public eOutputEditorDialogBase {
public:
    eOutputEditorDialog(wxWindow* parent, const wxString& title);
    ~eOutputEditorDialog() override;

    // index: the output edited (a new one's slot), -1 for a duplicate, 255 for a module's
    // output not made yet.
    void loadOutput(const eOutputSettings& record, const eArray<eOperationRecord>& operations, int32_t index,
                    bool moduleMode);
    // After OK ended the dialog with 5100.
    void saveOutput(eOutputSettings& record, eArray<eOperationRecord>& operations) const;
    uint8_t getNameLength() const;

    eFunctionEditorController* controller = nullptr;
    eToolBarHelper toolBarHelper;
    eSelectChannelController controlChannel;
    eSelectChannelController dcChannel;
    eSelectChannelController frequencyChannel;

    bool isModuleMode() const { return moduleMode; }
    bool isFormulaShown() const { return !controlNotFormula; }
    bool isPwmShown() const { return pwmShown; }

protected:
    void onPinChoice(wxCommandEvent& event) override;
    void onRetryCount(wxCommandEvent& event) override;
    void onRetryForever(wxCommandEvent& event) override;
    void onPwmConfiguration(wxCommandEvent& event) override;
    void onSoftStart(wxCommandEvent& event) override;
    void onDutyCycle(wxCommandEvent& event) override;
    void onDefaultControl(wxCommandEvent& event) override;
    void onChannelControl(wxCommandEvent& event) override;
    void onFormulaControl(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void updateCurrentControls();
    void updateSections(bool notFormula, bool showPwm);
    void applySoftStartRule();
    void applyDutyCycleRule();
    void readPins(eOutputSettings& record) const;
    void alignFirstColumns();
    // A message box over the dialog; the control takes the focus.
    bool refuse(const wxString& message, wxWindow* focus);
    bool readDutyCycleCode();
    bool memberMissing(const char* id) const;

    eCustomAdapter* adapter = nullptr;
    int32_t index = -1;
    bool moduleMode = false;
    bool freqIsChannel = false;
    uint16_t previousRows = 0;
    uint16_t controlCode = 0;
    uint16_t dcCode = 0;
    uint16_t frequencyCode = 0;
    bool controlNotFormula = false;
    bool pwmShown = true;
};

// The typed text of a spin control becomes its value, as leaving the control would make it.
void commitSpinText(wxWindow* spin);

// The output commands' editor: the dialog standalone on the request's record and rows.
int showOutputEditor(eOperationEditorRequest& request);
