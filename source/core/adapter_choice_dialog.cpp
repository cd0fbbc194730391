#include "core/adapter_choice_dialog.h"

#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

wxString eAdapterChoiceDialog::messageText(eKind kind, const wxString& busyAdapterName)
{
    switch (kind) {
    case eKind::adapterInUse:
        return wxString::Format("The '%s' adapter is already in use.\n\nDo you want to take control over it?",
                                busyAdapterName);
    case eKind::adapterLost: return "Access to CAN adapter has been lost.\n\nDo you want to restore connection?";
    case eKind::adapterNotFound: break;
    }
    return "CAN adapter not found.\n\nPlease connect either:\n    - Zentravol Koralink adapter\n"
           "    - PEAK CAN-USB or CAN-LAN adapter\n    - Kvaser CAN adapter\n\n"
           "Make sure the driver is correctly installed.";
}

wxString eAdapterChoiceDialog::promptName(eKind kind)
{
    switch (kind) {
    case eKind::adapterInUse: return "adapterInUse";
    case eKind::adapterLost: return "adapterLost";
    case eKind::adapterNotFound: break;
    }
    return "adapterNotFound";
}

wxArrayString eAdapterChoiceDialog::buttonLabels(eKind kind)
{
    wxArrayString labels;
    switch (kind) {
    case eKind::adapterInUse: labels.Add("Take control"); break;
    case eKind::adapterLost: labels.Add("Restore"); break;
    case eKind::adapterNotFound: labels.Add("Retry"); break;
    }
    labels.Add("Work offline");
    return labels;
}

bool eAdapterChoiceDialog::ask(eKind kind, const wxString& busyAdapterName, wxWindow* parent)
{
    const long icon = kind == eKind::adapterNotFound ? wxICON_WARNING : wxICON_QUESTION;
    return thePrompt().labelledMessage(promptName(kind), messageText(kind, busyAdapterName), productTitle,
                                       wxOK | wxCANCEL | icon, buttonLabels(kind), wxOK, parent) == wxOK;
}
