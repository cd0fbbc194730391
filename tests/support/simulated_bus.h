#pragma once
// A simulated CAN bus on the virtual clock, for protocol tests.
//
// Stations on the bus:
//  - nodes (eSimNode): plain classes that react to frames and schedule replies; simulated
//    devices derive from eSimNode;
//  - adapters (eSimulatedBusAdapter): UsbInterface connectors that the program uses, e.g. put in
//    front of the others with eCommunication::addConnectorInFront.
//
// Every station has a bit rate (speed code). A frame is heard only by stations at the
// sender's rate; a station at another rate sees a CAN error instead (an adapter reports it in
// the error flag of its next read and in its status text). A frame that no other active
// station at its rate could acknowledge is logged as not acknowledged and the sender sees an
// error too. A listen-only station hears frames but neither sends nor acknowledges.
//
// Time: the bus fires scheduled events whenever the virtual clock advances (every sleep of the
// code under test, or eVirtualClock::advance in the test). Frames travel without delay unless
// a fault script delays them; time stamps are microseconds since the adapter was opened.
// With chargeWireTime(true) every frame takes its time on the wire at the sender's bit rate
// (frameBits, stuff bits left out): frames queue behind the one on the wire, are delivered
// (and logged) when their last bit is through, and a write of the adapter returns only then,
// so the clock of the code under test moves on by that time.
//
// Every frame put on the bus is logged (time, sender, frame as delivered, rate, fault applied).
// Fault scripts act on matching frames: drop the n-th, corrupt a byte, delay, duplicate, or go
// silent from the n-th on.
//
// Adding a node:
//
//     class eEchoNode : public eSimNode {
//     public:
//         eEchoNode() : eSimNode("echo") {}
//         void onFrame(const eSimFrame& f, uint64_t) override {
//             if (f.id == 0x100) sendAfterUs(200, eSimFrame::make(0x101, {f.data[0]}));
//         }
//     };
//     eScopedVirtualClock clock;
//     eSimulatedBus bus(clock.clock);
//     eEchoNode echo;  bus.attach(echo);
//     eSimulatedBusAdapter adapter(bus);  adapter.loadDLL();
//
// Faults, e.g. lose the device's second reply frame, or let it fall silent after two:
//
//     bus.addFault(eBusFault::dropNth(2, "device", 52));
//     bus.addFault(eBusFault::silentFrom(3, "device"));
//
// Reading what the program sent: bus.framesFrom("SIMBUS") (the adapter's name), each entry
// with time, frame, rate, whether it was acknowledged and the fault applied to it.
// support/bus_peer_node.h has a ready node that records what it hears and sends on cue.
//
// Nodes must outlive their attachment (detach or destroy the bus first); the destructor of a
// node detaches it.
#include "can/usb_interface.h"
#include "support/virtual_clock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct eSimFrame {
    uint32_t id = 0;  // identifier word, bit 29 = extended
    uint8_t length = 8;
    uint8_t data[8] = {};
    bool remote = false;

    static eSimFrame make(uint32_t id, std::initializer_list<uint8_t> bytes);
    bool operator==(const eSimFrame& o) const;
};

struct eBusLogEntry {
    uint64_t timeUs = 0;    // virtual clock, microseconds
    std::string sender;
    eSimFrame frame;        // as delivered (after corruption)
    int speedCode = 0;
    bool acknowledged = true;
    std::string fault;      // "", "dropped", "corrupted", "delayed", "duplicate", "silenced"
};

struct eBusFault {
    enum class eKind { drop, corrupt, delay, duplicate, silence };
    eKind kind = eKind::drop;
    std::string sender;        // empty: any sender
    int64_t identifier = -1;   // identifier word; -1: any
    int nth = 1;               // the n-th matching frame (from 1); 0: every matching frame
    int byteIndex = 0;         // corrupt: which byte, and the bits to flip
    uint8_t xorMask = 0x01;
    uint64_t delayUs = 0;      // delay

    static eBusFault dropNth(int nth, const std::string& sender = "", int64_t identifier = -1);
    static eBusFault corruptNth(int nth, int byteIndex, uint8_t xorMask, const std::string& sender = "",
                                int64_t identifier = -1);
    static eBusFault delayNth(int nth, uint64_t delayUs, const std::string& sender = "", int64_t identifier = -1);
    static eBusFault duplicateNth(int nth, const std::string& sender = "", int64_t identifier = -1);
    // The sender falls silent from its n-th matching frame on.
    static eBusFault silentFrom(int nth, const std::string& sender, int64_t identifier = -1);
};

class eSimulatedBus;

// Common part of nodes and adapters.
class eBusStation {
public:
    explicit eBusStation(std::string name, int speedCode);
    virtual ~eBusStation();
    const std::string& name() const { return stationName; }
    int speedCode = canSpeed1M;
    bool listenOnly = false;

protected:
    friend class eSimulatedBus;
    // A frame at this station's rate from another station.
    virtual void receive(const eSimFrame& frame, uint64_t timeUs) = 0;
    // A frame at another rate, or one of ours that nobody acknowledged.
    virtual void busError(const char* what) = 0;
    virtual bool hearsFrames() const { return true; }
    eSimulatedBus* bus = nullptr;

private:
    std::string stationName;
};

class eSimNode : public eBusStation {
public:
    explicit eSimNode(std::string name, int speedCode = canSpeed1M) : eBusStation(std::move(name), speedCode) {}

    virtual void onFrame(const eSimFrame& frame, uint64_t timeUs) {}
    virtual void onBusError(const char* what) {}
    int busErrors() const { return errors; }

protected:
    void send(const eSimFrame& frame);
    void sendAfterUs(uint64_t delayUs, const eSimFrame& frame);
    void afterUs(uint64_t delayUs, std::function<void()> action);
    uint64_t nowUs() const;

private:
    void receive(const eSimFrame& frame, uint64_t timeUs) override { onFrame(frame, timeUs); }
    void busError(const char* what) override
    {
        ++errors;
        onBusError(what);
    }
    int errors = 0;
};

class eSimulatedBus {
public:
    explicit eSimulatedBus(eVirtualClock& clock);
    ~eSimulatedBus();

    void attach(eBusStation& station);
    void detach(eBusStation& station);

    // Puts a frame on the bus now, as sent by station. Returns when (virtual ns) it is off the
    // wire: now, unless wire time is charged.
    uint64_t transmit(eBusStation& sender, const eSimFrame& frame);
    // Runs action when the virtual clock reaches now + delayUs.
    void schedule(uint64_t delayUs, std::function<void()> action);

    void addFault(const eBusFault& fault);
    void clearFaults();

    // Off by default: frames take no time, as every test written before the option expects.
    void chargeWireTime(bool on);
    // Bits of a frame without stuff bits, the 3-bit intermission included: 47 + 8 per data
    // byte with a standard identifier, 67 + 8 with an extended one; remote frames carry no data.
    static uint32_t frameBits(const eSimFrame& frame);
    // Time of frameBits at a speed code's bit rate.
    static uint64_t wireTimeNs(const eSimFrame& frame, int speedCode);

    std::vector<eBusLogEntry> log() const;
    std::vector<eBusLogEntry> framesFrom(const std::string& sender) const;
    void clearLog();

    // Bus time: while a scheduled event runs, the time it was scheduled for (one advance of
    // the clock may fire several events), else the clock's.
    uint64_t nowUs() const { return nowNs() / 1000; }
    uint64_t nowNs() const { return firing ? firingNs : clock.nowNs(); }
    eVirtualClock& virtualClock() { return clock; }

private:
    friend class eSimulatedBusAdapter;
    struct eState;
    struct eFaultState {
        eBusFault fault;
        int seen = 0;
        bool triggered = false;
    };
    uint64_t carry(eBusStation* sender, const eSimFrame& frame, int speedCode, const std::string& fault);
    void deliver(eBusStation* sender, const eSimFrame& frame, int speedCode, const std::string& fault);
    void onClock(uint64_t nowNs);
    void runDue();

    eVirtualClock& clock;
    std::shared_ptr<eState> alive;
    mutable std::recursive_mutex mutex;
    std::vector<eBusStation*> stations;
    std::multimap<uint64_t, std::function<void()>> events;  // by virtual time in ns
    std::vector<eFaultState> faults;
    std::vector<eBusLogEntry> entries;
    bool running = false;
    bool firing = false;
    uint64_t firingNs = 0;
    bool wireTime = false;
    uint64_t wireFreeNs = 0;  // when the frame on the wire is through
};

// The program's side of the bus: a CAN adapter with the hardware connectors' contract.
class eSimulatedBusAdapter : public eBusStation, public UsbInterface {
public:
    explicit eSimulatedBusAdapter(eSimulatedBus& bus, std::string name = "SIMBUS");
    ~eSimulatedBusAdapter() override;

    // What loadDLL answers: 2 opens, 1 reports the adapter as busy, 0 as missing.
    int openResult = loadOpened;
    // Refuses the n-th frame handed to it from now on (1 = the next), 0 = none.
    void refuseFrame(int nth) { refuseAt = nth ? framesHanded + nth : 0; }
    int loadCalls = 0;
    int uninitializeCalls = 0;
    // When set, every loadDLL and uninitialize appends "open <name>" or "close <name>".
    std::vector<std::string>* callLog = nullptr;
    // Runs on every loadDLL before openResult is looked at.
    std::function<void()> onLoad;

    int loadDLL() override;
    void uninitialize() override;
    // The largest buffer piece the adapter carries (a slow connector takes 256).
    int maxTransferSize = 61440;
    int getMaxTransferSize() override { return maxTransferSize; }
    void setListenOnly(bool on) override { listenOnly = on; }
    void setSpeed(int code) override { speedCode = (code >= 0 && code <= 3) ? code : canSpeed1M; }
    bool writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId) override;
    bool writeCommand(int code) override;
    bool writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote) override;
    bool writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                    uint8_t b5, uint8_t b6, uint8_t b7) override;
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) override;
    void flush() override;
    bool isOpen() override { return open; }
    wxString getCANbusStatusText() override;
    wxString getName() override { return wxString::FromUTF8(name()); }
    void setFilter(uint32_t from, uint32_t to) override
    {
        filterFrom = from;
        filterTo = to;
    }
    uint32_t acceptedFrom() const { return filterFrom; }
    uint32_t acceptedTo() const { return filterTo; }
    size_t pendingFrames() const;
    // How often the program flushed the adapter.
    int flushes = 0;

private:
    struct eReceived {
        eSimFrame frame;
        uint64_t timeUs;
    };
    void receive(const eSimFrame& frame, uint64_t timeUs) override;
    void busError(const char* what) override;
    bool hearsFrames() const override { return open; }
    bool writeFrame(const eSimFrame& frame);

    eSimulatedBus& theBus;
    bool open = false;
    uint64_t openedUs = 0;
    uint32_t filterFrom = 0;
    uint32_t filterTo = 0xFFFFFFFFu;
    std::deque<eReceived> received;
    bool errorPending = false;
    std::string lastError;
    int framesHanded = 0;
    int refuseAt = 0;
};
