// Test main: every test process runs in its own temporary home, answers prompts from a
// script, and turns toolkit assertions into test failures.
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include "foundation/build_settings.h"
#include "foundation/configuration.h"
#include "foundation/process_exit.h"
#include "foundation/prompt.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Test programs are built as delivered; they reach the full front end through runStartUp.
extern const unsigned char frontEndBuildSetting = 1;
// ... for no device family, as KestrelDeskFull is; the family programs run as processes.
extern const unsigned char kvqFamilyBuild = 0;
extern const unsigned char zdxFamilyBuild = 0;
extern const unsigned char jqtFamilyBuild = 0;

namespace {

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

// Each test starts with an empty prompt script and must use it up: an answer left over or a
// prompt without an answer fails the test. A skipped test says so in a line `make test` prints.
class ePromptReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        testPrompt().reset();
        installPrompt(&testPrompt());
        // The program ending itself in the middle of a test (a "Quit" answered, a fatal path)
        // would end the test run with its status, often 0: it fails the run instead.
        static std::string running;
        running = std::string(info.test_suite_name()) + "." + info.name();
        setProcessExitHandler([](int code) {
            fprintf(stderr, "the program ended itself (status %d) during %s\n", code, running.c_str());
            std::_Exit(code == 0 ? 3 : code);
        });
        // No test finds a real adapter: discovery sees an empty tree, and PEAK and Kvaser
        // resolve to the fake libraries (LD_LIBRARY_PATH, set by ctest).
        eTestEnv::useEmptySysfs();
        unsetenv("KORALINK_PORT");
#if KESTREL_PROCESS_TEST && !KESTREL_GUI_TEST
        // Each test's programs meet the display as they would a fresh one.
        eXDisplay::resetInput();
#endif
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const ::testing::TestResult& result = *info.result();
        if (result.Skipped()) {
            std::string why;
            for (int i = 0; i < result.total_part_count(); ++i)
                if (result.GetTestPartResult(i).skipped())
                    why = result.GetTestPartResult(i).message();
            fprintf(stderr, "kestrel-skipped: %s.%s: %s\n", info.test_suite_name(), info.name(), why.c_str());
            return;
        }
        if (const size_t left = testPrompt().leftOver())
            ADD_FAILURE() << left << " scripted prompt answer(s) left over";
        for (const ePromptRecord& r : testPrompt().unscripted())
            ADD_FAILURE() << "unscripted " << r.kind.utf8_str().data() << " prompt: \""
                          << r.caption.utf8_str().data() << "\" \"" << r.message.utf8_str().data() << "\"";
    }
};

std::string makeTempHome()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrel-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        std::abort();
    return tmpl;
}

#if KESTREL_GUI_TEST
class eTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
#endif

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    const std::string root = makeTempHome();
    const std::string home = root + "/home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(root + "/documents");
    std::filesystem::create_directories(root + "/sysfs-empty");
    setenv("KESTREL_TEST_ROOT", root.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("KESTREL_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("GDK_BACKEND", "x11", 0);

    installPrompt(&testPrompt());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ePromptReset);
#if KESTREL_GUI_TEST || KESTREL_PROCESS_TEST
    // Window programs hold the display alone (process ones run alone): nobody else's input moves.
    eXDisplay::resetInput();
#endif

    int rc = 0;
#if KESTREL_GUI_TEST
    wxApp::SetInstance(new eTestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot initialise the toolkit (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(failOnAssert);
    wxInitAllImageHandlers();
    wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    theConfiguration.closeRegConfig();
    wxEntryCleanup();
#else
    {
        wxInitializer init;
        if (!init.IsOk()) {
            fprintf(stderr, "cannot initialise the toolkit\n");
            return 1;
        }
        wxSetAssertHandler(failOnAssert);
        wxLog::SetActiveTarget(new wxLogStderr);
        rc = RUN_ALL_TESTS();
        theConfiguration.closeRegConfig();
    }
#endif
    installPrompt(nullptr);
    if (!std::getenv("KESTREL_KEEP_TEST_ROOT"))
        std::filesystem::remove_all(root);
    return rc;
}
