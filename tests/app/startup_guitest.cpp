#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "app/my_app.h"
#include "foundation/compression_self_test.h"
#include "foundation/icon_registry.h"
#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "foundation/window_metrics.h"
#include "app/out_of_memory.h"
#include "support/shipped_firmware_seed.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "ui/channel_operand_parser.h"
#include "ui/gl_context.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uilocale.h>

#include <clocale>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// A bounded run: a box that nobody answers must fail the test, not hang it.
std::string program() { return "timeout 60 " + eTestEnv::binDir() + "/KestrelDesk"; }

// Runs the program to its compact front end, whose bit-rate dialog is a real modal window in
// the child: found by its title and cancelled with Escape, so the front end ends. Returns the
// program's exit status (-1 when the dialog never showed); out receives its output.
int runToTheBitRateDialog(const std::string& environment, std::string& out, const std::string& args = std::string())
{
    const std::string folder = eTestEnv::freshFolder("start-to-dialog");
    const int found = eTestEnv::run(
        "cd " + folder + " && (" + environment + " " + program() + " " + args + " > out.txt 2>&1; echo $? > rc.txt) & "
        "w=$(timeout 30 xdotool search --sync --name '^Zentravol Kestrel Desk v' | head -n 1); "
        "[ -n \"$w\" ] && sleep 0.5 && xdotool windowfocus --sync \"$w\" key Escape; rc=$?; wait; exit $rc");
    out = eTestEnv::readFile(folder + "/out.txt");
    if (found != 0)
        return -1;
    return std::atoi(eTestEnv::readFile(folder + "/rc.txt").c_str());
}

// Position of a text in the output, npos when missing.
size_t at(const std::string& out, const std::string& text) { return out.find(text); }

} // namespace

TEST(ToolkitSmoke, FrameShowsUnderTheDisplay)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "KestrelDesk smoke", wxDefaultPosition, wxSize(320, 200));
    new wxStaticText(frame, wxID_ANY, "Hello");
    frame->Show();
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "KestrelDesk smoke");
    eTestEnv::saveScreenshot(frame, "smoke_frame");
    frame->Destroy();
    eTestEnv::pumpEvents(20);
}

TEST(ProgramStart, TracesTheFoldersInOrderThenRunsTheCompactFrontEndAndExitsZero)
{
    std::string out;
    const int rc = runToTheBitRateDialog("KESTREL_TRACE_STDERR=1", out);
    EXPECT_EQ(rc, 0) << out;
    const std::string bin = eTestEnv::binDir();
    size_t programDir = at(out, "programDir=" + bin + "\n");
    size_t appDir = at(out, "appDir=" + bin + "\n");
    size_t dataDir = at(out, "dataDir=" + bin + "\n");
    size_t frontEnd = at(out, "workarea: ");  // the compact front end's first trace
    ASSERT_NE(programDir, std::string::npos) << out;
    ASSERT_NE(appDir, std::string::npos) << out;
    ASSERT_NE(dataDir, std::string::npos) << out;
    ASSERT_NE(frontEnd, std::string::npos) << out;
    EXPECT_LT(programDir, appDir);
    EXPECT_LT(appDir, dataDir);
    EXPECT_LT(dataDir, frontEnd);
    // The compact front end never reaches the full front end's initialisation lines.
    EXPECT_EQ(at(out, "| initialization:"), std::string::npos) << out;
}

// "-dev -traceevents": the dialog's start, its sizes and the Escape that closes it are traced
// by their types, housekeeping events are not; without "-dev" the filter traces nothing.
TEST(ProgramStart, TraceEventsWithDevTracesTheEventsTypes)
{
    const struct {
        const char* args;
        bool traced;
    } cases[] = {{"-dev -traceevents", true}, {"-TRACEEVENTS", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(runToTheBitRateDialog("KESTREL_TRACE_STDERR=1", out, c.args), 0) << out;
        EXPECT_EQ(at(out, "filterEvent: eventType=wxEVT_INIT_DIALOG\n") != std::string::npos, c.traced) << out;
        EXPECT_EQ(at(out, "filterEvent: eventType=wxEVT_CHAR_HOOK\n") != std::string::npos, c.traced) << out;
        EXPECT_EQ(at(out, "filterEvent: eventType=wxEVT_SIZE\n") != std::string::npos, c.traced) << out;
        EXPECT_EQ(at(out, "eventType=wxEVT_PAINT"), std::string::npos) << out;
        EXPECT_EQ(at(out, "eventType=wxEVT_IDLE"), std::string::npos) << out;
        EXPECT_EQ(at(out, "eventType=wxEVT_UPDATE_UI"), std::string::npos) << out;
    }
}

TEST(ProgramStart, DataFolderOverrideIsTraced)
{
    // A data folder of its own, with the build version file (without it a real warning box
    // would wait for an answer in the child process).
    std::string data = eTestEnv::freshFolder("data-override");
    std::string xml = data + "/Xml/KestrelDesk";
    ASSERT_EQ(eTestEnv::run("mkdir -p " + xml + " && cp " + eTestEnv::binDir() + "/Xml/KestrelDesk/buildVersion.xml " +
                            xml + "/"),
              0);
    std::string out;
    const int rc = runToTheBitRateDialog("KESTREL_TRACE_STDERR=1 KESTREL_DATA_DIR=" + data, out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(at(out, "programDir=" + eTestEnv::binDir() + "\n"), std::string::npos) << out;
    EXPECT_NE(at(out, "dataDir=" + data + "\n"), std::string::npos) << out;
}

TEST(ProgramStart, PreviewOfAChangeLogDoesNotStartTheFrontEnd)
{
    // The preview is a real modal window in the child: find it by its title and close it with
    // Escape; the program then ends without starting the front end.
    const std::string folder = eTestEnv::freshFolder("td-preview-start");
    std::string out;
    const int found = eTestEnv::run("cd " + folder + " && (KESTREL_TRACE_STDERR=1 " + program() +
                                        " NOTES.TD -DEV > out.txt 2>&1; echo $? > rc.txt) & "
                                        "w=$(timeout 30 xdotool search --sync --name '^Preview: NOTES.TD$' | head -n 1); "
                                        "[ -n \"$w\" ] && sleep 0.5 && xdotool windowfocus --sync \"$w\" key Escape; "
                                        "rc=$?; wait; exit $rc",
                                    &out);
    EXPECT_EQ(found, 0) << out;
    EXPECT_EQ(eTestEnv::readFile(folder + "/rc.txt"), "0\n");
    const std::string trace = eTestEnv::readFile(folder + "/out.txt");
    EXPECT_EQ(at(trace, "workarea: "), std::string::npos) << trace;
}

TEST(ProgramStart, CompressionSelfTestEndsTheProcessBeforeTheFrontEnd)
{
    // The exit status is the self-test's result: a stem without a sample fails, one with a
    // sample passes.
    const std::string missing = eTestEnv::freshFolder("selftest-missing") + "/sample.";
    const std::string present = eTestEnv::freshFolder("selftest-present") + "/sample.";
    eTestEnv::writeFile(present + "raw", "sample sample sample sample sample sample sample sample\n");
    const struct {
        const std::string& stem;
        int status;
        std::string says;
    } cases[] = {
        {missing, 1, "compression self-test FAILED: cannot read the sample '" + missing + "raw'\n"},
        {present, 0, "compression self-test passed: 56 bytes\n"},
    };
    for (const auto& c : cases) {
        for (const char* switchText : {"-c", "-C"}) {
            SCOPED_TRACE(c.stem + " " + switchText);
            std::string out;
            int rc = eTestEnv::run("KESTREL_TRACE_STDERR=1 KESTREL_SELFTEST_STEM=" + c.stem + " " + program() + " " +
                                       switchText + " notes.td -dev",
                                   &out);
            EXPECT_EQ(rc, c.status) << out;
            EXPECT_NE(at(out, c.says), std::string::npos) << out;
            EXPECT_NE(at(out, "dataDir="), std::string::npos) << out;
            // Nothing after "-c" is examined and no front end runs.
            EXPECT_EQ(at(out, "change-log preview"), std::string::npos) << out;
            EXPECT_EQ(at(out, "workarea: "), std::string::npos) << out;
        }
    }
}

TEST(ProgramStart, SelfTestSwitchEndsStartUpBeforeTheLocaleInEitherFrontEnd)
{
    std::string stem = eTestEnv::freshFolder("selftest-inprocess") + "/sample.";
    setenv("KESTREL_SELFTEST_STEM", stem.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    setProcessExitHandler([](int code) { throw eProcessExit{code}; });
    const std::string numericBefore = std::setlocale(LC_NUMERIC, nullptr);
    const std::string ctypeBefore = std::setlocale(LC_CTYPE, nullptr);
    for (unsigned char frontEnd : {1, 0}) {
        SCOPED_TRACE(int(frontEnd));
        std::string trace = eTestEnv::freshFolder("selftest-trace") + "/trace.txt";
        openTraceFile(trace.c_str());
        wxArrayString args;
        for (const char* a : {"KestrelDesk", "-C", "-dev", "x.kvqlog"})
            args.Add(a);
        int code = -1;
        try {
            MyApp::runStartUp(args, frontEnd);
        } catch (const eProcessExit& e) {
            code = e.code;
        }
        EXPECT_TRUE(code == 0 || code == 1);
        // The locale step never ran: the C library's locale is as before, not the German one.
        EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), numericBefore);
        EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), ctypeBefore);
        EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)).find("de_DE"), std::string::npos);
        EXPECT_EQ(mainFrame(), nullptr);
        EXPECT_EQ(testPrompt().count(), 0u);
        std::string text = eTestEnv::readTextFile(trace);
        EXPECT_NE(text.find("dataDir="), std::string::npos) << text;
        EXPECT_EQ(text.find("workarea: "), std::string::npos) << text;
    }
    setProcessExitHandler({});
    openTraceFile(nullptr);
    unsetenv("LC_ALL");
    unsetenv("KESTREL_SELFTEST_STEM");
    std::set_new_handler(nullptr);
}

TEST(SharedGLContext, TwoCanvasesShareOneContext)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "gl", wxDefaultPosition, wxSize(400, 200));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    auto* first = new wxGLCanvas(frame, attributes);
    auto* second = new wxGLCanvas(frame, attributes);
    sizer->Add(first, 1, wxEXPAND);
    sizer->Add(second, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    eTestEnv::pumpEvents(200);

    eGLContext* a = MyApp::getSharedGLContext(first);
    eGLContext* b = MyApp::getSharedGLContext(second);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->IsOK());
    EXPECT_TRUE(a->SetCurrent(*second));
    MyApp::deleteSharedGLContext();
    frame->Destroy();
    eTestEnv::pumpEvents(20);
}

// The full front end's branch of start-up, as a test build reaches it.
TEST(FullFrontEndStart, BuildsTheFrameAndRunsTheSecondPass)
{
    std::string trace = eTestEnv::freshFolder("full-start") + "/trace.txt";
    openTraceFile(trace.c_str());
    setenv("LC_ALL", "de_DE.UTF-8", 1);

    wxArrayString args;
    for (const char* a : {"KestrelDesk", "-DEV", "first.kvqlog", "SECOND.KVQLOG", "-comparelaps", "car.kvq"})
        args.Add(a);
    seedShippedFirmware();
    testPrompt().pushButton(wxCANCEL);  // "Work offline" in the adapter-not-found box
    const int iconsBefore = theIconRegistry.count();
    EXPECT_TRUE(MyApp::runStartUp(args, 0));
    openTraceFile(nullptr);

    JqtFrame* frame = mainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->isDeveloperMode());
    EXPECT_EQ(frame->GetTitle(), productTitle + ". Disconnected");
    EXPECT_EQ(std::get_new_handler(), &onOutOfMemory);
    EXPECT_EQ(theIconRegistry.count() - iconsBefore, 164);
    EXPECT_TRUE(theIconRegistry.contains("kvq_output"));
    EXPECT_GE(tabStripMetric, 20);
    EXPECT_GE(paneCaptionMetric, 18);
    // Channels are typed, shown and chosen by name from here on.
    EXPECT_NE(dynamic_cast<eChannelOperandParser*>(theOperandParser()), nullptr);

    // The adapter choice ran once (no adapter here: the not-found dialog, answered "Work
    // offline"), and one error box per log file that could not be loaded, without a parent.
    std::vector<ePromptRecord> boxes;
    int adapterDialogs = 0;
    for (const ePromptRecord& r : testPrompt().records()) {
        if (r.name == "adapterNotFound" || (r.kind == "modal" && r.caption == "adapterNotFound"))
            ++adapterDialogs;
        else
            boxes.push_back(r);
    }
    EXPECT_EQ(adapterDialogs, 1);
    // The project named last does not exist: its box follows the log files'.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].message, "File not found!");
    EXPECT_EQ(boxes[2].style, wxOK | wxICON_WARNING);
    boxes.pop_back();
    // The frame loaded the shipped definitions of version 84: defaults in both images.
    EXPECT_EQ(g_memoryMap.definitionVersion, 84);
    EXPECT_GT(g_memoryMap.variables.getCount(), 0);
    EXPECT_TRUE(g_memoryMap.compareWithReference());
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].kind, "message");
        EXPECT_EQ(boxes[i].caption, productTitle);
        EXPECT_EQ(boxes[i].style, wxOK | wxICON_ERROR);
    }
    // Neither log file exists: the log reader's own message for a file it cannot read.
    EXPECT_EQ(boxes[0].message, "Corrupted file (1)");
    EXPECT_EQ(boxes[1].message, "Corrupted file (1)");

    // Numbers written by the program stay in the C locale; what is shown uses the user's.
    EXPECT_EQ(wxString::Format("%.1f", 1.5), "1.5");
    EXPECT_EQ(wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER), ",");

    std::string text = eTestEnv::readTextFile(trace);
    const std::string rule(65, '-');
    size_t init = text.find("| initialization: ");
    ASSERT_NE(init, std::string::npos) << text;
    EXPECT_NE(text.find(rule + "\n| initialization: "), std::string::npos) << text;
    size_t lineEnd = text.find('\n', init);
    EXPECT_EQ(text.substr(lineEnd + 1, 66), rule + "\n");
    EXPECT_EQ(text.find("| initialization: 0,"), std::string::npos) << text;
    EXPECT_NE(text.find("programDir="), std::string::npos);
    EXPECT_LT(text.find("dataDir="), init);

    eTestEnv::pumpEvents(50);
    eTestEnv::saveScreenshot(frame, "full_front_end_frame");
    frame->Destroy();
    theMainFrame = nullptr;
    installOperandParser(nullptr);
    eTestEnv::pumpEvents(20);
    MyApp::releaseLocale();
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
    std::set_new_handler(nullptr);
}
