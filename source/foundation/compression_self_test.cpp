/*
 * Compresses one sample file in several ways, decodes each result with lzf_decompress and compares
 * it with the sample byte for byte. eSelfTestRun collects failures instead of stopping, so one bad
 * step does not hide the later ones, and the test passes only if its list stays empty. Each step
 * traces into a file of its own, which the run object opens and closes.
 */
#include "foundation/compression_self_test.h"

#include "foundation/atomic_file.h"
#include "foundation/lzf.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const separator = "=====================================\n";

// Folder and file prefix: KESTREL_SELFTEST_STEM, else <per-user>/SelfTest/sample.
// The program changes into its own folder at start-up, so a relative stem would write
// there: only absolute stems are taken.
bool selfTestStem(std::string& stem, std::string& folder, std::string& problem)
{
    // A variable that is set but empty counts as unset.
    const char* env = std::getenv("KESTREL_SELFTEST_STEM");
    if (env && *env) {
        stem = env;
        if (stem[0] != '/') {
            problem = "KESTREL_SELFTEST_STEM must be an absolute path: '" + stem + "'";
            return false;
        }
    } else {
        stem = pathToNative(eFolders::join(eFolders::join(eFolders::perUserFolder(), "SelfTest"), "sample."));
    }
    // The slash is kept, since file names are appended directly: the stem /a/b/s. gives the folder
    // /a/b/.
    folder = stem.substr(0, stem.rfind('/') + 1);
    return true;
}

class eSelfTestRun {
public:
    eSelfTestRun(std::string stem, std::string folder) : stem_(std::move(stem)), folder_(std::move(folder)) {}

    bool ok() const { return failures_.empty(); }
    const std::vector<std::string>& failures() const { return failures_; }

    void fail(const std::string& what) { failures_.push_back(what); }

    // The previous step's file is closed first, so that its write errors are recorded under its
    // own name.
    void switchTrace(const char* name)
    {
        closeTrace();
        traceName_ = folder_ + name;
        openTraceFile(traceName_.c_str());
        if (!traceFileOpen())
            fail("cannot create trace file '" + traceName_ + "'");
    }

    void closeTrace()
    {
        // An empty name means that no step has switched the trace since the last close, so a
        // repeated call does nothing.
        if (traceName_.empty())
            return;
        openTraceFile(nullptr);
        // Asked before traceName_ is cleared, because the message names the file.
        if (traceFileFailed())
            fail("cannot write trace file '" + traceName_ + "'");
        traceName_.clear();
    }

    void save(const char* suffix, const uint8_t* data, int count)
    {
        const std::string path = stem_ + suffix;
        // A negative codec result is saved as an empty file; cast directly to size_t it would
        // become a huge length.
        if (!saveWholeFile(wxString::FromUTF8(path), data, size_t(count > 0 ? count : 0), nullptr))
            fail("cannot save '" + path + "'");
    }

    // Decodes a compressed stream, saves it and compares it with the sample.
    void decodeAndCompare(const char* suffix, const uint8_t* compressed, int m, const uint8_t* sample, int n)
    {
        // The 16 spare bytes let a decoder that yields too much show up as d greater than n,
        // instead of being stopped at the sample's length. They also keep the buffer non-empty for
        // an empty sample.
        std::vector<uint8_t> decoded(size_t(n) + 16, 0);
        const int d = lzf_decompress(compressed, uint32_t(m > 0 ? m : 0), decoded.data(), uint32_t(decoded.size()));
        save(suffix, decoded.data(), d);
        // The length is compared first, so bytes are only looked at when the decoder claims to
        // have filled all n of them.
        if (d != n || (n > 0 && std::memcmp(decoded.data(), sample, size_t(n)) != 0))
            fail("'" + stem_ + suffix + "' differs from the sample (" + std::to_string(d) + " of " +
                 std::to_string(n) + " bytes)");
    }

    // A compressor gives nothing only for an empty sample.
    void checkCompressed(const char* what, int m, int n)
    {
        if (n > 0 && m <= 0)
            fail(std::string(what) + " failed");
    }

private:
    std::string stem_;
    std::string folder_;
    std::string traceName_;
    std::vector<std::string> failures_;
};

using eCompressor = int (*)(const void*, uint32_t, void*, uint32_t);

} // namespace

bool runCompressionSelfTest()
{
    tracePrintf("result = %i\n", -1);
    std::string stem, folder, problem;
    if (!selfTestStem(stem, folder, problem)) {
        tracePrintf("compression self-test FAILED: %s\n", problem.c_str());
        std::fprintf(stderr, "compression self-test FAILED: %s\n", problem.c_str());
        return false;
    }
    eSelfTestRun run(stem, folder);

    const std::string samplePath = stem + "raw";
    // The test runs from the command line with no window: a missing sample is reported
    // here and by the exit status rather than in a box that would wait for a click.
    // readWholeFile also answers an empty buffer for a missing file as for an empty one.
    const wxFileName sampleName(wxString::FromUTF8(samplePath));
    const bool sampleIsFile = sampleName.FileExists();
    const wxULongLong sampleSize = sampleIsFile ? sampleName.GetSize() : wxULongLong(0);
    eFileBuffer sample;
    if (sampleIsFile) {
        sample = readWholeFile(samplePath.c_str(), 16);
    } else {
        tracePrintf("File '%s' could not be opened.\n", samplePath.c_str());
        // A zeroed buffer keeps data a valid pointer, so the steps below can run even though the
        // missing sample already fails the test.
        sample.data = new unsigned char[17]();
    }
    // Frees the buffer of either branch with delete[] on every way out.
    std::unique_ptr<unsigned char[]> sampleOwner(sample.data);
    const int n = sample.size;
    const uint8_t* data = sample.data;
    // Comparing with the size on disk tells a short or failed read from a file that really is
    // empty.
    if (!sampleIsFile || sampleSize != wxULongLong(uint32_t(n)))
        run.fail("cannot read the sample '" + samplePath + "'");
    // Leaves room for data that does not shrink: a 100-byte sample gets 216 bytes, and an empty
    // one still gets 16.
    const uint32_t area = 2u * uint32_t(n) + 16u;

    {
        run.switchTrace("lzf.txt");
        std::vector<uint8_t> out(area);
        tracePrintf("%s", separator);
        tracePrintf("B lzf_compres\n");
        const int m = lzf_compress(data, uint32_t(n), out.data(), area);
        tracePrintf("B lzf_compress: %i -> %i\n", n, m);
        tracePrintf("%s", separator);
        run.checkCompressed("lzf_compress", m, n);
        run.save("_lzf", out.data(), m);
        run.decodeAndCompare("_d", out.data(), m, data, n);
    }

    struct eDriverStep {
        const char* traceFile;
        eCompressor compress;
        const char* name;
        const char* compressedSuffix;
        const char* decodedSuffix;
    };
    // The suffixes differ in every row and from those of the lzf step above, so no step overwrites
    // another's files.
    const eDriverStep steps[] = {
        {"lzuf_ch.txt", lzuf_compressChunked, "lzuf_compressChunked", "_lzuf_ch", "_ud_ch"},
        {"lzuf_pk.txt", lzuf_compressPackets, "lzuf_compressPackets", "_lzuf_pk", "_ud_pk"},
        {"lzuf_1.txt", lzuf_compressWhole, "lzuf_compressWhole", "_lzuf_1", "_ud_1"},
    };
    for (const eDriverStep& step : steps) {
        // The packet run only makes sense for device packet data.
        if (step.compress == lzuf_compressPackets && !(n > 0 && data[0] == 0xE3))
            continue;
        run.switchTrace(step.traceFile);
        std::vector<uint8_t> out(area);
        const int m = step.compress(data, uint32_t(n), out.data(), area);
        run.checkCompressed(step.name, m, n);
        run.save(step.compressedSuffix, out.data(), m);
        run.decodeAndCompare(step.decodedSuffix, out.data(), m, data, n);
    }
    // Has to come before the report: closing can add one last failure, and the messages below
    // should not go into the last step's trace file.
    run.closeTrace();

    for (const std::string& failure : run.failures()) {
        tracePrintf("compression self-test FAILED: %s\n", failure.c_str());
        std::fprintf(stderr, "compression self-test FAILED: %s\n", failure.c_str());
    }
    if (run.ok())
        tracePrintf("compression self-test passed: %i bytes\n", n);
    return run.ok();
}
