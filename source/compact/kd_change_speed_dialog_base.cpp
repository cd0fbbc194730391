/*
 * Builds the controls and their layout from top to bottom and routes the OK button to a virtual
 * handler. The derived dialog relies on the controls existing as soon as this constructor returns.
 */
#include "compact/kd_change_speed_dialog_base.h"

#include "compact/kd_form_rows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

// The handler is virtual, so the call through this table reaches a derived class's onOk without an
// entry in that class's own table.
wxBEGIN_EVENT_TABLE(eKDChangeSpeedDialogBase, wxDialog)
    EVT_BUTTON(wxID_OK, eKDChangeSpeedDialogBase::onOk)
wxEND_EVENT_TABLE()

eKDChangeSpeedDialogBase::eKDChangeSpeedDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                   const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    topSizer = new wxBoxSizer(wxVERTICAL);
    topSizer->Add(0, 20, 0, wxEXPAND, 0);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    promptText = new wxStaticText(this, wxID_ANY, "Specify bit rate:");
    promptText->Wrap(-1);
    row->Add(promptText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The order is part of the contract: an entry's index is used as its speed code, so a new or
    // moved rate must agree with eCanSpeed.
    wxArrayString rates;
    rates.Add("1 Mbps");
    rates.Add("500 kbps");
    rates.Add("250 kbps");
    rates.Add("125 kbps");
    speedChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, rates);
    speedChoice->SetSelection(0);
    speedChoice->SetMinSize(wxSize(100, -1));
    row->Add(speedChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(100, 0, 1, wxEXPAND, 5);
    topSizer->Add(row, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    permanentCheck = new wxCheckBox(this, wxID_ANY,
                                    "Also permanently change bit rate of all ZENTRAVOL small devices and keypads\n");
    permanentCheck->SetValue(true);
    box->Add(permanentCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    topSizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);

    // The only vertical item with a proportion: it takes the spare height and keeps the buttons at
    // the bottom.
    topSizer->Add(0, 20, 1, wxEXPAND, 5);

    // Nothing else here sets staticLine, okButton or cancelButton, and the derived constructor
    // calls okButton->SetDefault().
    buttonSizer = addOkCancelRow(this, topSizer, staticLine, okButton, cancelButton);
    topSizer->Add(0, 5, 0, wxEXPAND, 5);

    finishForm(this, topSizer);
}

eKDChangeSpeedDialogBase::~eKDChangeSpeedDialogBase() = default;
