#include "full/logpanes/download_log_commands.h"

#include "model/logmap/log_map.h"
#include "full/logpanes/download_log_dialog_kvq.h"
#include "full/logpanes/download_log_dialog_usb.h"
#include "full/logpanes/graph_log_window.h"
#include "model/logview/download_log_memory.h"
#include "full/mdi/jqt_frame.h"
#include "core/communication.h"
#include "core/communication_lifecycle.h"
#include "core/transport.h"
#include "foundation/build_settings.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/msgdlg.h>

namespace {

bool openDownloadedLog(const wxString& path, wxString& error)
{
    pauseGraphLog();
    return loadLog(path, error, false);
}

} // namespace

void downloadLogsFromDeviceMemory(wxWindow* parent)
{
    eLogMemorySession session(theCommunication, theTransport);
    downloadLogsFromDeviceMemory(parent, session);
}

void downloadLogsFromDeviceMemory(wxWindow* parent, eLogMemorySession& session)
{
    session.parent = parent;
    runLogMemoryDownload(
        session,
        [&](wxString& path) {
            // The directory was read with the mode's entry, under its lock.
            eDownloadLogDialogKVQ dialog(parent, session);
            dialog.showDirectory();
            const int code = thePrompt().showModal(dialog, eDownloadLogDialogKVQ::promptName);
            path = dialog.chosenPath();
            return code;
        },
        openDownloadedLog);
}

void openLogsOnUsbMemory(wxWindow* parent)
{
    wxString path;
    int code;
    {
        eDownloadLogDialogUSB dialog(parent, g_logMap);
        dialog.refreshList();
        code = thePrompt().showModal(dialog, eDownloadLogDialogUSB::promptName);
        path = dialog.chosenPath();
    }
    if (code != wxID_OPEN || path.empty())
        return;
    wxString error;
    if (!openDownloadedLog(path, error))
        thePrompt().messageBox(error, productTitle, wxOK | wxICON_ERROR, parent);
}

// Receive Log File: the device's own memory in the build for the data-logging family, else
// the USB memory.
void JqtFrame::onReceiveLogFile(wxCommandEvent&)
{
    if (programFamilyBuild().kvq)
        downloadLogsFromDeviceMemory(this);
    else
        openLogsOnUsbMemory(this);
}
