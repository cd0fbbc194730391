#include "core/reply_wait.h"

#include "core/communication.h"
#include "platform/clock.h"

#include <wx/thread.h>

#include <algorithm>
#include <atomic>

namespace {
std::atomic<eReplyWaitPump> installedPump{nullptr};
std::atomic<eReplyWaitReady> installedReady{nullptr};
bool insidePump = false;  // GUI thread only
} // namespace

void setReplyWaitPump(eReplyWaitPump pump, eReplyWaitReady ready)
{
    installedReady = ready;
    installedPump = pump;
}

bool replyWaitPumping() { return insidePump && wxThread::IsMain(); }

int readFramesWithin(eCommunication& comm, uint8_t* area, int count, int timeoutMs)
{
    const eReplyWaitPump pump = installedPump.load();
    const eReplyWaitReady ready = installedReady.load();
    // A reply awaited by what the pump ran waits in one piece.
    if (!pump || !ready || timeoutMs <= replyWaitSliceMs || !wxThread::IsMain() || insidePump || !ready()) {
        int got = 0;
        comm.read(area, count, false, timeoutMs, &got, nullptr, nullptr, nullptr);
        return got;
    }
    const uint64_t until = clockNowNs() + uint64_t(timeoutMs) * 1000000;
    for (;;) {
        const uint64_t now = clockNowNs();
        const uint64_t leftNs = now < until ? until - now : 0;
        const int slice = int(std::min<uint64_t>((leftNs + 999999) / 1000000, replyWaitSliceMs));
        int got = 0;
        comm.read(area, count, false, slice, &got, nullptr, nullptr, nullptr);
        if (got > 0)
            return got;
        // A read that gave up before its slice (no adapter, a closed port) gives up the wait,
        // as one long read would have.
        const uint64_t after = clockNowNs();
        if (after >= until || 2 * (after - now) < uint64_t(slice) * 1000000)
            return 0;
        insidePump = true;
        pump();
        insidePump = false;
    }
}
