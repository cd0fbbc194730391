#include "core/communication.h"

#include "core/adapter_choice_dialog.h"
#include "core/adapter_notifications.h"
#include "core/comm_thread.h"
#include "core/deferred_packet_sender.h"
#include "core/device_record.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/sound.h>

#include <cstring>

eCommunication theCommunication;

namespace {
// The program's message box clears the flag while it is shown.
[[maybe_unused]] const bool promptsFlagRegistered = [] {
    registerPromptsEnabledFlag([] { return theCommunication.arePromptsEnabled(); },
                               [](bool on) { theCommunication.setPromptsEnabled(on); });
    return true;
}();
} // namespace

namespace {

const wxColour black(0, 0, 0);
const wxColour white(255, 255, 255);
const wxColour green(0, 255, 0);
const wxColour yellow(255, 255, 0);
const wxColour red(255, 0, 0);

} // namespace

eCommunication::eCommunication() : active(&peak) {}

eCommunication::~eCommunication() { close(); }

void eCommunication::initialize(eIConnectionView* connectionView)
{
    view = connectionView;
    statusBlinkCounter = 0;
    if (!timer)
        timer = std::make_unique<eCommTimer>(*this);
    if (!thread)
        thread = std::make_unique<eCommThread>(*this);
}

bool eCommunication::playMakePermanentSound()
{
    if (!makePermanentSoundTried) {
        makePermanentSoundTried = true;
        const wxString path = eFolders::join(eFolders::dataFolder(), "snd/makePermanent.wav");
        // The toolkit reports a missing file in a message box: look first.
        if (wxFileExists(path)) {
            auto sound = std::make_unique<wxSound>(path);
            if (sound->IsOk())
                makePermanentSound = std::move(sound);
        }
        if (!makePermanentSound)
            tracePrintf("make-permanent sound not loaded from %s\n", path.utf8_str().data());
    }
    if (!makePermanentSound)
        return false;
    makePermanentSound->Play(wxSOUND_ASYNC);
    return true;
}

void eCommunication::close()
{
    // The view belongs to the frame that is going.
    view = nullptr;
    makePermanentSound.reset();
    if (timer)
        timer->Stop();
    timer.reset();
    // A sender still running would take the lock of a deleted thread object.
    std::vector<eDeferredPacketSender*> running;
    {
        std::lock_guard<std::mutex> guard(senderMutex);
        running = senders;
    }
    for (eDeferredPacketSender* sender : running)
        sender->stop();
    if (thread) {
        stopCommThread();
        thread->clearLogStreamData();
        // Whoever still is inside an exchange finishes it before the lock goes away.
        if (!thread->adapterLock.heldByMe())
            thread->adapterLock.lock();
        std::unique_ptr<eCommThread> dying = std::move(thread);
        lockDepth = 0;
        dying->adapterLock.unlock();
    }
}

void eCommunication::registerSender(eDeferredPacketSender* sender)
{
    std::lock_guard<std::mutex> guard(senderMutex);
    if (std::find(senders.begin(), senders.end(), sender) == senders.end())
        senders.push_back(sender);
}

void eCommunication::unregisterSender(eDeferredPacketSender* sender)
{
    std::lock_guard<std::mutex> guard(senderMutex);
    senders.erase(std::remove(senders.begin(), senders.end(), sender), senders.end());
}

void eCommunication::stopUsingConnector()
{
    connected = false;
    if (thread)
        thread->streamingEnabled = false;
}

std::vector<UsbInterface*> eCommunication::candidates() const
{
    std::vector<UsbInterface*> list = inFront;
    list.push_back(const_cast<KoralinkConnector*>(&koralink));
    list.push_back(const_cast<PeakConnector*>(&peak));
    list.push_back(const_cast<KvaserConnector*>(&kvaser));
    return list;
}

void eCommunication::addConnectorInFront(UsbInterface* connector)
{
    if (connector)
        inFront.push_back(connector);
}

void eCommunication::clearConnectorsInFront()
{
    lock();
    for (UsbInterface* c : inFront)
        if (active == c) {
            stopUsingConnector();
            active = &peak;
        }
    inFront.clear();
    unlock();
}

void eCommunication::connectAdapter()
{
    // The thread polls only a connected, streaming device, and checks both under the lock.
    stopUsingConnector();
    lock();
    for (UsbInterface* c : inFront)
        c->uninitialize();
    peak.uninitialize();
    koralink.uninitialize();
    kvaser.uninitialize();
    adapterOpen = false;
    unlock();

    for (;;) {
        UsbInterface* busyConnector = nullptr;
        UsbInterface* opened = nullptr;
        lock();
        for (UsbInterface* c : candidates()) {
            const int result = c->loadDLL();
            if (result == loadOpened) {
                opened = c;
                break;
            }
            if (result == loadAdapterBusy && !busyConnector)
                busyConnector = c;
        }
        if (opened) {
            active = opened;
            adapterOpen = true;
            active->setFilter(protocolFirstId, protocolLastId);
            unlock();
            break;
        }
        active = &peak;
        unlock();

        const auto kind = busyConnector ? eAdapterChoiceDialog::eKind::adapterInUse
                                        : eAdapterChoiceDialog::eKind::adapterNotFound;
        const wxString busyName = busyConnector ? busyConnector->getName() : wxString();
        if (!eAdapterChoiceDialog::ask(kind, busyName, theMainFrame))
            break;  // "Work offline", or the box was closed
        if (releaseRequest)
            releaseRequest();
    }
    showAdapterState();
}

void eCommunication::showAdapterState()
{
    if (!view)
        return;
    if (adapterOpen) {
        view->setPane(0, "DISCONNECTED", black, white);
        view->setPane(1, active->getName(), black, white);
    } else {
        goOffline();
    }
}

bool eCommunication::handlePendingReconnect()
{
    if (adapterOpen || !reconnectPending)
        return adapterOpen;
    reconnectPending = false;
    if (startOffline)
        goOffline();
    else
        connectAdapter();
    return adapterOpen;
}

void eCommunication::handleAdapterLost()
{
    if (!adapterLost || !promptsEnabled)
        return;
    // An inactive window asks on a later tick, once the user is back.
    if (!isMainWindowActive())
        return;
    adapterLost = false;
    if (eAdapterChoiceDialog::ask(eAdapterChoiceDialog::eKind::adapterLost, wxString(),
                                  theAdapterNotifications.mainWindow())) {
        if (releaseRequest)
            releaseRequest();
        connectAdapter();
    } else {
        stopUsingConnector();
        adapterOpen = false;
        goOffline();
    }
}

void eCommunication::goOffline()
{
    if (!view)
        return;
    view->setPane(0, "OFFLINE", black, white);
    view->setPane(1, "NO ADAPTER", black, white);
}

void eCommunication::updateConnectionStatus(bool isConnected)
{
    const bool was = connected.exchange(isConnected);
    if (!view)
        return;
    if (was && !isConnected)
        view->clearDevicePanes();
    if (isConnected) {
        view->setPane(0, "CONNECTED", black, green);
    } else {
        const bool even = statusBlinkCounter % 2 == 0;
        ++statusBlinkCounter;
        if (devicesFound)
            view->setPane(0, "CONNECTING", black, even ? yellow : white);
        else if (adapterOpen)
            view->setPane(0, "DISCONNECTED", even ? white : black, even ? red : white);
        else
            view->setPane(0, "OFFLINE", black, white);
    }
    view->refreshStatusBar();
    view->updateTitle();
}

void eCommunication::releaseAdapters()
{
    if (!adapterOpen)
        return;
    stopUsingConnector();
    adapterLost = true;
    lock();
    peak.uninitialize();
    koralink.uninitialize();
    kvaser.uninitialize();
    for (UsbInterface* c : inFront)
        c->uninitialize();
    unlock();
}

void eCommunication::reopenKoralinkAdapter()
{
    if (active != &koralink)
        return;
    // Opening closes the port the connector had: nothing may poll it meanwhile.
    if (!koralink.isUpdating())
        stopUsingConnector();
    lock();
    koralink.openUnlessUpdating();
    unlock();
}

bool eCommunication::serviceLostPort()
{
    if (active != &koralink || koralink.isUpdating() || !koralink.isPortLost())
        return false;
    if (koralink.isOpen()) {
        stopUsingConnector();
        lock();
        koralink.closeUnlessUpdating();
        unlock();
        devicesFound = false;
        updateConnectionStatus(false);
        if (view) {
            // No adapter: neither its name nor its bus state stays.
            view->clearDevicePanes();
            view->setPane(1, "NO ADAPTER", black, white);
            view->setPane(2, wxString(), white, black);
        }
    }
    lock();
    const bool back = koralink.reopenLostPort();
    if (back)
        koralink.setFilter(protocolFirstId, protocolLastId);
    unlock();
    if (!back) {
        updateConnectionStatus(false);
        return true;
    }
    showAdapterState();
    return false;
}

void eCommunication::closeKoralinkAdapter()
{
    if (active != &koralink || koralink.isUpdating())
        return;
    stopUsingConnector();
    lock();
    koralink.closeUnlessUpdating();
    unlock();
}

bool eCommunication::read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
                          uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag)
{
    if (maxFrames == 0) {
        if (framesRead)
            *framesRead = 0;
        if (errorFlag)
            *errorFlag = 0;
        return true;
    }
    return active->read(data, maxFrames, acceptAnyLength, timeoutMs, framesRead, identifiers, infos, errorFlag);
}

bool eCommunication::writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId)
{
    return active->writeBuffer(identifier, data, length, incrementId);
}

bool eCommunication::sendBuffer(const uint8_t* data, unsigned length)
{
    if (isFullFrontEnd() && (!connected || logStreamLost))
        return false;
    return active->writeBuffer(packetIdentifier, data, length, true);
}

bool eCommunication::sendCommand(int code, bool quiet)
{
    const bool ok = active->writeCommand(code);
    if (!ok && !quiet)
        wxLogStatus("Send command failed !");
    return ok;
}

bool eCommunication::sendDataID_N(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2,
                                  uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7, bool quiet,
                                  bool remote)
{
    const uint8_t bytes[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
    const bool ok = active->writeSingleFrame(identifier, length, bytes, remote);
    if (!ok && !quiet)
        wxLogStatus("Send command failed !");
    return ok;
}

bool eCommunication::isFullFrontEnd() const { return theMainFrame != nullptr; }

void eCommunication::setFilter(uint32_t from, uint32_t to) { active->setFilter(from, to); }

void eCommunication::setSpeedAll(int speedCode)
{
    peak.setSpeed(speedCode);
    koralink.setSpeed(speedCode);
    kvaser.setSpeed(speedCode);
    for (UsbInterface* c : inFront)
        c->setSpeed(speedCode);
}

void eCommunication::setListenOnlyAll(bool on)
{
    peak.setListenOnly(on);
    koralink.setListenOnly(on);
    kvaser.setListenOnly(on);
    for (UsbInterface* c : inFront)
        c->setListenOnly(on);
}

bool eCommunication::setPromptsEnabled(bool enabled)
{
    promptsEnabled = enabled;
    return enabled;
}

bool eCommunication::sendBootloaderCommand() { return sendCommand(3, false); }

bool eCommunication::canTransmit() const
{
    if (!isFullFrontEnd())
        return true;
    return connected && !logStreamLost;
}

void eCommunication::prepareScopeHeader(const uint8_t fiveBytes[5])
{
    std::memset(scopeFileHeader, 0, sizeof scopeFileHeader);
    const uint32_t magic = 0x736D65EF;
    for (int i = 0; i < 4; ++i)
        scopeFileHeader[i] = uint8_t(magic >> (8 * i));
    scopeFileHeader[4] = 2;
    const uint16_t version = uint16_t(firmwareVersion);
    scopeFileHeader[12] = uint8_t(version >> 8);
    scopeFileHeader[13] = uint8_t(version);
    scopeFileHeader[14] = 0;
    scopeFileHeader[15] = 25;
    std::memcpy(scopeFileHeader + 16, fiveBytes, 5);
}

wxString eCommunication::getStatusText() { return active->getCANbusStatusText(); }

wxString eCommunication::getVersionText() const
{
    if (flags & 1)
        return "-";
    return wxString::Format("%d.%d", int(firmwareMajor), int(firmwareMinor));
}

wxString eCommunication::getVariantText() const
{
    wxString text;
    if (view && view->isDisplayDeviceProject())
        text = (flags & 2) ? "5\"" : "7\"";
    else if (flags & 2)
        text = "DL";
    if (variant & 1) {
        if (!text.empty())
            text += ' ';
        text += "AS";
    }
    return text;
}

wxString eCommunication::getBootloaderText() const { return wxString::Format("BL%d", int(bootloaderVersion)); }

wxString eCommunication::formatVersionNumber(uint16_t number)
{
    return wxString::Format("%d.%d", number / 10, number % 10);
}
