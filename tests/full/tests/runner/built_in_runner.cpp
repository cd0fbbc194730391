// The built-in tests in the full front end on the bench's device, started by command 8297 as
// the program starts them, with the program's idle hook and real message boxes.
#include "full/mdi/main_menus.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/element_settings.h"
#include "full/tests/built_in_tests.h"
#include "foundation/prompt.h"
#include "support/ui/full_front_end.h"

#include <wx/evtloop.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

class eBuiltInTests : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        installPrompt(&testPrompt());
        eFullFrontEnd::SetUp();
    }
    void TearDown() override
    {
        if (theTestRunner.isRunning())
            theTestRunner.finishRun();
        installPrompt(&testPrompt());
        eFullFrontEnd::TearDown();
    }

    // Starts the run, handles events until the results window shows, keeps its text in
    // <build>/test-output/test_runner/<keepAs>.txt and its picture, and closes it.
    wxString runUntilResults(const std::function<void()>& startRun, const std::string& keepAs, int seconds)
    {
        wxString shown;
        bool seen = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(top);
                if (seen || !dialog || !dialog->IsModal() || dialog->GetTitle() != "eTestExplorer")
                    continue;
                seen = true;
                for (wxWindow* child : dialog->GetChildren())
                    if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                        shown = text->GetValue();
                resultsSize = dialog->GetSize();
                eTestEnv::saveScreenshot(dialog, keepAs == "focused" ? "test_runner_results" : "test_runner_results_" + keepAs);
                dialog->EndModal(wxID_OK);
            }
        });
        poll.Start(100);
        startRun();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while ((theTestRunner.isRunning() || !seen) && std::chrono::steady_clock::now() < until)
            eTestEnv::pumpEvents(10);
        eTestEnv::pumpEvents(200);
        poll.Stop();
        EXPECT_TRUE(seen) << "no results window";
        const std::filesystem::path folder = std::filesystem::path(eTestEnv::buildDir()) / "test-output" / "test_runner";
        std::filesystem::create_directories(folder);
        eTestEnv::writeFile((folder / (keepAs + ".txt")).string(), shown.utf8_string());
        return shown;
    }

    uint32_t outputCount() const { return g_adapterManager.adapters[outputKind]->getCount(); }

    wxSize resultsSize;
};

// The focused test runs alone and passes; the run ends in the results window, the project left
// as the restore made it (each new output is undone or cancelled).
TEST_F(eBuiltInTests, command8297RunsTheFocusedOutputDialogTestAndShowsTheResults)
{
    start({"-dev"});
    installPrompt(&defaultPrompt());
    const wxString text = runUntilResults(
        [&] {
            wxCommandEvent command(wxEVT_MENU, cmdUnitTests);
            frame->GetEventHandler()->ProcessEvent(command);
            // A second start while the run goes on is ignored.
            frame->GetEventHandler()->ProcessEvent(command);
        },
        "focused", 120);
    EXPECT_TRUE(text.StartsWith("performTest: UTOutputEditorDialog\n")) << text;
    EXPECT_EQ(text.Freq('\n') > 0 ? text.find("performTest: UTOutputEditorDialog", 1) : 0, wxString::npos);
    for (const char* other : {"UTCreateAllSingleOutputs", "UTOutputStatus", "UTTestAddMenu", "UTNumberEditorDialog",
                              "UTFunctionEditorDialog", "Skipped"})
        EXPECT_EQ(text.Find(other), wxNOT_FOUND) << other;
    EXPECT_NE(text.Find("\ntotalTime: "), wxNOT_FOUND);
    EXPECT_EQ(text.Find("FAILED"), wxNOT_FOUND) << text;
    EXPECT_TRUE(text.EndsWith("\n\n   OKAY\n\n")) << text;
    EXPECT_EQ(resultsSize, wxSize(1000, 800));
    EXPECT_EQ(outputCount(), 0u);
    EXPECT_TRUE(g_memoryMap.compareWithReference());
    EXPECT_FALSE(theTestRunner.isRunning());
}

// With the focus cleared all six run in one go; UTOutputStatus watches the bench's load on the
// first output through the output monitor: active, under current after a restart, over current
// with its retries. Each test leaves the project as it found it.
TEST_F(eBuiltInTests, allSixTestsRunInOneGoAndTheOutputStatusFollowsTheBenchsLoad)
{
    // A sample packet per 40 ms frame, as the device streams (and sim_bench has it).
    rig->device.logPeriodUs = 40000;
    start({"-dev"});
    installPrompt(&defaultPrompt());
    // The panes refresh on the frame's timer only while an event loop runs, as in the program.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    // The sixteen outputs UTCreateAllSingleOutputs makes, read from the image while they all exist.
    std::vector<eOutputSettings> sixteen;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!sixteen.empty() || outputCount() != 16)
            return;
        for (int32_t i = 0; i < 16; ++i)
            sixteen.push_back(getOutputSettings(i));
    });
    watch.Start(20);
    std::vector<eTestSuite> suites = makeBuiltInSuites(false);
    const wxString text =
        runUntilResults([&] { theTestRunner.startTest(suites.data(), suites.size()); }, "all", 900);
    watch.Stop();
    ASSERT_EQ(sixteen.size(), 16u) << "the sixteen outputs were never seen together";
    for (int pin = 1; pin <= 16; ++pin) {
        const eOutputSettings& s = sixteen[size_t(pin - 1)];
        EXPECT_EQ(s.output1, pin);
        const bool reducedPin = pin >= 6 && pin <= 11;
        EXPECT_EQ(s.pwmEnabled, !reducedPin) << "O" << pin;
        if (reducedPin)
            continue;
        EXPECT_EQ(s.pwmFrequency, 400) << "O" << pin;
        EXPECT_EQ(s.pwmDCChannel, 0x8032) << "O" << pin << ": the constant 50";
    }
    EXPECT_TRUE(text.StartsWith("performTest: UTOutputEditorDialog\n")) << text;
    size_t at = 0;
    for (const char* name : {"UTOutputEditorDialog", "UTCreateAllSingleOutputs", "UTOutputStatus", "UTTestAddMenu",
                             "UTNumberEditorDialog", "UTFunctionEditorDialog"}) {
        const size_t found = text.find(wxString("performTest: ") + name, at);
        EXPECT_NE(found, wxString::npos) << name << " not run, or out of order";
        at = found == wxString::npos ? at : found;
    }
    EXPECT_NE(text.Find("name: o_output1, pin: O1, status: Active, active: 1, value: 1, voltage: 12.00"), wxNOT_FOUND)
        << text;
    EXPECT_NE(text.Find("Okay: Seen 'Under Current' after "), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("Okay: Seen 'Over Current' after "), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("Okay: Last change at "), wxNOT_FOUND) << text;
    for (const char* complaint : {"FAILED", "Expected", "Not seen", "not-good", "Skipped"})
        EXPECT_EQ(text.Find(complaint), wxNOT_FOUND) << complaint << "\n" << text;
    EXPECT_TRUE(text.EndsWith("\n\n   OKAY\n\n")) << text;
    EXPECT_EQ(outputCount(), 0u);
    EXPECT_EQ(g_adapterManager.adapters[numberKind]->getCount(), 0u);
    EXPECT_EQ(g_adapterManager.adapters[functionKind]->getCount(), 0u);
    EXPECT_FALSE(theTestRunner.isRunning());
}

// The number and function tests type Ctrl+Enter into each operation dialog they open: the keys
// reach the dialog only when the runner gives it the focus first.
TEST_F(eBuiltInTests, numberAndFunctionTestsCloseTheirOperationDialogsByKeys)
{
    start({"-dev"});
    installPrompt(&defaultPrompt());
    std::vector<eTestSuite> suites = makeBuiltInSuites(false);
    for (eTestSuiteEntry& entry : suites[0].entries) {
        delete entry.test;
        entry.test = nullptr;
    }
    const wxString text = runUntilResults([&] { theTestRunner.startTest(suites.data() + 1, 2); }, "numbers_functions", 240);
    EXPECT_TRUE(text.StartsWith("performTest: UTNumberEditorDialog\n")) << text;
    EXPECT_NE(text.Find("performTest: UTFunctionEditorDialog"), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find("FAILED"), wxNOT_FOUND) << text;
    EXPECT_TRUE(text.EndsWith("\n\n   OKAY\n\n")) << text;
    // Each test deletes what it added (Shift+Home through the tree, then Delete).
    EXPECT_EQ(g_adapterManager.adapters[numberKind]->getCount(), 0u);
    EXPECT_EQ(g_adapterManager.adapters[functionKind]->getCount(), 0u);
    EXPECT_FALSE(theTestRunner.isRunning());
}

} // namespace
