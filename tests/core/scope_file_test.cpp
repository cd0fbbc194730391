// Scope files against the log file peer: what we save it reads, what it writes we load;
// refused files leave the held capture as it was.
#include "core/communication.h"
#include "core/communication_lifecycle.h"
#include "core/scope_file.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Start of a shell command; callers append the options and put paths in single quotes.
std::string peer() { return eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/log_file_peer.py"; }

TEST(ScopeFile, SavedCaptureReadsBackInThePeer)
{
    const std::string folder = eTestEnv::freshFolder("scope");
    // The header takes its firmware version from this shared object, so the value is replaced just
    // for prepareScopeHeader and then put back for the tests that follow.
    const int16_t firmware = theCommunication.firmwareVersion;
    theCommunication.firmwareVersion = 453;
    const uint8_t five[5] = {1, 0, 0, 0, 0};
    theCommunication.prepareScopeHeader(five);
    theCommunication.firmwareVersion = firmware;
    uint8_t block[scopeBlockBytes];
    for (int i = 0; i < scopeBlockBytes; ++i)
        block[i] = uint8_t(i);
    wxString error;
    const std::string path = folder + "/capture.kvqscp";
    ASSERT_TRUE(saveScopeFile(path, theCommunication.scopeHeader(), block, error)) << error;
    std::string out;
    // Besides the gzip check this counts the unpacked bytes: 128 of header and 4096 of block make
    // 4224.
    ASSERT_EQ(eTestEnv::run("gzip -t '" + path + "' && zcat '" + path + "' | wc -c", &out), 0) << out;
    EXPECT_EQ(out, "4224\n");
    ASSERT_EQ(eTestEnv::run(peer() + " --scope-read '" + path + "'", &out), 0) << out;
    // 45.3 is 453 = 01 C5; the block's bytes 0..255 sixteen times sum to 16 x 32640.
    EXPECT_EQ(out, "size 4224\nhead ef656d73020000000000000001c50019\nflags 0100000000\nblocksum 522240\n");

    uint8_t header[scopeHeaderBytes] = {}, loaded[scopeBlockBytes] = {};
    ASSERT_TRUE(loadScopeFile(path, header, loaded));
    EXPECT_EQ(std::memcmp(loaded, block, sizeof block), 0);
    EXPECT_EQ(std::memcmp(header, theCommunication.scopeHeader(), sizeof header), 0);

    // On Linux /dev/full can be opened but refuses written data as if the disk were full, so this
    // reaches the error path of writing. The missing folder below fails earlier, when the file is
    // opened.
    EXPECT_FALSE(saveScopeFile("/dev/full", header, block, error));
    EXPECT_EQ(error, "Failed to write to file '/dev/full'.");
    EXPECT_FALSE(saveScopeFile(folder + "/none/x.kvqscp", header, block, error));
}

TEST(ScopeFile, VersionsAndShortOrForeignFiles)
{
    const std::string folder = eTestEnv::freshFolder("scope-load");
    uint8_t header[scopeHeaderBytes], block[scopeBlockBytes];
    // Has to run before each load that checks for changes, because a successful load replaces both
    // patterns.
    auto held = [&] {
        std::memset(header, 0x5A, sizeof header);
        std::memset(block, 0xA5, sizeof block);
    };
    // Looks at every byte, so a load that wrote a part before it failed is caught as well.
    auto unchanged = [&] {
        for (uint8_t b : header)
            if (b != 0x5A)
                return false;
        for (uint8_t b : block)
            if (b != 0xA5)
                return false;
        return true;
    };
    for (int version : {0, 1, 2, 3}) {
        SCOPED_TRACE(version);
        const std::string path = folder + "/v" + std::to_string(version);
        ASSERT_EQ(eTestEnv::run(peer() + " --scope-write '" + path + "' " + std::to_string(version) + " 700 7"), 0);
        held();
        // Versions 0 to 2 load, and the header keeps the version found in the file; 3 is refused
        // like a broken file.
        EXPECT_EQ(loadScopeFile(path, header, block), version <= 2);
        if (version <= 2) {
            EXPECT_EQ(header[4], version);
            EXPECT_EQ(block[4095], 7);
        } else {
            EXPECT_TRUE(unchanged());
        }
    }
    // Written by the loop above and loadable, so the first two cases below spoil just one thing in
    // it.
    const std::string whole = folder + "/v2";
    // Each command ends in a redirection and the path is added later. "short block" unpacks to
    // 4000 bytes where 4224 are needed, "plain" has the right content but no gzip around it, and
    // "log magic" has the full length but 6C as its fourth byte where a scope file has 73.
    const struct {
        const char* name;
        std::string command;
    } broken[] = {
        {"short block", "zcat '" + whole + "' | head -c 4000 | gzip > "},
        {"plain", "zcat '" + whole + "' > "},
        {"empty", "true > "},
        {"log magic", "printf '\\357\\145\\155\\154' | cat - /dev/zero | head -c 4224 | gzip > "},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        const std::string path = folder + "/broken";
        ASSERT_EQ(eTestEnv::run(b.command + "'" + path + "'"), 0);
        held();
        EXPECT_FALSE(loadScopeFile(path, header, block));
        EXPECT_TRUE(unchanged()) << "the held capture stays";
    }
    held();
    EXPECT_FALSE(loadScopeFile(folder + "/missing", header, block));
    EXPECT_TRUE(unchanged());
}

} // namespace
