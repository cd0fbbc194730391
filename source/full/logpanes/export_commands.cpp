// The graph log pane's export commands: CSV through its settings dialog, PNG of the graph and
// VBO. The files are written by the headless writers; these only ask and report.
#include "full/logpanes/export_csv_dialog.h"
#include "full/logpanes/graph_log_window.h"

#include "model/logview/graph_panel_list.h"
#include "model/logview/log_export_csv.h"
#include "model/logview/track_log_export.h"
#include "model/logview/vbo_export.h"
#include "full/mdi/jqt_frame.h"
#include "core/log/log_store.h"
#include "foundation/dialog_folder.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/logview/graph_container.h"
#include "ui/logview/log_drawer.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/progdlg.h>

namespace {

// Offers the current dialog folder and a date stamp as the file name. An empty result means no
// file was chosen, and callers stop on it; only a chosen path moves the dialog folder.
wxString askExportPath(wxWindow* parent, const wxString& message, const wxString& wildcard)
{
    const wxString path = thePrompt().fileDialog(message, eDialogFolder::current(), exportDateStamp(), wildcard,
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
    if (!path.empty())
        eDialogFolder::follow(path);
    return path;
}

void reportExport(const eExportResult& result)
{
    if (result.ok)
        showMessageBox("Export finished", wxOK | wxICON_INFORMATION);
    else
        showMessageBox(result.message, wxOK | wxICON_ERROR);
}

} // namespace

// Fills start and end in any case, but returns null when there is no active drawer, which callers
// take as nothing to export. The returned pointer carries no ownership: the local shared_ptr to
// the drawer ends with this call.
const eGraphPanelList* eGraphLogWindow::exportRangeTicks(int32_t& start, int32_t& end)
{
    const eExportRange range = exportRange(graphContainer->hasSelection(), graphContainer->getSelectionStart(),
                                           graphContainer->getSelectionEnd(), theLogStore.tickCount);
    start = range.start;
    end = range.end;
    const std::shared_ptr<eLogDrawer> drawer = graphContainer->getActiveDrawer();
    return drawer ? drawer->graphList() : nullptr;
}

// Asks for the settings first and the file second, and writes nothing if either dialog is left
// without a choice. The settings dialog is a local object, so its controls can still be read after
// showModal returns.
void eGraphLogWindow::onExportCsv(wxCommandEvent&)
{
    int32_t start = 0, end = 0;
    const eGraphPanelList* exported = exportRangeTicks(start, end);
    if (!exported)
        return;
    const eGraphPanelList& list = *exported;
    eExportWizardCSV settings(this, &list, start, end);
    settings.placeForExport();
    if (thePrompt().showModal(settings, "CSV export settings") != wxID_OK)
        return;
    const wxString path = askExportPath(this, "Export raw data to CSV", "CSV files *.csv|*.csv");
    if (path.empty())
        return;
    // Decimal and column separator change together: an empty decimal string with ';', or "." with
    // ','. The preview in eExportWizardCSV::updatePreview makes the same choice, and the two must
    // agree for the preview to match the file.
    const bool system = settings.systemSeparatorsChosen();
    const wxString decimal = system ? "" : ".";
    const char separator = system ? ';' : ',';
    const int step = settings.getExportStep();
    const bool interpolate = settings.interpolate();
    std::unique_ptr<eIProgress> progress = thePrompt().progress(productTitle, "Exporting log...", 100,
                                                                wxPD_APP_MODAL | wxPD_AUTO_HIDE, mainFrame());
    // Captures progress by reference, so the report must not be called once progress has gone out
    // of scope. A null progress is tolerated and simply shows nothing.
    const eExportProgress report = [&progress](int percent) {
        if (progress)
            progress->update(percent);
    };
    // A positive step resamples every channel to one rate: "50 Hz" gives a step of 10 ticks. "Same
    // as channel" gives -1 and takes the other writer, which has no interpolation setting.
    const eExportResult result =
        step > 0 ? exportCsvResampled(path, list, start, end, step, interpolate, decimal, separator, report)
                 : exportCsvAtChannelRates(path, list, start, end, decimal, separator, report);
    // Closes the application-modal progress window before the result message opens.
    progress.reset();
    reportExport(result);
}

// Reports only a failure; a successful export ends without a message, unlike CSV and VBO.
void eGraphLogWindow::onExportPng(wxCommandEvent&)
{
    const wxString path = askExportPath(this, "Export graph to PNG", "PNG files *.png|*.png");
    if (path.empty())
        return;
    if (!graphContainer->exportPng(path))
        showMessageBox(wxString::Format("Failed to write to file '%s'.", path), wxOK | wxICON_ERROR);
}

void eGraphLogWindow::onExportVbo(wxCommandEvent&)
{
    int32_t start = 0, end = 0;
    const eGraphPanelList* list = exportRangeTicks(start, end);
    if (!list)
        return;
    const wxString path = askExportPath(this, "Export data to VBO", "VBO files *.vbo|*.vbo");
    if (path.empty())
        return;
    reportExport(exportVbo(path, *list, start, end, 50, true));
}

// Does not use the active drawer's graph list, so it runs without a drawer too. The file dialog
// starts at "." with a fixed name and leaves the shared dialog folder alone.
void eGraphLogWindow::onExportTrackData(wxCommandEvent&)
{
    const wxString path = thePrompt().fileDialog("Export track data", ".", "TrackLogData", "Track data files *.h|*.h",
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    // The dialog asked about the header only: its companions are replaced too.
    wxString existing;
    for (const wxString& companion : trackLogCompanions(path)) {
        if (wxFileExists(companion))
            existing += "\n" + companion;
    }
    // The question appears only if at least one companion exists, and any answer but Yes leaves
    // all the files untouched.
    if (!existing.empty() &&
        showMessageBox("These files already exist and will be replaced:" + existing + "\n\nReplace them?",
                       wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    const eExportRange range = exportRange(graphContainer->hasSelection(), graphContainer->getSelectionStart(),
                                           graphContainer->getSelectionEnd(), theLogStore.tickCount);
    const eTrackLogResult result = writeTrackLogDataHeader(path, range.start, range.end);
    if (!result.ok)
        showMessageBox(result.message, wxOK | wxICON_ERROR);
}
