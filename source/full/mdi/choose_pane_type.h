#pragma once
// The pane chooser: every catalogue entry in a tree, filtered by the words typed; OK or a
// double-click on an entry gives its kind and path. The filter itself needs no display.
#include "full/mdi/container_window.h"
#include "full/mdi/main_tree_view.h"

#include <wx/dialog.h>

#include <vector>

class wxFrame;
class wxKeyEvent;
class wxTextCtrl;
class wxTreeEvent;

// The filter box's text lowercased, trimmed and split at every blank (empty pieces kept).
std::vector<wxString> filterWords(const wxString& text);
// True when every word occurs in text (the callers lowercase both).
bool matchesAllWords(const wxString& text, const std::vector<wxString>& words);
// The variables of a "Variables" entry's block or the channels of a "TextLog" entry's group:
// true as soon as one lowercased name holds every word.
bool matchesContent(const eMainTreeEntry& entry, const std::vector<wxString>& words);

class eChoosePaneType : public wxDialog {
public:
    eChoosePaneType(wxWindow* parent, const wxSize& size);

    // Rebuilds the tree from the entries that pass the filter; the entry labelled reselect
    // (lowercase) is preferred for the selection.
    void applyFilter(const wxString& reselect);

    wxString resultKind;
    wxString resultPath;

    wxTextCtrl* getFilterBox() const { return filterBox; }
    eMainTreeView* getTree() const { return tree; }
    int getShownCount() const { return shownCount; }

private:
    class ItemData;

    void onFilterChanged(wxCommandEvent& event);
    void onFilterKey(wxKeyEvent& event);
    void onItemActivated(wxTreeEvent& event);
    void onOk(wxCommandEvent& event);
    void choose(const wxTreeItemId& item);
    int entryOf(const wxTreeItemId& item) const;
    wxTreeItemId showEntry(size_t index);

    wxTextCtrl* filterBox = nullptr;
    eMainTreeView* tree = nullptr;
    std::vector<bool> categoryFlags;
    int shownCount = 0;

    wxDECLARE_EVENT_TABLE();
};

// The chooser sized for the owner; both texts empty when nothing was chosen.
ePaneChoice choosePaneType(wxWindow* owner);
