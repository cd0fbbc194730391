#pragma once
// The analog input dialog: one input's name, pin, pull resistor and how its voltage becomes a
// value (a switch with thresholds, a two-point scale or a voltage-to-value table), with the
// wizards that fill the table from a sensor.
#include "ui/timer_updatable.h"
#include "model/memorymap/table_model.h"
#include "ui/element_members.h"
#include "ui/element_toolbar.h"
#include "ui/elements/analog_input_dialog_base.h"
#include "ui/quantity_unit_helper.h"
#include "ui/table3d/table3d.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class eAnalogInputAdapter;
class eMemoryMapEntry;
class eMemoryMapTblEntry;
class wxMenu;

enum eAnalogWizardCommand : int {
    analogTemperatureWizardId = 25213,
    analogPressureWizardId = 25214,
    analogMafWizardId = 25215,
};

// The temperature sensor wizard, run on the input's table with the value multiplier; true
// when it was accepted. The thermistor wizard unless a test installs another; returns the one
// it replaces.
using eTemperatureWizardFn = std::function<bool(wxWindow* parent, eMemoryMapTblEntry& table, int32_t multiplier)>;
eTemperatureWizardFn installTemperatureWizard(eTemperatureWizardFn wizard);

class eAnalogInputDialog : public eAnalogInputDialogBase,
                           public eIElementDialog,
                           public eITableResizeListener,
                           public eITimerUpdatable {
public:
    eAnalogInputDialog(wxWindow* parent, const wxString& title);
    ~eAnalogInputDialog() override;

    // presetPin: the pin the New command named, 255 for none.
    void init(eAnalogInputAdapter* adapter, int32_t index, int32_t elementData, bool isNew, uint8_t presetPin);
    void loadInput(bool reload, uint8_t presetPin);
    void saveInput(eAnalogInputAdapter* adapter, int32_t index, int32_t elementData);
    bool validate() override;
    void loadElement(bool reload) override;
    void controlsRestored() override;
    void tableResized() override;
    void onTimerUpdate() override;
    // 5100 after OK, 5101 otherwise.
    int runElementDialog();

    // The pop-up of the Wizard button.
    std::unique_ptr<wxMenu> makeWizardMenu() const;
    eMemoryMapTblEntry* boundTable() const { return table; }
    bool tableHasStorage() const;

    eTableModel model;

protected:
    void onChoice(wxCommandEvent& event) override;
    void onDecimalsChanged(wxSpinEvent& event) override;
    void onDecimalsChanged(wxCommandEvent& event) override;
    void onWizardButton(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;
    virtual void onPinChanged();
    virtual void onTypeChanged();
    virtual void onPullChanged() {}

private:
    std::vector<double> shownGridState() const;
    void refreshChangedCells(const std::vector<double>& state);
    void onTemperatureWizard(wxCommandEvent& event);
    void onPressureWizard(wxCommandEvent& event);
    void onMafWizard(wxCommandEvent& event);
    // Applies what an accepted wizard implies for the element.
    void wizardAccepted(int32_t decimals, const wxString& quantity, const wxString& unit);
    void updateControls();
    void updateDecimals();
    void layoutTable();
    void bindModel();
    void rebuildPullChoice();
    void clearFieldSelections();
    int32_t selectedType() const;
    int32_t selectedPin() const;
    eMemoryMapEntry* member(const char* id) const;

    eAnalogInputAdapter* adapter = nullptr;
    int32_t index = -1;
    int32_t data = 0;
    eMemoryMapTblEntry* table = nullptr;
    // The grid's state at the last repaint a tick asked for (empty: none yet).
    std::vector<double> shownState;
    eToolBarHelper toolBarHelper;
    eQuantityUnitHelper quantityUnit;
    std::unique_ptr<eElementMemberBytes> elementBytes;
    std::unique_ptr<eElementMemberVariable> quantityVariable;
    std::unique_ptr<eElementMemberVariable> unitVariable;
    wxSize constructionSize;
    int clientWidth = -1;
    wxDECLARE_EVENT_TABLE();
};

int showAnalogInputDialog(eAnalogInputAdapter& adapter, bool isNew, int32_t i, const wxString& title);
