#pragma once
// The element dialog of every kind without a dialog of its own: the element's member
// variables as rows of a property grid, each edit written into the element at once, the name
// checked on OK. Keeping or reverting the element afterwards is the adapter's work.
#include "ui/element_toolbar.h"
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>
#include <vector>

class eCustomAdapter;
class eMemoryMapEntry;

class eAdapterVariablesDialog : public ePropertyWindow, public eIElementDialog {
public:
    eAdapterVariablesDialog(wxWindow* parent, eCustomAdapter& adapter, int32_t element, const wxString& title);
    ~eAdapterVariablesDialog() override;

    // The name check; false (with its message shown) keeps the dialog open.
    bool validate() override;
    void loadElement(bool fromBackup) override;
    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    // 5100 on OK, 5101 otherwise.
    int runElementDialog();

    struct eMemberRow;
    // The rows, in the grid's order.
    const std::vector<std::unique_ptr<eMemberRow>>& memberRows() const { return rows; }
    // The row of the member, null when it has none.
    eMemberRow* rowOf(const wxString& memberId) const;
    ePropertyDescriptor* descriptorOf(const wxString& memberId) const;

private:
    void buildGrid();
    int32_t data() const;

    eCustomAdapter& adapter;
    int32_t element;
    std::vector<std::unique_ptr<eMemberRow>> rows;
    eToolBarHelper toolBarHelper;
};

// Opens the generic dialog for element i; the entry point the adapters reach through
// installElementDialogs.
int showAdapterVariablesDialog(eCustomAdapter& adapter, bool isNew, int32_t i, const wxString& title);
// Installs the generic dialog and the function and number editors for the adapters.
void installElementDialogs();
