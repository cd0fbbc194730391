#pragma once
// The question shown when no CAN adapter could be opened: either one is in use by another
// program ("Take control") or none was found ("Retry"); Cancel is "Work offline".
#include <wx/dialog.h>

class wxStaticText;
class wxButton;

class eAdapterChoiceDialog : public wxDialog {
public:
    enum class eKind { adapterInUse, adapterNotFound };

    // busyAdapterName is used for adapterInUse only.
    eAdapterChoiceDialog(wxWindow* parent, eKind kind, const wxString& busyAdapterName);

    static wxString messageText(eKind kind, const wxString& busyAdapterName);
    // Name under which the dialog is shown through the prompt service.
    static wxString promptName(eKind kind);

    wxStaticText* messageLabel() const { return message; }
    wxButton* okButton() const { return ok; }
    wxButton* cancelButton() const { return cancel; }

private:
    wxStaticText* message = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
};
