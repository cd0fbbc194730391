// "KestrelDesk -c": the compression self-test run by the program itself, judged by its
// exit status and the files it leaves.
#include "foundation/lzf.h"
#include "support/compression_corpus.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The assignment in front of the command sets the variable for that one process, leaving the
// test's own environment alone. Stem and program path stand in single quotes so that spaces
// survive, which means neither may contain a single quote itself.
int runProgram(const std::string& stem, const std::string& argument, std::string* output)
{
    const std::string command = "KESTREL_SELFTEST_STEM='" + stem + "' '" + eTestEnv::binDir() + "/KestrelDesk' " +
                                argument;
    return eTestEnv::run(command, output);
}

} // namespace

TEST(CompressionSelfTestProgram, WritesDecodedCopiesAndExitsZero)
{
    // The sample has to be packet data, since the _ud_pk and _lzuf_pk files checked below belong
    // to the packet run.
    const eCompressionCorpus::eBytes bytes = eCompressionCorpus::packets(300);
    const std::string sample(bytes.begin(), bytes.end());
    for (const char* argument : {"-c", "-C"}) {
        SCOPED_TRACE(argument);
        // A fresh folder for each spelling of the switch keeps files from the first run from
        // satisfying the checks of the second.
        const std::string stem = eTestEnv::freshFolder(std::string("run") + argument) + "/s.";
        eTestEnv::writeFile(stem + "raw", sample);
        std::string output;
        EXPECT_EQ(runProgram(stem, argument, &output), 0) << output;
        for (const char* suffix : {"_d", "_ud_ch", "_ud_pk", "_ud_1"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(eTestEnv::readFile(stem + suffix), sample);
        }
        // The packet result is also unpacked here, in the test's process, so the check does not
        // rest on the program's own decoded copy. The buffer is exactly as long as the sample, and
        // the returned length must match it.
        const std::string packed = eTestEnv::readFile(stem + "_lzuf_pk");
        std::string decoded(sample.size(), '\0');
        EXPECT_EQ(lzf_decompress(packed.data(), uint32_t(packed.size()), decoded.data(), uint32_t(decoded.size())),
                  int(sample.size()));
        EXPECT_EQ(decoded, sample);
    }
}

TEST(CompressionSelfTestProgram, FailureExitsNonZero)
{
    std::string output;
    // A stem that is not an absolute path counts as a failure and must show in the exit status.
    const int status = runProgram("relative/s.", "-c", &output);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("compression self-test FAILED"), std::string::npos) << output;

    // No sample: reported on stderr, empty results, no box to wait for.
    const std::string stem = eTestEnv::freshFolder("missing") + "/s.";
    EXPECT_NE(runProgram(stem, "-c", &output), 0);
    EXPECT_NE(output.find("cannot read the sample"), std::string::npos) << output;
    // The run carries on after the unreadable sample, so the decoded file is there even though the
    // status is non-zero.
    EXPECT_TRUE(fs::exists(stem + "_ud_1"));
}
