/*
 * Adds the working half of the dialog to the form in the base class: adapter pointers, two output
 * records held by value, and three channel controllers. The base's event table calls virtual
 * handlers, so the five overridden here receive their events directly, while the channel buttons
 * and Enter keep the base handlers, which skip. Data enters through loadModule and leaves through
 * saveModule, with validateModule as the separate check.
 */
#pragma once
// The wipers module dialog: the module's name, motors, park switch, brake timings and swipe
// inputs. Its save also creates or rewrites the two motor outputs and the park switch input.
#include "model/memorymap/output_settings.h"
#include "ui/element_toolbar.h"
#include "ui/elements/wipers_module_dialog_base.h"
#include "ui/select_channel_controller.h"

#include <cstdint>

// Only pointers and references to these types appear below, so declarations are enough.
// eOutputSettings is a by-value member and needs its full header.
class eAnalogInputAdapter;
class eMemoryMapEntry;
class eWipersModuleAdapter;

class eWipersModuleDialog : public eWipersModuleDialogBase, public eISelectChannelControllerListener {
public:
    eWipersModuleDialog(wxWindow* parent, const wxString& title);
    ~eWipersModuleDialog() override;

    void loadModule(eWipersModuleAdapter* adapter, int32_t index, int32_t elementData, bool isNew);
    void saveModule(eWipersModuleAdapter* adapter, int32_t elementData);
    bool validateModule();
    void onChannelSelected(uint16_t code, int32_t cookie) override;
    void updateRotaryRows(uint16_t channel);
    // 5100 after OK, 5101 otherwise.
    int runElementDialog();

    eToolBarHelper toolBarHelper;
    eSelectChannelController parkController;
    eSelectChannelController singleController;
    eSelectChannelController multipleController;
    eOutputSettings slowRecord;
    eOutputSettings fastRecord;
    uint8_t slowIndex = 255;
    uint8_t fastIndex = 255;
    uint8_t parkIndex = 255;
    uint8_t minValue = 0;
    // Starts equal to rotaryRows, the eight position rows the base form builds.
    uint8_t numValues = 8;

protected:
    void onInfoButton(wxCommandEvent& event) override;
    void onChoiceChanged(wxCommandEvent& event) override;
    void onSlowSettings(wxCommandEvent& event) override;
    void onFastSettings(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void editPowerOutput(uint8_t index, eOutputSettings& record, wxChoice* pins, wxStaticText* limits,
                         wxButton* settings, const wxString& suffix);
    void refreshPinChoice(const eOutputSettings& record, wxChoice* pins, wxStaticText* limits, wxButton* settings);
    void updateInfoButton();
    void showParkControls();
    void relabelPullChoice();
    bool refuse(const wxString& message, wxWindow* focus);
    bool checkOperandText(wxTextCtrl* text);
    bool roomForNewElements();
    // Index and record are non-const references, so a save can write back into slowIndex or
    // fastIndex and the matching record.
    void saveMotor(uint8_t& index, eOutputSettings& record, const wxString& suffix, uint16_t channel);
    eMemoryMapEntry* member(const char* id) const;
    int parkType() const;
    uint16_t motorChannel(int group) const;

    eWipersModuleAdapter* adapter = nullptr;
    eAnalogInputAdapter* analogInputs = nullptr;
    int32_t index = -1;
    int32_t data = 0;
    uint8_t multipleEntry = 0;
    wxArrayString pinNames;
};

int showWipersModuleDialog(eWipersModuleAdapter& adapter, bool isNew, int32_t i, const wxString& title);
