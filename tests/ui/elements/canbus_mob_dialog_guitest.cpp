// The CAN message object dialog opened by its adapter on a simulated device, driven inside its
// modal loop: the base identifier's alignment while editing and at OK, the row labels, the
// live frame rows, Cancel restoring element and device, and the layout at DPI 1.0 and 1.5.
#include "model/projectitems/can_kinds_fixture.h"
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "core/log/log_store.h"
#include "support/core/sim_device_config.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/canbus_mob_dialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Reads just the first shownRows() labels, so comparing the result with a list checks the number
// of visible rows as well as their texts.
std::vector<std::string> labels(eCanbusMobDialog& d)
{
    std::vector<std::string> out;
    for (int r = 0; r < d.shownRows(); r++)
        out.push_back(d.m_rowLabel[r]->GetLabel().utf8_string());
    return out;
}

// Puts a running communication thread, a live log and the real dialog on top of CanKindsOnADevice.
// The tests edit the object at index 0, "m_front", which starts at 0x300 with width 0 on channel
// 0. Googletest builds a new fixture for each test, so what config records starts afresh there,
// but loops inside one test share it.
class CanbusMobDialog : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        // SetUp runs after construction, so this virtual call reaches a derived fixture's
        // arrayCounts() and the array sizes are known before the project is loaded.
        load(84, arrayCounts());
        // A fatal assertion inside a helper returns from that helper alone; without this check
        // SetUp would carry on with a half-loaded project.
        ASSERT_FALSE(HasFatalFailure());
        add(mobs(), "m_front", {{"canbusID", 0x300}, {"width", 0}, {"type", 0}, {"canifChannel", 0}});
        // The communication thread polls the device's live log; the test turns its cycles.
        rig.comm.initialize(&rig.view);
        attachDevice();
        ASSERT_FALSE(HasFatalFailure());
        rig.comm.afterConnect(nullptr, true);
        live.attach();
        live.logRunning = true;
        rig.device.logRequests = {{0, 0x7774, 1}};
        // The function installed before is kept so that TearDown can put it back. From here
        // editItem() opens the real dialog.
        previous = installCanbusMobDialog(showCanbusMobDialog);
    }
    // Log packets polled from the device and drained into the store, as the timer does.
    void pump(int frames)
    {
        // A cycle only collects packets; the store sees them at drainLogRecords(), and the rows
        // change once events are pumped. Reading a row before all three steps would show older
        // content.
        for (int i = 0; i < frames; i++)
            rig.comm.commThread()->runCycle();
        rig.comm.drainLogRecords();
        eTestEnv::pumpEvents(20);  // the rows are shown from the event loop
    }
    // Empty means the project loads without any array count overridden.
    virtual std::map<std::string, int> arrayCounts() const { return {}; }
    void TearDown() override
    {
        // The dialog hook goes back first, then communication closes before the listener and the
        // store are cleared. The display override and DPI scale are reset here rather than in the
        // layout test, so a failed assertion there can't pass its scale on. The base fixture, set
        // up first, is torn down last.
        installCanbusMobDialog(previous);
        rig.comm.close();
        theLogStore.setPacketListener(nullptr);
        theLogStore.clear();
        clearDisplayOverride();
        initDpiScale();
        CanKindsOnADevice::TearDown();
    }
    // The 16-bit values of the capture requests the device received.
    std::vector<unsigned> requests() const
    {
        std::vector<unsigned> out;
        // Packs the first three bytes into 24 bits: 01 80 00 becomes 0x018000. A request shorter
        // than three bytes becomes 0xFFFFFFFF, which no packed value can equal, so it fails a
        // comparison instead of being read past its end.
        for (const auto& r : config.captureRequests)
            out.push_back(r.size() >= 3 ? unsigned(r[0]) << 16 | unsigned(r[1]) << 8 | r[2] : 0xFFFFFFFFu);
        return out;
    }

    eSimDeviceConfig config{rig.device, device};
    eLiveLog live{rig.comm, theLogStore};
    eCanbusMobDialogFn previous;
};

TEST_F(CanbusMobDialog, AnUnalignedBaseIsWrittenAlignedAndRefusedAtOk)
{
    bool stayedOpen = false;
    std::vector<ePromptRecord> atOk;
    wxColour shownColour;
    uint32_t heldWhileEditing = 0;
    // This only arms the callback; it runs while editItem() below is inside the modal loop.
    // Results are therefore copied into locals and checked after editItem() returns, when the
    // dialog is closed.
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eCanbusMobDialog&>(d);
            // Selection 3 stands for 8 identifiers (1 << 3), so the base must be a multiple of 8.
            // For 0x101 the element holds 0x101 & ~7 = 0x100 during the edit, while the field
            // turns red.
            choose(dialog.m_size, 3);
            spinTo(dialog.m_baseId, 0x101);
            heldWhileEditing = mobs().getCanbusId(0);
            shownColour = dialog.m_baseId->GetBackgroundColour();
            // Drops any prompt raised during the edit, so that atOk holds what the OK click alone
            // produced.
            testPrompt().clear();
            clickButton(d.FindWindow(wxID_OK));
            atOk = testPrompt().records();
            // A refused OK must leave both the modal loop and the capture running, hence the two
            // conditions, read before Cancel ends them.
            stayedOpen = d.IsModal() && dialog.isCapturing();
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "can_mob_dialog_unaligned");
    EXPECT_FALSE(mobs().editItem(0));
    EXPECT_EQ(heldWhileEditing, 0x100u);
    EXPECT_EQ(shownColour, wxColour(255, 176, 176));
    ASSERT_EQ(atOk.size(), 1u);
    EXPECT_EQ(atOk[0].message, "Base ID must be multiple of 8 (e.g. 0x100)");
    EXPECT_EQ(atOk[0].caption, "Zentravol Kestrel Desk");
    EXPECT_TRUE(stayedOpen);
    // Cancel: the element and the device hold what they held, capturing ended.
    EXPECT_EQ(mobs().getCanbusId(0), 0x300u);
    EXPECT_EQ(mobs().getWidth(0), 0u);
    EXPECT_TRUE(deviceHolds(mobs().firstVariableIndex, 1));
    EXPECT_EQ(config.captureStops, 1);
    EXPECT_EQ(theLogStore.getPacketListener(), nullptr);
}

TEST_F(CanbusMobDialog, EveryUploadAsksForTheObjectsFrames)
{
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eCanbusMobDialog&>(d);
            spinTo(dialog.m_baseId, 0x310);
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "");
    EXPECT_FALSE(mobs().editItem(0));
    // Byte 1, then (index << 4) | 0x8000 big-endian: once at loading, once for the change.
    EXPECT_EQ(requests(), (std::vector<unsigned>{0x018000, 0x018000}));
}

TEST_F(CanbusMobDialog, TheDevicesCapturedFramesFillTheirRow)
{
    struct Seen {
        std::string length, data[8], rate;
    };
    Seen row2, row1, afterShort, kept;
    // Copies a row's texts into plain strings, so they can be compared after the dialog has gone
    // and rows have been refilled.
    auto seen = [](eCanbusMobDialog& d, int r) {
        Seen s;
        s.length = d.m_rowLength[r]->GetValue().utf8_string();
        for (int i = 0; i < 8; i++)
            s.data[i] = d.m_rowData[r][i]->GetValue().utf8_string();
        s.rate = d.m_rowFrequency[r]->GetValue().utf8_string();
        return s;
    };
    using Frame = eSimFullDevice::eCaptureFrame;
    rig.device.captureScript = [](uint32_t) {
        Frame third;
        third.row = 2;
        third.length = 3;
        // All eight bytes are filled although the length is 3, so a row that ignored the length
        // would show 44 to 88 in the fields expected to be empty.
        const uint8_t bytes[8] = {0xA1, 0x0B, 0xFF, 0x44, 0x55, 0x66, 0x77, 0x88};
        std::copy(bytes, bytes + 8, third.data);
        Frame longer;
        longer.row = 1;
        // Longer than the 8 data bytes a row can show: the expected row has "-" as its length,
        // with data and rate left empty.
        longer.length = 12;
        return std::vector<Frame>{third, longer};
    };
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eCanbusMobDialog&>(d);
            // Selection 2 gives four rows, 0 to 3, so the scripted rows 1 and 2 are both on
            // display.
            choose(dialog.m_size, 2);
            pump(4);
            row2 = seen(dialog, 2);
            row1 = seen(dialog, 1);
            // A record under 12 bytes is ignored.
            rig.device.captureRawRecords = {{0x02, 0x80, 9, 9, 9, 9, 9, 9, 9, 9, 0}};
            pump(2);
            afterShort = seen(dialog, 2);
            rig.device.captureRawRecords.clear();
            // Live Capture off: the rows keep what they show.
            rig.device.captureScript = nullptr;
            dialog.m_liveCapture->SetValue(false);
            pump(2);
            kept = seen(dialog, 2);
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "");
    EXPECT_FALSE(mobs().editItem(0));
    EXPECT_EQ(row2.length, "3");
    EXPECT_EQ(row2.data[0], "A1");
    EXPECT_EQ(row2.data[1], "0B");
    EXPECT_EQ(row2.data[2], "FF");
    for (int i = 3; i < 8; i++)
        EXPECT_EQ(row2.data[i], "") << i;
    EXPECT_NE(row2.rate, "");
    EXPECT_EQ(row1.length, "-");
    EXPECT_EQ(row1.data[0], "");
    EXPECT_EQ(row1.rate, "");
    EXPECT_EQ(afterShort.length, "3");
    EXPECT_EQ(afterShort.data[3], "");
    EXPECT_EQ(kept.length, "3");
    EXPECT_EQ(kept.data[0], "A1");
    EXPECT_EQ(kept.data[3], "");
}

// Cancel, OK and the dialog's destruction each end the capture once: the listener is cleared,
// the device is told, and its next packets reach no dialog.
TEST_F(CanbusMobDialog, EveryWayOutEndsTheCaptureOnce)
{
    // The passes share one fixture and its stop counter, so each compares with the count taken at
    // its start rather than with a fixed number.
    enum class Way { cancel, ok, destroyed };
    for (const Way way : {Way::cancel, Way::ok, Way::destroyed}) {
        SCOPED_TRACE(int(way));
        const int stops = config.captureStops;
        bool deviceCapturedWhileOpen = false;
        std::string firstRow;
        auto whileOpen = [&](eCanbusMobDialog& dialog) {
            pump(3);
            deviceCapturedWhileOpen = rig.device.capturing;
            firstRow = dialog.m_rowData[0][0]->GetValue().utf8_string();
        };
        if (way == Way::destroyed) {
            // Built without the modal loop, so neither OK nor Cancel runs and the destructor alone
            // has to end the capture.
            auto* dialog = new eCanbusMobDialog(nullptr, "m_front");
            dialog->setElement(&mobs(), 0, mobs().getElementData(0), false);
            whileOpen(*dialog);
            // Plain delete destroys the dialog at once. Destroy() may put off a top-level window's
            // deletion until idle time, and the checks below would then run too early.
            delete dialog;
        } else {
            driveNextModal(
                [&](wxDialog& d) {
                    whileOpen(static_cast<eCanbusMobDialog&>(d));
                    clickButton(d.FindWindow(way == Way::ok ? wxID_OK : wxID_CANCEL));
                },
                "");
            EXPECT_EQ(mobs().editItem(0), way == Way::ok);
        }
        EXPECT_TRUE(deviceCapturedWhileOpen);
        // The device's default script: row 0 counts up from its counter.
        EXPECT_NE(firstRow, "??");
        EXPECT_EQ(firstRow.size(), 2u);
        EXPECT_EQ(config.captureStops, stops + 1);
        EXPECT_FALSE(rig.device.capturing);
        EXPECT_EQ(theLogStore.getPacketListener(), nullptr);
        pump(3);  // nothing left to reach
    }
}

TEST_F(CanbusMobDialog, OkKeepsTheEditAndTheToolbarOffersTheCanxTool)
{
    std::vector<std::string> shown;
    bool hasTool = false;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eCanbusMobDialog&>(d);
            // toolBar() is tested first because FindById() can't be called on a null toolbar.
            hasTool = dialog.toolBar() && dialog.toolBar()->FindById(eCanbusMobDialog::saveCanxToolId);
            // The size is chosen before the base: selection 2 means four identifiers, and 0x320 is
            // a multiple of 4, so OK accepts it and the labels run from 0x320 to 0x323.
            choose(dialog.m_size, 2);
            spinTo(dialog.m_baseId, 0x320);
            shown = labels(dialog);
            clickButton(d.FindWindow(wxID_OK));
        },
        "");
    EXPECT_TRUE(mobs().editItem(0));
    EXPECT_TRUE(hasTool);
    EXPECT_EQ(shown, (std::vector<std::string>{"0x320:", "0x321:", "0x322:", "0x323:"}));
    EXPECT_EQ(mobs().getCanbusId(0), 0x320u);
    EXPECT_EQ(mobs().getWidth(0), 2u);
    EXPECT_TRUE(deviceHolds(mobs().firstVariableIndex, 1));
    EXPECT_EQ(config.captureStops, 1);
}

TEST_F(CanbusMobDialog, IdentifierZeroAsksFirst)
{
    struct Case {
        int button;
        bool kept;
    };
    for (const Case c : {Case{wxCANCEL, false}, Case{wxOK, true}}) {
        SCOPED_TRACE(c.button);
        bool open = false;
        wxString question;
        driveNextModal(
            [&](wxDialog& d) {
                auto& dialog = static_cast<eCanbusMobDialog&>(d);
                spinTo(dialog.m_baseId, 0);
                testPrompt().clear();
                // The answer is queued before the click because the question is asked and answered
                // inside clickButton().
                testPrompt().pushButton(c.button);
                clickButton(d.FindWindow(wxID_OK));
                question = testPrompt().records().empty() ? wxString() : testPrompt().records()[0].message;
                open = d.IsModal();
                // Answering the question with Cancel leaves the dialog open, and it needs its own
                // Cancel to let editItem() return. After OK it has already closed.
                if (open)
                    clickButton(d.FindWindow(wxID_CANCEL));
            },
            "");
        EXPECT_EQ(mobs().editItem(0), c.kept);
        EXPECT_EQ(question, "Please verify if CANbus ID=0x000 is intended.");
        EXPECT_EQ(open, !c.kept);
        EXPECT_EQ(mobs().getCanbusId(0), c.kept ? 0u : 0x300u);
        // A kept edit leaves 0 in the element; restoring 0x300 lets a following pass make a real
        // change again.
        put(mobs(), 0, "canbusID", 0x300);
    }
}

TEST_F(CanbusMobDialog, LayoutAtBothScales)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // Gives 96 and 144 for the two scales. It is set before editItem() so that the dialog is
        // built at that scale.
        useScreenDpi(unsigned(96 * dpi));
        driveNextModal([](wxDialog& d) { clickButton(d.FindWindow(wxID_CANCEL)); },
                       dpi == 1.0 ? "can_mob_dialog_dpi_10" : "can_mob_dialog_dpi_15");
        EXPECT_FALSE(mobs().editItem(0));
    }
}


TEST_F(CanbusMobDialog, AStoredTypeTheEnumerationLacksIsKeptOnOk)
{
    // No entry of the type choice matches 77, so nothing is selected. OK must then leave the
    // stored type alone while still writing the new base; with width 0 there is one identifier, so
    // 0x301 needs no alignment.
    put(mobs(), 0, "type", 77);
    int selection = 0;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eCanbusMobDialog&>(d);
            selection = dialog.m_type->GetSelection();
            spinTo(dialog.m_baseId, 0x301);
            clickButton(d.FindWindow(wxID_OK));
        },
        "");
    EXPECT_TRUE(mobs().editItem(0));
    EXPECT_EQ(selection, wxNOT_FOUND);
    EXPECT_EQ(mobs().getType(0), 77u);
    EXPECT_EQ(mobs().getCanbusId(0), 0x301u);
}

TEST_F(CanbusMobDialog, AnOverlapAsksContinueOrEdit)
{
    // Width 1 makes this object cover 0x100 and 0x101, so moving "m_front" to 0x101 on the same
    // bus collides with its second identifier. The number after the slash in the messages is the
    // count of identifiers.
    add(mobs(), "m_pair", {{"canbusID", 0x100}, {"width", 1}, {"type", 0}, {"canifChannel", 0}});
    struct Case {
        int bus, button;
        bool kept;
        const char* message;
    };
    const Case cases[] = {
        {0, wxCANCEL, false, "The ID 0x101/1 is overlapping ID 0x100/2 in 'm_pair'."},
        {0, wxOK, true, "The ID 0x101/1 is overlapping ID 0x100/2 in 'm_pair'."},
        {1, wxOK, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bus * 10 + c.button);
        // A kept pass leaves the object at 0x101 on its chosen bus, so both values are put back
        // before the next one.
        put(mobs(), 0, "canifChannel", 0);
        put(mobs(), 0, "canbusID", 0x300);
        std::vector<ePromptRecord> asked;
        driveNextModal(
            [&](wxDialog& d) {
                auto& dialog = static_cast<eCanbusMobDialog&>(d);
                choose(dialog.m_canbus, c.bus);
                spinTo(dialog.m_baseId, 0x101);
                testPrompt().clear();
                // An answer is queued only where a prompt is expected; otherwise it would stay
                // unused in the queue.
                if (*c.message)
                    testPrompt().pushButton(c.button);
                clickButton(d.FindWindow(wxID_OK));
                asked = testPrompt().records();
                if (d.IsModal())
                    clickButton(d.FindWindow(wxID_CANCEL));
            },
            "");
        EXPECT_EQ(mobs().editItem(0), c.kept);
        if (*c.message) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].message, c.message);
            ASSERT_EQ(asked[0].choices.size(), 2u);
            EXPECT_EQ(asked[0].choices[0], "Continue");
            EXPECT_EQ(asked[0].choices[1], "Edit");
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

// Room for 16 objects: eight per bus.
class CanbusMobDialogOfSixteen : public CanbusMobDialog {
protected:
    std::map<std::string, int> arrayCounts() const override { return {{"canbusMobs", 16}}; }
};

TEST_F(CanbusMobDialogOfSixteen, ANinthObjectOnABusIsRefusedOnceWhileEditingAndAgainAtOk)
{
    ASSERT_EQ(mobs().capacity, 16u);
    // With "m_front" these make nine objects on channel 0, one over the limit. Their bases run
    // from 0x408 to 0x440, clear of the 0x310 and 0x318 used below, so the overlap question stays
    // out of the records.
    for (int k = 1; k <= 8; k++)
        add(mobs(), ("m_more" + std::to_string(k)).c_str(), {{"canbusID", 0x400 + 8 * k}, {"canifChannel", 0}});
    const size_t before = config.captureRequests.size();
    std::vector<wxString> whileEditing, atOk;
    bool busFocused = false;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eCanbusMobDialog&>(d);
            testPrompt().clear();
            spinTo(dialog.m_baseId, 0x310);
            // The second edit breaks the same limit, yet one message is expected for both: the
            // refusal isn't repeated with each change. OK must raise it again, which is why the
            // records are cleared in between.
            spinTo(dialog.m_baseId, 0x318);
            for (const ePromptRecord& r : testPrompt().records())
                whileEditing.push_back(r.message);
            testPrompt().clear();
            clickButton(d.FindWindow(wxID_OK));
            for (const ePromptRecord& r : testPrompt().records())
                atOk.push_back(r.message);
            // Focus has to be read while the dialog is still open; the refusal should have moved
            // it to the bus choice.
            busFocused = wxWindow::FindFocus() == dialog.m_canbus;
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "");
    EXPECT_FALSE(mobs().editItem(0));
    const wxString maximum = "There can be maximum 8 Message Objects per each CAN1/CAN2 channel.";
    EXPECT_EQ(whileEditing, std::vector<wxString>{maximum});
    EXPECT_EQ(atOk, std::vector<wxString>{maximum});
    EXPECT_TRUE(busFocused);
    EXPECT_EQ(config.captureRequests.size(), before) << "nothing is sent while the bus is full";
}

} // namespace
