/*
 * Builds the CSV settings form: a row of settings, a notebook with a table page and a raw text
 * page, and the OK and Cancel buttons. It creates the controls and sets only starting values; the
 * derived dialog restores the earlier choices, names the pages and fills the preview. The
 * positions of the frequency entries and of the two pages matter, because the derived class
 * addresses both by index.
 */
#include "full/logpanes/export_csv_dialog_base.h"

#include "foundation/dialog_sizing.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

// Cancel has no entry and is left to wxDialog's own handling, which ends the dialog with
// wxID_CANCEL.
wxBEGIN_EVENT_TABLE(eExportWizardCSVBase, wxDialog)
    EVT_CHOICE(eExportWizardCSVBase::idFrequency, eExportWizardCSVBase::onChoice)
    EVT_CHECKBOX(eExportWizardCSVBase::idInterpolate, eExportWizardCSVBase::onCheck)
    EVT_BUTTON(wxID_OK, eExportWizardCSVBase::onOk)
wxEND_EVENT_TABLE()

eExportWizardCSVBase::eExportWizardCSVBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, wxSize(scaleByDpi(size.x), scaleByDpi(size.y)), style)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    // One row; when the dialog is too narrow the separators move onto a second, together.
    auto* row = new wxWrapSizer(wxHORIZONTAL);
    auto* frequencyGroup = new wxBoxSizer(wxHORIZONTAL);
    frequencyLabel = new wxStaticText(this, wxID_ANY, "Export frequency:");
    frequencyGroup->Add(frequencyLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The order is tied to eExportWizardCSV::periods, which holds the step for each entry after
    // the first. A new frequency needs its period at the matching place, the count of 8 below and
    // the range check in getExportStep.
    const wxString frequencies[] = {"Same as channel", "1 Hz", "5 Hz", "25 Hz", "50 Hz", "125 Hz", "250 Hz", "500 Hz"};
    frequencyChoice = new wxChoice(this, idFrequency, wxDefaultPosition, wxDefaultSize, 8, frequencies);
    frequencyChoice->SetSelection(0);
    frequencyGroup->Add(frequencyChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    interpolateLabel = new wxStaticText(this, wxID_ANY, "Interpolate:");
    frequencyGroup->Add(interpolateLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    interpolateCheck = new wxCheckBox(this, idInterpolate, wxEmptyString);
    frequencyGroup->Add(interpolateCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(frequencyGroup, 0, wxALIGN_CENTER_VERTICAL);
    auto* separatorGroup = new wxBoxSizer(wxHORIZONTAL);
    separatorLabel = new wxStaticText(this, wxID_ANY, "Separator (Decimal/Column):");
    separatorGroup->Add(separatorLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // wxRB_GROUP starts a new group, and the next radio button joins it by being created without
    // the flag. Another radio button created between them would join the group too.
    systemSeparators = new wxRadioButton(this, wxID_ANY, "system / \";\"", wxDefaultPosition, wxDefaultSize,
                                         wxRB_GROUP);
    separatorGroup->Add(systemSeparators, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    dotCommaSeparators = new wxRadioButton(this, wxID_ANY, " \".\" /  \",\"");
    separatorGroup->Add(dotCommaSeparators, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(separatorGroup, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(row, 0, wxEXPAND, 5);

    previewLabel = new wxStaticText(this, wxID_ANY, "Preview (first 100 rows):");
    main->Add(previewLabel, 0, wxALL, 5);
    previewBook = new wxNotebook(this, wxID_ANY);
    // The parent is the notebook, not the dialog, as AddPage expects of a page.
    auto* tablePage = new wxPanel(previewBook);
    auto* tableSizer = new wxBoxSizer(wxVERTICAL);
    previewTable = new wxDataViewListCtrl(tablePage, wxID_ANY);
    tableSizer->Add(previewTable, 1, wxEXPAND | wxALL, 5);
    tablePage->SetSizer(tableSizer);
    // A placeholder title; the derived constructor sets the real ones, index 0 for the table and 1
    // for the raw text.
    previewBook->AddPage(tablePage, "a page", true);
    auto* rawPage = new wxPanel(previewBook);
    auto* rawSizer = new wxBoxSizer(wxVERTICAL);
    // Read-only stops the user's typing but not SetValue. wxHSCROLL keeps a long CSV line on one
    // line instead of wrapping it.
    rawOutput = new wxTextCtrl(rawPage, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    rawSizer->Add(rawOutput, 1, wxEXPAND | wxALL, 5);
    rawPage->SetSizer(rawSizer);
    previewBook->AddPage(rawPage, "a page", false);
    // The only item with a proportion above 0, so the preview takes all the extra height when the
    // dialog grows.
    main->Add(previewBook, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    // Buttons without a label get the stock text of their standard id.
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    main->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Hands main and its nested sizers to the dialog, which deletes them along with itself.
    SetSizer(main);
    Layout();
    Centre(wxBOTH);
}
