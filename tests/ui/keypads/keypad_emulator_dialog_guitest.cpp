// The keypad emulator on a simulated bus: what it announces and sends when keys are pressed,
// what it shows of the LED and brightness frames a driving device sends, how the type and CAN
// ID change it, the adapter gate, and its layout at two screen scales.
#include "model/memorymap/param_list.h"
#include "core/communication.h"
#include "foundation/dialog_sizing.h"
#include "support/core/sim_keypad_master.h"
#include "support/scripted_prompt.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/keypads/keypad_emulator_dialog.h"
#include "ui/keypads/keypad_palettes.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The dialog with its controls in reach.
class eProbe : public eKeypadEmulatorDialog {
public:
    using eKeypadEmulatorDialog::eKeypadEmulatorDialog;
    wxString led(int k) const { return ledLine[k]->GetLabel(); }
    bool ledShown(int k) const { return ledLine[k]->IsShown(); }
    bool keyShown(int k) const { return keyButton[k]->IsShown(); }
    wxBitmapButton* key(int k) const { return keyButton[k]; }
    wxSpinCtrl* canIdSpin() const { return canIdControl; }
    wxChoice* types() const { return typeChoice; }
    wxChoice* versions() const { return versionChoice; }
    wxString keyBrightness() const { return keyBrightnessValue->GetLabel(); }
    wxString backlight() const { return backlightValue->GetLabel(); }
    // Returns the indexes of the visible cells in ascending order. Hidden cells leave gaps, so an
    // index names a fixed cell and not the position among the shown keys; the 4x2 type gives 0 to
    // 3, then 6 to 9.
    std::vector<int> shownKeys() const
    {
        std::vector<int> keys;
        for (int k = 0; k < keyCells; ++k)
            if (keyButton[k]->IsShown())
                keys.push_back(k);
        return keys;
    }
};

// Each test gets its own bus, adapter, driving master and type list, but the communication object,
// the palettes, the prompt script and the UI hooks are shared by the whole process, so whatever
// SetUp changes there TearDown has to put back.
class KeypadEmulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any dialog exists, because the expected widths (740, 925) hold for a scale of
        // 1.
        useScreenDpi(96);
        bus.attach(master);
        bus.attach(tap);
        theCommunication.addConnectorInFront(&adapter);
        theCommunication.connectAdapter();
        ASSERT_EQ(theCommunication.activeConnector(), &adapter);
        // Drops whatever connecting put on the bus, so the first sent() of a test sees the
        // emulator's frames alone.
        bus.clearLog();
        // The shipped list of keypad types, written out.
        const struct {
            int32_t value;
            const char* text;
        } items[] = {{0, "5x3 Zentravol (7 colors)"}, {4, "4x2 Zentravol"}, {45, "Life Racing Keyboard"},
                     {142, "RaceGrade/MoTeC Keyboard"}, {254, "Grayhill Keyboard (5x4)"}, {342, "Emtron Keyboard"}};
        for (const auto& item : items)
            types.addItem(item.value, item.text);
        // Only the address is stored, so the list has to outlive every dialog opened with this
        // setup.
        setup.types = &types;
        setup.ownCanIdDefault = 0x195;
        setup.imageDefault = 52;
        setup.buttonsPerKeypad = 12;
        eUiFrameHooks hooks;
        // Reads the member at each call, so a test can change adapterField after SetUp and the
        // gate sees the new text.
        hooks.adapterField = [this] { return adapterField; };
        uiSetFrameHooks(hooks);
        loadKeyboardPalettes();
    }
    void TearDown() override
    {
        // The installed hook captures this fixture, so it must be gone before the fixture is
        // destroyed.
        uiSetFrameHooks(eUiFrameHooks());
        theKeypadPaletteBM.clear();
        theKeypadPaletteLR.clear();
        theCommunication.goOffline();
        theCommunication.clearConnectorsInFront();
        // Queued before the reconnect, so that a prompt raised there, now that the simulated
        // connector is gone, is answered with Cancel. The clear() after it drops the answer if
        // nobody asked.
        testPrompt().pushButton(wxCANCEL);
        theCommunication.connectAdapter();
        testPrompt().clear();
        clearDisplayOverride();
        // Works out the scale again, which is why it follows the removal of the display override.
        initDpiScale();
    }

    // The frames the emulator put on the bus since the last call, as "ID [n] bytes".
    std::vector<std::string> sent()
    {
        std::vector<std::string> lines;
        // Filtering by sender leaves out the frames of the simulated masters, so the expected
        // lists hold what the emulator sent and nothing else.
        for (const eBusLogEntry& e : bus.framesFrom("SIMBUS")) {
            std::string line = wxString::Format("%03X [%u]", e.frame.id, unsigned(e.frame.length)).ToStdString();
            for (int i = 0; i < e.frame.length; ++i)
                line += wxString::Format(" %02X", e.frame.data[i]).ToStdString();
            lines.push_back(line);
        }
        // Empties the log for every sender. A bare sent() in a test therefore serves to discard
        // the boot-up frame before the steps of interest.
        bus.clearLog();
        return lines;
    }
    // Hands the event straight to the window's handler, which runs before this returns, so the
    // effects can be checked on the next line without pumping events or a real pointer.
    static void mouse(wxWindow* w, wxEventType type)
    {
        wxMouseEvent e(type);
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
    }
    // Setting a selection from code raises no event in wxWidgets, so the choice event is built by
    // hand; without it the dialog would not notice the new type.
    static void choose(wxChoice* choice, const wxString& text)
    {
        choice->SetStringSelection(text);
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetEventObject(choice);
        e.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(e);
    }
    // As with choose(), SetValue alone sends no wxEVT_SPINCTRL, so the event is delivered
    // explicitly with the same value.
    static void spinTo(wxSpinCtrl* spin, int value)
    {
        spin->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
        e.SetEventObject(spin);
        e.SetPosition(value);
        spin->GetEventHandler()->ProcessEvent(e);
    }
    // The caller owns the dialog. As a local of the test body it is destroyed before TearDown
    // takes the connector and palettes away.
    std::unique_ptr<eProbe> open()
    {
        auto d = std::make_unique<eProbe>(nullptr, setup);
        d->Show();
        eTestEnv::pumpEvents(100);
        return d;
    }

    // Declaration order matters from here on: the bus is built on the clock and the adapter on the
    // bus, and destruction runs in reverse.
    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter adapter{bus};
    // Identifiers of an Emtron keypad: key states arrive on 0x384, and the other two serve the LED
    // and brightness frames.
    eSimKeypadMaster master{{0x384, 0x385, 0x386}};
    eFrameListenerTap tap;
    eParamList types;
    eKeypadEmulatorSetup setup;
    wxString adapterField = "Koralink";
};

// Three hollow squares, one per LED colour, all unlit. A lit LED turns its own square solid and
// leaves the others.
const wxString dark3 = L"\u25A1\u25A1\u25A1";

} // namespace

TEST_F(KeypadEmulator, opensAsAnEmtronKeypadAndAnnouncesItselfOnce)
{
    auto d = open();
    // The identifier follows from the CAN ID: 0x18C is 0x180 + 0x0C, and the boot-up goes out on
    // 0x700 + 0x0C = 0x70C with a single zero byte.
    EXPECT_EQ(sent(), std::vector<std::string>({"70C [1] 00"}));
    EXPECT_EQ(master.bootUps, std::vector<uint32_t>({0x70C}));
    EXPECT_EQ(d->type(), 342);
    EXPECT_EQ(d->types()->GetStringSelection(), "Emtron Keyboard");
    EXPECT_EQ(d->types()->GetCount(), 6u);
    EXPECT_EQ(d->canIdSpin()->GetValue(), 0x18C);
    EXPECT_TRUE(d->canIdSpin()->IsShown());
    EXPECT_FALSE(d->versions()->IsShown());
    // No brightness frame has arrived yet, so both values are unknown and not 0% or off.
    EXPECT_EQ(d->keyBrightness(), "???");
    EXPECT_EQ(d->backlight(), "???");
    EXPECT_EQ(d->shownKeys(), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(d->ledShown(k));
        EXPECT_EQ(d->led(k), dark3) << k;
    }
    // Two rows of four: key 4 under key 0.
    EXPECT_EQ(d->key(4)->GetPosition().x, d->key(0)->GetPosition().x);
    EXPECT_GT(d->key(4)->GetPosition().y, d->key(0)->GetPosition().y);
    // Fitted to 185 x 4 = 740 unless the first row needs more.
    EXPECT_EQ(d->GetClientSize().x, std::max(740, d->GetSizer()->GetMinSize().x));
    EXPECT_GE(d->GetClientSize().x, 740);
    EXPECT_LAYOUT_OK(d.get());
    eTestEnv::saveScreenshot(d.get(), "keypad_emulator_342");
}

TEST_F(KeypadEmulator, emtronKeysLedsAndBrightness)
{
    auto d = open();
    sent();
    mouse(d->key(5), wxEVT_LEFT_DOWN);
    EXPECT_EQ(d->heldKey(), 5);
    mouse(d->key(5), wxEVT_LEFT_UP);
    EXPECT_EQ(d->heldKey(), -1);
    // Key k is bit k of a three-byte mask, lowest byte first: key 5 gives 1 << 5 = 0x20 in byte 0.
    // The release sends the mask again with the bit cleared. Emtron uses 0x384 here although the
    // CAN ID field holds 0x18C.
    EXPECT_EQ(sent(), std::vector<std::string>({"384 [3] 20 00 00", "384 [3] 00 00 00"}));
    // Fatal on a mismatch, since the next line indexes the vector.
    ASSERT_EQ(master.keyStates.size(), 2u);
    EXPECT_EQ(master.keyStates[0].mask, 0x20u);

    master.sendFrame(master.ledFrame({{0, 0}}));
    EXPECT_EQ(d->led(0), dark3);  // shown at the next tick only
    // Called directly, so the test decides when a tick happens instead of waiting for one.
    d->onTimerUpdate();
    EXPECT_EQ(d->led(0), wxString(L"\u25A0\u25A1\u25A1"));
    EXPECT_EQ(d->led(1), dark3);

    // Two frames between ticks: only the second is drawn.
    master.sendFrame(master.ledFrame({{0, 2}}));
    // Each LED frame carries the state of the whole keypad and replaces the one before. Key 0 goes
    // dark because this frame does not mention it, even though it was lit at the last tick.
    master.sendFrame(master.ledFrame({{1, 1}}));
    d->onTimerUpdate();
    EXPECT_EQ(d->led(0), dark3);
    EXPECT_EQ(d->led(1), wxString(L"\u25A1\u25A0\u25A1"));

    // Seven bytes on the LED identifier change nothing.
    eSimFrame shortFrame = master.ledFrame({{3, 0}});
    // The data still asks for key 3 and only the length is cut, so a keypad that ignored the
    // length would light it.
    shortFrame.length = 7;
    master.sendFrame(shortFrame);
    d->onTimerUpdate();
    EXPECT_EQ(d->led(3), dark3);

    // 0x7F is 127, half of 254, hence 50%. 0xFF is not a level above 100% but reads as "off".
    master.sendFrame(master.brightnessFrame(0x7F, 0xFF));
    d->onTimerUpdate();
    EXPECT_EQ(d->keyBrightness(), "50%");
    EXPECT_EQ(d->backlight(), "off");
    EXPECT_LAYOUT_OK(d.get());
    eTestEnv::saveScreenshot(d.get(), "keypad_emulator_342_leds");
}

TEST_F(KeypadEmulator, grayhillFollowsTheCanId)
{
    auto d = open();
    choose(d->types(), "Grayhill Keyboard (5x4)");
    EXPECT_EQ(d->type(), 254);
    EXPECT_EQ(d->canIdSpin()->GetValue(), 0x18C);  // kept between codes above 100
    spinTo(d->canIdSpin(), 0x185);
    // One announcement for opening, one for the type change with the CAN ID still 0x18C, and one
    // for the new ID: 0x185 is 0x180 + 5, giving 0x705.
    EXPECT_EQ(sent(), std::vector<std::string>({"70C [1] 00", "70C [1] 00", "705 [1] 00"}));
    EXPECT_EQ(d->shownKeys().size(), 20u);
    mouse(d->key(17), wxEVT_LEFT_DOWN);
    mouse(d->key(17), wxEVT_LEFT_UP);
    // Key 17 falls in the third byte: 17 = 2 * 8 + 1, so bit 1 of byte 2, which is 02. Unlike
    // Emtron, the key frames use the CAN ID itself.
    EXPECT_EQ(sent(), std::vector<std::string>({"185 [3] 00 00 02", "185 [3] 00 00 00"}));

    // The LED and brightness identifiers move with the CAN ID: 0x185 + 0x80 = 0x205 and 0x185 +
    // 0x180 = 0x305.
    eSimKeypadMaster grayhill({0x185, 0x205, 0x305}, "grayhill-master");
    bus.attach(grayhill);
    grayhill.sendFrame(grayhill.ledFrame({{17, 0}, {17, 1}, {17, 2}}));
    grayhill.sendFrame(grayhill.brightnessFrame(254, 0));
    // The Emtron identifiers mean nothing to a Grayhill keypad.
    master.sendFrame(master.brightnessFrame(0, 0));
    d->onTimerUpdate();
    EXPECT_EQ(d->led(17), wxString(L"\u25A0\u25A0\u25A0"));
    EXPECT_EQ(d->keyBrightness(), "100%");
    EXPECT_EQ(d->backlight(), "0%");

    spinTo(d->canIdSpin(), 0x186);
    EXPECT_EQ(sent(), std::vector<std::string>({"706 [1] 00"}));
    // The bus outlives this local master, so it has to be detached before it goes out of scope.
    bus.detach(grayhill);
}

TEST_F(KeypadEmulator, makerKeypadsUseTheirOwnCanIdAndComeBack)
{
    auto d = open();
    sent();
    choose(d->types(), "4x2 Zentravol");
    EXPECT_EQ(d->type(), 4);
    EXPECT_EQ(d->canIdSpin()->GetValue(), 0x195);
    EXPECT_EQ(d->canIdInUse(), 0x195);
    EXPECT_EQ(sent(), std::vector<std::string>({"715 [1] 00"}));
    EXPECT_EQ(d->shownKeys(), std::vector<int>({0, 1, 2, 3, 6, 7, 8, 9}));
    for (int k = 0; k < 20; ++k)
        EXPECT_FALSE(d->ledShown(k)) << k;
    // The keys show image 52 of the maker's palette.
    const wxImage shown = d->key(0)->GetBitmapLabel().ConvertToImage();
    const wxImage blank = theKeypadPaletteBM.getBitmap(52).ConvertToImage();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetSize(), blank.GetSize());
    mouse(d->key(6), wxEVT_LEFT_DOWN);
    mouse(d->key(6), wxEVT_LEFT_UP);
    // The bit follows the cell index, not the count of shown keys: key 6 is the fifth one shown,
    // yet it sends 1 << 6 = 0x40.
    EXPECT_EQ(sent(), std::vector<std::string>({"195 [3] 40 00 00", "195 [3] 00 00 00"}));

    choose(d->types(), "Emtron Keyboard");
    // The 0x195 used by the previous type has not overwritten the ID chosen for the types that
    // have the field to themselves.
    EXPECT_EQ(d->canIdSpin()->GetValue(), 0x18C);
    EXPECT_EQ(sent(), std::vector<std::string>({"70C [1] 00"}));
    EXPECT_EQ(d->led(7), dark3);

    choose(d->types(), "5x3 Zentravol (7 colors)");
    EXPECT_EQ(d->shownKeys(), std::vector<int>({0, 1, 2, 3, 4, 6, 7, 8, 9, 10}));
    EXPECT_EQ(d->key(6)->GetPosition().x, d->key(0)->GetPosition().x);
    EXPECT_GT(d->key(6)->GetPosition().y, d->key(0)->GetPosition().y);
    // 185 x 5, or what the cells need with the toolkit's button padding.
    EXPECT_EQ(d->GetClientSize().x, std::max(925, d->GetSizer()->GetMinSize().x));
    EXPECT_GE(d->GetClientSize().x, 925);
    EXPECT_LAYOUT_OK(d.get());
    eTestEnv::saveScreenshot(d.get(), "keypad_emulator_code0");
}

TEST_F(KeypadEmulator, lifeRacingShowsTheVersionChoiceAndTakesNoLeds)
{
    auto d = open();
    sent();
    choose(d->types(), "Life Racing Keyboard");
    EXPECT_FALSE(d->canIdSpin()->IsShown());
    EXPECT_TRUE(d->versions()->IsShown());
    EXPECT_EQ(d->versions()->GetStringSelection(), "0x741 (v2.1)");
    EXPECT_EQ(d->shownKeys().size(), 20u);
    mouse(d->key(0), wxEVT_LEFT_DOWN);
    mouse(d->key(0), wxEVT_LEFT_UP);
    // Key states go to the CAN ID in use before.
    EXPECT_EQ(sent(), std::vector<std::string>({"70C [1] 00", "18C [3] 01 00 00", "18C [3] 00 00 00"}));
    // Listens and drives on the identifiers that 0x18C would give by the Grayhill pattern.
    // Together with the Emtron master after it, this shows that neither set lights an LED on this
    // type.
    eSimKeypadMaster any({0x18C, 0x20C, 0x30C}, "any-master");
    bus.attach(any);
    any.sendFrame(any.ledFrame({{0, 0}}));
    master.sendFrame(master.ledFrame({{0, 0}}));
    d->onTimerUpdate();
    EXPECT_EQ(d->led(0), wxString(L"\u25A1"));  // key 0 of a keypad below 100 has one LED
    bus.detach(any);
    EXPECT_LAYOUT_OK(d.get());
    eTestEnv::saveScreenshot(d.get(), "keypad_emulator_45");
}

TEST_F(KeypadEmulator, aHeldKeyIsReleasedWhenTheMouseIsLostOrTheDialogCloses)
{
    auto d = open();
    sent();
    mouse(d->key(2), wxEVT_LEFT_DOWN);
    EXPECT_TRUE(d->key(2)->HasCapture());
    // The pointer leaves the key: the capture keeps the key held, the release comes up anywhere.
    mouse(d->key(2), wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(d->heldKey(), 2);
    // In a real loss the window no longer has the capture when the event arrives, so it is given
    // up first to put the button in the same state.
    d->key(2)->ReleaseMouse();
    wxMouseCaptureLostEvent lost(d->key(2)->GetId());
    lost.SetEventObject(d->key(2));
    d->key(2)->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(sent(), std::vector<std::string>({"384 [3] 04 00 00", "384 [3] 00 00 00"}));

    mouse(d->key(3), wxEVT_LEFT_DOWN);
    // Key 3 is still down here. The all-zero frame expected below must go out without any
    // button-up event, or the driving device would see the key held for good.
    d->Close();
    d.reset();
    EXPECT_EQ(sent(), std::vector<std::string>({"384 [3] 08 00 00", "384 [3] 00 00 00"}));
    // Gone: frames reach nobody.
    master.sendFrame(master.ledFrame({{0, 0}}));
}

TEST_F(KeypadEmulator, onlyTheKoralinkAdapterOpensIt)
{
    for (const char* field : {"PEAK", "Kvaser", "NO ADAPTER", ""}) {
        SCOPED_TRACE(field);
        adapterField = field;
        // Drops the record of the previous pass, so the count of one below belongs to this adapter
        // name.
        testPrompt().clear();
        EXPECT_FALSE(openKeypadEmulator(nullptr, setup));
        ASSERT_EQ(testPrompt().count(), 1u);
        const ePromptRecord r = testPrompt().last();
        EXPECT_EQ(r.kind, "message");
        EXPECT_EQ(r.message, "Only ZENTRAVOL Koralink supported for KeypadEmulator");
        EXPECT_TRUE(r.style & wxICON_WARNING);
    }
    // The refusal comes before anything reaches the bus: not even a boot-up frame was sent in any
    // pass.
    EXPECT_TRUE(sent().empty());
}

TEST_F(KeypadEmulator, opensModallyAtBothScales)
{
    for (unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(dpi);
        bool shown = false;
        // Runs in place of the modal loop, inside the openKeypadEmulator call below, so capturing
        // locals by reference is fine. Its return value is the dialog's result.
        testPrompt().pushModal([&](wxDialog& d) {
            d.Show();
            eTestEnv::pumpEvents(150);
            shown = true;
            EXPECT_EQ(d.GetTitle(), "Keypad Emulator");
            EXPECT_LAYOUT_OK(&d);
            eTestEnv::saveScreenshot(&d, dpi == 96 ? "keypad_emulator_dpi100" : "keypad_emulator_dpi150");
            // At 144 dpi the scale is 144 / 96 = 1.5, so the fitted width is 1110 unless the sizer
            // needs more.
            EXPECT_EQ(d.GetClientSize().x, std::max(int(740 * dpiScaleX), d.GetSizer()->GetMinSize().x));
            return int(wxID_OK);
        });
        EXPECT_TRUE(openKeypadEmulator(nullptr, setup));
        // Without this, the checks inside the callback could be skipped unnoticed if no dialog
        // came up.
        EXPECT_TRUE(shown);
        EXPECT_EQ(sent(), std::vector<std::string>({"70C [1] 00"}));
    }
}
