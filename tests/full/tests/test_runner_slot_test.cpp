// The runner's request slot and log on their own: a worker thread posting, this thread taking.
#include "full/tests/test_runner.h"
#include "full/tests/unit_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Takes requests until one arrives or the time is up; false when none came.
bool takeWithin(eTestRequestSlot& slot, eTestRunnerRequest& request, uint64_t& ticket,
                std::chrono::milliseconds limit = 5000ms)
{
    // The limit runs on the steady clock, so a change of the system time neither shortens nor
    // stretches it.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (slot.take(request, ticket))
            return true;
        // A take on an empty slot returns at once, so the pause keeps this loop from spinning
        // while the worker gets to its post.
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

} // namespace

TEST(TestRequestSlot, PostWaitsUntilTakenAndDoneAndCarriesTheResultBack)
{
    eTestRequestSlot slot;
    std::atomic<bool> returned{false};
    std::atomic<bool> woken{false};
    eTestRunnerResult result;
    // This flag and the result are plain variables written by the worker. They may be read only
    // after the join below, which orders the worker's writes before the reads; what is looked at
    // earlier is atomic.
    bool posted = false;
    std::thread worker([&] {
        eTestRunnerRequest request;
        request.code = 16;
        request.int1 = 3;
        request.int2 = 7;
        request.real = 2.5;
        request.text = "abc";
        request.expectation.expected = true;
        request.expectation.message = "m";
        // The post blocks the worker until the request is done or five seconds have passed. The
        // last argument is a callback that the slot runs to tell the taking side about the new
        // request.
        posted = slot.post(request, result, 5000ms, [&] { woken = true; });
        returned = true;
    });
    eTestRunnerRequest taken;
    uint64_t ticket = 0;
    ASSERT_TRUE(takeWithin(slot, taken, ticket));
    EXPECT_TRUE(woken.load());
    EXPECT_EQ(taken.code, 16u);
    EXPECT_EQ(taken.int1, 3);
    EXPECT_EQ(taken.int2, 7);
    EXPECT_DOUBLE_EQ(taken.real, 2.5);
    EXPECT_EQ(taken.text, "abc");
    EXPECT_TRUE(taken.expectation.expected);
    EXPECT_EQ(taken.expectation.message, "m");
    // Taken empties the slot, but the worker waits for done.
    EXPECT_FALSE(slot.pending());
    eTestRunnerRequest again;
    uint64_t other = 0;
    EXPECT_FALSE(slot.take(again, other));
    // A post that wrongly returned as soon as its request was taken would set the flag within this
    // pause. Without the pause the next check could pass merely because the worker had not run
    // yet.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned.load());
    eTestRunnerResult answer;
    answer.text = "cell";
    answer.flag = true;
    answer.carriedOut = true;
    // The ticket handed out by the take names the request being answered. This call releases the
    // worker and carries the answer into the result it passed to its post.
    slot.done(ticket, answer);
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(result.text, "cell");
    EXPECT_TRUE(result.flag);
    EXPECT_TRUE(result.carriedOut);
}

TEST(TestRequestSlot, NothingPendingLeavesTheOutputUntouched)
{
    eTestRequestSlot slot;
    eTestRunnerRequest request;
    // Values other than the defaults are set first, so that a take which cleared or overwrote its
    // outputs would show.
    request.code = 5;
    uint64_t ticket = 42;
    EXPECT_FALSE(slot.take(request, ticket));
    EXPECT_EQ(request.code, 5u);
    EXPECT_EQ(ticket, 42u);
    EXPECT_FALSE(slot.pending());
}

TEST(TestRequestSlot, AnUntakenRequestTimesOutAndIsWithdrawn)
{
    eTestRequestSlot slot;
    eTestRunnerRequest request;
    request.code = 1;
    eTestRunnerResult result;
    result.text = "before";
    // The start is taken before the post, so the measured time covers the whole wait and cannot
    // come out shorter than the time-out.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(slot.post(request, result, 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
    // A post that times out leaves the caller's result as it was, so the caller has to go by the
    // returned flag and not by the result.
    EXPECT_EQ(result.text, "before");
    // Never carried out late.
    EXPECT_FALSE(slot.pending());
    eTestRunnerRequest late;
    uint64_t ticket = 0;
    EXPECT_FALSE(slot.take(late, ticket));
}

TEST(TestRequestSlot, ALateDoneOfAGivenUpRequestDoesNotFreeTheNextOne)
{
    eTestRequestSlot slot;
    std::atomic<int> stage{0};
    // Both flags start as the opposite of what is expected at the end, so a post that never ran
    // cannot pass for a correct one.
    bool firstPosted = true;
    bool secondPosted = false;
    eTestRunnerResult second;
    std::thread worker([&] {
        eTestRunnerRequest request;
        request.code = 1;
        eTestRunnerResult first;
        firstPosted = slot.post(request, first, 150ms);
        stage = 1;
        request.code = 7;
        secondPosted = slot.post(request, second, 5000ms);
        stage = 2;
    });
    // The first is taken but its done comes after the worker gave up.
    eTestRunnerRequest taken;
    uint64_t firstTicket = 0;
    ASSERT_TRUE(takeWithin(slot, taken, firstTicket));
    EXPECT_EQ(taken.code, 1u);
    // Stage 1 is set once the first post has given up after its 150 ms. Waiting for it makes sure
    // the first ticket is out of date before the second request is taken.
    while (stage.load() == 0)
        std::this_thread::sleep_for(1ms);
    uint64_t secondTicket = 0;
    ASSERT_TRUE(takeWithin(slot, taken, secondTicket));
    EXPECT_EQ(taken.code, 7u);
    eTestRunnerResult stale;
    stale.text = "stale";
    // The worker is now blocked in its second post. An answer under the first ticket must neither
    // release it nor reach its result, which is why answers are matched by ticket and not simply
    // given to whoever waits.
    slot.done(firstTicket, stale);
    std::this_thread::sleep_for(50ms);
    // Stage 2 would mean that the stale answer had released the second post; the pause before this
    // gives such a mistake time to show.
    EXPECT_EQ(stage.load(), 1);
    eTestRunnerResult fresh;
    fresh.text = "fresh";
    slot.done(secondTicket, fresh);
    worker.join();
    EXPECT_FALSE(firstPosted);
    EXPECT_TRUE(secondPosted);
    EXPECT_EQ(second.text, "fresh");
}

TEST(TestRequestSlot, ManyRequestsInTurnEachGetTheirOwnResult)
{
    eTestRequestSlot slot;
    constexpr int count = 300;
    // Only the worker adds to this list, and it is read after the join, so it needs no lock. A
    // post that fails adds nothing, and the size check then reports the shortfall.
    std::vector<wxString> seen;
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            eTestRunnerRequest request;
            request.code = 16;
            request.int1 = i;
            eTestRunnerResult result;
            if (slot.post(request, result, 5000ms))
                seen.push_back(result.text);
        }
    });
    for (int i = 0; i < count; ++i) {
        eTestRunnerRequest taken;
        uint64_t ticket = 0;
        ASSERT_TRUE(takeWithin(slot, taken, ticket));
        eTestRunnerResult result;
        // The answer is computed from the request that was taken, so request 7 must come back as
        // "v14". An answer given to a neighbouring request would show as a wrong number in the
        // list.
        result.text = wxString::Format("v%i", taken.int1 * 2);
        slot.done(ticket, result);
    }
    worker.join();
    ASSERT_EQ(seen.size(), size_t(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(seen[size_t(i)], wxString::Format("v%i", i * 2)) << i;
}

TEST(TestLog, LinesAreIndentedFailuresCountedAndTheIndentNeverNegative)
{
    eTestLog log;
    log.log("a");
    log.adjustIndent(2);
    log.logFailure("b");
    // The indent stands at 2, so taking off 5 would give -3; it stops at 0 instead, and "c" is
    // written without leading spaces.
    log.adjustIndent(-5);
    EXPECT_EQ(log.indent(), 0);
    log.log("c");
    EXPECT_EQ(log.text(), "a\n  FAILED: b\nc\n");
    EXPECT_EQ(log.errorCount(), 1u);
    // Clearing resets the failure count together with the text. The check table further down
    // relies on this between its cases.
    log.clear();
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(log.errorCount(), 0u);
}

TEST(TestLog, LinesFromTwoThreadsStayWholeAndEveryFailureCounts)
{
    eTestLog log;
    constexpr int perThread = 500;
    std::thread worker([&] {
        for (int i = 0; i < perThread; ++i) {
            // The indent belongs to the log and not to a thread, so this step can also shift lines
            // that the other thread writes at the same moment.
            log.adjustIndent(1);
            log.logFailure("worker");
            log.adjustIndent(-1);
        }
    });
    for (int i = 0; i < perThread; ++i)
        log.logFailure("gui");
    worker.join();
    EXPECT_EQ(log.errorCount(), uint32_t(2 * perThread));
    const wxString text = log.text();
    int workerLines = 0, guiLines = 0;
    for (const wxString& line : wxSplit(text, '\n')) {
        if (line.empty())
            continue;
        // A line of either thread may carry the other's indent, so leading spaces are removed
        // before comparing. Whatever then differs from the two whole texts is a line broken up by
        // the other thread.
        const wxString trimmed = wxString(line).Trim(false);
        if (trimmed == "FAILED: worker")
            ++workerLines;
        else if (trimmed == "FAILED: gui")
            ++guiLines;
        else
            ADD_FAILURE() << "torn line: " << line.utf8_string();
    }
    EXPECT_EQ(workerLines, perThread);
    EXPECT_EQ(guiLines, perThread);
}

namespace {
class eCheckingTest : public eUnitTest {};
} // namespace

TEST(UnitTestChecks, FailureTextsEndWithAFullStopAndNoParenthesis)
{
    eTestRunner runner;
    eCheckingTest test;
    // The qualified call runs the base class version itself. It comes before the checks because
    // they report to the runner passed here.
    test.eUnitTest::run(runner);
    struct eCase {
        std::function<void()> check;
        const char* expected;  // "" for no failure
    };
    // The cases fix the edges as well as the texts: 13 lies inside 11 to 13 because the range
    // includes its ends, numbers are printed with three decimals, and text is compared in full and
    // by case.
    const eCase cases[] = {
        {[&] { test.checkRange(12.5, 11, 13, "V"); }, ""},
        {[&] { test.checkRange(13, 11, 13, "V"); }, ""},
        {[&] { test.checkRange(13.5, 11, 13, "V"); }, "FAILED: V (observed: 13.500, expected: [11.000..13.000].\n"},
        {[&] { test.checkRange(10.9, 11, 13, "L"); }, "FAILED: L (observed: 10.900, expected: [11.000..13.000].\n"},
        {[&] { test.checkEqualInt(1, 1, "A"); }, ""},
        {[&] { test.checkEqualInt(0, 1, "A"); }, "FAILED: A (observed: 0, expected: 1.\n"},
        {[&] { test.checkEqualText("O1", "O1", "P"); }, ""},
        {[&] { test.checkEqualText("O1", "O10", "P"); }, "FAILED: P (observed: 'O1', expected: 'O10'.\n"},
        {[&] { test.checkEqualText("ab", "aB", "P"); }, "FAILED: P (observed: 'ab', expected: 'aB'.\n"},
    };
    for (const eCase& c : cases) {
        // Each case expects a count of 0 or 1 for itself, so the text and count of the case before
        // must go first.
        runner.getLog().clear();
        c.check();
        EXPECT_EQ(runner.getLog().text(), c.expected);
        EXPECT_EQ(runner.errorCount(), *c.expected ? 1u : 0u);
    }
}

TEST(UnitTestChecks, SectionsIndentByEight)
{
    eTestRunner runner;
    eCheckingTest test;
    test.eUnitTest::run(runner);
    test.beginSection("Normal: ");
    test.log("x");
    test.endSection();
    test.log("y");
    // The heading goes out after an empty line, "x" is indented by eight spaces, and the end of
    // the section adds two empty lines and takes the indent back, so "y" starts at the margin.
    EXPECT_EQ(runner.getLog().text(), "\nNormal: \n        x\n\n\ny\n");
    EXPECT_EQ(test.name(), "???");
}
