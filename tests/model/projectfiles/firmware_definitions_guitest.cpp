/*
 * Loads firmware definitions and the default project into the global memory map and log map, and
 * checks both the good loads and those that must end the program. A fatal end is made testable by
 * an exit handler that throws, while scripted answers close the message boxes and record what they
 * showed. Broken cases run on temporary data folders built from the shipped files, with one file
 * left out or one text replaced. The maps outlive each test, so a test that loads something else
 * puts the shipped definitions back at its end.
 */
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "foundation/process_exit.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <cstring>
#include <memory>
#include <string>

// The fatal ends show message dialogs: these run under a display.
namespace {
// What a fatal box showed, copied while it was open, so a test can check it after the load has
// ended.
struct eShownBox {
    wxString message, ok, cancel;
    long style = 0;
};

class FirmwareDefinitions : public ::testing::Test {
protected:
    // The handler throws instead of returning, so the code that asked for the exit does not run
    // on, and endCode can catch the exit code.
    void SetUp() override { setProcessExitHandler([](int code) { throw eProcessExit{code}; }); }
    // Undoes what the tests leave in global state: the exit handler, the prompts flag that a fatal
    // end switches off, the kept variables and the project path.
    void TearDown() override
    {
        setProcessExitHandler({});
        setPromptsEnabledFlag(true);
        g_memoryMap.keptVariables.reset();
        g_memoryMap.clearProjectPath();
    }
    static eArray<wxString> folders(const std::string& folder)
    {
        eArray<wxString> list;
        list.add(wxString::FromUTF8(folder));
        return list;
    }
    // Answers the next "Launch browser" box with Quit and keeps what it showed.
    static void expectFatalBox(eShownBox& shown)
    {
        // The answer is only queued here and its callback runs later, when the box appears. It
        // writes through a reference, so the caller's eShownBox must live until the load has
        // ended. Button labels that are not there stay empty.
        ePromptAnswer answer;
        answer.button = wxCANCEL;
        answer.during = [&shown] {
            const ePromptRecord box = testPrompt().last();
            shown.message = box.message;
            shown.ok = box.choices.size() > 0 ? box.choices[0] : wxString();
            shown.cancel = box.choices.size() > 1 ? box.choices[1] : wxString();
            shown.style = box.style;
        };
        testPrompt().push(answer);
    }
    // Returns 0 when the run comes back normally, so an exit with code 0 would look the same; the
    // ends tested here use -1 and 1.
    static int endCode(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const eProcessExit& e) {
            return e.code;
        }
        return 0;
    }
    static std::string shipped(const char* kind, const char* name)
    {
        return eTestEnv::sourceDir() + "/resources/Xml/KestrelDesk/" + kind + "/" + name;
    }
    // Loading the folder ends the program with the box for a corrupted definition.
    static void expectCorruptedEnd(const std::string& folder)
    {
        // The fatal box's answer is queued behind those the test has already pushed, so a test
        // that expects an earlier warning must push its answer before calling this.
        eShownBox shown;
        expectFatalBox(shown);
        EXPECT_EQ(endCode([&] { g_memoryMap.loadFirmwareDefinitions(folders(folder), 84); }), -1);
        EXPECT_TRUE(shown.message.StartsWith("Corrupted firmware configuration file for version 84.x.\nPlease "
                                             "reinstall KestrelDesk software.\n"))
            << shown.message;
    }
    // A data folder with the shipped files, one text of the shipped definition replaced.
    static std::string editedShipped(const char* name, const std::string& from, const std::string& to)
    {
        // Replaces only the first occurrence. If the text is no longer in the shipped definition,
        // the test fails here by name rather than later with a puzzling load that succeeds.
        std::string text = eTestEnv::readFile(shipped("project", "project0_084.xml"));
        EXPECT_NE(text.find(from), std::string::npos) << from;
        if (text.find(from) != std::string::npos)
            text.replace(text.find(from), from.size(), to);
        // The edited file keeps the name project0_084.xml, because dataFolder takes the target's
        // file name from the source path.
        const std::string source = eTestEnv::freshFolder(std::string(name) + "_src") + "/project0_084.xml";
        eTestEnv::writeFile(source, text);
        return dataFolder(name, source, shipped("log", "log0_084.xml"));
    }
    // A data folder holding the given definition files.
    static std::string dataFolder(const char* name, const std::string& project, const std::string& log)
    {
        // Lays the files out in the project and log folders as the shipped data has them. An empty
        // path leaves that file out, which is how a missing definition is made.
        const std::string folder = eTestEnv::freshFolder(name);
        eTestEnv::run("mkdir -p '" + folder + "/Xml/KestrelDesk/project' '" + folder + "/Xml/KestrelDesk/log'");
        if (!project.empty())
            eTestEnv::writeFile(folder + "/Xml/KestrelDesk/project/" + project.substr(project.rfind('/') + 1),
                                eTestEnv::readFile(project));
        if (!log.empty())
            eTestEnv::writeFile(folder + "/Xml/KestrelDesk/log/" + log.substr(log.rfind('/') + 1),
                                eTestEnv::readFile(log));
        return folder;
    }
};

TEST_F(FirmwareDefinitions, ANewerVersionEndsTheProgramBeforeAnyFileIsRead)
{
    eShownBox shown;
    expectFatalBox(shown);
    // The folder does not exist, so looking for files first would give the message about a missing
    // file. Getting the one about newer software shows that the version, 85, is judged before
    // that.
    EXPECT_EQ(endCode([] { g_memoryMap.loadFirmwareDefinitions(folders("/nonexistent"), 85); }), -1);
    EXPECT_TRUE(shown.message.StartsWith("Newer KestrelDesk software is required\n\nConnection to this device "
                                         "requires KestrelDesk version 85.0 or later.\nYou can download the latest "
                                         "software from "))
        << shown.message;
    EXPECT_EQ(shown.ok, "Launch browser");
    EXPECT_EQ(shown.cancel, "Quit");
    // Only the icon bit is compared, since the style may carry other flags.
    EXPECT_EQ(shown.style & wxICON_ERROR, wxICON_ERROR);
    // After a fatal end no further prompts are wanted; TearDown turns them on again for the next
    // test.
    EXPECT_FALSE(promptsEnabledFlag());
}

TEST_F(FirmwareDefinitions, AMissingLogMapEndsTheProgram)
{
    // The project definition is there and only the log map is absent, so this box says missing,
    // where a file that is present but unusable says corrupted.
    const std::string folder = dataFolder("defs_nolog", shipped("project", "project0_084.xml"), "");
    eShownBox shown;
    expectFatalBox(shown);
    EXPECT_EQ(endCode([&] { g_memoryMap.loadFirmwareDefinitions(folders(folder), 84); }), -1);
    EXPECT_TRUE(shown.message.StartsWith("Missing firmware configuration file for version 84.x.\nPlease reinstall "
                                         "KestrelDesk software.\nYou can download the latest software from "))
        << shown.message;
}

TEST_F(FirmwareDefinitions, AMalformedTreeEndsTheProgram)
{
    // A group count of 40000 is refused by the tree parser, which shows its own warning before the
    // load gives up.
    const std::string folder =
        editedShipped("defs_badtree", "count=\"16\" type=\"eGroup\"", "count=\"40000\" type=\"eGroup\"");
    // Answers are used in the order they are pushed: this one goes to the parser's warning, and
    // the one pushed inside expectCorruptedEnd goes to the fatal box.
    testPrompt().pushButton(wxOK);  // the tree parser's warning
    expectCorruptedEnd(folder);
    // The tree parser's own warning came first.
    ASSERT_GE(testPrompt().records().size(), 2u);
    EXPECT_NE(testPrompt().records()[0].message.Find("40000"), wxNOT_FOUND) << testPrompt().records()[0].message;
}

// The device keeps its quota of the variables: a definition whose variables need more (the
// shipped ones take 19,232 bytes) cannot run one.
TEST_F(FirmwareDefinitions, VariablesBeyondTheQuotaEndTheProgram)
{
    // 19,232 bytes fit into 20K but not into 12K, so the quota alone turns a good definition into
    // a refused one.
    const std::string folder =
        editedShipped("defs_quota", "<variableQuota value=\"20K\"/>", "<variableQuota value=\"12K\"/>");
    expectCorruptedEnd(folder);
}

TEST_F(FirmwareDefinitions, TheShippedVersionLoadsAndASecondLoadReplacesEverything)
{
    g_memoryMap.loadFirmwareDefinitions(folders(eFolders::dataFolder().utf8_string()), 84);
    EXPECT_EQ(g_memoryMap.definitionVersion, 84);
    // Right after a load the working image equals the reference, so nothing counts as changed by
    // the user.
    EXPECT_TRUE(g_memoryMap.compareWithReference());
    EXPECT_EQ(std::memcmp(g_memoryMap.working().bytes, g_memoryMap.reference().bytes, imageLayout::imageSize), 0);
    const int32_t variables = g_memoryMap.variables.getCount();
    const int32_t channels = g_logMap.getChannelCount();
    ASSERT_GT(variables, 0);
    ASSERT_NE(g_memoryMap.findVarIndex("functions", "canbusKeyboards0"), -1);
    // A copy, because the next loads overwrite the working image that it is later compared with.
    const auto first = std::make_unique<eConfigImage>(g_memoryMap.working());
    EXPECT_TRUE(testPrompt().records().empty());

    // Version 2 has another set of variables. A load that added to the old ones instead of
    // replacing them would show up in the counts once version 84 is loaded again, and leftover
    // values would show up in the image bytes.
    const std::string old = dataFolder("defs_002", eTestEnv::sourceDir() + "/tests/model/memorymap/data/project0_002.xml",
                                       eTestEnv::sourceDir() + "/tests/model/logmap/data/log0_002.xml");
    g_memoryMap.loadFirmwareDefinitions(folders(old), 2);
    EXPECT_EQ(g_memoryMap.definitionVersion, 2);
    EXPECT_NE(g_memoryMap.variables.getCount(), variables);
    EXPECT_TRUE(g_memoryMap.compareWithReference());

    g_memoryMap.loadFirmwareDefinitions(folders(eFolders::dataFolder().utf8_string()), 84);
    EXPECT_EQ(g_memoryMap.variables.getCount(), variables);
    EXPECT_EQ(g_logMap.getChannelCount(), channels);
    EXPECT_EQ(std::memcmp(first->bytes, g_memoryMap.working().bytes, imageLayout::imageSize), 0);
    testPrompt().clear();
}

TEST_F(FirmwareDefinitions, TheDefaultProjectKeepsItsVariablesAndIsUntitled)
{
    g_memoryMap.loadFirmwareDefinitions(folders(eFolders::dataFolder().utf8_string()), 84);
    eMemoryMapVarEntry* node = g_memoryMap.getVar("zdx", "cameraTempMax");
    ASSERT_NE(node, nullptr);
    // The value is set, saved and then cleared, so the 90 read back can come only from the file.
    // The node pointer is used across the load, which works as long as loading a project leaves
    // the variable entries in place.
    node->setRaw(90);
    const std::string file = eTestEnv::freshFolder("default_project") + "/default.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), true));
    node->clear();
    // Saved from the shipped defaults, it reads back without a conversion note, so no summary.
    g_memoryMap.loadDefaultProject(wxString::FromUTF8(file));
    EXPECT_TRUE(testPrompt().records().empty()) << testPrompt().records()[0].message;
    EXPECT_EQ(node->getRaw(), 90);
    // The path stays empty although a file was read, so the default file is not taken for the
    // user's open project.
    EXPECT_EQ(g_memoryMap.projectPath, "");
    ASSERT_NE(g_memoryMap.keptVariables, nullptr);
    EXPECT_NE(g_memoryMap.keptVariables->GetRoot(), nullptr);
    // The reference follows the default project: with cameraTempMax at 90 the two images still
    // agree.
    EXPECT_TRUE(g_memoryMap.compareWithReference());

    testPrompt().clear();
    // Two boxes are expected in this order: the plain report of the file, then the fatal one,
    // which is read while it is open. This end has exit code 1, where the definition errors give
    // -1.
    testPrompt().pushButton(wxOK);  // "File not found!"
    wxString fatal;
    testPrompt().pushModal([&](wxDialog& d) {
        fatal = static_cast<wxMessageDialog&>(d).GetMessage();
        return wxID_OK;
    });
    EXPECT_EQ(endCode([&] { g_memoryMap.loadDefaultProject(wxString::FromUTF8(file + ".missing")); }), 1);
    EXPECT_NE(fatal.Find("Not able to load default project."), wxNOT_FOUND) << fatal;
    ASSERT_GE(testPrompt().records().size(), 2u);
    EXPECT_EQ(testPrompt().records()[0].message, "File not found!");
    // Back to the shipped defaults for the tests after this one.
    g_memoryMap.loadFirmwareDefinitions(folders(eFolders::dataFolder().utf8_string()), 84);
}
} // namespace
