// Documents of the selected device: the CAN definition as CANX, DBC and HTML, the Simple CAN
// API page, the user manual from the web, the about box and the developer batch export.
#include "model/compact/kd_canx_writer.h"
#include "model/compact/kd_dbc_writer.h"
#include "model/compact/kd_html_writer.h"
#include "model/compact/kd_simple_can_api.h"
#include "compact/kestrel_desk_window.h"
#include "foundation/default_browser.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/filedlg.h>

namespace {
void traceRule() { tracePrintf("=========================\n"); }
} // namespace

void eKestrelDeskWindow::onExportDocument(wxCommandEvent& event) { exportDocument(event.GetId()); }

void eKestrelDeskWindow::onUserManual(wxCommandEvent&)
{
    if (selectedRow >= 0 && selectedRow < int(devices.size()))
        openUserManual(selectedRow);
}

void eKestrelDeskWindow::onAbout(wxCommandEvent&) { showAbout(); }
void eKestrelDeskWindow::onBatchExport(wxCommandEvent&) { batchExport(); }

void eKestrelDeskWindow::exportDocument(int commandId)
{
    const eKDDocumentCommand* command = kdDocumentCommand(commandId);
    eKDDevice* device = usableSelectedDevice();
    if (!command || !device)
        return;
    const wxString path = kdPathWithExtension(
        thePrompt().fileDialog(command->title, kdProductFolder(), kdSafeDeviceName(device->typeName),
                               command->fileType, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this),
        command->fileType);
    if (path.empty())
        return;
    // The window's descriptor was parsed for this device when it was shown, with its
    // condition results; the writers read both.
    switch (commandId) {
    case kdIdExportCanx: exportCANX(*device, descriptor, path, this); break;
    case kdIdExportDbc: exportDBC(*device, descriptor, path, this); break;
    case kdIdExportHtml: exportHTML(*device, descriptor, path, this, command->openAfterwards); break;
    default: exportSimpleCanApi(*device, descriptor, path, this, command->openAfterwards); break;
    }
}

void eKestrelDeskWindow::openUserManual(int row)
{
    if (row < 0 || row >= int(devices.size()))
        return;
    const eKDDevice& device = *devices[size_t(row)];
    const wxString address = kdManualAddress(device.updateAddress, device.typeName);
    if (address.empty()) {
        // The update address may come from the device: only web addresses are opened.
        tracePrintf("User manual not opened: no web address in '%s'\n", device.updateAddress.utf8_string().c_str());
        return;
    }
    openInDefaultBrowser(address);
}

void eKestrelDeskWindow::showAbout()
{
    thePrompt().messageBox(kdAboutText(versionText), kdAboutCaption(), wxOK | wxCENTRE, this);
}

void eKestrelDeskWindow::batchExport()
{
    const std::vector<wxString> archives = kdBatchArchives(kdBatchFolder());
    traceRule();
    for (const wxString& path : archives) {
        tracePrintf("processing: %s\n", path.utf8_string().c_str());
        if (!mountDevice(path))
            continue;
        const eKDDevice& device = *devices.back();
        exportCANX(device, descriptor, kdBatchExportPath(path, "canx", ".canx"), this);
        exportDBC(device, descriptor, kdBatchExportPath(path, "dbc", ".dbc"), this);
        exportHTML(device, descriptor, kdBatchExportPath(path, "html", ".html"), this, false);
    }
    traceRule();
}
