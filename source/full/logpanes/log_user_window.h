#pragma once
// The common base of the panes that view logs: opening log files (replacing or appending the
// loaded data) and saving the loaded log.
#include "full/mdi/container_pane.h"

enum eLogUserCommand : int {
    logCommandSave = 8231,
    logCommandOpen = 8232,
    logCommandReplace = 8233,
    logCommandAppend = 8234,
};

class eLogUserWindow : public eContainerPane {
public:
    explicit eLogUserWindow(wxWindow* parent, const wxString& kind = wxString());

    void openLog(bool append);
    void onOpenLog(wxCommandEvent& event);
    void onSaveLog(wxCommandEvent& event);

private:
    void onReplaceData(wxCommandEvent&) { openLog(false); }
    void onAppendData(wxCommandEvent&) { openLog(true); }
    wxDECLARE_EVENT_TABLE();
};

// The data log wildcard of the open and save dialogs.
wxString logFileWildcard();
