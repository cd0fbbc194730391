// The per-user folders and the shipped files installed into them at every start.
#include "full/mdi/user_folders.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks that the user's folders are made and filled from the shipped files, using two fresh
// temporary trees instead of real ones. SetUp points one environment variable at each tree, and
// the code under test finds its paths through them, so both must be set before its first call.
// Each test makes the folders first, then installs; a second install in the same test plays the
// next program start. Results are read back from disk.
class eUserFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousDocuments = getenv("KESTREL_DOCUMENTS_DIR");
        // Below a folder that does not exist yet: the folders are made with their parents.
        documents = eTestEnv::freshFolder("user-folders") + "/not/yet";
        data = eTestEnv::freshFolder("user-folders-data");
        setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
        setenv("KESTREL_DATA_DIR", data.c_str(), 1);
        fs::create_directories(data + "/Resources/Firmware/KESTREL");
        fs::create_directories(data + "/Xml/KestrelDesk");
        eTestEnv::writeFile(data + "/Resources/Firmware/KESTREL/KESTREL_84_5.bin", "new firmware");
        // The test puts a user file of this same name in place, with other text, so an overwrite
        // would show in the content.
        eTestEnv::writeFile(data + "/Resources/Firmware/KESTREL/KESTREL_80_1.bin", "shipped old firmware");
        eTestEnv::writeFile(data + "/Resources/Firmware/KESTREL/OTHER_1.bin", "not ours");
        eTestEnv::writeFile(shipped(), "<layout version=\"2.1\">shipped</layout>\n");
    }
    void TearDown() override
    {
        setenv("KESTREL_DOCUMENTS_DIR", previousDocuments.c_str(), 1);
        unsetenv("KESTREL_DATA_DIR");
    }
    std::string user(const std::string& name) const { return documents + "/KestrelDesk/" + name; }
    std::string shipped() const { return data + "/Xml/KestrelDesk/programDefault.kvqlayout"; }

    std::string previousDocuments;
    std::string documents;
    std::string data;
};

} // namespace

TEST_F(eUserFolders, foldersAreMadeWithTheirParentsTracksOnlyForTheDisplayFamily)
{
    struct eCase {
        const char* name;
        eFamilyBuild family;
        bool tracks;
    };
    const eCase cases[] = {{"none", {}, false}, {"KVQ", {true, false, false}, false}, {"display", {false, true, false}, true}};
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, DEFAULT from the first case would satisfy the later ones even if they made
        // nothing.
        fs::remove_all(documents);
        ensureUserFolders(c.family);
        EXPECT_TRUE(fs::is_directory(user("DEFAULT")));
        EXPECT_EQ(fs::is_directory(user("TRACKS")), c.tracks);
    }
    EXPECT_EQ(deviceDesktopsPath(), wxString::FromUTF8(user("DEFAULT/desktops.kvqlayout")));
}

TEST_F(eUserFolders, firmwareIsAddedNeverReplacedAndTheDefaultsAreInstalled)
{
    ensureUserFolders({});
    // The user's copy has to be there before the install, so its folder is made by hand here.
    fs::create_directories(user("FIRMWARE"));
    eTestEnv::writeFile(user("FIRMWARE/KESTREL_80_1.bin"), "the user's copy");
    installUserFiles();
    EXPECT_EQ(eTestEnv::readFile(user("FIRMWARE/KESTREL_84_5.bin")), "new firmware");
    EXPECT_EQ(eTestEnv::readFile(user("FIRMWARE/KESTREL_80_1.bin")), "the user's copy");
    EXPECT_FALSE(fs::exists(user("FIRMWARE/OTHER_1.bin")));
    EXPECT_EQ(eTestEnv::readFile(user("programDefault.kvqlayout")), eTestEnv::readFile(shipped()));
    EXPECT_EQ(eTestEnv::readFile(user("userDefault.kvqlayout")), eTestEnv::readFile(shipped()));

    // The next start: the program default follows the shipped file, the user's edit stays.
    eTestEnv::writeFile(user("userDefault.kvqlayout"), "edited by the user");
    // Both defaults are changed, so the next install must treat them differently: this edit is
    // lost, the one above is kept.
    eTestEnv::writeFile(user("programDefault.kvqlayout"), "edited too");
    eTestEnv::writeFile(shipped(), "<layout version=\"2.1\">a newer one</layout>\n");
    installUserFiles();
    EXPECT_EQ(eTestEnv::readFile(user("programDefault.kvqlayout")), "<layout version=\"2.1\">a newer one</layout>\n");
    EXPECT_EQ(eTestEnv::readFile(user("userDefault.kvqlayout")), "edited by the user");
    // Written through a temporary file and a rename: nothing else is left in the folder.
    int entries = 0;
    // The iterator does not go into subfolders, so the firmware files are not counted.
    for (const auto& e : fs::directory_iterator(documents + "/KestrelDesk")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 4);  // DEFAULT, FIRMWARE and the two defaults
}

TEST_F(eUserFolders, anUnreadableShippedFileLeavesTheLastFallbackWhole)
{
    ensureUserFolders({});
    installUserFiles();
    const std::string before = eTestEnv::readFile(user("programDefault.kvqlayout"));
    // An empty text here would make the last comparison pass even if the install had emptied the
    // file.
    ASSERT_FALSE(before.empty());
    fs::remove(shipped());
    // The path still exists but cannot be read as a file, which is a different case from a shipped
    // file that is simply absent.
    fs::create_directory(shipped());  // a folder where the file should be
    installUserFiles();
    EXPECT_EQ(eTestEnv::readFile(user("programDefault.kvqlayout")), before);
}
