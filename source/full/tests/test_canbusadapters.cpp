/*
 * Tests two CAN adapters against each other by sending numbered frames from one to the other and
 * checking what arrives, in both directions and over several repeats. runAdapterLoopBackTest opens
 * the pair and calls runLoopBackDirection twice per repeat. The first failed check is traced,
 * closes both adapters and ends the test with 1. The pair is kept in two file-level pointers
 * during a run, so only one run may be active at a time.
 */
#include "full/tests/test_canbusadapters.h"

#include "can/koralink/koralink_connector.h"
#include "can/pcan/peak_connector.h"
#include "can/usb_interface.h"
#include "foundation/process_exit.h"
#include "foundation/trace.h"

namespace {

constexpr uint32_t testIdentifier = 20;
// More than 255, so the sequence number needs both of its bytes: the last frame, 2559, carries
// 0x09 and 0xFF.
constexpr int framesPerPass = 2560;
constexpr int repeats = 10;
constexpr int readTimeoutMs = 500;

// The pair under test, for the failure report to close.
UsbInterface* openKoralink = nullptr;
UsbInterface* openPeak = nullptr;

// The report names the line of the check in the test's listing, so that a failure reads the
// same whatever the connector build.
#define LOOPBACK_CHECK(condition, text, line)                                                                     \
    do {                                                                                                          \
        if (!(condition)) {                                                                                       \
            myassertFailed(text, __FILE__, line);                                                                 \
            return false;                                                                                         \
        }                                                                                                         \
    } while (0)

bool opened(UsbInterface& adapter, const char* name)
{
    if (adapter.loadDLL() == loadOpened)
        return true;
    tracePrintf("cannot open the %s adapter\n", name);
    return false;
}

// Both pointers are set before either adapter is opened, so uninitialize is also called on an
// adapter that failed to load or was not tried.
void closeBoth()
{
    if (openPeak)
        openPeak->uninitialize();
    if (openKoralink)
        openKoralink->uninitialize();
}

} // namespace

// Closes the adapters as well as reporting, which is why callers that see a failed check return
// without closing anything.
void myassertFailed(const char* expression, const char* file, int line)
{
    tracePrintf("myassertFailed\n");
    tracePrintf("\texpr: %s\n", expression);
    tracePrintf("\tline: %i\n", line);
    tracePrintf("\tfile: %s\n", file);
    closeBoth();
}

// Sends the whole pass before reading any of it: 2560 numbered frames plus 160 short ones, so the
// receiving side has to buffer 2720 frames.
bool runLoopBackDirection(UsbInterface& receiver, UsbInterface& sender, unsigned repeat)
{
    for (int seq = 0; seq < framesPerPass; ++seq) {
        const bool isOkay = sender.writeDataN(testIdentifier, 8, 0xE3, 0x00, uint8_t(repeat >> 8), uint8_t(repeat), 0x00,
                                              0x00, uint8_t(seq >> 8), uint8_t(seq));
        LOOPBACK_CHECK(isOkay, "isOkay", 26);
        // True for 3, 19, 35 and so on. The reading loop uses the same condition, and the two must
        // stay alike or the reads fall out of step with the writes.
        if (seq % 16 == 3) {
            const bool isOkay2 = sender.writeDataN(testIdentifier, 4, 0x19, 0x77, 0x00, 0x03, 0, 0, 0, 0);
            LOOPBACK_CHECK(isOkay2, "isOkay2", 30);
        }
    }
    for (int seq = 0; seq < framesPerPass; ++seq) {
        uint8_t buffer[8] = {};
        const bool isOkay = receiver.read(buffer, 1, false, readTimeoutMs, nullptr, nullptr, nullptr, nullptr);
        LOOPBACK_CHECK(isOkay, "isOkay", 38);
        LOOPBACK_CHECK(buffer[0] == 0xE3, "buffer[0] == 0xE3", 41);
        LOOPBACK_CHECK(buffer[1] == 0x00, "buffer[1] == 0x00", 42);
        LOOPBACK_CHECK(buffer[4] == 0x00, "buffer[4] == 0x00", 43);
        LOOPBACK_CHECK(buffer[5] == 0x00, "buffer[5] == 0x00", 44);
        const unsigned packetRepeat = unsigned(buffer[2]) << 8 | buffer[3];
        const int packetSeq = int(buffer[6]) << 8 | buffer[7];
        // The check below prints only its expression, so the two numbers are traced first. If
        // frame 5 were lost, this would show 5 vs packet 6.
        if (seq != packetSeq)
            tracePrintf("wrong seq: %4i vs packet %i\n", seq, packetSeq);
        LOOPBACK_CHECK(repeat == packetRepeat, "repeat == packetRepeat", 53);
        LOOPBACK_CHECK(seq == packetSeq, "seq == packetSeq", 54);
        if (seq % 16 == 3) {
            uint8_t tag[8] = {};
            const bool isOkay2 = receiver.read(tag, 1, true, readTimeoutMs, nullptr, nullptr, nullptr, nullptr);
            LOOPBACK_CHECK(isOkay2, "isOkay2", 59);
            LOOPBACK_CHECK(tag[0] == 0x19, "buffer[0] == 0x19", 62);
            LOOPBACK_CHECK(tag[1] == 0x77, "buffer[1] == 0x77", 63);
            LOOPBACK_CHECK(tag[2] == 0x0, "buffer[2] == 0x0", 64);
            LOOPBACK_CHECK(tag[3] == 0x3, "buffer[3] == 0x3", 65);
        }
    }
    return true;
}

int runAdapterLoopBackTest(UsbInterface& koralink, UsbInterface& peak)
{
    openKoralink = &koralink;
    openPeak = &peak;
    // Clears the pointers on every way out, so that they do not outlive the caller's adapters.
    struct eForget {
        ~eForget() { openKoralink = openPeak = nullptr; }
    } forget;
    // The second adapter is tried only if the first one opened.
    if (!opened(peak, "PEAK") || !opened(koralink, "Koralink")) {
        closeBoth();
        return 1;
    }
    peak.setFilter(20, 23);
    koralink.setFilter(20, 23);
    // Taken after opening and filtering, so the reported time covers the transfers alone.
    const uint64_t started = stopwatchNow();
    for (unsigned repeat = 0; repeat < repeats; ++repeat) {
        tracePrintf("-------- repeat: #%u koralink -> peak -------\n", repeat);
        // The receiver comes first in the argument list, the reverse of the arrow in the trace
        // line.
        if (!runLoopBackDirection(peak, koralink, repeat))
            return 1;
        tracePrintf("-------- repeat: #%u peak -> koralink -------\n", repeat);
        if (!runLoopBackDirection(koralink, peak, repeat))
            return 1;
    }
    tracePrintf("ds = %.3f s\n", stopwatchSeconds(started));
    closeBoth();
    return 0;
}

void runAdapterLoopBackTest()
{
    // The test's own pair, apart from the communication object's connectors; built at first use.
    static KoralinkConnector koralink;
    static PeakConnector peak;
    exitProcess(runAdapterLoopBackTest(koralink, peak));
}
