// "Analog sensor zeroing..." on the bench's device: the project tree's selection becomes the
// sensors, a pass takes the live reading off a linear input's two values and off every cell of
// a calibrated input's table in one packet, one undo step restores what was before the first
// pass; the error rows, offline and a lost connection; laid out at DPI 1.0 and 1.5.
#include "model/logview/log_store_fill.h"
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "full/monitors/analog_monitor_window.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/undo_history.h"
#include "full/projecttree/project_tree_window.h"
#include "full/servicedialogs/sensor_zeroing_dialog.h"
#include "core/comm_thread.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

using eBytes = std::vector<uint8_t>;

// Runs the sensor zeroing dialog against a simulated device and compares the input settings,
// calibration tables, sent packets and undo steps before and after. A test adds inputs, feeds raw
// readings into the log store with live, selects inputs in the project tree, queues the dialog's
// actions with driveNextModal and then calls command, which returns once the dialog has closed.
// The input index ties it together: it gives both the input's log channel and its table. The
// adapter, memory map, log store and undo history are shared with the program, so SetUp and
// TearDown clear or restore what the tests touch.
class eSensorZeroing : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        eFullFrontEnd::SetUp();
        start();
        theCommunication.commTimer()->Stop();
        // Readings left in the store would make an input look logged, and old undo steps would
        // upset the step counts.
        theLogStore.clear();
        g_undoManager.clear();
        adapter = analogInputs();
        ASSERT_NE(adapter, nullptr);
        ASSERT_EQ(adapter->getCount(), 0u);
        // The shipped definition has no calibration tables of its own: its first tables stand in.
        tableBase = adapter->firstTableIndex;
        // With the base at 0, an input's index is also its table index, which is why the tests
        // pass tab straight to holdsTableItem.
        adapter->firstTableIndex = 0;
    }
    void TearDown() override
    {
        if (adapter)
            adapter->firstTableIndex = tableBase;
        clearDisplayOverride();
        initDpiScale();
        g_undoManager.clear();
        theLogStore.clear();
        eFullFrontEnd::TearDown();
    }
    // Returns the new input's index. The tests use type 3 for linear inputs, 4 for calibrated ones
    // with a table, and 0 for a type that cannot be zeroed.
    int32_t add(const char* name, uint8_t type, int16_t v1, int16_t v2)
    {
        eAnalogInputSettings s;
        s.name = name;
        s.type = type;
        s.value1 = v1;
        s.value2 = v2;
        return adapter->addInput(s);
    }
    // The input's channel reads raw.
    void live(int32_t input, int32_t raw)
    {
        // An input's channel is firstChannel plus its index. An input for which live is not called
        // has no samples, and the dialog shows it as "Not logged".
        addSamples(freshStoreSlot(uint16_t(adapter->firstChannel + input), true, eLogSlotGroup::x16), 4, 0, {raw});
    }
    eMemoryMapTblEntry& table(int32_t input) { return g_memoryMap.tables[adapter->firstTableIndex + input]; }
    void setCells(int32_t input, std::initializer_list<int32_t> values)
    {
        eTableContent content;
        content.readFromObject(table(input));
        // resize takes columns first, while cells is indexed by row first: three values give one
        // row with columns 0 to 2.
        content.resize(uint32_t(values.size()), 1);
        int c = 0;
        for (int32_t v : values)
            content.cells[0][c++] = v;
        ASSERT_TRUE(content.writeToObject(table(input)));
    }
    std::vector<int32_t> cells(int32_t input)
    {
        eTableContent content;
        content.readFromObject(table(input));
        std::vector<int32_t> out;
        for (uint32_t c = 0; c < content.cols; ++c)
            out.push_back(content.cells[0][c]);
        return out;
    }
    void selectInTree(std::initializer_list<const char*> names)
    {
        // The tree window must exist before g_projectTreeWindow is used, so the menu command opens
        // it first.
        wxCommandEvent open(wxEVT_MENU, cmdProjectTree);
        frame->GetEventHandler()->ProcessEvent(open);
        eTestEnv::pumpEvents(50);
        ASSERT_NE(g_projectTreeWindow, nullptr);
        // The inputs were added behind the tree's back, so it is rebuilt before their rows are
        // looked up by name.
        refreshProjectTree();
        wxTreeListCtrl2* tree = g_projectTreeWindow->getTree();
        tree->UnselectAll();
        for (const char* n : names) {
            const wxTreeItemId row = tree->FindItem(tree->GetRootItem(), n);
            ASSERT_TRUE(row.IsOk()) << n;
            // The last argument keeps the rows selected so far; with true, each name would replace
            // the one before it.
            tree->SelectItem(row, wxTreeItemId(), false);
        }
    }
    void command()
    {
        wxCommandEvent event(wxEVT_MENU, cmdSensorZeroing);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
    // Whether a payload holds item 149 (a table block) for the table: code, 16-bit length,
    // 16-bit table index.
    static bool holdsTableItem(const eBytes& p, int32_t tableIndex)
    {
        // Each offset is tried as the start of an item, and the two length bytes are skipped.
        // Table 2 matches 149, any two bytes, 0, 2. A payload shorter than five bytes gives false.
        for (size_t at = 0; at + 5 <= p.size(); ++at)
            if (p[at] == 149 && p[at + 3] == uint8_t(tableIndex >> 8) && p[at + 4] == uint8_t(tableIndex))
                return true;
        return false;
    }
    // The cast to a reference throws if another kind of dialog opened, so a test cannot go on with
    // the wrong window.
    static eSensorZeroingDialog& zeroing(wxDialog& d) { return dynamic_cast<eSensorZeroingDialog&>(d); }
    static wxString row(eSensorZeroingDialog& w, const wxString& name)
    {
        wxPGProperty* p = w.grid->GetPropertyByName(name);
        // A missing property gives a text that differs from the expected one, so the check fails
        // with a readable message instead of following a null pointer.
        return p ? p->GetValueAsString() : wxString("<none>");
    }
    static bool shown(eSensorZeroingDialog& w, const wxString& name)
    {
        wxPGProperty* p = w.grid->GetPropertyByName(name);
        // False stands for a hidden row as well as for one that does not exist.
        return p && p->IsVisible();
    }
    static void zeroNow(eSensorZeroingDialog& w)
    {
        wxCommandEvent click(wxEVT_BUTTON, eSensorZeroingDialog::zeroNowId);
        // The handler runs inside this call, so the status text and the values can be checked
        // right after zeroNow returns.
        w.zeroButton->GetEventHandler()->ProcessEvent(click);
    }

    eAnalogInputAdapter* adapter = nullptr;
    int32_t tableBase = -1;
};

} // namespace

TEST_F(eSensorZeroing, theFirstFourZeroableSelectedInputsLoseTheirReadingInOnePassAtBothDpiFactors)
{
    // Six inputs for four sensor places: one has the wrong type, one has no reading, and one is
    // left over after the places are filled.
    const int32_t lin = add("a_lin", 3, 100, 4000);
    const int32_t volts = add("a_volts", 0, 0, 5000);
    const int32_t tab = add("a_tab", 4, 0, 0);
    // This value lies close to the 16-bit minimum, so taking 100 off it passes the limit and shows
    // the clamping.
    const int32_t second = add("a_second", 3, -32700, 0);
    const int32_t third = add("a_third", 3, 0, 10);
    const int32_t fifth = add("a_fifth", 3, 0, 10);
    setCells(tab, {150, 1150, -32700});
    live(lin, 150);
    live(tab, 150);
    live(second, 100);
    selectInTree({"a_lin", "a_volts", "a_tab", "a_second", "a_third", "a_fifth"});
    ASSERT_EQ(getProjectTreeSelection().size(), 6u);

    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        bool driven = false;
        driveNextModal(
            [&](wxDialog& d) {
                driven = true;
                eSensorZeroingDialog& w = zeroing(d);
                EXPECT_EQ(w.GetTitle(), "Analog sensor zeroing");
                EXPECT_FALSE(w.okButton->IsShown());
                EXPECT_EQ(w.cancelButton->GetLabel(), "&Close");
                EXPECT_EQ(w.zeroButton->GetLabel(), "&Zero sensor(s) now");
                EXPECT_EQ(w.holdText->GetLabel(), "1. Hold the Activation button for 2 seconds");
                ASSERT_EQ(w.sensorCount, 4);
                // The places fill in selection order: a_volts is passed over without using one up,
                // and a_third takes the last although it has no reading, so a_fifth finds none
                // free.
                const int32_t want[4] = {lin, tab, second, third};
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(w.sensors[i].inputIndex, want[i]) << i;
                EXPECT_NE(w.sensors[1].inputIndex, volts) << "another type is skipped";
                EXPECT_NE(w.sensors[3].inputIndex, fifth);
                EXPECT_TRUE(w.sensors[0].ready());
                EXPECT_FALSE(w.sensors[3].ready()) << "no live value";
                EXPECT_EQ(row(w, "Sensor #4.currentValue"), "Not logged");
                // A sensor without a reading has its value cell marked with the same colour as an
                // error row.
                EXPECT_EQ(w.sensors[3].currentRow->property->GetCell(1).GetBgCol(), wxColour(255, 176, 176));
                EXPECT_TRUE(shown(w, "Sensor #1.minValue"));
                EXPECT_FALSE(shown(w, "Sensor #1.info"));
                EXPECT_TRUE(w.zeroButton->IsEnabled());
                eTestEnv::pumpEvents(30);
                EXPECT_LAYOUT_OK(&w);
                eTestEnv::saveScreenshot(&w, dpi == 1.0 ? "sensor_zeroing" : "sensor_zeroing_dpi_15");
                clickButton(w.cancelButton);
            },
            "");
        command();
        EXPECT_TRUE(driven);
    }
    EXPECT_EQ(g_undoManager.stepCount(), 0) << "closed without a pass: no step";

    // Payloads applied before this point do not belong to the passes, so the packets are counted
    // from here.
    const size_t mark = rig->device.appliedPayloads.size();
    driveNextModal(
        [&](wxDialog& d) {
            eSensorZeroingDialog& w = zeroing(d);
            zeroNow(w);
            EXPECT_EQ(w.statusText->GetLabel(), "DONE");
            EXPECT_EQ(w.statusText->GetForegroundColour(), wxColour(23, 187, 76));
            // A second pass in the same dialog: it adds its number to the status, sends its own
            // packet and shares the undo step of the first.
            zeroNow(w);
            EXPECT_EQ(w.statusText->GetLabel(), "DONE [2]");
            clickButton(w.cancelButton);
        },
        "");
    command();
    // 100 - 150 = -50 and 4000 - 150 = 3850. Two passes ran, yet the reading of 150 came off once.
    EXPECT_EQ(adapter->getValue1(lin), -50);
    EXPECT_EQ(adapter->getValue2(lin), 3850);
    // 150 and 1150 become 0 and 1000. The last cell would be -32700 - 150 = -32850, which does not
    // fit 16 bits and stops at -32768.
    EXPECT_EQ(cells(tab), (std::vector<int32_t>{0, 1000, -32768}));
    // -32700 - 100 = -32800, below the 16-bit minimum.
    EXPECT_EQ(adapter->getValue1(second), -32768) << "clamped";
    EXPECT_EQ(adapter->getValue1(third), 0) << "not logged: not zeroed";
    const auto& payloads = rig->device.appliedPayloads;
    ASSERT_EQ(payloads.size(), mark + 2) << "one packet a pass";
    EXPECT_TRUE(holdsTableItem(payloads[mark], tab)) << "the whole table, item 149";
    // A linear input is zeroed through its two values, so its table index is absent from the
    // packet.
    EXPECT_FALSE(holdsTableItem(payloads[mark], lin));
    // Checked after the dialog has closed: both passes are held in one step, so a single undo goes
    // back past the two of them.
    ASSERT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_EQ(g_undoManager.stepName(0), "Analog sensor zeroing");

    g_undoManager.undo();
    EXPECT_EQ(adapter->getValue1(lin), 100) << "before the first pass";
    EXPECT_EQ(adapter->getValue2(lin), 4000);
    EXPECT_EQ(cells(tab), (std::vector<int32_t>{150, 1150, -32700}));
}


// The activation button held on the program's clock: 1.5 s only turns the hint bold, more than
// 2 s zeroes once, and holding on does not zero again.
TEST_F(eSensorZeroing, holdingTheActivationButtonForMoreThanTwoSecondsZeroesAShorterHoldDoesNot)
{
    const int32_t lin = add("a_lin", 3, 100, 4000);
    // An ordinary analog input plays the button: its reading is 0 when released and 1 when held.
    const int32_t button = add("a_button", 0, 0, 5000);
    live(lin, 150);
    live(button, 0);
    selectInTree({"a_lin"});
    // The shipped definition names no display buttons: a channel variable of the image stands in.
    eMemoryMapVarEntry* buttonVariable = nullptr;
    // The loop ends at the first variable that holds a channel; the assertion below stops the test
    // if the image has none.
    for (int32_t i = 0; i < g_memoryMap.variables.getCount() && !buttonVariable; ++i)
        if (g_memoryMap.variables[i].type == varTypeChannel)
            buttonVariable = &g_memoryMap.variables[i];
    ASSERT_NE(buttonVariable, nullptr);
    // The variable belongs to the global memory map, so its value is kept here and put back once
    // the dialog has closed.
    const int32_t savedCode = buttonVariable->getRaw();
    buttonVariable->setRaw(adapter->firstChannel + button);
    // Reading it back proves that the variable can hold this channel number.
    ASSERT_EQ(buttonVariable->getRaw(), adapter->firstChannel + button);

    bool driven = false;
    driveNextModal(
        [&](wxDialog& d) {
            driven = true;
            eSensorZeroingDialog& w = zeroing(d);
            // The dialog has its own button list, filled when it opens, so the variable is put in
            // from inside the callback and chosen as entry 0.
            w.buttonVariables[0] = buttonVariable;
            w.chosenButton = 0;
            // 100 ms ticks of the refresh timer.
            auto ticks = [&](bool held, int count) {
                // The button level is stored before the first tick. Each tick looks at the clock
                // and then moves it on by 100 ms, so counted from the first held tick, 15 ticks
                // reach 1400 ms and 25 ticks reach 2400 ms.
                live(button, held ? 1 : 0);
                for (int i = 0; i < count; ++i) {
                    w.onTimerUpdate();
                    rig->clock.advanceMs(100);
                }
            };
            const wxColour black(0, 0, 0);
            const wxColour green(23, 187, 76);
            // Starts with the button seen as released, so that the next ticks are a fresh press.
            ticks(false, 2);
            ticks(true, 15);
            EXPECT_EQ(w.holdText->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
            EXPECT_EQ(w.holdText->GetForegroundColour(), black);
            // Letting go early must take back the bold hint and leave the values alone.
            ticks(false, 2);
            EXPECT_EQ(w.holdText->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
            EXPECT_EQ(w.attempts, 0u) << "1.5 s is too short";
            EXPECT_EQ(w.statusText->GetLabel(), "");
            EXPECT_EQ(adapter->getValue1(lin), 100);

            // The 2 s limit is passed within these ticks, at the 22nd, which sees 2100 ms.
            ticks(true, 25);
            EXPECT_EQ(w.attempts, 1u);
            EXPECT_EQ(w.statusText->GetLabel(), "DONE");
            EXPECT_EQ(w.holdText->GetForegroundColour(), green);
            EXPECT_EQ(adapter->getValue1(lin), -50);
            EXPECT_EQ(adapter->getValue2(lin), 3850);
            // The button stays down for another second without a release between, so this is still
            // the same hold.
            ticks(true, 10);
            EXPECT_EQ(w.attempts, 1u) << "one pass per hold";
            ticks(false, 1);
            EXPECT_EQ(w.holdText->GetForegroundColour(), black);
            clickButton(w.cancelButton);
        },
        "");
    command();
    buttonVariable->setRaw(savedCode);
    EXPECT_TRUE(driven);
    EXPECT_EQ(adapter->getValue1(lin), -50);
    // The single pass of the long hold made the one undo step; the short hold made none.
    EXPECT_EQ(g_undoManager.stepCount(), 1);
}

TEST_F(eSensorZeroing, errorRowsAFailedSendOfflineAndALostConnection)
{
    // No selectInTree call here, so the dialog opens with its sensors unset.
    const int32_t volts = add("a_volts", 0, 0, 5000);
    const int32_t lin = add("a_lin", 3, 100, 4000);
    live(lin, 150);
    live(volts, 7);
    driveNextModal(
        [&](wxDialog& d) {
            eSensorZeroingDialog& w = zeroing(d);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(w.sensors[i].channel, 2) << "nothing selected";
                // An unset sensor is not an error: it shows neither an error row nor a value row.
                EXPECT_FALSE(shown(w, wxString::Format("Sensor #%d.info", i + 1)));
                EXPECT_FALSE(shown(w, wxString::Format("Sensor #%d.currentValue", i + 1)));
            }
            EXPECT_FALSE(w.zeroButton->IsEnabled());
            EXPECT_EQ(row(w, "activation.button"), "Acknowledge alarm #1");
            // The shipped definition names no display buttons: the section says so, the zero
            // button still works.
            EXPECT_EQ(row(w, "activation.info"), "Button not defined in Buttons panel.");
            EXPECT_TRUE(shown(w, "activation.info"));

            // A channel of another kind, then an input of another type, then a linear one.
            eZeroingSensor& s = w.sensors[0];
            s.channel = uint16_t(adapter->firstChannel + 16);
            // The channel is written straight into the sensor, past the grid, so the change
            // handler has to be called by hand.
            s.onChannelChanged(w);
            EXPECT_EQ(s.errorText, "Only Analog Input can be selected");
            EXPECT_TRUE(shown(w, "Sensor #1.info"));
            EXPECT_EQ(w.sensors[0].errorRow->property->GetCell(1).GetBgCol(), wxColour(255, 176, 176));
            s.channel = uint16_t(adapter->firstChannel + volts);
            s.onChannelChanged(w);
            EXPECT_EQ(s.errorText, "Only linear/calibrated analog sensors are supported.");
            EXPECT_FALSE(shown(w, "Sensor #1.currentValue"));
            s.channel = uint16_t(adapter->firstChannel + lin);
            s.onChannelChanged(w);
            w.updateZeroButton();
            EXPECT_TRUE(s.ready());
            EXPECT_FALSE(shown(w, "Sensor #1.info"));
            EXPECT_TRUE(w.zeroButton->IsEnabled());

            // A device that does not acknowledge: "FAILED" in red; the image keeps the zeroing.
            rig->device.goSilent(true);
            zeroNow(w);
            EXPECT_EQ(w.statusText->GetLabel(), "FAILED");
            EXPECT_EQ(w.statusText->GetForegroundColour(), wxColour(255, 0, 0));
            rig->device.goSilent(false);

            // Lost before the next pass: a box, nothing changed.
            theCommunication.setConnected(false);
            // The answer is queued before the click, because the message box opens and must be
            // answered inside zeroNow.
            testPrompt().pushButton(wxOK);
            zeroNow(w);
            // The failed send counted as an attempt; the pass refused for the lost connection did
            // not.
            EXPECT_EQ(w.attempts, 1u);
            theCommunication.setConnected(true);
            clickButton(w.cancelButton);
        },
        "");
    command();
    // 100 - 150 = -50 comes from the pass whose send failed; the refused pass took nothing more
    // off.
    EXPECT_EQ(adapter->getValue1(lin), -50);
    const auto records = testPrompt().records();
    // The box is looked up by its text, because the records hold other prompts of this run too.
    const auto lost = std::find_if(records.begin(), records.end(),
                                   [](const ePromptRecord& r) { return r.message == "Connection lost"; });
    ASSERT_NE(lost, records.end());
    EXPECT_EQ(lost->style, wxOK | wxICON_ERROR);
    EXPECT_EQ(g_undoManager.stepCount(), 1) << "the failed pass still changed the image";

    theCommunication.setConnected(false);
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    // No modal driver is queued: offline, the command must end with its message and not open the
    // dialog, so one prompt is expected.
    command();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Not connected");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxCENTRE);
}
