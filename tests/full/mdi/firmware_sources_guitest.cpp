// "Export variables" on the developer tool bar: the memory map's and the log map's generated
// files in the per-user "Generated" folder, asked first only for another version's definition.
#include "full/mdi/firmware_sources_command.h"
#include "full/mdi/main_menus.h"
#include "platform/folders.h"
#include "support/ui/full_front_end.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

namespace {

// Both helpers build the same path, "Generated" below the per-user folder, so a test looks for its
// files exactly where it cleared them.
class eFirmwareSources : public eFullFrontEnd {
protected:
    static wxString generated(const char* name)
    {
        return eFolders::join(eFolders::join(eFolders::perUserFolder(), "Generated"), name);
    }
    // Empties the folder before the command runs, so a file found afterwards was written by this
    // test and not left by an earlier one. The result of Rmdir is ignored, as there may be no
    // folder yet.
    static void clearGenerated()
    {
        wxFileName::Rmdir(eFolders::join(eFolders::perUserFolder(), "Generated"), wxPATH_RMDIR_RECURSIVE);
    }
};

} // namespace

TEST_F(eFirmwareSources, theToolWritesTheSourcesOfTheBenchsVersionWithoutAsking)
{
    start({"-dev"});
    clearGenerated();
    wxToolBar* bar = frame->getToolBar();
    ASSERT_NE(bar, nullptr);
    // The tool is on the bar only in developer mode, hence the -dev start above.
    wxToolBarToolBase* tool = bar->FindById(cmdGenerateSources);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetShortHelp(), "Export variables to firmware build");
    EXPECT_TRUE(eTestEnv::saveScreenshot(frame, "export_variables_tool"));
    ASSERT_EQ(frame->loadedConfigurationVersion(), 84);
    wxCommandEvent click(wxEVT_TOOL, cmdGenerateSources);
    click.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(click);
    eTestEnv::pumpEvents(20);
    // The loaded definition is version 84, the number the question in the next test gives as the
    // program's own, so no question may appear.
    EXPECT_EQ(testPrompt().records().size(), 0u);
    for (const char* name : {"variablesStructs.h", "logStructure.h", "logStructure.cpp", "logBaseBuffer.cpp"})
        EXPECT_TRUE(wxFileName::FileExists(generated(name))) << name;
    EXPECT_FALSE(wxFileName::FileExists(generated("tablesAccessors.h")));
    const std::string header = eTestEnv::readTextFile(generated("variablesStructs.h").utf8_string());
    // The leading spaces belong to the match: the column layout of the generated struct is checked
    // along with the member.
    EXPECT_NE(header.find("        char        projectName[32];"), std::string::npos) << header;
    EXPECT_NE(header.find("#define EXPORTED_FILE_VERSION  25\n"), std::string::npos);
    // The copy goes to the test output folder, because clearGenerated() in the next test deletes
    // the original.
    const std::string kept = eTestEnv::buildDir() + "/test-output/firmware_sources/bench";
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(kept), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    eTestEnv::writeFile(kept + "/variablesStructs.h", eTestEnv::readFile(generated("variablesStructs.h").utf8_string()));
}

TEST_F(eFirmwareSources, anotherVersionsDefinitionAsksAndCancelWritesNothing)
{
    start({"-dev"});
    clearGenerated();
    // The answer is queued first, since the question is asked and answered inside the call.
    testPrompt().pushButton(wxCANCEL);
    // The version is passed directly: the bench's device loads 84, so a click on the tool would
    // not reach the question.
    EXPECT_FALSE(generateFirmwareSources(2, frame));
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message,
              "Do you want to generate the symbols for version 2?\nThe VERSION of the KestrelDesk is now 84.");
    EXPECT_FALSE(wxFileName::FileExists(generated("variablesStructs.h")));
    EXPECT_FALSE(wxFileName::FileExists(generated("logStructure.h")));

    // Drops the cancelled question's record, so the count of 1 below belongs to the second call
    // alone.
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    EXPECT_TRUE(generateFirmwareSources(2, frame));
    EXPECT_EQ(testPrompt().records().size(), 1u);
    EXPECT_TRUE(wxFileName::FileExists(generated("variablesStructs.h")));
    EXPECT_TRUE(wxFileName::FileExists(generated("logStructure.h")));
}
