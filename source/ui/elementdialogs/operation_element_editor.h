#pragma once
// The function and number editors: the element's name (numbers also quantity, unit and
// decimal places) on a property window. The operation rows are kept as they come: their own
// editor is not built yet.
#include "application/projectitems/operation_commands.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <cstdint>

class eCustomAdapter;

class eOperationElementEditor : public ePropertyWindow {
public:
    eOperationElementEditor(wxWindow* parent, eCustomAdapter& adapter, eOperationEditorRequest& request);
    ~eOperationElementEditor() override;

    void onOk(wxCommandEvent& event) override;
    // 5100 on OK (the request then holds the edited settings), 5101 otherwise.
    int runEditor();

    ePropertyDescriptor nameRow;
    ePropertyDescriptor quantityRow;
    ePropertyDescriptor unitRow;
    ePropertyDescriptor decimalsRow;

private:
    eCustomAdapter& adapter;
    eOperationEditorRequest& request;
    wxString name;
    int32_t quantity = 0;
    int32_t unit = 0;
    int32_t decimals = 0;
};

int showOperationElementEditor(eOperationEditorRequest& request);
