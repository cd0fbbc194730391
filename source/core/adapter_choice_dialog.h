#pragma once
// The questions about the CAN adapter, asked through the prompt service: one is in use by
// another program ("Take control"), none was found ("Retry"), or access to it was lost
// ("Restore"). Cancel is "Work offline" in all three.
#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

class eAdapterChoiceDialog {
public:
    enum class eKind { adapterInUse, adapterNotFound, adapterLost };

    // busyAdapterName is used for adapterInUse only.
    static wxString messageText(eKind kind, const wxString& busyAdapterName);
    // Name under which the question is asked through the prompt service.
    static wxString promptName(eKind kind);
    // The two button labels, OK first.
    static wxArrayString buttonLabels(eKind kind);

    // Asks; true for the OK button, false for "Work offline" or a closed box.
    static bool ask(eKind kind, const wxString& busyAdapterName, wxWindow* parent);
};
