#include "foundation/trace.h"

#include "foundation/product.h"

#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/virtual_clock.h"

#include <wx/app.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& text, bool* whole)
{
    std::vector<std::string> out;
    *whole = text.empty() || text.back() == '\n';
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\n", pos);
        if (end == std::string::npos) {
            out.push_back(text.substr(pos));
            break;
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// A sysfs attribute: a regular file that measures 4096 bytes but reads fewer.
std::string shortReadingFile()
{
    for (const char* p : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/kernel/profiling",
                          "/sys/kernel/uevent_seqnum"}) {
        struct stat st{};
        if (stat(p, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 64 && access(p, R_OK) == 0)
            return p;
    }
    return std::string();
}

} // namespace

TEST(TraceFile, EightThreadsReplacingTheFileLeaveOnlyWholeLines)
{
    const std::string folder = eTestEnv::freshFolder("threads");
    constexpr int threads = 8, rounds = 25, linesPerRound = 40;
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int r = 0; r < rounds; ++r) {
                std::string path = folder + "/t" + std::to_string(t) + "_" + std::to_string(r) + ".txt";
                openTraceFile(path.c_str());
                for (int l = 0; l < linesPerRound; ++l)
                    tracePrintf("thread %d round %d line %d %s\n", t, r, l, std::string(size_t(l * 7), 'x').c_str());
                if (r % 2) {
                    openTraceFile(nullptr);
                    tracePrintf("between rounds of %d\n", t);  // into no file
                }
            }
        });
    }
    go = true;
    for (std::thread& w : workers)
        w.join();
    openTraceFile(nullptr);

    for (int t = 0; t < threads; ++t) {
        for (int r = 0; r < rounds; ++r) {
            std::string path = folder + "/t" + std::to_string(t) + "_" + std::to_string(r) + ".txt";
            SCOPED_TRACE(path);
            bool whole = false;
            std::vector<std::string> got = lines(eTestEnv::readTextFile(path), &whole);
            ASSERT_TRUE(whole);
            // Only the owner's lines, in order, up to the moment another thread took the file.
            ASSERT_LE(got.size(), size_t(linesPerRound));
            for (size_t l = 0; l < got.size(); ++l) {
                std::string expected = "thread " + std::to_string(t) + " round " + std::to_string(r) + " line " +
                                       std::to_string(l) + " " + std::string(l * 7, 'x');
                ASSERT_EQ(got[l], expected);
            }
        }
    }
}

TEST(TraceFile, NullPathClosesAndRepeatsHarmlessly)
{
    std::string path = eTestEnv::freshFolder("close") + "/t.txt";
    openTraceFile(path.c_str());
    EXPECT_TRUE(traceFileOpen());
    tracePrintf("a\n");
    openTraceFile(nullptr);
    EXPECT_FALSE(traceFileOpen());
    openTraceFile(nullptr);
    tracePrintf("after\n");
    EXPECT_EQ(eTestEnv::readTextFile(path), "a\n");
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST(TraceFile, LineCutAtTheBufferIsAnError)
{
    std::string path = eTestEnv::freshFolder("cut") + "/t.txt";
    openTraceFile(path.c_str());
    tracePrintf("short\n");
    EXPECT_FALSE(traceFileFailed());
    std::string longText(traceBufferSize + 100, 'y');
    tracePrintf("%s\n", longText.c_str());
    EXPECT_TRUE(traceFileFailed());
    openTraceFile(nullptr);
    std::string text = eTestEnv::readTextFile(path);
    EXPECT_EQ(text.size(), 6u + traceBufferSize - 1);  // cut, terminated inside the buffer
}

TEST(TraceFile, WarningFromAWorkerThreadIsTraced)
{
    std::thread([] { reportWarning("from %s", "worker"); }).join();
    // The box is posted to the GUI thread and shown when it handles its events.
    if (wxAppConsole* app = wxAppConsole::GetInstance()) {
        EXPECT_EQ(testPrompt().count(), 0u);
        app->ProcessPendingEvents();
    }
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "from worker");
}

TEST(Stopwatch, SecondsFromTheClock)
{
    eScopedVirtualClock clock;
    startAppStopwatch();
    uint64_t t0 = stopwatchNow();
    clock.clock.advanceMs(1500);
    EXPECT_DOUBLE_EQ(stopwatchSeconds(t0), 1.5);
    EXPECT_DOUBLE_EQ(secondsSinceAppStart(), 1.5);
}

TEST(ReadWholeFile, ReadsWithSpareRoomAndReportsFailures)
{
    std::string folder = eTestEnv::freshFolder("read");
    eTestEnv::writeFile(folder + "/a.bin", std::string("abc\0def", 7));
    eFileBuffer b = readWholeFile((folder + "/a.bin").c_str(), 4);
    EXPECT_EQ(b.size, 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data), 7), std::string("abc\0def", 7));
    b.data[10] = 0;  // spare room is ours
    delete[] b.data;
    EXPECT_EQ(testPrompt().count(), 0u);

    struct Case {
        std::string path;
        const char* message;
    } cases[] = {{folder + "/missing.bin", "File '%s' could not be opened."},
                 {folder, "File '%s' could not be opened."}};  // a folder is no regular file
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testPrompt().clear();
        eFileBuffer r = readWholeFile(c.path.c_str(), 3);
        EXPECT_EQ(r.size, 0);
        ASSERT_NE(r.data, nullptr);
        r.data[3] = 0;  // spare + 1 bytes
        delete[] r.data;
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message, wxString::Format(c.message, c.path));
        EXPECT_EQ(testPrompt().last().caption, "WARNING");
    }
}

TEST(ReadWholeFile, ShortReadIsAFailure)
{
    std::string path = shortReadingFile();
    if (path.empty())
        GTEST_SKIP() << "no sysfs attribute to read";
    eFileBuffer r = readWholeFile(path.c_str(), 1);
    EXPECT_EQ(r.size, 0);
    delete[] r.data;
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, wxString::Format("File '%s' could not be read.", path));

    testPrompt().clear();
    char buffer[8192];
    EXPECT_EQ(readWholeFileW(path, buffer, sizeof buffer, nullptr), -1);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, wxString::Format("File '%s' could not be read.", path));
}

TEST(ReadWholeFileW, LimitEmptyAndMissing)
{
    std::string folder = eTestEnv::freshFolder("readw");
    eTestEnv::writeFile(folder + "/16.bin", std::string(16, 'z'));
    eTestEnv::writeFile(folder + "/empty.bin", "");
    char buffer[17] = {};
    EXPECT_EQ(readWholeFileW(folder + "/16.bin", buffer, 16, nullptr), 16);
    EXPECT_EQ(std::string(buffer, 16), std::string(16, 'z'));
    EXPECT_EQ(readWholeFileW(folder + "/empty.bin", buffer, 16, nullptr), 0);
    EXPECT_EQ(testPrompt().count(), 0u);

    struct Case {
        std::string path;
        unsigned size;
        wxString message;
    } cases[] = {
        {folder + "/16.bin", 15, wxString::Format("File '%s' too big (size: %i, max: %i).", folder + "/16.bin", 16, 15)},
        {folder + "/none.bin", 16, wxString::Format("File '%s' could not be opened.", folder + "/none.bin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testPrompt().clear();
        EXPECT_EQ(readWholeFileW(c.path, buffer, c.size, nullptr), -1);
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message, c.message);
        EXPECT_EQ(testPrompt().last().caption, productTitle);
        EXPECT_EQ(testPrompt().last().style, long(wxOK | wxCENTRE | wxICON_ERROR));
    }
}

TEST(SaveWholeFile, WritesAndReportsFailures)
{
    std::string folder = eTestEnv::freshFolder("save");
    EXPECT_TRUE(saveWholeFile(folder + "/zero.bin", "", 0, nullptr));
    EXPECT_EQ(eTestEnv::readFile(folder + "/zero.bin"), "");
    EXPECT_TRUE(saveWholeFile(folder + "/a.bin", "hello", 5, nullptr));
    EXPECT_EQ(eTestEnv::readFile(folder + "/a.bin"), "hello");
    EXPECT_EQ(testPrompt().count(), 0u);

    EXPECT_FALSE(saveWholeFile("/dev/full", "data", 4, nullptr));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "File '/dev/full' could not be saved.");
    struct stat st{};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // still the device

    testPrompt().clear();
    EXPECT_FALSE(saveWholeFile(folder + "/no/such/folder.bin", "x", 1, nullptr));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, wxString::Format("File '%s' could not be created.", folder + "/no/such/folder.bin"));
}

TEST(SaveWholeFile, FailedSaveKeepsTheExistingFile)
{
    std::string folder = eTestEnv::freshFolder("fsize");
    std::string path = folder + "/kept.bin";
    eTestEnv::writeFile(path, "the old content");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit makes the write of the new content fail part-way.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string big(64 * 1024, 'n');
        bool saved = saveWholeFile(path, big.data(), big.size(), nullptr);
        bool told = testPrompt().count() == 1 &&
                    testPrompt().last().message == wxString::Format("File '%s' could not be saved.", path);
        _exit(!saved && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(eTestEnv::readFile(path), "the old content");
    // No temporary file is left behind.
    std::string out;
    eTestEnv::run("ls -A '" + folder + "'", &out);
    EXPECT_EQ(out, "kept.bin\n");
}
