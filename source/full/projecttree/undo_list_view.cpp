#include "full/projecttree/undo_list_view.h"

#include "model/projectitems/undo_history.h"
#include "foundation/icon_registry.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

eUndoListView* g_undoListView = nullptr;

namespace {
const wxColour redoableText(180, 180, 180);
const wxColour presentBackground(255, 255, 64);
} // namespace

wxBEGIN_EVENT_TABLE(eUndoListView, eContainerPane)
    EVT_ERASE_BACKGROUND(eUndoListView::onEraseBackground)
wxEND_EVENT_TABLE()

eUndoListView::eUndoListView(wxWindow* parent) : eContainerPane(parent, "UndoList", "")
{
    setKindName("UndoList");
    icon.CopyFromBitmap(theIconRegistry.getBitmap("table"));
    title = "Undo List";
    SetSize(300, 400);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(500, 400),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, "listCtrl");
    list->SetMinSize(wxSize(1, 1));
    list->InsertColumn(0, "Operation", wxLIST_FORMAT_LEFT, 300);
    sizer->Add(list, 1, wxEXPAND);
    setFocusTarget(list);
    SetSizer(sizer);
    Layout();
    fillList();
    if (g_undoListView && g_undoListView != this)
        g_undoListView->previousListener.swap(previousListener);
    else
        previousListener = g_undoManager.stateChanged;
    g_undoListView = this;
    g_undoManager.stateChanged = [this](int steps, int position) {
        if (previousListener)
            previousListener(steps, position);
        refresh();
    };
}

eUndoListView::~eUndoListView()
{
    if (g_undoListView == this) {
        g_undoManager.stateChanged = previousListener;
        g_undoListView = nullptr;
    }
}

void eUndoListView::refresh() { fillList(); }

void eUndoListView::onEraseBackground(wxEraseEvent&) {}

void eUndoListView::fillList()
{
    list->Freeze();
    list->DeleteAllItems();
    const int count = g_undoManager.stepCount();
    const int position = g_undoManager.position();
    for (int step = count - 1; step >= 0; step--) {
        const long row = list->InsertItem(list->GetItemCount(), g_undoManager.stepName(step));
        list->SetItemData(row, row);
        if (step >= position)
            list->SetItemTextColour(row, redoableText);
        if (step == position - 1)
            list->SetItemBackgroundColour(row, presentBackground);
    }
    list->Thaw();
}
