// The compact main window on the simulated bus: its construction, build (connection,
// autodetection, fixed rate, offline), the bit-rate change, the release frame and the tick.
#include "compact/kd_change_speed_dialog.h"
#include "compact/kestrel_desk_timer.h"
#include "compact/kestrel_desk_window.h"
#include "model/compact/maker_server.h"
#include "core/adapter_notifications.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace {

// Counts matches that do not overlap: each search resumes after the whole of the last match, so
// "aaaa" holds "aa" twice. `what` must not be empty, because the search moves on by its length.
size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// A node that puts one frame on the bus every 10 ms at its rate.
class eTrafficNode : public eSimNode {
public:
    // The period is in microseconds of bus time. The default of 10000 gives the 10 ms above; the
    // noise test passes 500 for a frame every half millisecond.
    eTrafficNode(int speedCode, uint32_t id, std::initializer_list<uint8_t> bytes, uint64_t periodUs = 10000)
        : eSimNode("traffic", speedCode), frame(eSimFrame::make(id, bytes)), periodUs(periodUs)
    {
    }
    // Sends nothing at once: the first frame goes out one full period later, so traffic appears
    // only as the simulated time advances.
    void start() { afterUs(periodUs, [this] { tick(); }); }
    // Sends `count` frames back to back, independent of the period and without start(), so a test
    // can fill the receive side before the first tick.
    void burst(int count)
    {
        for (int i = 0; i < count; ++i)
            send(frame);
    }

private:
    // Schedules itself again after each frame, so once started the traffic goes on for as long as
    // the bus runs.
    void tick()
    {
        send(frame);
        afterUs(periodUs, [this] { tick(); });
    }
    eSimFrame frame;
    uint64_t periodUs;
};

// A device with a descriptor (a fixed bit rate when asked) and a variable image.
void describe(eSimCompactDevice& device, const std::string& typeName, bool fixedRate)
{
    device.setTypeName(typeName);
    eKDDescriptorBuilder b;
    b.add(eKDVar::u8("Mode", 0).limits(0, 3));
    b.fixedBitRate(fixedRate);
    // The size declared here has to match the four bytes put into device.variables below.
    b.variablesSize(4);
    device.descriptor = b.build();
    device.variables = std::vector<uint8_t>(4, 0);
}

// A window on its own simulated bus (its communication object has only the simulated adapter).
class eKDWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        theIconRegistry.registerAll();
        // Speed codes used throughout: 0 is 1 Mbit/s, 1 is 500, 2 is 250 and 3 is 125 kbit/s.
        // Starting at 1 is what lets a window that has not been built yet show "500 kbps".
        testBus.communication->setSpeedAll(1);
    }
    void TearDown() override
    {
        // The window holds a reference to the communication object, so it is destroyed while
        // testBus still exists. Events left over from it are then handled here and do not reach
        // the next test.
        window.reset();
        eTestEnv::pumpEvents(10);
    }
    eKestrelDeskWindow& makeWindow()
    {
        // The new window is constructed before the assignment destroys the old one. Loops that
        // build several windows therefore call window.reset() first, so that two never exist on
        // the same bus.
        window = std::make_unique<eKestrelDeskWindow>(nullptr, "2.5", *testBus.communication);
        return *window;
    }
    // A window built at 500 kbit/s.
    eKestrelDeskWindow& onlineWindow()
    {
        eKestrelDeskWindow& w = makeWindow();
        bool offline = false;
        // The result is dropped deliberately: at a fixed rate build returns false when no device
        // is listed, for example on an empty bus or with keypads alone, although the window is
        // online and usable.
        w.build(false, offline, 1);
        return w;
    }
    // Returns the written frames with this identifier in the order of the log. The mask keeps the
    // 29 bits a CAN identifier can have and ignores the three bits above them, so flags stored
    // there do not prevent a match.
    std::vector<eBusLogEntry> sentOn(uint32_t id) const
    {
        std::vector<eBusLogEntry> out;
        for (const auto& e : testBus.written())
            if ((e.frame.id & 0x1FFFFFFFu) == id)
                out.push_back(e);
        return out;
    }

    eKDTestBus testBus;
    // Bound to a member of testBus, so it has to be declared after it. The window comes last and
    // is therefore destroyed first.
    eSimulatedBusAdapter& adapter = testBus.adapter;
    std::unique_ptr<eKestrelDeskWindow> window;
};

} // namespace

TEST_F(eKDWindow, columnsScaleWithTheDpiExceptTheBootloaderColumn)
{
    struct eCase {
        float scale;
        std::vector<int> widths;
    };
    // The second row is the first one doubled, except for column 4: the hidden bootloader column
    // stays 1 pixel wide at both scales.
    const eCase cases[] = {
        {1.0f, {112, 36, 97, 62, 1, 85, 295}},
        {2.0f, {224, 72, 194, 124, 1, 170, 590}},
    };
    // The scale is global and read when a window is built, so the values are kept here and put
    // back at the end; later tests would otherwise lay out their windows at the last scale tried.
    const float savedX = dpiScaleX, savedY = dpiScaleY;
    // A screen that holds the design at both scales.
    eDisplayOverride large;
    // The least size is capped by the work area. At scale 2 the design needs 2600 x 1200, which
    // 3000 x 2000 still holds, so the cap plays no part in this loop.
    large.workAreaSet = true;
    large.workArea = wxRect(0, 0, 3000, 2000);
    setDisplayOverride(large);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        dpiScaleX = dpiScaleY = c.scale;
        eKestrelDeskWindow& w = makeWindow();
        ASSERT_EQ(w.deviceList()->GetColumnCount(), 7);
        // The design's widths, scaled; a heading that needs more ("Firmware", "Comment" in this
        // font) widens its column so that it is not cut, with the header cell's padding.
        for (int i = 0; i < 7; ++i) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            ASSERT_TRUE(w.deviceList()->GetColumn(i, column));
            // The 16 pixels of header padding are added unscaled at both scales.
            const int heading = w.deviceList()->GetTextExtent(column.GetText()).x + 16;
            const int width = w.deviceList()->GetColumnWidth(i);
            if (i == 0 || i == 4 || i == 6) {  // headings far narrower, and the hidden one
                EXPECT_EQ(width, c.widths[size_t(i)]) << i;
                continue;
            }
            EXPECT_GE(width, c.widths[size_t(i)]) << column.GetText();
            EXPECT_GE(width, heading) << column.GetText();
            // The upper bound keeps the widening modest: a column may exceed its design width only
            // while it stays within twice its heading. Without it, a column of any excessive width
            // would pass.
            EXPECT_LE(width, std::max(c.widths[size_t(i)], 2 * heading)) << column.GetText();
        }
        EXPECT_EQ(w.GetMinSize(), wxSize(int(1300 * c.scale), int(600 * c.scale)));
        window.reset();
    }
    clearDisplayOverride();
    // On a laptop's screen the least size is the work area (less its margin), not more.
    const struct {
        float scale;
        wxSize screen, least;
    } screens[] = {
        {1.0f, {1920, 1080}, {1300, 600}},
        {1.0f, {1280, 720}, {1274, 600}},
        {1.5f, {1280, 720}, {1274, 714}},
        {1.5f, {1920, 1080}, {1914, 900}},
    };
    for (const auto& c : screens) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.screen.x << "x" << c.screen.y);
        dpiScaleX = dpiScaleY = c.scale;
        eDisplayOverride display;
        display.workAreaSet = true;
        display.workArea = wxRect(wxPoint(0, 0), c.screen);
        setDisplayOverride(display);
        // The override has to be in place before this call, since the least size is checked
        // straight after construction with no resize or display event in between.
        eKestrelDeskWindow& w = makeWindow();
        EXPECT_EQ(w.GetMinSize(), c.least);
        window.reset();
        clearDisplayOverride();
    }
    dpiScaleX = savedX;
    dpiScaleY = savedY;
}

TEST_F(eKDWindow, constructionBuildsTheControlsWithTheirIdentifiersAndLabels)
{
    eKestrelDeskWindow& w = makeWindow();
    EXPECT_EQ(w.GetTitle(), "Zentravol Kestrel Desk");
    EXPECT_EQ(w.bitRateLabel()->GetLabel(), "Bit rate: 500 kbps");
    EXPECT_EQ(w.statusLabel()->GetLabel(), "Status: OK");
    EXPECT_FALSE(w.frameLogList()->IsShown());
    // The timer belongs to build, not to the constructor. A window that was only constructed never
    // ticks, so it can be inspected without anything changing underneath.
    EXPECT_FALSE(w.getTimer()->IsRunning());
    // The numeric identifiers are part of the contract: other tests look up buttons by them and
    // address their events to 5123 and 8307.
    EXPECT_EQ(w.deviceList()->GetId(), 8307);
    EXPECT_EQ(w.frameStatisticsList()->GetId(), 25232);
    EXPECT_EQ(w.transmitList()->GetId(), 25231);
    const struct {
        int id;
        const char* label;
    } buttons[] = {{5123, "&Refresh"},     {25216, "Set comm&ent"}, {25217, "User &manual"},
                   {8219, "&Upgrade"},     {5109, "More..."},       {25233, "Tools..."},
                   {25218, "Set &bit rate"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.label);
        wxButton* button = w.button(b.id);
        ASSERT_NE(button, nullptr);
        // GetLabel returns the text with its ampersands, so this also pins which letter is the
        // keyboard mnemonic of each button.
        EXPECT_EQ(button->GetLabel(), b.label);
    }
    const char* deviceColumns[] = {"Type", "Rev", "Serial number", "Firmware", "Bootloader", "Comment", "Info"};
    for (int i = 0; i < 7; ++i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        w.deviceList()->GetColumn(i, item);
        EXPECT_EQ(item.GetText(), deviceColumns[i]);
    }
    for (int id : {5000, 5003, 5111})
        EXPECT_NE(w.projectToolBar()->FindById(id), nullptr) << id;
    EXPECT_EQ(w.projectToolBar()->GetToolShortHelp(5111), "Restore project to default");
    for (int id : {25115, 25116, 5118, 5038, 5030})
        EXPECT_NE(w.transmitToolBar()->FindById(id), nullptr) << id;
    EXPECT_EQ(testBus.written().size(), 0u) << "construction sends nothing";
}

TEST_F(eKDWindow, autodetectionFindsTrafficAt250)
{
    eTrafficNode traffic(2, 0x123, {0x11, 0x22, 0x33});
    testBus.attach(traffic);
    // The node must already be sending when build starts, because the silent part of the search
    // recognises a rate only by a frame it receives.
    traffic.start();
    eKestrelDeskWindow& w = makeWindow();
    eTraceCapture trace;
    bool offline = false;
    EXPECT_TRUE(w.build(true, offline, 0));
    const std::string text = trace.text();
    EXPECT_FALSE(offline);
    // One ruler for each rate tried: 1 Mbit/s, 500 and 250 kbit/s. The search stops at the first
    // rate with traffic, so 125 kbit/s must not appear in the trace.
    EXPECT_EQ(countOf(text, std::string(58, '-') + "\n"), 3u) << text;
    EXPECT_NE(text.find("Testing 1 Mbps\n"), std::string::npos);
    EXPECT_NE(text.find("Testing 500 kbps\n"), std::string::npos);
    EXPECT_NE(text.find("Testing 250 kbps\n"), std::string::npos);
    EXPECT_EQ(text.find("Testing 125 kbps\n"), std::string::npos);
    // The three data bytes, then the cleared rest of the buffer.
    EXPECT_NE(text.find("received silent frame:      11 22 33 00  00 00 00 00   (ID: 0x123)\n"), std::string::npos)
        << text;
    EXPECT_EQ(w.GetTitle(), "Zentravol Kestrel Desk: 250 kbps");
    EXPECT_EQ(w.bitRateLabel()->GetLabel(), "Bit rate: 250 kbps");
    EXPECT_EQ(w.bitRateCode(), 2);
    EXPECT_EQ(adapter.speedCode, 2);
    // Listening silently must be over by now: an adapter left in listen-only mode could not send
    // the enumeration checked below.
    EXPECT_FALSE(adapter.listenOnly);
    EXPECT_TRUE(w.getTimer()->IsRunning());
    // The acceptance filter must be fully open after build, or the tick would miss frames outside
    // the range.
    EXPECT_EQ(adapter.acceptedFrom(), 0u);
    EXPECT_EQ(adapter.acceptedTo(), 0xFFFFFFFFu);
    // The enumeration ran actively at 250 kbit/s.
    const auto enumerations = sentOn(50);
    ASSERT_FALSE(enumerations.empty());
    // The log records the rate at which each frame was sent. Checking the first one shows that
    // nothing was enumerated at a rate rejected earlier.
    EXPECT_EQ(enumerations.front().speedCode, 2);
    EXPECT_NE(text.find("KestrelDeskWindow.build took "), std::string::npos);
}

TEST_F(eKDWindow, aSilentBusIsSearchedActivelyUntilTheDeviceAnswersAt125)
{
    // The device sends nothing by itself, so listening finds no traffic at any rate and only a
    // question sent at its own rate, code 3, gets an answer.
    eSimCompactDevice device("kd", 3);
    describe(device, "Slow", false);
    testBus.attach(device);
    eKestrelDeskWindow& w = makeWindow();
    bool offline = false;
    EXPECT_TRUE(w.build(true, offline, 0));
    const auto updates = testPrompt().progressUpdates();
    std::vector<int> values;
    for (const auto& u : updates)
        values.push_back(u.first);
    // The whole sequence is compared, so a step added, dropped or repeated in the search fails
    // here. It rises by one up to 5 and then by two up to 11, where the device answers at the last
    // rate.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 7, 9, 11}));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "progress");
    EXPECT_EQ(testPrompt().last().message, "Autodetecting CAN bit rate...");
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(w.bitRateCode(), 3);
    ASSERT_EQ(w.getDevices().size(), 1u);
    EXPECT_EQ(w.getDevices()[0]->typeName, "Slow");
    EXPECT_EQ(w.GetTitle(), "Zentravol Kestrel Desk: 125 kbps");
    // A device was found, so a release frame is still owed to the bus. On an empty bus the same
    // flag stays false.
    EXPECT_TRUE(w.isReleasePending());
}

TEST_F(eKDWindow, nothingOnTheBusFailsTheAutodetection)
{
    eKestrelDeskWindow& w = makeWindow();
    bool offline = false;
    EXPECT_FALSE(w.build(true, offline, 0));
    // `offline` is passed by reference, so it is checked after the call: a failed search is
    // reported by the return value alone and does not turn the window offline.
    EXPECT_FALSE(offline);
    EXPECT_EQ(w.bitRateCode(), 3) << "the last rate tried stays set";
    EXPECT_FALSE(w.isReleasePending());
}

TEST_F(eKDWindow, offlineChosenOpensNoAdapterAndStopsTheTick)
{
    // The fixture's set-up may already have loaded the adapter, so the count is taken beforehand
    // and compared, not expected to be zero.
    const int loads = adapter.loadCalls;
    eKestrelDeskWindow& w = makeWindow();
    bool offline = true;
    // The flag wins over the rate: code 1 is passed as well, yet title and label say "Offline" and
    // build reports success without any device.
    EXPECT_TRUE(w.build(false, offline, 1));
    EXPECT_TRUE(w.isOffline());
    EXPECT_EQ(w.GetTitle(), "Zentravol Kestrel Desk: Offline");
    EXPECT_EQ(w.bitRateLabel()->GetLabel(), "Bit rate: Offline");
    EXPECT_EQ(w.statusLabel()->GetLabel(), "Status: Offline");
    // What needs the bus is disabled, namely changing the rate and refreshing (5123), while
    // "More..." (5109) stays available.
    EXPECT_FALSE(w.bitRateButton()->IsEnabled());
    EXPECT_FALSE(w.button(5123)->IsEnabled());
    EXPECT_TRUE(w.button(5109)->IsEnabled());
    EXPECT_FALSE(w.getTimer()->IsRunning());
    EXPECT_EQ(adapter.loadCalls, loads);
    EXPECT_TRUE(testBus.written().empty());
}

TEST_F(eKDWindow, aStatusThatNeverTurnsOkCostsAThousandTriesAndBuildGoesOn)
{
    // Frames at 1 Mbit/s every half millisecond: an adapter at 500 kbit/s sees errors all along.
    eTrafficNode noise(0, 0x100, {1}, 500);
    testBus.attach(noise);
    noise.start();
    // Lets 2 ms of simulated time pass, enough for about four noise frames, so that the bus is
    // already disturbed when the window is built.
    testBus.clock.clock.sleepNs(2000000);
    eKestrelDeskWindow& w = makeWindow();
    eTraceCapture trace;
    const uint64_t before = testBus.clock.clock.nowNs();
    bool offline = false;
    EXPECT_FALSE(w.build(false, offline, 1));
    const std::string text = trace.text();
    // Measured on the simulated clock in nanoseconds: 1000 times 1,000,000 ns is one second. A
    // build that gave up early on the bad status would stay below it.
    EXPECT_GE(testBus.clock.clock.nowNs() - before, 1000u * 1000000u) << "1000 waits of 1 ms";
    EXPECT_NE(text.find("getCANbusStatusText: BUS ERROR"), std::string::npos) << text;
    EXPECT_NE(text.find("enum:\n"), std::string::npos) << "the enumeration still runs";
    // Running out of tries ends the waiting but not the build: the enumeration frames are still
    // sent. The result above is false because no device is listed.
    EXPECT_FALSE(sentOn(50).empty());
}

TEST_F(eKDWindow, aFixedRateWithDevicesListsThemSortedWithTheKeypadLast)
{
    eSimCompactDevice zeta("zeta", 1), alpha("alpha", 1);
    describe(zeta, "Zeta", false);
    describe(alpha, "Alpha", false);
    // Both devices are otherwise set up alike, so one identity byte is changed to keep them
    // distinct on the bus.
    alpha.identityBytes[6] = 0x79;
    eSimCanopenKeypad pad("pad", 0x15, 994, 1);
    pad.setText(0x1008, "KeyPad");
    // Four characters packed into one 32-bit value, the first in the highest byte: "V1.2" becomes
    // 0x56312E32.
    pad.setValue(0x1009, 0, 'V' << 24 | '1' << 16 | '.' << 8 | '2');
    // Zeta is attached before Alpha, so the alphabetical order expected below cannot simply be the
    // order of attaching.
    testBus.attach(zeta);
    testBus.attach(alpha);
    testBus.attach(pad);
    eKestrelDeskWindow& w = makeWindow();
    bool offline = false;
    EXPECT_TRUE(w.build(false, offline, 1));
    ASSERT_EQ(w.getDevices().size(), 2u);
    EXPECT_EQ(w.getDevices()[0]->typeName, "Alpha");
    EXPECT_EQ(w.getDevices()[1]->typeName, "Zeta");
    // Keypads are kept in a list of their own and are not counted in getDevices(). The visible
    // list joins both: two devices in rows 0 and 1, then the keypad in row 2.
    ASSERT_EQ(w.getKeypads().size(), 1u);
    ASSERT_EQ(w.deviceList()->GetItemCount(), 3);
    EXPECT_EQ(w.deviceList()->GetItemText(0, 0), "Alpha");
    EXPECT_EQ(w.deviceList()->GetItemText(1, 0), "Zeta");
    EXPECT_EQ(w.deviceList()->GetItemText(2, 2), "N/A");
    EXPECT_EQ(w.getSelectedRow(), 0);
    EXPECT_TRUE(w.isReleasePending());
    EXPECT_EQ(w.GetTitle(), "Zentravol Kestrel Desk: 500 kbps");

    // The keypad's row: only its node id, and only "Restore project to default".
    wxString status;
    EXPECT_TRUE(w.selectDevice(2, true, true, status, 50));
    ASSERT_EQ(w.propertyGrid()->heldDescriptors().size(), 1u);
    EXPECT_EQ(w.propertyGrid()->heldDescriptors()[0]->label, "CANopen node ID (hex)");
    // The node id can only be edited within 0x10 to 0x1F; this keypad's own id, 0x15, lies inside
    // that range.
    EXPECT_EQ(w.propertyGrid()->heldDescriptors()[0]->intMinimum, 0x10);
    EXPECT_EQ(w.propertyGrid()->heldDescriptors()[0]->intMaximum, 0x1F);
    EXPECT_TRUE(w.propertyGrid()->heldDescriptors()[0]->hexadecimal);
    EXPECT_TRUE(w.projectToolBar()->GetToolEnabled(5111));
    EXPECT_FALSE(w.projectToolBar()->GetToolEnabled(5000));
    EXPECT_FALSE(w.projectToolBar()->GetToolEnabled(5003));
    for (int id : {25217, 25216, 8219, 25233})
        EXPECT_FALSE(w.button(id)->IsEnabled()) << id;
    // The window is shown only for the screenshot and hidden again; the checks above work on a
    // window that was never visible.
    w.SetSize(1400, 700);
    w.Show();
    eTestEnv::saveScreenshot(&w, "kestrel_desk_window_online");
    w.Hide();
}

// Every device row shows the identifiers its device uses from the enumeration on, selected
// or not; a device mounted from a file gets them in its own row, the keypad keeps its own.
TEST_F(eKDWindow, theInfoColumnShowsEachRowsIdentifiers)
{
    eSimCompactDevice first("first", 1), second("second", 1);
    second.identityBytes[6] = 0x79;
    for (auto [device, name, base] : {std::tuple<eSimCompactDevice*, const char*, int32_t>{&first, "Alpha", 0x100},
                                      {&second, "Beta", 0x280}}) {
        device->setTypeName(name);
        eKDDescriptorBuilder b;
        b.littleEndian(true).variablesSize(4);
        // The base identifier is a variable of the device, so the info column has to be worked out
        // from the variable image and not from the descriptor alone.
        b.add(eKDVar::u32("Base", 0).withRole(0x20).withDefault(base));
        b.addChannel(eKDChan::u8("level", 0, 0));
        b.addChannel(eKDChan::u8("load", 8, 0));
        device->descriptor = b.build();
        // Low byte first, to match littleEndian(true): 0x280 is stored as 80 02 00 00, and with
        // the two channels the row reads "Out: 280-281".
        device->variables = {uint8_t(base), uint8_t(base >> 8), 0, 0};
    }
    eSimCanopenKeypad pad("pad", 0x15, 994, 1);
    testBus.attach(first);
    testBus.attach(second);
    testBus.attach(pad);
    eKestrelDeskWindow& w = makeWindow();
    bool offline = false;
    ASSERT_TRUE(w.build(false, offline, 1));
    ASSERT_EQ(w.deviceList()->GetItemCount(), 3);
    EXPECT_EQ(w.getSelectedRow(), 0);
    // CANopen's standard identifiers for node 0x15, seen from the keypad. In: 000 for network
    // management, 0x200 to 0x500 plus the node for the four receive PDOs, 0x600 plus the node for
    // SDO requests. Out: 0x180 + 0x15 = 0x195 for the first transmit PDO, 0x595 for SDO replies
    // and 0x715 for the heartbeat.
    const wxString keypadText = "In: 000, 215, 315, 415, 515, 615   Out: 195, 595, 715";
    EXPECT_EQ(w.deviceList()->GetItemText(0, 6), "Out: 100-101");
    EXPECT_EQ(w.deviceList()->GetItemText(1, 6), "Out: 280-281");
    EXPECT_EQ(w.deviceList()->GetItemText(2, 6), keypadText);

    const std::string path = eTestEnv::freshFolder("info-column") + "/beta.vrn-Beta";
    ASSERT_TRUE(w.getDevices()[1]->saveProject(wxString::FromUTF8(path), nullptr));
    ASSERT_TRUE(w.mountDevice(wxString::FromUTF8(path)));
    ASSERT_EQ(w.deviceList()->GetItemCount(), 4);
    // The mounted device goes in after the real devices and before the keypad, which moves from
    // row 2 to row 3. An info text tied to the row number instead of the entry would show up here.
    EXPECT_EQ(w.deviceList()->GetItemText(2, 0), "Beta");
    EXPECT_EQ(w.deviceList()->GetItemText(2, 6), "Out: 280-281");
    EXPECT_EQ(w.deviceList()->GetItemText(3, 6), keypadText);
}

TEST_F(eKDWindow, aFixedRateWithoutDevicesReportsFailureButStaysOnline)
{
    eKestrelDeskWindow& w = makeWindow();
    bool offline = false;
    // False means only that no device was listed. The timer runs and the title names the rate, so
    // callers must not read this result as being offline.
    EXPECT_FALSE(w.build(false, offline, 2));
    EXPECT_FALSE(offline);
    EXPECT_TRUE(w.getTimer()->IsRunning());
    EXPECT_EQ(w.GetTitle(), "Zentravol Kestrel Desk: 250 kbps");
}

TEST_F(eKDWindow, theReleaseFrameDeselectsAllDevicesAndAFailureIsOnlyTraced)
{
    eKestrelDeskWindow& w = onlineWindow();
    // build has already sent enumeration frames on 50, which is 0x032, the identifier of the
    // release frame. Without clearing the log, the count of one below would not hold.
    testBus.bus.clearLog();
    w.setReleasePending(true);
    {
        eTraceCapture trace;
        w.sendUnfinalize();
        EXPECT_NE(trace.text().find("sending unfinalize\n"), std::string::npos);
    }
    const auto sent = sentOn(0x032);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].frame, eSimFrame::make(0x032, {0xF0, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_FALSE(w.isReleasePending());

    w.setReleasePending(true);
    adapter.refuseFrame(1);
    eTraceCapture trace;
    w.sendUnfinalize();
    EXPECT_NE(trace.text().find("failed to send unfinalize\n"), std::string::npos);
    // The flag is cleared even though the frame was refused: the release is tried once and not
    // repeated.
    EXPECT_FALSE(w.isReleasePending());
}

TEST_F(eKDWindow, setSpeedWarnsAboutFixedRateDevicesWithCancelAsDefault)
{
    eSimCompactDevice a("a", 1), b("b", 1);
    describe(a, "A", true);
    describe(b, "B", true);
    b.identityBytes[6] = 0x79;
    testBus.attach(a);
    testBus.attach(b);
    eKestrelDeskWindow& w = onlineWindow();
    ASSERT_EQ(w.getDevices().size(), 2u);
    testPrompt().clear();
    testBus.bus.clearLog();
    // The answer is queued before the call, because setSpeed does not return until its question
    // has been answered.
    testPrompt().pushButton(wxCANCEL);
    w.setSpeed();
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.kind, "labelled");
    EXPECT_EQ(asked.message, "2 devices connected to the CAN bus support only fixed bitrate.\nPlease disconnect "
                             "these devices to continue safely.");
    EXPECT_EQ(asked.caption, "Zentravol Kestrel Desk");
    ASSERT_EQ(asked.choices.size(), 2u);
    EXPECT_EQ(asked.choices[0], "Change anyway");
    // Cancel is the default, so pressing Enter without reading does not change the rate.
    EXPECT_EQ(asked.defaultButton, wxCANCEL);
    EXPECT_TRUE(asked.style & wxICON_EXCLAMATION);
    // Cancelling leaves everything as it was: the rate is unchanged and not a single frame was
    // written since the log was cleared.
    EXPECT_EQ(w.bitRateCode(), 1);
    EXPECT_TRUE(testBus.written().empty());
}

namespace {

// Answers the change dialog with a rate and the permanent box.
std::function<int(wxDialog&)> chooseRate(int index, bool permanent)
{
    return [index, permanent](wxDialog& d) {
        for (wxWindow* child : d.GetChildren()) {
            if (auto* c = dynamic_cast<wxChoice*>(child))
                c->SetSelection(index);
            if (auto* box = dynamic_cast<wxCheckBox*>(child))
                box->SetValue(permanent);
        }
        // Ends the modal dialog as the OK button would, without a click.
        return int(wxID_OK);
    };
}

} // namespace

TEST_F(eKDWindow, aPermanentChangeTellsTheDevicesAndKeypadsWhoAnswerAtTheNewRate)
{
    eSimCompactDevice device("kd", 1);
    describe(device, "Unit", false);
    eSimCanopenKeypad pad("pad", 0x15, 994, 1);
    pad.setText(0x1008, "KeyPad");
    testBus.attach(device);
    testBus.attach(pad);
    eKestrelDeskWindow& w = makeWindow();
    bool offline = false;
    ASSERT_TRUE(w.build(false, offline, 1));
    testBus.bus.clearLog();
    testPrompt().clear();
    testPrompt().pushModal(chooseRate(2, true));
    w.setSpeed();
    auto sent = sentOn(50);
    ASSERT_GE(sent.size(), 1u);
    // Only the first frame on 50 is fixed, since others may follow it. Its last byte, 0xFA, is
    // 250, the new rate in kbit/s.
    EXPECT_EQ(sent[0].frame, eSimFrame::make(50, {0x05, 0x4B, 0x44, 0x42, 0x52, 0x00, 0x00, 0xFA}));
    EXPECT_EQ(device.permanentRateChanges, 1);
    // Both simulated nodes have to follow the change: a node left at code 1 could no longer be
    // heard by the adapter at code 2.
    EXPECT_EQ(device.speedCode, 2);
    EXPECT_EQ(pad.speedCode, 2);
    EXPECT_EQ(adapter.speedCode, 2);
    EXPECT_EQ(w.GetTitle(), "Zentravol Kestrel Desk: 250 kbps");
    EXPECT_EQ(w.bitRateLabel()->GetLabel(), "Bit rate: 250 kbps");

    // Both answer at the new rate.
    wxCommandEvent refresh(wxEVT_BUTTON, 5123);
    // ProcessEvent runs the handler before it returns, so the lists checked next already come from
    // the new enumeration.
    w.GetEventHandler()->ProcessEvent(refresh);
    EXPECT_EQ(w.getDevices().size(), 1u);
    EXPECT_EQ(w.getKeypads().size(), 1u);
}

TEST_F(eKDWindow, aChangeWithoutThePermanentBoxSendsNothingOn50ButStartsTheKeypads)
{
    eKestrelDeskWindow& w = onlineWindow();
    testBus.bus.clearLog();
    testPrompt().pushModal(chooseRate(3, false));
    w.setSpeed();
    EXPECT_TRUE(sentOn(50).empty());
    const auto nmt = sentOn(0);
    ASSERT_EQ(nmt.size(), 1u);
    // The CANopen network management command "start", with node 0 meaning all nodes. One frame is
    // therefore enough, however many keypads there are.
    EXPECT_EQ(nmt[0].frame, eSimFrame::make(0, {0x01, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.bitRateCode(), 3);
    EXPECT_EQ(adapter.acceptedTo(), 0xFFFFFFFFu);
}

// After the change every keypad is started and gets its two LED frames at the new rate:
// PDO 1 all keys red, PDO 2 all colours on, in the byte layout of its family.
TEST_F(eKDWindow, aPermanentChangeStartsTheKeypadsAndLightsTheirKeysAtTheNewRate)
{
    eSimCanopenKeypad seven("seven", 0x15, 994, 1);
    eSimCanopenKeypad three("three", 0x1E, 858, 1);
    testBus.attach(seven);
    testBus.attach(three);
    eKestrelDeskWindow& w = onlineWindow();  // keypads alone do not make a fixed rate succeed
    ASSERT_EQ(w.getKeypads().size(), 2u);
    testBus.bus.clearLog();
    for (eSimCanopenKeypad* pad : {&seven, &three}) {
        // The build may already have started the keypads and sent them frames. Resetting their
        // state makes sure that the results below come from the rate change.
        pad->heard.clear();
        pad->started = false;
    }
    testPrompt().pushModal(chooseRate(2, true));
    w.setSpeed();

    const struct {
        eSimCanopenKeypad& pad;
        std::vector<uint8_t> pdo1, pdo2;
    } cases[] = {
        {seven, {0xFF, 0, 0, 0, 0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
        {three, {0xFF, 0x0F, 0, 0, 0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pad.name());
        EXPECT_EQ(c.pad.speedCode, 2);
        EXPECT_TRUE(c.pad.started);
        EXPECT_EQ(c.pad.pdo1, c.pdo1);
        EXPECT_EQ(c.pad.pdo2, c.pdo2);
        // Heard in this order at the new rate: the start, then PDO 1 and PDO 2.
        ASSERT_GE(c.pad.heard.size(), 3u);
        // Counted from the end, since frames heard earlier in the change do not matter; only the
        // last three and their order do.
        const size_t n = c.pad.heard.size();
        EXPECT_EQ(c.pad.heard[n - 3], eSimFrame::make(0, {0x01, 0, 0, 0, 0, 0, 0, 0}));
        // Identifiers follow the node: 0x215 and 0x315 for node 0x15, 0x21E and 0x31E for node
        // 0x1E.
        EXPECT_EQ(c.pad.heard[n - 2].id, 0x200u + c.pad.nodeId);
        EXPECT_EQ(c.pad.heard[n - 1].id, 0x300u + c.pad.nodeId);
    }
}

namespace {

// Counts the tick's call points.
class eCountingWindow : public eKestrelDeskWindow {
public:
    using eKestrelDeskWindow::eKestrelDeskWindow;
    void runTransmitCycle() override { ++transmitCycles; }
    void recordFrame(uint32_t, const uint8_t*, int, uint64_t, bool) override { ++recorded; }
    int transmitCycles = 0;
    int recorded = 0;
};

} // namespace

TEST_F(eKDWindow, aNoticeIsShownOnceAndATickInsideItOnlyTransmits)
{
    eCountingWindow w(nullptr, "2.5", *testBus.communication);
    bool offline = false;
    w.build(false, offline, 1);
    // Stopped so that only the explicit onTick calls count; an expiry in between would make the
    // exact numbers below unreliable.
    w.getTimer()->Stop();
    testPrompt().clear();
    w.setNoticeText("Failed to set variables in the device.\n(reply time out)");
    ePromptAnswer answer;
    answer.during = [&] {
        w.onTick();  // the timer keeps expiring while the box is open
        // The outer tick transmitted once before it opened the box, and this nested tick adds the
        // second cycle. The prompt count stays at one, so the nested tick did not show the notice
        // again.
        EXPECT_EQ(w.transmitCycles, 2);
        EXPECT_EQ(testPrompt().count(), 1u);
    };
    testPrompt().push(answer);
    w.onTick();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Failed to set variables in the device.\n(reply time out)");
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
    EXPECT_TRUE(testPrompt().last().style & wxICON_EXCLAMATION);
    // The text doubles as the flag for a waiting notice, so it has to be empty once the box has
    // been shown.
    EXPECT_TRUE(w.getNoticeText().empty());
    w.onTick();
    EXPECT_EQ(testPrompt().count(), 1u) << "shown once";
    EXPECT_EQ(w.transmitCycles, 3);
}

TEST_F(eKDWindow, oneTickDrainsAtMostTwiceWhatATickAtTheBusLimitBrings)
{
    eCountingWindow w(nullptr, "2.5", *testBus.communication);
    bool offline = false;
    w.build(false, offline, 1);
    w.getTimer()->Stop();
    // Not started, only used for its burst, so no periodic frames disturb the count.
    eTrafficNode burst(1, 0x200, {1, 2, 3, 4, 5, 6, 7, 8});
    testBus.attach(burst);
    burst.burst(5000);
    w.onTick();
    // A tick takes at most 2100 frames, which keeps a flood from holding up the window. The rest
    // waits for the next ticks: 5000 is 2100 + 2100 + 800, and no frame is lost.
    EXPECT_EQ(w.recorded, 2100);
    w.onTick();
    EXPECT_EQ(w.recorded, 4200);
    w.onTick();
    EXPECT_EQ(w.recorded, 5000);
    EXPECT_EQ(w.statusLabel()->GetLabel(), "Status: OK");
}

TEST_F(eKDWindow, aLostAdapterIsAskedAboutOnceWhenTheWindowIsActive)
{
    eKestrelDeskWindow& w = onlineWindow();
    w.getTimer()->Stop();
    theAdapterNotifications.start(*testBus.communication, &w, nullptr);
    testPrompt().clear();
    testBus.communication->releaseAdapters();  // another copy asked for the adapter
    ASSERT_TRUE(testBus.communication->isAdapterLost());
    // The loss is noticed but not asked about until the window is active; the question is put off,
    // not dropped, as the later tick shows.
    w.onTick();
    EXPECT_EQ(testPrompt().count(), 0u) << "not while inactive";

    ASSERT_TRUE(eTestEnv::activateWindow(&w));
    testPrompt().pushButton(wxOK);
    // Narrows the filter on purpose, so that the full range expected below proves that the tick
    // opened it again together with the adapter.
    testBus.communication->setFilter(52, 53);
    w.onTick();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().name, "adapterLost");
    EXPECT_TRUE(testBus.communication->isAdapterOpen());
    EXPECT_EQ(adapter.acceptedFrom(), 0u);
    EXPECT_EQ(adapter.acceptedTo(), 0xFFFFFFFFu);
    w.onTick();
    EXPECT_EQ(testPrompt().count(), 1u) << "once";
    // The notifications were given a pointer to this window, so they are stopped before TearDown
    // destroys it.
    theAdapterNotifications.stop();
    w.Hide();
}

TEST_F(eKDWindow, activatingADeviceWithoutFirmwareAsksToInstallItAndCancelKeepsItSelected)
{
    eSimCompactDevice device("kd", 1);
    device.setTypeName("Empty");
    // Only the short form of a descriptor is present; that is how this device appears as one
    // without firmware.
    device.descriptor = eKDDescriptorBuilder().shortForm(64);
    testBus.attach(device);
    eKestrelDeskWindow& w = onlineWindow();
    ASSERT_EQ(w.getDevices().size(), 1u);
    testPrompt().clear();
    testPrompt().pushButton(wxCANCEL);
    wxString status;
    // Cancelling the installation is not a failure: the call returns true, the row stays selected,
    // the grid stays empty and no status text is set.
    EXPECT_TRUE(w.selectDevice(0, true, true, status, 50));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "The device does not contain a firmware. Please install firmware.");
    // Masks out the other style bits, such as the icon, so only the presence of both buttons is
    // checked.
    EXPECT_EQ(testPrompt().last().style & (wxOK | wxCANCEL), long(wxOK | wxCANCEL));
    EXPECT_EQ(w.getSelectedRow(), 0);
    EXPECT_TRUE(w.propertyGrid()->heldDescriptors().empty());
    EXPECT_TRUE(status.empty());
}

TEST_F(eKDWindow, aDeviceThatNoLongerAnswersCannotBeActivated)
{
    eSimCompactDevice device("kd", 1);
    describe(device, "Unit", false);
    testBus.attach(device);
    eKestrelDeskWindow& w = onlineWindow();
    ASSERT_TRUE(w.isReleasePending());
    // Switched off only after the build, so the device is listed normally and just the activation
    // fails.
    device.answerSetDevice = false;
    testPrompt().clear();
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, 8307);
    activated.SetIndex(0);
    w.deviceList()->GetEventHandler()->ProcessEvent(activated);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Failed to activate device.\n(failed to get setDevice reply)");
    // A failed activation also withdraws the release that was pending before, and the device's
    // buttons are disabled.
    EXPECT_FALSE(w.isReleasePending());
    for (int id : {25217, 25216, 8219, 25233})
        EXPECT_FALSE(w.button(id)->IsEnabled()) << id;
    // The filter has to be fully open on the failure path too, or later ticks would see only part
    // of the traffic.
    EXPECT_EQ(adapter.acceptedTo(), 0xFFFFFFFFu);
}

TEST_F(eKDWindow, aDescriptorAskingForANewerProgramLeavesANoticeForTheNextTick)
{
    struct eCase {
        uint8_t minor;
        bool notice;
    };
    // The windows here present themselves as version 2.5. A device that requires 2.6 leaves a
    // notice, while one that requires exactly 2.5 is satisfied, so the comparison has to include
    // equality.
    for (const eCase c : {eCase{6, true}, eCase{5, false}}) {
        SCOPED_TRACE(int(c.minor));
        eSimCompactDevice device("kd", 1);
        device.setTypeName("Unit");
        eKDDescriptorBuilder b;
        b.add(eKDVar::u8("Mode", 0));
        b.variablesSize(4);
        b.requiredVersion(2, c.minor);
        device.descriptor = b.build();
        device.variables = std::vector<uint8_t>(4, 0);
        testBus.attach(device);
        setMakerServerAddress("http://127.0.0.1:8123/");
        eKestrelDeskWindow& w = onlineWindow();
        // The address is replaced before the tick, yet the notice still carries the earlier one:
        // its text is composed during the build, and the tick only shows it.
        setMakerServerAddress(wxString());
        w.getTimer()->Stop();
        testPrompt().clear();
        w.onTick();
        if (c.notice) {
            // The maker's address is the one setting the downloads use too.
            ASSERT_EQ(testPrompt().count(), 1u);
            EXPECT_EQ(testPrompt().last().message,
                      "Kestrel Desk version 2.6 or higher is required.\nPlease download it from http://127.0.0.1:8123/");
        } else {
            EXPECT_EQ(testPrompt().count(), 0u);
        }
        // The device is local to this pass of the loop, so the window goes first and the device is
        // then detached, before it is destroyed while the bus lives on.
        window.reset();
        testBus.bus.detach(device);
    }
}
