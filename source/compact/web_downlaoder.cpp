#include "compact/web_downlaoder.h"

#include "compact/kd_changelog_view.h"
#include "foundation/prompt.h"
#include "foundation/product.h"
#include "foundation/trace.h"
#include "platform/folders.h"
#include "platform/http_get.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/wizard.h>

#include <cstring>

unsigned char downloadBuffer[downloadBufferSize];
size_t downloadSize = 0;

int eWebDownlaoder::progressDelayMs = 1000;

namespace {

wxDEFINE_EVENT(EVT_KESTREL_WEB_STATE, wxThreadEvent);

constexpr int waitSucceeded = wxID_YES;
constexpr int waitFailed = wxID_NO;
constexpr int progressTickMs = 100;

// The buffer is shared by every downloader: one download at a time in the program.
bool downloadRunning = false;

} // namespace

eWebDownlaoder::eWebDownlaoder() : progressTimer(this)
{
    Bind(EVT_KESTREL_WEB_STATE, &eWebDownlaoder::onWebRequestState, this);
    Bind(wxEVT_TIMER, &eWebDownlaoder::onProgressTimer, this);
}

eWebDownlaoder::~eWebDownlaoder()
{
    progressTimer.Stop();
    request.reset();  // joins the transfer before this handler goes
}

void eWebDownlaoder::showError(const wxString& message)
{
    thePrompt().messageBox(message, productTitle, wxOK | wxICON_ERROR, parentWindow);
}

wxString eWebDownlaoder::download(const wxString& targetPath, const wxString& address, wxWindow* parent)
{
    if (downloadRunning) {
        thePrompt().messageBox("Failed to download remote file (another download is in progress).", productTitle,
                               wxOK | wxICON_ERROR, parent);
        return wxString();
    }
    downloadRunning = true;
    downloadSize = 0;
    waitEnded = false;
    waitResult = waitFailed;
    waitedMs = 0;
    parentWindow = parent;
    request.reset();
    request = std::make_unique<eHttpGet>(std::string(address.utf8_str()), downloadBufferSize, [this](int state) {
        auto* event = new wxThreadEvent(EVT_KESTREL_WEB_STATE);
        event->SetInt(state);
        wxQueueEvent(this, event);
    });
    request->start();
    progressTimer.Start(progressTickMs);
    const int result = waitEnded ? waitResult : loop.Run();
    progressTimer.Stop();
    progress.reset();
    parentWindow = nullptr;
    request.reset();
    downloadRunning = false;
    if (result != waitSucceeded) {
        downloadSize = 0;
        return wxString();
    }
    if (targetPath.empty())
        return address;
    // A folder that cannot be made ends in the save's own message.
    {
        wxLogNull quiet;
        eFolders::ensureFolder(wxFileName(targetPath).GetPath());
    }
    if (!saveWholeFile(targetPath, downloadBuffer, downloadSize, nullptr))
        return wxString();
    return targetPath;
}

void eWebDownlaoder::endWait(int result)
{
    if (waitEnded)
        return;
    waitEnded = true;
    waitResult = result;
    // The progress dialog goes before any message about the outcome.
    progressTimer.Stop();
    progress.reset();
    if (loop.IsRunning())
        loop.Exit(result);
}

void eWebDownlaoder::cancel()
{
    if (isWaiting())
        request->cancel();
}

void eWebDownlaoder::onWebRequestState(wxThreadEvent& event)
{
    const int state = event.GetInt();
    tracePrintf("onWebRequestState: state=%i\n", state);
    if (!request || waitEnded)
        return;
    switch (state) {
    case httpCompleted: {
        tracePrintf("wxWebRequest::State_Completed: URL:'%s'\n", request->effectiveUrl().c_str());
        if (request->tooLarge()) {
            endWait(waitFailed);
            showError(wxString::Format("Failed to download remote file (content to large, size: %.1f kB).",
                                       double(request->tooLargeSize()) / 1024.0));
            return;
        }
        const std::vector<unsigned char>& body = request->body();
        if (body.size() > downloadBufferSize) {
            endWait(waitFailed);
            showError("Failed to download remote file (read failed).");
            return;
        }
        if (!body.empty())
            std::memcpy(downloadBuffer, body.data(), body.size());
        tracePrintf("in_stream->ReadAll: %u bytes\n", unsigned(body.size()));
        downloadSize = body.size();
        endWait(waitSucceeded);
        return;
    }
    case httpFailed: {
        const wxString error = wxString::FromUTF8(request->errorText());
        endWait(waitFailed);
        showError(wxString::Format("Failed to download remote file.\nError: %s.", error));
        return;
    }
    case httpCancelled:
        // The user stopped it in the progress dialog: nothing more to say.
        endWait(waitFailed);
        return;
    default:
        return;
    }
}

void eWebDownlaoder::onProgressTimer(wxTimerEvent&)
{
    if (!request || waitEnded)
        return;
    waitedMs += progressTickMs;
    if (waitedMs < progressDelayMs)
        return;
    const uint64_t received = request->receivedBytes();
    const int64_t expected = request->expectedBytes();
    const wxString text = wxString::Format("%llu bytes received", static_cast<unsigned long long>(received));
    if (!progress)
        progress = thePrompt().progress(productTitle, text, 100, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME,
                                        parentWindow);
    if (!progress)
        return;
    bool goOn;
    if (expected > 0)
        goOn = progress->update(int(std::min<uint64_t>(99, received * 100 / uint64_t(expected))), text);
    else
        goOn = progress->pulse(text);
    if (!goOn && request)
        request->cancel();
}

bool eWebDownlaoder::downloadLinks(std::vector<LinkRow>& rows, const wxString& address, wxWindow* parent)
{
    rows.clear();
    if (download(wxString(), address, parent).empty())
        return false;
    LinkParser parser(decodeListingText(downloadBuffer, downloadSize));
    rows = parser.getRows();
    return true;
}

bool eWebDownlaoder::downloadChangelog(eKDChangelogView& view, const wxString& address, wxWindow* parent)
{
    if (download(wxString(), address, parent).empty()) {
        view.showText("Unable to download from server.");
        return false;
    }
    view.loadData(downloadBuffer, downloadSize);
    return true;
}

eWizardDownloadGuard::eWizardDownloadGuard(wxWizard& wizard, eWebDownlaoder& downloader)
    : wizard(wizard), downloader(downloader)
{
    // Close comes here too: the dialog turns it into its Cancel button.
    wizard.Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent& event) {
        if (!this->downloader.isWaiting()) {
            event.Skip();
            return;
        }
        event.Veto();
        asked = true;
        this->downloader.cancel();
    });
}

bool eWizardDownloadGuard::endIfCancelled(wxWizardEvent& event)
{
    if (!asked)
        return false;
    asked = false;
    event.Veto();
    if (wizard.IsModal())
        wizard.EndModal(wxID_CANCEL);
    else
        wizard.Hide();
    return true;
}
