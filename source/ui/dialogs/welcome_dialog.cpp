#include "ui/dialogs/welcome_dialog.h"

#include "core/communication.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/window_utilities.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

const wxString eWelcomeDialog::promptName = "welcome";

wxBEGIN_EVENT_TABLE(eWelcomeDialog, eWelcomeDialogBase)
wxEND_EVENT_TABLE()

namespace {
const int openExistingEntry = 2;
}

eWelcomeDialog::eWelcomeDialog(wxWindow* parent)
    : eWelcomeDialogBase(parent, wxID_ANY, productTitle, wxDefaultPosition, wxSize(512, 343),
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL)
{
    setWindowIcon(this, applicationIconId);
    // The client size scaled by the DPI factors; set as the outer size with the decorations
    // added, because GTK loses a client size set before the window is first shown.
    const wxSize client = GetClientSize();
    const wxSize decorations = GetSize() - client;
    SetSize(int(client.x * dpiScaleX) + decorations.x, int(client.y * dpiScaleY) + decorations.y);
    SetWindowStyle(GetWindowStyle() & ~wxCLOSE_BOX);

    listBox->Append("New standard project (KVQ-16 / KVQ-16 DL)");
    listBox->Append("New autosport project (KVQ-16 AS)");
    listBox->Append("Open existing project...");
    listBox->SetSelection(0);

    okButton->SetDefault();
    cancelButton->SetLabel("Skip");

    if (!theCommunication.isAdapterOpen()) {
        promptText->SetLabel("Please create/open project...");
        searchLabel->SetLabel("(Offline)");
        spinnerText->SetLabel(wxEmptyString);
    }
    Layout();
    setEnumListener(this);
}

eWelcomeDialog::~eWelcomeDialog()
{
    setEnumListener(nullptr);
}

void eWelcomeDialog::endWith(int code)
{
    SetReturnCode(code);
    EndDialog(code);
}

bool eWelcomeDialog::hasNewProjectChoice() const
{
    const int selection = listBox->GetSelection();
    return selection == 0 || selection == 1;
}

bool eWelcomeDialog::isAutosportChoice() const
{
    return listBox->GetSelection() == 1;
}

void eWelcomeDialog::onOk(wxCommandEvent&)
{
    if (listBox->GetSelection() == openExistingEntry) {
        if (!openProject || !openProject())
            return;  // cancelled or failed: the user chooses again
    }
    endWith(wxID_OK);
}

void eWelcomeDialog::onListDoubleClick(wxCommandEvent& event)
{
    onOk(event);
}

void eWelcomeDialog::onEnumProgress(bool deviceFound)
{
    if (deviceFound) {
        endWith(wxID_ABORT);
        return;
    }
    static const wxString spinner = "/-\\|";
    spinnerPosition = uint8_t((spinnerPosition + 1) % 4);
    spinnerText->SetLabel(wxString(spinner[spinnerPosition]));
}
