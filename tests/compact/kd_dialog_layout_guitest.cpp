// Every window of the compact front end, shown at 96 and 144 DPI: each visible control lies
// inside its parent's client area and is as wide as it needs to be. Screenshots of each go to
// <build>/screenshots/layout_<window>_<dpi>.png.
#include "compact/kd_change_speed_dialog.h"
#include "compact/kd_file_browser_wizard.h"
#include "model/compact/kd_frame_entry.h"
#include "compact/kd_frame_to_transmit_dialog.h"
#include "compact/kd_speed_dialog.h"
#include "compact/kd_td_preview_dialog.h"
#include "compact/kd_upgrade_wizard.h"
#include "compact/kestrel_desk_timer.h"
#include "compact/kestrel_desk_window.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "ui/propertygrid/property_grid.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_bench_devices.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace {

class DialogLayout : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        theIconRegistry.registerAll();
        useScreenDpi(GetParam());
    }
    void TearDown() override
    {
        clearDisplayOverride();
        initDpiScale();
    }
    std::string shot(const std::string& name) const { return "layout_" + name + "_" + std::to_string(GetParam()); }

    // Shows a modeless window, checks it and saves its picture.
    void check(wxWindow& window, const std::string& name)
    {
        window.Show();
        eTestEnv::pumpEvents(200);
        SCOPED_TRACE(name);
        EXPECT_LAYOUT_OK(&window);
        eTestEnv::saveScreenshot(&window, shot(name));
        window.Hide();
    }
    // Runs a wizard modally and checks its first page.
    void checkWizard(wxWizard& wizard, const std::string& name, const std::function<bool()>& run)
    {
        testPrompt().pushModal([&, name](wxDialog& dialog) {
            wxTheApp->CallAfter([&, name] {
                eTestEnv::pumpEvents(200);
                SCOPED_TRACE(name);
                EXPECT_LAYOUT_OK(&wizard);
                EXPECT_LAYOUT_OK(wizard.GetCurrentPage());
                eTestEnv::saveScreenshot(&wizard, shot(name));
                dialog.EndModal(wxID_CANCEL);
            });
            return dialog.ShowModal();
        });
        run();
    }
};

TEST_P(DialogLayout, BitRateDialogs)
{
    eKDSpeedDialog speed(nullptr, "Select bit rate");
    check(speed, "speed_dialog");
    speed.showAutodetectionFailed();
    check(speed, "speed_dialog_failed");

    eKDChangeSpeedDialog change(nullptr, true, false, 1, false);
    check(change, "change_speed_dialog");
}

TEST_P(DialogLayout, TransmitFrameDialog)
{
    eKDFrameEntry entry;
    entry.id = 0x18FF1234 | 0x20000000;
    entry.length = 8;
    for (int i = 0; i < 8; ++i)
        entry.data[i] = uint8_t(0xD0 + i);
    entry.cyclic = 1;
    eKDFrameToTransmitDialog dialog(nullptr, entry);
    check(dialog, "transmit_dialog");
    // Every field is as wide as the widest text it holds (the toolkit's best width of an
    // entry is no measure of its text).
    const struct {
        int id;
        const char* text;
    } fields[] = {{eKDFrameToTransmitDialogBase::idText, "DDDDDDDD"}, {eKDFrameToTransmitDialogBase::idData0, "DD"},
                  {eKDFrameToTransmitDialogBase::idData0 + 7, "DD"}};
    for (const auto& f : fields) {
        auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(f.id));
        ASSERT_NE(field, nullptr) << f.id;
        EXPECT_GE(field->GetSize().x, field->GetSizeFromTextSize(field->GetTextExtent(f.text).x).x) << f.id;
    }
}

TEST_P(DialogLayout, PreviewDialog)
{
    eKDTDPreviewDialog dialog(nullptr);
    check(dialog, "td_preview_dialog");
}

TEST_P(DialogLayout, Wizards)
{
    // Top-level windows go by Destroy, as the window's commands let them go.
    auto* browser = new eKDFileBrowserWizard(nullptr);
    checkWizard(*browser, "file_browser_wizard", [&] { return browser->run(); });
    browser->Destroy();
    auto* upgrade = new eKDUpgradeWizard(nullptr, "KVQ16-DL", "http://127.0.0.1:9/", "the maker's site", false);
    checkWizard(*upgrade, "upgrade_wizard", [&] { return upgrade->run(); });
    upgrade->Destroy();
    eTestEnv::pumpEvents(20);
}

TEST_P(DialogLayout, MainWindow)
{
    eKDTestBus testBus;
    testBus.communication->setSpeedAll(1);
    eSimCompactDevice gauge("gauge", 1);
    describeBenchGauge(gauge);
    eSimCanopenKeypad keypad("keypad", 0x15, 994, 1);
    keypad.setText(0x1008, "KeyPad");
    keypad.setText(0x100B, "PKP2600");
    testBus.attach(gauge);
    testBus.attach(keypad);
    eKestrelDeskWindow window(nullptr, "2.5", *testBus.communication);
    bool offline = false;
    window.build(false, offline, 1);
    window.getTimer()->Stop();
    ASSERT_EQ(window.deviceList()->GetItemCount(), 2);
    // Sized as the program starts it: a client area of 1240 x 700 design pixels.
    const wxSize decorations = window.GetSize() - window.GetClientSize();
    window.SetSize(clampToWorkArea(wxSize(int(1240 * dpiScaleX), int(700 * dpiScaleY)) + decorations, &window));
    check(window, "main_window");
    // The keypad's row: its type and its one property whole.
    wxString status;
    ASSERT_TRUE(window.selectDevice(1, false, false, status, 50));
    check(window, "main_window_keypad");
    const wxString type = window.deviceList()->GetItemText(1, 0);
    EXPECT_GT(window.deviceList()->GetColumnWidth(0), window.deviceList()->GetTextExtent(type).x + 16);
    EXPECT_GT(window.propertyGrid()->GetSplitterPosition(),
              window.propertyGrid()->GetTextExtent("CANopen node ID (hex)").x);
    testBus.bus.detach(keypad);
    testBus.bus.detach(gauge);
}

INSTANTIATE_TEST_SUITE_P(Dpi, DialogLayout, ::testing::Values(96u, 144u),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return std::to_string(info.param); });

} // namespace
