#pragma once
// The form of the change-log preview: a label, the change-log view and OK / Cancel.
#include <wx/dialog.h>

class eKDChangelogView;

class eKDTDPreviewDialogBase : public wxDialog {
public:
    eKDTDPreviewDialogBase(wxWindow* parent, wxWindowID id, const wxString& title);

    eKDChangelogView* changelogView = nullptr;
};
