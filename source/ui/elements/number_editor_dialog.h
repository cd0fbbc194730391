/*
 * Both dialogs follow load, run, save: nothing is written to a caller's settings or record until
 * the caller invokes the save method. The element dialog adds an operation controller, the
 * operation dialog a set of property rows bound to its own values. Load must come first, since
 * checks and saving rely on what it set up.
 */
#pragma once
// The number's element dialog (name, quantity and unit, decimal places, operations) and the
// dialog of one number operation.
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_conversions.h"
#include "ui/dialogs/base_editor_dialog.h"
#include "ui/element_toolbar.h"
#include "ui/elements/number_editor_dialog_base.h"
#include "ui/propertygrid/property_descriptor.h"

#include <cstdint>
#include <vector>

class eCustomAdapter;
class eNumberEditorController;
class wxTopLevelWindow;

void setElementDialogIcon(wxTopLevelWindow* window, const char* name);

class eNumberEditorDialog : public eNumberEditorDialogBase {
public:
    eNumberEditorDialog(wxWindow* parent, const wxString& title);
    ~eNumberEditorDialog() override;

    void loadNumber(eCustomAdapter* adapter, int32_t index, const eNumberSettings& element,
                    const eArray<eOperationRecord>& operations, uint16_t previousCount);
    void loadDefaults(eCustomAdapter* adapter);
    void fillElementFields(const wxString& name, uint8_t quantity, uint8_t unit, uint8_t decimalPlaces);
    void saveNumber(eNumberSettings& element, eArray<eOperationRecord>& operations) const;
    uint8_t getNameLength() const;

    // Owned here: created in the constructor and deleted in the destructor.
    eNumberEditorController* controller = nullptr;
    eToolBarHelper toolBarHelper;
    // Ids parallel to the entries of quantityChoice and unitChoice. List and ids must be refilled
    // together, or a position would save the wrong id.
    std::vector<int> quantityIds;
    std::vector<int> unitIds;

protected:
    void onChoiceSelected(wxCommandEvent& event) override;

private:
    void onOk(wxCommandEvent& event);
    void fillUnits(uint8_t quantity, int selectedUnit);
    // The element structure's member is a constant in this configuration (or missing).
    bool memberIsConstant(const char* id) const;

    eCustomAdapter* adapter = nullptr;
    int32_t index = -1;
    // Operation rows the element had when loaded; 0 for a new number.
    uint16_t previousCount = 0;
    wxDECLARE_EVENT_TABLE();
};

class eEditNumberOperationDialog : public eBaseEditorDialog {
public:
    eEditNumberOperationDialog(wxWindow* parent, const wxString& title);
    ~eEditNumberOperationDialog() override;

    void loadOperation(const eOperationRecord& record);
    void updateRows();
    void saveOperation(eOperationRecord& record) const;
    void onValueChanged(ePropertyDescriptor* descriptor) override;
    void onOk() override;

    // loadOperation binds the rows to the fields of values, so the two must live in the same
    // object.
    ePropertyDescriptor rows[nbRowTotal];
    eNumberOperationValues values;
    eOperationContext context;
};
