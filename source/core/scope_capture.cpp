#include "core/scope_capture.h"

#include "core/communication.h"
#include "core/transport.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t wordAt(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

constexpr uint16_t eventBit = 0x200;
constexpr uint16_t eventEndBit = 0x40;

} // namespace

eScopeRecordFields scopeRecordAt(const uint8_t* block, int index)
{
    const uint8_t* p = block + size_t(index) * 8;
    const uint32_t first = wordAt(p);
    const uint32_t second = wordAt(p + 4);
    eScopeRecordFields r;
    r.width = first >> 10;
    r.ticks = second >> 10;
    r.code = uint16_t(second & 0x3FF);
    return r;
}

eScopeEventKind scopeEventKindOf(uint16_t code)
{
    if (code & 0x20)
        return eScopeEventKind::pump;
    if (code & 0x80)
        return eScopeEventKind::knck;
    if (code & 0x10)
        return eScopeEventKind::inj;
    if (code & 0x100)
        return eScopeEventKind::tdc;
    return eScopeEventKind::ign;
}

const char* scopeEventKindName(eScopeEventKind kind)
{
    static const char* const names[scopeEventKinds] = {"TDC", "IGN", "INJ", "KNCK", "PUMP"};
    return names[size_t(kind)];
}

eScopeTrace decodeScopeRow(const uint8_t* block, int row)
{
    eScopeTrace trace;
    double base = 0;
    bool periodSet = false;
    uint32_t period = 0;
    bool gapSeen = false;
    int count = 0;
    bool started[scopeEventKinds] = {};
    double startAt[scopeEventKinds] = {};
    for (int i = 0; i < scopeRecordCount; ++i) {
        const eScopeRecordFields r = scopeRecordAt(block, i);
        if (!(r.code & eventBit) && r.code == row) {
            const bool gap = periodSet && uint64_t(r.ticks) > uint64_t(period) * 3 / 2;
            if (!gap) {
                ++count;
            } else {
                if (gapSeen) {
                    eScopeToothCount c;
                    c.count = count;
                    c.afterPulse = !trace.pulses.empty();
                    c.atMs = c.afterPulse ? trace.pulses.back().endMs : 0;
                    c.beforePulse = trace.pulses.size();
                    trace.counts.push_back(c);
                }
                count = 1;
                gapSeen = true;
            }
            // The block's first record has no period before it.
            if (i != 0) {
                period = r.ticks;
                periodSet = true;
            }
            eScopePulse p;
            p.startMs = base + (double(r.ticks) - double(r.width)) / scopeTicksPerMs;
            p.endMs = base + double(r.ticks) / scopeTicksPerMs;
            trace.pulses.push_back(p);
        } else if ((r.code & eventBit) && row == 5) {
            const eScopeEventKind kind = scopeEventKindOf(r.code);
            const size_t k = size_t(kind);
            const double at = base + double(r.ticks) / scopeTicksPerMs;
            if (!(r.code & eventEndBit)) {
                started[k] = true;
                startAt[k] = at;
            } else {
                eScopeEvent e;
                e.kind = kind;
                e.number = (r.code & 0xF) + 1;
                e.hasStart = started[k];
                e.startMs = started[k] ? startAt[k] : 0;
                e.endMs = at;
                e.label = std::string(scopeEventKindName(kind)) + std::to_string(e.number);
                trace.events.push_back(e);
            }
        }
        if (r.code == 0) {
            base += double(r.ticks) / scopeTicksPerMs;
            trace.bases.push_back(base);
        }
    }
    return trace;
}

double scopeCaptureLengthMs(const uint8_t* block)
{
    uint64_t ticks = 0;
    for (int i = 0; i < scopeRecordCount; ++i) {
        const eScopeRecordFields r = scopeRecordAt(block, i);
        if (r.code == 0)
            ticks += r.ticks;
    }
    return double(ticks) / scopeTicksPerMs;
}

int countScopeEdges(const std::vector<double>& bases, double a, double b)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return int(std::count_if(bases.begin(), bases.end(), [&](double t) { return t >= lo && t <= hi; }));
}

eScopeDownloadResult downloadScopeCapture(eCommunication& communication, eTransport& transport,
                                          const uint8_t flags[5], const eScopeProgress& progress)
{
    if (!communication.isConnected())
        return eScopeDownloadResult::notConnected;
    communication.lock();
    transport.sendCommandItem(0xAA, 1);  // not acknowledged: the polls tell
    communication.unlock();
    for (;;) {
        uint8_t state[8] = {};
        communication.lock();
        const bool answered = transport.requestBuffer(0x4B, state, 0, 8, 8);
        communication.unlock();
        if (!answered || state[1] == 0)
            break;
        const int value = std::clamp(int(state[2]) << 8 | state[3], 0, scopeProgressRange);
        if (progress && !progress(value))
            break;
        clockSleepMs(10);
    }
    // A reply cut short must not leave half a capture behind.
    std::vector<uint8_t> block(scopeCaptureBytes, 0);
    communication.lock();
    const bool received =
        transport.requestBuffer(0x4A, block.data(), 0, uint16_t(scopeCaptureBytes), uint16_t(scopeCaptureBytes));
    communication.unlock();
    if (!received)
        return eScopeDownloadResult::failed;
    std::memcpy(communication.scopeBlock, block.data(), block.size());
    communication.prepareScopeHeader(flags);
    communication.scopeValid = true;
    return eScopeDownloadResult::ok;
}
