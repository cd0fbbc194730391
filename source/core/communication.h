#pragma once
// The single communication object: every exchange with devices passes through it. It owns
// the four adapter connectors, keeps exactly one of them active and routes all traffic
// through that one, and keeps the connection state.
//
// Adapter selection: connectAdapter tries the Koralink, PEAK and Kvaser connectors in that
// order; the simulator is never tried. A test (or a developer tool) can put connectors of its
// own in front of them with addConnectorInFront; those are then treated like hardware
// connectors (closed, tried first, given the bit rate and listen-only settings).
#include "can/koralink/koralink_connector.h"
#include "can/kvaser/kvaser_connector.h"
#include "can/pcan/peak_connector.h"
#include "can/simulator/kd_simulator_connector.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class wxWindow;
class eCommThread;
class eDeferredPacketSender;
class eCommTimer;
class wxSound;
class eDeviceRecord;
struct eLogRecord;

// What the full front end's main frame offers the communication object: its status bar
// panes and its title. Null in the compact front end. Whether the full front end runs, and
// the parent of the adapter dialogs, come from theMainFrame (foundation/ui_utilities.h).
class eIConnectionView {
public:
    virtual ~eIConnectionView() = default;
    virtual void setPane(int index, const wxString& text, const wxColour& textColour,
                         const wxColour& background) = 0;
    virtual void refreshStatusBar() = 0;
    virtual void updateTitle() = 0;
    // Set while the open project is for the display device family.
    virtual bool isDisplayDeviceProject() = 0;
    // What the panes say of a device (bus state, firmware, type) goes once none answers.
    virtual void clearDevicePanes() {}
};

class eCommunication {
public:
    eCommunication();
    ~eCommunication();
    eCommunication(const eCommunication&) = delete;
    eCommunication& operator=(const eCommunication&) = delete;

    // Full front end: keeps the main frame's status bar view and resets the status blink counter.
    void initialize(eIConnectionView* view);
    eIConnectionView* connectionView() const { return view; }
    // At program end: stops the deferred senders and the thread, then deletes the thread.
    void close();
    // The make-permanent sound ("snd/makePermanent.wav" in the data folder), loaded at its first
    // use, played without waiting; nothing plays when the file or the toolkit's sound device is
    // missing. True when the sound is loaded.
    bool playMakePermanentSound();
    // When connected: the unfinalize command on the packet identifier, under the adapter lock.
    // False when not connected or the write failed.
    bool sendUnfinalize();

    // Adapter choice and connection state.
    void connectAdapter();
    bool handlePendingReconnect();
    // The compact front end's adapter-lost question, asked from its window timer: only while the
    // adapter-lost flag is set, prompts are enabled and the registered main window is active.
    // "Restore" asks the other copies to release and chooses an adapter again; "Work offline"
    // leaves the adapter closed.
    void handleAdapterLost();
    void goOffline();
    void updateConnectionStatus(bool connected);
    void releaseAdapters();
    // Adapter arrival and resume: reopens the Koralink adapter when it is the active one and
    // no adapter update runs. Removal and suspend: closes it on the same terms.
    void reopenKoralinkAdapter();
    void closeKoralinkAdapter();
    // At every tick of the full front end's timer: a Koralink port that hung up is closed
    // (after the connected state is cleared, under the adapter lock) and tried again until an
    // adapter answers on it, as on an arrival. True while the port is lost: nothing else of
    // the connection runs on this tick.
    bool serviceLostPort();

    // Frame I/O through the active connector.
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag);
    bool writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId);
    bool sendBuffer(const uint8_t* data, unsigned length);
    bool sendCommand(int code, bool quiet);
    bool sendDataID_N(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                      uint8_t b5, uint8_t b6, uint8_t b7, bool quiet, bool remote = false);
    void setFilter(uint32_t from, uint32_t to);
    // On the hardware connectors (and those put in front of them), never the simulator.
    void setSpeedAll(int speedCode);
    void setListenOnlyAll(bool on);
    bool setPromptsEnabled(bool enabled);

    bool sendBootloaderCommand();
    bool canTransmit() const;
    // Fills the 128-byte scope file header for a capture.
    void prepareScopeHeader(const uint8_t fiveBytes[5]);
    const uint8_t* scopeHeader() const { return scopeFileHeader; }
    uint8_t* scopeHeader() { return scopeFileHeader; }
    // The last captured scope block, as received.
    uint8_t scopeBlock[4096] = {};
    // A capture was downloaded in this run (loading a file leaves it as it is).
    bool scopeValid = false;

    // Connected-device texts.
    wxString getStatusText();
    wxString getVersionText() const;
    wxString getVariantText() const;
    wxString getBootloaderText() const;
    static wxString formatVersionNumber(uint16_t number);

    // Adapter selection.
    void addConnectorInFront(UsbInterface* connector);
    void clearConnectorsInFront();
    UsbInterface* activeConnector() const { return active; }
    KoralinkConnector& koralinkConnector() { return koralink; }
    PeakConnector& peakConnector() { return peak; }
    KvaserConnector& kvaserConnector() { return kvaser; }
    eKDSimulatorConnector& simulatorConnector() { return simulator; }
    // Asks the other running copies of the program to release their adapter; called before
    // every retry of the adapter choice.
    void setAdapterReleaseRequest(std::function<void()> request) { releaseRequest = std::move(request); }

    // Connection state.
    bool isAdapterOpen() const { return adapterOpen; }
    void setAdapterOpen(bool on) { adapterOpen = on; }
    bool isConnected() const { return connected; }
    void setConnected(bool on) { connected = on; }
    bool isAdapterLost() const { return adapterLost; }
    void setAdapterLost(bool on) { adapterLost = on; }
    bool isReconnectPending() const { return reconnectPending; }
    void setStartOffline(bool on) { startOffline = on; }
    // After a read of the device's configuration its parts are replaced with the device
    // folder's "aaa_" part files (set by the start-up; no switch of the program sets it).
    bool loadsTestData() const { return loadTestData; }
    void setLoadTestData(bool on) { loadTestData = on; }
    bool arePromptsEnabled() const { return promptsEnabled; }
    bool areDevicesFound() const { return devicesFound; }
    void setDevicesFound(bool on) { devicesFound = on; }
    bool isLogStreamLost() const { return logStreamLost; }
    void setLogStreamLost(bool on) { logStreamLost = on; }
    bool isBusy() const { return busy; }
    void setBusy(bool on) { busy = on; }
    // The full front end's main frame exists.
    bool isFullFrontEnd() const;
    uint8_t lastAckResult() const { return lastAck; }
    void setLastAckResult(uint8_t result) { lastAck = result; }

    // Connected-device state, filled by the device services.
    uint8_t status = 0;
    int16_t firmwareVersion = -2;  // major x 10 + minor
    uint8_t firmwareMinor = 9;
    int16_t firmwareMajor = -2;
    uint8_t bootloaderVersion = 0;
    uint16_t firmwareCrc = 0;
    uint8_t deviceState = 0;
    uint8_t flags = 0;    // bit 0 bootloader mode, bit 1 data-logging or 5-inch variant
    uint8_t variant = 0;  // bit 0 the "AS" variant

    // ---- Full front end's device protocol ----
    // Receive side of packets and buffer requests (communication_receive.cpp).
    int waitForAck(uint8_t expectedNumber);
    int waitForBuffer(uint8_t expectedNumber, uint8_t* destination, int maximumSize);
    // One buffer reply whose request the caller made: header in the first 8 bytes, then the
    // data; n + 8 or -1. The CRC is left to the caller.
    int receiveBufferReply(uint8_t* destination, int capacity);
    void waitForReadQueueEmpty();
    // Reads and drops every frame still pending (a late or repeated answer), traced with why.
    int dropPendingFrames(const char* before);
    static const char* getAckResultName(int code);
    void demixLogFrames(uint8_t* frames, int count);

    // Password protection: the 32-byte proof sent to the device and the value the device
    // scrambles its data frames with, both derived from the password and the current device's
    // identity. Neither is traced or stored.
    void deriveStreamKey(bool enabled, const uint8_t* password, size_t length);
    void clearStreamKey();
    const uint8_t* passwordBlock() const { return passwordProof; }
    // Read by the communication thread without a lock.
    uint64_t streamValue() const { return streamScramble.load(); }

    // Adapter lock of the communication thread; nothing while there is no thread. The owner
    // may take it again (a timer tick's exchange from a modal loop inside another exchange):
    // only the outermost unlock releases it.
    void lock();
    void unlock();
    // Running deferred senders; close() stops them before the lock they use goes away.
    void registerSender(eDeferredPacketSender* sender);
    void unregisterSender(eDeferredPacketSender* sender);
    eCommThread* commThread() const { return thread.get(); }
    eCommTimer* commTimer() const { return timer.get(); }
    bool isThreadStarted() const { return threadStarted; }
    bool establishConnection();
    // Runs the communication thread (once); establishConnection does it in the full front end.
    bool startCommThread();
    // Ends the running communication thread and waits for it; its records stay.
    void stopCommThread();
    // The checks after connecting.
    bool afterConnect(eCommTimer* commTimer, bool compare);
    // Receives the records the timer drains from the thread (the live log store).
    void setLogRecordSink(std::function<void(std::vector<eLogRecord>&)> sink) { logRecordSink = std::move(sink); }
    void drainLogRecords();
    // The status bar's share of a timer tick: the bus state text while the adapter is open
    // (else null), and whether the tick took in the log.
    void refreshBusStatePane(bool logProcessed);
    std::function<void(const wxString* busState, bool logProcessed)> statusTick;
    bool isPaused() const { return paused; }
    void setPaused(bool on) { paused = on; }

    // Device list (device_enumeration.cpp).
    bool enumAllDevices(bool incremental);
    int findLastUsedDevice(int fallbackIndex);
    bool selectDevice(int index, int timeoutMs);
    bool sendSelect(eDeviceRecord& record, int timeoutMs);

    // Device access (device_access.cpp).
    // After a restart: up to 40 selects of 100 ms each, 50 ms apart. No lock.
    bool selectAfterUpgrade(eDeviceRecord& record);
    // The release frames of the connected device, under the adapter lock.
    bool sendRelease() { return sendUnfinalize(); }
    void flushAdapter(bool once);
    void pauseCommThread();
    void resumeCommThread();
    // The checks after connecting, set by the full front end; afterConnect runs them.
    std::function<bool(eCommTimer*, bool)> connectChecks;
    void clearDeviceList();
    int deviceCount() const { return int(deviceList.size()); }
    eDeviceRecord* deviceAt(int index) const;
    int currentDeviceIndex() const { return currentDevice; }
    eDeviceRecord* currentDeviceRecord() const { return deviceAt(currentDevice); }
    // The main frame's device selector, told the index an enumeration chose.
    std::function<void(int)> deviceChosen;
    static constexpr int maxDevices = 5;

    static constexpr uint32_t protocolFirstId = 20;
    static constexpr uint32_t protocolLastId = 23;
    static constexpr uint32_t packetIdentifier = 0x012;

private:
    // Hardware connectors (and those in front of them) in the order they are tried.
    std::vector<UsbInterface*> candidates() const;
    void showAdapterState();
    // Before a connector is closed or switched: no poll may start on it any more.
    void stopUsingConnector();

    KoralinkConnector koralink;
    PeakConnector peak;
    KvaserConnector kvaser;
    eKDSimulatorConnector simulator;
    // Written on the GUI thread under the adapter lock; other threads read it under the lock.
    UsbInterface* active = nullptr;
    std::vector<UsbInterface*> inFront;
    std::function<void()> releaseRequest;

    std::atomic<bool> connected{false};
    eIConnectionView* view = nullptr;
    std::atomic<bool> busy{false};
    std::atomic<bool> logStreamLost{false};
    uint8_t lastAck = 0;
    std::atomic<bool> promptsEnabled{true};
    std::atomic<bool> devicesFound{false};
    std::atomic<bool> reconnectPending{true};
    std::atomic<bool> adapterOpen{false};
    std::atomic<bool> adapterLost{false};
    std::atomic<bool> startOffline{false};
    std::atomic<bool> loadTestData{false};
    std::unique_ptr<wxSound> makePermanentSound;
    bool makePermanentSoundTried = false;
    std::unique_ptr<eCommThread> thread;
    std::unique_ptr<eCommTimer> timer;
    std::atomic<bool> threadStarted{false};
    std::atomic<bool> paused{false};
    std::function<void(std::vector<eLogRecord>&)> logRecordSink;
    // Guarded by the adapter lock: how often its owner holds it, and a CRC message found under
    // it, shown by the GUI thread once it releases the lock.
    int lockDepth = 0;
    wxString pendingCrcMessage;
    std::mutex senderMutex;
    std::vector<eDeferredPacketSender*> senders;
    // Fills the connected-device state from one select reply; false (state reset) when refused.
    bool takeSelectReply(const uint8_t reply[8]);
    uint8_t passwordProof[32] = {};
    std::atomic<uint64_t> streamScramble{0};
    std::vector<std::unique_ptr<eDeviceRecord>> deviceList;
    int currentDevice = -1;
    unsigned statusBlinkCounter = 0;
    uint8_t scopeFileHeader[128] = {};
};

// The program's one communication object.
extern eCommunication theCommunication;
