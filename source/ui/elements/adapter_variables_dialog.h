#pragma once
// The element dialog of every kind without a dialog of its own: the element's member
// variables as the variables dialog's rows, each edit written into the element at once, the
// name checked on OK. Keeping or reverting the element afterwards is the adapter's work.
#include "ui/element_toolbar.h"
#include "ui/variables/variables_dialog.h"

#include <cstdint>

class eCustomAdapter;
class eMemoryMapEntry;
class wxButton;

class eAdapterVariablesDialog : public eVariablesDialog, public eIElementDialog {
public:
    eAdapterVariablesDialog(wxWindow* parent, eCustomAdapter& adapter, int32_t element, const wxString& title);
    ~eAdapterVariablesDialog() override;

    // The name check; false (with its message shown) keeps the dialog open.
    bool validate() override;
    // Nothing to write: every edit reached the element when it was made.
    void saveElement() {}
    void loadElement(bool fromBackup) override;
    void onOk(wxCommandEvent& event) override;
    void buildGrid() override;
    void onVariableChanged(eMemoryMapEntry* entry) override;

    // 5100 on OK, 5101 otherwise.
    int runElementDialog();

    // The row of the member, null when it has none.
    wxPGProperty* rowOf(const wxString& memberId) const;

    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    bool accepted = false;

private:
    eCustomAdapter& adapter;
    int32_t element;
    eToolBarHelper toolBarHelper;
};

// The pull-resistor choices by code (0, 1, 2), for the input dialogs.
constexpr int pullResistorCount = 3;
extern const char* const pullResistorNames[pullResistorCount];

// Opens the generic dialog for element i; the entry point the adapters reach through
// installElementDialogs.
int showAdapterVariablesDialog(eCustomAdapter& adapter, bool isNew, int32_t i, const wxString& title);
// Installs the generic dialog and the kinds' own dialogs for the adapters.
void installElementDialogs();
