// Adapter firmware update through the program's binding of the real libKORALINK.so, checked
// by the simulated adapter's bootloader side.
#include "can/koralink/koralink_library.h"

#include "support/koralink_adapter_peer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// CRC-32/MPEG-2, bit by bit: written here so that the library's table is not checked
// against itself.
uint32_t crc32Mpeg2(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void putLittleEndian(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

struct eImage {
    std::string path;
    std::vector<uint8_t> image;
    uint32_t crc = 0;
};

// An update file: tag, version major.minor.patch, image of length bytes, value.
eImage writeUpdateFile(const std::string& name, const std::string& tag, int major, int minor, int patch,
                       size_t length, uint32_t value, int corruptAt = -1, size_t truncateTo = std::string::npos)
{
    eImage result;
    result.image.resize(length);
    for (size_t i = 0; i < length; ++i)
        result.image[i] = uint8_t((i * 7 + 3) ^ (i >> 8));
    result.crc = crc32Mpeg2(result.image);
    std::string bytes(32, '\0');
    bytes.replace(0, tag.size(), tag);
    bytes[16] = char(patch);
    bytes[17] = char(minor);
    bytes[18] = char(major);
    putLittleEndian(bytes, 20, uint32_t(length));
    putLittleEndian(bytes, 24, value);
    putLittleEndian(bytes, 28, result.crc);
    bytes.append(result.image.begin(), result.image.end());
    if (corruptAt >= 0)
        bytes[32 + size_t(corruptAt)] ^= 0x01;
    if (truncateTo != std::string::npos)
        bytes.resize(truncateTo);
    result.path = eTestEnv::freshFolder("update-" + name) + "/" + name + ".bin";
    eTestEnv::writeFile(result.path, bytes);
    return result;
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<std::pair<int, int>> progressSeen;
void recordProgress(int percent, int userValue) { progressSeen.emplace_back(percent, userValue); }

std::map<std::string, std::string> fields(const std::string& answer)
{
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at < answer.size()) {
        size_t end = answer.find(' ', at);
        if (end == std::string::npos)
            end = answer.size();
        const std::string word = answer.substr(at, end - at);
        const size_t eq = word.find('=');
        if (eq != std::string::npos)
            out[word.substr(0, eq)] = word.substr(eq + 1);
        at = end + 1;
    }
    return out;
}

class KoralinkUpdateE2E : public ::testing::Test {
protected:
    void start(const std::string& mode = "F", const std::string& firmware = "15.0.0")
    {
        eKoralinkAdapterPeer::Options options;
        options.mode = mode;
        options.firmware = firmware;
        peer = std::make_unique<eKoralinkAdapterPeer>(options);
        ASSERT_TRUE(peer->running());
        setenv("KORALINK_PORT", peer->link().c_str(), 1);
        library.load(eTestEnv::binDir());
        ASSERT_TRUE(library.isBound());
        ASSERT_EQ(library.initialize(14, KORALINK_API_VERSION), 0);
        peer->command("clear");
        progressSeen.clear();
    }

    void TearDown() override
    {
        library.uninitialize();
        library.unload();
        peer.reset();
        unsetenv("KORALINK_PORT");
    }

    std::map<std::string, std::string> update() { return fields(peer->command("update")); }

    // Messages of the page commands, in arrival order: (command, payload length).
    std::vector<std::pair<int, size_t>> pageMessages()
    {
        std::vector<std::pair<int, size_t>> out;
        for (const auto& m : peer->messages())
            if (m.command >= 0x70)
                out.emplace_back(m.command, m.payload.size());
        return out;
    }

    std::unique_ptr<eKoralinkAdapterPeer> peer;
    KoralinkLibrary library;
};

} // namespace

TEST_F(KoralinkUpdateE2E, AFirmwareImageGoesOutPageByPage)
{
    start();
    const eImage file = writeUpdateFile("fw", "KORALINK_FW", 15, 1, 0, 2500, 0x12345678);
    ASSERT_EQ(library.updateSoftware(wide(file.path).c_str(), recordProgress, 7), 0);

    EXPECT_EQ(progressSeen, (std::vector<std::pair<int, int>>{{0, 7}, {40, 7}, {81, 7}}));
    const auto seen = update();
    EXPECT_EQ(seen.at("kind"), "F");
    EXPECT_EQ(seen.at("pages"), "3");
    EXPECT_EQ(seen.at("page_msgs"), "52,52,23");
    EXPECT_EQ(seen.at("violations"), "0");
    EXPECT_EQ(seen.at("length"), "2500");
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08x", file.crc);
    EXPECT_EQ(seen.at("crc"), crc);
    EXPECT_EQ(seen.at("restarts"), "1");
    EXPECT_EQ(seen.at("end_kind"), "F");
    EXPECT_EQ(seen.at("end_version"), "15.1.0");
    EXPECT_EQ(seen.at("end_length"), "2500");
    EXPECT_EQ(seen.at("end_value"), "0x12345678");

    // Each page: its data messages of 20 bytes (fewer at the page's end), then the empty one.
    const auto messages = pageMessages();
    ASSERT_EQ(messages.size(), 53u + 53u + 24u);
    EXPECT_EQ(messages[0], std::make_pair(0x80, size_t(20)));
    EXPECT_EQ(messages[51], std::make_pair(0x80, size_t(4)));
    EXPECT_EQ(messages[52], std::make_pair(0x80, size_t(0)));
    EXPECT_EQ(messages[53], std::make_pair(0x81, size_t(20)));
    EXPECT_EQ(messages[128], std::make_pair(0x82, size_t(12)));
    EXPECT_EQ(messages[129], std::make_pair(0x82, size_t(0)));
    // Page messages are paced by the adapter's buffer status like frames: a page of about
    // 1,500 wire bytes fits the first credit, the next needs a status answer first.
    const auto stats = peer->stats();
    EXPECT_EQ(stats.at("violations"), 0) << "largest window " << stats.at("max_window");
    EXPECT_GT(stats.at("max_window"), 1400);
    EXPECT_GE(stats.at("c07"), 1);

    // Reconnected to the new firmware at 1 Mbit/s.
    uint8_t mode = 0, bootloader[3], firmware[3];
    ASSERT_EQ(library.getVersion(&mode, bootloader, firmware), 0);
    EXPECT_EQ(mode, 'F');
    EXPECT_EQ(firmware[0], 15);
    EXPECT_EQ(firmware[1], 1);
    EXPECT_EQ(peer->count("speed"), 14);
}

// A USB adapter restarting into its bootloader leaves the bus and comes back as a new port a
// moment later; so it does when it starts the new firmware.
TEST_F(KoralinkUpdateE2E, TheAdapterComesBackAsANewPortAfterEachRestart)
{
    start();
    ASSERT_EQ(peer->command("restart mode=hangup gap=1500"), "ok");
    const eImage file = writeUpdateFile("fw-replug", "KORALINK_FW", 15, 2, 0, 2500, 0x55AA);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(library.updateSoftware(wide(file.path).c_str(), nullptr, 0), 0);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    // Each reconnect finds nothing at its first attempt (a second in) and the port at the second.
    EXPECT_GE(ms, 4000);
    const auto seen = update();
    EXPECT_EQ(seen.at("pages"), "3");
    EXPECT_EQ(seen.at("violations"), "0");
    EXPECT_EQ(seen.at("end_version"), "15.2.0");
    EXPECT_EQ(peer->count("restarts"), 2);
    uint8_t mode = 0, firmware[3] = {};
    ASSERT_EQ(library.getVersion(&mode, nullptr, firmware), 0);
    EXPECT_EQ(mode, 'F');
    EXPECT_EQ(firmware[1], 2);
    EXPECT_EQ(peer->count("speed"), 14);
}

TEST_F(KoralinkUpdateE2E, ABootloaderImageUsesItsOwnPageCommands)
{
    start();
    const eImage file = writeUpdateFile("bl", "KORALINK_BL", 0, 5, 2, 1500, 0xCAFE);
    ASSERT_EQ(library.updateSoftware(wide(file.path).c_str(), nullptr, 0), 0);
    const auto seen = update();
    EXPECT_EQ(seen.at("kind"), "B");
    EXPECT_EQ(seen.at("page_msgs"), "52,24");
    EXPECT_EQ(seen.at("violations"), "0");
    EXPECT_EQ(seen.at("end_kind"), "B");
    EXPECT_EQ(seen.at("end_version"), "0.5.2");
    const auto messages = pageMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().first, 0x70);
    EXPECT_EQ(messages.back().first, 0x71);
}

TEST_F(KoralinkUpdateE2E, AnAdapterInItsBootloaderIsNotRestarted)
{
    start("B");
    EXPECT_EQ(library.startBootloader(), 0);
    EXPECT_EQ(peer->count("c06"), 0);
    const eImage file = writeUpdateFile("fw-bl", "KORALINK_FW", 15, 1, 0, 100, 1);
    ASSERT_EQ(library.updateSoftware(wide(file.path).c_str(), nullptr, 0), 0);
    EXPECT_EQ(peer->count("c06"), 0);
    EXPECT_EQ(update().at("page_msgs"), "5");
}

TEST_F(KoralinkUpdateE2E, BrokenFilesAreRefusedBeforeAnythingIsSent)
{
    start();
    struct eCase {
        const char* name;
        eImage file;
        int status;
    };
    const std::vector<eCase> cases = {
        {"one image byte changed", writeUpdateFile("corrupt", "KORALINK_FW", 15, 1, 0, 2500, 0, 1000), 242},
        {"20 bytes in all", writeUpdateFile("short", "KORALINK_FW", 15, 1, 0, 2500, 0, -1, 20), 242},
        {"image cut short", writeUpdateFile("cut", "KORALINK_FW", 15, 1, 0, 2500, 0, -1, 32 + 2000), 242},
        {"tag with a suffix", writeUpdateFile("tag", "KORALINK_FWX", 15, 1, 0, 100, 0), 241},
        {"no tag", writeUpdateFile("notag", "", 15, 1, 0, 100, 0), 241},
        {"129 firmware pages", writeUpdateFile("big-fw", "KORALINK_FW", 15, 1, 0, 129 * 1024, 0), 241},
        {"17 bootloader pages", writeUpdateFile("big-bl", "KORALINK_BL", 0, 5, 0, 16 * 1024 + 1, 0), 241},
        {"no image", writeUpdateFile("empty", "KORALINK_FW", 15, 1, 0, 0, 0), 241},
        {"missing file", eImage{"/nonexistent/KORALINK_FW.bin", {}, 0}, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(library.updateSoftware(wide(c.file.path).c_str(), recordProgress, 0), c.status);
        EXPECT_TRUE(progressSeen.empty());
    }
    EXPECT_EQ(peer->count("c06"), 0);
    EXPECT_TRUE(pageMessages().empty());
    EXPECT_EQ(update().at("pages"), "0");
    // The library stays initialised with the adapter in its firmware.
    uint8_t mode = 0;
    EXPECT_EQ(library.getVersion(&mode, nullptr, nullptr), 0);
    EXPECT_EQ(mode, 'F');

    // Largest images the page numbering allows are accepted.
    const eImage largest = writeUpdateFile("largest-bl", "KORALINK_BL", 0, 5, 0, 16 * 1024, 0);
    EXPECT_EQ(library.updateSoftware(wide(largest.path).c_str(), nullptr, 0), 0);
    EXPECT_EQ(update().at("pages"), "16");
}

TEST_F(KoralinkUpdateE2E, PagesNeverAcknowledgedEndTheUpdateAfterTheTimeOut)
{
    struct eCase {
        const char* ack;
        int status;
    };
    // A wrong reply is dropped and the wait goes on: the last attempt finds nothing.
    for (const eCase& c : {eCase{"none", 1}, eCase{"wrong", 1}}) {
        SCOPED_TRACE(c.ack);
        start();
        ASSERT_EQ(peer->command(std::string("update ack=") + c.ack), "ok");
        const eImage file = writeUpdateFile("noack", "KORALINK_FW", 15, 1, 0, 2500, 0);
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(library.updateSoftware(wide(file.path).c_str(), recordProgress, 0), c.status);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
        // The restart (50 ms, a second, reconnect), then 400 polls of the acknowledgement 5 ms
        // apart; every pause lasts at least as long as asked.
        constexpr int restartMs = 50 + 1000;
        constexpr int ackWaitMs = 400 * 5;
        constexpr int marginMs = 3000;  // reconnect, pages, ASan on a loaded machine
        EXPECT_GE(ms, restartMs + ackWaitMs);
        EXPECT_LT(ms, restartMs + ackWaitMs + marginMs);
        EXPECT_EQ(progressSeen, (std::vector<std::pair<int, int>>{{0, 0}}));
        // Nothing is resent and no further page follows.
        EXPECT_EQ(pageMessages().size(), 53u);
        TearDown();
    }
}
