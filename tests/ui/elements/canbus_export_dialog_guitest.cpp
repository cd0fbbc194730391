// The CAN export dialog opened by its adapter's Edit on a simulated device, driven inside its
// modal loop: the rows that fit the DLC, the refusals of OK (room in the frame, the frame
// budget, the PC link's identifiers), the multipliers as stored, the CANX file, Cancel keeping
// element and device, and the layout at DPI 1.0 and 1.5.
#include "model/logmap/log_map.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/canbus_export_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Collects what the prompts said since the records were last cleared, then clears them, so a
// second call returns just what came after. Records of kind "modal" are left out, which lets an
// empty result mean that nothing was refused.
std::vector<wxString> messages()
{
    std::vector<wxString> out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind != "modal")
            out.push_back(r.message);
    testPrompt().clear();
    return out;
}

// The fixture gives the tests one stored element, x_front, at index 0, and a device attached after
// it was added. Tests set members straight in the memory map with write(), run the dialog with
// edit() and check the outcome with read() or deviceHolds().
class CanbusExportDialog : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        load(84);
        // A fatal assertion inside load() or attachDevice() returns from that function alone, so
        // SetUp() has to ask for it here, or the steps below would run on a project that did not
        // load.
        ASSERT_FALSE(HasFatalFailure());
        add(exports(), "x_front", {{"canbusID", 0x300}, {"canifChannel", 0}, {"frequency", 20}, {"dlc", 8}});
        attachDevice();
        ASSERT_FALSE(HasFatalFailure());
        // The handler that was installed before is kept, because the installation is global and
        // TearDown() has to put it back for later tests.
        previous = installCanbusExportDialog(showCanbusExportDialog);
        rpm = g_logMap.findChannel("ecu.rpm");
        ASSERT_LT(rpm, 1024);
    }
    void TearDown() override
    {
        // The display override is cleared before the scale is initialised again, so a DPI set by
        // the layout test does not reach the next test. The base class comes down last, as it was
        // set up first.
        installCanbusExportDialog(previous);
        clearDisplayOverride();
        initDpiScale();
        CanKindsOnADevice::TearDown();
    }
    // Stores a raw value without the dialog and its checks. The assertion ends this helper and not
    // the calling test, which goes on with the member unchanged and is marked as failed.
    static void write(int32_t i, const std::string& member, int32_t value)
    {
        eMemoryMapEntry* e = exports().exportMember(wxString::FromUTF8(member));
        ASSERT_NE(e, nullptr) << member;
        e->setRaw(value, exports().getElementData(i));
    }
    static int32_t read(int32_t i, const std::string& member)
    {
        // The member has to exist in the loaded version, as the pointer is used at once.
        return exports().exportMember(wxString::FromUTF8(member))->getRaw(exports().getElementData(i));
    }
    // Edits element 0; drive runs inside the dialog.
    bool edit(const std::function<void(eCanbusExportDialog&)>& drive, const std::string& screenshot = "")
    {
        // The driver is registered before editItem(), which does not return until the dialog
        // closes. The cast is to a reference, so a dialog of another class throws std::bad_cast.
        // The result is that of editItem(): true after an accepted OK, false after Cancel.
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eCanbusExportDialog&>(d)); }, screenshot);
        return exports().editItem(0);
    }
    static void clickOk(eCanbusExportDialog& d) { clickButton(d.FindWindow(wxID_OK)); }
    static void cancelIfOpen(eCanbusExportDialog& d)
    {
        // A refused OK leaves the modal loop running, and editItem() would then not return. After
        // an accepted OK the dialog is no longer modal and nothing is clicked.
        if (d.IsModal())
            clickButton(d.FindWindow(wxID_CANCEL));
    }

    eCanbusExportDialogFn previous;
    uint16_t rpm = 0xFFFF;
};

TEST_F(CanbusExportDialog, RowsFollowTheFormatsAndTheDlc)
{
    // Formats 1, 1 and 0 take 2 + 2 + 1 bytes, so row #3 starts at byte 5. It is enabled because
    // it starts inside the 8 bytes, yet red because it does not end inside them. Rows #4 to #7
    // start beyond the frame and are both disabled and red.
    const int formats[] = {1, 1, 0, 3};
    for (int k = 0; k < 4; k++)
        write(0, "format" + std::to_string(k + 1), formats[k]);
    std::vector<bool> enabled8, red8, enabled0;
    const wxColour redColour(255, 0, 0);
    EXPECT_TRUE(edit([&](eCanbusExportDialog& d) {
        for (int k = 0; k < 8; k++) {
            enabled8.push_back(d.m_channel[k]->IsEnabled());
            red8.push_back(d.m_rowLabel[k]->GetForegroundColour() == redColour);
        }
        // With a DLC of 0 even row #0 has no byte to start in, so the format choices go disabled
        // in all eight rows and OK has no row to refuse.
        spinTo(d.m_dlc, 0);
        for (int k = 0; k < 8; k++)
            enabled0.push_back(d.m_format[k]->IsEnabled());
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(enabled8, (std::vector<bool>{true, true, true, true, false, false, false, false}));
    EXPECT_EQ(red8, (std::vector<bool>{false, false, false, true, true, true, true, true}));
    EXPECT_EQ(enabled0, std::vector<bool>(8, false));
    // DLC 0: every value saved empty with format 0 and multiplier 1.
    EXPECT_EQ(read(0, "dlc"), 0);
    for (int n = 1; n <= 8; n++) {
        EXPECT_EQ(read(0, "format" + std::to_string(n)), 0) << n;
        // Channel 2 is what an empty row holds; the Cancel test below finds the same number in a
        // row that was not filled.
        EXPECT_EQ(read(0, "channel" + std::to_string(n)), 2) << n;
        EXPECT_EQ(read(0, "multiplier" + std::to_string(n)), 1) << n;
    }
    EXPECT_TRUE(deviceHolds(exports().firstVariableIndex, 1));
}

TEST_F(CanbusExportDialog, OkRefusesWhatTheFrameOrTheBusesCannotTake)
{
    // The other frames on CAN1 add up to 100 + 100 + 100 + 101 = 401 a second. The edited frame
    // may therefore add 99 to reach the limit of 500, while 100 gives 501 and is refused. On the
    // other bus the same 100 is accepted.
    add(exports(), "x_other", {{"canbusID", 0x310}, {"canifChannel", 0}, {"frequency", 100}, {"dlc", 8}});
    add(exports(), "x_more", {{"canbusID", 0x320}, {"canifChannel", 0}, {"frequency", 100}, {"dlc", 8}});
    add(exports(), "x_most", {{"canbusID", 0x330}, {"canifChannel", 0}, {"frequency", 100}, {"dlc", 8}});
    add(exports(), "x_last", {{"canbusID", 0x340}, {"canifChannel", 0}, {"frequency", 101}, {"dlc", 8}});
    struct Case {
        const char* what;
        int format3;  // row #3's format; rows #0-#2 are 16-bit: #3 starts at 6
        int frequency, bus, id;
        bool extended;
        std::vector<wxString> said;
    };
    const wxString reserved =
        "ID=0x12 on CAN1 is used internally by PC<=>device communication.\nPlease choose different CANbus ID.";
    const Case cases[] = {
        {"500 on CAN1, the value ends at the DLC", 1, 99, 0, 0x300, false, {}},
        {"one byte beyond", 3, 99, 0, 0x300, false, {"No space in CAN frame for channel 'ecu.rpm'."}},
        {"501 on CAN1", 1, 100, 0, 0x300, false, {"Too many frames exported to CAN1: 501 (500 frames maximum)."}},
        {"the other bus", 1, 100, 1, 0x300, false, {}},
        {"0x12 on CAN1", 1, 10, 0, 0x12, false, {reserved}},
        {"0x12 extended on CAN1", 1, 10, 0, 0x12, true, {reserved}},
        {"0x12 on CAN2", 1, 10, 1, 0x12, false, {}},
        {"0x18 on CAN1", 1, 10, 0, 0x18, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three 16-bit rows fill bytes 0 to 5, so format4 alone decides whether the frame has
        // room. The rpm channel is put in that row so that the refusal has a name to show.
        for (int k = 1; k <= 3; k++)
            write(0, "format" + std::to_string(k), 1);
        write(0, "format4", c.format3);
        write(0, "channel4", rpm);
        std::vector<wxString> said;
        const bool kept = edit([&](eCanbusExportDialog& d) {
            choose(d.m_canbus, c.bus);
            choose(d.m_idType, c.extended ? 1 : 0);
            spinTo(d.m_id, c.id);
            spinTo(d.m_frequency, c.frequency);
            // Prompts raised while the settings were changed are dropped, so that the records hold
            // the answer to OK alone.
            testPrompt().clear();
            clickOk(d);
            said = messages();
            cancelIfOpen(d);
        });
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(kept, c.said.empty());
        // An accepted case has stored its bus, identifier and frequency, so they are set back for
        // the next one. The identifier type needs no reset, as each case chooses it in the dialog.
        write(0, "canifChannel", 0);
        write(0, "canbusID", 0x300);
        write(0, "frequency", 20);
    }
}

TEST_F(CanbusExportDialog, IdentifierZeroAsksContinueOrEdit)
{
    for (const int button : {wxCANCEL, wxOK}) {
        SCOPED_TRACE(button);
        // The Cancel pass runs first and has to leave 0x300 in place; the OK pass then stores 0.
        write(0, "canbusID", 0x300);
        wxString asked;
        const bool kept = edit([&](eCanbusExportDialog& d) {
            spinTo(d.m_id, 0);
            testPrompt().clear();
            // The answer is queued before the click, because the question is asked while OK is
            // being handled.
            testPrompt().pushButton(button);
            clickOk(d);
            // Without a record the text stays empty, so a missing question fails the comparison
            // below instead of indexing an empty list.
            asked = testPrompt().records().empty() ? wxString() : testPrompt().records()[0].message;
            cancelIfOpen(d);
        });
        EXPECT_EQ(asked, "Please verify if CANbus ID=0x000 is intended.");
        EXPECT_EQ(kept, button == wxOK);
        EXPECT_EQ(read(0, "canbusID"), button == wxOK ? 0 : 0x300);
    }
}

TEST_F(CanbusExportDialog, MultipliersLoadAsStored)
{
    // 5 has no entry of its own in the list and opens as "*custom" with its number in the extra
    // field. 0 opens as "raw", with that field hidden and holding 1. 100 matches entry 2.
    write(0, "multiplier1", 5);
    write(0, "multiplier2", 0);
    write(0, "multiplier3", 100);
    int items[3] = {};
    bool shown[3] = {};
    int custom[2] = {};
    EXPECT_FALSE(edit([&](eCanbusExportDialog& d) {
        for (int k = 0; k < 3; k++) {
            items[k] = d.m_multiplier[k]->GetSelection();
            shown[k] = d.m_custom[k]->IsShown();
        }
        custom[0] = d.m_custom[0]->GetValue();
        custom[1] = d.m_custom[1]->GetValue();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(items[0], 4);  // "*custom"
    EXPECT_EQ(items[1], 5);  // "raw"
    EXPECT_EQ(items[2], 2);
    EXPECT_TRUE(shown[0]);
    EXPECT_FALSE(shown[1]);
    EXPECT_FALSE(shown[2]);
    EXPECT_EQ(custom[0], 5);
    EXPECT_EQ(custom[1], 1);
}

TEST_F(CanbusExportDialog, TheFrameSavedAsCanxWritesEachChannelOncePerFormat)
{
    const std::string folder = eTestEnv::buildDir() + "/test-output/can_elements";
    std::filesystem::create_directories(folder);
    struct Case {
        int format3;
        const char* file;
        size_t channels;
    };
    // Rows #0 and #2 carry the same channel. With the same format it is written once, at byte 0.
    // With format 2 it is written again at byte 3: two bytes of row #0 and one of the constant,
    // which keeps its place in the frame although it is not written.
    for (const Case c : {Case{1, "x_front.canx", 1}, Case{2, "x_front_formats.canx", 2}}) {
        SCOPED_TRACE(c.file);
        write(0, "format1", 1);
        write(0, "channel1", rpm);
        write(0, "format2", 0);
        write(0, "channel2", 0x8005);  // a constant: not written
        write(0, "format3", c.format3);
        write(0, "channel3", rpm);
        const std::string path = folder + "/" + c.file;
        // A file left by an earlier run would let the load below succeed even if nothing had been
        // saved.
        std::filesystem::remove(path);
        std::vector<ePromptRecord> asked;
        // Saving the file does not depend on OK: the dialog is closed with Cancel, so the edit
        // returns false while the file stays.
        EXPECT_FALSE(edit([&](eCanbusExportDialog& d) {
            testPrompt().clear();
            testPrompt().pushText(wxString::FromUTF8(path));
            clickButton(d.m_saveCanx);
            asked = testPrompt().records();
            clickButton(d.FindWindow(wxID_CANCEL));
        }));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, "file");
        ASSERT_EQ(asked[0].choices.size(), 2u);
        EXPECT_EQ(asked[0].choices[1], "x_front");
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(wxString::FromUTF8(path)));
        const wxXmlNode* mob = document.GetRoot()->GetChildren();
        ASSERT_NE(mob, nullptr);
        EXPECT_EQ(document.GetRoot()->GetName(), "CANbuseXport");
        // The saved object is named after the element with "x_" turned into "m_". The identifier
        // is hexadecimal without a prefix, and bus 0 is written as 1.
        EXPECT_EQ(mob->GetAttribute("id"), "m_front");
        EXPECT_EQ(mob->GetAttribute("canbusID"), "300");
        EXPECT_EQ(mob->GetAttribute("canbusIF"), "1");
        const wxXmlNode* frame = mob->GetChildren();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetAttribute("frequency"), "20");
        std::vector<std::string> channels;
        for (const wxXmlNode* ch = frame->GetChildren(); ch; ch = ch->GetNext())
            channels.push_back((ch->GetAttribute("id") + " " + ch->GetAttribute("type") + " " +
                                ch->GetAttribute("byteOffset"))
                                   .utf8_string());
        // The count is asserted before the entries are indexed; the offset in the second one is
        // the proof that the constant's byte was counted.
        ASSERT_EQ(channels.size(), c.channels);
        EXPECT_EQ(channels[0], "c_ecu.rpm u16-le 0");
        if (c.channels == 2)
            EXPECT_EQ(channels[1], "c_ecu.rpm u16-be 3");
    }
}

TEST_F(CanbusExportDialog, CancelAfterATypedChannelLeavesElementAndDevice)
{
    int32_t whileOpen = -1;
    // The bytes are copied, since variables() points at the working image that the dialog writes
    // to while it is open.
    const std::vector<uint8_t> before(g_memoryMap.working().variables(),
                                      g_memoryMap.working().variables() + imageLayout::variablesSize);
    EXPECT_FALSE(edit([&](eCanbusExportDialog& d) {
        d.m_channel[0]->SetFocus();
        d.m_channel[0]->SetValue("ecu.rpm");
        // The typed text reaches the element when the focus leaves the field, so the test has to
        // move the focus before it can look. The loop waits in steps of 20, at most 150 of them,
        // and ends early once the channel is stored.
        d.m_name->SetFocus();  // the controller commits the channel as the focus leaves
        // A loaded display delivers the focus change late: wait for it, bounded.
        for (int waited = 0; waited < 3000 && read(0, "channel1") != rpm; waited += 20)
            eTestEnv::pumpEvents(20);
        whileOpen = read(0, "channel1");
        // A second change, not connected with the channel, so that Cancel has more than one member
        // to put back.
        choose(d.m_mode, 1);
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(whileOpen, rpm) << "written into the element while the dialog is open";
    const std::vector<uint8_t> after(g_memoryMap.working().variables(),
                                     g_memoryMap.working().variables() + imageLayout::variablesSize);
    EXPECT_EQ(after, before);
    EXPECT_EQ(read(0, "channel1"), 2);
    EXPECT_TRUE(deviceHolds(exports().firstVariableIndex, 1));
}

TEST_F(CanbusExportDialog, TriggeredModeStoresFrequencyTen)
{
    // 50 differs from the 10 expected at the end, so the test shows that triggered mode replaces
    // the stored frequency.
    write(0, "frequency", 50);
    bool frequencyShown = true, edgeShown = false;
    EXPECT_TRUE(edit([&](eCanbusExportDialog& d) {
        choose(d.m_mode, 1);
        frequencyShown = d.m_frequency->IsShown();
        edgeShown = d.m_edge->IsShown();
        d.m_trigger->SetValue("ecu.rpm");
        choose(d.m_edge, 1);
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_FALSE(frequencyShown);
    EXPECT_TRUE(edgeShown);
    EXPECT_EQ(read(0, "frequency"), 10);
    // Entry 1 of the edge list is stored as 0, so the position in the list is not the stored
    // value.
    EXPECT_EQ(read(0, "triggerEdge"), 0);
    EXPECT_EQ(read(0, "triggerChannel"), rpm);
}

TEST_F(CanbusExportDialog, LayoutAtBothScales)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // The DPI is set before the dialog is built: 96 for scale 1.0 and 144 for 1.5.
        useScreenDpi(unsigned(96 * dpi));
        EXPECT_FALSE(edit([](eCanbusExportDialog& d) { clickButton(d.FindWindow(wxID_CANCEL)); },
                          dpi == 1.0 ? "can_export_dialog_dpi_10" : "can_export_dialog_dpi_15"));
    }
}

} // namespace

namespace {

// Older definitions lack members: the dialog hides or disables what they cannot hold.
class CanbusExportDialogOlder : public CanKinds {};

TEST_F(CanbusExportDialogOlder, ControlsFollowTheConfigurationVersion)
{
    struct Case {
        uint16_t version;
        bool mode, dlc, multipliersEnabled;
    };
    // Version 57 has multipliers but neither mode nor DLC, 81 adds the mode, 84 has all three, and
    // 30 has none of them.
    for (const Case c : {Case{57, false, false, true}, Case{81, true, false, true}, Case{30, false, false, false},
                         Case{84, true, true, true}}) {
        SCOPED_TRACE(c.version);
        load(c.version);
        ASSERT_FALSE(HasFatalFailure());
        add(exports(), "x_old", {{"canbusID", 0x300}, {"frequency", 20}});
        eCanbusExportDialog d(nullptr, "x_old");
        // The dialog is filled without being shown. That is enough here, because IsShown() gives a
        // control's own state and does not depend on its parent being on the screen.
        d.setElement(&exports(), 0, exports().getElementData(0));
        EXPECT_EQ(d.m_mode->IsShown(), c.mode);
        EXPECT_EQ(d.m_dlc->IsShown(), c.dlc);
        EXPECT_EQ(d.m_multiplier[0]->IsEnabled(), c.multipliersEnabled);
        if (!c.multipliersEnabled)
            for (int k = 0; k < 8; k++)
                EXPECT_EQ(d.m_multiplier[k]->GetSelection(), 5) << "raw";
        // The hidden DLC field still holds 8, the length of a full frame, also where the version
        // has no such member.
        EXPECT_EQ(d.m_dlc->GetValue(), 8);
    }
}

} // namespace
