#pragma once
// The blinkers module dialog: the module's name, each side's pins and output settings (the
// power output dialog in module mode), the input channels with their types and the flash
// time. The project's outputs change only in saveModule, through the adapter, after OK.
#include "model/memorymap/output_settings.h"
#include "ui/element_toolbar.h"
#include "ui/elements/blinkers_module_dialog_base.h"
#include "ui/select_channel_controller.h"

#include <cstdint>
#include <vector>

class eBlinkersModuleAdapter;

class eBlinkersModuleDialog : public eBlinkersModuleDialogBase {
public:
    eBlinkersModuleDialog(wxWindow* parent, const wxString& title);
    ~eBlinkersModuleDialog() override;

    // flag: passed through from the adapter's dialog operation; changes nothing here.
    void loadModule(eBlinkersModuleAdapter* adapter, int32_t element, int32_t data, bool flag);
    // After OK ended the dialog with 5100.
    void saveModule(eBlinkersModuleAdapter* adapter, int32_t data);

    // Per side (0 left, 1 right): the index of the output the side drives, 255 for none yet,
    // and its working record.
    uint8_t outputIndex[2] = {255, 255};
    eOutputSettings side[2];
    int multipleEntry = 0;
    eToolBarHelper toolBarHelper;
    eSelectChannelController inputChannel[3];

protected:
    void onSideChoice(wxCommandEvent& event) override;
    void editOutput(int side) override;
    void onOk(wxCommandEvent& event) override;

private:
    void refreshSide(int k);
    bool refuse(const wxString& message, wxWindow* focus);
    // The name saveModule gives a new side output: "o_" + the name without "b_" + the suffix.
    wxString newOutputName(int k, const wxString& moduleName) const;

    eBlinkersModuleAdapter* adapter = nullptr;
    int32_t element = -1;
    int32_t data = 0;
    std::vector<wxString> pinNames;
};

int showBlinkersModuleDialog(eBlinkersModuleAdapter& adapter, bool isNew, int32_t i, const wxString& title);
