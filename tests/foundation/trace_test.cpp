#include "foundation/trace.h"

#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::string traceTo(const std::string& name, const std::function<void()>& body)
{
    std::string path = eTestEnv::freshFolder("trace") + "/" + name;
    openTraceFile(path.c_str());
    body();
    openTraceFile(nullptr);
    return eTestEnv::readTextFile(path);
}

} // namespace

TEST(Trace, LinesAndWarningsGoToTheOpenFile)
{
    std::string text = traceTo("a.txt", [] {
        tracePrintf("took %i ms\n", 12);
        reportWarning("disk %s", "full");
        tracePrintf("next\n");
    });
    EXPECT_EQ(text, "took 12 ms\nWARNING: disk fullnext\n");
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "WARNING");
    EXPECT_EQ(testPrompt().last().message, "disk full");
}

TEST(Trace, MutedShowsAndWritesNothing)
{
    std::string text = traceTo("m.txt", [] {
        setTraceMuted(true);
        tracePrintf("hidden\n");
        reportWarning("hidden");
        setTraceMuted(false);
    });
    EXPECT_EQ(text, "");
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST(Trace, WideTraceTakesWideStringsForS)
{
    std::string text = traceTo("w.txt", [] {
        tracePrintfWide("name=%s %ls %hs\n", L"\u00b0C", L"x", "narrow");
    });
    EXPECT_EQ(text, "name=\u00b0C x narrow\n");
}

TEST(Trace, OtherThreadsDoNotWriteIntoAnOwnedFile)
{
    std::string text = traceTo("o.txt", [] {
        tracePrintf("mine\n");
        std::thread([] { tracePrintf("theirs\n"); }).join();
    });
    EXPECT_EQ(text, "mine\n");
}

TEST(Trace, UncreatableTraceFileWarns)
{
    openTraceFile("/nonexistent-folder/x.txt");
    EXPECT_FALSE(traceFileOpen());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "ERROR: Could not create file '/nonexistent-folder/x.txt'.\n");
}

TEST(Trace, FileStoresLineFeedsAsCrLf)
{
    std::string path = eTestEnv::freshFolder("crlf") + "/t.txt";
    openTraceFile(path.c_str());
    tracePrintf("a\nb\n");
    reportWarning("w\n");
    openTraceFile(nullptr);
    EXPECT_EQ(eTestEnv::readFile(path), "a\r\nb\r\nWARNING: w\r\n");
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "WARNING");
    EXPECT_EQ(testPrompt().last().message, "w\n");
}
