#pragma once
// The CANX import's chooser: the channels of a file grouped by message object and frame, to
// tick for import, with the bus and base identifier the imported objects get. It never touches
// the project: the import asks it afterwards.
#include "model/candatabase/canx_import.h"
#include "ui/canbusideditor/canbus_id_controls.h"
#include "ui/candatabase/import_canx_dialog_base.h"
#include "ui/candatabase/tree_checks.h"

#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

class eImportCANXDialog : public eImportCANXDialogBase, public eICanxChooser {
public:
    struct InputData {
        wxString name;
        wxString frameLabel;
        wxString details;
        wxTreeItemId treeItem;
        bool checked = false;
        int mobIndex = 0;
        int frameIndex = 0;
        wxString displayName;
        // Lower-case name, details and display name, for the filter.
        wxString lowerName;
        wxString lowerDetails;
        wxString lowerDisplayName;
    };
    class InputDataPtr : public eChooserRowData {
    public:
        explicit InputDataPtr(InputData* d) : data(d) {}
        wxString columnText(long column) const override { return column == 0 ? data->displayName : wxString(); }
        InputData* data;
    };

    eImportCANXDialog(wxWindow* parent, const wxString& title);
    ~eImportCANXDialog() override;

    void addInput(int mobIndex, int frameIndex, const wxString& frameLabel, const wxString& name,
                  const wxString& displayName, const wxString& details, bool checked) override;
    void lockSelection() override;
    void setName(const wxString& name) override;
    void setCanbus(int bus) override;
    uint32_t setBaseId(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift) override;
    bool choose() override;
    uint32_t getBaseId() const override;
    int getCanbus() const override;
    bool isAnyInputChecked() const override;
    bool isMobChecked(int mobIndex) const override;
    bool isInputChecked(const wxString& name) const override;

    int ShowModal() override;

    wxTreeListCtrl2* tree() const { return m_tree; }
    // The names of the items in the tree as Ctrl+C copies them.
    wxString clipboardText() const;

protected:
    void onIdTypeChoice(wxCommandEvent& event) override;
    void onBaseIdSpin(wxSpinEvent& event) override;
    void onBaseIdText(wxCommandEvent& event) override;
    void onShowFrames(wxCommandEvent& event) override;
    void onFilterText(wxCommandEvent& event) override;
    void onFilterEnter(wxCommandEvent& event) override;
    void onSelectAll(wxCommandEvent& event) override;
    void onSelectNone(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    struct NaturalLess {
        bool operator()(const wxString& a, const wxString& b) const;
    };
    void prepare();
    void reportDuplicates();
    void refillTree();
    void addItem(const wxTreeItemId& parent, InputData& record);
    void storeStates();
    void updateOk();
    void checkAll(bool checked);
    void updateBaseIdColour();
    bool validateBaseId();
    void onItemChecked(wxTreeEvent& event);
    void onTreeSize(wxSizeEvent& event);
    void onKeyHook(wxKeyEvent& event);
    void onChildFocus(wxChildFocusEvent& event);
    void toggleSelected();

    std::deque<InputData> records;
    std::set<wxString> addedNames;
    std::vector<wxString> duplicateNames;  // in file order, told once
    std::map<wxString, InputData*, NaturalLess> byName;
    eChooserTree* m_tree = nullptr;
    uint8_t rangeBits = 0;
    uint8_t minShift = 0;
    uint8_t maxShift = 0;
    eCanbusIdControls idControls;
    // Display names of the rows in the tree, in the order they were added.
    std::vector<const wxString*> shownNames;
};

// The project tree's import of a ".canx" file: the chooser, then the import.
int32_t loadCANXFile(const wxString& path);
