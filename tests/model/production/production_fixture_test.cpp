// The production fixture against a station controller on the simulated bus: presence frames on
// 0x640, inputs on 0x642 as the test scripts them, outputs heard on 0x643. Time is virtual, the
// operator's answers come from the prompt script.
#include "model/production/production_fixture.h"

#include "can/pcan/peak_connector.h"
#include "platform/window_finder.h"
#include "support/fake_adapter_libraries.h"
#include "support/scripted_prompt.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// A station controller: every 100 ms a presence frame and an inputs frame; input bits go on a
// scripted time after it first hears output 1 switched on.
class eStationController : public eSimNode {
public:
    // The node name differs from "SIMBUS", under which the tests look up the frames the program
    // sent.
    eStationController() : eSimNode("station") {}

    // Silences the frames but not the timer, so a test can set it back while a box is shown and
    // presence resumes at the next tick.
    bool talking = true;
    uint8_t alwaysOn = 0;        // input bits set from the start (0x10: laser cover closed)
    int64_t input2AfterMs = -1;  // -1: never
    int64_t input3AfterMs = -1;
    // Virtual time at which output 1 was first heard on, the zero point for both delays above; -1
    // until then.
    int64_t outputOnAtMs = -1;
    std::vector<std::vector<uint8_t>> outputs;  // the data of every 0x643 frame heard

    // The first two frames go out at once and the rest follow by timer. SetUp calls it after the
    // station is attached to the bus.
    void start() { tick(); }

    void onFrame(const eSimFrame& frame, uint64_t timeUs) override
    {
        if (frame.id != 0x643)
            return;
        // Recorded before the test for output 1, so frames that switch everything off are kept as
        // well.
        outputs.emplace_back(frame.data, frame.data + frame.length);
        // Only the first switch-on counts. A repeated frame must not restart the delays, so a test
        // that runs several cases has to set outputOnAtMs back to -1 itself.
        if (frame.length == 4 && frame.data[0] == 1 && outputOnAtMs < 0)
            outputOnAtMs = int64_t(timeUs / 1000);
    }

    // Computes the input bits afresh from virtual time. With delays of 1000 and 2500 ms, 1200 ms
    // after output 1 gives 0x02 and 2600 ms gives 0x06, plus whatever alwaysOn holds. The bits
    // stay set after output 1 goes off. As they travel only in the periodic frame, the program can
    // learn of a change up to 100 ms late.
    uint8_t inputs() const
    {
        uint8_t bits = alwaysOn;
        if (outputOnAtMs >= 0) {
            const int64_t since = int64_t(nowUs() / 1000) - outputOnAtMs;
            if (input2AfterMs >= 0 && since >= input2AfterMs)
                bits |= 0x02;
            if (input3AfterMs >= 0 && since >= input3AfterMs)
                bits |= 0x04;
        }
        return bits;
    }

private:
    // Sends and then schedules itself again; the rescheduling stands outside the condition so that
    // a silent station can start talking later.
    void tick()
    {
        if (talking) {
            send(eSimFrame::make(0x640, {0x01}));
            send(eSimFrame::make(0x642, {inputs(), 0x00}));
        }
        afterUs(100000, [this] { tick(); });
    }
};

// Windows of other programs as the test lists them.
class eListedWindows : public eIWindowFinder {
public:
    std::vector<eFoundWindow> top;
    std::vector<eFoundWindow> children;
    // Counts searches for child windows, which shows how many times the start button was looked
    // at.
    int childCalls = 0;
    // Set to false to play a platform that cannot tell whether another program's window is
    // enabled.
    bool knowsEnabled = true;
    bool knowsEnabledState() const override { return knowsEnabled; }
    std::vector<eFoundWindow> topWindows() override { return top; }
    // The parent handle is ignored: every window has the same children here.
    std::vector<eFoundWindow> childWindows(uint64_t) override
    {
        ++childCalls;
        return children;
    }
};

const wchar_t* const controllerMissing = L"Kontroler testera nie jest podłączony.";
const wchar_t* const testerAppMissing =
    L"Oprogramowanie sterujące testera nie jest uruchomione/nie jest w 'Test Mode'.";

class ProductionFixtureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.attach(station);
        bus.attach(adapter);
        ASSERT_EQ(adapter.loadDLL(), loadOpened);
        // The second title has text on both sides of the part searched for, so it is found only by
        // a substring match. With it in place the tester check passes unless a test replaces the
        // list.
        windows.top = {{11, "Terminal", true}, {42, "x NT Control - [Test Panel y", true}};
        fixture.enabled = true;
        station.start();
    }

    // The 0x643 frames the program sent, as lines "ms id data", kept for review.
    void keepFrames(const std::string& name)
    {
        const std::string folder = eTestEnv::buildDir() + "/test-output/production";
        std::filesystem::create_directories(folder);
        std::ofstream out(folder + "/" + name + ".frames");
        // Takes only the program's own frames; those from the station are left out. A frame sent
        // at 1200000 µs with data 1, 0, 0, 0 becomes "1200 643 01 00 00 00".
        for (const eBusLogEntry& e : bus.framesFrom("SIMBUS")) {
            char line[64];
            std::snprintf(line, sizeof line, "%llu %03X", (unsigned long long)(e.timeUs / 1000), e.frame.id);
            out << line;
            for (int i = 0; i < e.frame.length; ++i) {
                std::snprintf(line, sizeof line, " %02X", e.frame.data[i]);
                out << line;
            }
            out << "\n";
        }
    }

    // The order of these members matters: the bus is built on the clock, the adapter on the bus,
    // and the fixture on the adapter and the windows. Destruction runs the other way, so the
    // fixture goes before what it points to.
    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eStationController station;
    eSimulatedBusAdapter adapter{bus};
    eListedWindows windows;
    eProductionFixture fixture{&adapter, &windows};
};

// One scripted station behaviour with the result, the report text and the span of virtual time it
// must lead to.
struct eContinuityCase {
    const char* name;
    int64_t input2AfterMs;
    int64_t input3AfterMs;
    int code;
    const wchar_t* report;
    int64_t minMs;  // virtual time from output 1 on to output 1 off
    int64_t maxMs;
};

// In code3 input 2 would come at 6 s, after the 5 s wait for it has run out. In code0 input 3
// arrives at 2.5 s and ends the test early with an empty report. The upper limits leave room for
// the 100 ms frame period and the program's own polling.
const eContinuityCase continuityCases[] = {
    {"code3", 6000, -1, 3,
     L"Tester nie zwrócił informacji o rozpoczęciu testu. Sprawdź, czy tester wiązek jest połączony z "
     L"oprogramowaniem i czy wybrano właściwy projekt.\n",
     5000, 6500},
    {"code1", 1000, -1, 1,
     L"Test ciągłości zakończony niepowodzeniem. Sprawdź szczegóły w oprogramowaniu testera wiązek.\n", 6000,
     7500},  // input 2 after 1 s, then a further 5 s for input 3
    {"code0", 1000, 2500, 0, L"", 2500, 3600},
};

} // namespace

TEST_F(ProductionFixtureTest, ContinuityOutcomes)
{
    for (const eContinuityCase& c : continuityCases) {
        SCOPED_TRACE(c.name);
        // All cases share one bus, station and fixture, so the log and the recorded outputs of the
        // previous case must go first.
        bus.clearLog();
        station.outputs.clear();
        // Without this reset the delays would count from the previous case's start, and the inputs
        // could be on before the new test begins.
        station.outputOnAtMs = -1;
        station.input2AfterMs = c.input2AfterMs;
        station.input3AfterMs = c.input3AfterMs;
        eContinuityResult result;
        // Text already in the report shows that the test appends to it and does not replace it.
        wxString report = "before\n";
        fixture.runContinuityTest(result, report);
        // Written before the assertions, so the frames of a failing case are on disk too.
        keepFrames(c.name);
        const auto sent = bus.framesFrom("SIMBUS");
        ASSERT_FALSE(sent.empty());
        // The duration below is measured from this time, which would be meaningless at -1.
        ASSERT_GE(station.outputOnAtMs, 0);
        // From output 1 on to output 1 off.
        const int64_t tookMs = int64_t(sent.back().timeUs / 1000) - station.outputOnAtMs;

        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(report, wxString("before\n") + c.report);
        // With the controller present and the test panel window listed, even a failed continuity
        // test is reported through the text and not through a box.
        EXPECT_EQ(testPrompt().count(), 0u);
        // Output 1 off first, on for the test, off at the end whatever the outcome.
        ASSERT_GE(station.outputs.size(), 3u);
        EXPECT_EQ(station.outputs.front(), (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(station.outputs[1], (std::vector<uint8_t>{1, 0, 0, 0}));
        EXPECT_EQ(station.outputs.back(), (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_GT(tookMs, c.minMs);
        EXPECT_LT(tookMs, c.maxMs);
    }
}

TEST_F(ProductionFixtureTest, SilentControllerAborted)
{
    // start() has already sent one presence frame during SetUp. The check is still expected to
    // fail, so presence has to be heard anew.
    station.talking = false;
    testPrompt().pushButton(wxCANCEL);
    eContinuityResult result;
    wxString report;
    fixture.runContinuityTest(result, report);

    // Code 2 stands for a test that could not be carried out, distinct from 1 and 3, where output
    // 1 was switched on and an input did not come.
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(report, wxString(L"Nie można przeprowadzić testu ciągłości. Upewnij się, że tester wiązek jest "
                               L"podłączony, a jego oprogramowanie uruchomione.\n"));
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord box = testPrompt().last();
    EXPECT_EQ(box.kind, "labelled");
    EXPECT_EQ(box.message, wxString(controllerMissing));
    EXPECT_EQ(box.caption, "Zentravol Kestrel Desk");
    // Masking with both flags proves that the box has the two buttons, whatever other style bits
    // are set.
    EXPECT_EQ(box.style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    EXPECT_TRUE(box.style & wxICON_WARNING);
    ASSERT_EQ(box.choices.size(), 2u);
    EXPECT_EQ(box.choices[0], wxString(L"Ponów"));
    EXPECT_EQ(box.choices[1], "Przerwij");
    // Output 1 went off before the check and again after the abort.
    EXPECT_EQ(station.outputs, (std::vector<std::vector<uint8_t>>{{0, 0, 0, 0}, {0, 0, 0, 0}}));
}

TEST_F(ProductionFixtureTest, RetryReadsPresenceAgainThenLooksForTheWindow)
{
    station.talking = false;
    // No title matches, so once the controller answers, the check must stop at its second step.
    windows.top = {{11, "Terminal", true}};
    ePromptAnswer retry;
    retry.button = wxOK;
    // The station speaks again while the first box is open; the retry must read the bus again to
    // notice it.
    retry.during = [this] { station.talking = true; };
    testPrompt().push(retry);
    testPrompt().pushButton(wxCANCEL);

    EXPECT_FALSE(fixture.checkTesterReady());
    const auto seen = testPrompt().records();
    // Two different messages in this order show that the retry got past the controller and did not
    // ask about it twice.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, wxString(controllerMissing));
    EXPECT_EQ(seen[1].message, wxString(testerAppMissing));
}

TEST_F(ProductionFixtureTest, TwoMatchingWindowsTheLastWins)
{
    // Handles 7 and 9 both match, with a window in between that does not; the later one in the
    // list must be kept.
    windows.top = {{7, "NT Control - [Test Panel 1]", true}, {8, "other", true},
                   {9, "NT Control - [Test Panel 2]", true}};
    EXPECT_TRUE(fixture.checkTesterReady());
    EXPECT_EQ(fixture.applicationWindow(), 9u);
}

TEST_F(ProductionFixtureTest, UnarmedLaserRetryChecksOnlyTheStartWindow)
{
    station.alwaysOn = 0x10;  // cover closed
    windows.top = {{5, "DK Lasertechnik Marker", true}};
    // The button exists but is disabled, which is what the program reports as a laser that is not
    // armed.
    windows.children = {{6, "Start (F5 lub Ext)", false}};
    int flushesAtRetry = -1;
    ePromptAnswer retry;
    retry.button = wxOK;
    retry.during = [&] {
        // Notes the flush count at the moment the box is shown. An equal count at the end proves
        // that the retry did not read the cover input again.
        flushesAtRetry = adapter.flushes;
        windows.children[0].enabled = true;
    };
    testPrompt().push(retry);

    EXPECT_TRUE(fixture.checkLaserReady());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, wxString("Laser nie jest zazbrojony."));
    // One search before the box and one after the retry.
    EXPECT_EQ(windows.childCalls, 2);
    // The cover read flushes the adapter; nothing was read after the retry.
    EXPECT_EQ(adapter.flushes, flushesAtRetry);
    EXPECT_EQ(fixture.controlWindow(), 6u);
    // Output 4 switched off when the check began.
    ASSERT_FALSE(station.outputs.empty());
    EXPECT_EQ(station.outputs.front(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(ProductionFixtureTest, UnreadableStartButtonTheOperatorConfirms)
{
    station.alwaysOn = 0x10;
    // With the enabled state unknown, the false in the child below says nothing, so the program
    // has to ask and take wxOK as the operator's word that the laser is armed.
    windows.knowsEnabled = false;
    windows.top = {{5, "DK Lasertechnik", true}};
    windows.children = {{6, "Start (F5 lub Ext)", false}};
    testPrompt().pushButton(wxOK);
    EXPECT_TRUE(fixture.checkLaserReady());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, wxString("Laser nie jest zazbrojony."));

    // Clears the first answer and its record, so the count below covers the second check alone.
    testPrompt().clear();
    testPrompt().pushButton(wxCANCEL);
    EXPECT_FALSE(fixture.checkLaserReady());
    EXPECT_EQ(testPrompt().count(), 1u);
}

TEST_F(ProductionFixtureTest, LaserStepsInOrder)
{
    // Starts with no laser application and, as alwaysOn is 0, an open cover. The start button is
    // enabled from the beginning, so the third step raises no box.
    windows.top = {};
    windows.children = {{6, "Start (F5 lub Ext)", true}};
    ePromptAnswer appRetry;
    // Each answer removes only its own obstacle while its box is open. Neither sets a button, so
    // the default answer has to act as a retry for the check to move on.
    appRetry.during = [this] { windows.top = {{5, "DK Lasertechnik", true}}; };
    ePromptAnswer coverRetry;
    coverRetry.during = [this] { station.alwaysOn = 0x10; };
    testPrompt().push(appRetry);
    testPrompt().push(coverRetry);

    EXPECT_TRUE(fixture.checkLaserReady());
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, wxString("Aplikacja lasera nie jest uruchomiona."));
    EXPECT_EQ(seen[1].message, wxString(L"Pokrywa lasera nie jest zamknięta."));
}

TEST_F(ProductionFixtureTest, DisabledFixtureAsksForTheControllerUntilAborted)
{
    fixture.enabled = false;
    // Two retries and an abort: a disabled fixture must ask again each time and end only on
    // wxCANCEL.
    testPrompt().pushButton(wxOK);
    testPrompt().pushButton(wxOK);
    testPrompt().pushButton(wxCANCEL);

    EXPECT_FALSE(fixture.checkTesterReady());
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 3u);
    for (const ePromptRecord& r : seen)
        EXPECT_EQ(r.message, wxString(controllerMissing));
    // While disabled, the fixture must not send even the frame that switches the outputs off, and
    // inputs read as false.
    EXPECT_TRUE(bus.framesFrom("SIMBUS").empty());
    EXPECT_FALSE(fixture.readInput(2));
    EXPECT_FALSE(fixture.isLaserCoverClosed());
}

TEST(ProductionWindowSearch, LastMatchOfAnInjectedList)
{
    // Entries 1 and 4 match, and 4 wins as the later one. Entry 5 comes after it without matching,
    // so simply taking the end of the list would fail.
    const std::vector<eFoundWindow> list = {
        {1, "NT Control - [Test Panel A", true}, {2, "", true}, {3, "nt control - [test panel", true},
        {4, "x NT Control - [Test Panel B", true}, {5, "Editor", true}};
    const eFoundWindow* w = lastWindowContaining(list, "NT Control - [Test Panel");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->handle, 4u);
    // No match gives a null pointer, which a caller has to test before using the handle.
    EXPECT_EQ(lastWindowContaining(list, "Lasertechnik"), nullptr);
}

// The same over the PEAK connector and the fake PCAN-Basic: 1 Mbit/s, every identifier
// accepted, a flush before each write, four bytes on 0x643.
TEST(ProductionFixturePeak, OutputsThroughPcanBasic)
{
    eFakePcanBasic fake;
    ASSERT_TRUE(fake.loaded());
    fake.addChannel(0x51);
    PeakConnector peak;
    ASSERT_EQ(peak.loadDLL(), loadOpened);
    // Loading the library makes calls of its own; remembering their number lets the test look only
    // at those made by the fixture.
    const size_t before = fake.calls().size();
    // An empty window list is enough here, since only the output path is tested.
    eListedWindows none;
    eProductionFixture fixture(&peak, &none);
    fixture.enabled = true;
    fixture.prepare("NT Control - [Test Panel");
    fixture.setOutput(1);
    // Taken once into a local copy, so that both iterators below belong to the same container.
    const auto all = fake.calls();
    const std::vector<std::string> calls(all.begin() + before, all.end());
    EXPECT_EQ(fake.channelBitRate(0x51), 0x0014);
    // Searched for anywhere in the list because other calls may surround the initialisation; only
    // the last three calls are held to an exact order.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CAN_Initialize(0x51, 0x0014, 0, 0, 0)"), calls.end());
    // Guards the step back of three from the end, which would be undefined on a shorter list.
    ASSERT_GE(calls.size(), 3u);
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    // The reset directly before the write is the flush. The first data byte, 01, is output 1
    // switched on; eight bytes are printed although len is 4, so only the first four are sent.
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "CAN_FilterMessages(0x51, 0x0, 0xFFFFFFFF, 0)",
                        "CAN_Reset(0x51)",
                        "CAN_Write(0x51, id=0x643, type=0, len=4, data=01 00 00 00 00 00 00 00)",
                    }));
}
