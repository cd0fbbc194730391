#pragma once
// The "Track editor": the reference track's sections with sector headers in a list, the
// selected section's type and length in a property grid, and a context menu that splits and
// removes sections and sectors. Edits go to the shared track model at once; Cancel restores
// the model as it was when the dialog opened.
#include "model/laptiming/track_model.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

class wxPropertyGrid;
class wxPropertyGridEvent;
class wxStdDialogButtonSizer;
class wxButton;

constexpr int trackEditorOkId = 5100;
constexpr int trackEditorCancelId = 5101;
constexpr int trackSplitSegmentId = 25128;
constexpr int trackSplitSectorId = 25185;
constexpr int trackRemoveSectorId = 25186;
constexpr int trackMoveSectorEndId = 25187;
constexpr int trackMoveSectorStartId = 25188;

class eTrackEditorDialogBase : public wxDialog {
public:
    eTrackEditorDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style);
    ~eTrackEditorDialogBase() override;

protected:
    virtual void onListRightClick(wxListEvent& event) { event.Skip(); }
    virtual void onListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void onPropertyChanged(wxPropertyGridEvent& event);
    virtual void onPropertyChanging(wxPropertyGridEvent& event);
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxListCtrl* sectionList = nullptr;
    wxPropertyGrid* propertyGrid = nullptr;
    wxStdDialogButtonSizer* buttons = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
};

class eTrackEditorDlg : public eTrackEditorDialogBase {
public:
    explicit eTrackEditorDlg(wxWindow* parent);
    ~eTrackEditorDlg() override;

    void fillSectionList();
    void showSection(int32_t section);
    // The context menu's entries for a row: id and whether it is enabled.
    struct eMenuState {
        bool removeSegment, splitSegment, splitSector, removeSector, moveEnd, moveStart;
    };
    eMenuState menuStateForRow(int row) const;
    void selectRow(int row);
    void runCommand(int id);

    wxListCtrl* getList() const { return sectionList; }
    wxPropertyGrid* getGrid() const { return propertyGrid; }

protected:
    void onListRightClick(wxListEvent& event) override;
    void onListItemSelected(wxListEvent& event) override;
    void onPropertyChanged(wxPropertyGridEvent& event) override;
    void onPropertyChanging(wxPropertyGridEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;
    virtual void onMenuCommand(wxCommandEvent& event);

private:
    void insertSectorRows();
    void fitColumns();
    void finish();

    const int indexColumn = 0, nameColumn = 1, lengthColumn = 2;
    int currentRow = 0;
    eTrackModel savedModel;
};
