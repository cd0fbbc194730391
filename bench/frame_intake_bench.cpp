// Frame intake: a connector that delivers frames as fast as it can, read through the
// communication object with its accepted range and time stamps. Read the figures against
// the bus: about 21,000 frames per second at 1 Mbit/s. The second argument is the number
// of frames received before measuring; the cost per frame must not depend on it.
#include "core/communication.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>

namespace {

// Behaves like a hardware connector's read over a driver queue that never runs dry: one
// frame in four lies outside the accepted range and is dropped.
class eFloodConnector : public UsbInterface {
public:
    int loadDLL() override
    {
        open = true;
        openedNs = clockNowNs();
        return loadOpened;
    }
    void uninitialize() override { open = false; }
    int getMaxTransferSize() override { return 61440; }
    void setListenOnly(bool) override {}
    void setSpeed(int) override {}
    bool writeBuffer(uint32_t, const uint8_t*, unsigned, bool) override { return true; }
    bool writeCommand(int) override { return true; }
    bool writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                    uint8_t) override
    {
        return true;
    }
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) override
    {
        int filled = 0;
        for (int slot = 0; slot < maxFrames; ++slot) {
            const uint64_t start = clockNowMs();
            bool got = false;
            for (;;) {
                if (queue.empty())
                    refill();
                if (!queue.empty()) {
                    const eQueued f = queue.front();
                    queue.pop_front();
                    const uint32_t id = f.id & canIdentifierMask;
                    if (id < from || id > to || (!acceptAnyLength && f.length != 8))
                        continue;
                    std::memcpy(data + 8 * slot, f.data, 8);
                    if (identifiers)
                        identifiers[slot] = f.id;
                    if (infos) {
                        infos[slot].timeStamp = (f.timeNs - openedNs) / 1000;
                        infos[slot].length = f.length;
                        infos[slot].remote = 0;
                    }
                    got = true;
                    break;
                }
                if (clockNowMs() - start >= uint64_t(timeoutMs))
                    break;
                clockSleepMs(1);
            }
            if (!got)
                break;
            ++filled;
        }
        if (framesRead)
            *framesRead = filled;
        if (errorFlag)
            *errorFlag = 0;
        return filled == maxFrames;
    }
    void flush() override { queue.clear(); }
    bool isOpen() override { return open; }
    wxString getCANbusStatusText() override { return "OK"; }
    wxString getName() override { return "FLOOD"; }
    void setFilter(uint32_t f, uint32_t t) override
    {
        from = f;
        to = t;
    }

private:
    struct eQueued {
        uint32_t id;
        uint8_t length;
        uint8_t data[8];
        uint64_t timeNs;
    };
    void refill()
    {
        const uint64_t now = clockNowNs();
        for (int i = 0; i < 64; ++i) {
            eQueued f{};
            f.id = (counter % 4 == 3) ? 0x100 : 20 + counter % 4;
            f.length = 8;
            std::memset(f.data, int(counter & 0xFF), 8);
            f.timeNs = now;
            ++counter;
            queue.push_back(f);
        }
    }
    bool open = false;
    uint64_t openedNs = 0;
    uint64_t counter = 0;
    uint32_t from = 0;
    uint32_t to = 0xFFFFFFFFu;
    std::deque<eQueued> queue;
};

void frameIntake(benchmark::State& state)
{
    const int batch = int(state.range(0));
    const int64_t before = state.range(1);
    eFloodConnector flood;
    eCommunication comm;
    comm.addConnectorInFront(&flood);
    comm.connectAdapter();  // opens it and accepts 20..23

    std::vector<uint8_t> data(8 * size_t(batch));
    std::vector<uint32_t> ids(batch);
    std::vector<eCanFrameInfo> infos(batch);
    int n = 0;
    for (int64_t got = 0; got < before; got += n)
        comm.read(data.data(), batch, false, 20, &n, ids.data(), infos.data(), nullptr);

    int64_t frames = 0;
    for (auto _ : state) {
        comm.read(data.data(), batch, false, 20, &n, ids.data(), infos.data(), nullptr);
        frames += n;
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(infos.data());
    }
    state.SetItemsProcessed(frames);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    // Seconds per frame, shown with an SI prefix (e.g. "45n" = 45 ns).
    state.counters["time_per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bus_limit_frames_per_s"] = 21000;
}

} // namespace

BENCHMARK(frameIntake)
    ->ArgsProduct({{1, 8, 64}, {0, 1000000, 10000000}})
    ->ArgNames({"batch", "received_before"});
