#pragma once
// The "Undo List" pane: every step of the undo history, newest first; steps that can be redone
// in grey, the step of the present state on yellow. Display only. GUI thread only.
#include "full/mdi/container_pane.h"

#include <functional>

class wxListCtrl;
class wxEraseEvent;

class eUndoListView : public eContainerPane {
public:
    explicit eUndoListView(wxWindow* parent);
    ~eUndoListView() override;

    void refresh();
    // The list covers the pane: erasing its background would only flicker.
    virtual void onEraseBackground(wxEraseEvent& event);

    wxListCtrl* getList() const { return list; }

private:
    void fillList();

    wxListCtrl* list = nullptr;
    // The history's listener before this pane registered; called on and put back.
    std::function<void(int, int)> previousListener;

    wxDECLARE_EVENT_TABLE();
};

// The pane registered last; null while there is none.
extern eUndoListView* g_undoListView;
