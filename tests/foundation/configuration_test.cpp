/*
 * Checks how eConfiguration keeps its settings: saving to and loading from an XML file, numbered
 * options, the attached shortcut table, and a separate wxConfig file reached through regConfig.
 * Options have to be registered before they can be loaded, saved or looked up, so the fixture
 * calls registerMainFrameOptions first. Most tests write a file or change fields, call load or
 * save, and then inspect the object or the file text. The XML path is shared by the tests, which
 * is why the fixture deletes the file before each one.
 */
#include "foundation/configuration.h"

#include "foundation/shortcut_manager.h"
#include "foundation/trace.h"
#include "support/scripted_prompt.h"
#include "platform/folders.h"
#include "support/test_env.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Supplies a configuration with the main frame options registered and no XML file on disk. The
// shortcut table is declared before the configuration that receives its address, so it is built
// first and destroyed last.
class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::remove(path().c_str());
        registerMainFrameOptions(config);
    }
    std::string path() const { return std::string(config.configPath().utf8_str()); }
    void writeConfig(const std::string& text)
    {
        // The folder may be missing, for instance after the test that removes it, so it is ensured
        // before the file is written.
        eFolders::ensureFolder(eFolders::perUserFolder());
        eTestEnv::writeFile(path(), text);
    }
    eShortcutManager shortcuts;
    eConfiguration config{&shortcuts};
};

// Puts the given elements inside the XML declaration and root element; the cases that need another
// root or broken XML write their text without it.
std::string wrap(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration version=\"1.0\">\n" + children +
           "</Configuration>\n";
}

} // namespace

TEST_F(ConfigurationTest, DefaultsAt96DpiMatchTheGoldenFile)
{
    // The panel size depends on the screen and ends up in the file, so the DPI is fixed before the
    // saved text is compared with the golden file character by character.
    config.applyScreenDpi(96);
    ASSERT_TRUE(config.save());
    std::string written = eTestEnv::readFile(path());
    std::string golden = eTestEnv::readFile(eTestEnv::sourceDir() + "/tests/foundation/data/config_96dpi.xml");
    EXPECT_EQ(written, golden);
    std::string out;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + path() + "'", &out), 0) << out;
}

TEST_F(ConfigurationTest, PanelSizeFollowsTheDpi)
{
    // The base size of 180 is for 96 DPI and the fraction is cut off: at 100 DPI, 180 x 100 / 96 =
    // 187.5 gives 187.
    struct Case {
        int ppi, size;
    } cases[] = {{96, 180}, {120, 225}, {144, 270}, {100, 187}};
    for (const Case& c : cases) {
        config.applyScreenDpi(c.ppi);
        EXPECT_EQ(config.panelSize, c.size) << c.ppi;
    }
}

TEST_F(ConfigurationTest, SaveCreatesTheFolderAndRoundTrips)
{
    // Removing the folder with all its contents forces save() to create it again.
    wxFileName::Rmdir(eFolders::perUserFolder(), wxPATH_RMDIR_RECURSIVE);
    config.colorScheme = 2;
    config.squareTables = false;
    // The name mixes a non-ASCII letter with characters that XML must escape, so both encoding and
    // escaping have to survive the round trip.
    config.referenceTrackName = wxString(L"N\u00fcrburgring & <Nord>");
    config.setOption(4, 128);
    shortcuts.setBinding("Toggle log", 'L', true, false, true);
    ASSERT_TRUE(config.save());

    eShortcutManager otherShortcuts;
    eConfiguration other(&otherShortcuts);
    registerMainFrameOptions(other);
    other.load();
    EXPECT_EQ(other.colorScheme, 2);
    EXPECT_FALSE(other.squareTables);
    EXPECT_EQ(other.referenceTrackName, config.referenceTrackName);
    EXPECT_EQ(other.getOption(4), 128);
    // Option 9 was never changed here, so it comes back with its registered default.
    EXPECT_EQ(other.getOption(9), 1);
    ASSERT_EQ(otherShortcuts.getCount(), 1);
    int32_t key = 0;
    // Each flag starts as the opposite of the value expected, so a getBinding that left one
    // unwritten would be noticed.
    bool ctrl = false, alt = true, shift = false;
    EXPECT_EQ(otherShortcuts.getBinding(0, key, ctrl, alt, shift), "Toggle log");
    EXPECT_EQ(key, 'L');
    EXPECT_TRUE(ctrl);
    EXPECT_FALSE(alt);
    EXPECT_TRUE(shift);
    // Scheme 2 ramp rebuilt after load.
    EXPECT_EQ(other.cellColourRamp[0], wxColour(0, 2, 253));
}

TEST_F(ConfigurationTest, LoadCases)
{
    // Each case pairs the text of a file with a check that runs on the configuration and shortcut
    // table after loading.
    struct Case {
        const char* name;
        std::string file;
        std::function<void(eConfiguration&, eShortcutManager&)> check;
    } cases[] = {
        {"other root is read all the same", "<other><config squareTables=\"0\"/></other>",
         [](eConfiguration& c, eShortcutManager&) { EXPECT_FALSE(c.squareTables); }},
        {"language above 1 becomes 0", wrap("<config language=\"5\"/>"),
         [](eConfiguration& c, eShortcutManager&) { EXPECT_EQ(c.language, 0); }},
        {"negative language kept", wrap("<config language=\"-1\"/>"),
         [](eConfiguration& c, eShortcutManager&) { EXPECT_EQ(c.language, -1); }},
        {"non-zero boolean is true", wrap("<config squareTables=\"0\"/><config squareTables=\"2\"/>"),
         [](eConfiguration& c, eShortcutManager&) { EXPECT_TRUE(c.squareTables); }},
        {"malformed boolean ignored", wrap("<config windowsSnap=\"1\"/><config windowsSnap=\"yes\"/>"),
         [](eConfiguration& c, eShortcutManager&) { EXPECT_TRUE(c.windowsSnap); }},
        {"trailing text ignored", wrap("<config panelSize=\"200px\" tablesDefaultSize=\" 3\"/>"),
         [](eConfiguration& c, eShortcutManager&) {
             // The whole attribute is dropped when text follows the number, so "200px" leaves the
             // default of 180 and is not read as 200. Leading blanks are accepted.
             EXPECT_EQ(c.panelSize, 180);
             EXPECT_EQ(c.tablesDefaultSize, 3);
         }},
        {"missing track name empties it", wrap("<config colorScheme=\"1\"/>"),
         [](eConfiguration& c, eShortcutManager&) {
             // A well-formed file without the track name clears the "kept" set before loading.
             // This is the opposite of a broken file, which leaves the name alone.
             EXPECT_EQ(c.referenceTrackName, "");
             EXPECT_EQ(c.colorScheme, 1);
             // Loading also rebuilds the ramp for the scheme read: in scheme 1 the red channel
             // equals the entry number, hence 10 for entry 10.
             EXPECT_EQ(c.cellColourRamp[10], wxColour(10, 100, 255));
         }},
        {"shortcut needs name and key",
         wrap("<config name=\"A\" key=\"\"/><config name=\"\" key=\"5\"/><config name=\"New\" key=\"340\" "
              "isCtrl=\"0\" isAlt=\"1\" isShift=\"x\"/>"),
         [](eConfiguration&, eShortcutManager& s) {
             // The entries with an empty name or an empty key are skipped. Loading adds to the
             // table without clearing it, so "New" follows "Existing" at index 1.
             ASSERT_EQ(s.getCount(), 2);  // "Existing" + "New"
             int32_t key = 0;
             bool ctrl, alt, shift;
             EXPECT_EQ(s.getBinding(1, key, ctrl, alt, shift), "New");
             EXPECT_EQ(key, 340);
             EXPECT_TRUE(alt);
             // A flag that cannot be parsed, here "x", counts as not pressed and does not reject
             // the shortcut.
             EXPECT_FALSE(shift);
         }},
        {"last element wins", wrap("<config gaugesSize=\"4\"/><config gaugesSize=\"6\" unknownKey=\"3\"/>"),
         [](eConfiguration& c, eShortcutManager&) { EXPECT_EQ(c.getOption(2), 6); }},
        {"not well-formed keeps the rest and resets the scheme", "<Configuration><config colorScheme=\"2\">",
         [](eConfiguration& c, eShortcutManager&) {
             // The file asks for scheme 2 and the object held 1, but a parse failure gives 0. The
             // other settings are left as they were.
             EXPECT_EQ(c.colorScheme, 0);
             EXPECT_EQ(c.referenceTrackName, "kept");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eShortcutManager shortcutTable;
        shortcutTable.setBinding("Existing", 1, false, false, false);
        eConfiguration cfg(&shortcutTable);
        registerMainFrameOptions(cfg);
        // Name and scheme start at values that differ from the defaults, so a check can tell a
        // setting that was kept from one that was reset.
        cfg.referenceTrackName = "kept";
        cfg.colorScheme = 1;
        writeConfig(c.file);
        cfg.load();
        c.check(cfg, shortcutTable);
    }
}

TEST_F(ConfigurationTest, MissingFileKeepsDefaultsAndSchemeZero)
{
    // An absent file acts like a malformed one: the scheme returns to 0 while the track name
    // stays.
    config.colorScheme = 2;
    config.referenceTrackName = "x";
    config.load();
    EXPECT_EQ(config.colorScheme, 0);
    EXPECT_EQ(config.referenceTrackName, "x");
}

TEST_F(ConfigurationTest, UnknownAttributesAreNotWrittenBack)
{
    writeConfig(wrap("<config strangeThing=\"7\" autosaveLog=\"1\"/>"));
    config.load();
    // Saving writes the known settings out anew and does not edit the loaded text, so an attribute
    // nobody registered disappears at the next save.
    ASSERT_TRUE(config.save());
    std::string text = eTestEnv::readFile(path());
    EXPECT_EQ(text.find("strangeThing"), std::string::npos);
    EXPECT_NE(text.find("<config autosaveLog=\"1\"/>"), std::string::npos);
}

TEST_F(ConfigurationTest, DuplicateOptionIdsSeeOnlyTheFirstButBothAreStored)
{
    // Reuses id 4 under a second name. Lookups by id stop at the first entry, so the value remains
    // 255 and not 9, while loading and saving go by name and reach both entries.
    config.addOption({4, "secondTable2dColour", 9});
    EXPECT_EQ(config.getOption(4), 255);
    config.setOption(4, 3);
    EXPECT_EQ(config.getOption(4), 3);
    EXPECT_EQ(config.getOption(10), 0);
    // No option has id 10: reading it gives 0 and setting it is silently without effect.
    config.setOption(10, 5);
    EXPECT_EQ(config.getOption(10), 0);
    writeConfig(wrap("<config secondTable2dColour=\"44\"/>"));
    config.load();
    // The file names only the second entry, so the first keeps the 3 set earlier.
    EXPECT_EQ(config.getOption(4), 3);
    ASSERT_TRUE(config.save());
    std::string text = eTestEnv::readFile(path());
    EXPECT_NE(text.find("<config table2dColour=\"3\"/>"), std::string::npos);
    EXPECT_NE(text.find("<config secondTable2dColour=\"44\"/>"), std::string::npos);
}

TEST_F(ConfigurationTest, FailedSaveKeepsTheOldFileAndIsTracedOnce)
{
    // Leaves a complete file behind that the failing saves must not damage; it has to be larger
    // than the 200-byte limit used below.
    ASSERT_TRUE(config.save());
    std::string before = eTestEnv::readFile(path());
    std::string tracePath = eTestEnv::freshFolder("cfgtrace") + "/trace.txt";
    // The size limit and the ignored signal apply to a whole process, and a lowered hard limit
    // cannot normally be raised again, so the failing saves run in a child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit below the file's size makes every save fail part-way.
        std::signal(SIGXFSZ, SIG_IGN);
        // By default SIGXFSZ would end the child; once it is ignored, a write past the limit
        // merely reports an error. The limit holds for the trace file as well, so its text must
        // stay under 200 bytes.
        openTraceFile(tracePath.c_str());
        struct rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 200;
        setrlimit(RLIMIT_FSIZE, &limit);
        config.colorScheme = 1;
        bool first = config.save();
        bool second = config.save();
        // Must come before _exit, which does not flush open stdio streams.
        openTraceFile(nullptr);
        // A failed expectation in the child would not reach the parent's test result, so the
        // checks are folded into the exit status. The child leaves through _exit so that it does
        // not go on to run the remaining tests.
        _exit(!first && !second && testPrompt().count() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(eTestEnv::readFile(path()), before);
    // Two saves failed, yet the trace holds the message once.
    EXPECT_EQ(eTestEnv::readTextFile(tracePath), "config.xml: could not save '" + path() + "'\n");
}

TEST_F(ConfigurationTest, RegConfigIsAPrivateFileInTheSettingsFolder)
{
    wxConfigBase& reg = config.regConfig();
    reg.Write("/Trace/lastFolder", "x");
    // The flush puts the entry on disk, where the file's mode and text are examined next.
    reg.Flush();
    const char* configHome = getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr);
    const wxString file = wxString::FromUTF8(configHome) + "/ZENTRAVOL/KESTREL.conf";
    ASSERT_TRUE(wxFileName::FileExists(file));
    EXPECT_FALSE(wxFileName::DirExists(wxString::FromUTF8(configHome) + "/ZENTRAVOL/ZENTRAVOL"));
    struct stat st{};
    ASSERT_EQ(stat(file.utf8_str(), &st), 0);
    // The mask covers the permission bits of group and others, so only the owner may have access.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_NE(eTestEnv::readFile(std::string(file.utf8_str())).find("lastFolder=x"), std::string::npos);
}

TEST(GlobalConfiguration, RegistersTheElevenMainFrameOptions)
{
    ASSERT_EQ(theConfiguration.options.getCount(), 11);
    // Names are compared as spelt because they are the attribute names in the XML file: after a
    // rename, a value saved under the old name would no longer be found.
    const char* names[] = {"autopositionWindows",   "skipProjectSaveDialog", "autosaveLog",
                           "gaugesSize",            "gaugesStyle",           "table2dColour",
                           "table2dDefaultSize",    "displaySystemTIme",     "stopLoggingWhenPaused",
                           "logShowDiagnosticInformation", "graphLogAllowMouseWheel"};
    // Ids do not follow the registration order: the option at index 1 has id 11. getOption takes
    // the id, whereas options[i] takes the position.
    int ids[] = {0, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(theConfiguration.options[i].name, names[i]);
        EXPECT_EQ(theConfiguration.options[i].id, ids[i]);
    }
    EXPECT_EQ(theConfiguration.getOption(4), 255);
}

TEST(RegConfig, EmptiedGroupTakesNewKeys)
{
    // Removing the last key of a group and writing another one must neither crash nor lose it.
    eConfiguration configuration;
    configuration.regConfig().Write("emptiedA", "1");
    configuration.regConfig().Write("emptiedB", "2");
    configuration.regConfig().Flush();
    configuration.deleteRegEntry("emptiedA");
    configuration.deleteRegEntry("emptiedB");
    // Deleting a key that was never written must be harmless.
    configuration.deleteRegEntry("neverThere");
    configuration.regConfig().Write("emptiedC", "3");
    configuration.regConfig().Flush();
    EXPECT_FALSE(configuration.regConfig().HasEntry("emptiedA"));
    EXPECT_EQ(configuration.regConfig().Read("emptiedC", ""), "3");
    // The file outlives this object, so the last key is removed to leave nothing for other tests.
    configuration.deleteRegEntry("emptiedC");
}
