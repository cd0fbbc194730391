// The bench device's load on its first output pin, seen from the bus: a host selects the
// device, asks for one channel by item 150 and polls the log; the sample packets then carry
// the output's report as the output record's limits and the restarts decide it.
#include "support/bus_peer_node.h"
#include "support/core/bench_full_device.h"
#include "support/core/sim_full_device.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Channel numbers of the device's log and what its report means.
constexpr uint16_t outputValue = 16, outputActive = 32, activeMask = 544, faultMask = 545, overcurrentMask = 546,
                   shutdownMask = 547, pinCurrent = 548, pinPeak = 564, pinVoltage = 580, outputStatus = 622,
                   outputCurrent = 638;

class BenchLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        describeBenchFullDevice(device);
        bus.attach(device);
        bus.attach(host);
        // The select pair of the device at address nibble 3.
        host.sendNow(eSimFrame::make(0x012, {0xF3, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x03}));
        host.sendNow(eSimFrame::make(0x012, {0x93, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x03}));
        clock.clock.advanceMs(1);
        ASSERT_TRUE(device.selected);
        // One range: channel 8 at 25 Hz in the base condition, no groups.
        const uint8_t requests[] = {1, 0, 0x00, 0x08, 0x77, 0x74, 0x00, 0x01};
        device.takeItem(150, requests, sizeof requests);
    }

    // Item 97 with one run into the variables.
    void write(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> item = {uint8_t(address >> 8), uint8_t(address), uint8_t(bytes.size() >> 8),
                                     uint8_t(bytes.size())};
        item.insert(item.end(), bytes.begin(), bytes.end());
        device.takeItem(0x97, item.data(), item.size());
    }
    // Output record 0 on pin 1: limits in 0.1 A, the retry period in 10 ms.
    void writeOutput(unsigned maximum, unsigned minimum, unsigned retry, uint8_t pin = 1, uint8_t group = 0,
                     uint8_t retries = 3)
    {
        std::vector<uint8_t> r(32, 0);
        r[0] = group;
        r[8] = uint8_t(maximum >> 8), r[9] = uint8_t(maximum);
        r[10] = uint8_t(minimum >> 8), r[11] = uint8_t(minimum);
        r[12] = 0x00, r[13] = 0xC8;  // inrush limit 20 A
        r[14] = 0x00, r[15] = 0x3C;  // inrush time 0.6 s
        r[16] = uint8_t(retry >> 8), r[17] = uint8_t(retry);
        r[24] = pin;
        r[27] = retries;
        write(0x24C4, r);
    }
    // The project restarts: an upload's first and last item.
    void restart()
    {
        device.takeItem(0x06, nullptr, 0);
        device.takeItem(0x07, nullptr, 0);
    }

    // Polls once and reads the sample packet: number -> raw value (one sample a frame here).
    std::map<unsigned, unsigned> poll()
    {
        host.heard.clear();
        host.sendNow(eSimFrame::make(0x012, {0x02, 0x00, 0x00, 0x00}));
        std::vector<uint8_t> p;
        for (const eSimFrame& f : host.heard)
            if (f.id == 0x014)
                p.insert(p.end(), f.data, f.data + 8);
        std::map<unsigned, unsigned> values;
        EXPECT_GE(p.size(), 8u);
        if (p.size() < 8 || p[0] != 0xE8) {
            ADD_FAILURE() << "no sample packet";
            return values;
        }
        EXPECT_EQ(p.size(), size_t(p[1] + 1) * 8);
        const unsigned ranges = p[3];
        size_t at = 4 + 4 * size_t(ranges);
        const int samples[7] = {20, 10, 5, 2, 1, 1, 1};
        for (unsigned r = 0; r < ranges; ++r) {
            const unsigned word = unsigned(p[4 + 4 * r] << 8 | p[5 + 4 * r]);
            const unsigned count = unsigned(p[6 + 4 * r] << 8 | p[7 + 4 * r]);
            const unsigned first = word >> 4, code = word & 15;
            EXPECT_LE(code, 6u);
            for (int s = 0; s < samples[code > 6 ? 6 : code]; ++s)
                for (unsigned n = first; n < first + count && at < p.size(); ++n) {
                    EXPECT_EQ(values.count(n), s == 0 ? 0u : 1u) << "channel " << n << " twice in a packet";
                    if (n < 512) {
                        values[n] = p[at++];
                    } else {
                        values[n] = unsigned(p[at] << 8 | p[at + 1]);
                        at += 2;
                    }
                }
        }
        return values;
    }
    // The pin masks' bit 0 as "active fault over" and the output's status word.
    static std::string pinState(std::map<unsigned, unsigned> v)
    {
        return std::to_string(v[activeMask] & 1) + std::to_string(v[faultMask] & 1) +
               std::to_string(v[overcurrentMask] & 1) + " status " + std::to_string(v[outputStatus]);
    }
    // Steps of 50 ms from now for that long: the times (ms) at which the reading changed, and
    // the reading then.
    std::vector<std::string> changesOver(unsigned ms)
    {
        std::vector<std::string> changes;
        std::string last;
        for (unsigned t = 0; t <= ms; t += 50) {
            if (t)
                clock.clock.advanceMs(50);
            const std::string now = pinState(poll());
            if (now != last)
                changes.push_back(std::to_string(t) + ": " + now);
            last = now;
        }
        return changes;
    }

    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimFullDevice device{"bench"};
    eBusPeerNode host{"host"};
};

} // namespace

TEST_F(BenchLoad, NoOutputOnTheFirstPinReportsNothingBeyondTheRequests)
{
    writeOutput(50, 0, 100, 2);
    const std::map<unsigned, unsigned> v = poll();
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v.count(8), 1u);
}

TEST_F(BenchLoad, WithinItsLimitsTheOutputIsActiveWithItsLoad)
{
    writeOutput(50, 0, 100);
    std::map<unsigned, unsigned> v = poll();
    EXPECT_EQ(v.count(8), 1u);
    EXPECT_EQ(v[outputValue], 1u);
    EXPECT_EQ(v[outputActive], 1u);
    EXPECT_EQ(v[shutdownMask], 0u);
    EXPECT_EQ(v[pinCurrent], 100u);
    EXPECT_EQ(v[pinPeak], 100u);
    EXPECT_EQ(v[pinVoltage], 1200u);
    EXPECT_EQ(v[outputCurrent], 100u);
    EXPECT_EQ(pinState(v), "100 status 1");
    EXPECT_EQ(changesOver(2000), (std::vector<std::string>{"0: 100 status 1"}));
}

TEST_F(BenchLoad, AMinimumAboveTheLoadReadsUnderCurrentOnceTheInrushTimeIsOver)
{
    writeOutput(50, 20, 100);
    restart();
    EXPECT_EQ(changesOver(2000), (std::vector<std::string>{"0: 100 status 1", "600: 110 status 2"}));
    std::map<unsigned, unsigned> v = poll();
    // Still switched on, carrying its load.
    EXPECT_EQ(v[outputValue], 1u);
    EXPECT_EQ(v[pinCurrent], 100u);
}

TEST_F(BenchLoad, AMaximumBelowTheLoadTripsAndRetriesEachPeriodAsOftenAsAllowed)
{
    writeOutput(5, 0, 50);
    restart();
    // Tripped at the inrush time's end; after each 0.5 s on again, for half the inrush time;
    // after the third retry it stays off.
    EXPECT_EQ(changesOver(5000), (std::vector<std::string>{"0: 100 status 1", "600: 011 status 3", "1100: 100 status 1",
                                                           "1400: 011 status 3", "1900: 100 status 1",
                                                           "2200: 011 status 3", "2700: 100 status 1",
                                                           "3000: 011 status 3"}));
    std::map<unsigned, unsigned> v = poll();
    EXPECT_EQ(v[outputValue], 2u);
    EXPECT_EQ(v[outputActive], 0u);
    EXPECT_EQ(v[pinCurrent], 0u);
    EXPECT_EQ(v[pinVoltage], 0u);
    // A restart switches it on again with its retries afresh.
    restart();
    EXPECT_EQ(pinState(poll()), "100 status 1");
}

TEST_F(BenchLoad, RetryCount255RetriesWithoutEnd)
{
    writeOutput(5, 0, 50, 1, 0, 255);
    restart();
    clock.clock.advanceMs(10000);
    poll();
    // Every 0.8 s a retry (0.5 s off, 0.3 s on): at 10.0 s the 12th retry is 0.1 s on.
    EXPECT_EQ(pinState(poll()), "100 status 1");
    clock.clock.advanceMs(200);
    EXPECT_EQ(pinState(poll()), "011 status 3");
}

TEST_F(BenchLoad, WithoutARetryPeriodATripLasts)
{
    writeOutput(5, 0, 0);
    restart();
    EXPECT_EQ(changesOver(3000), (std::vector<std::string>{"0: 100 status 1", "600: 011 status 3"}));
}

TEST_F(BenchLoad, LimitsChangedWhileRunningApplyAtOnceAndAnUnusedRecordEndsTheReport)
{
    writeOutput(50, 0, 100);
    poll();
    clock.clock.advanceMs(1000);
    EXPECT_EQ(pinState(poll()), "100 status 1");
    writeOutput(50, 20, 100);
    EXPECT_EQ(pinState(poll()), "110 status 2");
    writeOutput(50, 20, 100, 1, 255);
    const std::map<unsigned, unsigned> v = poll();
    EXPECT_EQ(v.size(), 1u);
}

TEST_F(BenchLoad, ARequestedReportChannelComesOnceAtTheRequestedRate)
{
    // Channel 8 and the pin current at 125 Hz (five samples a frame).
    const uint8_t requests[] = {2, 0, 0x00, 0x08, 0x77, 0x74, 0x00, 0x01, 0x02, 0x24, 0x77, 0x72, 0x00, 0x01};
    device.takeItem(150, requests, sizeof requests);
    writeOutput(50, 0, 100);
    std::map<unsigned, unsigned> v = poll();
    EXPECT_EQ(v[pinCurrent], 100u);
    EXPECT_EQ(v[activeMask], 1u);
}
