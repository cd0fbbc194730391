// One read/write contract for the hardware connectors: splitting and identifier stepping, the
// per-frame time-out, short frames, the accepted range and time stamps. PEAK and Kvaser run
// over their fake vendor libraries, spoken to in their own terms (channel handles, message
// types and flags as the vendors define them, written here as literals), in virtual time.
// Koralink runs through the real libKORALINK.so and the simulated adapter on a
// pseudo-terminal (tests/peers/koralink_adapter.py) in real time: its frames travel through
// another process, so its per-frame time-out is longer and its bounds carry a margin.
#include "can/koralink/koralink_connector.h"
#include "can/kvaser/kvaser_connector.h"
#include "can/pcan/peak_connector.h"
#include "platform/clock.h"
#include "support/fake_adapter_libraries.h"
#include "support/koralink_adapter_peer.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct eWire {
    uint32_t id;
    std::vector<uint8_t> data;
};

// A connector with its peer: how frames reach it and how written frames are read back.
struct eContractPeer {
    std::string name;
    std::unique_ptr<UsbInterface> connector;
    // A received frame with the adapter's time stamp in milliseconds.
    std::function<void(uint32_t id, std::vector<uint8_t> data, uint32_t millis)> feed;
    std::function<std::vector<eWire>()> written;
    int frameTimeoutMs = 40;  // the per-frame read time-out the cases use
    int marginMs = 2;         // how long past a time-out a read may end
};

std::string hexText(const std::vector<uint8_t>& data)
{
    std::string text;
    char two[3];
    for (uint8_t b : data) {
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

std::vector<uint8_t> hexBytes(const std::string& text, size_t count)
{
    std::vector<uint8_t> out;
    unsigned v = 0;
    for (size_t at = 0; out.size() < count && std::sscanf(text.c_str() + at, "%2x", &v) == 1; at += 3)
        out.push_back(uint8_t(v));
    return out;
}

class eFrameContract : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const std::string kind = GetParam();
        if (kind == "Koralink") {
            setUpKoralink();
            return;
        }
        clock.emplace();
        if (kind == "PEAK") {
            ASSERT_TRUE(pcan.loaded()) << "the fake libpcanbasic.so was not found";
            pcan.addChannel(0x51);  // PCAN-USB, bus 1
            peer.connector = std::make_unique<PeakConnector>();
            peer.feed = [this](uint32_t id, std::vector<uint8_t> data, uint32_t millis) {
                pcan.queueFrame(id, 0 /* standard */, uint8_t(data.size()), data, millis, 0, 0);
            };
            peer.written = [this] {
                std::vector<eWire> out;
                for (const std::string& call : pcan.calls()) {
                    unsigned id = 0, type = 0, length = 0;
                    int at = 0;
                    if (std::sscanf(call.c_str(), "CAN_Write(0x51, id=0x%x, type=%u, len=%u, data=%n", &id, &type,
                                    &length, &at) == 3 && at > 0)
                        out.push_back({id, hexBytes(call.substr(size_t(at)), length)});
                }
                return out;
            };
        } else {
            ASSERT_TRUE(canlib.loaded()) << "the fake libcanlib.so.1 was not found";
            canlib.setChannels(1);
            peer.connector = std::make_unique<KvaserConnector>();
            peer.feed = [this](uint32_t id, std::vector<uint8_t> data, uint32_t millis) {
                const unsigned length = unsigned(data.size());
                canlib.queueFrame(long(id), data, length, 0x2 /* standard */, millis);
            };
            peer.written = [this] {
                std::vector<eWire> out;
                for (const std::string& call : canlib.calls()) {
                    unsigned id = 0, length = 0, flags = 0;
                    int at = 0;
                    if (std::sscanf(call.c_str(), "canWrite(0x%x, %u, 0x%x, %n", &id, &length, &flags, &at) == 3 &&
                        at > 0)
                        out.push_back({id, hexBytes(call.substr(size_t(at)), length)});
                }
                return out;
            };
        }
        ASSERT_EQ(peer.connector->loadDLL(), loadOpened);
        peer.connector->setFilter(20, 23);
    }

    void setUpKoralink()
    {
        eKoralinkAdapterPeer::Options options;
        options.firmware = "15.1.0";  // the shipped firmware: no update offer
        adapter = std::make_unique<eKoralinkAdapterPeer>(options);
        ASSERT_TRUE(adapter->running());
        setenv("KORALINK_PORT", adapter->link().c_str(), 1);
        peer.connector = std::make_unique<KoralinkConnector>();
        ASSERT_EQ(peer.connector->loadDLL(), loadOpened);
        peer.connector->setFilter(20, 23);
        ASSERT_EQ(adapter->command("clear"), "ok");
        peer.frameTimeoutMs = 1000;
        peer.marginMs = 1000;  // ASan on a loaded machine
        // The adapter stamps in microseconds (sub 1 carries the stamp once the library has
        // asked for stamps).
        peer.feed = [this](uint32_t id, std::vector<uint8_t> data, uint32_t millis) {
            char line[160];
            std::snprintf(line, sizeof line, "inject id=0x%X data=%s ts=%u", id, hexText(data).c_str(),
                          millis * 1000u);
            ASSERT_EQ(adapter->command(line), "ok");
        };
        // What the adapter put on the bus, once nothing more arrives.
        peer.written = [this] {
            std::vector<eKoralinkAdapterPeer::Frame> frames = adapter->frames();
            for (int i = 0; i < 100; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                const std::vector<eKoralinkAdapterPeer::Frame> again = adapter->frames();
                if (again.size() == frames.size())
                    break;
                frames = again;
            }
            std::vector<eWire> out;
            for (const auto& f : frames)
                out.push_back({f.id, f.data});
            return out;
        };
    }

    void TearDown() override
    {
        peer.connector.reset();
        adapter.reset();
        unsetenv("KORALINK_PORT");
    }

    std::optional<eScopedVirtualClock> clock;
    eFakePcanBasic pcan;
    eFakeCanlib canlib;
    std::unique_ptr<eKoralinkAdapterPeer> adapter;
    eContractPeer peer;
};

std::vector<uint8_t> counting(int n)
{
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(uint8_t(i));
    return v;
}

} // namespace

TEST_P(eFrameContract, WritesSplitIntoFramesAndStepTheIdentifierOnce)
{
    const struct {
        const char* name;
        int length;
        bool step;
        std::vector<eWire> frames;
    } cases[] = {
        {"nine bytes", 9, false, {{0x32, counting(8)}, {0x32, {8}}}},
        {"three bytes", 3, true, {{0x32, {0, 1, 2}}}},
        {"24 bytes, stepping", 24, true,
         {{0x32, counting(8)}, {0x33, {8, 9, 10, 11, 12, 13, 14, 15}}, {0x33, {16, 17, 18, 19, 20, 21, 22, 23}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = peer.written().size();
        const std::vector<uint8_t> bytes = counting(c.length);
        EXPECT_TRUE(peer.connector->writeBuffer(0x32, bytes.data(), unsigned(c.length), c.step));
        const std::vector<eWire> all = peer.written();
        ASSERT_EQ(all.size() - before, c.frames.size());
        for (size_t k = 0; k < c.frames.size(); ++k) {
            EXPECT_EQ(all[before + k].id, c.frames[k].id) << k;
            EXPECT_EQ(all[before + k].data, c.frames[k].data) << k;
        }
    }
}

TEST_P(eFrameContract, ReadKeepsTheRangeDropsShortFramesAndStampsInMicroseconds)
{
    peer.feed(19, counting(8), 1);   // below the range
    peer.feed(24, counting(8), 2);   // above
    peer.feed(21, {7, 7, 7}, 3);     // short
    peer.feed(20, {1, 2, 3, 4, 5, 6, 7, 8}, 5);
    peer.feed(23, {9, 9, 9, 9, 9, 9, 9, 9}, 7);
    uint8_t data[24] = {};
    uint32_t ids[3] = {};
    eCanFrameInfo infos[3];
    int count = -1;
    const uint64_t start = clockNowMs();
    // Two frames come, the third slot waits out its time-out.
    EXPECT_FALSE(peer.connector->read(data, 3, false, peer.frameTimeoutMs, &count, ids, infos, nullptr));
    EXPECT_EQ(count, 2);
    EXPECT_GE(clockNowMs() - start, uint64_t(peer.frameTimeoutMs));
    EXPECT_EQ(ids[0], 20u);
    EXPECT_EQ(ids[1], 23u);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 16),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(infos[0].timeStamp, 5000u);
    EXPECT_EQ(infos[1].timeStamp, 7000u);
    EXPECT_EQ(infos[0].length, 8);
}

TEST_P(eFrameContract, AnyLengthTakesShortFrames)
{
    peer.feed(22, {4, 5, 6}, 9);
    uint8_t data[8];
    std::fill(data, data + 8, 0x55);
    eCanFrameInfo info;
    int count = 0;
    EXPECT_TRUE(peer.connector->read(data, 1, true, peer.frameTimeoutMs, &count, nullptr, &info, nullptr));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), (std::vector<uint8_t>{4, 5, 6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(info.length, 3);
}

TEST_P(eFrameContract, AQuietBusEndsAtTheTimeOut)
{
    uint8_t data[8];
    int count = -1;
    const uint64_t start = clockNowMs();
    EXPECT_FALSE(peer.connector->read(data, 1, false, 250, &count, nullptr, nullptr, nullptr));
    EXPECT_EQ(count, 0);
    const uint64_t took = clockNowMs() - start;
    EXPECT_GE(took, 250u);
    EXPECT_LE(took, 250u + uint64_t(peer.marginMs));
}

INSTANTIATE_TEST_SUITE_P(Connectors, eFrameContract, ::testing::Values("PEAK", "Kvaser", "Koralink"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
