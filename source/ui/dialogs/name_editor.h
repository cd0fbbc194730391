#pragma once
// The text field laid over a tab while its name is edited.
#include <wx/textctrl.h>

class eTab;

class eNameEditor : public wxTextCtrl {
public:
    static constexpr int editorId = 8335;
    eNameEditor(eTab* tab, bool firstNaming);

    // Applies the edited name (trimmed, unless empty or refused) and ends the rename.
    void commitRename();
    bool isFirstNaming() const { return firstNaming; }

private:
    void onKillFocus(wxFocusEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onKeyDown(wxKeyEvent& event);

    eTab* tab;
    bool firstNaming;

    wxDECLARE_EVENT_TABLE();
};
