/*
 * Carries the application object from start-up to exit. OnInit hands the arguments to runStartUp,
 * which does the common set-up and then splits: the compact front end runs to its end inside
 * start-up and returns false, while the full one builds its main frame, carries out the
 * second-pass actions and returns true for the event loop. From then on the idle hook serves the
 * test runner and the event filter serves the children manager. State is static because runStartUp
 * is static and the end flag is read after the object is gone.
 */
#include "app/my_app.h"

#include "full/childrenmanager/children_manager.h"
#include "app/command_line.h"
#include "model/configtreestructure/subtables.h"
#include "core/device_manager.h"
#include "app/live_log_link.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "app/out_of_memory.h"
#include "full/pane_openers.h"
#include "full/tests/test_runner.h"
#include "compact/kestrel_desk_start.h"
#include "core/communication_lifecycle.h"
#include "core/log/log_store.h"
#include "core/shipped_firmware.h"
#include "foundation/build_settings.h"
#include "foundation/build_version.h"
#include "foundation/compression_self_test.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "foundation/window_metrics.h"
#include "platform/folders.h"
#include "platform/timer_resolution.h"
#include "ui/emulator/dashboard_emulator.h"
#include "ui/channel_operand_parser.h"
#include "ui/emulator/emulated_channels.h"
#include "ui/emulator/ft812_state.h"
#include "model/laptiming/lap_table.h"
#include "full/tests/event_type_trace.h"
#include "full/tests/telemetry_streams.h"
#include "full/tests/test_canbusadapters.h"
#include "ui/gl_context.h"
#include "full/logpanes/graph_log_window.h"
#include "ui/keypads/keypad_palettes.h"

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <clocale>
#include <new>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

bool MyApp::normalEnd = false;
bool MyApp::traceEvents = false;
unsigned MyApp::timerPeriod = 0;
std::unique_ptr<wxLocale> MyApp::locale;

namespace {

// The program name stays at index 0, which both command-line passes rely on when they start at 1.
wxArrayString argumentsOf(const wxCmdLineArgsArray& argv, int argc)
{
    wxArrayString args;
    for (int i = 0; i < argc; ++i)
        args.Add(argv[i]);
    return args;
}

void traceRule() { tracePrintf("%s\n", std::string(65, '-').c_str()); }

} // namespace

bool MyApp::sessionEndedNormally() { return normalEnd; }

MyApp::MyApp() = default;

MyApp::~MyApp() { releaseLocale(); }

void MyApp::releaseLocale() { locale.reset(); }

bool MyApp::OnInit() { return runStartUp(argumentsOf(argv, argc), frontEndBuildSetting); }

void MyApp::initDirectories()
{
    const wxString programFolder = eFolders::programFolder();
    tracePrintfWide("programDir=%ls\n", programFolder.wc_str());
    tracePrintfWide("appDir=%ls\n", programFolder.wc_str());
    // The working directory belongs to the whole process, so relative paths opened after this
    // resolve against the program folder.
    wxSetWorkingDirectory(programFolder);
    tracePrintfWide("dataDir=%ls\n", eFolders::dataFolder().wc_str());
}

bool MyApp::runStartUp(const wxArrayString& args, unsigned char frontEnd)
{
    startAppStopwatch();
    // No crash reporter is installed on this platform.
    initDirectories();
    // The result is kept because OnExit must hand the same value to restoreTimerResolution.
    timerPeriod = raiseTimerResolution();
    wxInitAllImageHandlers();
    installEmulatorUserBank();
    installEmulatedChannels();
    std::set_new_handler(onOutOfMemory);
    theBuildVersion.load();

    const eFirstPass first = eCommandLine::firstPass(args);
    if (first.runSelfTest) {
        bool ok = runCompressionSelfTest();
        // The self-test result becomes the exit status, 0 for passed and 1 for failed, before any
        // locale or window exists.
        exitProcess(ok ? 0 : 1);
    }
    if (first.canLoopBack)
        runAdapterLoopBackTest();
    if (first.telemetry)
        generateTelemetryStreams();
    if (first.tableSelfTest)
        tableSelfTestHook();
    traceEvents = first.developerMode && first.traceEvents;

    // The user's locale for what is shown; numbers in files stay in the C locale.
    {
        // Silences wxWidgets messages while the locale is set, for instance when the system lacks
        // it; logging resumes at the closing brace.
        wxLogNull quiet;
        locale = std::make_unique<wxLocale>();
        locale->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    }
    wxUILocale::UseDefault();
    // Must follow the two locale calls above, which can change the numeric category too. With a
    // decimal comma in force, printf would write 1.5 as "1,5" and strtod would stop reading at the
    // point.
    std::setlocale(LC_NUMERIC, "C");

    if (frontEnd) {
        runKestrelDesk(args);
        // Set before the false return, since wxWidgets then enters no event loop and does not call
        // OnExit.
        normalEnd = true;
        return false;
    }

    theIconRegistry.registerFrontEnd(false);
    installChannelOperandParser();
    installLapTable();
    initDpiScale();
    initTabStripMetric();
    initPaneCaptionMetric();
    checkShippedFirmwareFiles();
    auto* frame = new JqtFrame(first.developerMode);
    theMainFrame = frame;
    DoRegisterDeviceInterfaceToHwnd(frame);
    loadKeyboardPalettes();
    theDeviceManager.initialize();
    startLiveLog();
    handlePendingReconnect(0);
    frame->loadDesktops();
    frame->offerWelcome(first.projectOnCommandLine);
    traceRule();
    tracePrintf("| initialization: %.1f s\n", secondsSinceAppStart());
    traceRule();
    frame->Show();

    // Actions run in the order given, so a lap comparison written after a log file sees that log
    // loaded, and one written before it does not.
    for (const eStartupAction& action : eCommandLine::secondPass(args)) {
        switch (action.kind) {
        case eStartupActionKind::loadLog: {
            openGraphLogPane();
            wxString error;
            // A log that fails to load is reported and the loop goes on with the next action.
            if (!loadLog(action.path, error, action.append))
                thePrompt().messageBox(error, productTitle, wxOK | wxICON_ERROR, nullptr);
            break;
        }
        case eStartupActionKind::compareLaps:
            theLogStore.compareLaps(4, 1, true, true, false);
            showGraphLogLaps(4, 1);
            break;
        case eStartupActionKind::loadScope:
            loadScope(action.path);
            openScopePane();
            break;
        case eStartupActionKind::openProject:
            g_memoryMap.openProject(action.path, false);
            // The panes are rebuilt after the project is opened and before they are updated, so
            // the update reaches panes made for the new project.
            theChildrenManager.rebuildAllPanes();
            theChildrenManager.updateAllPanes(false);
            break;
        }
    }
    // Posted, so that the tests start from the event loop with everything above done.
    if (first.developerMode && first.unitTests)
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, cmdUnitTests));
    return true;
}

int MyApp::OnExit()
{
    g_dashboardEmulator.stop();
    restoreTimerResolution(timerPeriod);
    deleteSharedGLContext();
    theConfiguration.closeRegConfig();
    return wxApp::OnExit();
}

bool MyApp::ProcessIdle()
{
    // The toolkit's own idle work goes first, and its answer is returned unchanged so that
    // requests for more idle time are kept.
    bool more = wxApp::ProcessIdle();
    theTestRunner.dispatchFromMainThread(nullptr);
    return more;
}

int MyApp::FilterEvent(wxEvent& event)
{
    // Tracing only observes: the children manager's answer alone decides how the event goes on.
    if (traceEvents)
        filterEvent(event);
    return theChildrenManager.filterEvent(event);
}

eGLContext* MyApp::getSharedGLContext(wxGLCanvas* canvas) { return sharedGLContextFor(canvas); }

// The leading :: picks the free function; without it this member would call itself without end.
void MyApp::deleteSharedGLContext() { ::deleteSharedGLContext(); }
