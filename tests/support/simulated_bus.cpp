/*
 * Carries frames between stations in virtual time and gives the program under test an adapter onto
 * that traffic. A frame enters through transmit, where the fault list may alter, drop or delay it,
 * then passes through carry, which charges wire time if asked, to deliver, which logs it and calls
 * the stations. Anything that happens later sits in one event map keyed by nanoseconds, which
 * runDue empties whenever the clock reports an advance. One recursive mutex guards this state,
 * since a station may send, schedule or detach from inside a callback. The adapter queues what it
 * hears until read takes it, and read moves the clock on while it waits.
 */
#include "support/simulated_bus.h"

#include "foundation/trace.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>

// ---- frames and faults ----------------------------------------------------------------

eSimFrame eSimFrame::make(uint32_t id, std::initializer_list<uint8_t> bytes)
{
    eSimFrame f;
    f.id = id;
    // Bytes past the eighth are dropped, and the ones not given stay zero from the member
    // initialiser.
    f.length = uint8_t(std::min<size_t>(bytes.size(), 8));
    std::copy_n(bytes.begin(), f.length, f.data);
    return f;
}

bool eSimFrame::operator==(const eSimFrame& o) const
{
    // All eight data bytes count, even those beyond length, so builders of short frames have to
    // leave the tail zero for equal frames to compare equal.
    return id == o.id && length == o.length && remote == o.remote && std::memcmp(data, o.data, 8) == 0;
}

namespace {
// Fills the fields every kind shares; byteIndex, xorMask and delayUs keep their defaults until the
// caller sets them.
eBusFault makeFault(eBusFault::eKind kind, int nth, const std::string& sender, int64_t identifier)
{
    eBusFault f;
    f.kind = kind;
    f.nth = nth;
    f.sender = sender;
    f.identifier = identifier;
    return f;
}
} // namespace

eBusFault eBusFault::dropNth(int nth, const std::string& sender, int64_t identifier)
{
    return makeFault(eKind::drop, nth, sender, identifier);
}

eBusFault eBusFault::corruptNth(int nth, int byteIndex, uint8_t xorMask, const std::string& sender,
                                int64_t identifier)
{
    // The mask flips bits rather than setting a value: mask 0x01 turns 0x10 into 0x11, and mask 0
    // leaves the byte as it was.
    eBusFault f = makeFault(eKind::corrupt, nth, sender, identifier);
    f.byteIndex = byteIndex;
    f.xorMask = xorMask;
    return f;
}

eBusFault eBusFault::delayNth(int nth, uint64_t delayUs, const std::string& sender, int64_t identifier)
{
    eBusFault f = makeFault(eKind::delay, nth, sender, identifier);
    f.delayUs = delayUs;
    return f;
}

eBusFault eBusFault::duplicateNth(int nth, const std::string& sender, int64_t identifier)
{
    return makeFault(eKind::duplicate, nth, sender, identifier);
}

eBusFault eBusFault::silentFrom(int nth, const std::string& sender, int64_t identifier)
{
    return makeFault(eKind::silence, nth, sender, identifier);
}

// ---- stations ---------------------------------------------------------------------------

eBusStation::eBusStation(std::string name, int speed) : speedCode(speed), stationName(std::move(name)) {}

eBusStation::~eBusStation()
{
    // The derived part is already gone here, which detach can bear because it only compares the
    // address and clears the pointer. The pointer is null if the bus went first.
    if (bus)
        bus->detach(*this);
}

void eSimNode::send(const eSimFrame& frame)
{
    if (bus && !listenOnly)
        bus->transmit(*this, frame);
}

void eSimNode::sendAfterUs(uint64_t delayUs, const eSimFrame& frame)
{
    // The action holds the bare node pointer and detaching does not cancel it, so the node has to
    // live until the action has run. send looks at bus and listenOnly again at that moment, so a
    // node that has been detached by then sends nothing.
    if (bus)
        bus->schedule(delayUs, [this, frame] { send(frame); });
}

void eSimNode::afterUs(uint64_t delayUs, std::function<void()> action)
{
    if (bus)
        bus->schedule(delayUs, std::move(action));
}

uint64_t eSimNode::nowUs() const { return bus ? bus->nowUs() : 0; }

// ---- the bus ------------------------------------------------------------------------------

struct eSimulatedBus::eState {
    // Way back to the bus for the clock's listener, which holds it weakly and so does not keep it
    // alive.
    eSimulatedBus* bus;
};

eSimulatedBus::eSimulatedBus(eVirtualClock& c) : clock(c), alive(std::make_shared<eState>(eState{this}))
{
    // The listener stays registered with the clock after the bus is destroyed. Capturing a weak
    // pointer instead of this turns such late calls into no-ops.
    std::weak_ptr<eState> weak = alive;
    clock.addListener([weak](uint64_t nowNs) {
        if (auto state = weak.lock())
            state->bus->onClock(nowNs);
    });
}

eSimulatedBus::~eSimulatedBus()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    alive.reset();
    // Stations may outlive the bus; clearing their pointer keeps their destructors and sends from
    // reaching a dead one.
    for (eBusStation* s : stations)
        s->bus = nullptr;
    stations.clear();
    events.clear();
}

void eSimulatedBus::attach(eBusStation& station)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Attaching twice must not list a station twice, or it would hear each frame twice. A station
    // on another bus is moved, as it has room for one bus pointer.
    if (station.bus == this)
        return;
    if (station.bus)
        station.bus->detach(station);
    station.bus = this;
    stations.push_back(&station);
}

void eSimulatedBus::detach(eBusStation& station)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    stations.erase(std::remove(stations.begin(), stations.end(), &station), stations.end());
    station.bus = nullptr;
}

void eSimulatedBus::schedule(uint64_t delayUs, std::function<void()> action)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Counts from the bus's time, not the clock's. If the clock jumps 1000 us and an event due at
    // 200 us schedules another 300 us on, that one is due at 500 us and still fires within the
    // same jump.
    events.emplace(nowNs() + delayUs * 1000, std::move(action));
}

void eSimulatedBus::addFault(const eBusFault& fault)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Counting starts at zero here, so nth refers to matching frames sent after the fault was
    // added.
    faults.push_back({fault, 0, false});
}

void eSimulatedBus::clearFaults()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    faults.clear();
}

std::vector<eBusLogEntry> eSimulatedBus::log() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Returns a copy, so the caller can walk it while the bus goes on logging.
    return entries;
}

std::vector<eBusLogEntry> eSimulatedBus::framesFrom(const std::string& sender) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<eBusLogEntry> out;
    for (const auto& e : entries)
        if (e.sender == sender)
            out.push_back(e);
    return out;
}

void eSimulatedBus::clearLog()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    entries.clear();
}

void eSimulatedBus::chargeWireTime(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    wireTime = on;
}

uint32_t eSimulatedBus::frameBits(const eSimFrame& frame)
{
    // SOF, identifier, RTR, IDE, r0, DLC, CRC and its delimiter, ACK slot and delimiter, EOF,
    // intermission; an extended identifier adds SRR, 18 identifier bits and r1.
    const bool extended = frame.id & canExtendedFlag;
    const uint32_t dataBytes = frame.remote ? 0 : std::min<uint32_t>(frame.length, 8);
    return (extended ? 67u : 47u) + 8u * dataBytes;
}

uint64_t eSimulatedBus::wireTimeNs(const eSimFrame& frame, int speedCode)
{
    // The 64-bit factor matters: 111 bits, a standard frame with 8 data bytes, times 1000000000
    // overflows 32 bits. At 1 Mbit/s the result is 111000 ns.
    return uint64_t(frameBits(frame)) * 1000000000ull / uint64_t(canSpeedBitRate(speedCode));
}

uint64_t eSimulatedBus::transmit(eBusStation& sender, const eSimFrame& original)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    eSimFrame frame = original;
    bool drop = false;
    bool silenced = false;
    bool duplicate = false;
    bool corrupted = false;
    uint64_t delayUs = 0;
    // Each fault keeps its own count and sees every frame that matches it, even one that another
    // fault drops, so several faults can act on the same frame.
    for (auto& fs : faults) {
        const eBusFault& f = fs.fault;
        if (!f.sender.empty() && f.sender != sender.name())
            continue;
        if (f.identifier >= 0 && uint32_t(f.identifier) != frame.id)
            continue;
        ++fs.seen;
        // With nth 2, a drop hits only the second match, while silence hits the second and all
        // later ones. An nth of 0 hits every match for either.
        const bool hit = f.kind == eBusFault::eKind::silence ? (fs.seen >= f.nth) : (f.nth == 0 || fs.seen == f.nth);
        if (!hit)
            continue;
        switch (f.kind) {
        case eBusFault::eKind::drop: drop = true; break;
        case eBusFault::eKind::silence: silenced = true; break;
        case eBusFault::eKind::duplicate: duplicate = true; break;
        // Delays add up: two matching faults of 100 and 200 us hold the frame for 300 us.
        case eBusFault::eKind::delay: delayUs += f.delayUs; break;
        case eBusFault::eKind::corrupt:
            if (f.byteIndex >= 0 && f.byteIndex < 8) {
                frame.data[f.byteIndex] ^= f.xorMask;
                corrupted = true;
            }
            break;
        }
    }
    // Taken now, so a delayed or queued frame keeps the rate it was sent at even if the sender
    // changes speed meanwhile.
    const int speed = sender.speedCode;
    if (drop || silenced) {
        // A lost frame is logged but reaches no station, and the sender gets no bus error for it.
        // When both kinds hit, the entry says dropped.
        entries.push_back({nowUs(), sender.name(), frame, speed, false, drop ? "dropped" : "silenced"});
        return nowNs();
    }
    const std::string note = corrupted ? "corrupted" : "";
    eBusStation* from = &sender;
    if (delayUs) {
        const std::string senderName = sender.name();
        schedule(delayUs, [this, from, senderName, frame, speed, duplicate] {
            // The sender may have left the bus meanwhile: deliver on its behalf.
            eBusStation* s = std::find(stations.begin(), stations.end(), from) != stations.end() ? from : nullptr;
            carry(s, frame, speed, "delayed");
            if (duplicate)
                carry(s, frame, speed, "duplicate");
            (void)senderName;
        });
        // The sender does not wait for a delayed frame, so the time returned is now, even with
        // wire time charged.
        return nowNs();
    }
    uint64_t offWire = carry(from, frame, speed, note);
    // With wire time charged the copy queues behind the first frame, so the sender is held until
    // both are through.
    if (duplicate)
        offWire = carry(from, frame, speed, "duplicate");
    return offWire;
}

// Delivers at once when wire time is off; otherwise books the delivery for the moment the last bit
// is through and returns that moment.
uint64_t eSimulatedBus::carry(eBusStation* sender, const eSimFrame& frame, int speedCode, const std::string& fault)
{
    if (!wireTime) {
        deliver(sender, frame, speedCode, fault);
        return nowNs();
    }
    // One frame on the wire at a time: the next starts when the one before is through.
    const uint64_t end = std::max(nowNs(), wireFreeNs) + wireTimeNs(frame, speedCode);
    // Two frames of 111 us sent together at time 0 end at 111 us and 222 us, because the second
    // starts from this value.
    wireFreeNs = end;
    events.emplace(end, [this, sender, frame, speedCode, fault] {
        eBusStation* s = std::find(stations.begin(), stations.end(), sender) != stations.end() ? sender : nullptr;
        deliver(s, frame, speedCode, fault);
    });
    return end;
}

// Sorts the stations into lists before calling any of them, since a callback may attach or detach
// stations and so change the vector being walked. Each one is looked up again just before its
// call. A null sender, one that has left the bus, is logged as "?" and gets no error.
void eSimulatedBus::deliver(eBusStation* sender, const eSimFrame& frame, int speedCode, const std::string& fault)
{
    const uint64_t t = nowUs();
    bool acknowledged = false;
    std::vector<eBusStation*> hearing;
    std::vector<eBusStation*> mismatched;
    for (eBusStation* s : stations) {
        if (s == sender || !s->hearsFrames())
            continue;
        if (s->speedCode == speedCode) {
            hearing.push_back(s);
            // A listen-only station receives the frame but does not count as an acknowledgement.
            if (!s->listenOnly)
                acknowledged = true;
        } else {
            mismatched.push_back(s);
        }
    }
    // Logged before the receivers run, so a reply sent from inside receive comes after the frame
    // that caused it.
    entries.push_back({t, sender ? sender->name() : std::string("?"), frame, speedCode, acknowledged, fault});
    for (eBusStation* s : hearing)
        if (std::find(stations.begin(), stations.end(), s) != stations.end())
            s->receive(frame, t);
    for (eBusStation* s : mismatched)
        if (std::find(stations.begin(), stations.end(), s) != stations.end())
            s->busError("bit rate mismatch");
    if (!acknowledged && sender && std::find(stations.begin(), stations.end(), sender) != stations.end())
        sender->busError("no acknowledgement");
}

void eSimulatedBus::onClock(uint64_t)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    runDue();
}

void eSimulatedBus::runDue()
{
    // An action may itself advance the clock, which leads back here. The inner call returns, and
    // the outer loop reads the clock afresh each round and picks up whatever became due.
    if (running)
        return;
    running = true;
    for (;;) {
        auto it = events.begin();
        if (it == events.end() || it->first > clock.nowNs())
            break;
        // Moved out and erased before it runs, because the action may add events to the map.
        // Events with the same time run in the order they were scheduled.
        auto action = std::move(it->second);
        firingNs = it->first;
        events.erase(it);
        // From here nowNs answers with the event's due time instead of the clock's. An action that
        // keeps rescheduling itself with no delay would therefore keep this loop from ending.
        firing = true;
        action();
        firing = false;
    }
    running = false;
}

// ---- the adapter ----------------------------------------------------------------------------

eSimulatedBusAdapter::eSimulatedBusAdapter(eSimulatedBus& bus, std::string name)
    : eBusStation(std::move(name), canSpeed1M), theBus(bus)
{
    // On the bus from construction, but hearsFrames stays false until loadDLL opens it, so until
    // then it neither hears nor acknowledges.
    bus.attach(*this);
}

eSimulatedBusAdapter::~eSimulatedBusAdapter() = default;

int eSimulatedBusAdapter::loadDLL()
{
    ++loadCalls;
    if (callLog)
        callLog->push_back("open " + name());
    // Runs before openResult is read, so the hook can still change the outcome of this very call.
    if (onLoad)
        onLoad();
    if (openResult != loadOpened)
        return openResult;
    open = true;
    // Zero point for the time stamps that read hands out.
    openedUs = theBus.nowUs();
    received.clear();
    errorPending = false;
    lastError.clear();
    return loadOpened;
}

void eSimulatedBusAdapter::uninitialize()
{
    ++uninitializeCalls;
    if (callLog)
        callLog->push_back("close " + name());
    open = false;
    received.clear();
}

void eSimulatedBusAdapter::receive(const eSimFrame& frame, uint64_t timeUs) { received.push_back({frame, timeUs}); }

void eSimulatedBusAdapter::busError(const char* what)
{
    // The flag and the text are consumed apart: read clears the flag, getCANbusStatusText the
    // text. Only the latest text is kept.
    errorPending = true;
    lastError = what;
}

size_t eSimulatedBusAdapter::pendingFrames() const { return received.size(); }

bool eSimulatedBusAdapter::writeFrame(const eSimFrame& frame)
{
    if (!open || listenOnly)
        return false;
    // Counts only frames handed over while open and able to send. After 5 such frames,
    // refuseFrame(2) sets refuseAt to 7, and the seventh is refused without reaching the bus.
    ++framesHanded;
    if (refuseAt && framesHanded == refuseAt) {
        tracePrintf("%s: write refused (frame %d)\n", name().c_str(), framesHanded);
        return false;
    }
    const uint64_t offWire = theBus.transmit(*this, frame);
    // The write lasts until the frame is through, so the caller's clock pays its wire time.
    eVirtualClock& clock = theBus.virtualClock();
    const uint64_t now = clock.nowNs();
    // The advance also fires the delivery event, so receivers have normally been called by the
    // time the write returns. True means the bus took the frame, not that anyone acknowledged it.
    if (offWire > now)
        clock.advance(offWire - now);
    return true;
}

bool eSimulatedBusAdapter::writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId)
{
    // Rounds up to whole frames: 20 bytes go out as 8, 8 and 4. A length of 0 still sends one
    // empty frame, and data is not touched then.
    const unsigned count = length == 0 ? 1 : (length + 7) / 8;
    for (unsigned i = 0; i < count; ++i) {
        eSimFrame f;
        // The first piece carries identifier; with incrementId all later ones carry identifier +
        // 1, not a rising number.
        f.id = (i > 0 && incrementId) ? identifier + 1 : identifier;
        f.length = uint8_t(i + 1 < count ? 8 : length - 8 * (count - 1));
        if (f.length)
            std::memcpy(f.data, data + 8 * i, f.length);
        // Pieces sent before a refusal stay sent.
        if (!writeFrame(f))
            return false;
    }
    return true;
}

bool eSimulatedBusAdapter::writeCommand(int code)
{
    return writeFrame(eSimFrame::make(0x012, {uint8_t(code), 0, 0, 0}));
}

bool eSimulatedBusAdapter::writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2,
                                      uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
{
    eSimFrame f = eSimFrame::make(identifier, {b0, b1, b2, b3, b4, b5, b6, b7});
    f.length = std::min<uint8_t>(length, 8);
    // make copied all eight arguments; clearing those past length keeps the frame equal to one
    // built from just its real bytes.
    std::memset(f.data + f.length, 0, size_t(8 - f.length));
    return writeFrame(f);
}

bool eSimulatedBusAdapter::writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote)
{
    // Reads eight bytes whatever length says, so the caller's buffer must hold eight. For a remote
    // frame data is not read and may be null.
    if (!remote)
        return writeDataN(identifier, length, data[0], data[1], data[2], data[3], data[4], data[5], data[6], data[7]);
    eSimFrame f;
    f.id = identifier;
    f.length = std::min<uint8_t>(length, 8);
    f.remote = true;
    return writeFrame(f);
}

// Fills up to maxFrames slots of 8 bytes each and returns true only if all were filled and the
// adapter is open; framesRead tells how many came in otherwise. The timeout starts anew for each
// slot, so 3 slots at 10 ms can wait up to about 30 ms, and the first slot that runs out ends the
// read.
bool eSimulatedBusAdapter::read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
                                uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag)
{
    int filled = 0;
    if (open) {
        for (int slot = 0; slot < maxFrames; ++slot) {
            const uint64_t start = clockNowMs();
            bool got = false;
            for (;;) {
                eReceived r{};
                bool pending = false;
                {
                    // Held only for the pop, so the sleep further down does not run with the bus
                    // locked by this read.
                    std::lock_guard<std::recursive_mutex> lock(theBus.mutex);
                    if (!received.empty()) {
                        r = received.front();
                        received.pop_front();
                        pending = true;
                    }
                }
                if (pending) {
                    const uint32_t id = r.frame.id & canIdentifierMask;
                    // The filter compares the identifier without its flag bits, while the caller
                    // gets the full word. A frame turned away here has already left the queue and
                    // is lost.
                    if (id < filterFrom || id > filterTo || (!acceptAnyLength && r.frame.length != 8))
                        continue;
                    std::memset(data + 8 * slot, 0, 8);
                    std::memcpy(data + 8 * slot, r.frame.data, r.frame.length);
                    if (identifiers)
                        identifiers[slot] = r.frame.id;
                    if (infos) {
                        infos[slot].timeStamp = r.timeUs - openedUs;
                        infos[slot].length = r.frame.length;
                        infos[slot].remote = r.frame.remote ? 1 : 0;
                    }
                    got = true;
                    break;
                }
                // Checked only once the queue is empty, so a timeout of 0, or a negative one,
                // still collects frames already in but never sleeps.
                if (clockNowMs() - start >= uint64_t(timeoutMs < 0 ? 0 : timeoutMs))
                    break;
                // Wake when the bus's next event is due (a frame arriving), at most 1 ms on, as
                // an adapter's read returns when a frame is in: a fixed 1 ms step would make
                // every reply look up to 1 ms late.
                uint64_t stepNs = 1000000;
                {
                    std::lock_guard<std::recursive_mutex> lock(theBus.mutex);
                    if (!theBus.events.empty()) {
                        const uint64_t now = theBus.clock.nowNs();
                        const uint64_t due = theBus.events.begin()->first;
                        // An event due in 200 us gives a step of 200000 ns. One already due gives
                        // 1000 ns rather than 0, so time still moves on.
                        stepNs = due > now ? std::min<uint64_t>(stepNs, due - now) : 1000;
                    }
                }
                theClock().sleepNs(stepNs);
            }
            if (!got)
                break;
            ++filled;
        }
    }
    bool hadError;
    {
        std::lock_guard<std::recursive_mutex> lock(theBus.mutex);
        // Taken and cleared on every read, even when the caller passes no errorFlag or the adapter
        // is closed.
        hadError = errorPending;
        errorPending = false;
    }
    if (framesRead)
        *framesRead = filled;
    if (errorFlag)
        *errorFlag = hadError ? 1 : 0;
    return filled == maxFrames && open;
}

void eSimulatedBusAdapter::flush()
{
    std::lock_guard<std::recursive_mutex> lock(theBus.mutex);
    ++flushes;
    // Drops only what has arrived; frames still delayed or on the wire come in later, and a
    // pending error stays.
    received.clear();
}

wxString eSimulatedBusAdapter::getCANbusStatusText()
{
    std::lock_guard<std::recursive_mutex> lock(theBus.mutex);
    if (lastError.empty())
        return "OK";
    wxString text = "BUS ERROR: " + wxString::FromUTF8(lastError);
    // Each error is told once: asking again gives "OK" until the next one.
    lastError.clear();
    return text;
}
