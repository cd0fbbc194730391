#pragma once
// Downloading logs from a data-logging device's own memory: receive-log mode around the whole
// dialog, the status poll and the directory, one log at a time into a gzip log file in the
// device's Logs folder, and the erase of all logs. GUI thread; each group of exchanges holds
// the adapter lock with the live log stream off.
#include "model/logview/download_directory.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>

class eCommunication;
class eTransport;
class wxWindow;

class eLogMemorySession {
public:
    eLogMemorySession(eCommunication& communication, eTransport& transport);

    // Seams, set to the program's own by the constructor.
    std::function<void()> lock;
    std::function<void()> unlock;
    std::function<void(bool)> enableStream;
    std::function<bool()> streamLost;
    // A compressed block that never came leaves the device's stream in an unknown state.
    std::function<void()> markStreamLost;
    std::function<wxString()> deviceFolder;
    std::function<wxDateTime()> now;
    // How long the device may take to become ready, and to erase.
    uint64_t readyTimeoutMs = 5000;
    uint64_t eraseTimeoutMs = 600000;
    wxWindow* parent = nullptr;

    bool isConnected() const;
    bool hasLogMemory() const;

    // Lock held by the caller. Item 9F / A0.
    bool enterReceiveMode();
    bool leaveReceiveMode();
    // Lock held by the caller: waits for the device to be ready, then reads and lists the
    // directory; the last status word (1 = ready). A failed directory read is shown and lists
    // nothing.
    uint32_t readDirectory();
    const eLogListing& listing() const { return rows; }
    const eLogDirectory& directory() const { return slots; }

    // Downloads the log of a slot; the file's path, empty when it failed or was cancelled
    // (a partial file stays). Takes the lock itself.
    wxString downloadLogFile(int slot, bool compressed);
    // Asks, erases with progress, and lists the directory again. Takes the lock itself.
    void eraseAll();
    // The device is gone or its log stream was lost: the dialog must end.
    bool mustAbort() const;

private:
    eCommunication& comm;
    eTransport& transport;
    eLogDirectory slots{};
    eLogListing rows;
};

// The whole command: checks, receive-log mode, the dialog (runDialog gives its end code and
// the file to open), leaving the mode, and opening the chosen file with open (false with the
// loader's error text).
void runLogMemoryDownload(eLogMemorySession& session, const std::function<int(wxString& path)>& runDialog,
                          const std::function<bool(const wxString& path, wxString& error)>& open);
