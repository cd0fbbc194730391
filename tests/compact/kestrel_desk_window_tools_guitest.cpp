// The window's device tools on the simulated bus: the tools menu, a tool run with its polls,
// progress, cancel and reports, and its failures.
#include "compact/kestrel_desk_window.h"
#include "foundation/icon_registry.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_compact_device.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

// Runs the tools that a device declares in its descriptor and checks what the user sees and what
// the device receives. windowWith puts a simulated device on the bus, builds the window and its
// tools menu and clears the logs; a test then loads toolScript, calls startTool and reads the
// boxes, progress updates and requests. A scripted reply is three bytes: flags, result code and
// step. A run starts with 0xFA, polls with 0xFB, aborts with 0xFC and ends with the device being
// read again. The layouts vary where empty entries stand among the tools.
enum eLayout { plain, leadingEmpty, doubledEmpty };

// "Calibrate" (3 steps, slot 2, results "Wait", "Done"), an empty entry, "Reset" (slot 5).
std::vector<uint8_t> toolDescriptor(eLayout layout, bool withTools = true)
{
    eKDDescriptorBuilder b;
    b.add(eKDVar::u8("Mode", 0).limits(0, 3));
    b.variablesSize(4);
    if (withTools) {
        // Empty entries hold a place in the descriptor but are no tools, so menu ids and tool
        // numbers must come out the same in each layout.
        if (layout == leadingEmpty)
            b.addEmptyToolEntry();
        // Three steps, slot 2, and the texts for result codes 1 and 2. Code 0 has no text of its
        // own and is reported as "OK".
        b.addTool("Calibrate", 3, 2, {"Wait", "Done"});
        if (layout == doubledEmpty)
            b.addEmptyToolEntry().addEmptyToolEntry();
        // One step, so a first reply at step 1 already ends it.
        b.addTool("Reset", 1, 5);
    }
    return b.build();
}

class eKDWindowTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        theIconRegistry.registerAll();
        testBus.communication->setSpeedAll(1);
    }
    void TearDown() override
    {
        // Destroyed before the events are pumped, so what it left pending is handled while the bus
        // still exists.
        window.reset();
        eTestEnv::pumpEvents(10);
    }
    // A window at 500 kbit/s with the device selected and the tool records of its menu.
    eKestrelDeskWindow& windowWith(eLayout layout = plain, bool withTools = true)
    {
        device.setTypeName("Unit");
        device.descriptor = toolDescriptor(layout, withTools);
        // Four zero bytes, as long as the descriptor's variablesSize.
        device.variables = std::vector<uint8_t>(4, 0);
        testBus.attach(device);
        window = std::make_unique<eKestrelDeskWindow>(nullptr, "2.5", *testBus.communication);
        bool offline = false;
        window->build(false, offline, 1);
        // Built here because the tests start tools by the ids of this menu's entries.
        menu = window->buildToolsMenu();
        // Drops the boxes and requests that building the window caused, so a test sees only its
        // own tool run.
        testPrompt().clear();
        device.requests.clear();
        return *window;
    }
    // Copies the requests of one code in the order the device received them, with their bodies and
    // times.
    std::vector<eSimRequest> requestsWith(uint8_t code) const
    {
        std::vector<eSimRequest> out;
        for (const eSimRequest& r : device.requests)
            if (r.code == code)
                out.push_back(r);
        return out;
    }
    std::vector<wxString> messages() const { return promptMessages(); }
    size_t progressDialogs() const { return promptCount("progress"); }
    // The run ended with every identifier accepted and the device read again after the tool.
    void expectReadAgain()
    {
        // The whole 32-bit range: no identifier filter is left over from the run.
        EXPECT_EQ(testBus.adapter.acceptedFrom(), 0u);
        EXPECT_EQ(testBus.adapter.acceptedTo(), 0xFFFFFFFFu);
        // Positions are kept plus one, so 0 means not seen. A run that never read the device again
        // leaves lastRead at 0 and fails the comparison.
        size_t lastTool = 0, lastRead = 0;
        for (size_t i = 0; i < device.requests.size(); ++i) {
            const uint8_t code = device.requests[i].code;
            if (code == 0xFA || code == 0xFB || code == 0xFC)
                lastTool = i + 1;
            if (code == 0xF2)
                lastRead = i + 1;
        }
        EXPECT_GT(lastRead, lastTool);
    }

    eKDTestBus testBus;
    eSimCompactDevice device{"kd", 1};
    // Declared after the bus and the device, so it is destroyed before them.
    std::unique_ptr<eKestrelDeskWindow> window;
    std::unique_ptr<wxMenu> menu;
};

} // namespace

TEST_F(eKDWindowTools, theMenuHasOneEntryPerToolNumberedByRecord)
{
    for (eLayout layout : {plain, leadingEmpty, doubledEmpty}) {
        SCOPED_TRACE(int(layout));
        eKestrelDeskWindow& w = windowWith(layout);
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->GetMenuItemCount(), 2u);
        // Ids count up from 25234 by tool, with no gap for an empty entry.
        EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 25234);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Calibrate");
        EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), 25235);
        EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Reset");
        EXPECT_TRUE(w.button(25233)->IsEnabled());

        // Indexed by tool number: 1 is "Reset" in each layout. Finished flag, code 0, step 1 of 1,
        // so the start's own reply ends the run.
        device.toolScript[1] = {{0x01, 0, 1}};
        w.startTool(25235);
        const auto starts = requestsWith(0xFA);
        ASSERT_EQ(starts.size(), 1u);
        // The number sent to the device leaves out the empty entries too.
        EXPECT_EQ(starts[0].body, (std::vector<uint8_t>{1}));
        EXPECT_EQ(messages(), (std::vector<wxString>{"Reset FINISHED SUCCESSFULLY\n\nOK"}));
        expectReadAgain();
        // Both steps are needed before the next layout, because windowWith attaches the same
        // device again and builds a new window.
        window.reset();
        testBus.bus.detach(device);
    }
}

// The entries' enabled state is what the property model's evaluation left in group 0's slots:
// "Calibrate" needs slot 2 (Mode is 1), "Reset" slot 5 (Mode is 2); an edit in the grid
// evaluates again.
TEST_F(eKDWindowTools, theEntriesFollowTheSlotsThePropertyModelEvaluated)
{
    eKDDescriptorBuilder b;
    b.add(eKDVar::u8("Mode", 0).limits(0, 3));
    b.variablesSize(4);
    // A slot is the position of a rule list, so the unused slots need empty lists to put the two
    // rules at 2 and 5.
    for (int slot = 0; slot < 6; ++slot) {
        if (slot == 2)
            b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 1)});
        else if (slot == 5)
            b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 2)});
        else
            b.addRuleList({});
    }
    b.addTool("Calibrate", 3, 2, {"Wait", "Done"});
    b.addTool("Reset", 1, 5);
    device.setTypeName("Unit");
    device.descriptor = b.build();
    // Mode is 1, which satisfies slot 2 but not slot 5.
    device.variables = {1, 0, 0, 0};
    testBus.attach(device);
    window = std::make_unique<eKestrelDeskWindow>(nullptr, "2.5", *testBus.communication);
    bool offline = false;
    window->build(false, offline, 1);
    ASSERT_EQ(window->getSelectedRow(), 0);

    // Builds a new menu on each call, since an entry gets its state when the menu is built.
    // Without a menu the result is empty.
    const auto enabled = [this] {
        std::vector<bool> out;
        if (std::unique_ptr<wxMenu> m = window->buildToolsMenu())
            for (size_t i = 0; i < m->GetMenuItemCount(); ++i)
                out.push_back(m->FindItemByPosition(i)->IsEnabled());
        return out;
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false}));

    ePropertyDescriptor* mode = nullptr;
    // Labels are compared without surrounding blanks.
    for (ePropertyDescriptor* d : window->propertyGrid()->heldDescriptors())
        if (d->label.Strip(wxString::both) == "Mode")
            mode = d;
    ASSERT_TRUE(mode && mode->intValue());
    *mode->intValue() = 2;
    window->onPropertyChanged(mode);
    // The edit has reached the device before the menu is looked at again.
    ASSERT_EQ(device.variables[0], 2);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true}));
    *mode->intValue() = 3;
    window->onPropertyChanged(mode);
    // 3 is within Mode's limits but matches neither rule.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false}));
}

TEST_F(eKDWindowTools, aDeviceWithoutToolsGetsNoMenu)
{
    eKestrelDeskWindow& w = windowWith(plain, false);
    // No tools means a null menu, not an empty one, and a disabled button.
    EXPECT_FALSE(menu);
    EXPECT_TRUE(w.toolRecords().empty());
    EXPECT_FALSE(w.button(25233)->IsEnabled());
}

TEST_F(eKDWindowTools, aFirstReplyAtTheStepCountReportsAtOnce)
{
    struct eCase {
        uint8_t flags, code;
        std::vector<wxString> boxes;
    };
    // Flag 0x01 reports success, 0x80 failure, and with both set failure wins. The code picks the
    // text: 2 is "Done", 42 has none and is shown as 0x2A, 255 has a fixed text. With no flag set
    // the run ends at the last step without a box.
    const std::vector<eCase> cases = {
        {0x01, 0, {"Calibrate FINISHED SUCCESSFULLY\n\nOK"}},
        {0x01, 2, {"Calibrate FINISHED SUCCESSFULLY\n\nDone"}},
        {0x00, 0, {}},
        {0x80, 42, {"Calibrate FAILED\n\nError code 0x2A"}},
        {0x81, 255, {"Calibrate FAILED\n\n<NOT IMPLEMENTED>"}},
    };
    eKestrelDeskWindow& w = windowWith();
    for (const eCase& c : cases) {
        SCOPED_TRACE(int(c.code));
        testPrompt().clear();
        device.requests.clear();
        // Step 3 is the step count of "Calibrate", so the first reply ends the run and neither a
        // poll nor a progress dialog follows.
        device.toolScript[0] = {{c.flags, c.code, 3}};
        w.startTool(25234);
        EXPECT_EQ(messages(), c.boxes);
        EXPECT_EQ(progressDialogs(), 0u);
        EXPECT_TRUE(requestsWith(0xFB).empty());
        expectReadAgain();
    }
    // A failure in the first reply shows no progress even below the step count.
    testPrompt().clear();
    // Step 0 of 3, yet the failure flag ends the run. Code 1 picks "Wait", as failures use the
    // same texts.
    device.toolScript[0] = {{0x80, 1, 0}};
    w.startTool(25234);
    EXPECT_EQ(messages(), (std::vector<wxString>{"Calibrate FAILED\n\nWait"}));
    EXPECT_EQ(progressDialogs(), 0u);
}

TEST_F(eKDWindowTools, pollsTenMillisecondsApartShowTheProgressOrTheResultText)
{
    eKestrelDeskWindow& w = windowWith();
    // The first entry answers the start and the other four the polls. Code 0 shows the step as a
    // percentage cut to a whole number, 1 of 3 as 33% and 2 of 3 as 66%; another code shows its
    // text instead.
    device.toolScript[0] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 0, 2}, {0x01, 2, 3}};
    w.startTool(25234);
    EXPECT_EQ(progressDialogs(), 1u);
    // The dialog opens on the start's reply with a blank in place of the text; the updates come
    // from the polls.
    EXPECT_EQ(testPrompt().records().front().message, "Calibrate\n\n ");
    const auto updates = testPrompt().progressUpdates();
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[0], (std::pair<int, wxString>{1, "Calibrate\n\n33%"}));
    EXPECT_EQ(updates[1], (std::pair<int, wxString>{1, "Calibrate\n\nWait"}));
    EXPECT_EQ(updates[2], (std::pair<int, wxString>{2, "Calibrate\n\n66%"}));
    EXPECT_EQ(updates[3], (std::pair<int, wxString>{3, "Calibrate\n\nDone"}));
    EXPECT_EQ(messages(), (std::vector<wxString>{"Calibrate FINISHED SUCCESSFULLY\n\nDone"}));

    const auto starts = requestsWith(0xFA);
    const auto polls = requestsWith(0xFB);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(polls.size(), 4u);
    // The first gap is measured from the start request, so the wait before the first poll is
    // checked too.
    uint64_t previous = starts[0].timeUs;
    for (const eSimRequest& poll : polls) {
        // Microseconds: at least 10 ms between requests, with up to 3 ms more for the exchange
        // itself.
        EXPECT_GE(poll.timeUs - previous, 10000u);
        EXPECT_LT(poll.timeUs - previous, 13000u);
        EXPECT_EQ(poll.body, (std::vector<uint8_t>{0}));
        previous = poll.timeUs;
    }
    expectReadAgain();
}

TEST_F(eKDWindowTools, cancelSendsOneAbortAndPollsNoMore)
{
    eKestrelDeskWindow& w = windowWith(leadingEmpty);
    // Never leaves step 0 and sets no flag, so only the cancel can end this run.
    device.toolScript[0] = {{0, 0, 0}};
    // One update passes and the next is cancelled, which gives the two polls counted below. The
    // setting outlives the run, so -1 turns it off again.
    testPrompt().cancelProgressAfter(1);
    w.startTool(25234);
    testPrompt().cancelProgressAfter(-1);
    const auto aborts = requestsWith(0xFC);
    ASSERT_EQ(aborts.size(), 1u);
    // Tool number 0 in spite of the empty entry in front of it.
    EXPECT_EQ(aborts[0].body, (std::vector<uint8_t>{0}));
    EXPECT_EQ(requestsWith(0xFB).size(), 2u);
    size_t abortAt = 0, lastPoll = 0;
    for (size_t i = 0; i < device.requests.size(); ++i) {
        if (device.requests[i].code == 0xFC)
            abortAt = i;
        if (device.requests[i].code == 0xFB)
            lastPoll = i;
    }
    // The abort comes after the last poll; exactly one abort was asserted above, so abortAt is a
    // real position.
    EXPECT_LT(lastPoll, abortAt);
    EXPECT_TRUE(messages().empty());
    expectReadAgain();
}

TEST_F(eKDWindowTools, brokenExchangesAreReportedAndTheDeviceIsReadAgain)
{
    eKestrelDeskWindow& w = windowWith();
    // Two bytes where the window expects three.
    device.toolScript[0] = {{0x01, 0}};
    w.startTool(25234);
    EXPECT_EQ(messages(), (std::vector<wxString>{
                              "Failed to sendToolCommand.\n(sendToolCommand: got 2 bytes, but expected 3 bytes.)"}));
    EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, long(wxICON_WARNING));
    expectReadAgain();

    // Silent on the first poll.
    testPrompt().clear();
    device.requests.clear();
    device.toolScript[0] = {{0, 0, 0}};
    // The handler takes the place of the script for polls only, so the start is still answered. It
    // is erased after the run to bring the script back.
    device.handlers[0xFB] = [](const eSimRequest&) { return eSimReply::none(); };
    w.startTool(25234);
    device.handlers.erase(0xFB);
    // A silent poll is not repeated, and no abort follows it.
    EXPECT_EQ(requestsWith(0xFB).size(), 1u);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0], "Failed to sendToolCommand.\n(processGetBuffer(0xFB): receive header failed)");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(requestsWith(0xFC).empty());
    expectReadAgain();
}

TEST_F(eKDWindowTools, aDeviceThatDoesNotAnswerTheSelectIsReportedDisconnected)
{
    eKestrelDeskWindow& w = windowWith();
    // Set only after the window is built, since building it needs the device to answer.
    device.answerSetDevice = false;
    // This script would end in success, so the missing start request is due to the select alone.
    device.toolScript[0] = {{0x01, 0, 3}};
    w.startTool(25234);
    EXPECT_EQ(messages(), (std::vector<wxString>{"Device disconnected"}));
    EXPECT_TRUE(requestsWith(0xFA).empty());
    // A failed select leaves no release to be done later, and the identifier filter is open.
    EXPECT_FALSE(w.isReleasePending());
    EXPECT_EQ(testBus.adapter.acceptedTo(), 0xFFFFFFFFu);
}
