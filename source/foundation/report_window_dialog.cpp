#include "foundation/report_window_dialog.h"

#include "foundation/report_window.h"
#include "foundation/dialog_sizing.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/ui_utilities.h"

#include <wx/sizer.h>

eReportWindowDialog::eReportWindowDialog(wxWindow* parent, const wxString& title, const wxString& headline,
                                         const wxString& summary, const wxString& details, const wxSize& size)
    : eReportWindowDialogBase(parent, wxID_ANY, title, wxDefaultPosition, size), expandedSize(0, 0)
{
    headlineText->SetLabel(headline);
    wxFont font = GetFont();
    const wxFont formFont = headlineText->GetFont();
    font.SetWeight(formFont.GetWeight());
    font.SetPointSize(formFont.GetPointSize());
    headlineText->SetFont(font);

    summaryText->SetLabel(summary);
    wxString trimmed = summary;
    trimmed.Trim(true).Trim(false);
    const int lines = splitString(trimmed, wxChar('\n')).getCount();
    summaryText->SetMinSize(wxSize(-1, 17 * lines));
    summaryText->SetMaxSize(wxSize(-1, 17 * lines));

    detailsText->SetValue(details);
    detailsText->Hide();

    SetWindowStyleFlag(GetWindowStyleFlag() & ~wxRESIZE_BORDER);
    continueButton->SetFocus();
    layoutGeneratedDialog(this, false);
    SetMinSize(GetSize());
    SetMaxSize(GetSize());
    expandedSize = wxSize(GetSize().GetWidth(), GetSize().GetHeight() + int(340 * dpiScaleY));
}

void eReportWindowDialog::onShowDetails(wxCommandEvent&)
{
    detailsText->Show();
    detailsButton->Disable();
    detailsText->SetFocus();
    SetMinSize(wxDefaultSize);
    SetMaxSize(wxDefaultSize);
    SetMinSize(expandedSize);
    SetSize(expandedSize);
    Layout();
    Centre(wxBOTH);
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    Refresh();
}

void showReportWindow(const wxString& title, const wxString& headline, const wxString& summary,
                      const wxString& details, int width, int height)
{
    eReportWindowDialog dialog(theMainFrame, title, headline, summary, details, wxSize(width, height));
    thePrompt().showModal(dialog, eReportWindowDialog::promptName());
}
