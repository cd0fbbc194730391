// The simulator connector: one frame per millisecond since it was opened.
#include "can/simulator/kd_simulator_connector.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct eSimRead {
    std::vector<uint32_t> ids;
    std::vector<uint8_t> firstBytes;
    std::vector<uint64_t> stamps;
    bool result = false;
};

eSimRead readAll(eKDSimulatorConnector& sim, int maxFrames)
{
    std::vector<uint8_t> data(8 * maxFrames + 8, 0xAA);
    std::vector<uint32_t> ids(maxFrames + 1);
    std::vector<eCanFrameInfo> infos(maxFrames + 1);
    int n = -1;
    int16_t err = -1;
    eSimRead r;
    r.result = sim.read(data.data(), maxFrames, false, 500, &n, ids.data(), infos.data(), &err);
    EXPECT_EQ(err, 0);
    for (int i = 0; i < n; ++i) {
        r.ids.push_back(ids[i]);
        r.firstBytes.push_back(data[8 * i]);
        for (int b = 1; b < 8; ++b)
            EXPECT_EQ(data[8 * i + b], data[8 * i]);
        EXPECT_EQ(infos[i].length, 8);
        EXPECT_EQ(infos[i].remote, 0);
        r.stamps.push_back(infos[i].timeStamp);
    }
    return r;
}

} // namespace

TEST(eKDSimulatorConnector, fixedAnswers)
{
    eKDSimulatorConnector sim;
    const uint8_t bytes[16] = {};
    EXPECT_EQ(sim.getName(), "SIMULATOR");
    EXPECT_EQ(sim.getMaxTransferSize(), 61440);
    EXPECT_EQ(sim.getCANbusStatusText(), "OK");
    EXPECT_TRUE(sim.isOpen());
    EXPECT_TRUE(sim.writeBuffer(0x12, bytes, 16, true));
    EXPECT_TRUE(sim.writeCommand(3));
    EXPECT_TRUE(sim.writeDataN(0x32, 8, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_TRUE(sim.writeSingleFrame(0x32, 2, bytes, true));
}

TEST(eKDSimulatorConnector, yieldsOneFramePerMillisecondWithinTheRange)
{
    eScopedVirtualClock clock;
    eKDSimulatorConnector sim;
    EXPECT_EQ(sim.loadDLL(), 2);
    sim.setFilter(0x660, 0x661);

    clock.clock.advanceMs(10);
    eSimRead r = readAll(sim, 16);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{0x660, 0x661}));
    EXPECT_EQ(r.firstBytes, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(r.stamps, (std::vector<uint64_t>{10000, 10000}));

    // Nothing more until more time has passed, and the read never waits.
    const uint64_t before = clock.clock.nowNs();
    r = readAll(sim, 16);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.ids.empty());
    EXPECT_EQ(clock.clock.nowNs(), before);

    // Counter values 10..15 are 0x66A..0x66F, outside the range; 16 and 17 wrap to 0x660, 0x661.
    clock.clock.advanceMs(6);
    EXPECT_TRUE(readAll(sim, 16).ids.empty());
    clock.clock.advanceMs(2);
    r = readAll(sim, 16);
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{0x660, 0x661}));
    EXPECT_EQ(r.firstBytes, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(r.stamps, (std::vector<uint64_t>{18000, 18000}));
}

TEST(eKDSimulatorConnector, maxFramesLimitsOneCallAndReopeningRestarts)
{
    eScopedVirtualClock clock;
    eKDSimulatorConnector sim;
    sim.loadDLL();
    clock.clock.advance(5500000);  // 5.5 ms: five frames, the fraction dropped
    eSimRead r = readAll(sim, 3);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{0x660, 0x661, 0x662}));
    EXPECT_EQ(r.stamps[0], 5500u);
    r = readAll(sim, 10);
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{0x663, 0x664}));

    sim.loadDLL();
    clock.clock.advanceMs(1);
    r = readAll(sim, 10);
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{0x660}));
    EXPECT_EQ(r.stamps, (std::vector<uint64_t>{1000}));
}
