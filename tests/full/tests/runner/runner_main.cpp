// Main of the built-in test runner's own tests: the program's application object (without its
// start-up), so that its idle hook carries out the runner's requests as in the program; the
// real prompt, so that the message boxes reach the runner's modal dialog hook.
#include "app/my_app.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include "foundation/prompt.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern const unsigned char frontEndBuildSetting = 1;
// As KestrelDeskFull-kvq: the family whose devices have the power outputs the tests drive.
extern const unsigned char kvqFamilyBuild = 1;
extern const unsigned char zdxFamilyBuild = 0;
extern const unsigned char jqtFamilyBuild = 0;

namespace {

class eRunnerTestApp : public MyApp {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return wxApp::OnExit(); }
};

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

class eRealPromptPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        testPrompt().reset();
        installPrompt(&defaultPrompt());
        eTestEnv::useEmptySysfs();
        unsetenv("KORALINK_PORT");
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string root = (std::filesystem::temp_directory_path() / "kestrel-test-XXXXXX").string();
    if (!mkdtemp(root.data()))
        return 1;
    const std::string home = root + "/home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(root + "/documents");
    std::filesystem::create_directories(root + "/sysfs-empty");
    setenv("KESTREL_TEST_ROOT", root.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("KESTREL_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("GDK_BACKEND", "x11", 0);
    ::testing::UnitTest::GetInstance()->listeners().Append(new eRealPromptPerTest);

    wxApp::SetInstance(new eRunnerTestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot initialise the toolkit (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(failOnAssert);
    wxInitAllImageHandlers();
    wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    installPrompt(nullptr);
    if (!std::getenv("KESTREL_KEEP_TEST_ROOT"))
        std::filesystem::remove_all(root);
    return rc;
}
