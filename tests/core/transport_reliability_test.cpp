// Reliability of packets and buffer requests under bus faults: a table of scripts and 2,000
// random ones from a fixed seed. A success means the device holds what was sent (once) or
// the caller got the device's bytes; a failure is reported as one; once the faults stop the
// next exchange succeeds.
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

enum class eExchange { packet, request };

struct eFault {
    enum class eKind { drop, duplicate, reorder, delay, corrupt, silence } kind;
    bool toDevice;      // on the program's frames (else on the device's)
    int nth;
    uint64_t delayUs = 0;
    int byteIndex = 0;
    uint8_t mask = 0;
};

std::string describe(const eFault& f)
{
    static const char* names[] = {"drop", "duplicate", "reorder", "delay", "corrupt", "silence"};
    return std::string(names[int(f.kind)]) + (f.toDevice ? " program frame " : " device frame ") +
           std::to_string(f.nth) + (f.kind == eFault::eKind::delay ? " by " + std::to_string(f.delayUs) + " us" : "") +
           (f.kind == eFault::eKind::corrupt ? " byte " + std::to_string(f.byteIndex) : "");
}

class eReliability : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.connect());
        table.resize(4096);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = uint8_t(i * 13 + 5);
        rig.device.setBuffer(0x40, table, 8);
    }

    void apply(const eFault& f)
    {
        const std::string sender = f.toDevice ? "SIMBUS" : rig.device.name();
        switch (f.kind) {
        case eFault::eKind::drop: rig.bus.addFault(eBusFault::dropNth(f.nth, sender)); break;
        case eFault::eKind::duplicate: rig.bus.addFault(eBusFault::duplicateNth(f.nth, sender)); break;
        case eFault::eKind::reorder: rig.bus.addFault(eBusFault::delayNth(f.nth, 1, sender)); break;
        case eFault::eKind::delay: rig.bus.addFault(eBusFault::delayNth(f.nth, f.delayUs, sender)); break;
        case eFault::eKind::corrupt:
            rig.bus.addFault(eBusFault::corruptNth(f.nth, f.byteIndex, f.mask, sender));
            break;
        case eFault::eKind::silence: rig.bus.addFault(eBusFault::silentFrom(f.nth, sender)); break;
        }
    }

    // One exchange; checks what its result promises. Returns the result.
    bool exchange(eExchange kind, const std::string& script)
    {
        ++serial;
        const size_t boxes = testPrompt().count();
        const bool ok = exchangeOnce(kind, script);
        // A failure may tell the user (e.g. "Incoming packet CRC Failed."); a success says nothing.
        if (ok) {
            EXPECT_EQ(testPrompt().count(), boxes) << script << ": a success shows no box";
        } else {
            testPrompt().count();
        }
        return ok;
    }

    bool exchangeOnce(eExchange kind, const std::string& script)
    {
        if (kind == eExchange::packet) {
            const uint16_t address = uint16_t(0x100 + (serial % 0x3000));
            const uint8_t data[4] = {uint8_t(serial), uint8_t(serial >> 8), uint8_t(serial >> 16), 0xA7};
            ePacketBuffer p;
            p.beginItem(0x97);
            p.addU16(address);
            p.addU16(4);
            p.addBytes(data, 4);
            p.endItem();
            const std::vector<uint8_t> payload(p.data() + 7, p.data() + 7 + p.payloadLength());
            const bool ok = rig.transport.sendPacket(p, 1);
            const auto n = std::count(rig.device.appliedPayloads.begin(), rig.device.appliedPayloads.end(), payload);
            if (ok) {
                EXPECT_EQ(n, 1) << script << ": a success is applied exactly once";
                EXPECT_TRUE(std::equal(data, data + 4, rig.device.config.begin() + address)) << script;
            } else {
                EXPECT_LE(n, 1) << script;
            }
            return ok;
        }
        const uint16_t offset = uint16_t(serial % 400);
        const uint16_t size = uint16_t(8 + (serial * 37) % 200);
        std::vector<uint8_t> dest(size, 0xEE);
        const bool ok = rig.transport.requestBuffer(0x40, dest.data(), offset, size, size);
        if (ok) {
            EXPECT_TRUE(std::equal(dest.begin(), dest.end(), table.begin() + offset * 8))
                << script << ": a success gives the device's bytes";
        }
        return ok;
    }

    // Runs a script: faults, one exchange, faults cleared, the next exchange must succeed.
    void run(eExchange kind, const std::vector<eFault>& faults, int expected /* -1: either */)
    {
        std::string script = kind == eExchange::packet ? "packet:" : "request:";
        for (const auto& f : faults)
            script += " [" + describe(f) + "]";
        rig.bus.clearFaults();
        for (const auto& f : faults)
            apply(f);
        const bool ok = exchange(kind, script);
        if (expected >= 0) {
            EXPECT_EQ(ok, expected == 1) << script;
        }
        ok ? ++successes : ++failures;
        rig.bus.clearFaults();
        rig.clock.clock.advanceMs(1000);  // late frames arrive, the device is back
        rig.comm.setLogStreamLost(false);
        EXPECT_TRUE(exchange(eExchange::packet, script + " / next packet")) << script;
        EXPECT_TRUE(exchange(eExchange::request, script + " / next request")) << script;
        rig.clock.clock.advanceMs(10);
    }

    eFullDeviceRig rig;
    std::vector<uint8_t> table;
    uint32_t serial = 0;
    int successes = 0;
    int failures = 0;
};

using K = eFault::eKind;

} // namespace

TEST_F(eReliability, scriptTable)
{
    struct eScript {
        eExchange kind;
        std::vector<eFault> faults;
        int expected;
    };
    const eScript scripts[] = {
        {eExchange::packet, {}, 1},
        {eExchange::packet, {{K::drop, false, 1}}, 1},                                // ACK lost once
        {eExchange::packet, {{K::silence, false, 1}}, 0},                             // device silent
        {eExchange::packet, {{K::duplicate, false, 1}}, 1},                           // ACK twice
        {eExchange::packet, {{K::delay, false, 1, 600000}}, 1},                       // ACK late
        {eExchange::packet, {{K::corrupt, true, 2, 0, 3, 0x80}}, 1},                  // payload hit
        {eExchange::packet, {{K::corrupt, true, 1, 0, 4, 0x01}}, 1},                  // CRC field hit
        {eExchange::packet, {{K::drop, true, 2}}, 1},                                 // frame lost
        {eExchange::packet, {{K::reorder, true, 1}}, 1},                              // header after data
        {eExchange::packet, {{K::duplicate, true, 1}}, 1},                            // packet twice
        {eExchange::packet, {{K::silence, true, 1}}, 0},                              // nothing gets out
        {eExchange::request, {}, 1},
        {eExchange::request, {{K::drop, true, 1}}, 0},                                // request lost
        {eExchange::request, {{K::duplicate, true, 1}}, 1},                           // answered twice
        {eExchange::request, {{K::corrupt, false, 2, 0, 5, 0x20}}, 0},               // data hit: CRC
        {eExchange::request, {{K::corrupt, false, 1, 0, 7, 0x08}}, 0},               // length hit
        {eExchange::request, {{K::corrupt, false, 1, 0, 4, 0x01}}, 0},               // number hit
        {eExchange::request, {{K::reorder, false, 2}}, 0},                            // data out of order
        {eExchange::request, {{K::delay, false, 1, 300000}}, 0},                      // header late
        {eExchange::request, {{K::drop, false, 3}}, 0},                               // a data frame lost
    };
    for (const auto& s : scripts)
        run(s.kind, s.faults, s.expected);
}

TEST_F(eReliability, randomScripts)
{
    const uint32_t seed = 0x29C0FFEE;
    std::printf("reliability seed: 0x%08X\n", seed);
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    for (int i = 0; i < 2000; ++i) {
        const eExchange kind = pick(2) ? eExchange::packet : eExchange::request;
        std::vector<eFault> faults;
        const int count = 1 + pick(3);
        for (int k = 0; k < count; ++k) {
            eFault f{K(pick(6)), pick(2) == 0, 1 + pick(12)};
            if (f.kind == K::delay)
                f.delayUs = 100 + uint64_t(pick(900000));
            if (f.kind == K::corrupt) {
                // Only where a CRC guards: packets to the device, replies from it (an ACK
                // and a request frame carry none).
                f.toDevice = kind == eExchange::packet;
                f.byteIndex = pick(8);
                f.mask = uint8_t(1 + pick(255));
            }
            faults.push_back(f);
        }
        run(kind, faults, -1);
        if (HasFailure()) {
            std::printf("failed at script %d of seed 0x%08X\n", i, seed);
            break;
        }
    }
    std::printf("random scripts: %d successes, %d failures reported\n", successes, failures);
    EXPECT_GT(successes, 200);
    EXPECT_GT(failures, 200);
}
