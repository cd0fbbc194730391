#pragma once
// The DBC import dialog: the file's signals under their messages (or by name), with the
// channel name and unit each would get; the user ticks signals, picks the bus and maintains
// the unit mapping, and on OK the ticked signals become message objects and CAN inputs.
#include "model/candatabase/dbc_import.h"
#include "ui/candatabase/import_dbc_dialog_base.h"
#include "ui/candatabase/tree_checks.h"

#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <map>
#include <memory>
#include <vector>

class wxConfigBase;
class wxImageList;

class eImportDbcDialog : public eImportDbcDialogBase {
public:
    class InputDataPtr : public eChooserRowData {
    public:
        explicit InputDataPtr(eDbcImportRecord* d) : data(d) {}
        wxString columnText(long column) const override;
        eDbcImportRecord* data;
    };

    eImportDbcDialog(wxWindow* parent, const wxString& title);
    ~eImportDbcDialog() override;

    // False when the DBC file cannot be read.
    bool loadFiles(const wxString& path);
    // False when the user cancels the question about signals wider than 16 bits.
    bool checkSignalWidths();
    // The by-name index and the tree, as the dialog shows them first.
    void prepareTree();
    int ShowModal() override;
    // The first message object used, -1 when none.
    int32_t importSelected(const eFamilyBuild& family);

    wxTreeListCtrl2* tree() const { return m_tree; }
    eDbcImport& import() { return engine; }
    // The shown names as Ctrl+C copies them.
    wxString clipboardText() const;

protected:
    void onCanbusChoice(wxCommandEvent& event) override;
    void onFilterText(wxCommandEvent& event) override;
    void onFilterEnter(wxCommandEvent& event) override;
    void onLoadUnitMap(wxCommandEvent& event) override;
    void onClearUnitMap(wxCommandEvent& event) override;
    void onShowFrames(wxCommandEvent& event) override;
    void onWarningsOnly(wxCommandEvent& event) override;
    void onAddUnit(wxCommandEvent& event) override;
    void onAllUnits(wxCommandEvent& event) override;
    void onSelectAll(wxCommandEvent& event) override;
    void onSelectNone(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    struct NaturalLess {
        bool operator()(const wxString& a, const wxString& b) const;
    };
    void refillTree();
    void insertSignalItem(const wxTreeItemId& parent, eDbcImportRecord& record);
    void storeStates();
    void updateOk();
    void checkAll(bool checked);
    void reapplyUnitMap();
    bool confirmSaveUnitMap();
    void addUnitRule(const wxTreeItemId& item);
    void updateAddUnitButton();
    void showUnitMapPath();
    eDbcImportRecord* recordOf(const wxTreeItemId& item) const;
    void onSelectionChanged(wxTreeEvent& event);
    void onItemChecked(wxTreeEvent& event);
    void onItemActivated(wxTreeEvent& event);
    void onKeyHook(wxKeyEvent& event);
    void onChildFocus(wxChildFocusEvent& event);

    eDbcImport engine;
    std::map<wxString, eDbcImportRecord*, NaturalLess> byName;
    eChooserTree* m_tree = nullptr;
    std::unique_ptr<wxImageList> images;
    // Of the rows in the tree, in the order they were added.
    std::vector<const wxString*> shownNames;
    // Lower-case signal name and DBC unit of each record, for the filter.
    std::vector<std::pair<wxString, wxString>> lowered;
    wxConfigBase& registry;
    wxString dbcPath;
};

// Opens the dialog on the DBC file and imports what the user ticks; the first message object
// used, -1 when nothing was imported.
int32_t runDbcImport(const wxString& path, wxWindow* parent);
