// The device commands of the compact window on the simulated bus: the "More..." menu, project
// files saved, loaded, refused and restored, devices mounted from files, documents, the
// manual, about, the batch export, the settings dialog, the trace clear command and the
// device comment.
#include "model/compact/developer_mode.h"
#include "model/compact/kd_device_commands.h"
#include "compact/kd_frame_statistics.h"
#include "compact/kd_trace_recorder.h"
#include "compact/kestrel_desk_window.h"
#include "model/compact/maker_server.h"
#include "foundation/configuration.h"
#include "foundation/default_browser.h"
#include "platform/folders.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/propertygrid/property_window.h"
#include "support/compact/canmatrix_reader.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/sim_bench_devices.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/kd_window_grid.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "support/ui/layout_check.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/zipstrm.h>
#include <wx/wfstream.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// 8-byte big-endian image: "Node" u8 @0 (1..10, default 5), "Base id" u16 @2 (CAN identifier of
// frame slot 0, default 0x500), "Gain" u16 @4 (default 100); channels "speed" and "rpm" in slot 0.
eKDDescriptorBuilder commandsDescriptor()
{
    eKDDescriptorBuilder b;
    // Multi-byte values lie high byte first, so "Base id" with its default 0x500 is stored as 05
    // at offset 2 and 00 at offset 3.
    b.littleEndian(false).variablesSize(8);
    b.heading("General");
    // The tests edit this row with 3, 7, 8 and 9. Each lies inside the limits and differs from the
    // default 5, so an edit can be told from a restored image.
    b.add(eKDVar::u8("Node", 0).limits(1, 10).withDefault(5));
    // The default 0x500 is 1280 in decimal, the number the documents test looks for in the frame
    // line of the exported DBC. Changing it here means changing that text too.
    b.add(eKDVar::u16("Base id", 2).withRole(0x20).limits(0, 0x7FF).withDefault(0x500));
    b.add(eKDVar::u16("Gain", 4).limits(0, 1000).withDefault(100));
    b.addChannel(eKDChan::u16("speed\nkm/h", 0, 0).scaled(1, 10, 0, 1));
    b.addChannel(eKDChan::u16("rpm", 2, 0));
    b.channelGroupEnd();
    return b;
}

// Reads the bytes as UTF-8 whatever the locale, so the three bytes E2 82 AC of the comment test
// become one euro character.
wxString u8(const std::string& text) { return wxString::FromUTF8(text); }

wxString repeated(const wxString& text, int times)
{
    wxString out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// One simulated device and one keypad on a simulated bus with the window on top. At the start of
// each test row 0 is the device and row 1 the keypad. Dialogs are answered from the scripted
// prompt, and addresses the window opens land in a list instead of a browser.
class eKDWindowCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This address is kept outside the fixture, so it is set again for each test and does not
        // carry over from an earlier one.
        setMakerServerAddress(wxString());
        device.setTypeName("kvq16");
        device.setComment("bench");
        device.descriptor = commandsDescriptor().build();
        // The device starts on the descriptor's defaults, with "Node" at 5. The restore test
        // relies on this when it takes the starting image as the expected defaults.
        device.variables = kdDefaultImage(device.descriptor);
        testBus.attach(device);
        testBus.attach(pad);
        // Projects saved by an earlier test or run would otherwise still lie here and make the
        // checks for existing and absent files meaningless.
        fs::remove_all(perUser() + "/kvq16");
        // Both nodes are attached before the window is built on the bus, so that it can list them:
        // the tests address the device as row 0 and the keypad as row 1 from their first line.
        window = kdWindowOnBus(testBus);
        // The launcher is installed globally and holds a pointer to this fixture, so it must be
        // taken out again before the fixture goes.
        installBrowserLauncher([this](const wxString& address) {
            opened.push_back(address);
            return true;
        });
    }
    // Undoes the setup in an order that matters: first the launcher that points to this fixture,
    // then the window while the bus and nodes it works with still exist, and last a short run of
    // the event loop for whatever the closed window left pending.
    void TearDown() override
    {
        installBrowserLauncher(nullptr);
        window.reset();
        eTestEnv::pumpEvents(10);
    }

    static std::string perUser() { return eFolders::perUserFolder().utf8_string(); }
    // The window's own record of a device, as opposed to the simulated node behind it. The index
    // counts devices without keypads and is not checked. Several tests compare both sides, since
    // an edit has to reach the record and the node.
    eKDDevice& windowDevice(size_t i = 0) { return *window->getDevices()[i]; }

    // Runs the command synchronously: any dialog it opens is answered before this returns, so the
    // answers must be queued beforehand. Menu commands use the default type; the same kind of
    // identifier on a button needs wxEVT_BUTTON.
    void command(int id, wxEventType type = wxEVT_MENU)
    {
        wxCommandEvent event(type, id);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // Counts over the whole life of the simulated device, so tests take the count before a step
    // and compare the difference afterwards.
    size_t requestsOf(uint8_t code) const
    {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const eSimRequest& r : device.requests)
            n += r.code == code;
        return n;
    }
    ePropertyDescriptor* gridRow(const wxString& label) { return kdGridRow(*window, label); }
    // Changes "Node" through the grid; the device gets it through its write command.
    void editNode(int value)
    {
        ePropertyDescriptor* node = gridRow("Node");
        // A failed assertion leaves this helper but not the test that called it. It still keeps
        // the null pointer from being used on the next line.
        ASSERT_TRUE(node);
        *node->intValue() = value;
        window->onPropertyChanged(node);
        // "Node" lies at offset 0 of the image. Checking the simulated device here proves that the
        // edit went over the bus before the test builds on it.
        ASSERT_EQ(device.variables[0], value);
    }
    // Saves the selected device through the command into path.
    void saveAs(const std::string& path)
    {
        // The path is queued first because the file dialog opens and is answered inside the
        // command.
        testPrompt().pushText(u8(path));
        command(kdIdSaveProject);
    }
    void loadFrom(const std::string& path)
    {
        testPrompt().pushText(u8(path));
        command(kdIdLoadProject);
    }
    // Writes the device's present image to a fresh folder and returns the path. The prompt records
    // are cleared afterwards, so a test that goes on to count prompts starts from zero.
    std::string savedProject(const std::string& name)
    {
        const std::string path = eTestEnv::freshFolder("commands-" + name) + "/" + name + ".vrn-kvq16";
        saveAs(path);
        testPrompt().clear();
        return path;
    }
    // The columns read here are 0 for the type name, 2 for a value that is "N/A" on keypads, 5 for
    // the comment and 6 for the In/Out text.
    wxString rowText(long row, int column) const { return window->deviceList()->GetItemText(row, column); }
    long rowCount() const { return window->deviceList()->GetItemCount(); }
    bool toolEnabled(int id) const { return window->projectToolBar()->GetToolEnabled(id); }

    // Members are destroyed in reverse order, so the window, declared after the bus and the nodes,
    // goes before them even if it was not reset explicitly.
    eKDTestBus testBus;
    eSimCompactDevice device{"kvq16", 1};
    eSimCanopenKeypad pad{"pad", 0x15, 994, 1};
    std::unique_ptr<eKestrelDeskWindow> window;
    // Addresses in the order the window asked to open them. Tests that check several cases clear
    // the list between them.
    std::vector<wxString> opened;
};

// Archives that must not load, with the reader's text.
struct eBrokenArchive {
    const char* name;
    std::string bytes;
    // The text the window is expected to put in parentheses after the "Failed to load file" line.
    const char* error;
};

// Derives each damaged archive from a good one, which must be a complete project file. It also
// leaves a helper file with the ending ".noversion" beside the good one.
std::vector<eBrokenArchive> brokenArchives(const std::string& good)
{
    const std::string whole = eTestEnv::readFile(good);
    std::string badCrc = whole;
    // A zip local file header starts with this signature, holds the entry's CRC at offset 14 and
    // its name from offset 30. Flipping one bit of the CRC leaves the archive's structure whole,
    // so the damage shows up when this entry's data is read.
    for (size_t at = 0; (at = badCrc.find("PK\x03\x04", at)) != std::string::npos; at += 4)
        if (badCrc.compare(at + 30, 13, "variables.bin") == 0)
            badCrc[at + 14] = char(badCrc[at + 14] ^ 0x01);
    // The central directory repeats the CRC, at offset 16 with the name from offset 46. Both
    // copies get the same flipped bit, so they agree with each other and disagree with the data,
    // whichever copy a reader uses.
    for (size_t at = 0; (at = badCrc.find("PK\x01\x02", at)) != std::string::npos; at += 4)
        if (badCrc.compare(at + 46, 13, "variables.bin") == 0)
            badCrc[at + 16] = char(badCrc[at + 16] ^ 0x01);
    // The same entries but "version.bin".
    const std::string noVersionPath = good + ".noversion";
    {
        // The streams live in a block of their own so that they are closed, and the copy is
        // completely on disk, before it is read back for the list below.
        wxFFileInputStream in(u8(good), "rb");
        wxZipInputStream zip(in);
        wxFFileOutputStream out(u8(noVersionPath), "wb");
        wxZipOutputStream copy(out);
        while (wxZipEntry* e = zip.GetNextEntry()) {
            // The caller owns each entry it is given. The pointer frees the one that is left out,
            // and release() hands the others to CopyEntry, which takes ownership.
            std::unique_ptr<wxZipEntry> entry(e);
            if (entry->GetInternalName() != "version.bin")
                copy.CopyEntry(entry.release(), zip);
        }
        // Closing writes the central directory, without which the copy would be cut short instead
        // of just lacking one entry.
        copy.Close();
    }
    // Three of the four share one text: without a readable archive, "version.bin" is reported
    // missing just as if it had been left out. The entry with the changed CRC is found but cannot
    // be read, and is named itself.
    return {
        {"not a zip", "this is not an archive", "Entry 'version.bin' is missing."},
        {"cut", whole.substr(0, whole.size() / 2), "Entry 'version.bin' is missing."},
        {"bad entry CRC", badCrc, "File 'variables.bin' could not be read."},
        {"no version.bin", eTestEnv::readFile(noVersionPath), "Entry 'version.bin' is missing."},
    };
}

} // namespace

TEST_F(eKDWindowCommands, theMoreMenuFollowsTheSetCommentButton)
{
    ASSERT_EQ(window->getSelectedRow(), 0);
    std::unique_ptr<wxMenu> menu = window->buildMoreMenu();
    const wxMenuItemList& items = menu->GetMenuItems();
    // Ten commands and three separators. With separators at 3, 6 and 10 the groups hold 3, 2, 3
    // and 2 commands.
    ASSERT_EQ(items.size(), 13u);
    std::vector<int> separators;
    int index = 0;
    for (const wxMenuItem* item : items) {
        if (item->IsSeparator())
            separators.push_back(index);
        ++index;
    }
    EXPECT_EQ(separators, (std::vector<int>{3, 6, 10}));
    EXPECT_EQ(menu->GetLabel(kdIdMountFromWeb), "Mount device from www.zentravol.example...");
    for (int id : {kdIdLoadProject, kdIdSaveProject, kdIdRestoreProject, kdIdExportCanx, kdIdExportDbc,
                   kdIdExportHtml, kdIdMountFromFile, kdIdMountFromWeb, kdIdSettings, kdIdAbout})
        EXPECT_TRUE(menu->IsEnabled(id)) << id;

    wxString status;
    window->selectDevice(1, true, true, status, 50);  // the keypad
    // Entries without an identifier are passed over. For a keypad the commands that need no device
    // stay enabled: mounting, settings and about.
    for (const eKDMenuEntry& entry : window->moreMenuEntries())
        if (entry.id)
            EXPECT_EQ(entry.enabled, entry.id == kdIdMountFromFile || entry.id == kdIdMountFromWeb ||
                                         entry.id == kdIdSettings || entry.id == kdIdAbout)
                << entry.id;
    // Row -1 leaves nothing selected. The menu is built again afterwards, since the one built
    // above reflects the earlier selection.
    window->selectDevice(-1, false, false, status, 50);
    menu = window->buildMoreMenu();
    EXPECT_FALSE(menu->IsEnabled(kdIdLoadProject));
    EXPECT_FALSE(menu->IsEnabled(kdIdExportHtml));
    EXPECT_TRUE(menu->IsEnabled(kdIdAbout));
}

TEST_F(eKDWindowCommands, savedProjectIsAZipAndLoadingItWritesItsImageBack)
{
    // A copy taken before the edit below, to compare with the device once the project has been
    // loaded back.
    const std::vector<uint8_t> savedImage = device.variables;
    // The setup removed this folder, so the save can succeed only if the folder has been created
    // again by then.
    const std::string path = perUser() + "/kvq16/p.vrn-kvq16";
    saveAs(path);
    ASSERT_EQ(testPrompt().count(), 1u);
    // Kept as a copy, because the load further down adds a record of its own and moves what last()
    // refers to.
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.kind, "file");
    EXPECT_EQ(asked.message, "Save project file");
    EXPECT_EQ(asked.caption, "Project file (*.vrn-kvq16)|*.vrn-kvq16");
    ASSERT_EQ(asked.choices.size(), 2u);
    // For a file dialog the first choice is the starting folder and the second the file name
    // offered, here none.
    EXPECT_EQ(asked.choices[0], u8(perUser() + "/kvq16/"));
    EXPECT_EQ(asked.choices[1], "");
    // Masked, so that further style bits on the dialog do not matter.
    EXPECT_EQ(asked.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    ASSERT_TRUE(fs::is_regular_file(path));
    std::string out;
    // unzip -t reads each entry and checks its CRC, which shows that another zip program accepts
    // the file as well.
    EXPECT_EQ(eTestEnv::run("unzip -t '" + path + "'", &out), 0) << out;

    editNode(9);
    // Counted after the edit, so that a write the edit itself caused is not taken for one made by
    // the load.
    const size_t writes = requestsOf(0xF4);
    loadFrom(path);
    const ePromptRecord load = testPrompt().last();
    EXPECT_EQ(load.message, "Load project file");
    EXPECT_EQ(load.caption, "Project file (*.vrn-kvq16)|*.vrn-kvq16");
    EXPECT_EQ(load.choices[0], u8(perUser() + "/kvq16/"));
    EXPECT_EQ(load.style & (wxFD_OPEN | wxFD_FILE_MUST_EXIST), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // One prompt for the save dialog and one for the load dialog. A version question would have
    // been a third.
    EXPECT_EQ(testPrompt().count(), 2u) << "the same major version asks nothing";
    // One request has to carry the image back, and it is the last one the device sees. The grid is
    // checked too, since it must be refreshed from the loaded image and not keep showing 9.
    EXPECT_EQ(requestsOf(0xF4), writes + 1);
    EXPECT_EQ(device.requests.back().code, 0xF4);
    EXPECT_EQ(device.variables, savedImage);
    EXPECT_EQ(*gridRow("Node")->intValue(), 5);
}

// A project saved under a name without extension gets the device's, so that Load lists it.
TEST_F(eKDWindowCommands, aProjectNameWithoutExtensionGetsTheDevicesOne)
{
    saveAs(perUser() + "/kvq16/mygauge");
    EXPECT_TRUE(fs::is_regular_file(perUser() + "/kvq16/mygauge.vrn-kvq16"));
    EXPECT_FALSE(fs::exists(perUser() + "/kvq16/mygauge"));
    testPrompt().clear();
}

// The keys the More... menu shows beside Load and Save project work in the window; with
// -dev, so do the keys of the two commands without a menu entry.
TEST_F(eKDWindowCommands, theMenusKeysAndTheDeveloperKeysRunTheirCommands)
{
    const struct {
        bool developer;
        int modifiers;
        int key;
        const char* asked;
    } cases[] = {
        {false, wxMOD_CONTROL, 'S', "Save project file"},
        {false, wxMOD_CONTROL, 'O', "Load project file"},
        {true, wxMOD_CONTROL | wxMOD_SHIFT, 'A', "Save Simple CAN API documentation"},
        {false, wxMOD_CONTROL | wxMOD_SHIFT, 'A', nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.key) << " developer " << c.developer);
        // The old window goes first, so that two windows are not on the same bus at once.
        window.reset();
        // The flag is global and is up just while the window is being built, so it cannot leak
        // into later cases or tests. The window has to take note of it during construction.
        developerMode = c.developer;
        window = kdWindowOnBus(testBus);
        developerMode = false;
        window->Show();
        // The simulated key goes to whichever window has the keyboard focus, so without activation
        // it would not arrive here.
        ASSERT_TRUE(eTestEnv::activateWindow(window.get()));
        testPrompt().clear();
        testPrompt().pushText(wxString());  // the file dialog is cancelled
        wxUIActionSimulator sim;
        sim.Char(c.key, c.modifiers);
        // The key arrives as an ordinary event of the toolkit. Running the loop gives it time to
        // reach the window and to open the dialog, if there is one.
        eTestEnv::pumpEvents(200);
        if (c.asked) {
            ASSERT_EQ(testPrompt().count(), 1u);
            EXPECT_EQ(testPrompt().last().message, c.asked);
        } else {
            // Without the developer flag the same key must open nothing. The queued answer was
            // then not used, and is cleared so that it cannot answer a later dialog.
            EXPECT_EQ(testPrompt().count(), 0u);
            testPrompt().clear();
        }
        window->Hide();
    }
    testPrompt().reset();
}

TEST_F(eKDWindowCommands, anotherMajorVersionAsksBeforeLoading)
{
    const struct {
        // Versions as the plain numbers of the version frame. The small ones read in tenths, 15 as
        // 1.5, and the large ones in hundredths, 26012 as 260.12 and 26105 as 261.5. 12 and 15
        // share the major version 1, so that case loads without a question.
        int project, device;
        const char* question;  // "" = loads without asking
        int answer;
    } cases[] = {
        {12, 15, "", 0},
        {20, 15, "Loading project from NEWER major version of firmware (2.0 => 1.5).", wxOK},
        {15, 20, "Loading project from OLDER major version of firmware (1.5 => 2.0).", wxOK},
        {20, 15, "Loading project from NEWER major version of firmware (2.0 => 1.5).", wxCANCEL},
        {26012, 26105, "Loading project from OLDER major version of firmware (260.12 => 261.5).", wxOK},
    };
    eKDDevice& d = windowDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.project << " into " << c.device << " answer " << c.answer);
        // The version takes two bytes, high byte first: 26012 is 0x659C, so byte 2 gets 0x65 and
        // byte 3 gets 0x9C. It is put into the window's record before saving, because the saved
        // file takes its version from there.
        d.versionFrame[2] = uint8_t(c.project >> 8);
        d.versionFrame[3] = uint8_t(c.project);
        const std::string path = savedProject("v" + std::to_string(c.project));
        const std::vector<uint8_t> saved = device.variables;
        // The device answers every selection with its version frame.
        d.versionFrame[2] = device.versionFrame[2] = uint8_t(c.device >> 8);
        // From here on the window's record and the simulated node both carry the device's version,
        // so the project file alone holds the other one.
        d.versionFrame[3] = device.versionFrame[3] = uint8_t(c.device);
        // The edit has to differ from the saved value. That value is 5 at first, so 8 is used; the
        // cancelled case leaves 8 on the device, so the next one saves 8 and edits to 9.
        const int edit = saved[0] == 8 ? 9 : 8;
        editNode(edit);
        const std::vector<uint8_t> edited = device.variables;
        const size_t writes = requestsOf(0xF4);
        // Answers are used in the order they are asked for: first the path for the file dialog,
        // then the button for the version question.
        testPrompt().pushText(u8(path));
        if (c.answer)
            testPrompt().pushButton(c.answer);
        command(kdIdLoadProject);
        const auto records = testPrompt().records();
        // With an empty question the file dialog must be the only prompt. Otherwise the question
        // comes second, after the project's version has been read from the chosen file.
        if (!*c.question) {
            EXPECT_EQ(records.size(), 1u);
        } else {
            ASSERT_EQ(records.size(), 2u);
            const ePromptRecord& q = records[1];
            EXPECT_EQ(q.kind, "labelled");
            EXPECT_EQ(q.message, c.question);
            EXPECT_EQ(q.caption, "Zentravol Kestrel Desk");
            EXPECT_EQ(q.style, wxOK | wxCANCEL | wxICON_INFORMATION);
            ASSERT_GE(q.choices.size(), 1u);
            // The first label replaces the text of the OK button.
            EXPECT_EQ(q.choices[0], "Load anyway");
        }
        // Cancelling must leave the edited value in both places, on the device and in the window's
        // record, and send no write. Agreeing must bring back the saved image with a single write.
        if (c.answer == wxCANCEL) {
            EXPECT_EQ(requestsOf(0xF4), writes);
            EXPECT_EQ(device.variables, edited);
            EXPECT_EQ(d.variableImage[0], edit);
        } else {
            EXPECT_EQ(requestsOf(0xF4), writes + 1);
            EXPECT_EQ(device.variables, saved);
        }
        testPrompt().clear();
    }
}

TEST_F(eKDWindowCommands, damagedFilesAreReportedAndChangeNothing)
{
    const std::string good = savedProject("good");
    // 7 differs from the 5 stored in the good project, so even a partly loaded archive would show
    // as a changed value.
    editNode(7);
    const std::vector<uint8_t> image = device.variables;
    const size_t gridRows = window->propertyGrid()->heldDescriptors().size();
    const size_t writes = requestsOf(0xF4);
    for (const eBrokenArchive& broken : brokenArchives(good)) {
        SCOPED_TRACE(broken.name);
        const std::string path = eTestEnv::freshFolder("broken") + "/b.vrn-kvq16";
        eTestEnv::writeFile(path, broken.bytes);
        loadFrom(path);
        const wxString expected = u8("Failed to load file " + path + ".\n(" + broken.error + ")");
        // The list holds message texts and leaves out the file dialog, so exactly one entry means
        // one error message and no follow-up question.
        EXPECT_EQ(promptMessages(), std::vector<wxString>{expected});
        EXPECT_EQ(device.variables, image);
        EXPECT_EQ(windowDevice().variableImage[0], 7);
        EXPECT_EQ(window->propertyGrid()->heldDescriptors().size(), gridRows);
        testPrompt().clear();

        // Mounting it adds nothing either.
        const long rows = rowCount();
        testPrompt().pushText(u8(path));
        command(kdIdMountFromFile);
        EXPECT_EQ(promptMessages(), std::vector<wxString>{expected});
        EXPECT_EQ(rowCount(), rows);
        EXPECT_EQ(window->getDevices().size(), 1u);
        testPrompt().clear();
    }
    // Checked after the loop, so it covers loading and mounting of all the damaged archives
    // together.
    EXPECT_EQ(requestsOf(0xF4), writes);
}

TEST_F(eKDWindowCommands, restoreAsksThenWritesTheDefaultsOrRenumbersTheKeypad)
{
    // The device still has the image built from the descriptor's defaults, so this copy is what a
    // restore must write.
    const std::vector<uint8_t> defaults = device.variables;
    editNode(9);
    const size_t writes = requestsOf(0xF4);
    // No comes first, to show that the question alone changes nothing; Yes then runs the same
    // command on the same edited image.
    testPrompt().pushButton(wxNO);
    command(kdIdRestoreProject);
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.message, "You are about restoring all parameters to default values. Are you sure?");
    EXPECT_EQ(asked.caption, "Zentravol Kestrel Desk");
    // No is the default button, so pressing Enter by habit does not overwrite the parameters.
    EXPECT_EQ(asked.style, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    EXPECT_EQ(requestsOf(0xF4), writes);
    EXPECT_EQ(device.variables[0], 9);

    testPrompt().pushButton(wxYES);
    command(kdIdRestoreProject);
    EXPECT_EQ(requestsOf(0xF4), writes + 1);
    EXPECT_EQ(device.variables, defaults);
    EXPECT_EQ(*gridRow("Node")->intValue(), 5);

    // The keypad: only its node id goes back to 0x15.
    wxString status;
    ASSERT_TRUE(window->selectDevice(1, true, true, status, 50));
    // A keypad's grid holds a single row, its node id, so index 0 is enough to find it.
    ePropertyDescriptor* node = window->propertyGrid()->heldDescriptors()[0];
    *node->intValue() = 0x17;
    window->onPropertyChanged(node);
    // Frames need simulated time to reach the keypad and be answered. The clock moves only when
    // told to, so the node id is checked after this step.
    testBus.clock.clock.advanceMs(20);
    ASSERT_EQ(pad.nodeId, 0x17);
    ASSERT_EQ(rowText(1, 6), kdKeypadInOutText(0x17));
    // Taken after the change to 0x17, so that the frames counted below belong to the restore
    // alone.
    const size_t before = testBus.written().size();
    testPrompt().pushButton(wxYES);
    command(kdIdRestoreProject);
    testBus.clock.clock.advanceMs(20);
    EXPECT_EQ(pad.nodeId, 0x15);
    EXPECT_EQ(window->getKeypads()[0].nodeId, 0x15);
    EXPECT_EQ(rowText(1, 6), kdKeypadInOutText(0x15)) << "the Info text is rebuilt";
    const auto written = testBus.written();
    ASSERT_EQ(written.size(), before + 1) << "one SDO, nothing else";
    // A CANopen SDO request goes to 0x600 plus the node id. The keypad still listens under its old
    // number at this point, hence 0x600 + 0x17 = 0x617 and not 0x615.
    EXPECT_EQ(written.back().frame.id & 0x7FF, 0x617u);
    // 0x2F starts an expedited SDO write of one byte. Bytes 1 to 3 name the object, and the value
    // follows in byte 4.
    EXPECT_EQ(written.back().frame.data[0], 0x2F);
    EXPECT_EQ(written.back().frame.data[4], 0x15);
    ASSERT_EQ(window->propertyGrid()->heldDescriptors().size(), 1u);
    EXPECT_EQ(*window->propertyGrid()->heldDescriptors()[0]->intValue(), 0x15);
}

TEST_F(eKDWindowCommands, mountedDevicesComeAfterTheDevicesAndBeforeTheKeypads)
{
    window->SetSize(1240, 700);
    window->Show();
    const std::string path = savedProject("mounted");
    ASSERT_EQ(rowCount(), 2);
    ASSERT_TRUE(window->button(kdIdUpgrade));
    // Both buttons are switched on by hand, so that finding them disabled later proves that
    // selecting the mounted device turned them off.
    window->button(kdIdUpgrade)->Enable();
    window->button(kdIdTools)->Enable();
    const size_t frames = testBus.written().size();

    testPrompt().pushText(u8(path));
    command(kdIdMountFromFile);
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.message, "Open project file");
    EXPECT_EQ(asked.caption, "Project file (*.vrn-*)|*.vrn-*");
    EXPECT_EQ(asked.choices[0], u8(perUser() + "/"));
    EXPECT_EQ(asked.choices[1], "");
    EXPECT_EQ(asked.style & (wxFD_OPEN | wxFD_FILE_MUST_EXIST), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Rows are now the bus device, the mounted one and the keypad. The mounted device takes row 1
    // and moves the keypad to row 2.
    ASSERT_EQ(rowCount(), 3);
    EXPECT_EQ(rowText(1, 0), "kvq16");
    EXPECT_EQ(rowText(1, 5), "bench");
    EXPECT_EQ(rowText(2, 2), "N/A") << "the keypad stays last";
    EXPECT_EQ(window->getSelectedRow(), 1);
    EXPECT_FALSE(windowDevice(1).online);
    wxListCtrl* list = window->deviceList();
    for (long i = 0; i < 3; ++i) {
        wxListItem item;
        item.SetId(i);
        // The list fills in only the fields named in the mask, so without it the image index would
        // not be read. Image 0 marks the mounted row, and -1 means no image.
        item.SetMask(wxLIST_MASK_IMAGE);
        list->GetItem(item);
        EXPECT_EQ(item.GetImage(), i == 1 ? 0 : -1) << i;
        EXPECT_EQ(list->GetItemState(i, wxLIST_STATE_SELECTED) != 0, i == 1) << i;
    }
    EXPECT_TRUE(window->button(kdIdSetComment)->IsEnabled());
    EXPECT_TRUE(window->button(kdIdUserManual)->IsEnabled());
    EXPECT_FALSE(window->button(kdIdUpgrade)->IsEnabled());
    EXPECT_FALSE(window->button(kdIdTools)->IsEnabled());
    for (int id : {kdIdRestoreProject, kdIdLoadProject, kdIdSaveProject})
        EXPECT_TRUE(toolEnabled(id)) << id;
    EXPECT_EQ(*gridRow("Node")->intValue(), 5);
    eTestEnv::pumpEvents(5);
    eTestEnv::saveScreenshot(window.get(), "kestrel_desk_window_mounted_device");

    // The same file may be mounted twice. The second copy is a device of its own and goes behind
    // the first, at row 2, again ahead of the keypad.
    testPrompt().pushText(u8(path));
    command(kdIdMountFromFile);
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(window->getDevices().size(), 3u);
    EXPECT_EQ(window->getSelectedRow(), 2);
    EXPECT_EQ(testBus.written().size(), frames) << "mounting touches no bus";
    window->Hide();
}

TEST_F(eKDWindowCommands, aMountedDeviceWorksOfflineWithoutTheBus)
{
    const std::string path = savedProject("offline");
    testPrompt().pushText(u8(path));
    command(kdIdMountFromFile);
    ASSERT_EQ(window->getSelectedRow(), 1);
    testPrompt().clear();
    // Counted before the whole series of offline commands and compared at its end, so a frame sent
    // by any one of them would be noticed.
    const size_t frames = testBus.written().size();

    ePropertyDescriptor* node = gridRow("Node");
    *node->intValue() = 3;
    window->onPropertyChanged(node);
    EXPECT_EQ(windowDevice(1).variableImage[0], 3);
    // The copy is saved with "Node" at 3, while the file loaded next holds 5, so the value read
    // afterwards shows that the load took effect.
    const std::string copy = eTestEnv::freshFolder("offline-copy") + "/c.vrn-kvq16";
    saveAs(copy);
    EXPECT_TRUE(fs::is_regular_file(copy));
    loadFrom(path);
    EXPECT_EQ(windowDevice(1).variableImage[0], 5);
    testPrompt().pushButton(wxYES);
    command(kdIdRestoreProject);
    const std::string canx = eTestEnv::freshFolder("offline-export") + "/o.canx";
    testPrompt().pushText(u8(canx));
    command(kdIdExportCanx);
    EXPECT_TRUE(fs::is_regular_file(canx));
    testPrompt().pushModal([](wxDialog& dialog) {
        static_cast<wxTextEntryDialog&>(dialog).SetValue("offline");
        return int(wxID_OK);
    });
    command(kdIdSetComment, wxEVT_BUTTON);
    EXPECT_EQ(rowText(1, 5), "offline");
    EXPECT_EQ(windowDevice(1).comment, "offline");
    // All 20 bytes of the field are compared, so the zero padding behind the seven letters is
    // checked as well.
    EXPECT_EQ(std::memcmp(windowDevice(1).info.comment, "offline\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    // The bus device is of the same type and was saved into the same project. Its comment must
    // stay, since the new one belongs to the selected row.
    EXPECT_EQ(rowText(0, 5), "bench");
    EXPECT_EQ(testBus.written().size(), frames);
    // The restore question is the only message. Offline writes must not end in a report that the
    // device gives no answer.
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{"You are about restoring all parameters to default values. Are you sure?"});
}

TEST_F(eKDWindowCommands, theWebWizardCancelledMountsNothing)
{
    testPrompt().pushButton(wxID_CANCEL);
    command(kdIdMountFromWeb);
    EXPECT_EQ(promptCount("modal"), 1u);
    EXPECT_EQ(testPrompt().last().caption, "fileBrowserWizard");
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(window->getDevices().size(), 1u);
}

TEST_F(eKDWindowCommands, documentsAreWrittenWhereChosenAndPagesOpened)
{
    const std::string folder = eTestEnv::freshFolder("documents");
    // An empty check skips the outside tool: the DBC has none here and is read with canmatrix
    // after the loop instead.
    const struct {
        int id;
        const char* title;
        const char* type;
        const char* file;
        bool opened;
        const char* check;  // command that must accept the file
    } cases[] = {
        {kdIdExportCanx, "Save .CANX file", "CANX file (*.canx)|*.canx", "d.canx", false, "xmllint --noout"},
        {kdIdExportDbc, "Save .DBC file", "DBC file (*.dbc)|*.dbc", "d.dbc", false, ""},
        {kdIdExportHtml, "Save .HTML file", "HTML file (*.html)|*.html", "d.html", true, "xmllint --html --noout"},
        {kdIdSaveSimpleCanApi, "Save Simple CAN API documentation", "HTML file (*.html)|*.html", "api.html", true,
         "xmllint --html --noout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        opened.clear();
        const std::string path = folder + "/" + c.file;
        testPrompt().pushText(wxString());  // Cancel first
        command(c.id);
        EXPECT_FALSE(fs::exists(path));
        const ePromptRecord asked = testPrompt().last();
        EXPECT_EQ(asked.message, c.title);
        EXPECT_EQ(asked.caption, c.type);
        EXPECT_EQ(asked.choices[0], u8(perUser() + "/")) << "the product folder, not the project folder";
        // The type name is offered as the file name, unlike in the project dialogs, which offer
        // none.
        EXPECT_EQ(asked.choices[1], "kvq16");
        EXPECT_EQ(asked.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_TRUE(opened.empty());

        testPrompt().pushText(u8(path));
        command(c.id);
        ASSERT_TRUE(fs::is_regular_file(path));
        // Documents meant for reading are opened right after writing, as a file address. The CAN
        // definitions are only written.
        if (c.opened)
            EXPECT_EQ(opened, std::vector<wxString>{"file://" + u8(path)});
        else
            EXPECT_TRUE(opened.empty());
        if (*c.check) {
            std::string out;
            EXPECT_EQ(eTestEnv::run(std::string(c.check) + " '" + path + "'", &out), 0) << out;
            // The tool must accept the file and also stay silent, so a mere warning counts as a
            // failure.
            EXPECT_EQ(out, "");
        }
        EXPECT_TRUE(promptMessages().empty());
        testPrompt().clear();
    }
    // The DBC reads in canmatrix with the device's frame.
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/canmatrix_dbc.py' '" +
                                folder + "/d.dbc'",
                            &out),
              0)
        << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    // 1280 is 0x500, the default of "Base id", so the exported frame follows the variable image of
    // the device.
    EXPECT_NE(out.find("F 1280 0 "), std::string::npos) << out;

    // No device in state "okay": nothing is asked.
    wxString status;
    window->selectDevice(1, true, true, status, 50);
    command(kdIdExportCanx);
    // The keypad is selected, so the command must end before it opens a file dialog. No answer is
    // queued for one.
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(eKDWindowCommands, theManualOpensOnlyAWebAddress)
{
    command(kdIdUserManual, wxEVT_BUTTON);
    EXPECT_EQ(opened, std::vector<wxString>{"https://www.zentravol.example/files/devices/kvq16/kvq16Manual.pdf"});

    const struct {
        const char* update;
    } refused[] = {{"file:///etc/"}, {""}, {"javascript:x//"}};
    // Each case replaces the update address in the window's record, from which the manual's
    // address is built. Something that does not give a web address must leave the launcher
    // uncalled and a line in the trace.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.update);
        opened.clear();
        windowDevice().updateAddress = r.update;
        // A new capture for each case, so the text found below cannot come from the one before.
        eTraceCapture trace;
        window->openUserManual(0);
        EXPECT_TRUE(opened.empty());
        EXPECT_NE(trace.text().find("User manual not opened"), std::string::npos) << trace.text();
    }
}

TEST_F(eKDWindowCommands, aboutBox)
{
    command(kdIdAbout);
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord about = testPrompt().last();
    EXPECT_EQ(about.kind, "message");
    EXPECT_EQ(about.caption, "About Zentravol Kestrel Desk");
    EXPECT_EQ(about.style, wxOK | wxCENTRE);
    EXPECT_TRUE(about.message.StartsWith("Kestrel Desk 2.5\n\n"));
    // Three line breaks give four pieces, one of them the empty line behind the version. The zero
    // turns off wxSplit's escape character.
    EXPECT_EQ(wxSplit(about.message, '\n', 0).size(), 4u);
}

TEST_F(eKDWindowCommands, theBatchExportsEveryTestArchiveOfTheDeveloperFolder)
{
    const std::string good = savedProject("batch");
    const std::string folder = eTestEnv::freshFolder("developer");
    // Three files for three outcomes: a good archive to export, a damaged one to report, and one
    // whose name does not start with "test." and is passed over.
    fs::copy_file(good, folder + "/test.vrn-abc");
    eTestEnv::writeFile(folder + "/test.vrn-bad", "damaged");
    eTestEnv::writeFile(folder + "/other.vrn-abc", "not taken");
    for (const char* sub : {"canx", "dbc", "html"})
        fs::create_directories(folder + "/" + sub);
    // The folder is a global setting, so it is emptied again right after the command and later
    // tests do not find this one.
    kdSetBatchFolder(u8(folder));
    eTraceCapture trace;
    command(kdIdBatchExport);
    kdSetBatchFolder(wxString());
    // The output keeps the archive's whole name and adds its own ending, so archives of different
    // device types cannot overwrite each other.
    EXPECT_TRUE(fs::is_regular_file(folder + "/canx/test.vrn-abc.canx"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/dbc/test.vrn-abc.dbc"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/html/test.vrn-abc.html"));
    EXPECT_FALSE(fs::exists(folder + "/canx/test.vrn-bad.canx"));
    // In a batch the HTML pages are written without being opened, unlike with the single export
    // command.
    EXPECT_TRUE(opened.empty());
    // The device from the good archive stays in the window beside the one on the bus; the damaged
    // archive adds none.
    EXPECT_EQ(window->getDevices().size(), 2u);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{u8("Failed to load file " + folder +
                                                         "/test.vrn-bad.\n(Entry 'version.bin' is missing.)")});
    const std::string& traced = trace.text();
    EXPECT_NE(traced.find("=========================\nprocessing: " + folder + "/test.vrn-abc\n"), std::string::npos)
        << traced;
    EXPECT_NE(traced.find("processing: " + folder + "/test.vrn-bad\n"), std::string::npos);
    testPrompt().clear();

    // A missing subfolder: the writer's message for each file.
    fs::remove_all(folder + "/dbc");
    // With the damaged archive gone, the messages below can come only from the writer that finds
    // no folder.
    fs::remove(folder + "/test.vrn-bad");
    fs::copy_file(good, folder + "/test.vrn-def");
    kdSetBatchFolder(u8(folder));
    command(kdIdBatchExport);
    kdSetBatchFolder(wxString());
    EXPECT_EQ(promptMessages(),
              (std::vector<wxString>{u8("Failed to create file '" + folder + "/dbc/test.vrn-abc.dbc'."),
                                     u8("Failed to create file '" + folder + "/dbc/test.vrn-def.dbc'.")}));
    // The missing DBC folder does not end the work on an archive: its other formats are still
    // written, and the next archive follows.
    EXPECT_TRUE(fs::is_regular_file(folder + "/canx/test.vrn-def.canx"));
    // Two devices were there already, and this run mounts both archives, the first of them for a
    // second time.
    EXPECT_EQ(window->getDevices().size(), 4u);
}

TEST_F(eKDWindowCommands, settingsAreStoredOnOkOnly)
{
    eKDTraceRecorder& recorder = window->traceRecorder();
    // Both settings start from 0, so that the change to 1 below is a real change, whatever was
    // stored before.
    recorder.setExtension(0);
    recorder.setSaveMethod(0);
    std::vector<wxString> labels;
    wxString title;
    // Cancel: nothing changes.
    testPrompt().pushModal([&](wxDialog& dialog) {
        // A cast to a reference throws if another kind of dialog opens, so the script cannot go on
        // with the wrong one.
        auto& settings = dynamic_cast<ePropertyWindow&>(dialog);
        title = settings.GetTitle();
        // The scripted prompt does not put the dialog on screen itself. It is shown here for the
        // screenshot and the layout check, which need real sizes.
        settings.Show();
        eTestEnv::pumpEvents(20);
        eTestEnv::saveScreenshot(&settings, "kestrel_desk_settings");
        EXPECT_LAYOUT_OK(&settings);
        settings.Hide();
        for (ePropertyDescriptor* d : settings.grid->heldDescriptors()) {
            // The label column holds the label whole.
            EXPECT_GT(settings.grid->GetSplitterPosition(), settings.grid->GetTextExtent(d->label).x) << d->label;
            labels.push_back(d->label);
            // Both rows are changed before the cancel, so the zeros checked afterwards show that
            // the edits were dropped and not merely never made.
            settings.grid->ChangePropertyValue(d->property, 1L);
        }
        return int(wxID_CANCEL);
    });
    command(kdIdSettings);
    EXPECT_EQ(title, "Zentravol Kestrel Desk settings");
    EXPECT_EQ(labels, (std::vector<wxString>{"Default trace file extension", "Trace save method"}));
    EXPECT_EQ(recorder.getExtension(), 0);
    EXPECT_EQ(recorder.getSaveMethod(), 0);

    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& settings = dynamic_cast<ePropertyWindow&>(dialog);
        for (ePropertyDescriptor* d : settings.grid->heldDescriptors())
            settings.grid->ChangePropertyValue(d->property, 1L);
        // The press is sent through the button's own handler besides returning wxID_OK, so the
        // dialog's handling of OK runs as it would for a user.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(settings.okButton);
        settings.okButton->GetEventHandler()->ProcessEvent(ok);
        return int(wxID_OK);
    });
    command(kdIdSettings);
    EXPECT_EQ(recorder.getExtension(), 1);
    EXPECT_EQ(recorder.getSaveMethod(), 1);
    // Read back from disk, so the values are known to be stored and not just set in the recorder.
    const std::string file = eTestEnv::readFile((eFolders::settingsFolder() + "/KESTREL.conf").utf8_string());
    EXPECT_NE(file.find("traceExtension=1"), std::string::npos) << file;
    EXPECT_NE(file.find("traceSaveMethod=1"), std::string::npos) << file;
    auto* newClear = dynamic_cast<wxButton*>(window->FindWindow(kdIdTraceClear));
    auto* startStop = dynamic_cast<wxButton*>(window->FindWindow(kdIdTraceSave));
    ASSERT_TRUE(newClear && startStop);
    // With the direct method and no open file there is nothing to start anew, so this button is
    // disabled and the other one offers to start.
    EXPECT_EQ(newClear->GetLabel(), "&New trace");
    EXPECT_FALSE(newClear->IsEnabled());
    EXPECT_EQ(startStop->GetLabel(), "&Start trace");

    // Direct with an open file, then Buffered: the file is closed.
    const std::string trace = eTestEnv::freshFolder("settings-trace") + "/t.trace";
    ASSERT_TRUE(recorder.openDirect(u8(trace)));
    // The file was opened on the recorder behind the window's back, so the window has to be told
    // to bring its buttons up to date.
    window->updateTraceButtons();
    EXPECT_EQ(startStop->GetLabel(), "&Stop trace");
    EXPECT_TRUE(newClear->IsEnabled());
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& settings = dynamic_cast<ePropertyWindow&>(dialog);
        // Index 1 is "Trace save method", as the order of the labels above shows. 0 selects the
        // buffered method and 1 the direct one.
        settings.grid->ChangePropertyValue(settings.grid->heldDescriptors()[1]->property, 0L);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(settings.okButton);
        settings.okButton->GetEventHandler()->ProcessEvent(ok);
        return int(wxID_OK);
    });
    command(kdIdSettings);
    EXPECT_FALSE(recorder.isDirectOpen());
    // Changing the method closes the trace but keeps the file that has been recorded so far.
    EXPECT_TRUE(fs::is_regular_file(trace));
    EXPECT_EQ(recorder.getSaveMethod(), 0);
    EXPECT_EQ(newClear->GetLabel(), "&Clear trace");
    EXPECT_TRUE(newClear->IsEnabled());
    EXPECT_EQ(startStop->GetLabel(), "&Save trace");
    recorder.setExtension(0);
}

TEST_F(eKDWindowCommands, clearTraceEmptiesTheListsAndTheStatistics)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    window->recordFrame(0x181, data, 8, 1000);
    window->recordFrame(0x182, data, 8, 2000);
    window->updateActiveFlags();
    // A plain row is enough here: the test is about the list being emptied, not about how its rows
    // come in.
    window->frameLogList()->InsertItem(0, "x");
    // These preconditions stop the test if a list was empty from the start, since the checks after
    // the command would then prove nothing.
    ASSERT_EQ(window->frameStatisticsModel().entries().size(), 2u);
    ASSERT_EQ(window->frameStatisticsList()->GetItemCount(), 2);
    ASSERT_FALSE(window->traceRecorder().queuedFrames().empty());
    command(kdIdTraceClear, wxEVT_BUTTON);
    EXPECT_TRUE(window->frameStatisticsModel().entries().empty());
    EXPECT_EQ(window->frameStatisticsList()->GetItemCount(), 0);
    EXPECT_EQ(window->frameLogList()->GetItemCount(), 0);
    EXPECT_TRUE(window->traceRecorder().queuedFrames().empty());
    // The time base starts again.
    EXPECT_EQ(window->frameStatisticsModel().elapsedMicroseconds(), 0u);
}

TEST_F(eKDWindowCommands, theCommentIsCheckedWrittenAndShown)
{
    // Queues an answer for the next text dialog. The text is captured by value because the dialog
    // opens after this call has returned; the variable behind the pointer must live until then. It
    // receives the text the dialog came up with, read before it is replaced.
    auto enter = [](const wxString& text, wxString* offered = nullptr) {
        testPrompt().pushModal([text, offered](wxDialog& dialog) {
            auto& entry = static_cast<wxTextEntryDialog&>(dialog);
            if (offered)
                *offered = entry.GetValue();
            entry.SetValue(text);
            return int(wxID_OK);
        });
    };
    // A copy of the block as it was, because the write replaces all of it and the fields other
    // than the comment must survive.
    const eKDDeviceInfoBlock before = device.info;

    wxString first;
    // Twenty letters fill the field to its last byte and leave no room for a closing zero, so a
    // reader must go by the length.
    enter("ABCDEFGHIJKLMNOPQRST", &first);
    command(kdIdSetComment, wxEVT_BUTTON);
    EXPECT_EQ(first, "bench");
    EXPECT_EQ(testPrompt().last().caption, "textEntry");
    ASSERT_EQ(device.requests.back().code, 0xF5);
    // The request carries 32 bytes, more than the 20 of the comment, so the type name and the
    // lowest firmware version travel along and are checked below.
    EXPECT_EQ(device.requests.back().body.size(), 32u);
    EXPECT_EQ(std::memcmp(device.info.comment, "ABCDEFGHIJKLMNOPQRST", 20), 0);
    EXPECT_EQ(std::memcmp(device.info.typeName, before.typeName, 11), 0);
    EXPECT_EQ(device.info.lowestFirmwareMajor, before.lowestFirmwareMajor);
    EXPECT_EQ(rowText(0, 5), "ABCDEFGHIJKLMNOPQRST");
    testPrompt().clear();

    // Eight euro signs are 24 bytes: refused, then six are offered.
    const wxString euro = u8("\xE2\x82\xAC");
    wxString again;
    // Three prompts follow one another in a single command: the text that is too long, the message
    // about it, and the dialog again with a shortened text.
    enter(repeated(euro, 8));
    testPrompt().pushButton(wxOK);
    enter(euro + euro, &again);
    command(kdIdSetComment, wxEVT_BUTTON);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Comment too long. It has 24 characters after encoding, but "
                                                      "20 characters is allowed."});
    // Six signs take 18 bytes and a seventh would make 21, so the offer is cut at a whole
    // character and not at byte 20.
    EXPECT_EQ(again, repeated(euro, 6));
    EXPECT_EQ(std::memcmp(device.info.comment, "\xE2\x82\xAC\xE2\x82\xAC\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    EXPECT_EQ(rowText(0, 5), euro + euro);
    testPrompt().clear();

    // The reply may come on 53.
    device.replyIdentifier = 53;
    enter("on 53");
    command(kdIdSetComment, wxEVT_BUTTON);
    EXPECT_TRUE(promptMessages().empty());
    EXPECT_EQ(std::memcmp(device.info.comment, "on 53\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    EXPECT_EQ(rowText(0, 5), "on 53");
    // Back to the usual reply identifier, so that the remaining steps differ in the comment alone.
    device.replyIdentifier = 52;
    testPrompt().clear();

    // Empty clears.
    enter("");
    command(kdIdSetComment, wxEVT_BUTTON);
    // The length is given explicitly, so the string really holds 20 zero bytes to compare with.
    EXPECT_EQ(std::memcmp(device.info.comment, std::string(20, '\0').data(), 20), 0);
    EXPECT_EQ(rowText(0, 5), "");
    testPrompt().clear();

    // Cancel: nothing sent.
    const size_t requests = device.requests.size();
    testPrompt().pushButton(wxID_CANCEL);
    command(kdIdSetComment, wxEVT_BUTTON);
    EXPECT_EQ(device.requests.size(), requests);
    testPrompt().clear();

    // Refused: the row keeps its text, the record has the new one.
    device.refuseCode = 0xF5;
    enter("refused");
    // Answers the failure message, which opens after the device has refused the request.
    testPrompt().pushButton(wxOK);
    command(kdIdSetComment, wxEVT_BUTTON);
    ASSERT_EQ(promptMessages().size(), 1u);
    EXPECT_TRUE(promptMessages()[0].StartsWith("Failed to set user comment.\n(")) << promptMessages()[0];
    EXPECT_EQ(rowText(0, 5), "");
    EXPECT_EQ(windowDevice().comment, "refused");
    // The device still has the empty comment of the earlier step, so the refused text did not
    // reach it.
    EXPECT_EQ(std::memcmp(device.info.comment, std::string(20, '\0').data(), 20), 0);
}

// The bench's Switchbox: the DBC its "Export CAN definition .DBC..." writes decodes the frames
// the device sent to what the Channels view shows for them.
TEST(eKDWindowCommandsBench, theExportedDbcDecodesTheBusLogAsTheChannelsViewShowsIt)
{
    // This test has no fixture, so the order of the locals does its work: the bus and the device
    // are declared before the window and outlive it.
    eKDTestBus testBus;
    eSimCompactDevice switchbox{"switchbox", 1};
    describeBenchSwitchbox(switchbox);
    testBus.attach(switchbox);
    auto window = kdWindowOnBus(testBus);
    ASSERT_EQ(window->getSelectedRow(), 0);
    testBus.communication->setFilter(0, 0xFFFFFFFFu);

    const std::string dbc = eTestEnv::freshFolder("commands-bench") + "/switchbox.dbc";
    testPrompt().pushText(u8(dbc));
    wxCommandEvent exportDbc(wxEVT_MENU, kdIdExportDbc);
    window->GetEventHandler()->ProcessEvent(exportDbc);
    EXPECT_TRUE(promptMessages().empty());
    ASSERT_TRUE(fs::is_regular_file(dbc));

    switchbox.startChannelFrames(20000);
    // The device sends a cycle every 20 ms, so these 12 ticks of 10 ms cover about six cycles.
    for (int i = 0; i < 12; ++i) {
        testBus.clock.clock.advanceMs(10);
        window->onTick();
    }
    // Stopped before the waiting time below, so that no newer frame can arrive between the values
    // shown and the last frames in the log.
    switchbox.stopChannelFrames();
    // The view follows at the display rate: one display period of ticks puts the last values up.
    for (int t = 0; t < eKestrelDeskWindow::displayPeriodMs; t += 50) {
        testBus.clock.clock.advanceMs(50);
        window->onTick();
    }
    // The last frame of each message of the file is what the view shows now (the device's
    // replies on 52 are no messages).
    const eCanmatrixFile messages = readWithCanmatrix(dbc);
    std::map<uint32_t, eSimFrame> last;
    for (const eBusLogEntry& e : testBus.bus.framesFrom("switchbox")) {
        // The simulated bus marks an extended identifier with bit 0x20000000, the reader's frame
        // table with 0x80000000. So 0x18FF1500 would be 0x38FF1500 in the log and 0x98FF1500 as a
        // key, and the mark has to be translated before the lookup.
        const bool extended = e.frame.id & 0x20000000u;
        if (messages.frames.count((e.frame.id & 0x1FFFFFFFu) | (extended ? 0x80000000u : 0)))
            last[e.frame.id] = e.frame;
    }
    // Guards against an empty comparison: with no frames matched, the checks below would pass
    // without having looked at anything.
    ASSERT_GE(last.size(), 2u);
    std::string lines;
    for (const auto& [id, frame] : last)
        lines += canmatrixFrameLine(id & 0x1FFFFFFFu, id & 0x20000000u, frame.data);
    eTestEnv::writeFile(dbc + ".frames", lines);
    const eCanmatrixFile file = readWithCanmatrix(dbc, dbc + ".frames");
    EXPECT_TRUE(file.errors.empty()) << (file.errors.empty() ? "" : file.errors.front());
    // One decoded line for each frame written, so none was skipped by the reader.
    ASSERT_EQ(file.decoded.size(), last.size());

    wxListCtrl& list = *window->channelList();
    size_t compared = 0;
    for (const auto& [line, values] : file.decoded)
        for (const auto& [signal, value] : values) {
            SCOPED_TRACE(signal);
            long row = -1;
            // Rows are matched by name alone, and a later match would replace an earlier one, so
            // this needs channel names that occur once, as on this device.
            for (long r = 0; r < list.GetItemCount(); ++r)
                if (list.GetItemText(r, 0).Strip(wxString::both) == u8(signal))
                    row = r;
            ASSERT_GE(row, 0);
            wxString text = list.GetItemText(row, 1);
            // An enumeration shows its name followed by the number in parentheses, and the DBC
            // gives the number, so just that part is kept.
            if (text.EndsWith(")") && text.Find('(') != wxNOT_FOUND)
                text = text.AfterLast('(').BeforeLast(')');
            double shown = 0;
            ASSERT_TRUE(text.ToCDouble(&shown)) << text;
            // Counts the digits behind the point: "12.50" has length 5 and its point at 2, which
            // gives 5 - 2 - 1 = 2.
            const int decimals = text.Find('.') == wxNOT_FOUND ? 0 : int(text.length() - size_t(text.Find('.')) - 1);
            // The view rounds to the digits it shows, so it may differ from the decoded value by
            // half of the last one, 0.005 with two decimals. The small addition absorbs
            // floating-point error.
            EXPECT_NEAR(shown, value, 0.5 * std::pow(10.0, -decimals) + 1e-9) << text;
            ++compared;
        }
    // At least five signals must have been compared, so a file that lost some of the device's
    // channels does not pass unnoticed.
    EXPECT_GE(compared, 5u);
    // The window is closed while the bus still exists, and the event loop then finishes what is
    // left of it.
    window.reset();
    eTestEnv::pumpEvents(10);
}
