#include "model/compact/developer_mode.h"
#include "compact/kestrel_desk_start.h"
#include "compact/kestrel_desk_window.h"
#include "core/communication.h"
#include "foundation/build_version.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/trace.h"
#include "support/compact/sim_compact_device.h"
#include "support/scripted_prompt.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"
#include "ui/propertygrid/property_grid.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

wxArrayString argsOf(std::initializer_list<const char*> list)
{
    wxArrayString args;
    for (const char* a : list)
        args.Add(a);
    return args;
}

} // namespace

TEST(CompactCommandLine, PreviewsDeveloperModeAndStart)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> args;
        bool started, developer;
        const char* preview;  // previewed file, or nullptr
    } cases[] = {
        {"no arguments", {"KestrelDesk"}, true, false, nullptr},
        {"only -dev", {"KestrelDesk", "-dev"}, true, true, nullptr},
        {"upper-case .TD and -DEV", {"KestrelDesk", "Notes.TD", "-DEV"}, false, true, "Notes.TD"},
        {"change log then other arguments", {"KestrelDesk", "a.td", "x", "y.kvq"}, false, false, "a.td"},
        {"program is never examined", {"first.td"}, true, false, nullptr},
        {"other switches ignored", {"KestrelDesk", "-devx", "td"}, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        developerMode = false;
        testPrompt().clear();
        std::string path = eTestEnv::freshFolder("compact-start") + "/trace.txt";
        openTraceFile(path.c_str());
        if (c.preview)
            testPrompt().pushButton(wxID_OK);  // the preview window is closed
        if (c.started)
            testPrompt().pushButton(wxID_CANCEL);  // the bit-rate dialog is closed
        EXPECT_EQ(runKestrelDesk(argsOf(c.args)), c.started);
        openTraceFile(nullptr);
        EXPECT_EQ(developerMode, c.developer);
        std::string trace = eTestEnv::readTextFile(path);
        std::vector<std::string> previews;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "modal" && r.caption == "tdPreview")
                previews.push_back(r.message.utf8_string());
        if (c.preview)
            EXPECT_EQ(previews, std::vector<std::string>{std::string("Preview: ") + c.preview});
        else
            EXPECT_TRUE(previews.empty());
        // Only a started front end reads the DPI factors (and traces the work area).
        EXPECT_EQ(trace.find("workarea: ") != std::string::npos, c.started) << trace;
    }
    developerMode = false;
    EXPECT_TRUE(theIconRegistry.contains("vrn_active"));
    EXPECT_FALSE(theIconRegistry.contains("kvq_output"));
}

TEST(CompactStart, VersionTextAndDialogTitle)
{
    std::string path = eTestEnv::freshFolder("compact-version") + "/buildVersion.xml";
    eTestEnv::writeFile(path, R"(<v><type value="rc" version="2"/></v>)");
    theBuildVersion.loadFrom(wxString::FromUTF8(path));
    EXPECT_EQ(compactVersionText(), "2.5 rc2");
    EXPECT_TRUE(speedDialogTitle("2.5 rc2").StartsWith("Zentravol Kestrel Desk v2.5 rc2            "));
    theBuildVersion.load();
    EXPECT_EQ(compactVersionText(), "2.5");
}

// The start loop with the simulated bus in front of the hardware connectors.
namespace {

// Picks a radio button of the bit-rate dialog by its label, then OK.
std::function<int(wxDialog&)> pickRate(const wxString& label, std::vector<bool>* failureShown = nullptr)
{
    return [label, failureShown](wxDialog& dialog) {
        bool found = false;
        for (wxWindow* child : dialog.GetChildren()) {
            if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && radio->GetLabel() == label) {
                radio->SetValue(true);
                found = true;
            }
            if (auto* text = dynamic_cast<wxStaticText*>(child);
                failureShown && text && text->GetLabel() == "Autodetection failed.")
                failureShown->push_back(text->IsShown());
        }
        EXPECT_TRUE(found) << label << " among " << [&] {
            wxString all;
            for (wxWindow* child : dialog.GetChildren())
                all += child->GetLabel() + "|";
            return all;
        }();
        return int(wxID_OK);
    };
}

class eCompactStartLoop : public ::testing::Test {
protected:
    void SetUp() override { comm.addConnectorInFront(&adapter); }
    void TearDown() override { clearDisplayOverride(); }
    std::vector<wxString> promptNames() const
    {
        std::vector<wxString> names;
        for (const auto& r : testPrompt().records())
            names.push_back(r.kind == "modal" ? r.caption : r.kind);
        return names;
    }
    std::vector<eBusLogEntry> releaseFrames() const
    {
        std::vector<eBusLogEntry> out;
        for (const auto& e : bus.framesFrom(adapter.name()))
            if (e.frame == eSimFrame::make(0x032, {0xF0, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}))
                out.push_back(e);
        return out;
    }

    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter adapter{bus};
    eCommunication comm;
};

} // namespace

TEST_F(eCompactStartLoop, cancelInTheFirstDialogOpensNoAdapterAndNoWindow)
{
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    startKestrelDesk(nullptr, comm);
    EXPECT_EQ(promptNames(), (std::vector<wxString>{"speedDialog"}));
    EXPECT_EQ(adapter.loadCalls, 0);
    EXPECT_FALSE(comm.isAdapterOpen());
}

TEST_F(eCompactStartLoop, aFailedAutodetectionShowsTheDialogAgainWithItsFailureLine)
{
    std::vector<bool> failureShown;
    testPrompt().pushModal(pickRate("&Auto", &failureShown));
    testPrompt().pushModal([&](wxDialog& d) {
        pickRate("&Auto", &failureShown)(d);
        return int(wxID_CANCEL);
    });
    startKestrelDesk(nullptr, comm);
    EXPECT_EQ(promptNames(), (std::vector<wxString>{"speedDialog", "progress", "speedDialog"}));
    EXPECT_EQ(failureShown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(releaseFrames().empty());
}

TEST_F(eCompactStartLoop, offlineShowsTheWindowOfflineWithoutAnAdapter)
{
    testPrompt().pushModal(pickRate("&Offline"));
    wxString title, status;
    testPrompt().pushModal([&](wxDialog& d) {
        auto& window = dynamic_cast<eKestrelDeskWindow&>(d);
        title = window.GetTitle();
        status = window.statusLabel()->GetLabel();
        window.Show();
        eTestEnv::saveScreenshot(&window, "kestrel_desk_window_offline");
        window.Hide();
        return int(wxID_CANCEL);
    });
    startKestrelDesk(nullptr, comm);
    EXPECT_EQ(promptNames(), (std::vector<wxString>{"speedDialog", "kestrelDeskWindow"}));
    EXPECT_EQ(title, "Zentravol Kestrel Desk: Offline");
    EXPECT_EQ(status, "Status: Offline");
    EXPECT_EQ(adapter.loadCalls, 0);
}

TEST_F(eCompactStartLoop, aFixedRateWithoutDevicesIsShownAndClosesWithoutTheReleaseFrame)
{
    testPrompt().pushModal(pickRate("&250 kbps"));
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    eTraceCapture trace;
    startKestrelDesk(nullptr, comm);
    EXPECT_EQ(promptNames(), (std::vector<wxString>{"speedDialog", "kestrelDeskWindow"}));
    EXPECT_TRUE(releaseFrames().empty());
    EXPECT_EQ(trace.text().find("sending unfinalize"), std::string::npos);
}

TEST_F(eCompactStartLoop, closingAfterADeviceAnsweredSendsTheReleaseFrame)
{
    eSimCompactDevice device("kd", 1);
    bus.attach(device);
    testPrompt().pushModal(pickRate("&500 kbps"));
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    eTraceCapture trace;
    startKestrelDesk(nullptr, comm);
    const auto frames = releaseFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_NE(trace.text().find("sending unfinalize\n"), std::string::npos);
}

TEST_F(eCompactStartLoop, theWindowIsSizedByTheDpiWithinTheWorkArea)
{
    struct eCase {
        const char* name;
        wxRect workArea;
        wxSize client;
    };
    // At 1.5 the client area asked for is 1860 x 1050; the minimum width 1950 wins.
    const eCase cases[] = {
        {"room enough", wxRect(0, 0, 3000, 2000), wxSize(1950, 1050)},
        {"small work area", wxRect(0, 0, 1600, 900), wxSize(1600 - 6, 900 - 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        eDisplayOverride display;
        display.dpiX = display.dpiY = 144;
        display.workAreaSet = true;
        display.workArea = c.workArea;
        display.frameBorder = 0;
        display.captionHeight = 0;
        setDisplayOverride(display);
        eCommunication fresh;
        fresh.addConnectorInFront(&adapter);
        testPrompt().pushModal(pickRate("&Offline"));
        wxSize client, outer;
        int splitter = 0;
        testPrompt().pushModal([&](wxDialog& d) {
            auto& window = dynamic_cast<eKestrelDeskWindow&>(d);
            outer = window.GetSize();
            client = window.GetClientSize();
            splitter = window.propertyGrid()->GetSplitterPosition();
            return int(wxID_CANCEL);
        });
        startKestrelDesk(nullptr, fresh);
        EXPECT_EQ(outer, c.client);
        EXPECT_EQ(splitter, 195);
    }
}
