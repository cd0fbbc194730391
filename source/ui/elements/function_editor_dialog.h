#pragma once
// The logic function's element dialog (name and operations) and the dialog of one function
// operation; and the editor the function, number and power output commands open.
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_conversions.h"
#include "ui/dialogs/base_editor_dialog.h"
#include "ui/element_toolbar.h"
#include "ui/elements/number_editor_dialog_base.h"
#include "ui/propertygrid/property_descriptor.h"

#include <cstdint>
#include <memory>

class eCustomAdapter;
class eFunctionEditorController;
struct eOperationEditorRequest;

// The name field's text as the element stores it: ISO-8859-1 ("?" for other characters), at
// most 33 bytes, zero-filled; the length in bytes.
void storeElementName(const wxString& text, char (&name)[33], uint8_t& nameLength);
wxString storedElementName(const char (&name)[33]);

// The checks both element dialogs make on OK: the name (a new element is checked as the
// first free one), and the room for the operations in the project's operation array.
bool checkElementName(eCustomAdapter* adapter, int32_t index, wxTextCtrl* nameField);
bool checkOperationSpace(wxWindow* dialog, uint16_t previousCount, int32_t operationCount);
// The rows of an element's block that are operations of its list.
eArray<eOperationRecord> listedOperations(const eArray<eOperationRecord>& rows);

class eFunctionEditorDialog : public eNumberEditorDialogBase {
public:
    eFunctionEditorDialog(wxWindow* parent, const wxString& title);
    ~eFunctionEditorDialog() override;

    void loadFunction(eCustomAdapter* adapter, int32_t index, const eFunctionSettings& element,
                      const eArray<eOperationRecord>& operations, uint16_t previousCount);
    void loadDefaults(eCustomAdapter* adapter);
    void saveFunction(eFunctionSettings& element, eArray<eOperationRecord>& operations) const;
    uint8_t getNameLength() const;

    eFunctionEditorController* controller = nullptr;
    eToolBarHelper toolBarHelper;

private:
    void onOk(wxCommandEvent& event);

    eCustomAdapter* adapter = nullptr;
    int32_t index = -1;
    uint16_t previousCount = 0;
    wxDECLARE_EVENT_TABLE();
};

class eEditFunctionOperationDialog : public eBaseEditorDialog {
public:
    eEditFunctionOperationDialog(wxWindow* parent, const wxString& title);
    ~eEditFunctionOperationDialog() override;

    void loadOperation(const eOperationRecord& record);
    void updateRows();
    void saveOperation(eOperationRecord& record);
    void onValueChanged(ePropertyDescriptor* descriptor) override;
    void onOk() override;

    ePropertyDescriptor rows[fnRowTotal];
    eFunctionOperationValues values;
    eOperationContext context;

private:
    void warnRepairedScaling(bool repaired);
    bool warned = false;
};

// Runs the element dialog of the request's kind; 5100 when confirmed (the request then holds
// the edited settings and operations), else 5101.
int showOperationElementEditor(eOperationEditorRequest& request);
