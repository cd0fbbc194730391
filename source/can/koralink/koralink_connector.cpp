#include "can/koralink/koralink_connector.h"

#include "can/buffer_frames.h"

#include "foundation/canbus_listener.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"
#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/progdlg.h>  // the progress style flags
#include <wx/utils.h>

#include <cstring>
#include <mutex>

#include <unistd.h>

namespace {

const wxString updateCaption = "Zentravol Kestrel Desk";

// The library's progress callback carries only an int: the running update's dialog is
// found here. One update runs at a time (it runs inside loadDLL on the GUI thread).
std::mutex progressMutex;
eIProgress* runningProgress = nullptr;

void onUpdateProgress(int percent, int)
{
    std::lock_guard<std::mutex> lock(progressMutex);
    if (runningProgress)
        runningProgress->update(percent, wxString());
}

// The folder of the executable, without wx: the connector is built by a static initialiser
// before the toolkit runs.
wxString executableFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return wxString();
    path[n] = 0;
    char* slash = std::strrchr(path, '/');
    if (!slash)
        return wxString();
    *slash = 0;
    return wxString::FromUTF8(path);
}

int labelledMessage(const wxString& name, const wxString& message, const wxString& caption, long style,
                    wxWindow* parent, const wxString& okLabel, const wxString& otherLabel = wxString())
{
    wxArrayString labels;
    labels.Add(okLabel);
    if (!otherLabel.empty())
        labels.Add(otherLabel);
    return thePrompt().labelledMessage(name, message, caption, style, labels, 0, parent);
}

} // namespace

const wxString KoralinkConnector::driverDownloadAddress = "https://www.zentravol.com/koralink/driver";

KoralinkConnector::KoralinkConnector() { binding.load(executableFolder()); }

KoralinkConnector::KoralinkConnector(const wxString& libraryFolder) { binding.load(libraryFolder); }

KoralinkConnector::~KoralinkConnector() { binding.unload(); }

int KoralinkConnector::librarySpeedOf(int interfaceSpeedCode)
{
    switch (interfaceSpeedCode) {
    case canSpeed500k: return 10;
    case canSpeed250k: return 7;
    case canSpeed125k: return 4;
    default: return 14;
    }
}

uint16_t KoralinkConnector::busStatusOf(uint8_t errorByte)
{
    // Bits 0-2 the bus state; bits 3-7 the last error code, of which only 0-6 are defined.
    uint16_t flags = errorByte & 7u;
    const unsigned code = errorByte >> 3;
    if (code <= 6)
        flags |= uint16_t(1u << (code + 3));
    return flags;
}

wxString KoralinkConnector::firmwareImagePath()
{
    return eFolders::join(eFolders::dataFolder(), "Resources/Firmware/Koralink/" +
                                                      wxString::Format("KORALINK_FW_v%i.%i.0.bin", expectedMajor,
                                                                       expectedMinor));
}

bool KoralinkConnector::askToDownloadDriver()
{
    const int answer = labelledMessage(
        "koralinkDriverMissing",
        "Zentravol Koralink driver not installed.\n\nDo you want to download the device driver?", productTitle,
        wxYES_NO | wxICON_WARNING, theMainFrame, "Download", "Skip");
    if (answer != wxYES)
        return false;
    if (wxLaunchDefaultBrowser(driverDownloadAddress)) {
        labelledMessage("koralinkDriverDownloading",
                      "Downloading the device driver has just started.\nPlease install it and press Continue.",
                      productTitle, wxOK, theMainFrame, "Continue");
    } else {
        thePrompt().messageBox("Failed to launch a web browser.\nPlease download the driver from:\n" +
                                   driverDownloadAddress,
                               productTitle, wxOK, nullptr);
    }
    return true;
}

int KoralinkConnector::loadDLL()
{
    if (logPending) {
        const wxString folder = eFolders::perUserFolder();
        eFolders::ensureFolder(folder);
        binding.createLogFile(eFolders::join(folder, "Koralink.log").wc_str());
        logPending = false;
    }

    // Without a shipped image there is nothing to offer, also to users of other adapters: no
    // box at every search. An image that is there but cannot be read is a broken install.
    const wxString imagePath = firmwareImagePath();
    const bool imageShipped = wxFileName::Exists(imagePath);
    if (!imageShipped) {
        if (!missingImageTraced)
            tracePrintf("Koralink: no device software file shipped ('%s')\n", imagePath.utf8_str().data());
        missingImageTraced = true;
    } else if (!wxFileName::FileExists(imagePath) || !wxFileName::IsFileReadable(imagePath)) {
        thePrompt().messageBox(wxString::Format("Koralink device software file not found.\n\nFile: '%s'", imagePath),
                               productTitle, wxOK | wxICON_ERROR, nullptr);
    }

    int status;
    for (;;) {
        status = binding.initialize(speedCode, KORALINK_API_VERSION);
        if (status == KORALINK_STAT_OK)
            break;
        tracePrintf("Koralink: failed\n");
        traceKoralinkStatus(status, "koralink.initialize");
        opened = false;
        switch (status) {
        case KORALINK_STAT_CREATE_FILE_ERR:
            tracePrintf("Koralink: busy.\n");
            return loadAdapterBusy;
        case KORALINK_STAT_DRIVER_ERR:
            tracePrintf("Koralink: device found, but device driver not installed.\n");
            if (askToDownloadDriver())
                continue;
            return loadNoAdapter;
        case KORALINK_STAT_WRONG_API_VER:
            tracePrintf("Koralink: wrong DLL API.\n");
            thePrompt().messageBox(wxString::Format("Koralink: Wrong DLL API version (headers API: %i.%i).",
                                                    expectedMajor, expectedMinor),
                                   productTitle, wxOK | wxICON_ERROR, nullptr);
            return loadNoAdapter;
        default:
            return loadNoAdapter;
        }
    }

    opened = true;
    uint8_t mode = 0;
    uint8_t bootloader[3] = {};
    uint8_t firmware[3] = {};
    const int versionStatus = binding.getVersion(&mode, bootloader, firmware);
    if (mode == 'F')
        tracePrintf("Koralink: version %i.%i\n", firmware[0], firmware[1]);
    else
        tracePrintf("Koralink: BL\n");
    const bool old = firmware[0] < expectedMajor || (firmware[0] == expectedMajor && firmware[1] < expectedMinor);
    if (versionStatus == KORALINK_STAT_OK && imageShipped && (mode == 'B' || old)) {
        updating = true;
        offerUpdate(imagePath, mode, firmware);
        updating = false;
    }
    // A failed update that the user cancelled leaves the adapter closed: not an opened adapter,
    // so that the search goes on to the other adapters and the choice of working offline.
    return opened ? loadOpened : loadNoAdapter;
}

void KoralinkConnector::offerUpdate(const wxString& imagePath, uint8_t mode, const uint8_t firmware[3])
{
    const int fromMajor = mode == 'B' ? 0 : firmware[0];
    const int fromMinor = mode == 'B' ? 0 : firmware[1];
    const int offer = labelledMessage(
        "koralinkUpdateOffer",
        wxString::Format("Zentravol Koralink update.\n\nKoralink device software needs to be updated\nfrom version "
                         "%i.%i to %i.%i",
                         fromMajor, fromMinor, expectedMajor, expectedMinor),
        updateCaption, wxOK | wxCANCEL | wxICON_INFORMATION, theMainFrame, "Update", "Later");
    if (offer != wxOK)
        return;

    for (;;) {
        int status;
        {
            std::unique_ptr<eIProgress> progress = thePrompt().progress(
                "Koralink update progress",
                "Device software of your Koralink is being updated.\nDo not turn off your computer!", 100,
                wxPD_APP_MODAL | wxPD_AUTO_HIDE, nullptr);
            {
                std::lock_guard<std::mutex> lock(progressMutex);
                runningProgress = progress.get();
            }
            status = binding.updateSoftware(imagePath.wc_str(), onUpdateProgress, 0);
            {
                std::lock_guard<std::mutex> lock(progressMutex);
                runningProgress = nullptr;
            }
            binding.uninitialize();
        }
        if (status == KORALINK_STAT_OK) {
            clockSleepMs(1500);
            status = binding.initialize(speedCode, KORALINK_API_VERSION);
            if (status == KORALINK_STAT_OK) {
                thePrompt().messageBox("Zentravol Koralink update SUCCESSFUL.", updateCaption,
                                       wxOK | wxICON_INFORMATION, nullptr);
                return;
            }
        }
        const bool corrupted = status == KORALINK_STAT_UPD_FILE_OPEN_ERR ||
                               status == KORALINK_STAT_UPD_WRONG_FILE_ERR ||
                               status == KORALINK_STAT_UPD_FILE_READ_ERR;
        const wxString message = corrupted ? "Zentravol Koralink update FAILED.\n(Update File is corrupted)"
                                           : "Zentravol Koralink update FAILED.\n(Communication errors)";
        const int retry = labelledMessage("koralinkUpdateFailed", message, updateCaption,
                                          wxOK | wxCANCEL | wxICON_WARNING, theMainFrame, "Retry");
        if (retry != wxOK) {
            // The adapter may be left uninitialised here: the connector must not claim it is open.
            binding.uninitialize();
            opened = false;
            return;
        }
        binding.uninitialize();
        clockSleepMs(1000);
        binding.initialize(speedCode, KORALINK_API_VERSION);
    }
}

void KoralinkConnector::uninitialize()
{
    if (!opened)
        return;
    binding.uninitialize();
    opened = false;
}

int KoralinkConnector::getMaxTransferSize() { return maxTransferSize; }

void KoralinkConnector::setListenOnly(bool on) { binding.setParameter(KORALINK_PARAM_SILENT, on ? 1 : 0); }

void KoralinkConnector::setSpeed(int code)
{
    speedCode = librarySpeedOf(code);
    if (opened)
        binding.setSpeed(speedCode);
}

bool KoralinkConnector::writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId)
{
    const bool sent = sendBufferAsFrames(
        identifier, data, length, incrementId, [this](uint32_t word, uint8_t frameLength, const uint8_t* bytes) {
            KoralinkCanMessage message{};
            message.id = word & ~canExtendedFlag;
            message.extended = (word & canExtendedFlag) ? 1 : 0;
            message.dlc = frameLength;
            if (frameLength)
                std::memcpy(message.data, bytes, frameLength);
            const int status = binding.write(&message);
            if (status != KORALINK_STAT_OK)
                noteWriteFailure(status, "koralink.writeBuffer");
            return status == KORALINK_STAT_OK;
        });
    if (!sent)
        return false;
    binding.waitWriteFinish(50);
    return true;
}

bool KoralinkConnector::writeCommand(int code)
{
    KoralinkCanMessage message{};
    message.id = commandIdentifier;
    message.dlc = 4;
    message.data[0] = uint8_t(code);
    const int status = binding.write(&message);
    if (status != KORALINK_STAT_OK)
        noteWriteFailure(status, "koralink.writeCommand");
    return status == KORALINK_STAT_OK;
}

bool KoralinkConnector::writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2,
                                   uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
{
    const uint8_t bytes[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
    return writeSingleFrame(identifier, length, bytes, false);
}

bool KoralinkConnector::writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote)
{
    KoralinkCanMessage message{};
    message.id = identifier & ~canExtendedFlag;
    message.extended = (identifier & canExtendedFlag) ? 1 : 0;
    message.remote = remote ? 1 : 0;
    message.dlc = length;
    if (!remote)
        std::memcpy(message.data, data, 8);
    const int status = binding.write(&message);
    if (status != KORALINK_STAT_OK)
        noteWriteFailure(status, "koralink.writeDataN");
    return status == KORALINK_STAT_OK;
}

bool KoralinkConnector::read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
                             uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag)
{
    int count = 0;
    bool complete = false;
    uint64_t start = clockNowMs();
    while (count < maxFrames) {
        KoralinkCanMessage message{};
        uint32_t timeStamp = 0;
        uint8_t errorByte = 0;
        const int status = binding.read(&message, &timeStamp, &errorByte);
        if (status != KORALINK_STAT_OK && status != KORALINK_STAT_XFER_ERR) {
            if (clockNowMs() - start >= uint64_t(timeoutMs < 0 ? 0 : timeoutMs))
                break;
            clockSleepMs(1);
            continue;
        }
        // A frame with an error byte is still a frame: its bus state is recorded and it is
        // delivered like any other.
        busStatusFlags = status == KORALINK_STAT_OK ? 0 : busStatusOf(errorByte);
        const uint32_t word = message.id | (message.extended ? canExtendedFlag : 0u);
        const uint8_t length = message.dlc > 8 ? 8 : message.dlc;
        notifyCanFrameListener(word, length, message.data, 0);
        if (timeStamp < lastTimestamp)
            ++timestampWraps;
        lastTimestamp = timeStamp;
        if (message.id < filterFrom || message.id > filterTo || (!acceptAnyLength && length != 8)) {
            // Dropped frames do not restart the time-out, and a bus full of them cannot hold
            // the read beyond it either.
            if (clockNowMs() - start >= uint64_t(timeoutMs < 0 ? 0 : timeoutMs))
                break;
            continue;
        }
        storeReceivedFrame(data, identifiers, infos, count, message.id, message.extended != 0, message.data, length,
                           (uint64_t(timestampWraps) << 32) | timeStamp, message.remote != 0);
        ++count;
        if (count == maxFrames) {
            complete = true;
            break;
        }
        start = clockNowMs();
    }
    if (framesRead)
        *framesRead = count;
    if (errorFlag)
        *errorFlag = busStatusFlags != 0 ? 1 : 0;
    return complete;
}

void KoralinkConnector::flush()
{
    if (opened)
        binding.flush();
}

bool KoralinkConnector::isOpen() { return opened; }

wxString KoralinkConnector::getCANbusStatusText()
{
    if ((busStatusFlags & ~busNoErrorRecorded) == 0)
        return "OK";
    wxString text;
    if (busStatusFlags & busOff)
        text = "busoff";
    else if (busStatusFlags & busErrorPassive)
        text = "passive";
    else if (busStatusFlags & busErrorWarning)
        text = "warning";
    else
        text = "normal";
    text += " -";
    if (busStatusFlags & busStuffError)
        text += " stuff";
    if (busStatusFlags & busFormError)
        text += " form";
    if (busStatusFlags & busAckError)
        text += " ack";
    if (busStatusFlags & busBitRecessiveError)
        text += " bitrec";
    if (busStatusFlags & busBitDominantError)
        text += " bitdom";
    if (busStatusFlags & busCrcError)
        text += " crc";
    return text;
}

wxString KoralinkConnector::getName() { return "Koralink"; }

void KoralinkConnector::setFilter(uint32_t from, uint32_t to)
{
    filterFrom = from;
    filterTo = to;
}

void KoralinkConnector::noteWriteFailure(int status, const char* where)
{
    // The library refuses a write with its general error only when its port hung up; the
    // first refusal is traced, the later ones until the port is back are not.
    if (status == KORALINK_STAT_ERROR && opened) {
        if (!portLost.exchange(true))
            tracePrintf("Koralink: port lost\n");
        return;
    }
    traceKoralinkStatus(status, where);
}

bool KoralinkConnector::reopenLostPort()
{
    if (updating)
        return false;
    uninitialize();
    if (binding.initialize(speedCode, KORALINK_API_VERSION) != KORALINK_STAT_OK) {
        binding.uninitialize();
        return false;
    }
    opened = true;
    portLost = false;
    tracePrintf("Koralink: port open again\n");
    return true;
}

void KoralinkConnector::openUnlessUpdating()
{
    if (updating)
        return;
    // A lost port's handle goes before the port is opened anew.
    if (portLost)
        uninitialize();
    if (loadDLL() == loadOpened)
        portLost = false;
}

void KoralinkConnector::closeUnlessUpdating()
{
    if (!updating)
        uninitialize();
}
