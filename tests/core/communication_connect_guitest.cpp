// Adapter choice with connectors that report each outcome, and the two adapter dialogs.
#include "core/adapter_choice_dialog.h"
#include "core/adapter_notifications.h"
#include "core/communication.h"
#include "foundation/labelled_message_dialog.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "support/recording_connection_view.h"
#include "support/scripted_prompt.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

// Three connectors standing in for Koralink, PEAK and Kvaser, in the order they are tried.
class eConnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto* a : {&koralink, &peak, &kvaser}) {
            // All connectors and the release hook write to one list, so tests can check the order
            // across them. initialize() must add nothing to it, since some tests compare the list
            // without clearing it first.
            a->callLog = &calls;
            // Connectors are tried in the order they are added here, although each is added "in
            // front": the expected calls open Koralink first and Kvaser last.
            comm.addConnectorInFront(a);
        }
        comm.initialize(&view);
        comm.setAdapterReleaseRequest([this] {
            ++releaseRequests;
            calls.push_back("release");
            // onRelease is optional, and calling an empty std::function would throw.
            if (onRelease)
                onRelease();
        });
    }

    // Sets what each connector's next open reports, in the order they are tried: 0 is not found, 1
    // is in use by another program, 2 is opened. For example (0, 1, 1) makes the program ask about
    // PCAN-USB, the first busy one.
    void setResults(int k, int p, int v)
    {
        koralink.openResult = k;
        peak.openResult = p;
        kvaser.openResult = v;
    }

    // Returns a copy, so a result kept by a test is not affected by a later clear().
    std::vector<ePromptRecord> dialogs() const { return testPrompt().records(); }

    // The order of these members matters. The bus needs the clock and the adapters need the bus,
    // so they are built in that order. comm comes after the view and the adapters it was given and
    // is therefore destroyed before them.
    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter koralink{bus, "Koralink"};
    eSimulatedBusAdapter peak{bus, "PCAN-USB"};
    eSimulatedBusAdapter kvaser{bus, "Kvaser"};
    std::vector<std::string> calls;
    eRecordingConnectionView view;
    eCommunication comm;
    int releaseRequests = 0;
    std::function<void()> onRelease;
};

// A connection attempt begins by closing all three connectors, whichever was open. This happens
// once per connectAdapter() call and is not repeated when the user chooses to try again.
const std::vector<std::string> closeAll = {"close Koralink", "close PCAN-USB", "close Kvaser"};

// The first list is taken by value and extended, so shared constants such as closeAll stay
// unchanged.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// One row of the outcome table: the three open results as for setResults(), then the connector
// expected to win and the exact calls expected on the way.
struct eOutcomeCase {
    const char* name;
    int koralink, peak, kvaser;
    const char* activeName;  // nullptr: offline
    std::vector<std::string> calls;
};

// The search stops at the first connector that opens, so the ones after it are not tried. A busy
// connector raises no question as long as a later one opens: with 1, 1, 2 the first two are passed
// over and Kvaser is used silently.
TEST_F(eConnect, firstConnectorThatOpensBecomesActive)
{
    const std::vector<eOutcomeCase> cases = {
        {"Koralink and PEAK present", 2, 2, 2, "Koralink", concat(closeAll, {"open Koralink"})},
        {"only PEAK", 0, 2, 0, "PCAN-USB", concat(closeAll, {"open Koralink", "open PCAN-USB"})},
        {"busy ones are passed over", 1, 1, 2, "Kvaser",
         concat(closeAll, {"open Koralink", "open PCAN-USB", "open Kvaser"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same comm serves all rows, so the calls of the previous row have to be dropped
        // before comparing.
        calls.clear();
        setResults(c.koralink, c.peak, c.kvaser);
        comm.connectAdapter();
        EXPECT_EQ(calls, c.calls);
        ASSERT_TRUE(comm.isAdapterOpen());
        EXPECT_EQ(comm.activeConnector()->getName(), c.activeName);
        // The cast is valid only for the three simulated connectors. With no adapter open,
        // activeConnector() is the built-in PEAK connector, which is why the open state is
        // asserted first.
        auto* active = static_cast<eSimulatedBusAdapter*>(comm.activeConnector());
        EXPECT_EQ(active->acceptedFrom(), 20u);
        EXPECT_EQ(active->acceptedTo(), 23u);
        // An open adapter with no device yet shows DISCONNECTED. OFFLINE is shown when no adapter
        // is open.
        EXPECT_EQ(view.panes[0].text, "DISCONNECTED");
        EXPECT_EQ(view.panes[1].text, c.activeName);
        EXPECT_TRUE(dialogs().empty());
    }
}

struct eDialogCase {
    const char* name;
    int koralink, peak, kvaser;
    const char* promptName;
    wxString message;
};

// When nothing opens, one question is asked: about the first busy connector if there is one,
// otherwise that no adapter was found. Cancel ends the attempt without asking others to release
// and without another try.
TEST_F(eConnect, workOfflineLeavesTheProgramOffline)
{
    const std::vector<eDialogCase> cases = {
        {"only Kvaser, in use", 0, 0, 1, "adapterInUse",
         "The 'Kvaser' adapter is already in use.\n\nDo you want to take control over it?"},
        {"first busy one is named", 0, 1, 1, "adapterInUse",
         "The 'PCAN-USB' adapter is already in use.\n\nDo you want to take control over it?"},
        {"none found", 0, 0, 0, "adapterNotFound",
         "CAN adapter not found.\n\nPlease connect either:\n    - Zentravol Koralink adapter\n    - PEAK CAN-USB or "
         "CAN-LAN adapter\n    - Kvaser CAN adapter\n\nMake sure the driver is correctly installed."},
    };
    for (bool closeInsteadOfCancel : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (closeInsteadOfCancel ? ", dialog closed" : ", Work offline"));
            testPrompt().clear();
            setResults(c.koralink, c.peak, c.kvaser);
            // "Work offline" and closing the box both answer Cancel.
            testPrompt().pushButton(wxCANCEL);
            // The answer has to be queued before this call, because the question is asked and
            // answered inside it.
            comm.connectAdapter();
            const auto shown = dialogs();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, "labelled");
            EXPECT_EQ(shown[0].name, c.promptName);
            EXPECT_EQ(shown[0].caption, productTitle);
            EXPECT_EQ(shown[0].message, c.message);
            EXPECT_FALSE(comm.isAdapterOpen());
            // Offline does not mean a null active connector: it falls back to comm's own PEAK
            // connector, which is not the simulated one named peak.
            EXPECT_EQ(comm.activeConnector(), &comm.peakConnector());
            EXPECT_EQ(view.panes[0].text, "OFFLINE");
            EXPECT_EQ(view.panes[1].text, "NO ADAPTER");
            EXPECT_EQ(releaseRequests, 0);
        }
    }
}

// Works in two steps. The scripted prompt first records what the program asks for, then a real
// dialog is built from that record to check its title, text, buttons and default. No one has to
// click anything.
TEST_F(eConnect, dialogTextsAndButtons)
{
    struct eCase {
        const char* name;
        int kvaser;
        const char* okLabel;
        long icon;
        wxString message;
    };
    const eCase cases[] = {
        {"in use", 1, "Take control", wxICON_QUESTION,
         "The 'Kvaser' adapter is already in use.\n\nDo you want to take control over it?"},
        {"not found", 0, "Retry", wxICON_WARNING,
         "CAN adapter not found.\n\nPlease connect either:\n    - Zentravol Koralink adapter\n    - PEAK CAN-USB or "
         "CAN-LAN adapter\n    - Kvaser CAN adapter\n\nMake sure the driver is correctly installed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        // Only the Kvaser result differs between the rows: 1 leads to the in-use question, 0 to
        // the not-found one.
        setResults(0, 0, c.kvaser);
        testPrompt().pushButton(wxCANCEL);  // "Work offline"
        comm.connectAdapter();
        ASSERT_EQ(testPrompt().count(), 1u);
        const ePromptRecord asked = testPrompt().last();
        EXPECT_EQ(asked.caption, productTitle);
        EXPECT_EQ(asked.message, c.message);
        EXPECT_EQ(asked.style, long(wxOK | wxCANCEL | c.icon));
        ASSERT_EQ(asked.choices.size(), 2u);
        EXPECT_EQ(asked.choices[0], c.okLabel);
        EXPECT_EQ(asked.choices[1], "Work offline");
        EXPECT_EQ(asked.defaultButton, wxOK);

        // What the real prompt shows for it.
        eLabelledMessageDialog dialog(nullptr, asked.message, asked.caption, asked.style, asked.choices,
                                      asked.defaultButton);
        EXPECT_EQ(dialog.GetTitle(), productTitle);
        EXPECT_EQ(dialog.messageLabel()->GetLabel(), c.message);
        ASSERT_EQ(dialog.buttons().size(), 2u);
        EXPECT_EQ(dialog.buttons()[0]->GetLabel(), c.okLabel);
        // Labels are matched to buttons by position: the first choice becomes OK, the second
        // Cancel. Swapping the choices would therefore swap what the answers do.
        EXPECT_EQ(dialog.buttons()[0]->GetId(), wxID_OK);
        EXPECT_EQ(dialog.buttons()[1]->GetLabel(), "Work offline");
        EXPECT_EQ(dialog.buttons()[1]->GetId(), wxID_CANCEL);
        EXPECT_EQ(dialog.defaultButton(), dialog.buttons()[0]);
        // Shown without ShowModal(), which would block the test until someone answered. Events are
        // pumped so that the window is painted before the screenshot is taken.
        dialog.Show();
        eTestEnv::pumpEvents(200);
        eTestEnv::saveScreenshot(&dialog, std::string("adapter_dialog_") + (c.kvaser ? "in_use" : "not_found"));
        dialog.Hide();
    }
}

TEST_F(eConnect, takeControlAsksOthersToReleaseAndTriesAgain)
{
    setResults(0, 0, 1);
    // The other copy of the program lets go of the Kvaser adapter when asked.
    onRelease = [this] { kvaser.openResult = 2; };
    // One answer is enough, because the second round opens Kvaser and asks nothing more.
    testPrompt().pushButton(wxOK);
    comm.connectAdapter();
    EXPECT_EQ(releaseRequests, 1);
    // After the release request all connectors are tried again from the first, not just the busy
    // one, and they are not closed again in between.
    EXPECT_EQ(calls, concat(closeAll, {"open Koralink", "open PCAN-USB", "open Kvaser", "release", "open Koralink",
                                       "open PCAN-USB", "open Kvaser"}));
    ASSERT_TRUE(comm.isAdapterOpen());
    EXPECT_EQ(comm.activeConnector(), &kvaser);
    EXPECT_EQ(view.panes[1].text, "Kvaser");
    EXPECT_EQ(testPrompt().count(), 1u);
}

// Each OK sends a release request and starts another round, also when the question was "not
// found". The rounds go on until an adapter opens or the user cancels, and each round picks its
// question afresh from the results it gets.
TEST_F(eConnect, retryUntilAnAdapterIsPluggedInOrTheUserGivesUp)
{
    setResults(0, 0, 0);
    int retries = 0;
    // The first retry still finds nothing and leads to the second question. The second retry sets
    // PEAK to 2 just before the connectors are tried, so it opens after two questions and two
    // requests.
    onRelease = [&] {
        if (++retries == 2)
            peak.openResult = 2;  // plugged in before the second retry
    };
    testPrompt().pushButton(wxOK);
    testPrompt().pushButton(wxOK);
    comm.connectAdapter();
    EXPECT_EQ(testPrompt().count(), 2u);
    EXPECT_EQ(testPrompt().records()[1].name, "adapterNotFound");
    EXPECT_EQ(releaseRequests, 2);
    EXPECT_TRUE(comm.isAdapterOpen());
    EXPECT_EQ(comm.activeConnector(), &peak);

    // Busy first, then missing after a retry, then the user works offline.
    testPrompt().clear();
    setResults(1, 0, 0);
    // The busy adapter disappears during the release request, so the next round finds none busy
    // and the question changes from in use to not found.
    onRelease = [this] { koralink.openResult = 0; };
    testPrompt().pushButton(wxOK);
    testPrompt().pushButton(wxCANCEL);
    comm.connectAdapter();
    const auto shown = testPrompt().records();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "adapterInUse");
    EXPECT_EQ(shown[1].name, "adapterNotFound");
    EXPECT_FALSE(comm.isAdapterOpen());
    EXPECT_EQ(view.panes[0].text, "OFFLINE");
}

// The full front end: its main frame parents the dialogs, and packets go out only while a
// device is connected and its log stream is not lost.
class eFullFrontEnd : public eConnect {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since it registers the connectors and initializes
        // comm. The main frame is therefore set only after initialize(), and comm must still see
        // itself as the full front end.
        eConnect::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, productTitle);
        theMainFrame = frame;
    }
    void TearDown() override
    {
        // Cleared before the frame is destroyed, so that the global does not point to a deleted
        // window in the next test.
        theMainFrame = nullptr;
        frame->Destroy();
        eTestEnv::pumpEvents(10);
    }
    wxFrame* frame = nullptr;
};

TEST_F(eFullFrontEnd, dialogsArePartOfTheMainFrame)
{
    setResults(0, 0, 0);
    testPrompt().pushButton(wxCANCEL);  // "Work offline"
    comm.connectAdapter();
    ASSERT_EQ(testPrompt().count(), 1u);
    // The dialog needs the main frame as its parent to belong to that window.
    EXPECT_EQ(testPrompt().last().parent, frame);
}

TEST_F(eFullFrontEnd, packetsOnlyToAConnectedDevice)
{
    setResults(2, 0, 0);
    comm.connectAdapter();
    // Drops anything logged while connecting, so that the frames counted below come from this
    // test's sends.
    bus.clearLog();
    const uint8_t packet[16] = {0xE7, 1, 0, 9};
    EXPECT_TRUE(comm.isFullFrontEnd());
    EXPECT_FALSE(comm.canTransmit());
    EXPECT_FALSE(comm.sendBuffer(packet, 16));
    // Connected alone is not enough: with the stream lost, sending is still refused. Both
    // conditions are tested in turn, and only the last step meets both.
    comm.setConnected(true);
    comm.setLogStreamLost(true);
    EXPECT_FALSE(comm.canTransmit());
    EXPECT_FALSE(comm.sendBuffer(packet, 16));
    // Checks the bus itself: a refused packet must leave no partial frames behind.
    EXPECT_TRUE(bus.framesFrom("Koralink").empty());
    comm.setLogStreamLost(false);
    EXPECT_TRUE(comm.canTransmit());
    EXPECT_TRUE(comm.sendBuffer(packet, 16));
    const auto sent = bus.framesFrom("Koralink");
    // The 16 bytes leave as two frames with consecutive identifiers, and both must come from the
    // one accepted send, as the refused ones sent nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].frame.id, 0x012u);
    EXPECT_EQ(sent[1].frame.id, 0x013u);
}

// The compact front end's adapter-lost question, with its window registered for notifications.
class eAdapterLost : public eConnect {
protected:
    // Brings comm to the state right after another copy took the adapter: Koralink was open, then
    // released, and the lost flag is set. theMainFrame stays unset, so the window is known only
    // through the notifications. Koralink's result stays 2, so a later restore can succeed.
    void SetUp() override
    {
        eConnect::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, productTitle, wxDefaultPosition, wxSize(300, 200));
        theAdapterNotifications.start(comm, frame, nullptr);
        setResults(2, 0, 0);
        comm.connectAdapter();
        comm.releaseAdapters();  // what another copy's release request does
        calls.clear();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs from a
        // wrong starting state.
        ASSERT_TRUE(comm.isAdapterLost());
    }
    void TearDown() override
    {
        // The window is registered with the notifications, so they are stopped before it is
        // destroyed.
        theAdapterNotifications.stop();
        frame->Destroy();
        eTestEnv::pumpEvents(10);
    }
    // Makes the frame the active window.
    void activate()
    {
        // A failed ASSERT returns from this helper only. The failure is recorded, but the calling
        // test carries on.
        ASSERT_TRUE(eTestEnv::activateWindow(frame));
        ASSERT_TRUE(isMainWindowActive());
    }
    wxFrame* frame = nullptr;
};

// Either condition alone holds the question back, and in both cases the lost flag survives so that
// it can be asked later. The window is activated before the second half so that only the prompt
// setting can be the cause there.
TEST_F(eAdapterLost, nothingIsAskedWhileTheWindowIsInactiveOrPromptsAreOff)
{
    comm.handleAdapterLost();
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_TRUE(comm.isAdapterLost()) << "asked on a later tick";

    activate();
    comm.setPromptsEnabled(false);
    comm.handleAdapterLost();
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_TRUE(comm.isAdapterLost());
}

TEST_F(eAdapterLost, restoreReleasesOthersAndReconnectsOnce)
{
    activate();
    testPrompt().pushButton(wxOK);
    comm.handleAdapterLost();
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.name, "adapterLost");
    EXPECT_EQ(asked.caption, productTitle);
    EXPECT_EQ(asked.message, "Access to CAN adapter has been lost.\n\nDo you want to restore connection?");
    ASSERT_EQ(asked.choices.size(), 2u);
    EXPECT_EQ(asked.choices[0], "Restore");
    EXPECT_EQ(asked.choices[1], "Work offline");
    EXPECT_EQ(asked.parent, frame);
    EXPECT_EQ(releaseRequests, 1);
    // Others are asked to release before anything is closed or opened, since an adapter still held
    // elsewhere could not be opened. Then a normal attempt follows: close all three, open
    // Koralink.
    EXPECT_EQ(calls, concat({"release"}, concat(closeAll, {"open Koralink"})));
    EXPECT_TRUE(comm.isAdapterOpen());
    EXPECT_FALSE(comm.isAdapterLost());

    // The first call cleared the lost flag, so a repeated call has nothing to ask. Otherwise the
    // question would come back on every tick.
    comm.handleAdapterLost();
    EXPECT_EQ(testPrompt().count(), 1u) << "asked once";
}

TEST_F(eAdapterLost, workOfflineLeavesTheAdapterClosed)
{
    activate();
    EXPECT_FALSE(comm.isConnected()) << "the release cleared the connected state";
    // Set again on purpose: the answer "Work offline" must clear the state itself and not rely on
    // the release having done so.
    comm.setConnected(true);  // a device check that ended after the release
    testPrompt().pushButton(wxCANCEL);
    comm.handleAdapterLost();
    EXPECT_FALSE(comm.isConnected()) << "offline: no device connected";
    EXPECT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(releaseRequests, 0);
    // The adapter was already closed by the release in SetUp, so going offline must not close,
    // open or request anything.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(comm.isAdapterOpen());
    EXPECT_FALSE(comm.isAdapterLost());
    EXPECT_EQ(view.panes[0].text, "OFFLINE");
    EXPECT_EQ(view.panes[1].text, "NO ADAPTER");
}
