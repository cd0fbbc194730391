// CRC-16/MODBUS: the check value, agreement with crcmod, and the running accumulator.
#include "core/crc16.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Checks the one-shot CRC function against fixed values and against Python's crcmod, then checks
// that the eCrc16 accumulator reaches the same values however its input is divided. The
// accumulator's wide and text updates are compared with plain byte updates, which pins down their
// byte order and character conversion.
TEST(eCrc16, checkValue)
{
    EXPECT_EQ(calculateCrc16("123456789", 9), 0x4B37);
    // Empty input returns the start value unchanged.
    EXPECT_EQ(calculateCrc16("", 0), 0xFFFF);
}

TEST(eCrc16, matchesCrcmodOnRandomBuffers)
{
    // The fixed seed gives the same buffers on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::vector<std::vector<uint8_t>> buffers;
    for (size_t n : {1u, 2u, 7u, 8u, 63u, 256u, 1000u, 4099u})
        for (int k = 0; k < 3; ++k) {
            std::vector<uint8_t> b(n);
            for (auto& x : b)
                x = uint8_t(rng());
            buffers.push_back(b);
        }
    // One line of hex per buffer; the script prints one CRC per line in the same order, which lets
    // the loop below pair them by position.
    std::ostringstream hex;
    for (const auto& b : buffers) {
        for (uint8_t x : b) {
            char t[3];
            std::snprintf(t, sizeof t, "%02x", x);
            hex << t;
        }
        hex << "\n";
    }
    const std::string folder = eTestEnv::freshFolder("crc");
    eTestEnv::writeFile(folder + "/buffers.txt", hex.str());
    eTestEnv::writeFile(folder + "/crc.py",
                        "import sys, crcmod.predefined\n"
                        "f = crcmod.predefined.mkCrcFun('modbus')\n"
                        "for line in open(sys.argv[1]):\n"
                        "    print('%04x' % f(bytes.fromhex(line.strip())))\n");
    std::string out;
    // Needs a Python that can import crcmod; on failure the script's output is shown.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " " + folder + "/crc.py " + folder + "/buffers.txt", &out), 0)
        << out;
    std::istringstream lines(out);
    for (const auto& b : buffers) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(calculateCrc16(b.data(), b.size()), std::stoul(line, nullptr, 16)) << "length " << b.size();
    }
}

TEST(eCrc16, accumulatorKeepsItsValueUntilReset)
{
    eCrc16 crc;
    EXPECT_EQ(crc.value, 0xFFFF);
    // Splitting the text 4 + 5 must give the check value of the whole.
    crc.update("1234", 4);
    crc.update("56789", 5);
    EXPECT_EQ(crc.value, 0x4B37);
    crc.reset();
    EXPECT_EQ(crc.value, 0xFFFF);
    for (char c : std::string("123456789"))
        crc.updateByte(uint8_t(c));
    EXPECT_EQ(crc.value, 0x4B37);
}

TEST(eCrc16, wideUpdatesAreHighByteFirst)
{
    struct eCase {
        const char* name;
        std::function<void(eCrc16&)> wide;
        std::vector<uint8_t> bytes;
    };
    // The expected bytes show the conversion: the two UTF-8 bytes C3 A9 become the single Latin-1
    // byte E9, and a character Latin-1 lacks counts as one question mark.
    const std::vector<eCase> cases = {
        {"u16", [](eCrc16& c) { c.updateU16(0x1234); }, {0x12, 0x34}},
        {"u32", [](eCrc16& c) { c.updateU32(0xDEADBEEF); }, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"latin-1 text", [](eCrc16& c) { c.updateString(wxString::FromUTF8("Ab\xC3\xA9")); }, {'A', 'b', 0xE9}},
        {"outside latin-1", [](eCrc16& c) { c.updateString(wxString::FromUTF8("\xE2\x82\xAC")); }, {'?'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eCrc16 a, b;
        c.wide(a);
        b.update(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(a.value, b.value);
        EXPECT_EQ(a.value, calculateCrc16(c.bytes.data(), c.bytes.size()));
    }
}
