/*
 * Builds the controls the log dialogs share and routes their events to virtual handlers. The
 * constructor creates the full set of controls; the derived dialogs hide those they do not use,
 * insert the list's columns and lay the form out again. The event handlers here only skip the
 * event, so an action has no effect until a derived class overrides its handler.
 */
#include "full/logpanes/download_log_dialog_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>

// The table names this class's members, but a call through a pointer to a virtual member runs the
// override, so a derived dialog needs no table of its own for these events.
wxBEGIN_EVENT_TABLE(eDownloadLogDialogBase, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, eDownloadLogDialogBase::onItemActivated)
    EVT_BUTTON(wxID_OPEN, eDownloadLogDialogBase::onOpen)
    EVT_BUTTON(eDownloadLogDialogBase::idDownload, eDownloadLogDialogBase::onDownload)
    EVT_BUTTON(eDownloadLogDialogBase::idDownloadAll, eDownloadLogDialogBase::onDownloadAll)
    EVT_BUTTON(eDownloadLogDialogBase::idDownloadBin, eDownloadLogDialogBase::onDownloadBin)
    EVT_BUTTON(wxID_CLEAR, eDownloadLogDialogBase::onEraseAll)
wxEND_EVENT_TABLE()

void eDownloadLogDialogBase::onItemActivated(wxListEvent& event) { event.Skip(); }

eDownloadLogDialogBase::eDownloadLogDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, "dialog")
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    // Without wxLC_SINGLE_SEL several rows can be selected at once. The list has no columns yet,
    // and report mode shows no rows until some are inserted.
    logList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                             "listCtrl");
    // The button column is added with proportion 0, so all spare width goes to the list.
    top->Add(logList, 3, wxEXPAND | wxALL, 5);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    auto button = [this](int buttonId, const char* label) {
        return new wxButton(this, buttonId, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    };
    openButton = button(wxID_OPEN, "&Open");
    column->Add(openButton, 0, wxEXPAND | wxALL, 5);
    column->Add(0, 5, 0, wxEXPAND, 5);
    downloadButton = button(idDownload, "&Download");
    column->Add(downloadButton, 0, wxEXPAND | wxALL, 5);
    downloadAllButton = button(idDownloadAll, "Download &All");
    column->Add(downloadAllButton, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    downloadBinButton = button(idDownloadBin, "Download &Bin");
    column->Add(downloadBinButton, 0, wxALL, 5);
    column->Add(0, 5, 0, wxEXPAND, 5);
    eraseAllButton = button(wxID_CLEAR, "&Erase All");
    column->Add(eraseAllButton, 0, wxEXPAND | wxALL, 5);
    top->Add(column, 0, wxEXPAND, 5);
    main->Add(top, 1, wxEXPAND, 5);

    separatorLine = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
    main->Add(separatorLine, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    compressionCheck = new wxCheckBox(this, wxID_ANY, "Enable compression", wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, "check");
    compressionCheck->SetValue(true);
    bottom->Add(compressionCheck, 0, wxALL, 5);
    buttonSizer = new wxStdDialogButtonSizer();
    // With an empty label, wxWidgets supplies the stock text for wxID_OK.
    okButton = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    buttonSizer->AddButton(okButton);
    // Realize arranges the buttons in the platform's order, so it has to follow the last
    // AddButton.
    buttonSizer->Realize();
    bottom->Add(buttonSizer, 1, wxEXPAND, 5);
    main->Add(bottom, 0, wxEXPAND, 5);
    main->Add(0, 5, 0, wxEXPAND, 5);

    // From here the dialog owns main and the sizers nested in it.
    SetSizer(main);
    Layout();
    Centre(wxBOTH);
}

eDownloadLogDialogBase::~eDownloadLogDialogBase() = default;
