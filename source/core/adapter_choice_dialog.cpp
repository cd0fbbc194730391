#include "core/adapter_choice_dialog.h"

#include "foundation/product.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxString eAdapterChoiceDialog::messageText(eKind kind, const wxString& busyAdapterName)
{
    if (kind == eKind::adapterInUse)
        return wxString::Format("The '%s' adapter is already in use.\n\nDo you want to take control over it?",
                                busyAdapterName);
    return "CAN adapter not found.\n\nPlease connect either:\n    - Zentravol Koralink adapter\n"
           "    - PEAK CAN-USB or CAN-LAN adapter\n    - Kvaser CAN adapter\n\n"
           "Make sure the driver is correctly installed.";
}

wxString eAdapterChoiceDialog::promptName(eKind kind)
{
    return kind == eKind::adapterInUse ? "adapterInUse" : "adapterNotFound";
}

eAdapterChoiceDialog::eAdapterChoiceDialog(wxWindow* parent, eKind kind, const wxString& busyAdapterName)
    : wxDialog(parent, wxID_ANY, productTitle, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = kind == eKind::adapterInUse ? wxART_QUESTION : wxART_WARNING;
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0,
             wxALL | wxALIGN_TOP, 10);
    message = new wxStaticText(this, wxID_ANY, messageText(kind, busyAdapterName));
    row->Add(message, 1, wxALL | wxEXPAND, 10);
    top->Add(row, 1, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer;
    ok = new wxButton(this, wxID_OK, kind == eKind::adapterInUse ? "Take control" : "Retry");
    cancel = new wxButton(this, wxID_CANCEL, "Work offline");
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    buttons->Realize();
    ok->SetDefault();
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);

    SetEscapeId(wxID_CANCEL);
    SetSizerAndFit(top);
    CentreOnParent();
}
