#pragma once
// The wizards of the configuration tree's wizard blocks: the coil and injector wizards fill
// row 0 of the block's table (wndParam1) from a preset of the calibration libraries and keep
// the preset's position in the block's variable (wndParam2). runBlockWizard opens the one a
// block's wndClass names, after checking that what it works on exists.
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <functional>
#include <memory>

class eInjectorsCal;
class eMemoryMapTblEntry;
class eMemoryMapVarEntry;
class eParamBlock;

// What the wizards need of the program above the shared widgets; the main frame installs it.
// Without it nothing is sent and no pane is refreshed.
struct eWizardServices {
    // Sends one variable to the connected device; nothing while offline.
    std::function<void(const eMemoryMapVarEntry&)> sendVariable;
    std::function<void(bool repaint)> updateAllPanes;
    std::function<bool()> developerMode;
};
eWizardServices& wizardServices();

// The variable wndParam2 names in the block's scope; null when there is none.
eMemoryMapVarEntry* wizardVariable(const eParamBlock& block);
// Why the block's wizard cannot open ("" when it can): its table or variable is missing, or
// the table has fewer than 12 cells in its first row.
wxString presetTableWizardRefusal(const eParamBlock& block);

// Both twins: the preset list, its texts and the splitter are what differ.
class ePresetTableWizard : public ePropertyWindow {
public:
    ~ePresetTableWizard() override;

    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    ePropertyDescriptor* presetRow() const { return descriptor.get(); }
    int32_t presetIndex = 0;

protected:
    ePresetTableWizard(wxWindow* parent, const wxString& title, eParamBlock* block, const wxString& label,
                       const wxString& undoName, std::function<int()> count,
                       std::function<const eInjectorsCal&(int)> preset);

private:
    eMemoryMapTblEntry* table = nullptr;
    eMemoryMapVarEntry* variable = nullptr;
    // What the grid shows and writes; presetIndex takes it only when it names a preset.
    int32_t shownIndex = 0;
    std::unique_ptr<ePropertyDescriptor> descriptor;
    ePropertyChoiceList choices;
    eParamBlock* block = nullptr;
    wxString undoName;
    std::function<int()> presetCount;
    std::function<const eInjectorsCal&(int)> presetAt;
};

class eCoilsWizard : public ePresetTableWizard {
public:
    eCoilsWizard(wxWindow* parent, const wxString& title, eParamBlock* block);
    int getSplitterPosition() override { return 120; }
};

class eInjectorsWizard : public ePresetTableWizard {
public:
    eInjectorsWizard(wxWindow* parent, const wxString& title, eParamBlock* block);
};

// Opens the wizard the block's wndClass names, modally, titled with the block's name; a block
// it cannot work on gets a message instead. The dialog's result, or wxID_CANCEL.
int runBlockWizard(wxWindow* parent, eParamBlock& block);
