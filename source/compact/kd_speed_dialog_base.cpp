/*
 * Builds the bit-rate form top to bottom in one vertical sizer and routes its events to virtual
 * handlers. The event table binds the handlers of this class, but because they are virtual an
 * override in a derived class receives the event without a table entry of its own.
 */
#include "compact/kd_speed_dialog_base.h"

#include "compact/kd_form_rows.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(eKDSpeedDialogBase, wxDialog)
    EVT_RADIOBUTTON(eKDSpeedDialogBase::radioId, eKDSpeedDialogBase::onRadioButton)
    EVT_BUTTON(wxID_OK, eKDSpeedDialogBase::onOk)
wxEND_EVENT_TABLE()

eKDSpeedDialogBase::eKDSpeedDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    topSizer = new wxBoxSizer(wxVERTICAL);
    topSizer->Add(0, 20, 0, wxEXPAND, 0);

    failureText = new wxStaticText(this, wxID_ANY, "Autodetection failed.");
    failureText->Wrap(-1);
    failureText->SetForegroundColour(wxColour(255, 0, 0));
    failureText->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                wxFONTWEIGHT_NORMAL));
    topSizer->Add(failureText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    promptText = new wxStaticText(this, wxID_ANY, "Select CANbus bit rate:");
    promptText->Wrap(-1);
    topSizer->Add(promptText, 0, wxALL, 5);

    // wxRB_GROUP opens the group, and the radio buttons created after it without that style join
    // it, so creation order matters: another control style or a second group flag in between would
    // break the mutual exclusion.
    autoRadio = new wxRadioButton(this, radioId, "&Auto", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    autoRadio->SetValue(true);
    topSizer->Add(autoRadio, 0, wxALL, 5);
    speed1000Radio = new wxRadioButton(this, radioId, "&1 Mbps");
    topSizer->Add(speed1000Radio, 0, wxALL, 5);
    speed500Radio = new wxRadioButton(this, radioId, "&500 kbps");
    topSizer->Add(speed500Radio, 0, wxALL, 5);
    speed250Radio = new wxRadioButton(this, radioId, "&250 kbps");
    topSizer->Add(speed250Radio, 0, wxALL, 5);
    speed125Radio = new wxRadioButton(this, radioId, "125 kbps");
    topSizer->Add(speed125Radio, 0, wxALL, 5);
    offlineRadio = new wxRadioButton(this, radioId, "&Offline");
    topSizer->Add(offlineRadio, 0, wxALL, 5);

    // Proportion 1 gives this spacer the surplus height, which keeps the button row at the bottom
    // edge.
    topSizer->Add(0, 20, 1, wxEXPAND, 5);

    // The row also supplies okButton, which the derived constructor uses to set the default
    // button.
    buttonSizer = addOkCancelRow(this, topSizer, staticLine, okButton, cancelButton);
    topSizer->Add(0, 5, 0, wxEXPAND, 5);

    finishForm(this, topSizer);
}

eKDSpeedDialogBase::~eKDSpeedDialogBase() = default;
