#pragma once
// The preview of a ".td" change log named on the command line, rendered as the program shows
// change logs, experimental and beta sections included.
#include "compact/kd_td_preview_dialog_base.h"

class eKDTDPreviewDialog : public eKDTDPreviewDialogBase {
public:
    explicit eKDTDPreviewDialog(wxWindow* parent) : eKDTDPreviewDialogBase(parent, wxID_ANY, wxString()) {}
};

// Shows one ".td" file modally; a file that cannot be read leaves the view empty.
void showTdPreview(const wxString& path);
