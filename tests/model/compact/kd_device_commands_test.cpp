// What the device commands decide without a window: the "More..." menu, folders and file
// types, the version question, document dialogs, batch paths, the manual's address, the
// about text and the comment's length rule.
#include "model/compact/kd_device_commands.h"
#include "model/compact/maker_server.h"
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include <filesystem>
#include <fstream>

namespace {

// Converts explicitly from UTF-8, so that escaped bytes such as "\xC3\xA4" become the same
// character whatever the locale; the plain wxString constructor would convert them with the
// locale's encoding.
wxString u8(const char* text) { return wxString::FromUTF8(text); }

} // namespace

TEST(eKDMoreMenu, EntriesInOrderWithSeparatorsAndTheDeviceEntriesFollowingTheButton)
{
    // Both rounds use one table: the entries, their order and their texts stay the same without a
    // device, and only the enabled flag of some of them changes.
    for (bool withDevice : {true, false}) {
        const std::vector<eKDMenuEntry> entries = kdMoreMenuEntries("www.zentravol.example", withDevice);
        const struct {
            int id;
            const char* text;
            bool followsDevice;
        } expected[] = {
            {5000, "&Load project...", true},
            {5003, "&Save project...", true},
            {5111, "&Restore project to default...", true},
            {0, "", false},
            {25219, "Mount device from file...", false},
            {25220, "Mount device from www.zentravol.example...", false},
            {0, "", false},
            {25102, "Export CAN definition .CANX...", true},
            {25103, "Export CAN definition .DBC...", true},
            {25104, "Export CAN definition .HTML...", true},
            {0, "", false},
            {8296, "Settings...", false},
            {5014, "About...", false},
        };
        // Stops the test on a size mismatch, because the loop below indexes the expected table
        // with the positions of the returned list.
        ASSERT_EQ(entries.size(), std::size(expected));
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(entries[i].id, expected[i].id);
            EXPECT_EQ(entries[i].text, expected[i].text);
            // Entries that work on the current device are enabled only with one. Mounting,
            // settings and about stay enabled without it, and so do the separators, which have id
            // 0 and an empty text.
            EXPECT_EQ(entries[i].enabled, expected[i].followsDevice ? withDevice : true);
        }
    }
}

TEST(eKDMoreMenu, TheSiteNameComesFromTheServerSetting)
{
    // The site name is the address without its scheme and its trailing slash; port and path stay.
    setMakerServerAddress("http://127.0.0.1:8080/mirror/");
    EXPECT_EQ(makerSiteName(), "127.0.0.1:8080/mirror");
    // An empty address selects the built-in site again. It also undoes the change above, since the
    // setting outlives this test.
    setMakerServerAddress(wxString());
    EXPECT_EQ(makerSiteName(), "www.zentravol.example");
}

TEST(eKDProjectFiles, NamesFoldersAndFileTypesStayInsideThePerUserFolder)
{
    // Each unsuitable character becomes one underscore, counted in characters and not in bytes:
    // the two-byte "\xC3\xA4" gives a single "_". Dots stay inside a longer name, so "../etc"
    // becomes the plain folder name ".._etc". The names "." and ".." are replaced as a whole
    // because they would mean the folder itself or its parent, and an empty name becomes "_" so
    // that the device still gets a folder of its own.
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"kvq16", "kvq16"},   {"KVQ 16-DL_2.1", "KVQ 16-DL_2.1"}, {"../etc", ".._etc"}, {"..", "__"},
        {".", "_"},           {"", "_"},                           {"a/b\\c", "a_b_c"},  {"x|y*z?", "x_y_z_"},
        {"\xC3\xA4", "_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kdSafeDeviceName(u8(c.name)), c.safe);
        // Extension and folder are built from the same safe name, so a device's files and its
        // folder match.
        EXPECT_EQ(kdProjectExtension(u8(c.name)), wxString("vrn-") + c.safe);
        EXPECT_EQ(kdProjectFolder(u8(c.name)), eFolders::perUserFolder() + "/" + c.safe + "/");
    }
    EXPECT_EQ(kdProjectFileType("kvq16"), "Project file (*.vrn-kvq16)|*.vrn-kvq16");
    // Mounting is not bound to one device type, so its pattern accepts any device name after
    // "vrn-".
    EXPECT_EQ(kdMountFileType(), "Project file (*.vrn-*)|*.vrn-*");
    EXPECT_EQ(kdProductFolder(), eFolders::perUserFolder() + "/");
}

// A name typed without extension gets the one of the dialog's file type, so that the lists
// of Load and Mount find the file again; a name with any extension stays as typed.
TEST(eKDProjectFiles, SavedNamesWithoutExtensionGetTheFileTypes)
{
    // The extension comes from the first pattern of the wildcard, so swapping the CSV and trace
    // types changes the result for "/p/run". Only a dot in the file name counts as an extension:
    // "/p.d/KVQ16" still gets ".html", while "/p/my.gauge" stays. A pattern such as "*.vrn-*"
    // names no definite extension, so nothing is added, and an empty path stays empty.
    const struct {
        const char* path;
        const char* wildcard;
        const char* expected;
    } cases[] = {
        {"/p/mygauge", "Project file (*.vrn-KVQ16-DL)|*.vrn-KVQ16-DL", "/p/mygauge.vrn-KVQ16-DL"},
        {"/p/mygauge.vrn-KVQ16-DL", "Project file (*.vrn-KVQ16-DL)|*.vrn-KVQ16-DL", "/p/mygauge.vrn-KVQ16-DL"},
        {"/p/my.gauge", "Project file (*.vrn-KVQ16-DL)|*.vrn-KVQ16-DL", "/p/my.gauge"},
        {"/p/run", "CSV files|*.csv|Trace files|*.trace", "/p/run.csv"},
        {"/p/run", "Trace files|*.trace|CSV files|*.csv", "/p/run.trace"},
        {"/p/KVQ16", "DBC file (*.dbc)|*.dbc", "/p/KVQ16.dbc"},
        {"/p.d/KVQ16", "HTML file (*.html)|*.html", "/p.d/KVQ16.html"},
        {"/p/any", "Project file (*.vrn-*)|*.vrn-*", "/p/any"},
        {"", "DBC file (*.dbc)|*.dbc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kdPathWithExtension(c.path, c.wildcard), c.expected) << c.path << " " << c.wildcard;
}

TEST(eKDProjectFiles, OnlyTheMajorVersionAsks)
{
    // Version numbers are packed in two ways. Below 26000 the last decimal digit is the minor
    // version, so 15 is 1.5 and 25999 is 2599.9; from 26000 on it is the last two digits, so 26012
    // is 260.12. An empty question means that loading needs no confirmation, as for 12 and 15,
    // which share major version 1.
    const struct {
        int project, device;
        const char* question;
    } cases[] = {
        {12, 15, ""},
        {15, 15, ""},
        {20, 15, "Loading project from NEWER major version of firmware (2.0 => 1.5)."},
        {15, 20, "Loading project from OLDER major version of firmware (1.5 => 2.0)."},
        {26012, 26099, ""},
        {26012, 26105, "Loading project from OLDER major version of firmware (260.12 => 261.5)."},
        {25999, 26000, "Loading project from NEWER major version of firmware (2599.9 => 260.0)."},
        {0, 15, "Loading project from OLDER major version of firmware (0.0 => 1.5)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        // Majors are compared after unpacking, not the raw numbers: 25999 is smaller than 26000,
        // yet its major 2599 is above 260, so the project counts as newer.
        EXPECT_EQ(kdVersionQuestion(c.project, c.device), c.question);
    }
    EXPECT_EQ(kdFirmwareMajor(26012), 260);
    EXPECT_EQ(kdFirmwareMinor(26012), 12);
    EXPECT_EQ(kdFirmwareMajor(25999), 2599);
    EXPECT_EQ(kdFirmwareMinor(25999), 9);
}

TEST(eKDDocuments, DialogsOfTheFourDocumentCommands)
{
    const struct {
        int id;
        const char* title;
        const char* type;
        bool opened;
    } cases[] = {
        {25102, "Save .CANX file", "CANX file (*.canx)|*.canx", false},
        {25103, "Save .DBC file", "DBC file (*.dbc)|*.dbc", false},
        {25104, "Save .HTML file", "HTML file (*.html)|*.html", true},
        {25222, "Save Simple CAN API documentation", "HTML file (*.html)|*.html", true},
    };
    for (const auto& c : cases) {
        const eKDDocumentCommand* command = kdDocumentCommand(c.id);
        ASSERT_NE(command, nullptr) << c.id;
        // Title and file type are C strings, so their contents are compared and not their
        // pointers.
        EXPECT_STREQ(command->title, c.title);
        EXPECT_STREQ(command->fileType, c.type);
        EXPECT_EQ(command->openAfterwards, c.opened);
    }
    // Ids that save no document give a null pointer, which callers have to check before they use
    // the command.
    EXPECT_EQ(kdDocumentCommand(5014), nullptr);
    EXPECT_EQ(kdDocumentCommand(25221), nullptr);
}

TEST(eKDDocuments, BatchPathsRewriteTheFileNameOnly)
{
    // The export goes into a subfolder beside the archive, and the new suffix is added after the
    // archive's whole name, so "test.vrn-abc" becomes "canx/test.vrn-abc.canx".
    EXPECT_EQ(kdBatchExportPath("/d/test.vrn-abc", "canx", ".canx"), "/d/canx/test.vrn-abc.canx");
    EXPECT_EQ(kdBatchExportPath("/d/test.vrn-abc", "dbc", ".dbc"), "/d/dbc/test.vrn-abc.dbc");
    EXPECT_EQ(kdBatchExportPath("/d/test.vrn-abc", "html", ".html"), "/d/html/test.vrn-abc.html");
    // A folder named like an archive stays as it is.
    EXPECT_EQ(kdBatchExportPath("/d/test.vrn-x/test.vrn-abc", "canx", ".canx"), "/d/test.vrn-x/canx/test.vrn-abc.canx");
    EXPECT_EQ(kdBatchExportPath("/d/test.vrn-test.vrn-a", "dbc", ".dbc"), "/d/dbc/test.vrn-test.vrn-a.dbc");
}

TEST(eKDDocuments, TheBatchFolderIsASettingAndListsTestArchivesOnly)
{
    // An empty setting selects the default folder, whatever an earlier test has set.
    kdSetBatchFolder(wxString());
    EXPECT_EQ(kdBatchFolder(), eFolders::perUserFolder() + "/Developer/");
    const std::filesystem::path folder = std::filesystem::path(eFolders::perUserFolder().utf8_string()) / "batchlist";
    // Removes what an earlier run may have left, since an additional archive would change the
    // count below.
    std::filesystem::remove_all(folder);
    // A folder whose name fits the pattern must not be listed as an archive.
    std::filesystem::create_directories(folder / "test.vrn-dir");
    // The files are created with b before a, so the order checked below has to come from sorting.
    // The last three names each miss the "test.vrn-" prefix in a different way.
    for (const char* name : {"test.vrn-b", "test.vrn-a", "other.vrn-a", "test.vrn", "xtest.vrn-a"})
        std::ofstream(folder / name) << "x";
    kdSetBatchFolder(wxString::FromUTF8(folder.string()));
    // The trailing slash is added when the setting lacks it, so file names can be appended
    // directly.
    EXPECT_EQ(kdBatchFolder(), wxString::FromUTF8(folder.string()) + "/");
    const std::vector<wxString> archives = kdBatchArchives(kdBatchFolder());
    ASSERT_EQ(archives.size(), 2u);
    EXPECT_EQ(archives[0], wxString::FromUTF8((folder / "test.vrn-a").string()));
    EXPECT_EQ(archives[1], wxString::FromUTF8((folder / "test.vrn-b").string()));
    kdSetBatchFolder(wxString());
    // A missing folder gives an empty list and no exception.
    EXPECT_TRUE(kdBatchArchives(wxString::FromUTF8((folder / "missing").string())).empty());
}

TEST(eKDDocuments, TheManualIsOpenedOnlyFromAWebAddress)
{
    // The address is the update address, the escaped device name and "Manual.pdf". The scheme is
    // matched without regard to case but kept as written. Escaping turns the slash in "../.." into
    // "%2F", so the name stays one path segment. Another scheme, a missing host, a single slash
    // after the scheme, or a space or control character in the update address gives an empty
    // result.
    const struct {
        const char* update;
        const char* name;
        const char* address;
    } cases[] = {
        {"https://www.zentravol.example/files/devices/kvq16/", "kvq16",
         "https://www.zentravol.example/files/devices/kvq16/kvq16Manual.pdf"},
        {"HTTP://h/x/", "a b", "HTTP://h/x/a%20bManual.pdf"},
        {"http://h/", "../..", "http://h/..%2F..Manual.pdf"},
        {"", "kvq16", ""},
        {"file:///etc/", "kvq16", ""},
        {"javascript:alert(1)//", "x", ""},
        {"ftp://h/", "x", ""},
        {"http:///", "x", ""},
        {"https:/h/", "x", ""},
        {"http://h/a b/", "x", ""},
        {"http://h/\x01/", "x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        EXPECT_EQ(kdManualAddress(u8(c.update), u8(c.name)), c.address);
    }
}

TEST(eKDDocuments, AboutBox)
{
    EXPECT_EQ(kdAboutCaption(), "About Zentravol Kestrel Desk");
    // The escape character 0 turns off wxSplit's backslash handling, so the text is split at line
    // breaks only; the empty second line is kept as an element.
    const wxArrayString lines = wxSplit(kdAboutText("2.5-dev"), '\n', 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Kestrel Desk 2.5-dev");
    EXPECT_TRUE(lines[1].empty());
    EXPECT_FALSE(lines[2].empty());
    EXPECT_FALSE(lines[3].empty());
}

TEST(eKDComment, LongTextsAreShortenedAndOfferedAgain)
{
    // The limit is 20 bytes of UTF-8, not 20 characters. Eight euro signs take 24 bytes and are
    // cut to six, which is 18, because a seventh would make 21. In the last case 19 letters and a
    // two-byte character make 21, so that character is dropped whole and 19 remain.
    struct eCase {
        const char* typed;
        bool accepted;
        std::vector<wxString> told;
        std::vector<wxString> offered;  // what each question after the first started with
        const char* result;
    };
    const wxString tooLong24 = "Comment too long. It has 24 characters after encoding, but 20 characters is allowed.";
    const eCase cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", true, {}, {}, "ABCDEFGHIJKLMNOPQRST"},
        {"", true, {}, {}, ""},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", true,
         {tooLong24}, {u8("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC")},
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"ABCDEFGHIJKLMNOPQRS\xC3\xA4", true,
         {"Comment too long. It has 21 characters after encoding, but 20 characters is allowed."},
         {"ABCDEFGHIJKLMNOPQRS"}, "ABCDEFGHIJKLMNOPQRS"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<wxString> told, offered;
        int questions = 0;
        wxString text = "old";
        // The text goes in as the old comment and comes out as the accepted one. The first
        // callback asks the question, the second shows a message. After a text that is too long
        // the message comes first, then the question again with the shortened text.
        const bool accepted = kdAskComment(
            text,
            [&](wxString& value) {
                if (questions++ == 0) {
                    EXPECT_EQ(value, "old");
                    value = u8(c.typed);
                } else {
                    offered.push_back(value);  // accepted as offered
                }
                return true;
            },
            [&](const wxString& message) { told.push_back(message); });
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(text, u8(c.result));
    }
    // A false answer to the question cancels: the function returns false and shows no message.
    wxString text = "keep";
    EXPECT_FALSE(kdAskComment(text, [](wxString&) { return false; }, [](const wxString&) { ADD_FAILURE(); }));
}
