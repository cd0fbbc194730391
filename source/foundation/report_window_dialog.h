#pragma once
// The conversion report: headline and summary, the details behind "&Show details >>".
#include "foundation/report_window_dialog_base.h"

class eReportWindowDialog : public eReportWindowDialogBase {
public:
    eReportWindowDialog(wxWindow* parent, const wxString& title, const wxString& headline, const wxString& summary,
                        const wxString& details, const wxSize& size);

    wxSize expandedSize;

    static const char* promptName() { return "projectConversionReport"; }

protected:
    void onShowDetails(wxCommandEvent& event) override;
};
