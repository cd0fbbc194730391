#include "full/servicedialogs/select_device_dialog_base.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>

eSelectDeviceDialogBase::eSelectDeviceDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listCtrl = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    listCtrl->SetName("listCtrl");
    listRow->Add(listCtrl, 1, wxALL | wxEXPAND, 5);
    auto* moveColumn = new wxBoxSizer(wxVERTICAL);
    moveUpButton = new wxButton(this, idMoveUp, "Move Up");
    moveColumn->Add(moveUpButton, 0, wxALL, 5);
    moveDownButton = new wxButton(this, idMoveDown, "Move Down");
    moveColumn->Add(moveDownButton, 0, wxALL, 5);
    listRow->Add(moveColumn, 0, wxEXPAND, 5);
    sizer->Add(listRow, 1, wxEXPAND, 5);

    sizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    refreshButton = new wxButton(this, idRefresh, "Refresh");
    buttonRow->Add(refreshButton, 0, wxALL, 5);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    okButton = new wxButton(this, wxID_OK);
    buttonRow->Add(okButton, 0, wxALL, 5);
    cancelButton = new wxButton(this, wxID_CANCEL);
    buttonRow->Add(cancelButton, 0, wxALL, 5);
    sizer->Add(buttonRow, 0, wxEXPAND, 5);

    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);

    listCtrl->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { onItemActivated(e); });
    moveUpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onMoveUp(e); });
    moveDownButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onMoveDown(e); });
    refreshButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onRefresh(e); });
}
