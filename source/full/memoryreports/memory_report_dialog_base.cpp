#include "full/memoryreports/memory_report_dialog_base.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>

eMemoryReportDialogBase::eMemoryReportDialogBase(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    listCtrl = new wxListCtrl(this, memoryReportListId, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
    sizer->Add(listCtrl, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    okButton = new wxButton(this, wxID_OK, "OK");
    wxFont bold = okButton->GetFont();
    bold.SetPointSize(9);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    okButton->SetFont(bold);
    okButton->SetMinSize(wxSize(std::max(100, okButton->GetBestSize().x), -1));
    sizer->Add(okButton, 0, wxALIGN_CENTER | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre();
}
