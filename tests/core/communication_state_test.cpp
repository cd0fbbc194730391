// Connection state, status panes and the connected-device texts of the communication object.
#include "core/communication.h"
#include "support/bus_peer_node.h"
#include "support/recording_connection_view.h"
#include "support/scripted_prompt.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"
#include "foundation/ui_utilities.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the state eCommunication keeps about its adapter and device, mostly through what it shows
// on a recording view, and the texts and header bytes it derives from its version fields. SetUp
// only registers the simulated adapter: a test calls initialize() to attach the view and
// connectAdapter() to open the adapter. Some tests build further communication objects that share
// the fixture's adapter or view, so call counts and pane texts there can come from more than one
// object.
const wxColour black(0, 0, 0), white(255, 255, 255), green(0, 255, 0), yellow(255, 255, 0), red(255, 0, 0);

class eCommState : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.attach(peer);
        comm.addConnectorInFront(&adapter);
    }

    // Members are built in this order and destroyed in reverse. The bus needs the clock and the
    // adapter needs the bus; comm, which is handed pointers to adapter and view, has to come last
    // so that it is destroyed first.
    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter adapter{bus};
    eBusPeerNode peer;
    eRecordingConnectionView view;
    eCommunication comm;
};

} // namespace

TEST_F(eCommState, constructionState)
{
    eCommunication fresh;
    EXPECT_EQ(fresh.activeConnector(), &fresh.peakConnector());
    EXPECT_FALSE(fresh.isAdapterOpen());
    // Starts out true, so the first handlePendingReconnect() tries the adapters without a separate
    // request.
    EXPECT_TRUE(fresh.isReconnectPending());
    EXPECT_TRUE(fresh.arePromptsEnabled());
    EXPECT_FALSE(fresh.isConnected());
    EXPECT_EQ(fresh.firmwareVersion, -2);
    EXPECT_EQ(fresh.firmwareMajor, -2);
    EXPECT_EQ(fresh.firmwareMinor, 9);
    EXPECT_EQ(fresh.lastAckResult(), 0);
    EXPECT_EQ(fresh.simulatorConnector().getName(), "SIMULATOR");
}

TEST_F(eCommState, connectedAdapterShowsDisconnectedAndItsName)
{
    comm.initialize(&view);
    comm.connectAdapter();
    EXPECT_TRUE(comm.isAdapterOpen());
    EXPECT_EQ(view.panes[0].text, "DISCONNECTED");
    EXPECT_EQ(view.panes[1].text, "SIMBUS");
    EXPECT_EQ(view.panes[1].textColour, black);
    EXPECT_EQ(view.panes[1].background, white);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(eCommState, pendingReconnectRunsOnce)
{
    // The first call uses up the pending flag and loads the adapter. The second finds the flag
    // cleared, loads nothing and still returns true, so the result does not tell whether an
    // attempt was made.
    EXPECT_TRUE(comm.handlePendingReconnect());
    EXPECT_EQ(adapter.loadCalls, 1);
    EXPECT_FALSE(comm.isReconnectPending());
    EXPECT_TRUE(comm.handlePendingReconnect());
    EXPECT_EQ(adapter.loadCalls, 1);

    // Started offline: no adapter is tried, the panes show offline, and the second call does nothing.
    eCommunication other;
    // The same adapter is shared on purpose: loadCalls staying at 1 shows that the offline object
    // never tried it.
    other.addConnectorInFront(&adapter);
    other.setStartOffline(true);
    other.initialize(&view);
    EXPECT_FALSE(other.handlePendingReconnect());
    EXPECT_EQ(adapter.loadCalls, 1);
    EXPECT_EQ(view.panes[0].text, "OFFLINE");
    EXPECT_EQ(view.panes[1].text, "NO ADAPTER");
    EXPECT_FALSE(other.handlePendingReconnect());
    EXPECT_EQ(adapter.loadCalls, 1);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(eCommState, connectionStatusLooks)
{
    // The steps share comm and run in order. Refreshes one and three take the coloured background,
    // two and four the white one, and the count carries over from DISCONNECTED to CONNECTING.
    // Adding or removing a step before the connected one shifts the colours of those after it.
    struct eStep {
        const char* name;
        bool adapterOpen;
        bool devicesFound;
        bool connected;
        const char* text;
        wxColour fg, bg;
    };
    // The blink counter advances on every refresh while not connected.
    const eStep steps[] = {
        {"disconnected, first", true, false, false, "DISCONNECTED", white, red},
        {"disconnected, second", true, false, false, "DISCONNECTED", black, white},
        {"connecting, third (even)", true, true, false, "CONNECTING", black, yellow},
        {"connecting, fourth (odd)", true, true, false, "CONNECTING", black, white},
        {"connected", true, true, true, "CONNECTED", black, green},
        {"offline", false, false, false, "OFFLINE", black, white},
    };
    comm.initialize(&view);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Acts only on a change of state: the adapter is opened before the first step and released
        // before the last.
        if (s.adapterOpen != comm.isAdapterOpen()) {
            if (s.adapterOpen)
                comm.connectAdapter();
            else
                comm.releaseAdapters();
        }
        if (!s.adapterOpen) {
            // Releasing closes the connectors; the flag follows the caller's choice.
            eCommunication offline;
            // A new object with no adapter open writes to the same view, so the pane checks below
            // apply to it as well.
            offline.initialize(&view);
            offline.updateConnectionStatus(false);
        } else {
            comm.setDevicesFound(s.devicesFound);
            comm.updateConnectionStatus(s.connected);
            EXPECT_EQ(comm.isConnected(), s.connected);
        }
        EXPECT_EQ(view.panes[0].text, s.text);
        EXPECT_EQ(view.panes[0].textColour, s.fg);
        EXPECT_EQ(view.panes[0].background, s.bg);
    }
    // Five refreshes come from comm and one from the offline object. The exact totals also mean
    // that initialize(), connectAdapter() and releaseAdapters() add none of their own.
    EXPECT_EQ(view.titleUpdates, 6);
    EXPECT_EQ(view.refreshes, 6);
}

TEST_F(eCommState, releaseAdaptersClosesThemAndMarksTheAdapterLost)
{
    comm.releaseAdapters();  // nothing open: nothing happens
    // A release with nothing open must not count as losing an adapter.
    EXPECT_FALSE(comm.isAdapterLost());
    comm.connectAdapter();
    // Taken after connecting, so closes made while opening do not count and the release has to
    // account for exactly one.
    const int closes = adapter.uninitializeCalls;
    comm.releaseAdapters();
    EXPECT_TRUE(comm.isAdapterLost());
    EXPECT_FALSE(adapter.isOpen());
    EXPECT_EQ(adapter.uninitializeCalls, closes + 1);
}

TEST_F(eCommState, compactFrontEndAlwaysTransmits)
{
    comm.connectAdapter();
    // No device has been marked connected here, so an open adapter is enough to transmit.
    EXPECT_TRUE(comm.canTransmit());
    const uint8_t packet[8] = {};
    EXPECT_TRUE(comm.sendBuffer(packet, 8));
}

TEST_F(eCommState, promptsFlagIsTheOneTheMessageBoxClears)
{
    EXPECT_TRUE(promptsEnabledFlag());
    setPromptsEnabledFlag(false);
    EXPECT_FALSE(theCommunication.arePromptsEnabled());
    // The flag belongs to the global object, not to the fixture, and has to be put back for the
    // tests that run later.
    setPromptsEnabledFlag(true);
    EXPECT_TRUE(theCommunication.arePromptsEnabled());
}

TEST_F(eCommState, settingsReachTheConnectorsButNotTheSimulator)
{
    comm.connectAdapter();
    comm.setSpeedAll(canSpeed250k);
    EXPECT_EQ(adapter.speedCode, canSpeed250k);
    comm.setListenOnlyAll(true);
    EXPECT_TRUE(adapter.listenOnly);
    comm.setListenOnlyAll(false);
    EXPECT_FALSE(adapter.listenOnly);
    // The return value is the new setting, not the former one: false after switching off, true
    // after switching on.
    EXPECT_FALSE(comm.setPromptsEnabled(false));
    EXPECT_FALSE(comm.arePromptsEnabled());
    EXPECT_TRUE(comm.setPromptsEnabled(true));
}

TEST_F(eCommState, versionTexts)
{
    struct eCase {
        const char* name;
        uint8_t flags;
        int16_t major;
        uint8_t minor;
        const char* text;
    };
    // Flag value 1 puts a dash in place of the number, whatever major and minor hold; flag value 2
    // does not affect the text.
    const eCase cases[] = {
        {"bootloader mode", 1, 52, 2, "-"},
        {"firmware", 0, 52, 2, "52.2"},
        {"other flags", 2, 7, 0, "7.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        comm.flags = c.flags;
        comm.firmwareMajor = c.major;
        comm.firmwareMinor = c.minor;
        EXPECT_EQ(comm.getVersionText(), c.text);
    }
    comm.bootloaderVersion = 12;
    EXPECT_EQ(comm.getBootloaderText(), "BL12");
    // The last decimal digit goes behind the point: 522 gives 52 and 2, 5 gives 0 and 5. 65535 is
    // the largest 16-bit value.
    EXPECT_EQ(eCommunication::formatVersionNumber(522), "52.2");
    EXPECT_EQ(eCommunication::formatVersionNumber(5), "0.5");
    EXPECT_EQ(eCommunication::formatVersionNumber(65535), "6553.5");
}

TEST_F(eCommState, variantTexts)
{
    struct eCase {
        const char* name;
        bool displayProject;
        uint8_t flags;
        uint8_t variant;
        const char* text;
    };
    // Flag value 2 means DL on a power unit but selects 5 inch over 7 inch on a display. Variant 1
    // adds AS on both, after a space if other text precedes it.
    const eCase cases[] = {
        {"power unit, neither bit", false, 0, 0, ""},
        {"power unit, data logging", false, 2, 0, "DL"},
        {"power unit, AS only", false, 0, 1, "AS"},
        {"power unit, both", false, 2, 1, "DL AS"},
        {"display, 7 inch", true, 0, 0, "7\""},
        {"display, 5 inch AS", true, 2, 1, "5\" AS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eCommunication one;
        // Only display cases attach the view, so displayDevice staying true cannot reach a power
        // unit case.
        if (c.displayProject) {
            view.displayDevice = true;
            one.initialize(&view);
        }
        one.flags = c.flags;
        one.variant = c.variant;
        EXPECT_EQ(one.getVariantText(), c.text);
    }
}

TEST_F(eCommState, scopeHeader)
{
    comm.firmwareVersion = 532;
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    comm.prepareScopeHeader(five);
    const uint8_t* h = comm.scopeHeader();
    // The initialiser zeroes the remaining bytes, so the comparison over all 128 also requires
    // zeros wherever nothing is set below.
    uint8_t expected[128] = {0xEF, 0x65, 0x6D, 0x73, 2};
    // The firmware version is stored high byte first: 532 is 0x0214, giving 0x02 and 0x14.
    expected[12] = 0x02;
    expected[13] = 0x14;
    expected[15] = 25;
    std::memcpy(expected + 16, five, 5);
    EXPECT_EQ(0, std::memcmp(h, expected, 128));
}
