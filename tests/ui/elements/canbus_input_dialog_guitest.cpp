// The CAN input dialog opened by its adapter on a simulated device: the test frame decoded as
// the settings change, the byte fields, the bit limits, the handlers the form routes to, the
// message object list with "<Create new>", the refusals of OK, the override of "ecu." channels,
// the parameters file's "mobName", the stored test frame, the live capture and the layout at
// DPI 1.0 and 1.5.
#include "model/logmap/log_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"
#include "platform/folders.h"
#include "support/core/sim_device_config.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/canbus_input_dialog.h"
#include "ui/elements/canbus_mob_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The form alone: records the handlers its table reaches.
class RecordingForm : public eCanbusInputDialogBase {
public:
    // The form is built without project or device. Its handlers are virtual, so the overrides
    // below receive what the form's event table routes and do nothing but note the identifiers.
    RecordingForm()
        : eCanbusInputDialogBase(nullptr, wxID_ANY, "form", wxDefaultPosition, wxSize(394, 697),
                                 wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL)
    {
    }
    std::vector<int> choiceIds, testDataIds;

protected:
    void onChoice(wxCommandEvent& event) override { choiceIds.push_back(event.GetId()); }
    void onTestDataText(wxCommandEvent& event) override { testDataIds.push_back(event.GetId()); }
};

// Records the handlers the form's table reaches, then does what the dialog does.
class RecordingInputDialog : public eCanbusInputDialog {
public:
    using eCanbusInputDialog::eCanbusInputDialog;
    // Spin events counted per handler. The overrides pass the event to the dialog afterwards, so
    // the result label still follows the settings.
    int multiplierSpins = 0, decimalSpins = 0, offsetSpins = 0;

protected:
    void onMultiplierSpin(wxSpinEvent& event) override
    {
        ++multiplierSpins;
        eCanbusInputDialog::onMultiplierSpin(event);
    }
    void onDecimalPlacesSpin(wxSpinEvent& event) override
    {
        ++decimalSpins;
        eCanbusInputDialog::onDecimalPlacesSpin(event);
    }
    void onOffsetSpin(wxSpinEvent& event) override
    {
        ++offsetSpins;
        eCanbusInputDialog::onOffsetSpin(event);
    }
};

// An input kind whose override member is real, as in the display family's program.
class OverridingInputs : public eCanbusInputAdapter {
public:
    OverridingInputs() : eCanbusInputAdapter("c_input", "kvq_inputCAN")
    {
        // The base constructor runs first and sets up structure; the member is then replaced by
        // the field found there, which makes the adapter offer the override.
        overrideChannelMember = structure->findField("overrideChannel");
    }
};

void check(wxCheckBox* box, bool on)
{
    // SetValue() on a check box sends no event, so the click is completed by hand: the state
    // first, then the event that a handler may read it from.
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void select(wxRadioButton* radio)
{
    // Setting a radio button sends no event either. The state is set before the event, so the
    // handler finds the group already switched.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(event);
}

// A character typed into the field: false when the field's handler dropped it.
bool charPasses(wxTextCtrl* field, int code)
{
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = code;
    event.m_uniChar = wxChar(code);
    event.SetEventObject(field);
    // ProcessEvent() returns true when a handler took the event and did not skip it. A skipped
    // character goes on to the control, so the result is inverted to mean "passes". The text
    // itself is not changed here.
    return !field->GetEventHandler()->ProcessEvent(event);
}

// SetValue() sends a text event, unlike ChangeValue(), so the dialog takes over each byte as if it
// were typed. A short list changes the first fields alone, and an empty one leaves the frame as it
// is.
void setBytes(eCanbusInputDialog& d, const std::vector<const char*>& bytes)
{
    for (size_t i = 0; i < bytes.size(); i++)
        d.m_testByteText[i]->SetValue(bytes[i]);
}

std::vector<wxString> messages()
{
    std::vector<wxString> out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind != "modal")
            out.push_back(r.message);
    // Clearing here keeps one case's messages out of the next case of a loop.
    testPrompt().clear();
    return out;
}

// The fixture joins a project with two message objects and one input to a simulated device, its
// communication and the live log. Tests that need OK, Cancel or typing go through edit() and the
// modal loop; the others open() a dialog on the stack and call its methods directly.
class CanbusInputDialog : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        // The project is loaded before the communication starts and the device is attached. Tests
        // that need another version or log map call loadProject() again in their own body.
        loadProject({});
        ASSERT_FALSE(HasFatalFailure());
        rig.comm.initialize(&rig.view);
        attachDevice();
        ASSERT_FALSE(HasFatalFailure());
        rig.comm.afterConnect(nullptr, true);
        live.attach();
        live.logRunning = true;
        rig.device.logRequests = {{0, 0x7774, 1}};
        // Both dialogs are installed, because choosing "<Create new>" in the input dialog opens
        // the one for message objects. The earlier handlers are kept for TearDown().
        previous = installCanbusInputDialog(showCanbusInputDialog);
        previousMob = installCanbusMobDialog(showCanbusMobDialog);
        // Each case starts without stored test frame and with the capture off.
        wxConfigBase& config = theConfiguration.regConfig();
        // The configuration outlives a test, and the dialog writes its test frame there on
        // closing. Without this the bytes of one test would be the starting frame of the next.
        config.DeleteEntry(canInputTestDataKey);
        config.DeleteEntry(canInputTestLengthKey);
        config.Write(canInputTestCaptureKey, false);
        config.Flush();
    }
    void TearDown() override
    {
        installCanbusInputDialog(previous);
        installCanbusMobDialog(previousMob);
        // Communication is closed before the listener is removed and the store emptied. Both
        // belong to the global log store and would otherwise be seen by the next test.
        rig.comm.close();
        theLogStore.setPacketListener(nullptr);
        theLogStore.clear();
        clearDisplayOverride();
        initDpiScale();
        CanKindsOnADevice::TearDown();
    }
    // Two message objects (8 frames at 0x600, one at 0x700) and one input on the first.
    void loadProject(const std::vector<std::pair<std::string, std::string>>& logEdits, uint16_t version = 84,
                     const std::vector<std::pair<std::string, std::string>>& edits = {})
    {
        // The edits replace pieces of the definition texts before they are loaded: edits for the
        // configuration and logEdits for the log map.
        load(version, {}, edits, logEdits);
        ASSERT_FALSE(HasFatalFailure());
        // The width is a power of two: 3 gives 8 frames, 0x600 to 0x607, and 0 gives a single one.
        // The input below has offset 6, so it starts on 0x606.
        add(mobs(), "m_front", {{"canbusID", 0x600}, {"width", 3}, {"type", 0}, {"canifChannel", 0}});
        add(mobs(), "m_rear", {{"canbusID", 0x700}, {"width", 0}, {"type", 0}, {"canifChannel", 0}});
        add(inputs(), "c_speed",
            {{"mobIndex", 0}, {"mobOffset", 6}, {"byteOffset", 0}, {"dataFormat", 0}, {"bitCount", 8},
             {"multiplier", 1}, {"divider", 1}});
    }
    void pump(int frames)
    {
        // The communication cycles run in this thread, one after the other, so a test decides how
        // much is received. The records are then drained to the listeners, and pending window
        // events are handled before the controls are read.
        for (int i = 0; i < frames; i++)
            rig.comm.commThread()->runCycle();
        rig.comm.drainLogRecords();
        eTestEnv::pumpEvents(20);
    }
    // Packs the first three bytes of each capture request into one number, so that 01 00 06
    // becomes 0x010006. A shorter request becomes 0xFFFFFFFF, which no complete one can give, as
    // three bytes fill 24 bits.
    std::vector<unsigned> requests() const
    {
        std::vector<unsigned> out;
        for (const auto& r : config.captureRequests)
            out.push_back(r.size() >= 3 ? unsigned(r[0]) << 16 | unsigned(r[1]) << 8 | r[2] : 0xFFFFFFFFu);
        return out;
    }
    static int32_t read(int32_t i, const char* id) { return inputs().inputMember(id)->getRaw(inputs().getElementData(i)); }
    static void open(eCanbusInputDialog& d, int32_t i = 0, bool isNew = false)
    {
        // Opens the dialog's contents without a modal loop, so the test can go on using the object
        // directly.
        d.initialize(&inputs(), i, inputs().getElementData(i), isNew);
    }
    // Edits input 0 through its adapter; drive runs inside the modal loop.
    bool edit(const std::function<void(eCanbusInputDialog&)>& drive, const std::string& screenshot = "")
    {
        // Registered first, since editItem() blocks until the dialog closes. A dialog of another
        // class makes the cast throw std::bad_cast.
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eCanbusInputDialog&>(d)); }, screenshot);
        return inputs().editItem(0);
    }
    static void cancelIfOpen(eCanbusInputDialog& d)
    {
        // Needed after an OK that may have been refused: the dialog is then still modal and would
        // keep editItem() from returning.
        if (d.IsModal())
            clickButton(d.m_buttonSizerCancel);
    }

    eSimDeviceConfig config{rig.device, device};
    eLiveLog live{rig.comm, theLogStore};
    eCanbusInputDialogFn previous;
    eCanbusMobDialogFn previousMob;
};

TEST_F(CanbusInputDialog, TheResultFollowsTheSettingsAndTheTestFrame)
{
    struct Case {
        const char* what;
        int format, type, endian, byteOffset, length;
        std::vector<const char*> bytes;
        int startBit, bitCount;  // custom layout
        int multiplier, divider;
        const char* shown;
        bool red;
    };
    // The starting frame is 12 34 56 78 9A BC DE F0. Byte 7 is F0, 240 or -16 signed. Bytes 0 and
    // 1 are 0x1234 = 4660 or, little endian, 0x3412 = 13330. A byte beyond the length counts as 0
    // and turns the result red: at offset 6 with length 7, DE and 0 give 222.
    const Case cases[] = {
        {"8-bit at 7", 0, 0, 0, 7, 8, {}, 0, 8, 1, 1, "240", false},
        {"8-bit signed at 7", 0, 1, 0, 7, 8, {}, 0, 8, 1, 1, "-16", false},
        {"8-bit at 7, length 7", 0, 0, 0, 7, 7, {}, 0, 8, 1, 1, "0", true},
        {"16-bit big endian", 1, 0, 1, 0, 8, {}, 0, 8, 1, 1, "4660", false},
        {"16-bit little endian", 1, 0, 0, 0, 8, {}, 0, 8, 1, 1, "13330", false},
        {"16-bit at 6, length 7", 1, 0, 0, 6, 7, {}, 0, 8, 1, 1, "222", true},
        {"16-bit signed FF FE", 1, 1, 1, 0, 8, {"FF", "FE"}, 0, 8, 1, 1, "-2", false},
        {"custom little endian", 2, 0, 0, 0, 8, {}, 4, 8, 1, 1, "65", false},
        {"custom big endian", 2, 0, 1, 0, 8, {}, 4, 8, 1, 1, "239", false},
        {"custom signed", 2, 1, 1, 0, 8, {}, 4, 8, 1, 1, "-17", false},
        {"FF times 200", 0, 0, 0, 0, 8, {"FF"}, 0, 8, 200, 1, "32767", false},
        {"F9 signed by 2", 0, 1, 0, 0, 8, {"F9"}, 0, 8, 1, 2, "-3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eCanbusInputDialog d(nullptr, "Edit CANbus Input");
        // A project element is opened anew for each case, so the settings of one case do not carry
        // over into the next.
        open(d);
        // No unit: the quantity and unit rows go (a constant unit shows none).
        d.m_quantityChoice->SetSelection(wxNOT_FOUND);
        // The format goes first, because choosing it can move the byte offset and the bit
        // settings, as the test of the bit limits shows.
        choose(d.m_dataFormatChoice, c.format);
        choose(d.m_typeChoice, c.type);
        choose(d.m_endianChoice, c.endian);
        spinTo(d.m_byteOffsetSpin, c.byteOffset);
        // Custom bits are counted from the low end of the whole frame. Little endian, 0x3412
        // shifted by 4 gives 0x41 = 65. Big endian, the frame ends in EF0, so the same shift gives
        // 0xEF = 239, or -17 signed.
        spinTo(d.m_startBitSpin, c.startBit);
        spinTo(d.m_customBitCountSpin, c.bitCount);
        // 255 times 200 is 51000 and is held at 32767, the top of a signed 16-bit value. F9 is -7
        // signed, and divided by 2 it gives -3, rounded towards zero.
        spinTo(d.m_multiplierSpin, c.multiplier);
        spinTo(d.m_dividerSpin, c.divider);
        spinTo(d.m_testLengthSpin, c.length);
        setBytes(d, c.bytes);
        EXPECT_EQ(d.m_resultLabel->GetLabel(), wxString(c.shown) + " ?");
        EXPECT_EQ(d.m_resultLabel->GetForegroundColour(), c.red ? wxColour(255, 0, 0) : wxColour(0, 0, 0));
    }
}

TEST_F(CanbusInputDialog, TheUsedBytesAreShadedAndTheDecimalPlacesReachTheResultThroughTheSharedIdentifier)
{
    // The recording dialog is used because the last checks are about which handler runs, which the
    // controls alone do not show.
    RecordingInputDialog d(nullptr, "Edit CANbus Input");
    open(d);
    // A 16-bit value at offset 3 uses bytes 3 and 4, and just these two are grey.
    choose(d.m_dataFormatChoice, 1);
    spinTo(d.m_byteOffsetSpin, 3);
    std::vector<bool> grey;
    for (wxTextCtrl* field : d.m_testByteText)
        grey.push_back(field->GetBackgroundColour() == wxColour(224, 224, 224));
    EXPECT_EQ(grey, (std::vector<bool>{false, false, false, true, true, false, false, false}));
    choose(d.m_dataFormatChoice, 2);
    spinTo(d.m_customBitCountSpin, 0);
    grey.clear();
    for (wxTextCtrl* field : d.m_testByteText)
        grey.push_back(field->GetBackgroundColour() == wxColour(224, 224, 224));
    EXPECT_EQ(grey, std::vector<bool>(8, false)) << "a count of 0 uses no byte";

    // 04 D2 big endian is 1234: two decimal places show 12.34.
    choose(d.m_dataFormatChoice, 1);
    choose(d.m_endianChoice, 1);
    spinTo(d.m_byteOffsetSpin, 0);
    setBytes(d, {"04", "D2"});
    // Earlier steps may have reached this handler, so its count starts again just before the event
    // under test.
    d.multiplierSpins = 0;
    spinTo(d.m_decimalPlacesSpin, 2);
    EXPECT_TRUE(d.m_resultLabel->GetLabel().StartsWith("12.34 ")) << d.m_resultLabel->GetLabel();
    // The spin fields for multiplier and decimal places have the same identifier, and an event
    // table takes the first entry that fits. The decimal places reach the result through the
    // multiplier's handler, so that handler has to read both fields.
    EXPECT_EQ(d.multiplierSpins, 1);
    EXPECT_EQ(d.decimalSpins, 0) << "the multiplier's entry comes first and does not pass the event on";
    spinTo(d.m_defaultValueSpin, 5);
    EXPECT_EQ(d.offsetSpins, 1) << "the default value has the offset's identifier";
}

TEST(CanbusInputDialogForm, EveryChoiceAndEveryByteFieldReachesItsOneHandler)
{
    // The form is tested without the fixture, as it needs neither project nor device.
    RecordingForm d;
    wxChoice* choices[] = {d.m_messageObjectChoice, d.m_frameOffsetChoice, d.m_typeChoice,   d.m_dataFormatChoice,
                           d.m_endianChoice,        d.m_quantityChoice,    d.m_unitChoice};
    std::vector<int> expected;
    for (wxChoice* c : choices) {
        expected.push_back(c->GetId());
        choose(c, 1);
    }
    // Comparing the whole list shows more than arrival: an event handled twice, or handled in
    // another order, would fail as well.
    EXPECT_EQ(d.choiceIds, expected);
    for (int i = 0; i < 8; i++)
        d.m_testByteText[i]->SetValue("1");
    // The byte fields have consecutive identifiers, so byte 0 is 1018 and byte 7 is 1025. Setting
    // the text sends the event.
    EXPECT_EQ(d.testDataIds, (std::vector<int>{1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025}));
    // The first states: create mode, "custom", every byte "AA" until typed, the name 16 long.
    EXPECT_TRUE(d.m_createNewRadio->GetValue());
    EXPECT_TRUE(d.m_timeoutPreviousRadio->GetValue());
    EXPECT_FALSE(d.m_decimalPlacesSpin->IsShown());
    // These shared identifiers are what the previous test relies on; giving the fields their own
    // would change which handler runs.
    EXPECT_EQ(d.m_decimalPlacesSpin->GetId(), d.m_multiplierSpin->GetId());
    EXPECT_EQ(d.m_defaultValueSpin->GetId(), d.m_offsetSpin->GetId());
    EXPECT_EQ(d.GetSize(), wxSize(394, 697));
}

TEST_F(CanbusInputDialog, TheBitLimitsFollowTheFormatAndTheBitfield)
{
    eCanbusInputDialog d(nullptr, "Edit CANbus Input");
    open(d);
    choose(d.m_dataFormatChoice, 0);
    // Offset 7 is the last one for 8 bits. A 16-bit value needs two bytes, so changing the format
    // brings the offset down to 6 and sets the bit count to 16 at position 0.
    spinTo(d.m_byteOffsetSpin, 7);
    choose(d.m_dataFormatChoice, 1);
    EXPECT_EQ(d.m_bitCountSpin->GetValue(), 16);
    EXPECT_EQ(d.m_bitPositionSpin->GetValue(), 0);
    EXPECT_EQ(d.m_byteOffsetSpin->GetValue(), 6);
    EXPECT_FALSE(d.m_bitCountSpin->IsEnabled());

    struct Case {
        const char* what;
        bool raiseCount;
        int count, position;
    };
    // Count and position may not exceed 8 bits together, and the field just changed wins. From 3
    // bits at 4, raising the count to 6 moves the position to 8 - 6 = 2, and raising the position
    // to 7 cuts the count to 8 - 7 = 1.
    for (const Case c : {Case{"count 3 to 6", true, 6, 2}, Case{"position 4 to 7", false, 1, 7}}) {
        SCOPED_TRACE(c.what);
        choose(d.m_dataFormatChoice, 0);
        check(d.m_extractBitfieldCheck, true);
        spinTo(d.m_bitCountSpin, 3);
        spinTo(d.m_bitPositionSpin, 4);
        if (c.raiseCount)
            spinTo(d.m_bitCountSpin, 6);
        else
            spinTo(d.m_bitPositionSpin, 7);
        EXPECT_EQ(d.m_bitCountSpin->GetValue(), c.count);
        EXPECT_EQ(d.m_bitPositionSpin->GetValue(), c.position);
    }
    // 0xB4, 3 bits at 2: 5, signed -3.
    setBytes(d, {"B4"});
    // 0xB4 is 1011 0100. Shifted by 2 its lowest three bits are 101, which is 5 unsigned and -3
    // signed. The offset goes back to 0 first, since the value was placed in byte 0.
    spinTo(d.m_byteOffsetSpin, 0);
    spinTo(d.m_bitCountSpin, 3);
    spinTo(d.m_bitPositionSpin, 2);
    d.m_quantityChoice->SetSelection(wxNOT_FOUND);
    choose(d.m_typeChoice, 0);
    EXPECT_EQ(d.m_resultLabel->GetLabel(), "5 ?");
    choose(d.m_typeChoice, 1);
    EXPECT_EQ(d.m_resultLabel->GetLabel(), "-3 ?");
}

TEST_F(CanbusInputDialog, CustomIsOfferedOnlyWithMoreThanFiveFormats)
{
    struct Case {
        bool withSixth;
        std::vector<wxString> items;
    };
    for (const Case& c : {Case{true, {"8bit", "16bit", "custom"}}, Case{false, {"8bit", "16bit"}}}) {
        SCOPED_TRACE(c.withSixth);
        std::vector<std::pair<std::string, std::string>> edits;
        // Removing the entry with value 5 leaves five formats, 0 to 4, and "custom" is then not
        // offered at all, not even its unsigned kind.
        if (!c.withSixth)
            edits.push_back({"<item name=\"custom signed\" value=\"5\"/>", ""});
        loadProject({}, 84, edits);
        ASSERT_FALSE(HasFatalFailure());
        eCanbusInputDialog d(nullptr, "Edit CANbus Input");
        open(d);
        std::vector<wxString> items;
        for (unsigned k = 0; k < d.m_dataFormatChoice->GetCount(); k++)
            items.push_back(d.m_dataFormatChoice->GetString(k));
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(CanbusInputDialog, TypedBytesMoveOnAndOnlyHexadecimalDigitsPass)
{
    uint8_t byte2 = 0, byte4 = 0;
    bool focusOnByte3 = false, byte3Selected = false, focusOnOk = false;
    wxString byte4Shown;
    std::vector<bool> passed;
    EXPECT_FALSE(edit([&](eCanbusInputDialog& d) {
        // The simulator sends real key events to the window with the focus. Hence the pauses: the
        // focus has to arrive before the keys are sent, and the keys have to be handled before the
        // result is read.
        wxUIActionSimulator sim;
        d.m_testByteText[2]->SetFocus();
        // The old text is selected, so the first digit replaces it instead of being added to it.
        d.m_testByteText[2]->SelectAll();
        eTestEnv::pumpEvents(30);
        sim.Char('7');
        sim.Char('f');
        eTestEnv::pumpEvents(50);
        byte2 = d.testFrame().bytes[2];
        focusOnByte3 = wxWindow::FindFocus() == d.m_testByteText[3];
        long from = -1, to = -1;
        d.m_testByteText[3]->GetSelection(&from, &to);
        // The next field is not only focused but selected from 0 to 2, so that typing on replaces
        // its byte.
        byte3Selected = from == 0 && to == 2;
        // Both letter cases of a to f pass while g, the minus sign and the blank are dropped.
        // Backspace, Delete and the arrow have to pass too, or the field could not be edited.
        for (int code : std::vector<int>{'g', '-', ' ', 'G', '0', 'a', 'F', WXK_BACK, WXK_DELETE, WXK_LEFT})
            passed.push_back(charPasses(d.m_testByteText[3], code));
        d.m_testByteText[4]->SetFocus();
        d.m_testByteText[4]->SelectAll();
        eTestEnv::pumpEvents(30);
        // One digit counts at once as 0x0A; the text is filled up to "0A" when the focus leaves
        // the field.
        sim.Char('A');
        eTestEnv::pumpEvents(30);
        byte4 = d.testFrame().bytes[4];
        d.m_multiplierSpin->SetFocus();
        eTestEnv::pumpEvents(30);
        byte4Shown = d.m_testByteText[4]->GetValue();
        d.m_testByteText[7]->SetFocus();
        d.m_testByteText[7]->SelectAll();
        eTestEnv::pumpEvents(30);
        sim.Char('1');
        sim.Char('2');
        eTestEnv::pumpEvents(50);
        // Byte 7 has no field after it, so the focus moves to the OK button after its second
        // digit.
        focusOnOk = wxWindow::FindFocus() == d.m_buttonSizerOK;
        clickButton(d.m_buttonSizerCancel);
    }));
    EXPECT_EQ(byte2, 0x7F);
    EXPECT_TRUE(focusOnByte3);
    EXPECT_TRUE(byte3Selected);
    EXPECT_EQ(passed, (std::vector<bool>{false, false, false, false, true, true, true, true, true, true}));
    EXPECT_EQ(byte4, 0x0A);
    EXPECT_EQ(byte4Shown, "0A");
    EXPECT_TRUE(focusOnOk);
}

TEST_F(CanbusInputDialog, TheTestFrameIsKeptUnderItsKeys)
{
    struct Case {
        const char* what;
        const char* data;
        long length;
        std::vector<wxString> shown;
        int shownLength;
    };
    const std::vector<wxString> defaults = {"12", "34", "56", "78", "9A", "BC", "DE", "F0"};
    // A length above 8 or a text that is not 16 characters long rejects the stored frame as a
    // whole, and both the default bytes and length 8 are shown. A bad digit inside a text of the
    // right length does not: "1G" is read up to the G and gives 01.
    const Case cases[] = {
        {"stored", "0102030405060708", 3, {"01", "02", "03", "04", "05", "06", "07", "08"}, 3},
        {"length 9", "0102030405060708", 9, defaults, 8},
        {"15 characters", "010203040506070", 3, defaults, 8},
        {"1G is 1", "1G02030405060708", 8, {"01", "02", "03", "04", "05", "06", "07", "08"}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxConfigBase& stored = theConfiguration.regConfig();
        // The values are written before the dialog opens, since it takes its test frame from
        // there.
        stored.Write(canInputTestDataKey, c.data);
        stored.Write(canInputTestLengthKey, c.length);
        eCanbusInputDialog d(nullptr, "Edit CANbus Input");
        open(d);
        std::vector<wxString> shown;
        for (wxTextCtrl* field : d.m_testByteText)
            shown.push_back(field->GetValue());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(d.m_testLengthSpin->GetValue(), c.shownLength);
    }
    // All eight bytes are saved, whatever the length, under the keys as they are spelt.
    EXPECT_FALSE(edit([](eCanbusInputDialog& d) {
        // The dialog is left with Cancel and the frame is stored all the same: it belongs to the
        // user's settings and not to the element.
        setBytes(d, {"A1", "B2", "C3", "D4", "E5", "F6", "07", "18"});
        spinTo(d.m_testLengthSpin, 3);
        clickButton(d.m_buttonSizerCancel);
    }));
    const std::string file =
        eTestEnv::readFile((eFolders::join(eFolders::settingsFolder(), "KESTREL.conf")).utf8_string());
    // The file is searched for the literal keys. Changing their spelling, odd as it is in the last
    // one, would lose the values that users have stored.
    EXPECT_NE(file.find("canbusTestFrameDATA=A1B2C3D4E5F60718"), std::string::npos) << file;
    EXPECT_NE(file.find("canbusTestFrameDLC=3"), std::string::npos) << file;
    EXPECT_NE(file.find("canbusTestLiveCanpture=0"), std::string::npos) << file;
}

TEST_F(CanbusInputDialog, ANewElementOpensWithoutObjectAndCreateNewIsTheLastEntry)
{
    const int32_t i = inputs().appendItem("c_new", 0);
    eCanbusInputDialog d(nullptr, "New CANbus Input");
    open(d, i, true);
    // A new element is shown without an object, although its stored index may fit one. Without an
    // object there are no frames to offer, so the offset list is empty and disabled and the
    // identifier label is blank.
    EXPECT_EQ(d.m_messageObjectChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(d.m_frameOffsetChoice->GetCount(), 0u);
    EXPECT_FALSE(d.m_frameOffsetChoice->IsEnabled());
    EXPECT_EQ(d.m_messageIdLabel->GetLabel(), "");
    std::vector<wxString> items;
    for (unsigned k = 0; k < d.m_messageObjectChoice->GetCount(); k++)
        items.push_back(d.m_messageObjectChoice->GetString(k));
    EXPECT_EQ(items, (std::vector<wxString>{"m_front", "m_rear", "<Create new>"}));
    choose(d.m_messageObjectChoice, 0);
    EXPECT_EQ(d.m_frameOffsetChoice->GetCount(), 8u);
    // Choosing the object fills the list with its 8 frames and starts at the first. The label is
    // the base identifier plus the offset: 0x600 + 6 = 0x606.
    EXPECT_EQ(d.m_messageIdLabel->GetLabel(), "ID: 0x600");
    choose(d.m_frameOffsetChoice, 6);
    EXPECT_EQ(d.m_messageIdLabel->GetLabel(), "ID: 0x606");
}

TEST_F(CanbusInputDialog, CreateNewRunsTheMessageObjectDialog)
{
    struct Case {
        const char* what;
        bool ok;
        int selected;
        unsigned objects;
    };
    for (const Case c : {Case{"cancelled", false, wxNOT_FOUND, 2}, Case{"made", true, 2, 3}}) {
        SCOPED_TRACE(c.what);
        // -2 is neither an index nor wxNOT_FOUND, so the test fails if the driver did not run.
        int selected = -2;
        unsigned count = 0;
        wxString nestedTitle;
        EXPECT_FALSE(edit([&](eCanbusInputDialog& d) {
            // The inner driver is registered before the choice is made, because choose() does not
            // return until the nested dialog has closed.
            driveNextModal(
                [&](wxDialog& nested) {
                    nestedTitle = nested.GetTitle();
                    spinTo(dynamic_cast<eCanbusMobDialog&>(nested).m_baseId, 0x310);
                    clickButton(nested.FindWindow(c.ok ? wxID_OK : wxID_CANCEL));
                },
                "");
            choose(d.m_messageObjectChoice, 2);
            selected = d.m_messageObjectChoice->GetSelection();
            count = mobs().getCount();
            clickButton(d.m_buttonSizerCancel);
        }));
        EXPECT_EQ(nestedTitle, "New CANbus Message Object");
        // After Cancel the list has no selection, although object 0 was selected before. After OK
        // the new object has taken index 2, the place where "<Create new>" stood.
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(count, c.objects);
        (void)messages();
    }
}

TEST_F(CanbusInputDialog, OkRefusesWhatIsMissing)
{
    struct Case {
        const char* what;
        std::function<void(eCanbusInputDialog&)> change;
        wxString said;
    };
    // The selection is removed without an event, so the dialog does not react until OK checks it.
    // One message is expected per case, and the dialog has to stay open.
    const Case cases[] = {
        {"no message object", [](eCanbusInputDialog& d) { d.m_messageObjectChoice->SetSelection(wxNOT_FOUND); },
         "Please specify CANbus Mob."},
        {"no frame offset", [](eCanbusInputDialog& d) { d.m_frameOffsetChoice->SetSelection(wxNOT_FOUND); },
         "Please specify frame offset."},
        {"no quantity", [](eCanbusInputDialog& d) { d.m_quantityChoice->SetSelection(wxNOT_FOUND); },
         "Please specify quantity."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool stayed = false;
        std::vector<wxString> said;
        EXPECT_FALSE(edit([&](eCanbusInputDialog& d) {
            c.change(d);
            testPrompt().clear();
            clickButton(d.m_buttonSizerOK);
            said = messages();
            stayed = d.IsModal();
            cancelIfOpen(d);
        }));
        EXPECT_EQ(said, std::vector<wxString>{c.said});
        EXPECT_TRUE(stayed);
    }
}

TEST_F(CanbusInputDialog, OkStoresTheEntriesAndTheDeviceGetsThem)
{
    EXPECT_TRUE(edit([](eCanbusInputDialog& d) {
        // Choosing m_rear, which has a single frame, moves the frame offset from 6 to 0; the
        // expected values below rely on this.
        choose(d.m_messageObjectChoice, 1);
        choose(d.m_dataFormatChoice, 2);
        choose(d.m_typeChoice, 1);
        choose(d.m_endianChoice, 1);
        spinTo(d.m_customBitCountSpin, 12);
        spinTo(d.m_startBitSpin, 20);
        spinTo(d.m_multiplierSpin, 3);
        spinTo(d.m_dividerSpin, 7);
        spinTo(d.m_offsetSpin, -40);
        spinTo(d.m_decimalPlacesSpin, 1);
        spinTo(d.m_defaultValueSpin, 11);
        // Choosing a set value is stored as holdPrevious 0, and the value itself goes to
        // timeoutValue, apart from the default value.
        select(d.m_timeoutSetValueRadio);
        spinTo(d.m_timeoutValueSpin, 22);
        clickButton(d.m_buttonSizerOK);
    }));
    // Layout and type share one member: custom is 4 unsigned and 5 signed, so "custom" with
    // "signed" is expected as 5.
    const std::map<std::string, int32_t> expected = {
        {"mobIndex", 1},    {"mobOffset", 0},     {"dataFormat", 5},     {"dataEndian", 1},
        {"bitCount", 12},   {"bitPosition", 20},  {"multiplier", 3},     {"divider", 7},
        {"offset", -40},    {"decimalPlaces", 1}, {"defaultValue", 11},  {"timeoutValue", 22},
        {"holdPrevious", 0}};
    std::map<std::string, int32_t> stored;
    for (const auto& [id, value] : expected)
        stored[id] = read(0, id.c_str());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(inputs().getName(0), "c_speed");
    EXPECT_TRUE(deviceHolds(inputs().firstVariableIndex, 1));
}

TEST_F(CanbusInputDialog, WithoutATimeoutMemberTheSetValueIsTheDefault)
{
    loadProject({}, 24);
    ASSERT_FALSE(HasFatalFailure());
    // A constant member has no place in the element to store a value. This is asserted first,
    // since the rest of the test has no meaning in a version that stores the timeout.
    ASSERT_EQ(inputs().inputMember("timeoutValue")->type, varTypeConstant);
    eCanbusInputDialog d(nullptr, "Edit CANbus Input");
    open(d);
    EXPECT_FALSE(d.m_defaultValueSpin->IsShown());
    EXPECT_FALSE(d.m_timeoutLine->IsShown());
    select(d.m_timeoutSetValueRadio);
    spinTo(d.m_timeoutValueSpin, 77);
    // saveElement() is called directly, without OK and its checks, to look at the storing alone.
    // The one value field left then fills defaultValue.
    d.saveElement();
    EXPECT_EQ(read(0, "defaultValue"), 77);
    EXPECT_EQ(read(0, "holdPrevious"), 0);
}

TEST_F(CanbusInputDialog, ParametersFilesCarryTheMessageObjectByName)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, "element");
    {
        // The dialog lives in its own block, so it is gone before the loop below loads another
        // project under it.
        eCanbusInputDialog d(nullptr, "Edit CANbus Input");
        open(d);
        // The element is changed behind the dialog, so loadElement() has to bring the controls up
        // to date before the parameters are written. The offset is set to 0 because m_rear has one
        // frame.
        inputs().inputMember("mobOffset")->setRaw(0, inputs().getElementData(0));
        inputs().inputMember("mobIndex")->setRaw(1, inputs().getElementData(0));
        d.loadElement(false);
        d.writeParameters(&root);
    }
    // The name is expected as the last child, after the members.
    wxXmlNode* last = root.GetChildren();
    while (last && last->GetNext())
        last = last->GetNext();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetName(), "variable");
    EXPECT_EQ(last->GetAttribute("id"), "mobName");
    EXPECT_EQ(last->GetAttribute("value"), "m_rear");
    EXPECT_EQ(last->GetAttribute("type"), "name");

    struct Case {
        const char* what;
        std::vector<const char*> objects;  // of the other project, in order
        int selected;
    };
    // An index means nothing in another project, so the object is found by its name: m_rear had
    // index 1 and is selected at 0 here. If the name is not found nothing is selected, and the
    // frame offset is disabled, instead of another object being taken by its index.
    const Case cases[] = {
        {"same name elsewhere", {"m_rear", "m_front"}, 0},
        {"no such name", {"m_one", "m_two"}, wxNOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(84);
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : c.objects)
            add(mobs(), name, {{"canbusID", 0x500}, {"width", 0}});
        add(inputs(), "c_other", {{"mobIndex", 1}, {"mobOffset", 0}});
        eCanbusInputDialog d(nullptr, "Edit CANbus Input");
        open(d);
        d.readParameters(&root);
        EXPECT_EQ(d.m_messageObjectChoice->GetSelection(), c.selected);
        EXPECT_EQ(d.m_frameOffsetChoice->IsEnabled(), c.selected >= 0);
    }
}

namespace {
// What each control of a window shows, its labels included: class, name, value, items, and
// whether it is shown and enabled.
std::vector<std::string> shownControls(wxWindow* top)
{
    std::vector<std::string> out;
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* w : parent->GetChildren()) {
            // Child dialogs and other top-level windows are skipped, as they are not part of the
            // window's own controls.
            if (w->IsTopLevel())
                continue;
            wxString v;
            if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) {
                // The limits are included with the value, so a refused file that changed just the
                // range of a field is noticed too.
                v << spin->GetValue() << " in " << spin->GetMin() << ".." << spin->GetMax();
            } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
                v << choice->GetSelection();
                for (unsigned k = 0; k < choice->GetCount(); k++)
                    v << "|" << choice->GetString(k);
            } else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
                v = text->GetValue();
            } else if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
                v << box->GetValue();
            } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
                v << radio->GetValue();
            } else if (auto* label = dynamic_cast<wxStaticText*>(w)) {
                v = label->GetLabel();
            }
            // IsThisEnabled() asks for the control's own state, so a disabled parent does not make
            // its children look disabled. Names may repeat; the comparison relies on the fixed
            // order of the walk.
            out.push_back((wxString(w->GetClassInfo()->GetClassName()) + " " + w->GetName() + " " + v +
                           (w->IsShown() ? " shown" : " hidden") + (w->IsThisEnabled() ? "" : " disabled"))
                              .utf8_string());
            walk(w);
        }
    };
    walk(top);
    return out;
}
} // namespace

// A parameters file the dialog refuses, for a value past its limit before anything is read or
// for an object the project lacks by the dialog's own check after: the controls, the edits
// not stored yet included, and the element as they were. A sound file is taken.
TEST_F(CanbusInputDialog, ARefusedParametersFileLeavesTheControlsAndTheElementAsTheyWere)
{
    eCanbusInputDialog d(nullptr, "Edit CANbus Input");
    open(d);
    d.Show();
    eTestEnv::pumpEvents(10);
    // Edits of the user, not stored yet.
    spinTo(d.m_multiplierSpin, 42);
    // ChangeValue() sends no text event, so this edit exists in the control alone, and a reload
    // from the element would lose it.
    d.m_nameText->ChangeValue("c_renamed");
    setBytes(d, {"12", "34"});
    eTestEnv::pumpEvents(10);
    const std::vector<std::string> controls = shownControls(&d);
    // Makes sure that the snapshot holds the unsaved 42; otherwise the comparison after the
    // refusal could pass without proving that edits survive.
    ASSERT_NE(std::find_if(controls.begin(), controls.end(),
                           [](const std::string& c) { return c.find(" 42 in ") != std::string::npos; }),
              controls.end());
    const std::string folder = eTestEnv::freshFolder("canbus_input_files");
    const std::string path = folder + "/in.kvqec";
    struct Case {
        const char* what;
        const char* children;
        std::vector<wxString> said;
    };
    const Case cases[] = {
        {"bit count past its limit",
         "\n<variable id=\"bitCount\" value=\"40\"/>\n<variable id=\"mobName\" value=\"m_rear\"/>",
         {"File 'in.kvqec' was not loaded: 1 value does not fit the element.\nline 3: bitCount 40 is outside 1..32"}},
        {"an object the project lacks",
         "\n<variable id=\"multiplier\" value=\"9\"/>\n<variable id=\"mobName\" value=\"m_nowhere\"/>",
         {"Please specify CANbus Mob.", "File 'in.kvqec' was not loaded: the dialog does not take its values."}},
    };
    // The tool bar's Open parameters, answered with the file at path.
    const auto openParameters = [&] {
        // The path is queued as the answer to the file prompt, then the tool event is sent
        // straight to the dialog's handler.
        testPrompt().clear();
        testPrompt().pushText(wxString::FromUTF8(path));
        wxCommandEvent tool(wxEVT_MENU, toolOpenParameters);
        tool.SetEventObject(d.toolBar());
        d.GetEventHandler()->ProcessEvent(tool);
        eTestEnv::pumpEvents(10);
    };
    const eConfigImage& image = g_memoryMap.working();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eTestEnv::writeFile(path, std::string("<element type=\"eCanbusInput\">\n") + c.children + "\n</element>");
        // The whole image is copied and compared, not just the input, so a write to another
        // element would show as well.
        const std::vector<uint8_t> before(image.bytes, image.bytes + sizeof image.bytes);
        openParameters();
        std::vector<wxString> said;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "message")
                said.push_back(r.message);
        EXPECT_EQ(said, c.said);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), image.bytes));
        EXPECT_EQ(shownControls(&d), controls);
        // 1 is the stored value, neither the 42 typed in the dialog nor the 9 of the second file.
        EXPECT_EQ(read(0, "multiplier"), 1);
    }
    // The same object by name, at a frame it has: taken, and shown.
    eTestEnv::writeFile(path, "<element type=\"eCanbusInput\">\n<variable id=\"multiplier\" value=\"9\"/>\n"
                              "<variable id=\"mobOffset\" value=\"0\"/>\n<variable id=\"mobName\" value=\"m_rear\"/>\n"
                              "</element>");
    // An accepted file is written into the element at once: the 9 is read back without OK. The
    // file carries offset 0, since the current 6 does not exist in m_rear.
    openParameters();
    for (const ePromptRecord& r : testPrompt().records())
        EXPECT_NE(r.kind, "message") << r.message;
    EXPECT_EQ(read(0, "multiplier"), 9);
    EXPECT_EQ(d.m_multiplierSpin->GetValue(), 9);
    EXPECT_EQ(d.m_messageObjectChoice->GetSelection(), 1);
    d.Hide();
}

TEST_F(CanbusInputDialog, WithNothingSelectedTheParametersNameNoObject)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, "element");
    const int32_t i = inputs().appendItem("c_new", 0);
    eCanbusInputDialog d(nullptr, "New CANbus Input");
    open(d, i, true);
    // The entry for the name is written even when no object is selected, so a reader finds
    // "mobName" in either case.
    d.writeParameters(&root);
    wxXmlNode* last = root.GetChildren();
    while (last && last->GetNext())
        last = last->GetNext();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetAttribute("id"), "mobName");
    EXPECT_EQ(last->GetAttribute("value"), "");
}

TEST_F(CanbusInputDialog, TheCaptureFillsTheTestFrameAndEndsOnce)
{
    // SetUp() switched the capture off, so it is turned on before the dialog opens and reads the
    // setting.
    theConfiguration.regConfig().Write(canInputTestCaptureKey, true);
    rig.device.captureScript = [](uint32_t) {
        eSimFullDevice::eCaptureFrame f;
        f.row = 6;
        f.length = 5;
        const uint8_t data[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0, 0, 0};
        std::copy(data, data + 8, f.data);
        return std::vector<eSimFullDevice::eCaptureFrame>{f};
    };
    std::vector<wxString> waiting, captured, afterBroken;
    int lengthShown = -1;
    bool capturingAtStart = false;
    // 99 is not a count the test could reach, so a driver that did not run is not taken for "no
    // stop".
    size_t stopsWhileOpen = 99;
    std::vector<unsigned> sentWhileOpen;
    EXPECT_FALSE(edit([&](eCanbusInputDialog& d) {
        capturingAtStart = d.isCapturing();
        for (wxTextCtrl* field : d.m_testByteText)
            waiting.push_back(field->GetValue());
        waiting.push_back(d.m_resultLabel->GetLabel());
        // The frame has length 5, and the three bytes behind it are shown as 00 while the length
        // field goes to 5.
        pump(6);
        for (wxTextCtrl* field : d.m_testByteText)
            captured.push_back(field->GetValue());
        lengthShown = d.m_testLengthSpin->GetValue();
        // A length above 8 and a record under 10 bytes change nothing.
        rig.device.captureScript = nullptr;
        rig.device.captureRawRecords = {{0x06, 0x90, 9, 9, 9, 9, 9, 9, 9, 9, 0, 1}, {0x06, 0x30, 7, 7, 7, 7}};
        pump(6);
        for (wxTextCtrl* field : d.m_testByteText)
            afterBroken.push_back(field->GetValue());
        rig.device.captureRawRecords.clear();
        choose(d.m_frameOffsetChoice, 2);
        choose(d.m_messageObjectChoice, 1);
        check(d.m_liveCaptureCheck, true);  // already on: the selection again
        // Read before Cancel: moving to another frame or object sends a new request without
        // stopping the capture in between.
        stopsWhileOpen = size_t(config.captureStops);
        sentWhileOpen = requests();
        clickButton(d.m_buttonSizerCancel);
    }));
    EXPECT_TRUE(capturingAtStart);
    EXPECT_EQ(waiting, (std::vector<wxString>{"??", "??", "??", "??", "??", "??", "??", "??", "??"}));
    EXPECT_EQ(captured, (std::vector<wxString>{"11", "22", "33", "44", "55", "00", "00", "00"}));
    EXPECT_EQ(lengthShown, 5);
    EXPECT_EQ(afterBroken, captured);
    EXPECT_EQ(stopsWhileOpen, 0u);
    // Object 0 frame 6 at opening, frame 2, object 1 frame 0, the second start.
    EXPECT_EQ(sentWhileOpen, (std::vector<unsigned>{0x010006, 0x010002, 0x010010, 0x010010}));
    // Closing and destroying the dialog both come to the end of the capture, yet the device gets a
    // single stop. The listener has to be gone as well, since the store would otherwise keep a
    // pointer to a destroyed dialog.
    EXPECT_EQ(config.captureStops, 1);
    EXPECT_EQ(theLogStore.getPacketListener(), nullptr);
    EXPECT_FALSE(rig.device.capturing);
}

TEST_F(CanbusInputDialog, ANewElementCapturesNothingSelectedAndTheNestedDialogHandsTheListenerBack)
{
    theConfiguration.regConfig().Write(canInputTestCaptureKey, true);
    const int32_t i = inputs().appendItem("c_new", 0);
    eILogBlobListener* listenerAfter = nullptr;
    eCanbusInputDialog* self = nullptr;
    {
        eCanbusInputDialog d(nullptr, "New CANbus Input");
        self = &d;
        // Registered before the dialog opens, for the nested dialog that choosing entry 2,
        // "<Create new>", brings up later.
        driveNextModal([](wxDialog& nested) { clickButton(nested.FindWindow(wxID_CANCEL)); }, "");
        open(d, i, true);
        // Without an object the capture is still started, with FFF in place of object and frame.
        EXPECT_EQ(requests(), std::vector<unsigned>{0x010FFF});
        choose(d.m_messageObjectChoice, 2);
        listenerAfter = theLogStore.getPacketListener();
        EXPECT_EQ(config.captureStops, 1) << "the nested dialog ended its own capture";
    }
    // The dialog no longer exists here, so its address is compared but not used. It shows that the
    // nested dialog gave the listener back to the one that had it before.
    EXPECT_EQ(listenerAfter, self);
    // The destructor ends the capture too.
    EXPECT_EQ(config.captureStops, 2);
    EXPECT_EQ(theLogStore.getPacketListener(), nullptr);
    (void)messages();
}

TEST_F(CanbusInputDialog, LayoutAtBothScales)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        const std::string suffix = dpi == 1.0 ? "_dpi_10" : "_dpi_15";
        EXPECT_FALSE(edit([](eCanbusInputDialog& d) { clickButton(d.m_buttonSizerCancel); },
                          "can_input_dialog" + suffix));
        // Format 4 is the custom layout, which shows other controls, so it gets a picture of its
        // own. The format is set back to 0 afterwards, or the next scale would start with the
        // custom layout.
        inputs().inputMember("dataFormat")->setRaw(4, inputs().getElementData(0));
        EXPECT_FALSE(edit([](eCanbusInputDialog& d) { clickButton(d.m_buttonSizerCancel); },
                          "can_input_dialog_custom" + suffix));
        inputs().inputMember("dataFormat")->setRaw(0, inputs().getElementData(0));
    }
}

// The override of "ecu." channels, with an input kind whose override member is real and a log
// map that ends its ECU channels with "ecu.end".
class CanbusInputOverride : public CanbusInputDialog {
protected:
    void SetUp() override
    {
        CanbusInputDialog::SetUp();
        // The project is loaded a second time with a log map that has two more ECU channels around
        // its end mark: boost before "end" and after behind it.
        loadProject({{"<symbol name=\"coolant\" type=\"s16\" unit=\"C\" divider=\"10\" gaugeMin=\"-40\" "
                      "gaugeMax=\"140\"/>",
                      "<symbol name=\"coolant\" type=\"s16\" unit=\"C\" divider=\"10\" gaugeMin=\"-40\" "
                      "gaugeMax=\"140\"/><symbol name=\"boost\" type=\"s16\" unit=\"kPa\" divider=\"100\"/>"
                      "<symbol name=\"end\" type=\"u16\"/><symbol name=\"after\" type=\"u16\"/>"}});
        ASSERT_FALSE(HasFatalFailure());
        // The adapter is built after that load, because its constructor looks up the override
        // field. It is released in TearDown() before the base class takes the rest down.
        overriding = std::make_unique<OverridingInputs>();
        ASSERT_TRUE(overriding->isOverrideChannelSupported());
    }
    void TearDown() override
    {
        overriding.reset();
        CanbusInputDialog::TearDown();
    }
    void openOverriding(eCanbusInputDialog& d)
    {
        // Element 0 is opened through the overriding adapter instead of inputs(), so the dialog
        // shows the choice between a new channel and an existing one.
        d.initialize(overriding.get(), 0, overriding->getElementData(0), false);
    }
    std::unique_ptr<OverridingInputs> overriding;
};

TEST_F(CanbusInputOverride, OnlyEcuChannelsBeforeTheEndAreAccepted)
{
    struct Case {
        const char* channel;
        std::vector<wxString> said;
    };
    const wxString refused = "Only \"ecu.\" channels can be overridden.";
    // The end mark is itself refused, and so is "ecu.after", whose name has the right prefix but
    // which stands behind the mark. The prefix alone does not decide.
    const Case cases[] = {
        {"ecu.rpm", {}}, {"ecu.coolant", {}}, {"ecu.end", {refused}}, {"ecu.speed", {refused}},
        {"ecu.after", {refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        eCanbusInputDialog d(nullptr, "Edit CANbus Input");
        openOverriding(d);
        EXPECT_TRUE(d.m_createNewRadio->IsShown());
        select(d.m_overrideExistingRadio);
        d.m_overrideChannelText->SetValue(c.channel);
        testPrompt().clear();
        // validate() is called directly; it shows the message itself and returns false, so text
        // and result can be compared without a modal loop.
        const bool accepted = d.validate();
        EXPECT_EQ(messages(), c.said);
        EXPECT_EQ(accepted, c.said.empty());
    }
}

TEST_F(CanbusInputOverride, AnOverrideIsStoredAsADotWithItsChannelsDecimals)
{
    eCanbusInputDialog d(nullptr, "Edit CANbus Input");
    openOverriding(d);
    select(d.m_overrideExistingRadio);
    d.m_overrideChannelText->SetValue("ecu.boost");
    d.m_multiplierSpin->SetFocus();  // leaving the field picks the channel
    eTestEnv::pumpEvents(30);
    // The channel is also handed over directly, so the checks below do not depend on when the
    // focus change arrives.
    d.onChannelSelected(g_logMap.findChannel("ecu.boost"), 0);
    EXPECT_EQ(d.m_decimalPlacesText->GetLabel(), "2 (*0.01 kPa)");
    choose(d.m_dataFormatChoice, 1);
    choose(d.m_endianChoice, 1);
    spinTo(d.m_byteOffsetSpin, 0);
    // Boost has a divider of 100, hence two decimal places and kPa. The test frame starts with 12
    // 34, which is 4660 big endian and shows as 46.60.
    EXPECT_EQ(d.m_resultLabel->GetLabel(), "46.60 kPa");
    ASSERT_TRUE(d.validate());
    d.saveElement();
    EXPECT_EQ(overriding->getOverrideChannel(0), g_logMap.findChannel("ecu.boost"));
    // An overriding input has no name of its own; the dot takes its place in the element.
    EXPECT_EQ(overriding->nameMember->getValueString(overriding->getElementData(0)), ".");
    select(d.m_createNewRadio);
    // A new channel needs a real name again in place of the dot. Saving then puts the override
    // back to channel 2, the number that stands for none.
    d.m_nameText->SetValue("c_again");
    ASSERT_TRUE(d.validate());
    d.saveElement();
    EXPECT_EQ(overriding->getOverrideChannel(0), 2);
}

} // namespace
