/*
 * Runs runCompressionSelfTest inside the test process and judges it by its return value, the files
 * it leaves and the number of prompts raised. The fixture points KESTREL_SELFTEST_STEM at a fresh
 * folder, and a test normally writes the sample as stem + "raw" before the call. Results are then
 * read back through the same stem, while the text logs are looked up by name in the stem's folder.
 * Because the environment belongs to the whole process, the fixture puts the earlier value back
 * after every test.
 */
#include "foundation/compression_self_test.h"

#include "foundation/lzf.h"
#include "support/compression_corpus.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using eCompressionCorpus::eBytes;

namespace {

std::string asString(const eBytes& b) { return std::string(b.begin(), b.end()); }

// Drops carriage returns so that the logs can be compared with text that uses plain newlines.
std::string withoutCr(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// The 16 spare bytes let a stream that decodes to slightly too much show up as a longer string. A
// decoder result of zero or less becomes an empty string, which cannot match a non-empty sample.
std::string decoded(const std::string& compressed, size_t capacity)
{
    std::string out(capacity + 16, '\0');
    const int n = lzf_decompress(compressed.data(), uint32_t(compressed.size()), out.data(), uint32_t(out.size()));
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

// Gives each test its own folder and stem, and guards the environment variable that carries the
// stem.
class CompressionSelfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("KESTREL_SELFTEST_STEM");
        // An unset variable and an empty one are different states, and TearDown must restore the
        // right one. The text is copied because a later setenv may invalidate the pointer from
        // getenv.
        hadStem = old != nullptr;
        if (old)
            oldStem = old;
        folder = eTestEnv::freshFolder("selftest");
        // The stem ends in a dot and suffixes are simply appended, so "raw" names s.raw and "_lzf"
        // names s._lzf.
        stem = folder + "/s.";
        setenv("KESTREL_SELFTEST_STEM", stem.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadStem)
            setenv("KESTREL_SELFTEST_STEM", oldStem.c_str(), 1);
        else
            unsetenv("KESTREL_SELFTEST_STEM");
    }

    bool exists(const std::string& suffix) const { return fs::exists(stem + suffix); }
    std::string file(const std::string& suffix) const { return eTestEnv::readFile(stem + suffix); }

    std::string folder;
    std::string stem;
    bool hadStem = false;
    std::string oldStem;
};

const char* const separator = "=====================================\n";

} // namespace

TEST_F(CompressionSelfTest, PacketSampleWritesEveryFileAndEachDecodesToTheSample)
{
    const std::string sample = asString(eCompressionCorpus::packets(200));
    eTestEnv::writeFile(stem + "raw", sample);

    EXPECT_TRUE(runCompressionSelfTest());
    EXPECT_EQ(testPrompt().count(), 0u);

    // Pairs each compressed file with the copy that the self-test decoded from it.
    const struct {
        const char* compressed;
        const char* decoded;
    } pairs[] = {{"_lzf", "_d"}, {"_lzuf_ch", "_ud_ch"}, {"_lzuf_pk", "_ud_pk"}, {"_lzuf_1", "_ud_1"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.compressed);
        ASSERT_TRUE(exists(p.compressed));
        ASSERT_TRUE(exists(p.decoded));
        EXPECT_EQ(file(p.decoded), sample);
        EXPECT_LT(file(p.compressed).size(), sample.size());
        // Decoding the compressed file again here shows that the saved stream is itself complete,
        // which the decoded copy alone would not prove.
        EXPECT_EQ(decoded(file(p.compressed), sample.size()), sample);
    }

    // The log is compared as a whole, so the packed size in it has to agree with the size of the
    // file really written.
    const std::string lzf = file("_lzf");
    EXPECT_EQ(withoutCr(eTestEnv::readFile(folder + "/lzf.txt")),
              std::string(separator) + "B lzf_compres\n" + "B lzf_compress: " + std::to_string(sample.size()) +
                  " -> " + std::to_string(lzf.size()) + "\n" + separator);
    EXPECT_EQ(withoutCr(eTestEnv::readFile(folder + "/lzuf_1.txt")),
              std::string(separator) + "B lzuf_compressChunk\n" + "A lzuf_compressChunk: " +
                  std::to_string(sample.size()) + " -> " + std::to_string(file("_lzuf_1").size()) + "\n" +
                  separator);
    // Both logs must be created even though nothing is written to them.
    ASSERT_TRUE(fs::exists(folder + "/lzuf_ch.txt"));
    ASSERT_TRUE(fs::exists(folder + "/lzuf_pk.txt"));
    EXPECT_EQ(eTestEnv::readFile(folder + "/lzuf_ch.txt"), "");
    EXPECT_EQ(eTestEnv::readFile(folder + "/lzuf_pk.txt"), "");
}

// A sample that is not packet data leaves out the whole packet run: its compressed file, decoded
// copy and log must all be absent, while the other three runs still reproduce the sample.
TEST_F(CompressionSelfTest, OtherSamplesSkipThePacketRun)
{
    const std::string sample = asString(eCompressionCorpus::text(10000));
    eTestEnv::writeFile(stem + "raw", sample);

    EXPECT_TRUE(runCompressionSelfTest());
    for (const char* suffix : {"_d", "_ud_ch", "_ud_1"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(file(suffix), sample);
    }
    EXPECT_FALSE(exists("_lzuf_pk"));
    EXPECT_FALSE(exists("_ud_pk"));
    EXPECT_FALSE(fs::exists(folder + "/lzuf_pk.txt"));
}

TEST_F(CompressionSelfTest, MissingSampleFailsAfterWritingEmptyResults)
{
    // A command-line run must not wait on a box: the failure is the result.
    EXPECT_FALSE(runCompressionSelfTest());
    EXPECT_EQ(testPrompt().count(), 0u);
    // Existence is asserted separately from content, because the rule is that the files are
    // created empty, not that they are left out.
    for (const char* suffix : {"_lzf", "_d", "_lzuf_ch", "_ud_ch", "_lzuf_1", "_ud_1"}) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(exists(suffix));
        EXPECT_EQ(file(suffix), "");
    }
    EXPECT_FALSE(exists("_lzuf_pk"));
}

TEST_F(CompressionSelfTest, AResultThatCannotBeSavedFailsButTheRestIsWritten)
{
    const std::string sample = asString(eCompressionCorpus::text(3000));
    eTestEnv::writeFile(stem + "raw", sample);
    // The folder blocks the first result from being written. Since _d still equals the sample,
    // decoding cannot depend on reading the _lzf file back.
    fs::create_directory(stem + "_lzf");  // a folder where the file should go

    EXPECT_FALSE(runCompressionSelfTest());
    // Unlike a missing sample, a result that cannot be saved does raise a prompt.
    EXPECT_GE(testPrompt().count(), 1u);
    EXPECT_TRUE(fs::is_directory(stem + "_lzf"));
    EXPECT_EQ(file("_d"), sample);
    EXPECT_EQ(file("_ud_1"), sample);
}

TEST_F(CompressionSelfTest, StemMayNameASubfolder)
{
    fs::create_directories(folder + "/data");
    const std::string sample = asString(eCompressionCorpus::zeros(5000));
    eTestEnv::writeFile(folder + "/data/x.raw", sample);
    // Replacing the fixture's stem is fine here, as TearDown restores the value saved in SetUp and
    // not the one set there.
    setenv("KESTREL_SELFTEST_STEM", (folder + "/data/x.").c_str(), 1);
    EXPECT_TRUE(runCompressionSelfTest());
    EXPECT_EQ(eTestEnv::readFile(folder + "/data/x._ud_1"), sample);
    // The logs follow the folder part of the stem, so they land in data and not in the folder
    // above it.
    EXPECT_TRUE(fs::exists(folder + "/data/lzf.txt"));
}

TEST_F(CompressionSelfTest, RelativeStemIsRefused)
{
    setenv("KESTREL_SELFTEST_STEM", "relative/s.", 1);
    EXPECT_FALSE(runCompressionSelfTest());
    // The refusal comes before any output: not even the folder is created.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(CompressionSelfTest, DefaultStemIsInThePerUserFolder)
{
    // Without the variable the stem falls back to "sample." in the SelfTest folder.
    // KESTREL_DOCUMENTS_DIR must be set for this test, because a std::string cannot be built from
    // a null pointer.
    unsetenv("KESTREL_SELFTEST_STEM");
    const std::string dir = std::string(std::getenv("KESTREL_DOCUMENTS_DIR")) + "/KestrelDesk/SelfTest";
    fs::create_directories(dir);
    const std::string sample = asString(eCompressionCorpus::text(2000, 5));
    eTestEnv::writeFile(dir + "/sample.raw", sample);
    EXPECT_TRUE(runCompressionSelfTest());
    EXPECT_EQ(eTestEnv::readFile(dir + "/sample._ud_ch"), sample);
    EXPECT_TRUE(fs::exists(dir + "/lzuf_1.txt"));
}

TEST_F(CompressionSelfTest, EmptySamplePassesWithEmptyResultsAFolderFails)
{
    eTestEnv::writeFile(stem + "raw", "");
    EXPECT_TRUE(runCompressionSelfTest());
    EXPECT_EQ(file("_ud_1"), "");
    EXPECT_EQ(testPrompt().count(), 0u);

    // The file has to go first, since a folder cannot be created under a name already taken. An
    // empty sample is valid input; a folder in its place is a read failure.
    fs::remove(stem + "raw");
    fs::create_directory(stem + "raw");
    EXPECT_FALSE(runCompressionSelfTest());
}
