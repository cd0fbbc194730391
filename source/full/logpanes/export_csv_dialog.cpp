/*
 * Lets the user pick the CSV settings and shows what they produce. A change of setting first
 * adjusts the interpolation box and then runs the export writers again with a row limit; their
 * text fills the raw page and, split into fields, the table. The caller reads the choices through
 * the getters after the dialog closes, while rememberSettings copies them to a variable from which
 * the next dialog starts.
 */
#include "full/logpanes/export_csv_dialog.h"

#include "full/logpanes/graph_log_window.h"
#include "model/logview/log_export_csv.h"
#include "foundation/dialog_sizing.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

namespace {
// Kept while the program runs, not stored.
struct eCsvRunMemory {
    // An index into the frequency choice; 0 is "Same as channel".
    int selection = 0;
    bool systemSeparators = true;
    bool interpolate = true;
};
eCsvRunMemory runMemory;

// Limits both the writers and the table. The preview label in the base dialog states the same
// number as text.
constexpr int previewRows = 100;
} // namespace

eExportWizardCSV::eExportWizardCSV(wxWindow* parent, const eGraphPanelList* graphList, int32_t start, int32_t end)
    : eExportWizardCSVBase(parent), list(graphList), startTick(start), endTick(end)
{
    interpolateCheck->SetValue(runMemory.interpolate);
    frequencyChoice->SetSelection(runMemory.selection);
    systemSeparators->SetValue(runMemory.systemSeparators);
    dotCommaSeparators->SetValue(!runMemory.systemSeparators);
    // Comes after the stored values are set, because it may override the interpolation box, and
    // before the first preview, which reads that box.
    followSelection();
    previewBook->SetPageText(0, "Table");
    previewBook->SetPageText(1, "Raw output");
    SetTitle("CSV export settings");
    // The radio buttons have no fixed ids for the base class's event table, so they are bound
    // here.
    systemSeparators->Bind(wxEVT_RADIOBUTTON, &eExportWizardCSV::onSettingsChanged, this);
    dotCommaSeparators->Bind(wxEVT_RADIOBUTTON, &eExportWizardCSV::onSettingsChanged, this);
    updatePreview();
}

int eExportWizardCSV::frequencySelection() const { return frequencyChoice->GetSelection(); }

// Entry n of the choice uses periods[n - 1]: "25 Hz" is entry 3 and gives 20 ticks, as 500 / 20 =
// 25. Entry 0 and a missing selection (-1) both give -1.
int eExportWizardCSV::getExportStep() const
{
    const int selection = frequencyChoice->GetSelection();
    if (selection < 1 || selection > 7)
        return -1;
    return periods[selection - 1];
}

bool eExportWizardCSV::interpolate() const { return interpolateCheck->GetValue(); }

bool eExportWizardCSV::systemSeparatorsChosen() const { return systemSeparators->GetValue(); }

void eExportWizardCSV::placeForExport()
{
    SetSize(scaleByDpi(800), scaleByDpi(500));
    CentreOnScreen();
}

void eExportWizardCSV::followSelection()
{
    if (frequencyChoice->GetSelection() > 0) {
        interpolateCheck->Enable();
    } else {
        // Cleared as well as disabled, so interpolate() returns false at channel rates. Going back
        // to a fixed frequency enables the box but does not tick it again.
        interpolateCheck->SetValue(false);
        interpolateCheck->Disable();
    }
}

void eExportWizardCSV::onSettingsChanged(wxCommandEvent&)
{
    followSelection();
    updatePreview();
}

void eExportWizardCSV::rememberSettings(wxCommandEvent& event)
{
    runMemory.selection = frequencyChoice->GetSelection();
    runMemory.systemSeparators = systemSeparators->GetValue();
    runMemory.interpolate = interpolateCheck->GetValue();
    // Lets the event go on to the handlers after this one.
    event.Skip();
}

void eExportWizardCSV::updatePreview()
{
    rawOutput->Clear();
    if (!theGraphLogWindow || !list)
        return;
    const bool system = systemSeparators->GetValue();
    const wxString decimal = system ? "" : ".";
    const char separator = system ? ';' : ',';
    eExportOutput out;
    const int step = getExportStep();
    const int columns = step > 0 ? writeCsvResampled(out, *list, startTick, endTick, step, interpolateCheck->GetValue(),
                                                     decimal, separator, previewRows)
                                 : writeCsvAtChannelRates(out, *list, startTick, endTick, decimal, separator,
                                                          previewRows);
    const wxString text = wxString::FromUTF8(out.text.data(), out.text.size());
    rawOutput->SetValue(text);
    // Keeps the start of the text in view.
    rawOutput->ShowPosition(0);
    fillTable(text, wxString(separator), columns);
}

void eExportWizardCSV::fillTable(const wxString& text, const wxString& separator, int columnCount)
{
    wxWindowUpdateLocker frozen(previewTable);
    previewTable->DeleteAllItems();
    previewTable->ClearColumns();
    wxString rest = text;
    // The call is evaluated once, so the loop takes just the first line off rest, and its fields
    // become the headings.
    for (const wxString& field : splitCsvLine(rest, separator))
        previewTable->AppendTextColumn(field, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT,
                                       wxDATAVIEW_COL_RESIZABLE);
    for (int row = 0; row < previewRows; ++row) {
        const wxArrayString fields = splitCsvLine(rest, separator);
        // AppendItem needs one value per column, so the first line with another field count, such
        // as the end of the text, stops the filling.
        if (int(fields.size()) != columnCount)
            break;
        wxVector<wxVariant> values;
        for (const wxString& field : fields)
            values.push_back(wxVariant(field));
        previewTable->AppendItem(values);
    }
}
