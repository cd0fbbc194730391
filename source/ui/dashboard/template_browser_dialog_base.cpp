/*
 * Lays out the picture list above the OK and Cancel buttons and connects their events through a
 * static event table. The table names virtual handlers, so a derived dialog's overrides receive
 * the events.
 */
#include "ui/dashboard/template_browser_dialog_base.h"

#include <wx/button.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(eDashboardTemplateBrowserDialogBase, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(eDashboardTemplateBrowserDialogBase::idList, eDashboardTemplateBrowserDialogBase::onItemActivated)
    EVT_LIST_ITEM_SELECTED(eDashboardTemplateBrowserDialogBase::idList, eDashboardTemplateBrowserDialogBase::onItemSelected)
    EVT_BUTTON(eDashboardTemplateBrowserDialogBase::idOk, eDashboardTemplateBrowserDialogBase::onOkClicked)
wxEND_EVENT_TABLE()

eDashboardTemplateBrowserDialogBase::eDashboardTemplateBrowserDialogBase(wxWindow* parent, wxWindowID id,
                                                                         const wxString& title, const wxPoint& position,
                                                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    list = new wxListCtrl(this, idList, wxDefaultPosition, wxDefaultSize, wxLC_ICON | wxLC_AUTOARRANGE | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
    sizer->Add(list, 3, wxEXPAND | wxALL, 5);
    buttons = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, idOk, "OK");
    // The sizer's AddButton recognises stock ids only, so buttons with these ids are assigned to
    // their roles explicitly. Realize must follow, as it arranges them in the platform's order.
    buttons->SetAffirmativeButton(okButton);
    buttons->SetCancelButton(new wxButton(this, idCancel, "Cancel"));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    // Makes Esc, the close box and the Cancel button end the dialog; wxDialog would otherwise look
    // for wxID_CANCEL.
    SetEscapeId(idCancel);
    Layout();
}
