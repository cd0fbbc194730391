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
