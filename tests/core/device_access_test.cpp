// The select exchange and its twins, the password and key exchanges and the device cipher
// context, against the simulated device; blocks computed by the independent peer.
#include "core/comm_thread.h"
#include "core/device_access.h"
#include "core/device_record.h"
#include "foundation/blowfish.h"
#include "foundation/configuration.h"
#include "support/core/full_device_rig.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/config.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace {

std::string python(const std::string& args)
{
    std::string out;
    const int rc = eTestEnv::run(eTestEnv::python() + " " + args, &out);
    EXPECT_EQ(rc, 0) << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string peer(const std::string& args)
{
    return python("'" + eTestEnv::sourceDir() + "/tests/peers/blowfish_peer.py' " + args);
}

std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// The data of one long item (code, 16-bit length, data) at the start of a payload, or empty.
std::vector<uint8_t> itemData(const uint8_t* payload, size_t length, uint8_t code)
{
    if (length < 3 || payload[0] != code)
        return {};
    const size_t n = size_t(payload[1] << 8 | payload[2]);
    if (3 + n > length)
        return {};
    return std::vector<uint8_t>(payload + 3, payload + 3 + n);
}

const char* const digestState = "0123456789ABCDEFFEDCBA9876543210F0E1D2C3";
const char* const digestOrder = "2301";
// Identity bytes 0-15 of the device and the device input they give (top 4 bits cleared).
const uint8_t identityIds[16] = {0xF1, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0x9F, 0xED, 0xCB, 0xA9, 0x87, 0x65, 0x43, 0x21};
const char* const deviceInput = "0123456789ABCDEF0FEDCBA987654321";

class eDeviceAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxConfigBase& c = theConfiguration.regConfig();
        c.Write("passwordDigestState", wxString(digestState));
        c.Write("passwordDigestKeyOrder", wxString(digestOrder));
        c.Write("keyHandshakeBlock", wxString(handshakeBlock));
        c.Write("keyHandshakeCipherKey", wxString(handshakeKey));
        c.Write("deviceCipherKey", wxString(deviceKey));
        std::memcpy(rig.device.identity, identityIds, 16);
    }
    void TearDown() override
    {
        wxConfigBase& c = theConfiguration.regConfig();
        for (const char* name :
             {"passwordDigestState", "passwordDigestKeyOrder", "keyHandshakeBlock", "keyHandshakeCipherKey", "deviceCipherKey"})
            c.Write(name, wxString());  // empty: the placeholders again
        c.Flush();
        rig.comm.clearStreamKey();
    }
    // The peer's digest of the password bytes (hex, 32 digits): eight block words, low, high.
    std::vector<std::string> digestOf(const std::string& passwordHex)
    {
        return lines(peer(std::string("digest ") + digestState + " " + digestOrder + " " + deviceInput + " " + passwordHex));
    }
    // The device accepts item A9 only with this block.
    void devicePassword(const std::vector<uint8_t>& block)
    {
        rig.device.verdict = [this, block](const uint8_t* p, size_t n) -> uint8_t {
            const auto data = itemData(p, n, 0xA9);
            if (!data.empty())
                seenA9 = data;
            return data == block ? 2 : 1;
        };
    }
    static std::vector<uint8_t> blockOf(const std::vector<std::string>& words)
    {
        std::string hex;
        for (int i = 0; i < 8; ++i)
            hex += words[size_t(i)];
        return fromHex(hex);
    }

    const char* handshakeBlock = "00112233445566778899AABBCCDDEEFF102132435465768798A9BACBDCEDFE0F";
    const char* handshakeKey = "0F1E2D3C4B5A69788796A5B4C3D2E1F00123456789ABCDEF13579BDF";
    const char* deviceKey = "FEDCBA98765432100123456789ABCDEF2468ACE013579BDF0A1B2C3D";
    eFullDeviceRig rig;
    std::vector<uint8_t> seenA9;
};

} // namespace

TEST_F(eDeviceAccess, selectFramesFromTheAddressesAndTheReplyDecoded)
{
    rig.device.responseA[0] = 0xA5;
    rig.device.responseB[0] = 0xBC;
    rig.device.firmware = 451;
    rig.device.deviceState = 5;
    rig.device.deviceFlags = 0x21;
    rig.device.variantBits = 3;
    rig.device.bootloader = 7;
    rig.device.firmwareCrc = 0xABCD;
    eTraceCapture trace;
    ASSERT_TRUE(rig.connect());
    EXPECT_NE(trace.text().find("sending finalize: F5 51 52 53  54 55 56 03\n"), std::string::npos) << trace.text();
    EXPECT_NE(trace.text().find("sending finalize: 9C 61 62 63  64 65 66 03\n"), std::string::npos);
    bool replySeen = false;
    for (const auto& e : rig.bus.framesFrom("fulldev"))
        replySeen = replySeen || e.frame == eSimFrame::make(0x014, {0x35, 0x21, 0x01, 0xC3, 0x23, 0x07, 0xAB, 0xCD});
    EXPECT_TRUE(replySeen) << "the reply the case is about";
    EXPECT_EQ(rig.comm.deviceState, 5);
    EXPECT_EQ(rig.comm.flags, 0x21);
    EXPECT_EQ(rig.comm.firmwareVersion, 451);
    EXPECT_EQ(rig.comm.firmwareMajor, 45);
    EXPECT_EQ(rig.comm.firmwareMinor, 1);
    EXPECT_EQ(rig.comm.variant, 3);
    EXPECT_EQ(rig.comm.bootloaderVersion, 7);
    EXPECT_EQ(rig.comm.firmwareCrc, 0xABCD);
    EXPECT_NE(trace.text().find("fw: 45.1, bl: 7, crc: 0xABCD, f: 21_3, ds: 5\n"), std::string::npos);
}

TEST_F(eDeviceAccess, selectAfterUpgradeTriesFortyTimesThenGivesUp)
{
    ASSERT_TRUE(rig.connect());
    eDeviceRecord& record = *rig.comm.currentDeviceRecord();
    // A device that answers at once.
    EXPECT_TRUE(rig.comm.selectAfterUpgrade(record));
    EXPECT_EQ(rig.comm.firmwareVersion, 192);
    // One that comes back after 700 ms.
    rig.device.reboot(700000);
    uint64_t start = rig.nowMs();
    EXPECT_TRUE(rig.comm.selectAfterUpgrade(record));
    EXPECT_GE(rig.nowMs() - start, 700u);
    EXPECT_LT(rig.nowMs() - start, 1200u);
    // Silent: 40 attempts of 100 + 50 ms.
    rig.device.goSilent(true);
    rig.comm.firmwareVersion = 77;
    eTraceCapture trace;
    start = rig.nowMs();
    EXPECT_FALSE(rig.comm.selectAfterUpgrade(record));
    const uint64_t took = rig.nowMs() - start;
    EXPECT_GE(took, 5900u);
    EXPECT_LE(took, 6300u);
    EXPECT_EQ(countOf(trace.text(), "Failed to receive finalize reply\n"), 40);
    EXPECT_EQ(countOf(trace.text(), "sending finalize: "), 80);
    EXPECT_EQ(rig.comm.firmwareVersion, 77) << "no reply leaves the state alone";
    // A write that fails is traced as such.
    rig.device.goSilent(false);
    rig.adapter.refuseFrame(1);
    eTraceCapture second;
    EXPECT_TRUE(rig.comm.selectAfterUpgrade(record));
    EXPECT_EQ(countOf(second.text(), "Failed to send finalize\n"), 1);
}

TEST_F(eDeviceAccess, releaseOnlyWhileConnected)
{
    rig.bus.clearLog();
    EXPECT_FALSE(rig.comm.sendRelease());
    EXPECT_TRUE(rig.sent().empty());
    ASSERT_TRUE(rig.connect());
    rig.comm.setConnected(true);
    rig.bus.clearLog();
    EXPECT_TRUE(rig.comm.sendRelease());
    ASSERT_EQ(rig.sent().size(), 2u);
    EXPECT_EQ(rig.sent()[0], eSimFrame::make(0x012, {0xF0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rig.sent()[1], eSimFrame::make(0x012, {0x90, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(eDeviceAccess, passwordProofIsThePeersDigest)
{
    ASSERT_TRUE(rig.connect());
    const auto digest = digestOf("62656E63680000000000000000000000");  // "bench"
    ASSERT_EQ(digest.size(), 10u);
    devicePassword(blockOf(digest));
    EXPECT_TRUE(checkPasswordWithDevice(rig.comm, rig.transport, "bench"));
    EXPECT_EQ(seenA9, blockOf(digest));
    const uint64_t value = uint64_t(std::stoul(digest[9], nullptr, 16)) << 32 | std::stoul(digest[8], nullptr, 16);
    EXPECT_EQ(rig.comm.streamValue(), value);

    // Received frames are unscrambled with the value, most significant byte first.
    const std::string frames = "0001020304050607F0E1D2C3B4A59687";
    const std::string expected = python("-c \"import sys; v=bytes.fromhex('" + digest[9] + digest[8] +
                                        "'); d=bytes.fromhex('" + frames +
                                        "'); print(bytes(b ^ v[i % 8] for i, b in enumerate(d)).hex().upper())\"");
    std::vector<uint8_t> data = fromHex(frames);
    rig.comm.demixLogFrames(data.data(), 2);
    EXPECT_EQ(data, fromHex(expected));

    // Wrong: refused, both cleared.
    EXPECT_FALSE(checkPasswordWithDevice(rig.comm, rig.transport, "bencH"));
    EXPECT_EQ(rig.comm.streamValue(), 0u);
    EXPECT_EQ(std::vector<uint8_t>(rig.comm.passwordBlock(), rig.comm.passwordBlock() + 32), std::vector<uint8_t>(32, 0));
    std::vector<uint8_t> plain = fromHex(frames);
    rig.comm.demixLogFrames(plain.data(), 2);
    EXPECT_EQ(plain, fromHex(frames)) << "no value: frames pass unchanged";
}

TEST_F(eDeviceAccess, longEmptyAndLatinPasswords)
{
    ASSERT_TRUE(rig.connect());
    // 20 bytes: the block of the first 16.
    const auto first16 = digestOf("6162636465666768696A6B6C6D6E6F70");
    devicePassword(blockOf(first16));
    EXPECT_TRUE(checkPasswordWithDevice(rig.comm, rig.transport, "abcdefghijklmnopqrst"));
    // ISO-8859-1: "é" is one byte E9.
    const auto latin = digestOf("E9746500000000000000000000000000");
    devicePassword(blockOf(latin));
    EXPECT_TRUE(checkPasswordWithDevice(rig.comm, rig.transport, wxString::FromUTF8("\xC3\xA9te")));
    // Empty: 32 zero bytes, which the device refuses.
    EXPECT_FALSE(checkPasswordWithDevice(rig.comm, rig.transport, ""));
    EXPECT_EQ(seenA9, std::vector<uint8_t>(32, 0));
    EXPECT_EQ(rig.comm.streamValue(), 0u);
}

TEST_F(eDeviceAccess, noDeviceSelectedUsesZeroDeviceInput)
{
    const uint8_t password[5] = {'b', 'e', 'n', 'c', 'h'};
    rig.comm.deriveStreamKey(true, password, 5);
    const auto digest =
        lines(peer(std::string("digest ") + digestState + " " + digestOrder + " " + std::string(32, '0') +
                   " 62656E63680000000000000000000000"));
    ASSERT_EQ(digest.size(), 10u);
    EXPECT_EQ(std::vector<uint8_t>(rig.comm.passwordBlock(), rig.comm.passwordBlock() + 32), blockOf(digest));
    rig.comm.deriveStreamKey(false, password, 5);
    EXPECT_EQ(rig.comm.streamValue(), 0u);
}

TEST_F(eDeviceAccess, keyHandshakeIsThePeersCipherOfTheSecretAndAddress)
{
    ASSERT_TRUE(rig.connect());
    // Address A of the device: 03 51 52 53 54 55 56 03, over each pair of words.
    const std::string mixed =
        python(std::string("-c \"a=bytes.fromhex('0351525354555603'); b=bytes.fromhex('") + handshakeBlock +
               "'); print(bytes(x ^ a[i % 8] for i, x in enumerate(b)).hex().upper())\"");
    const auto expected = fromHex(peer(std::string("encrypt 8 ") + handshakeKey + " " + mixed));
    ASSERT_EQ(expected.size(), 32u);
    std::vector<uint8_t> seen;
    rig.device.verdict = [&](const uint8_t* p, size_t n) -> uint8_t {
        seen = itemData(p, n, 0xB1);
        return seen == expected ? 2 : 1;
    };
    // Without flag bit 6 nothing is sent.
    rig.bus.clearLog();
    EXPECT_TRUE(checkKeyQuietly(rig.comm, rig.transport));
    EXPECT_TRUE(rig.sent().empty());
    rig.comm.flags |= 0x40;
    EXPECT_TRUE(checkKeyQuietly(rig.comm, rig.transport));
    EXPECT_EQ(seen, expected);
    // Another secret: refused.
    theConfiguration.regConfig().Write("keyHandshakeBlock", wxString('1', 64));
    EXPECT_FALSE(sendKeyHandshake(rig.comm, rig.transport));
}

TEST_F(eDeviceAccess, cipherContextGoesBigEndianAndSetsTheFlag)
{
    ASSERT_TRUE(rig.connect());
    std::vector<uint8_t> seen;
    rig.device.verdict = [&](const uint8_t* p, size_t n) -> uint8_t {
        seen = itemData(p, n, 0xB2);
        return 2;
    };
    rig.comm.flags = 0;
    ASSERT_TRUE(enableDeviceEncryption(rig.comm, rig.transport));
    ASSERT_EQ(seen.size(), 4608u);
    const auto tables = lines(peer(std::string("tables 8 ") + deviceKey));
    ASSERT_EQ(tables.size(), 10u + 1024u);
    const auto word = [&](size_t at) {
        char text[9];
        snprintf(text, sizeof text, "%02X%02X%02X%02X", seen[at], seen[at + 1], seen[at + 2], seen[at + 3]);
        return std::string(text);
    };
    EXPECT_EQ(word(0), tables[10]) << "S-box 0 word 0";
    EXPECT_EQ(word(4 * 1023), tables[10 + 1023]) << "S-box 3 word 255";
    EXPECT_EQ(word(4096), tables[0]) << "P[0]";
    EXPECT_EQ(word(4096 + 36), tables[9]) << "P[9]";
    EXPECT_EQ(seen[4136], 1) << "enable byte";
    EXPECT_EQ(rig.comm.flags & 0x40, 0x40) << "no main frame: flag bit 6 follows the enable byte";
    // A refused send changes nothing.
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 1; };
    rig.comm.flags = 0;
    EXPECT_FALSE(enableDeviceEncryption(rig.comm, rig.transport));
    EXPECT_EQ(rig.comm.flags, 0);
}

TEST_F(eDeviceAccess, copyrightAndContactFromBuffer49)
{
    ASSERT_TRUE(rig.connect());
    std::vector<uint8_t> texts(64, 0);
    std::memcpy(texts.data(), "(c) Bench Owner", 15);
    std::memcpy(texts.data() + 32, "owner@bench.example, 0123 456789", 32);  // all 32 bytes, no zero
    rig.device.setBuffer(0x49, texts);
    wxString copyright, contact;
    EXPECT_TRUE(readCopyrightAndContact(rig.comm, rig.transport, copyright, contact));
    EXPECT_EQ(copyright, "(c) Bench Owner");
    EXPECT_EQ(contact, "owner@bench.example, 0123 456789");
    rig.device.goSilent(true);
    eTraceCapture trace;
    EXPECT_FALSE(readCopyrightAndContact(rig.comm, rig.transport, copyright, contact));
    EXPECT_EQ(copyright, "???");
    EXPECT_EQ(contact, "???");
    EXPECT_NE(trace.text().find("Failed to receive copyrights/contact\n"), std::string::npos);
}

TEST_F(eDeviceAccess, pausedThreadPollsNothingAndResumes)
{
    rig.comm.initialize(&rig.view);
    ASSERT_TRUE(rig.connect());
    rig.comm.afterConnect(nullptr, true);
    ASSERT_TRUE(rig.comm.startCommThread());
    eCommThread* thread = rig.comm.commThread();
    const auto waitFor = [&](auto condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        return condition();
    };
    ASSERT_TRUE(waitFor([&] { return thread->recordCount() > 0; }));
    rig.comm.pauseCommThread();
    EXPECT_TRUE(thread->IsPaused());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the cycle under way ends
    std::vector<eLogRecord> drop;
    thread->takeRecords(drop);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(thread->recordCount(), 0u) << "a paused thread polls nothing";
    // The GUI thread has the adapter to itself meanwhile.
    rig.comm.flushAdapter(false);
    rig.comm.resumeCommThread();
    EXPECT_FALSE(thread->IsPaused());
    EXPECT_TRUE(waitFor([&] { return thread->recordCount() > 0; }));
    // Ending while paused does not hang.
    rig.comm.pauseCommThread();
    rig.comm.close();
    EXPECT_FALSE(rig.comm.isThreadStarted());
}
