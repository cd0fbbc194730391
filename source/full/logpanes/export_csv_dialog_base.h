#pragma once
// Form of the CSV export settings: export frequency, interpolation and separators in one row,
// then the preview as a table and as raw text, and OK / Cancel. eExportWizardCSV adds the
// behaviour.
#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxDataViewListCtrl;
class wxNotebook;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class eExportWizardCSVBase : public wxDialog {
public:
    eExportWizardCSVBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                         const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(632, 386),
                         long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    static constexpr int idInterpolate = 25189;
    static constexpr int idFrequency = 25190;

protected:
    virtual void onSettingsChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void rememberSettings(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* frequencyLabel;
    wxChoice* frequencyChoice;
    wxStaticText* interpolateLabel;
    wxCheckBox* interpolateCheck;
    wxStaticText* separatorLabel;
    wxRadioButton* systemSeparators;
    wxRadioButton* dotCommaSeparators;
    wxStaticText* previewLabel;
    wxNotebook* previewBook;
    wxDataViewListCtrl* previewTable;
    wxTextCtrl* rawOutput;

private:
    void onChoice(wxCommandEvent& event) { onSettingsChanged(event); }
    void onCheck(wxCommandEvent& event) { onSettingsChanged(event); }
    void onOk(wxCommandEvent& event) { rememberSettings(event); }

    wxDECLARE_EVENT_TABLE();
};
