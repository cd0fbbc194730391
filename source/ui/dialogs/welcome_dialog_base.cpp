#include "ui/dialogs/welcome_dialog_base.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(eWelcomeDialogBase, wxDialog)
    EVT_LISTBOX_DCLICK(wxID_ANY, eWelcomeDialogBase::onListDoubleClick)
    EVT_BUTTON(wxID_OK, eWelcomeDialogBase::onOk)
wxEND_EVENT_TABLE()

eWelcomeDialogBase::eWelcomeDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(0, 20, 0, wxEXPAND, 0);

    promptText = new wxStaticText(this, wxID_ANY, "Please connect the KVQ device to CANbus or create/open project...",
                                  wxDefaultPosition, wxDefaultSize, 0, "staticText");
    promptText->Wrap(-1);
    top->Add(promptText, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxLEFT | wxRIGHT, 5);
    top->Add(0, 20, 0, wxEXPAND, 5);

    listBox = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                            "listBox");
    top->Add(listBox, 1, wxEXPAND | wxALL, 5);
    top->Add(0, 20, 0, wxEXPAND, 5);

    wxBoxSizer* search = new wxBoxSizer(wxHORIZONTAL);
    searchLabel = new wxStaticText(this, wxID_ANY, "Autodetecting KVQ16 devices:", wxDefaultPosition, wxDefaultSize,
                                   0, "staticText");
    searchLabel->Wrap(-1);
    search->Add(searchLabel, 0, wxALL, 5);
    spinnerText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    spinnerText->Wrap(-1);
    spinnerText->SetMinSize(wxSize(30, -1));
    spinnerText->SetMaxSize(wxSize(30, -1));
    search->Add(spinnerText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    top->Add(search, 0, wxEXPAND, 5);

    staticLine = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
    top->Add(staticLine, 0, wxEXPAND | wxALL, 5);

    buttonSizer = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    buttonSizer->AddButton(okButton);
    cancelButton = new wxButton(this, wxID_CANCEL, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    buttonSizer->AddButton(cancelButton);
    buttonSizer->Realize();
    top->Add(buttonSizer, 0, wxALIGN_RIGHT | wxALL, 5);
    top->Add(0, 5, 0, wxEXPAND, 5);

    SetSizer(top);
    Layout();
    Centre(wxBOTH);
}

eWelcomeDialogBase::~eWelcomeDialogBase() = default;
