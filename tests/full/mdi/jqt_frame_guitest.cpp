// The full front end's main frame as start-up builds it, on the bench's device: menus, tool
// bars, titles, status panes, desktops, the refresh timer and the close question.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/device_tool_bar.h"
#include "full/deviceservices/frame_connect_host.h"
#include "full/mdi/choose_pane_type.h"
#include <wx/app.h>
#include "full/mdi/jqt_frame.h"
#include "model/projectitems/undo_history.h"
#include "full/mdi/keys_wizard.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "app/my_app.h"
#include "full/mdi/status_bar.h"
#include "full/mdi/status_diagnostics.h"
#include "model/logview/log_channels_xml.h"
#include "model/logmap/log_map.h"
#include "core/communication.h"
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/shortcut_manager.h"
#include "platform/folders.h"
#include "foundation/ui_utilities.h"
#include "foundation/user_cipher.h"
#include "support/ui/full_front_end.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/recording_pane.h"
#include "support/ui/screen_dpi.h"
#include "ui/element_toolbar.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include "model/logview/log_channels_xml.h"
#include "full/mdi/status_diagnostics.h"
#include "model/logmap/log_map.h"
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every command id of a menu and its submenus, in menu order; separators as 0.
void collectIds(const wxMenu* menu, std::vector<int>& ids)
{
    // A submenu's own id is not recorded, only what it contains. The ids are appended without
    // clearing the vector, which lets the recursion and allIds() gather several menus in one list.
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            ids.push_back(0);
        else if (item->GetSubMenu())
            collectIds(item->GetSubMenu(), ids);
        else
            ids.push_back(item->GetId());
    }
}

// All menus of the bar as one set, for asking whether a command is present. Order and duplicates
// are lost, and all separators merge into a single 0; a test that cares about order calls
// collectIds() itself.
std::set<int> allIds(wxMenuBar* bar)
{
    std::vector<int> ids;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        collectIds(bar->GetMenu(i), ids);
    return {ids.begin(), ids.end()};
}

// Looks one level below the menu bar, so a submenu inside a submenu is not listed. The labels keep
// their ampersands, which is why the tests compare with "&Developer".
std::vector<wxString> submenuLabels(wxMenuBar* bar)
{
    std::vector<wxString> labels;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        for (const wxMenuItem* item : bar->GetMenu(i)->GetMenuItems())
            if (item->GetSubMenu())
                labels.push_back(item->GetItemLabel());
    return labels;
}

// The tools from left to right with separators as 0, the same convention as collectIds(), so a
// whole bar can be compared with one literal list.
std::vector<int> toolIds(wxToolBar* bar)
{
    std::vector<int> ids;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(int(i));
        ids.push_back(tool->IsSeparator() ? 0 : tool->GetId());
    }
    return ids;
}

// A desktops file of one desktop with that name and no panes.
std::string oneDesktop(const std::string& name)
{
    // The name goes into the attribute as it is, so callers must pass one without quotes,
    // ampersands or angle brackets.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\"><desktops><desktop name=\"" + name +
           "\" w=\"800\" h=\"600\" active=\"1\"/></desktops></layout>\n";
}

} // namespace

TEST(MainMenus, itemsFollowTheKeyTheDeveloperSwitchAndTheFamily)
{
    // These groups are used for both presence and absence: a case names the group its switch adds
    // and the groups that must stay out.
    const std::set<int> keyItems = {cmdBuildPackage, cmdEncryptDevice};
    const std::set<int> developerItems = {cmdCaptureChild, cmdKeypadEmulator, cmdDbcToCanx, cmdExportCanx,
                                          cmdExportVariables};
    const std::set<int> displayItems = {cmdTextureManager, cmdResetTrack, cmdSetMeters, cmdSensorZeroing};
    // present and absent list just the ids a case is about. An id in neither list goes unchecked,
    // apart from the common ones tested for every case.
    struct eCase {
        const char* name;
        eMenuBuild build;
        std::set<int> present;
        std::set<int> absent;
        bool developerSubmenu;
        bool encryptionSubmenu;
    };
    eMenuBuild none;
    eMenuBuild key;
    key.keyPresent = true;
    eMenuBuild developer;
    developer.developerMode = true;
    eMenuBuild kvq;
    kvq.family.kvq = true;
    eMenuBuild zdx;
    zdx.family.zdx = true;
    eMenuBuild supervisor;
    supervisor.supervisorAvailable = true;
    const std::set<int> nothing;
    // Each case after the first sets a single switch, so an item that appears can be put down to
    // that switch. The KVQ and display cases are each other's opposite: the output monitor against
    // the display commands.
    const eCase cases[] = {
        {"nothing set", none, {},
         {cmdBuildPackage, cmdSupervisor, cmdEncryptDevice, cmdTextureManager, cmdResetTrack, cmdSetMeters,
          cmdSensorZeroing, cmdOutputMonitor, cmdCaptureChild, cmdKeypadEmulator, cmdDbcToCanx, cmdExportCanx,
          cmdExportVariables},
         false, false},
        {"valid key", key, keyItems, developerItems, false, true},
        {"-dev", developer, developerItems, keyItems, true, false},
        {"KVQ family", kvq, {cmdOutputMonitor}, displayItems, false, false},
        {"display family", zdx, displayItems, {cmdOutputMonitor}, false, false},
        {"supervisor offered", supervisor, {cmdSupervisor}, keyItems, false, false},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        eMenuItems items;
        // No frame takes this bar, so the unique_ptr has to free it along with its menus. The
        // pointers in items lead into the bar and are valid only as long as it lives.
        std::unique_ptr<wxMenuBar> bar(buildMenuBar(c.build, items));
        const std::set<int> ids = allIds(bar.get());
        for (int id : c.present)
            EXPECT_TRUE(ids.count(id)) << id;
        for (int id : c.absent)
            EXPECT_FALSE(ids.count(id)) << id;
        const std::vector<wxString> subs = submenuLabels(bar.get());
        // Counting instead of searching also catches a submenu that was added twice.
        EXPECT_EQ(std::count(subs.begin(), subs.end(), "&Developer"), c.developerSubmenu ? 1 : 0);
        EXPECT_EQ(std::count(subs.begin(), subs.end(), "&Encryption"), c.encryptionSubmenu ? 1 : 0);
        // The items every build has.
        for (int id : {5000, 5003, 5004, 5006, 5007, 5008, 5014, 8207, 8215, 8219, 8226, 8236, 8237, 8254, 8260, 8287,
                       8288, 8299, 8300, 8302, 8303, 8305, 8307, 8308, 8312, 8336, 8340, 8296, 8238, 8239, 8274, 8280})
            EXPECT_TRUE(ids.count(id)) << id;
        EXPECT_NE(items.undo, nullptr);
        // A new menu bar starts with both disabled; undoAndRedoFollowTheHistory covers how they
        // become enabled.
        EXPECT_FALSE(items.undo->IsEnabled());
        EXPECT_FALSE(items.redo->IsEnabled());
        // The supervisor pointer doubles as a flag: it stays null when the item is not built, so
        // it has to be tested before use.
        EXPECT_EQ(items.supervisor != nullptr, c.build.supervisorAvailable);

        // File: the separator follows "&Upgrade firmware..." unless a key adds "&Build package...".
        std::vector<int> file;
        collectIds(bar->GetMenu(0), file);
        const auto upgrade = std::find(file.begin(), file.end(), cmdUpgradeFirmware);
        ASSERT_NE(upgrade, file.end());
        // Looks at the entry right after the upgrade command: the package command with a key, the
        // supervisor with that switch, otherwise the 0 of a separator. No case sets both switches,
        // so their order relative to each other is not tested.
        EXPECT_EQ(*(upgrade + 1), c.build.keyPresent ? int(cmdBuildPackage) : c.build.supervisorAvailable ? int(cmdSupervisor) : 0);
    }
}

TEST(MainMenus, toolBarToolsInOrder)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tools");
    struct eCase {
        bool developer;
        std::vector<int> ids;
    };
    // The two lists differ only by 8201 and the separator after it, which developer mode puts
    // between 8216 and 8296.
    const eCase cases[] = {
        {false, {8226, 5000, 5003, 0, 8236, 8237, 0, 8216, 0, 8296, 0, 8274}},
        {true, {8226, 5000, 5003, 0, 8236, 8237, 0, 8216, 0, 8201, 0, 8296, 0, 8274}},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.developer);
        auto* bar = new wxToolBar(frame, wxID_ANY);
        eMenuBuild build;
        build.developerMode = c.developer;
        buildToolBar(bar, build);
        EXPECT_EQ(toolIds(bar), c.ids);
        // Without developer mode the tool is missing, and the empty string stands in for its help
        // text on both sides.
        EXPECT_EQ(bar->FindById(8201) != nullptr ? bar->FindById(8201)->GetShortHelp() : wxString(),
                  c.developer ? wxString("Export variables to firmware build") : wxString());
        EXPECT_EQ(bar->FindById(8274)->GetShortHelp(), "Help");
        bar->Destroy();
    }
    // Destroying a top-level window is delayed until the event loop is idle; pumping lets it go
    // before the next test starts.
    frame->Destroy();
    eTestEnv::pumpEvents(20);
}

TEST(StatusPanes, shownPanesFollowTheFamily)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "panes");
    struct eCase {
        const char* name;
        eFamilyBuild family;
        std::set<int> shown;
    };
    // The panes shown whatever the family. Each case adds its own through with(), which works on
    // its by-value copy of the set and so leaves this one unchanged.
    const std::set<int> always = {0, 1, 2, 3, 13, 14, 15, 16, 17, 18};
    auto with = [&](std::set<int> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    // Pane 12 gives way to 6 to 11 for KVQ, while 4 and 5 come with the display and engine control
    // families. Pane 19 is in none of the sets, so it must stay hidden throughout.
    const eCase cases[] = {
        {"none", {false, false, false}, with({12})},
        {"KVQ", {true, false, false}, with({6, 7, 8, 9, 10, 11})},
        {"display", {false, true, false}, with({4, 5, 12})},
        {"engine control", {false, false, true}, with({4, 5, 12})},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bar = new eStatusBar(frame);
        buildStatusPanes(*bar, c.family);
        ASSERT_EQ(bar->paneCount(), 20);
        // Goes over all 20 panes, so one shown by mistake fails just as a missing one does.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(bar->pane(i).visible, c.shown.count(i) == 1) << i;
        bar->Destroy();
    }
    frame->Destroy();
    eTestEnv::pumpEvents(20);
}

TEST_F(eFullFrontEnd, startsConnectedWithMenusPanesAndTitle)
{
    start();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->isDeveloperMode());
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<wxString> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabel(i));
    EXPECT_EQ(titles, (std::vector<wxString>{"&File", "&Edit", "&Desktops", "De&vices", "&Tools", "&Windows", "&Help"}));
    // The program passes its own build settings, all clear, and no key is configured.
    const std::set<int> ids = allIds(bar);
    for (int id : {8221, 8313, 8222, 25197, 8341, 8342, 8343, 8301, 8235, 25198, 8298, 8344, 8346})
        EXPECT_FALSE(ids.count(id)) << id;
    EXPECT_EQ(bar->FindItem(8305)->GetItemLabel(), "Restart project in the KESTREL\tF5");
    EXPECT_EQ(toolIds(frame->getToolBar()), (std::vector<int>{8226, 5000, 5003, 0, 8236, 8237, 0, 8216, 0, 8296, 0, 8274}));

    // Connected to the bench's device, which the device manager knows as "Bench".
    EXPECT_TRUE(theCommunication.isConnected());
    EXPECT_EQ(frame->GetTitle(), "Zentravol Kestrel Desk. Device name: Bench");
    // Setting the path does not touch the title by itself; updateTitle() has to be called. It
    // takes the file name and leaves the folders out.
    g_memoryMap.projectPath = "/home/someone/projects/car1.kvq";
    frame->updateTitle();
    EXPECT_EQ(frame->GetTitle(), "car1.kvq - Zentravol Kestrel Desk. Device name: Bench");

    const eStatusBar* status = frame->getStatusBar();
    ASSERT_EQ(status->paneCount(), 20);
    // The same panes as the case without a family in shownPanesFollowTheFamily: 0 to 3 and 12 to
    // 18.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(status->pane(i).visible, (i <= 3 || (i >= 12 && i <= 18))) << i;
    EXPECT_EQ(status->pane(0).value, "CONNECTED");
    EXPECT_EQ(status->pane(0).background, wxColour(0, 255, 0));
    // The checks after connecting show the device's firmware version.
    EXPECT_EQ(status->pane(14).value, "84.5");
    EXPECT_EQ(status->pane(14).textColour, wxColour(0, 0, 0));
    EXPECT_EQ(status->pane(14).background, wxColour(208, 208, 208));
    EXPECT_EQ(frame->loadedConfigurationVersion(), 84);
    // The restore to default reached the device: a whole upload took it out of factory state.
    EXPECT_EQ(rig->device.deviceState, 0);
    const eDeviceToolBar* devices = frame->getDeviceToolBar();
    EXPECT_EQ(devices->label(0), "#1: Bench device");
    // A slot with a device can be clicked, while an empty one shows its number with a dash and is
    // disabled.
    EXPECT_TRUE(devices->GetToolEnabled(eDeviceToolBar::firstSlotId));
    EXPECT_EQ(devices->label(1), "#2: -");
    EXPECT_FALSE(devices->GetToolEnabled(eDeviceToolBar::firstSlotId + 1));
    // The return value is false as 84 is loaded already, yet the minor number is taken over: the
    // pane goes from 84.5 to 84.3.
    EXPECT_FALSE(frame->setConfigurationVersion(84, 3));
    EXPECT_EQ(status->pane(14).value, "84.3");
    // The refresh tick shows what the project uses of the shipped 64 functions, 32 numbers
    // and 256 operation rows.
    frame->postRefresh();
    // postRefresh() merely queues the refresh; the pane changes when the event is handled here.
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(status->pane(16).value, "Functions: 0/64, Numbers: 0/32, Operations: 0/256");
    EXPECT_EQ(status->pane(16).background, wxColour(208, 208, 208));
    // So does every intake tick of the live log.
    frame->setStatusPane(16, "stale", 0x000000, 0xFFFFFF);
    // An empty batch is enough: the pane is rewritten by the intake tick itself, not by a record
    // in it. The "stale" text set before proves that the value is new.
    std::vector<eLogRecord> none;
    theLiveLog().processLogFrames(none);
    EXPECT_EQ(status->pane(16).value, "Functions: 0/64, Numbers: 0/32, Operations: 0/256");
    // The alarm banners watch what the log viewer's alarm list holds after each rebuild.
    const int watched = 2;
    // The flag alone changes nothing for the banners; the list has to be rebuilt after each
    // change. The entry's index 2 is also the channel number they report.
    g_logMap.entries[watched].alarmEnabled = 1;
    updateAlarmChannelsList();
    EXPECT_EQ(frame->getStatusDiagnostics()->watchedAlarmChannels(), (std::vector<uint16_t>{2}));
    // The log map is global, so the flag is put back, which checks at the same time that a channel
    // leaves the watch list.
    g_logMap.entries[watched].alarmEnabled = 0;
    updateAlarmChannelsList();
    EXPECT_TRUE(frame->getStatusDiagnostics()->watchedAlarmChannels().empty());

    // The tool bars side by side; the program default desktop with the project tree's slot left.
    wxToolBar* tools = frame->getToolBar();
    // 350 pixels, unless the toolkit's buttons need more; the device tool bar beside it, 2000
    // pixels cut at the frame's right edge.
    const int width = tools->GetSize().x;
    EXPECT_EQ(width, std::max(350, tools->GetBestSize().x));
    // An upper bound on the toolkit's share: the bar may grow past 350 for larger buttons, but not
    // by more than 30 pixels.
    EXPECT_LE(width, 380);
    EXPECT_EQ(frame->getDeviceToolBar()->GetPosition(), wxPoint(width, tools->GetPosition().y));
    EXPECT_EQ(frame->getDeviceToolBar()->GetSize().y, tools->GetSize().y);
    // With a client width of 1900 and a tool bar of 350, for example, the device bar gets
    // min(2000, 1550) = 1550 pixels.
    EXPECT_EQ(frame->getDeviceToolBar()->GetSize().x, std::min(2000, frame->GetClientSize().x - width));
    const eGridSplitterDesktop* desktop = frame->getSplitter()->activeRoot();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->name, "Desktop 1");
    std::vector<eDockPane*> panes;
    desktop->collectWindows(panes);
    // The size is asserted because the lines below index both panes.
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0]->windowTypeName(), "ProjectTree");
    EXPECT_EQ(panes[0]->paneRect().x, 0);
    EXPECT_EQ(panes[1]->windowTypeName(), "Variables");
    EXPECT_EQ(panes[1]->itemPath(), "General/Project");
    // GetRight() is the last column inside the rectangle, so a greater x means that the panes do
    // not overlap.
    EXPECT_GT(panes[1]->paneRect().x, panes[0]->paneRect().GetRight());
    EXPECT_FALSE(frame->getTreeView()->IsShown());
    EXPECT_FALSE(frame->getLogText()->IsShown());
    eTestEnv::saveScreenshot(frame, "full_front_end_bench");
}

TEST_F(eFullFrontEnd, reconnectTakesTheDeviceDataWithoutAQuestion)
{
    start();
    // Precondition: the device left its factory state during start(). The point of the test is
    // that connecting again to such a device raises no question.
    ASSERT_EQ(rig->device.deviceState, 0);
    // Start-up has sent frames of its own; clearing the log leaves just those of the reconnect.
    rig->bus.clearLog();
    wxCommandEvent reconnect(wxEVT_MENU, 8321);
    frame->GetEventHandler()->ProcessEvent(reconnect);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(testPrompt().records().empty());
    EXPECT_TRUE(theCommunication.isConnected());
    EXPECT_EQ(frame->getStatusBar()->pane(0).value, "CONNECTED");
    EXPECT_EQ(frame->getStatusBar()->pane(14).value, "84.5");
    // Enumerated and selected again, then the tables, variables and names read back: what the
    // restore wrote, so the device image equals the working one.
    const std::vector<std::string> requests = rig->sentOn(0x012);
    std::vector<std::string> codes;
    // Each byte of a logged frame takes three characters, two digits and a space, so offset 9 is
    // the fourth byte. Of "E0 00 00 41", for example, it gives "41".
    for (const std::string& frameText : requests)
        if (frameText.rfind("E0 ", 0) == 0)
            codes.push_back(frameText.substr(9, 2));
    ASSERT_FALSE(codes.empty());
    // The first and last codes are fixed, and 40 must occur somewhere in the sequence. What else
    // is sent in between is left open.
    EXPECT_EQ(codes.front(), "41");
    EXPECT_NE(std::find(codes.begin(), codes.end(), "40"), codes.end());
    EXPECT_EQ(codes.back(), "43");
    EXPECT_FALSE(g_memoryMap.deviceImageDiffers());
}

TEST_F(eFullFrontEnd, aConnectionRebuildsTheTreeViewAndUpdatesEveryPane)
{
    start();
    // The test's own pane is put into the desktop's layout and also added to the children manager,
    // which hands out the updates. The splitter is its parent window and so deletes it.
    auto* pane = new eRecordingPane(frame->getSplitter(), "Recording");
    frame->getSplitter()->insertPaneAt(frame->getSplitter()->activeRoot(), pane, 200);
    theChildrenManager.addPane(pane);
    frame->layoutChildren();
    eTestEnv::pumpEvents(20);
    // The catalogue is emptied by hand, so entries found after the reconnect can only come from a
    // new build.
    frame->getTreeView()->entries().clear();
    // Adding the pane and laying it out may already have forced updates, so the test compares with
    // this count instead of zero.
    const int forced = pane->forcedUpdates;
    wxCommandEvent reconnect(wxEVT_MENU, 8321);
    frame->GetEventHandler()->ProcessEvent(reconnect);
    eTestEnv::pumpEvents(100);
    ASSERT_TRUE(theCommunication.isConnected());
    EXPECT_FALSE(frame->getTreeView()->entries().empty()) << "the tree's catalogue built again";
    EXPECT_GT(pane->forcedUpdates, forced);
}

TEST_F(eFullFrontEnd, shiftF4ReachesTheReceiveLogCommandOnce)
{
    start();
    int received = 0;
    // wxWidgets searches handlers added with Bind before the static event table. As this one does
    // not call Skip(), it counts the command and the real one does not run.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++received; }, cmdReceiveLogFile);
    // The simulated key goes to whatever window has the focus, so the test cannot go on without an
    // active frame.
    ASSERT_TRUE(eTestEnv::activateWindow(frame));
    wxUIActionSimulator keys;
    keys.Char(WXK_F4, wxMOD_SHIFT);
    eTestEnv::pumpEvents(300);
    // Exactly one: a key taken by both the menu's accelerator and a key handler would count twice.
    EXPECT_EQ(received, 1);
}

TEST_F(eFullFrontEnd, closeAsksAndStoresOnlyOnYes)
{
    start();
    const std::string desktops = user("DEFAULT/desktops.kvqlayout");
    const std::string config = user("config.xml");
    // A settings file from start-up would hide a wrong save, so it is removed; its absence after
    // No then means that nothing was stored.
    fs::remove(config);
    rig->bus.clearLog();

    // No: the frame stays, nothing is written or sent.
    testPrompt().pushButton(wxNO);
    // Close(false) lets the handler veto, and false is the sign that it did.
    EXPECT_FALSE(frame->Close(false));
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(mainFrame(), frame);
    EXPECT_FALSE(frame->isClosing());
    EXPECT_FALSE(fs::exists(desktops));
    EXPECT_FALSE(fs::exists(config));
    // These four bytes begin the first of the two release frames. With No the connection has to
    // stay, so none may have been sent.
    for (const std::string& frameText : rig->sentOn(0x012))
        EXPECT_EQ(frameText.find("F0 00 00 00"), std::string::npos) << frameText;
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "Are you sure to exit the application?");
    EXPECT_EQ(testPrompt().records()[0].caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(testPrompt().records()[0].style, wxYES_NO | wxICON_QUESTION);

    // Yes: desktops and settings stored, the release frames sent, the frame goes.
    testPrompt().pushButton(wxYES);
    EXPECT_TRUE(frame->Close(false));
    // The frame is deleted from the event loop after Close() returns; the global pointer is
    // expected to be null once that has happened.
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(mainFrame(), nullptr);
    ASSERT_TRUE(fs::exists(desktops));
    ASSERT_TRUE(fs::exists(config));
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + desktops + "' '" + config + "'"), 0);
    EXPECT_NE(eTestEnv::readFile(desktops).find("type=\"ProjectTree\""), std::string::npos);
    const std::vector<std::string> sent = rig->sentOn(0x012);
    const std::vector<std::string> release = {"F0 00 00 00 00 00 00 00", "90 00 00 00 00 00 00 00"};
    // A search for the pair, not for each frame on its own: the second must follow the first
    // directly. Other frames may come before or after them.
    const auto at = std::search(sent.begin(), sent.end(), release.begin(), release.end());
    EXPECT_NE(at, sent.end());
}

TEST_F(eFullFrontEnd, forcedCloseStoresNothing)
{
    start();
    fs::remove(user("config.xml"));
    rig->bus.clearLog();
    // Close(true) tells the handler that it cannot veto. Such a close takes a path of its own: no
    // question, no stored desktops or settings, and no release frames.
    EXPECT_TRUE(frame->Close(true));
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(mainFrame(), nullptr);
    EXPECT_FALSE(fs::exists(user("DEFAULT/desktops.kvqlayout")));
    EXPECT_FALSE(fs::exists(user("config.xml")));
    for (const std::string& frameText : rig->sentOn(0x012))
        EXPECT_EQ(frameText.find("F0 00 00 00"), std::string::npos) << frameText;
    EXPECT_TRUE(testPrompt().records().empty());
}

TEST_F(eFullFrontEnd, loadDesktopsFallsBackToTheProgramDefault)
{
    start();
    // The XML breaks off inside a tag, so parsing fails and the file counts as present but
    // unreadable.
    const std::string broken = "<layout version=\"2.1\"><desktops><desktop";
    struct eCase {
        const char* name;
        // Only null or not matters here; the file itself gets the text of broken, not this string.
        const char* device;  // nullptr: no file in DEFAULT
        std::string userDefault;
        std::string programDefault;
        int failureBoxes;
        std::vector<wxString> tabs;
    };
    // The cases pin down the order. A broken file in DEFAULT goes straight to the program default,
    // while a missing one tries the user default first. The last case shows two failure boxes for
    // three broken files, because the user default is skipped there as well.
    const eCase cases[] = {
        {"broken file in DEFAULT: the program default, not the user default", "broken", oneDesktop("User"),
         oneDesktop("Program"), 1, {"Program"}},
        {"none in DEFAULT: the user default", nullptr, oneDesktop("User"), oneDesktop("Program"), 0, {"User"}},
        {"none in DEFAULT, broken user default: the program default", nullptr, broken, oneDesktop("Program"), 1,
         {"Program"}},
        {"nothing loads at start: one empty desktop", "broken", broken, broken, 2, {"Desktop 1"}},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's records and queued answers, so each case counts its own
        // boxes.
        testPrompt().reset();
        fs::remove(user("DEFAULT/desktops.kvqlayout"));
        if (c.device)
            eTestEnv::writeFile(user("DEFAULT/desktops.kvqlayout"), broken);
        eTestEnv::writeFile(user("userDefault.kvqlayout"), c.userDefault);
        eTestEnv::writeFile(user("programDefault.kvqlayout"), c.programDefault);
        // Each file that fails to load shows one box, and each box needs an answer waiting for it.
        for (int i = 0; i < c.failureBoxes; ++i)
            testPrompt().pushButton(wxOK);
        // As at start, before any desktop exists.
        theChildrenManager.closeAllDesktops();
        frame->loadDesktops();
        eTestEnv::pumpEvents(20);
        std::vector<wxString> tabs;
        for (const eTab* tab : frame->getDesktopTabs()->getTabs())
            tabs.push_back(tab->paintedText());
        // The tab strip is compared by its painted text, and the splitter's desktops are then
        // checked for the same count, as the two are separate lists that must agree.
        EXPECT_EQ(tabs, c.tabs);
        ASSERT_EQ(frame->getSplitter()->layout().desktops.size(), c.tabs.size());
        EXPECT_NE(frame->getSplitter()->activeRoot(), nullptr);
        // The count is exact, so a silent failure is caught as well as one box too many.
        EXPECT_EQ(int(testPrompt().records().size()), c.failureBoxes);
    }
}

TEST_F(eFullFrontEnd, desktopCommandsIgnoreMissingDesktops)
{
    start();
    const std::string two = "<?xml version=\"1.0\"?><layout version=\"2.1\"><desktops><desktop name=\"A\" active=\"1\"/>"
                            "<desktop name=\"B\"/></desktops></layout>";
    eTestEnv::writeFile(user("DEFAULT/desktops.kvqlayout"), two);
    frame->loadDesktops();
    eTabWindow* tabs = frame->getDesktopTabs();
    ASSERT_EQ(tabs->getTabs().size(), 2u);
    // Handles the command at once and then lets events it has queued run, so the state can be
    // checked right after the call.
    auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(10);
    };
    // The desktop commands are numbered in a row from cmdDesktop1, so + 6 asks for index 6, while
    // only 0 and 1 exist. The selection has to stay on A.
    command(cmdDesktop1 + 6);  // Ctrl+7 with two desktops
    EXPECT_EQ(tabs->getSelectedIndex(), 0u);
    EXPECT_EQ(frame->getSplitter()->activeRoot()->name, "A");
    command(cmdDesktop1 + 1);
    EXPECT_EQ(frame->getSplitter()->activeRoot()->name, "B");
    // B is the last desktop, so next wraps round to A, and previous then wraps from A back to B.
    command(cmdNextDesktop);
    EXPECT_EQ(frame->getSplitter()->activeRoot()->name, "A");
    command(cmdPreviousDesktop);
    EXPECT_EQ(frame->getSplitter()->activeRoot()->name, "B");

    eTestEnv::writeFile(user("DEFAULT/desktops.kvqlayout"), oneDesktop("Only"));
    frame->loadDesktops();
    ASSERT_EQ(tabs->getTabs().size(), 1u);
    // With a single desktop, next leads back to the same one.
    command(cmdNextDesktop);
    EXPECT_EQ(tabs->getSelectedIndex(), 0u);
    EXPECT_EQ(frame->getSplitter()->activeRoot()->name, "Only");
}

TEST_F(eFullFrontEnd, aPendingRefreshQueuesNoOther)
{
    start();
    wxTimer* timer = theChildrenManager.refreshTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(timer->GetInterval(), 47);
    // Stopped so that the calls to Notify() below are the only ticks; a real one every 47 ms would
    // upset the counts.
    timer->Stop();
    // The timer posts only while the program's event loop runs: one stands in for it.
    wxGUIEventLoop loop;
    // Makes the loop the active one for the rest of the scope. It is declared after the loop, so
    // it is destroyed first and the former loop is back before this one goes.
    wxEventLoopActivator active(&loop);
    eTestEnv::pumpEvents(20);
    // Taken after the pump, when refreshes left over from start-up have been handled.
    const int before = frame->refreshTicks();
    // The flag says that a refresh is still in the queue, so five ticks must add nothing.
    frame->setRefreshPending(true);
    for (int i = 0; i < 5; ++i)
        timer->Notify();
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(frame->refreshTicks(), before);
    frame->setRefreshPending(false);
    // The first tick sets the flag and queues a refresh; the other four find the flag set and do
    // nothing. Five ticks therefore make one refresh, and handling it clears the flag again.
    for (int i = 0; i < 5; ++i)
        timer->Notify();
    EXPECT_TRUE(frame->isRefreshPending());
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(frame->refreshTicks(), before + 1);
    EXPECT_FALSE(frame->isRefreshPending());
}

// The checks after connecting end with a refresh of their own; the timer must go on after it
// (a flag set without its event once stopped every refresh for good).
TEST_F(eFullFrontEnd, theConnectChecksRefreshKeepsTheTimerGoing)
{
    start();
    wxTimer* timer = theChildrenManager.refreshTimer();
    ASSERT_NE(timer, nullptr);
    timer->Stop();
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    eTestEnv::pumpEvents(20);
    ASSERT_FALSE(frame->isRefreshPending());
    ASSERT_NE(frame->getConnectChecks(), nullptr);
    // The refresh is asked for through the host of the connect checks, so the test takes the same
    // way as they do.
    eFrameConnectHost& host = frame->getConnectChecks()->host();
    const int before = frame->refreshTicks();
    host.setRefreshEnabled(false);
    EXPECT_FALSE(theChildrenManager.isRefreshEnabled());
    host.setRefreshEnabled(true);
    EXPECT_TRUE(theChildrenManager.isRefreshEnabled());
    // Two requests before the events run make one refresh, the same merging as with the timer's
    // ticks.
    host.postRefresh();
    host.postRefresh();
    EXPECT_TRUE(frame->isRefreshPending());
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(frame->refreshTicks(), before + 1);
    EXPECT_FALSE(frame->isRefreshPending());
    // Three ticks of the timer later, three more refreshes ran.
    for (int i = 0; i < 3; ++i) {
        // Each tick needs its own pump: the flag is cleared when the refresh is handled, and a
        // second tick before that would be dropped. With the merged one above this makes before +
        // 4.
        timer->Notify();
        eTestEnv::pumpEvents(20);
    }
    EXPECT_EQ(frame->refreshTicks(), before + 4);
    EXPECT_FALSE(frame->isRefreshPending());
}

TEST(MainFrameDpi, fontsScaleAndToolSizeFollowTheScreen)
{
    struct eCase {
        unsigned dpi;
        float scale;
        int framePoints;
        int devicePoints;
        int toolSize;
    };
    // The scale stops at 1.5: 192 dpi gives the same as 144. The point sizes shrink as the dpi
    // grows, and the tool size has two steps, 180 at scale 1 and 202 above it.
    const eCase cases[] = {
        {96, 1.0f, 8, 8, 180},
        {120, 1.25f, 8, 7, 202},
        {144, 1.5f, 8, 6, 202},
        {192, 1.5f, 6, 4, 202},
    };
    const std::string documents = eTestEnv::freshFolder("frame-dpi");
    // Copied into a string at once, since the pointer from getenv may no longer hold the old value
    // after setenv.
    const std::string previous = getenv("KESTREL_DOCUMENTS_DIR");
    setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The screen is set before the frame is built, because the scale, fonts and tool size are
        // checked on the newly built frame.
        useScreenDpi(c.dpi);
        auto* frame = new JqtFrame(false);
        // The test builds the frame itself, so it also sets the global pointer. Closing the frame
        // sets it back to null, which is checked at the end of each case.
        theMainFrame = frame;
        EXPECT_FLOAT_EQ(frame->getDpiScale(), c.scale);
        EXPECT_EQ(frame->getFrameFont().GetPointSize(), c.framePoints);
        EXPECT_EQ(frame->getDeviceFont().GetPointSize(), c.devicePoints);
        EXPECT_EQ(frame->getDeviceToolBar()->getToolSize(), c.toolSize);
        EXPECT_EQ(frame->getDeviceToolBar()->boldBitmap(0).GetWidth(), c.toolSize);
        EXPECT_EQ(frame->GetTitle(), "Zentravol Kestrel Desk. Disconnected");
        g_memoryMap.projectPath = "/somewhere/car1.kvq";
        frame->updateTitle();
        EXPECT_EQ(frame->GetTitle(), "car1.kvq - Zentravol Kestrel Desk. Disconnected");
        // The path is global and outlives the frame; left in place it would show up in the title
        // the next case expects without a project.
        g_memoryMap.projectPath.clear();
        frame->Show();
        // As maximised on a wide screen (the test display has no window manager to do it).
        frame->SetSize(0, 0, 1900, 1000);
        frame->loadDesktops();
        eTestEnv::pumpEvents(150);
        if (c.dpi == 96 || c.dpi == 144) {
            EXPECT_LAYOUT_OK(frame);
            eTestEnv::saveScreenshot(frame, "main_frame_dpi_" + std::to_string(c.dpi));
        }
        // A forced close, so no question has to be answered between the cases.
        frame->Close(true);
        eTestEnv::pumpEvents(50);
        EXPECT_EQ(theMainFrame, nullptr);
    }
    // Both the dpi override and the documents folder are process-wide, so they are put back for
    // the tests that follow.
    clearDisplayOverride();
    initDpiScale();
    setenv("KESTREL_DOCUMENTS_DIR", previous.c_str(), 1);
}

TEST(DeviceToolBar, redrawsOnlyOnChangeAndKeepsTheBoldDisabledBitmap)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "devices", wxDefaultPosition, wxSize(1200, 100));
    auto* bar = new eDeviceToolBar(frame, frame->GetFont(), 1.0f);
    frame->Show();
    eTestEnv::pumpEvents(50);
    // The five slots have the ids 8308 to 8312, and all of them start disabled.
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_FALSE(bar->GetToolEnabled(8308 + slot)) << slot;
    bar->setTool(0, "#1: Bench device", true);
    bar->setTool(1, "#2: Second", true);
    const int realized = bar->realizeCount();
    // Same text and same state as the line before the count was taken: the bar must notice this
    // and not realize itself again.
    bar->setTool(1, "#2: Second", true);
    EXPECT_EQ(bar->realizeCount(), realized);
    EXPECT_EQ(bar->label(1), "#2: Second");

    // Slot 0 is current; disabled now, it shows its bold bitmap also when disabled, and keeps
    // it after another slot became current.
    bar->setTool(0, "#1: -", false);
    EXPECT_EQ(bar->realizeCount(), realized + 1);
    // IsSameAs() tells whether two bitmaps share the same data, not whether their pixels are
    // alike, so it shows which of the stored bitmaps a tool was given.
    const wxBitmap bold = bar->boldBitmap(0);
    EXPECT_TRUE(bar->FindById(8308)->GetDisabledBitmap().IsSameAs(bold));
    // The normal bitmaps swap, slot 0 back to plain and slot 1 to bold, while the disabled bitmap
    // of slot 0 stays as it was.
    bar->selectTool(1);
    EXPECT_EQ(bar->currentSlot(), 1);
    EXPECT_TRUE(bar->FindById(8308)->GetDisabledBitmap().IsSameAs(bold));
    EXPECT_TRUE(bar->FindById(8308)->GetNormalBitmap().IsSameAs(bar->normalBitmap(0)));
    EXPECT_TRUE(bar->FindById(8309)->GetNormalBitmap().IsSameAs(bar->boldBitmap(1)));
    eTestEnv::pumpEvents(50);
    eTestEnv::saveScreenshot(frame, "device_tool_bar");
    frame->Destroy();
    eTestEnv::pumpEvents(20);
}

TEST_F(eFullFrontEnd, developerSwitchAddsTheDeveloperCommands)
{
    // The same switch as on the command line. startsConnectedWithMenusPanesAndTitle is the
    // counterpart: without it, the ids below are missing from the menus.
    start({"-dev"});
    EXPECT_TRUE(frame->isDeveloperMode());
    // The element dialogs' export key asks the frame's switch.
    EXPECT_TRUE(uiFrameDeveloperMode);
    const std::set<int> ids = allIds(frame->GetMenuBar());
    for (int id : {25198, 8298, 8344, 8346, 8235})
        EXPECT_TRUE(ids.count(id)) << id;
    const std::vector<wxString> subs = submenuLabels(frame->GetMenuBar());
    EXPECT_EQ(std::count(subs.begin(), subs.end(), "&Developer"), 1);
    EXPECT_NE(frame->getToolBar()->FindById(8201), nullptr);
}

TEST(MainFrameSettings, aValidEncryptionKeyAddsTheEncryptionCommands)
{
    const std::string documents = eTestEnv::freshFolder("frame-key");
    const std::string previous = getenv("KESTREL_DOCUMENTS_DIR");
    setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
    struct eCase {
        const char* key;
        bool encryption;
    };
    // The accepted key has 56 hexadecimal digits, that is 28 bytes. One digit less and the
    // encryption commands are gone, with no message expected.
    const eCase cases[] = {
        {"00112233445566778899AABBCCDDEEFF00112233445566778899AABB", true},
        {"00112233445566778899AABBCCDDEEFF00112233445566778899AAB", false},  // 55 digits
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.key);
        // The entry's name has to be spelled exactly like this, since it is the name under which
        // the program looks up the key.
        theConfiguration.regConfig().Write("encriptionKey", wxString(c.key));
        theConfiguration.regConfig().Flush();
        // Building the frame is all it takes to pick up the stored key. The second case depends on
        // that: a key remembered from the first would still add the commands.
        auto* frame = new JqtFrame(false);
        theMainFrame = frame;
        const std::set<int> ids = allIds(frame->GetMenuBar());
        EXPECT_EQ(ids.count(cmdBuildPackage), c.encryption ? 1u : 0u);
        EXPECT_EQ(ids.count(cmdEncryptDevice), c.encryption ? 1u : 0u);
        const std::vector<wxString> subs = submenuLabels(frame->GetMenuBar());
        EXPECT_EQ(std::count(subs.begin(), subs.end(), "&Encryption"), c.encryption ? 1 : 0);
        frame->Close(true);
        eTestEnv::pumpEvents(50);
    }
    // Removing the entry is not enough, as the cipher context is global and has read it; loading
    // again brings it back to the settings without the key.
    theConfiguration.regConfig().DeleteEntry("encriptionKey");
    theConfiguration.regConfig().Flush();
    g_userCipherContext.loadFromSettings();
    setenv("KESTREL_DOCUMENTS_DIR", previous.c_str(), 1);
}

TEST_F(eFullFrontEnd, theLogStripTakesItsRoomAndGivesItBack)
{
    start();
    auto toggle = [&] {
        wxCommandEvent event(wxEVT_MENU, cmdToggleLog);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    };
    // The height before the strip appears: it must shrink by exactly the strip's 100 pixels and
    // return to this value afterwards.
    const int paneArea = frame->getSplitter()->GetSize().y;
    toggle();
    EXPECT_TRUE(frame->isLogShown());
    EXPECT_TRUE(frame->getLogText()->IsShown());
    EXPECT_EQ(frame->getSplitter()->GetSize().y, paneArea - 100);
    EXPECT_EQ(frame->getLogText()->GetSize().y, 100);
    // GetBottom() is the last row inside the strip, so one more is the status bar's top edge: the
    // two touch without a gap.
    EXPECT_EQ(frame->getLogText()->GetRect().GetBottom() + 1, frame->getStatusBar()->GetPosition().y);
    toggle();
    EXPECT_FALSE(frame->getLogText()->IsShown());
    EXPECT_EQ(frame->getSplitter()->GetSize().y, paneArea);
}

// The frame's pane commands and keys on the shipped desktop (the project tree and a
// parameter pane): next and previous window, F1 at the frame, the pane chooser that is not
// there yet, Ctrl+F4 on the active pane, and every destroyed window through the app's filter.
TEST_F(eFullFrontEnd, paneCommandsAndKeysReachThePanes)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    // Asserted because the two panes are taken by index below.
    ASSERT_EQ(theChildrenManager.panes().size(), 2u);
    eContainerPane* tree = theChildrenManager.panes()[0];
    eContainerPane* second = theChildrenManager.panes()[1];
    EXPECT_EQ(tree->windowTypeName(), "ProjectTree");
    EXPECT_EQ(theChildrenManager.findActivePane(), tree);
    EXPECT_EQ(theChildrenManager.findPaneByKind("ProjectTree"), tree);

    // With two panes, two steps forward come back to the tree, and one step back from there wraps
    // to the second pane.
    frame->ProcessCommand(cmdNextWindow);
    EXPECT_EQ(theChildrenManager.findActivePane(), second);
    frame->ProcessCommand(cmdNextWindow);
    EXPECT_EQ(theChildrenManager.findActivePane(), tree);
    frame->ProcessCommand(cmdPreviousWindow);
    EXPECT_EQ(theChildrenManager.findActivePane(), second);

    // Add and Replace ask the chooser: a cancel changes nothing, a chosen entry replaces.
    const auto answerChooser = [](const wxString& filter) {
        // The command blocks in the dialog's modal loop, so the answer is queued with CallAfter
        // and runs from inside that loop. It finds the chooser among the open top-level windows;
        // if none is open yet, the answer is used up without effect.
        wxTheApp->CallAfter([filter] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<eChoosePaneType*>(w)) {
                    // An empty filter stands for Cancel.
                    if (filter.empty()) {
                        dialog->EndModal(wxID_CANCEL);
                        return;
                    }
                    // ChangeValue() sends no text event, unlike typing, so the filter has to be
                    // applied by hand before OK is pressed.
                    dialog->getFilterBox()->ChangeValue(filter);
                    dialog->applyFilter(wxString());
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    dialog->GetEventHandler()->ProcessEvent(ok);
                    return;
                }
        });
    };
    answerChooser("");
    frame->ProcessCommand(cmdAddPane);
    EXPECT_EQ(theChildrenManager.panes().size(), 2u);
    // Replace runs once the command's menu has gone: the answer is queued behind it.
    frame->ProcessCommand(cmdReplacePane);
    answerChooser("graph log");
    eTestEnv::pumpEvents(100);
    ASSERT_EQ(theChildrenManager.panes().size(), 2u);
    // The old pointer belongs to the pane that was replaced, so the new one is looked up by its
    // kind before anything uses it.
    second = theChildrenManager.findPaneByKind("GraphLog");
    ASSERT_NE(second, nullptr);
    // Makes the starting point certain for the Ctrl+Tab below, which has to move from here to the
    // tree.
    theChildrenManager.setActivePane(second);

    // Sends the key as a char hook event, which travels from the target up through its parents to
    // the frame. The result tells whether a handler on that way took it.
    auto keyOn = [](wxWindow* target, int code, bool ctrl) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetEventObject(target);
        return target->ProcessWindowEvent(event);
    };
    EXPECT_TRUE(keyOn(second, WXK_F1, false)) << "F1 stops at the frame";
    // A key no pane command takes ('A' is the graph log's "Log Zoom Out").
    EXPECT_FALSE(keyOn(second, 'B', false));
    // The key hook works from the desktop tab strip too.
    EXPECT_TRUE(keyOn(frame->getDesktopTabs(), WXK_TAB, true));
    // Ctrl+Tab moved on from the graph log and wrapped to the tree, although the key was sent to
    // the tab strip and not to a pane.
    EXPECT_EQ(theChildrenManager.findActivePane(), tree);

    // Ctrl+F4 removes the tree's pane, so the tree pointer must not be used after this. The
    // remaining pane becomes the active one.
    EXPECT_TRUE(keyOn(tree, WXK_F4, true));
    eTestEnv::pumpEvents(30);
    ASSERT_EQ(theChildrenManager.panes().size(), 1u);
    EXPECT_EQ(theChildrenManager.panes()[0], second);
    EXPECT_EQ(theChildrenManager.findActivePane(), second);

    // A focus target destroyed with its parent while the frame runs: the event filter (the
    // program's application passes every event to it) hands the pane back its own focus.
    struct eManagerFilter : wxEventFilter {
        int FilterEvent(wxEvent& event) override { return theChildrenManager.filterEvent(event); }
    } filter;
    // wxWidgets keeps a plain pointer to the filter, so it has to be removed again before this
    // local object goes out of scope.
    wxEvtHandler::AddFilter(&filter);
    auto* sub = new wxPanel(second);
    auto* inner = new wxPanel(sub);
    // The focus target is a grandchild of the pane: it goes when sub is destroyed, without being
    // destroyed directly.
    second->setFocusTarget(inner);
    // A child window is deleted at once, unlike a frame, so its destroy events pass the filter
    // during this call and no pumping is needed.
    sub->Destroy();
    wxEvtHandler::RemoveFilter(&filter);
    EXPECT_EQ(second->getFocusTarget(), second);
}

// The key bindings at start-up, a stored binding of the settings file, and the two settings
// dialogs reached from their commands.
TEST_F(eFullFrontEnd, startInstallsTheKeysAndReachesTheSettingsDialogs)
{
    // The shortcuts are global; starting from an empty list shows that start() installs them.
    theShortcuts.clear();
    eFolders::ensureFolder(eFolders::perUserFolder());
    const std::string config(eFolders::join(eFolders::perUserFolder(), "config.xml").utf8_str());
    // Written before start(), which reads the settings file. Key 88 is the character code of X,
    // with no modifier set.
    eTestEnv::writeFile(config, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration version=\"1.0\">\n"
                                "<config name=\"Log Zoom Extent\" key=\"88\" isCtrl=\"0\" isAlt=\"0\" isShift=\"0\"/>\n"
                                "</Configuration>\n");
    start();
    EXPECT_FALSE(uiFrameDeveloperMode);
    ASSERT_EQ(theShortcuts.getCount(), 22);
    EXPECT_EQ(theShortcuts.getKeyTextByName("Interpolate horizontally"), "Ctrl+H");
    // 65 is the character code of A.
    EXPECT_TRUE(theShortcuts.isShortcut("Select all cells", 65, true, false, false));
    EXPECT_EQ(theShortcuts.getKeyTextByName("Log Zoom Extent"), "X");

    auto command = [this](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    // The script has to be waiting before the command is sent, since the dialog is shown and
    // answered inside command().
    testPrompt().pushModal([](wxDialog& dialog) {
        auto* wizard = dynamic_cast<eKeysWizard*>(&dialog);
        EXPECT_NE(wizard, nullptr);
        EXPECT_EQ(dialog.GetTitle(), "Customize keys");
        EXPECT_EQ(dialog.GetParent(), mainFrame());
        // ASSERT needs a function returning void and this lambda returns the dialog's result, so a
        // wrong dialog is handled with a plain return before the pointer is used.
        if (!wizard)
            return int(wxID_CANCEL);
        EXPECT_EQ(wizard->functionChoices.getCount(), 22);
        EXPECT_EQ(wizard->functionChoices[21].name, "Log Zoom Extent");
        return int(wxID_CANCEL);
    });
    command(cmdCustomizeKeys);
    testPrompt().pushModal([](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "General Options");
        EXPECT_EQ(dialog.GetParent(), mainFrame());
        return int(wxID_CANCEL);
    });
    command(cmdOptions);
    const std::vector<ePromptRecord> shown = testPrompt().records();
    // At least two: start-up may have recorded prompts of its own, so the last two are compared
    // instead of the whole list.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].message, "Customize keys");
    EXPECT_EQ(shown.back().message, "General Options");
    // Clears the stored X binding out of the global list before the defaults go back in, so later
    // tests start with the usual keys.
    theShortcuts.clear();
    theShortcuts.installDefaults();
}

// The frame is the desktops' container window: its own table passes a child's focus on to the
// container's, which makes the pane holding the focused control the active one.
TEST_F(eFullFrontEnd, focusInAPaneActivatesItThroughTheFrame)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(theChildrenManager.panes().size(), 2u);
    eContainerPane* tree = theChildrenManager.panes()[0];
    eContainerPane* second = theChildrenManager.panes()[1];
    // The tree is active first, so the change seen at the end is due to the focus alone.
    ASSERT_EQ(theChildrenManager.findActivePane(), tree);
    EXPECT_EQ(frame->getContainer(), theChildrenManager.containerWindow());

    // An ordinary control made a child of the pane, with nothing registered for it: the pane has
    // to be found from the child focus event that rises through its parents.
    auto* field = new wxTextCtrl(second, wxID_ANY, "field", wxPoint(4, 4), wxSize(80, 24));
    field->SetFocus();
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(theChildrenManager.findActivePane(), second);
    // The pane also remembers which control had the focus, not just that it is the active one.
    EXPECT_EQ(second->getFocusTarget(), field);
}

TEST_F(eFullFrontEnd, undoAndRedoFollowTheHistory)
{
    start();
    wxMenuItem* undo = frame->GetMenuBar()->FindItem(wxID_UNDO);
    wxMenuItem* redo = frame->GetMenuBar()->FindItem(wxID_REDO);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // The history is global, so entries left by other tests or by start-up are dropped first.
    g_undoManager.clear();
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_FALSE(redo->IsEnabled());
    // A single step is recorded, so one undo reaches the beginning and one redo the end of the
    // history; each end disables its own command.
    g_undoManager.record("Modify number", nullptr);
    EXPECT_TRUE(undo->IsEnabled());
    EXPECT_FALSE(redo->IsEnabled());
    wxCommandEvent command(wxEVT_MENU, wxID_UNDO);
    // The command is handled within this call, so the position and the menu items can be checked
    // without pumping events.
    frame->ProcessWindowEvent(command);
    // The position counts the steps in effect: 0 after the undo, and 1 again after the redo.
    EXPECT_EQ(g_undoManager.position(), 0);
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_TRUE(redo->IsEnabled());
    wxCommandEvent again(wxEVT_MENU, wxID_REDO);
    frame->ProcessWindowEvent(again);
    EXPECT_EQ(g_undoManager.position(), 1);
    EXPECT_TRUE(undo->IsEnabled());
    EXPECT_FALSE(redo->IsEnabled());
    // Leaves an empty global history for the next test.
    g_undoManager.clear();
}
