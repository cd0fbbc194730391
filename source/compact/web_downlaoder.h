#pragma once
// Fetches one resource over HTTP and waits for it in a local event loop on the GUI thread, so
// that the caller sees a blocking call while windows keep repainting. The content lands in the
// program-wide download buffer; on request it is then saved to a file. Every failure is shown
// to the user here; callers learn only success or failure.
#include "compact/link_parser.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <cstddef>
#include <memory>
#include <vector>

class eHttpGet;
class wxWizard;
class wxWizardEvent;
class eIProgress;
class eKDChangelogView;
class wxThreadEvent;
class wxWindow;

constexpr size_t downloadBufferSize = 1052676;  // 1 MiB + 4,100 bytes
// The last download's content, valid until the next download by any downloader.
extern unsigned char downloadBuffer[downloadBufferSize];
extern size_t downloadSize;

class eWebDownlaoder : public wxEvtHandler {
public:
    eWebDownlaoder();
    ~eWebDownlaoder() override;

    // Success: the target path (content saved there), or the address itself when the target is
    // empty (content in downloadBuffer). Failure: an empty text.
    wxString download(const wxString& targetPath, const wxString& address, wxWindow* parent);
    // The listing's link rows; false with the rows empty on failure.
    bool downloadLinks(std::vector<LinkRow>& rows, const wxString& address, wxWindow* parent);
    // Loads the change log into the view; on failure the view shows "Unable to download from server.".
    bool downloadChangelog(eKDChangelogView& view, const wxString& address, wxWindow* parent);

    void onWebRequestState(wxThreadEvent& event);

    // True while a download waits in its local loop.
    bool isWaiting() const { return request && !waitEnded; }
    // Stops the waiting download; it then returns as failed, without a message.
    void cancel();

    // How long a download runs before its progress dialog appears.
    static int progressDelayMs;

private:
    void endWait(int result);
    void onProgressTimer(wxTimerEvent& event);
    void showError(const wxString& message);

    std::unique_ptr<eHttpGet> request;
    wxGUIEventLoop loop;
    wxWindow* parentWindow = nullptr;
    wxTimer progressTimer;
    std::unique_ptr<eIProgress> progress;
    long waitedMs = 0;
    bool waitEnded = false;
    int waitResult = 0;
};

// A wizard that downloads inside its page-change handler runs the download's loop inside its
// own modal loop: ending the wizard there would leave its modal loop running with no window.
// This keeps Cancel and close from ending it while a download waits: the download is
// cancelled instead, and the wizard ends once it has returned.
class eWizardDownloadGuard {
public:
    eWizardDownloadGuard(wxWizard& wizard, eWebDownlaoder& downloader);
    // Called by the page-change handler after its download returned: true (the change vetoed
    // and the wizard ended) when the user asked to end it meanwhile.
    bool endIfCancelled(wxWizardEvent& event);
    bool cancelAsked() const { return asked; }

private:
    wxWizard& wizard;
    eWebDownlaoder& downloader;
    bool asked = false;
};
