// The adapter loop-back test over two simulated-bus adapters on the virtual clock: a clean bus
// passes all twenty passes, and each kind of fault the bus can play is caught at its check,
// with both adapters closed and status 1.
#include "full/tests/test_canbusadapters.h"
#include "support/simulated_bus.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The search resumes one character past the last hit, not past its end, so a text that overlaps
// itself would count more than once. The patterns passed in here cannot overlap themselves, so
// each hit is one traced line.
size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class AdapterLoopBack : public ::testing::Test {
protected:
    // The declaration order matters: the bus is built on the clock and both adapters on the bus,
    // and destruction runs the other way, so nothing outlives what it refers to.
    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter koralink{bus, "KORALINK"};
    eSimulatedBusAdapter peak{bus, "PEAK"};
};

} // namespace

TEST_F(AdapterLoopBack, aCleanBusPassesTwentyTimes)
{
    eTraceCapture trace;
    EXPECT_EQ(runAdapterLoopBackTest(koralink, peak), 0);
    const std::string text = trace.text();
    EXPECT_EQ(occurrences(text, " koralink -> peak -------\n"), 10u);
    EXPECT_EQ(occurrences(text, " peak -> koralink -------\n"), 10u);
    // The passes in pairs, in order.
    const size_t first = text.find("-------- repeat: #0 koralink -> peak -------\n");
    const size_t second = text.find("-------- repeat: #0 peak -> koralink -------\n");
    const size_t last = text.find("-------- repeat: #9 peak -> koralink -------\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(text.find("-------- repeat: #1 koralink -> peak -------\n"), last);
    // The "ds = " text comes after the heading of the last pass, so the fault cases below can take
    // its absence as a sign that the run stopped early.
    EXPECT_GT(text.find("ds = "), last);
    EXPECT_NE(text.rfind(" s\n"), std::string::npos);
    EXPECT_EQ(text.find("myassertFailed"), std::string::npos);
    EXPECT_EQ(koralink.acceptedFrom(), 20u);
    EXPECT_EQ(koralink.acceptedTo(), 23u);
    EXPECT_EQ(peak.acceptedFrom(), 20u);
    EXPECT_EQ(peak.acceptedTo(), 23u);
    // 2560 numbered frames and 160 tags a pass, ten passes a side.
    EXPECT_EQ(bus.framesFrom("KORALINK").size(), 27200u);
    // One pass sends 2560 + 160 = 2720 frames, and each side sends in ten of the twenty passes,
    // which gives 27200.
    EXPECT_EQ(bus.framesFrom("PEAK").size(), 27200u);
    // Sequences 0 to 3 take indexes 0 to 3 of the sender's log, so index 4 is the first tag.
    const eBusLogEntry tag = bus.framesFrom("KORALINK")[4];
    EXPECT_EQ(tag.frame, eSimFrame::make(20, {0x19, 0x77, 0x00, 0x03}));
    // The log of one sender holds just its own passes, so its repeat 9 starts at 2720 * 9 = 24480.
    // The tag at index 4 of the pass shifts the later sequences by one, which puts sequence 5 at
    // index 6. Byte 3 carries the repeat and byte 7 the sequence.
    const eBusLogEntry numbered = bus.framesFrom("PEAK")[2720 * 9 + 6];  // repeat 9, sequence 5
    EXPECT_EQ(numbered.frame, eSimFrame::make(20, {0xE3, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x05}));
}

TEST_F(AdapterLoopBack, eachFaultIsCaughtAtItsCheck)
{
    // The expression and line must match the failure report of test_canbusadapters.cpp as text, so
    // a check that reports another line number there needs its row changed here too.
    struct eCase {
        const char* name;
        eBusFault fault;
        const char* expression;
        int line;
        const char* before;  // traced before the report, or ""
    };
    // Koralink's frames in the first pass: sequences 0..3, the tag, 4, 5, ...
    const eCase cases[] = {
        {"dropped frame", eBusFault::dropNth(7, "KORALINK"), "seq == packetSeq", 54, "wrong seq:    5 vs packet 6\n"},
        {"byte 0 corrupted", eBusFault::corruptNth(7, 0, 0xFF, "KORALINK"), "buffer[0] == 0xE3", 41, ""},
        {"byte 4 corrupted", eBusFault::corruptNth(7, 4, 0x01, "KORALINK"), "buffer[4] == 0x00", 43, ""},
        {"silent receiver", eBusFault::silentFrom(1, "KORALINK"), "isOkay", 38, ""},
        {"tag frame lost", eBusFault::silentFrom(5, "KORALINK"), "isOkay2", 59, ""},
        {"tag frame corrupted", eBusFault::corruptNth(5, 1, 0x10, "KORALINK"), "buffer[1] == 0x77", 63, ""},
        {"second direction", eBusFault::dropNth(2, "PEAK"), "seq == packetSeq", 54, "wrong seq:    1 vs packet 2\n"},
    };
    // Faults count a sender's frames from 1. Koralink's frame 5 is the tag and frame 7 is sequence
    // 5, so dropping frame 7 makes the receiver meet 6 while it expects 5. The PEAK case drops
    // frame 2, which is sequence 1, and shows up only in the second pass, after a whole pass from
    // Koralink.
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own clock, bus and adapters, so a fault, a frame count or an open
        // adapter cannot carry over into the next one. The fixture's bus and adapters stay idle in
        // this test.
        eScopedVirtualClock caseClock;
        eSimulatedBus caseBus(caseClock.clock);
        eSimulatedBusAdapter k(caseBus, "KORALINK"), p(caseBus, "PEAK");
        caseBus.addFault(c.fault);
        const uint64_t startNs = caseClock.clock.nowNs();
        eTraceCapture trace;
        EXPECT_EQ(runAdapterLoopBackTest(k, p), 1);
        const std::string text = trace.text();
        // Ending the pattern with the "file: " label pins the whole line number, and the path
        // after it is left out because it depends on the build folder. Only the file name at the
        // path's end is looked for, from this report onwards.
        const std::string report = std::string("myassertFailed\n\texpr: ") + c.expression +
                                   "\n\tline: " + std::to_string(c.line) + "\n\tfile: ";
        const size_t at = text.find(report);
        ASSERT_NE(at, std::string::npos) << text.substr(text.size() > 600 ? text.size() - 600 : 0);
        EXPECT_NE(text.find("test_canbusadapters.cpp\n", at), std::string::npos);
        EXPECT_EQ(occurrences(text, "myassertFailed"), 1u);
        EXPECT_EQ(text.find("ds = "), std::string::npos);
        if (*c.before) {
            const size_t wrong = text.find(c.before);
            EXPECT_NE(wrong, std::string::npos);
            EXPECT_LT(wrong, at);
        }
        EXPECT_FALSE(k.isOpen());
        EXPECT_FALSE(p.isOpen());
        // These two lines check that a read succeeded. The wait is measured on the case's virtual
        // clock in nanoseconds, so 500000000 is half a second of simulated time.
        if (c.line == 38 || c.line == 59) {
            // The read waited out its time-out.
            EXPECT_GE(caseClock.clock.nowNs() - startNs, 500000000u);
        }
    }
}

TEST_F(AdapterLoopBack, anAdapterThatDoesNotOpenFails)
{
    // Only the Koralink side is made to fail, so the checks below show that the PEAK side is not
    // left open and has sent nothing.
    koralink.openResult = loadNoAdapter;
    eTraceCapture trace;
    EXPECT_EQ(runAdapterLoopBackTest(koralink, peak), 1);
    EXPECT_NE(trace.text().find("cannot open the Koralink adapter\n"), std::string::npos);
    EXPECT_FALSE(peak.isOpen());
    EXPECT_EQ(bus.framesFrom("PEAK").size(), 0u);
}
