// The page editor pane in the full front end on the bench's device: opened by a new page in the
// project tree beside the preview; controls added, grouped, renamed, dragged and typed into,
// the page saved as a template and loaded into a second page through the template browser,
// copied and pasted, all undone and redone, and after every step the bench device's control
// area holds what the program holds. Keys of the tree, the grid over several controls, the
// page list's changes, and the layout at DPI 1.0 and 1.5.
#include "full/childrenmanager/children_manager.h"
#include "model/dashboard/control_geometry.h"
#include "model/dashboard/control_label.h"
#include "full/dashboardpanes/dashboard_preview.h"
#include "full/dashboardpanes/page_editor_pane.h"
#include "full/mdi/container_pane_caption.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/undo_history.h"
#include "full/projecttree/project_tree_window.h"
#include "support/test_env.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "ui/element_toolbar.h"
#include "ui/elements/dashboard_alarm_dialog.h"
#include "ui/elements/digital_input_dialog.h"
#include "support/ui/screen_dpi.h"
#include "ui/dashboard/template_browser_dialog.h"
#include "ui/emulator/display_metrics.h"
#include "ui/tabs/tab_window.h"
#include "model/dashboard/preview_picture.h"
#include "support/prompt_records.h"

#include <wx/button.h>
#include <wx/frame.h>

#include "core/packet_buffer.h"

#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Control type numbers, used here in three ways: added to cmdAddControlBase to form the add
// command, as index into pages().controlTypes in member(), and as the picture number that
// outline() prints. A text is added by cmdAddControlBase + 11 and shows as "11" in an outline.
enum : int { tGroup = 1, tRectangle = 2, tCircle = 4, tImage = 5, tGauge = 7, tBarGraph = 9, tText = 11 };

// The adapter is looked up on each call and not kept, so a restarted front end is followed. The
// cast is dereferenced at once: call this only after begin() has started the front end and its
// adapters exist.
eDashboardPageAdapter& pages() { return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]); }

// A test calls begin() for the front end and the project tree, then newPage(), which sets pane.
// Control nodes belong to the pane's model, so tests fetch them again through top() after commands
// that restructure the page instead of holding on to old pointers.
class PageEditorPane : public eFullFrontEnd {
protected:
    void TearDown() override
    {
        // The panes are closed while the front end still stands. The display override is cleared
        // after it has gone, and the scale and the caption height are then computed again, so that
        // a run at 1.5 leaves nothing behind for the next test.
        theChildrenManager.clearPanes();
        eFullFrontEnd::TearDown();
        clearDisplayOverride();
        initDpiScale();
        updateCaptionHeight();
    }
    void begin(double dpi)
    {
        // The scale has to be set before start() creates the windows, and the caption height
        // follows from it. A dpi of 1.5 gives 96 * 1.5 = 144 dots per inch.
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        start();
        installControlMetrics(&g_displayMetrics);
        frame->SetSize(0, 0, 1600, 1000);
        eTestEnv::pumpEvents(50);
        tree = paneFromMenu<eProjectTreeWindow>(cmdProjectTree);
        ASSERT_NE(tree, nullptr);
    }
    // A new page made through the project tree, the editor open on it.
    void newPage()
    {
        tree->addElement(pageKind);
        eTestEnv::pumpEvents(80);
        // The editor registers itself in this global when the new page opens it. A second
        // newPage() finds the same editor, now on the new page, so pane is read again rather than
        // assumed.
        pane = g_dashboardPageDialog;
        ASSERT_NE(pane, nullptr);
    }
    // The whole capacity is copied, not just the part in use, so bytes left behind the last
    // control after a deletion or an undo are compared as well.
    std::vector<uint8_t> ours() const
    {
        return std::vector<uint8_t>(pages().area(), pages().area() + pages().getControlsCapacity());
    }
    std::vector<uint8_t> device() const
    {
        // Control offsets count from the start of the control area, the device's config from the
        // start of the image. imageOffset(0) is where the area begins in that image.
        const auto at = rig->device.config.begin() + pages().imageOffset(0);
        return std::vector<uint8_t>(at, at + pages().getControlsCapacity());
    }
    // The device's control area against ours, once what is queued has gone (bounded in time:
    // a loaded machine sends more slowly).
    void expectDeviceHoldsOurs(const std::string& step)
    {
        SCOPED_TRACE(step);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Sending runs through the event loop, so the wait has to pump events and not merely
        // sleep. It ends as soon as both areas agree; after 15 seconds it gives up and the
        // comparison below reports the difference.
        while (device() != ours() && std::chrono::steady_clock::now() < until) {
            eTestEnv::pumpEvents(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::vector<uint8_t> a = ours(), b = device();
        // The distance to the first mismatch equals the size when nothing differs. On a failure it
        // is the offset of the first differing byte: a wrong byte 12 is reported as 12 against the
        // capacity.
        EXPECT_EQ(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin(), long(a.size()));
        // The undo walk also comes here with an empty page list. Without a page element in the
        // model there is no page number to compare with the device's.
        if (pane->model().pageElement >= 0)
            EXPECT_EQ(rig->device.dashboardPage, pane->model().pageIndex);
    }
    // Sends a command to the pane's own handler, as its menu would. Commands of the main window,
    // such as undo, redo and save as, go through command() to the frame instead.
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        pane->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(30);
    }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(60);
    }
    std::vector<eDashboardControlNode*> top()
    {
        std::vector<eDashboardControlNode*> out;
        // Follows the sibling links below the page node, so the members of a group are not in the
        // result; they are reached through the group's firstChild.
        for (eDashboardControlNode* c = pane->model().pageNode.firstChild; c; c = c->next)
            out.push_back(c);
        return out;
    }
    // Exactly these nodes selected in the tree, as clicks would leave it.
    void selectInTree(const std::vector<eDashboardControlNode*>& nodes)
    {
        wxTreeCtrl* t = pane->tree();
        // SelectItem with true adds to a multiple selection, so what was selected before has to be
        // cleared first. A node keeps its tree item as a plain pointer, which is turned back into
        // a wxTreeItemId here.
        t->UnselectAll();
        for (eDashboardControlNode* n : nodes)
            t->SelectItem(wxTreeItemId(reinterpret_cast<void*>(n->treeItem)), true);
        eTestEnv::pumpEvents(20);
    }
    // Reads a field of a control from the program's image, not from the grid. The structure comes
    // from the control's type and the place from its offset, so name must be a field of that type:
    // findField's result is used at once.
    int32_t member(const eDashboardControlNode* n, const char* name)
    {
        const eEntryStructure* s = pages().controlTypes[size_t(n->type())].structure;
        return s->findField(name)->getRaw(pages().imageOffset(n->offset));
    }
    // The simulator sends real key strokes, which go to whatever window has the keyboard focus.
    // Call focusTree() first when the tree is meant, and let events run afterwards, since the key
    // arrives through the event loop.
    void press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        eTestEnv::pumpEvents(120);
    }
    void focusTree()
    {
        // Key strokes reach the active window, so the frame is raised before the tree takes the
        // focus.
        frame->Raise();
        pane->tree()->SetFocus();
        eTestEnv::pumpEvents(80);
    }
    // Menus that pop up are counted and closed again.
    void countPopups()
    {
        pane->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            if (e.IsPopup()) {
                popups++;
                lastPopupItems = e.GetMenu() ? int(e.GetMenu()->GetMenuItemCount()) : -1;
                // A popup menu holds its caller until it closes. Escape is therefore queued from
                // the open event and pressed while the menu is up; without it press() would not
                // come back.
                pane->CallAfter([] {
                    wxUIActionSimulator sim;
                    sim.Char(WXK_ESCAPE);
                });
            }
            // Skipping passes the event on, so that counting does not take it from the pane's
            // other handlers.
            e.Skip();
        });
    }

    // Neither pointer is owned here: both panes belong to the front end, and TearDown removes them
    // through the children manager.
    eProjectTreeWindow* tree = nullptr;
    eDashboardPageDialog* pane = nullptr;
    int popups = 0;
    // Stays -1 if a popup event carried no menu, which a test can tell from an empty one.
    int lastPopupItems = 0;
};

class PageEditorPaneDpi : public PageEditorPane, public ::testing::WithParamInterface<double> {};

// One long walk in which each step builds on the page the step before left. The numbers checked
// late, such as three top-level controls on page 1 or the pages left after undoing, hold only if
// no step is added or dropped in between.
TEST_P(PageEditorPaneDpi, TheWalkOnTheBenchKeepsTheDeviceInStep)
{
    const double dpi = GetParam();
    const std::string tag = dpi > 1.0 ? "dpi15" : "dpi10";
    begin(dpi);
    ASSERT_TRUE(theCommunication.isConnected());
    ASSERT_EQ(pages().controlTypes.size(), 23u);
    // Emptied so that position() further down counts the steps of this walk alone, and undoing
    // that many leads back to a project without pages.
    g_undoManager.clear();

    // New page: the preview and the editor open.
    newPage();
    EXPECT_NE(g_dashboardPreview, nullptr);
    EXPECT_EQ(pages().getCount(), 1u);
    EXPECT_EQ(pane->model().pageIndex, 0);
    expectDeviceHoldsOurs("new page");

    // A text, a bar graph, an image, a group of the first two, renamed.
    menu(cmdAddControlBase + tText);
    menu(cmdAddControlBase + tBarGraph);
    menu(cmdAddControlBase + tImage);
    ASSERT_EQ(top().size(), 3u);
    expectDeviceHoldsOurs("three added");
    // The group takes its two members off the top level: text, bar graph and image become group
    // and image. From here on top()[0] is the group and top()[1] the image.
    selectInTree({top()[0], top()[1]});
    menu(cmdGroup);
    ASSERT_EQ(top().size(), 2u);
    eDashboardControlNode* group = top()[0];
    ASSERT_EQ(group->type(), tGroup);
    expectDeviceHoldsOurs("grouped");
    selectInTree({group});
    focusTree();
    menu(cmdRenameGroup);
    eTestEnv::pumpEvents(50);
    // The label is edited in place by a text control that exists only while the edit is open; null
    // here means that the command did not open one.
    wxTextCtrl* edit = pane->tree()->GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetValue("Left");
    // Return goes to the open text control and commits the edit. The node is then fetched again
    // before its tree item is used.
    press(WXK_RETURN);
    group = top()[0];
    EXPECT_EQ(pane->tree()->GetItemText(wxTreeItemId(reinterpret_cast<void*>(group->treeItem))), "Left");
    expectDeviceHoldsOurs("renamed");

    // A drag in the preview moves the image.
    eDashboardControlNode* image = top()[1];
    const int32_t x0 = member(image, "posX");
    selectInTree({image});
    ASSERT_NE(g_previewEditor, nullptr);
    // The steps go through the interface the preview calls, without mouse events. Three moves of
    // (4, 2) add up to 12 in x.
    pane->model().dragPending = true;
    for (int k = 0; k < 3; k++)
        g_previewEditor->moveSelectionBy(4, 2);
    image = top()[1];
    EXPECT_EQ(member(image, "posX"), x0 + 12);
    expectDeviceHoldsOurs("dragged");

    // posX typed into the grid moves the group and its members.
    selectInTree({top()[0]});
    wxPropertyGrid* grid = pane->grid();
    wxPGProperty* posX = grid->GetPropertyByName("posX");
    ASSERT_NE(posX, nullptr);
    // A group moves its members by the distance and does not give them its own position. With the
    // group at 10 and the member at 25, typing 40 into the grid must put the member at 55.
    const int32_t memberX = member(top()[0]->firstChild, "posX");
    const int32_t groupX = member(top()[0], "posX");
    grid->SelectProperty(posX, true);
    eTestEnv::pumpEvents(30);
    // ChangePropertyValue validates the value and sends the change event as typing would.
    // SetPropertyValue would alter just the cell and leave the controls alone.
    ASSERT_TRUE(grid->ChangePropertyValue(posX, wxVariant(long(groupX + 30))));
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(member(top()[0], "posX"), groupX + 30);
    EXPECT_EQ(member(top()[0]->firstChild, "posX"), memberX + 30);
    expectDeviceHoldsOurs("posX");

    eTestEnv::saveScreenshot(pane, "page_editor_walk_" + tag);
    EXPECT_LAYOUT_OK(pane);

    // Saved as a template through the tool bar.
    const std::string kept = eTestEnv::buildDir() + "/test-output/page_editor";
    fs::create_directories(kept);
    // The scale is part of the name, so the runs at 1.0 and 1.5 write different files.
    const std::string templatePath = user("TEMPLATES/USER/walk_" + tag + ".kvqepg");
    fs::create_directories(fs::path(templatePath).parent_path());
    // The answer is queued before the save, because the path is asked for inside saveParameters().
    testPrompt().pushText(wxString::FromUTF8(templatePath));
    pane->elementToolBar().saveParameters();
    ASSERT_TRUE(fs::exists(templatePath));
    if (dpi == 1.0)
        fs::copy_file(templatePath, kept + "/template.kvqepg", fs::copy_options::overwrite_existing);
    // The bytes of page 0 are kept for comparison before a second page exists; its controls start
    // at the beginning of the area.
    const std::vector<uint8_t> first(pages().area(), pages().area() + pages().getControlsSize(1));

    // A second page, the template loaded into it by the browser.
    newPage();
    EXPECT_EQ(pane->model().pageIndex, 1);
    expectDeviceHoldsOurs("second page");
    wxString browsed;
    // The function is queued in place of the modal loop: it shows the dialog, makes the choice and
    // returns the result code that loadParameters() below gets. As it returns an int, it checks
    // with EXPECT and an early return; the ASSERT macros need a void function.
    testPrompt().pushModal([&](wxDialog& d) {
        auto* browser = dynamic_cast<eDashboardTemplateBrowserDialog*>(&d);
        EXPECT_NE(browser, nullptr);
        if (!browser)
            return int(wxID_CANCEL);
        d.Show();
        eTestEnv::pumpEvents(50);
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, "template_browser_walk_" + tag);
        // The folder must hold just the template saved above, as row 0 is then taken to be that
        // file.
        EXPECT_EQ(browser->paths().size(), 1u);
        browser->list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        eTestEnv::pumpEvents(20);
        // The path is copied out while the dialog exists and compared after loadParameters() has
        // returned.
        browsed = browser->chosenPath();
        d.Hide();
        return int(wxID_OK);
    });
    pane->elementToolBar().loadParameters();
    EXPECT_EQ(browsed, wxString::FromUTF8(templatePath));
    // getControlsSize(n) is the size of the first n pages together, so it also tells where page n
    // starts. With two pages of 60 bytes it gives 60 and 120, and page 1 is bytes 60 to 119.
    const int32_t start1 = pages().getControlsSize(1);
    const std::vector<uint8_t> second(pages().area() + start1, pages().area() + pages().getControlsSize(2));
    // The same records, but the last control's bit which each page keeps.
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(second, first);
    expectDeviceHoldsOurs("template loaded");

    // Copied and pasted with the keys.
    selectInTree({top()[0]});
    focusTree();
    // Copying needs the focus on the tree, and the selected group is what gets copied. Its copy
    // becomes the third top-level control beside the group and the image.
    press('C', wxMOD_CONTROL);
    press('V', wxMOD_CONTROL);
    EXPECT_EQ(top().size(), 3u);
    expectDeviceHoldsOurs("pasted");
    eTestEnv::saveScreenshot(pane, "page_editor_pasted_" + tag);

    // Everything undone, then redone.
    const size_t steps = g_undoManager.position();
    // Guards the loops below: with few or no steps recorded they would pass without having tested
    // the walk.
    ASSERT_GT(steps, 5u);
    for (size_t k = 0; k < steps; k++) {
        // The device is compared after each single step, so a step whose undo sends too little is
        // named by its number and not hidden by a later one that repairs it.
        command(wxID_UNDO);
        expectDeviceHoldsOurs("undo " + std::to_string(k));
    }
    EXPECT_EQ(pages().getCount(), 0u);
    for (size_t k = 0; k < steps; k++) {
        command(wxID_REDO);
        expectDeviceHoldsOurs("redo " + std::to_string(k));
    }
    EXPECT_EQ(pages().getCount(), 2u);
    // The redo may end with another page in the editor, so page 1 is selected before its controls
    // are counted.
    pane->selectPage(1, false);
    EXPECT_EQ(top().size(), 3u);
    expectDeviceHoldsOurs("after redo");

    // A digital input and an alarm pass their own dialogs.
    eCustomAdapter& inputs = *g_adapterManager.adapters[digitalInputKind];
    eCustomAdapter& alarms = *g_adapterManager.adapters[alarmKind];
    const uint32_t inputsBefore = inputs.getCount(), alarmsBefore = alarms.getCount();
    bool inputDialog = false, alarmDialog = false;
    // The handler is set up before the element is added, since addElement() opens the dialog and
    // comes back when it has closed. If OK did not end the dialog, Cancel does, so that a refused
    // input fails the test rather than hanging it.
    driveNextModal(
        [&](wxDialog& d) {
            inputDialog = dynamic_cast<eDigitalInputDialog*>(&d) != nullptr;
            clickButton(d.FindWindow(wxID_OK));
            if (d.IsModal())
                clickButton(d.FindWindow(wxID_CANCEL));
        },
        "digital_input_dialog_page_walk_" + tag);
    tree->addElement(digitalInputKind);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(inputDialog);
    EXPECT_EQ(inputs.getCount(), inputsBefore + 1);
    driveNextModal(
        [&](wxDialog& dd) {
            auto* d = dynamic_cast<eDashboardAlarmDialog*>(&dd);
            alarmDialog = d != nullptr;
            if (!d)
                return;
            wxPGProperty* row = d->rowOf("text");
            EXPECT_NE(row, nullptr);
            if (row)
                d->grid()->ChangePropertyValue(row, wxVariant(wxString("Oil pressure")));
            eTestEnv::pumpEvents(5);
            // Without a channel the question comes: "Continue anyway".
            testPrompt().pushButton(wxOK);
            // The button for the question is queued before this click, because the question is
            // asked while OK is being handled.
            clickButton(d->okButton);
            if (d->IsModal())
                clickButton(d->cancelButton);
        },
        "alarm_dialog_page_walk_" + tag);
    tree->addElement(alarmKind);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(alarmDialog);
    EXPECT_EQ(alarms.getCount(), alarmsBefore + 1);

    // The project saved.
    if (dpi == 1.0) {
        const std::string path = kept + "/edited.kvq";
        // An old file is removed first, so that the check for its existence proves that this run
        // wrote it.
        fs::remove(path);
        testPrompt().pushText(wxString::FromUTF8(path));
        command(wxID_SAVEAS);
        ASSERT_TRUE(fs::exists(path));
        // An outside reader finds the template's form and the project's pages.
        std::string out;
        // The exit code decides and the output is shown on failure; 2>&1 puts the tool's error
        // messages into it.
        EXPECT_EQ(eTestEnv::run("xmllint --noout '" + kept + "/template.kvqepg' 2>&1", &out), 0) << out;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() +
                                    "/tests/peers/page_template_reader.py' '" + kept + "/template.kvqepg' '" + path +
                                    "' 2>&1",
                                &out),
                  0)
            << out;
        EXPECT_NE(out.find("template "), std::string::npos) << out;
        EXPECT_NE(out.find("project 2 "), std::string::npos) << out;
    }
}

// The walk runs once per value. GetParam() returns the value, and the tag made from it separates
// the screenshots and files of the two runs.
INSTANTIATE_TEST_SUITE_P(Dpi, PageEditorPaneDpi, ::testing::Values(1.0, 1.5));

// The editor has its caption like every pane; three new controls lie apart on the display and
// each has a label in the control tree; Edit of the page from another desktop shows the desktop
// the one editor is on.
TEST_F(PageEditorPane, NewControlsLieApartWithLabelsAndEditShowsTheEditorsDesktop)
{
    begin(1.0);
    newPage();
    ASSERT_NE(pane->getCaption(), nullptr);
    EXPECT_TRUE(pane->getCaption()->IsShown());
    EXPECT_EQ(pane->getCaption()->GetPosition().y, 0);
    EXPECT_GT(pane->getCaption()->GetSize().y, 0);

    menu(cmdAddControlBase + tText);
    menu(cmdAddControlBase + tBarGraph);
    menu(cmdAddControlBase + tRectangle);
    const std::vector<eDashboardControlNode*> added = top();
    ASSERT_EQ(added.size(), 3u);
    std::vector<eControlBox> boxes;
    for (eDashboardControlNode* n : added) {
        const eControlBox b = getControlBounds(n->record);
        EXPECT_GE(b.x, 0);
        EXPECT_GE(b.y, 0);
        // The display measures 800 x 480, so a new control must lie on it completely, its right
        // and bottom edges included.
        EXPECT_LE(b.x + b.width, 800);
        EXPECT_LE(b.y + b.height, 480);
        boxes.push_back(b);
        const wxString label = pane->tree()->GetItemText(wxTreeItemId(reinterpret_cast<void*>(n->treeItem)));
        EXPECT_FALSE(label.empty()) << "type " << n->type();
    }
    // Each pair is taken once: with three boxes these are 0-1, 0-2 and 1-2.
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            const eControlBox& p = boxes[a];
            const eControlBox& q = boxes[b];
            // Two boxes overlap only if they do so on both axes. The comparisons are strict, so
            // touching is allowed: a box from 100 with width 50 and one starting at 150 give 150 <
            // 150, which is false, and count as apart.
            EXPECT_FALSE(p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height)
                << a << " covers " << b;
        }
    expectDeviceHoldsOurs("three apart");
    eTestEnv::pumpEvents(300);
    eTestEnv::saveScreenshot(frame, "page_editor_three_new_controls");

    // A second desktop, shown: Edit of the page brings the editor's desktop back.
    eTabWindow* desktops = frame->getDesktopTabs();
    ASSERT_NE(desktops, nullptr);
    // Noted before the new tab is made, to tell later that the editor's own desktop came back and
    // not just some other one.
    const unsigned editorsDesktop = desktops->getSelectedIndex();
    desktops->newTab();
    desktops->commitAllRenames();
    eTestEnv::pumpEvents(50);
    ASSERT_GE(desktops->getTabs().size(), 2u);
    const unsigned other = unsigned(desktops->getTabs().size() - 1);
    desktops->selectTabAt(other, false);
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(desktops->getSelectedIndex(), other);
    // IsShownOnScreen also asks the parents, so it turns false when the desktop round the pane is
    // hidden.
    EXPECT_FALSE(pane->IsShownOnScreen());
    // The existing editor has to be returned. A second one would also show the page, but two
    // editors would then work on the same controls.
    EXPECT_EQ(openPageEditor(0, false), pane);
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(desktops->getSelectedIndex(), editorsDesktop);
    EXPECT_TRUE(pane->IsShownOnScreen());
}

TEST_F(PageEditorPane, TreeKeysRunTheCommandsAndOnlyGroupLabelsEdit)
{
    begin(1.0);
    newPage();
    // Bound before the first key that opens a menu; otherwise nothing would close the popup and
    // the test would stand still.
    countPopups();
    menu(cmdAddControlBase + tRectangle);
    menu(cmdAddControlBase + tCircle);
    ASSERT_EQ(top().size(), 2u);
    focusTree();

    // Insert and Alt+A pop up the add menu (the 21 control types of the definition's order).
    press(WXK_INSERT);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(lastPopupItems, 21);
    press('A', wxMOD_ALT);
    EXPECT_EQ(popups, 2);

    // Ctrl+D duplicates, Alt+Up moves, Delete removes.
    selectInTree({top()[1]});
    focusTree();
    // From rectangle, circle the page goes to rectangle, circle, circle; the new circle moves up
    // one place, and after the rectangle is deleted two circles remain for the grouping. The
    // selection and the focus are set again before each key, as the commands act on them.
    press('D', wxMOD_CONTROL);
    ASSERT_EQ(top().size(), 3u);
    const eDashboardControlNode* last = top()[2];
    EXPECT_EQ(last->type(), tCircle);
    selectInTree({top()[2]});
    focusTree();
    press(WXK_UP, wxMOD_ALT);
    EXPECT_EQ(top()[1]->type(), tCircle);
    EXPECT_EQ(top()[2]->type(), tCircle);
    EXPECT_EQ(top()[0]->type(), tRectangle);
    selectInTree({top()[0]});
    focusTree();
    press(WXK_DELETE);
    ASSERT_EQ(top().size(), 2u);
    EXPECT_EQ(top()[0]->type(), tCircle);

    // Ctrl+G groups, Ctrl+Shift+G ungroups.
    selectInTree({top()[0], top()[1]});
    focusTree();
    press('G', wxMOD_CONTROL);
    ASSERT_EQ(top().size(), 1u);
    EXPECT_EQ(top()[0]->type(), tGroup);
    selectInTree({top()[0]});
    focusTree();
    // Ungrouping brings both members back to the top level, so the count returns from one to two.
    press('G', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(top().size(), 2u);

    // A control's label does not edit; a group's does, and a cancelled edit keeps its name.
    wxTreeCtrl* t = pane->tree();
    t->EditLabel(wxTreeItemId(reinterpret_cast<void*>(top()[0]->treeItem)));
    eTestEnv::pumpEvents(30);
    // The tree must refuse the edit for a plain control, so no text control may have been opened.
    EXPECT_EQ(t->GetEditControl(), nullptr);
    // The last command dissolved the group, so a new one is made to have a label that may be
    // edited.
    selectInTree({top()[0], top()[1]});
    menu(cmdGroup);
    selectInTree({top()[0]});
    focusTree();
    menu(cmdRenameGroup);
    eTestEnv::pumpEvents(30);
    ASSERT_NE(t->GetEditControl(), nullptr);
    t->GetEditControl()->SetValue("Right");
    press(WXK_RETURN);
    selectInTree({top()[0]});
    focusTree();
    menu(cmdRenameGroup);
    eTestEnv::pumpEvents(30);
    ASSERT_NE(t->GetEditControl(), nullptr);
    t->GetEditControl()->SetValue("Other");
    press(WXK_ESCAPE);
    // The name is checked in two places: in the page's data and in the tree. A cancelled edit that
    // reached just one of them would leave the two saying different things.
    EXPECT_EQ(controlLabel(pages(), top()[0]->offset), "Right");
    EXPECT_EQ(t->GetItemText(wxTreeItemId(reinterpret_cast<void*>(top()[0]->treeItem))), "Right");

    // Tab (the shell hands its release to the active pane) goes from the tree to the grid's
    // first property, Shift+Tab back.
    selectInTree({top()[0]});
    focusTree();
    // Calls the pane's handler directly with a key release, so it does not depend on how the shell
    // passes Tab on.
    const auto tab = [&](bool shift) {
        wxKeyEvent key(wxEVT_KEY_UP);
        key.m_keyCode = WXK_TAB;
        key.m_shiftDown = shift;
        pane->onTabKey(key);
        eTestEnv::pumpEvents(50);
    };
    tab(false);
    wxWindow* focused = wxWindow::FindFocus();
    // While a property is being edited the focus is on the editor control inside the grid and not
    // on the grid, so a descendant counts too.
    EXPECT_TRUE(focused == pane->grid() || pane->grid()->IsDescendant(focused));
    ASSERT_NE(pane->grid()->GetSelection(), nullptr);
    EXPECT_EQ(pane->grid()->GetSelection()->GetName(), "posX");
    tab(true);
    EXPECT_EQ(wxWindow::FindFocus(), pane->tree());
    // With the focus in the tree, going right stays inside the pane and moves to the grid, so
    // "handled" is returned and no neighbouring pane is looked for. Going left from the grid leads
    // back in the same way.
    EXPECT_EQ(pane->findNeighbourPane(WXK_RIGHT), eContainerPane::handled);
    EXPECT_TRUE(wxWindow::FindFocus() == pane->grid() || pane->grid()->IsDescendant(wxWindow::FindFocus()));
    EXPECT_EQ(pane->findNeighbourPane(WXK_LEFT), eContainerPane::handled);
    EXPECT_EQ(wxWindow::FindFocus(), pane->tree());
    expectDeviceHoldsOurs("keys");
}

TEST_F(PageEditorPane, TheGridShowsTheCommonBaseAndWritesIntoEverySelectedControl)
{
    begin(1.0);
    newPage();
    // The order gives the indexes used below: t[0] is the gauge, t[1] the text and t[2] to t[4]
    // are the rectangles.
    menu(cmdAddControlBase + tGauge);
    menu(cmdAddControlBase + tText);
    menu(cmdAddControlBase + tRectangle);
    menu(cmdAddControlBase + tRectangle);
    menu(cmdAddControlBase + tRectangle);
    std::vector<eDashboardControlNode*> t = top();
    ASSERT_EQ(t.size(), 5u);
    wxPropertyGrid* grid = pane->grid();

    // A gauge and a text: the base control's members only.
    selectInTree({t[0], t[1]});
    EXPECT_NE(grid->GetPropertyByName("posX"), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("radius"), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("text"), nullptr);
    // The gauge alone does show its radius. This proves that the row was missing above because of
    // the mixed selection and not because the gauge lacks it.
    selectInTree({t[0]});
    EXPECT_NE(grid->GetPropertyByName("radius"), nullptr);

    // A colour set on three rectangles.
    selectInTree({t[2], t[3], t[4]});
    wxPGProperty* colour = grid->GetPropertyByName("colorFill");
    if (!colour)
        colour = grid->GetPropertyByName("color");
    ASSERT_NE(colour, nullptr);
    eMemoryMapEntry* entry = eVariablesFrame::variableOf(colour);
    ASSERT_NE(entry, nullptr);
    const uint8_t red[4] = {0xFF, 0x00, 0x00, 0xFF};
    // The write is enclosed by beforeChange and afterChange, as an edit in the grid is. Keep the
    // three calls together and in this order.
    pane->beforeChange(entry);
    pane->setColourValue(entry, red);
    pane->afterChange(entry);
    // One entry serves all three rectangles: it describes a member's place within a control, and
    // dataPointer adds the image offset of the control asked for. So the four colour bytes are
    // read from each rectangle in turn.
    for (int k = 2; k < 5; k++)
        EXPECT_EQ(std::vector<uint8_t>(entry->dataPointer(pages().imageOffset(t[size_t(k)]->offset)),
                                       entry->dataPointer(pages().imageOffset(t[size_t(k)]->offset)) + 4),
                  std::vector<uint8_t>(red, red + 4))
            << k;
    // Reading goes through the pane with all three still selected, so this also covers the value
    // shown for several controls that agree.
    uint8_t shown[4] = {};
    EXPECT_TRUE(pane->getColourValue(shown, entry));
    EXPECT_EQ(std::vector<uint8_t>(shown, shown + 4), std::vector<uint8_t>(red, red + 4));
    eTestEnv::saveScreenshot(pane, "page_editor_grid_dpi10");
    expectDeviceHoldsOurs("colour");
}

TEST_F(PageEditorPane, TheEditedPageFollowsThePageList)
{
    begin(1.0);
    newPage();
    newPage();
    newPage();
    ASSERT_EQ(pages().getCount(), 3u);
    EXPECT_EQ(pane->model().pageIndex, 2);

    // Moving the edited page up keeps it under its new index.
    ePacketBuffer list;
    // The adapter is called directly, without the project tree's buttons. Pages 1 and 2 change
    // places, so the edited page goes from index 2 to 1 and the editor has to follow the page, not
    // the index.
    pages().onItemsSwapped(list, 1, 2);
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(pane->model().pageIndex, 1);

    // Deleting the edited page loads the one before it.
    pages().onItemsDeleted(list, 1, 1);
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(pane->model().pageIndex, 0);
    // Deleting from 0 loads page 0.
    pages().onItemsDeleted(list, 0, 1);
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(pane->model().pageIndex, 0);
}

// What the tree shows: each item's picture (its control type), children in brackets; every
// item stands for the node that names it and carries the node's label, nothing but the page
// is selected.
std::string outline(eDashboardPageDialog* pane, const wxTreeItemId& parent)
{
    wxTreeCtrl* t = pane->tree();
    std::string out;
    wxTreeItemIdValue cookie;
    // Example: a rectangle followed by a group of two circles gives "2 1(4 4)". Anything wrong
    // with an item is appended to it as a mark, so one comparison of strings checks pictures,
    // nesting, labels and state together.
    for (wxTreeItemId c = t->GetFirstChild(parent, cookie); c.IsOk(); c = t->GetNextChild(parent, cookie)) {
        if (!out.empty())
            out += " ";
        out += std::to_string(t->GetItemImage(c));
        const eDashboardControlNode* n = nullptr;
        for (eDashboardControlNode* m : pane->model().preOrder())
            if (m->treeItem == reinterpret_cast<eControlTreeItem>(c.GetID()))
                n = m;
        // An item that no node points to was left over from another page or has lost its link; "?"
        // makes the comparison fail at that place.
        if (!n) {
            out += "?";
        } else {
            // A control without texts of its own goes by its kind in the tree.
            const wxString own = controlLabel(pages(), n->offset);
            // An own label has to appear in the tree word for word. Without one the text may be
            // anything but empty.
            if (own.empty() ? t->GetItemText(c).empty() : t->GetItemText(c) != own)
                out += "!label";
            // The state is compared only for nodes with children, as a leaf has nothing to expand.
            if (n->firstChild && t->IsExpanded(c) != n->expanded)
                out += "!expanded";
        }
        if (t->IsSelected(c))
            out += "!selected";
        if (t->ItemHasChildren(c))
            out += "(" + outline(pane, c) + ")";
    }
    return out;
}

// Going from page to page the tree shows each page's own items (they are taken over in order
// from the page shown before).
TEST_F(PageEditorPane, EachPageLoadedShowsOnlyItsOwnItems)
{
    begin(1.0);
    newPage();
    menu(cmdAddControlBase + int(tRectangle));
    menu(cmdAddControlBase + int(tCircle));
    menu(cmdAddControlBase + int(tCircle));
    ASSERT_EQ(top().size(), 3u);
    // Page 0 becomes a rectangle and a group of two circles, page 1 gets three plain controls and
    // page 2 stays empty, so the pages differ in number, kind and depth of items.
    selectInTree({top()[1], top()[2]});
    menu(cmdGroup);
    ASSERT_EQ(top().size(), 2u);
    newPage();
    menu(cmdAddControlBase + int(tText));
    menu(cmdAddControlBase + int(tRectangle));
    menu(cmdAddControlBase + int(tImage));
    newPage();
    ASSERT_EQ(pages().getCount(), 3u);
    wxTreeCtrl* t = pane->tree();
    const wxTreeItemId root = t->GetRootItem();
    struct Step {
        int page;
        const char* items;
    };
    // The order covers the ways items can be taken over: a group's item becoming a leaf and back,
    // more items and fewer, an emptied tree, filling it again from empty, and page 1 loaded twice
    // running.
    for (const Step& step : {Step{0, "2 1(4 4)"}, Step{1, "11 2 5"}, Step{0, "2 1(4 4)"}, Step{2, ""},
                             Step{1, "11 2 5"}, Step{1, "11 2 5"}, Step{0, "2 1(4 4)"}}) {
        SCOPED_TRACE(step.page);
        pane->selectPage(step.page, false);
        eTestEnv::pumpEvents(30);
        EXPECT_EQ(outline(pane, root), step.items);
        EXPECT_EQ(t->GetItemText(root), pages().getName(step.page));
        // The root item stands for the page, so after a load the tree selects the root and the
        // model its pageNode; the two have to agree.
        EXPECT_TRUE(t->IsSelected(root));
        ASSERT_EQ(pane->model().selection.size(), 1u);
        EXPECT_EQ(pane->model().selection[0], &pane->model().pageNode);
        expectDeviceHoldsOurs("page " + std::to_string(step.page));
    }
    // A collapsed group taken over shows as its new node says.
    t->Collapse(wxTreeItemId(reinterpret_cast<void*>(top()[1]->treeItem)));
    pane->selectPage(1, false);
    pane->selectPage(0, false);
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(outline(pane, root), "2 1(4 4)");
}

namespace {
// Hands the tool bar's open the path given, as the template browser would.
class eChosenFile : public eIToolBarOpenFileBrowser {
public:
    // The arguments are ignored and path is read at the time of the call, so a test can set
    // another file between two loads.
    wxString browseForFile(wxWindow*, const wxString&, const wxString&, const wxString&) override { return path; }
    wxString path;
};
} // namespace

// Files opened as templates that are none, or whose values the page's rows would not take:
// each refused with its message, the page and the image as they were.
TEST_F(PageEditorPane, FilesThatAreNoSoundTemplateLeaveThePageAsItWas)
{
    begin(1.0);
    newPage();
    menu(cmdAddControlBase + int(tRectangle));
    menu(cmdAddControlBase + int(tCircle));
    const std::string folder = eTestEnv::freshFolder("page_templates");
    const std::string saved = folder + "/saved.kvqepg";
    testPrompt().pushText(wxString::FromUTF8(saved));
    pane->elementToolBar().saveParameters();
    ASSERT_TRUE(fs::exists(saved));
    // The bad files are made from this sound one by a single change each, so a refusal can be
    // traced to that change.
    const std::string text = eTestEnv::readFile(saved);
    const wxString kind = pages().structure->name;
    ASSERT_NE(text.find("type=\"" + kind.utf8_string() + "\""), std::string::npos) << text;
    const size_t layoutStart = text.find("<layout");
    const size_t layoutEnd = text.find("</layout>");
    ASSERT_NE(layoutStart, std::string::npos);
    ASSERT_NE(layoutEnd, std::string::npos);
    // A u8 member of the page written in the file, given a value past its type.
    std::string member;
    // Takes the first u8 member, other than groupId, that the saved file really holds, so the test
    // does not depend on the name of one field.
    for (const eMemoryMapEntry& f : pages().structure->fields)
        if (f.type == varTypeU8 && f.id != "groupId" && text.find("id=\"" + f.id.utf8_string() + "\"") != std::string::npos) {
            member = f.id.utf8_string();
            break;
        }
    ASSERT_FALSE(member.empty()) << text;
    std::string pastType = text;
    {
        // Replaces from value=" up to and including the closing quote; 7 is the length of value=".
        // For value="12" at position 40 the closing quote is found at 49, so 49 + 1 - 40 = 10
        // characters go. The new value 300 lies beyond the 255 a u8 can hold.
        const size_t at = pastType.find("value=\"", pastType.find("id=\"" + member + "\""));
        pastType.replace(at, pastType.find('"', at + 7) + 1 - at, "value=\"300\"");
    }
    std::string otherKind = text;
    // The replaced length is that of the kind plus 7: six characters for type=" and one for the
    // closing quote.
    otherKind.replace(otherKind.find("type=\"" + kind.utf8_string() + "\""), kind.length() + 7, "type=\"eDigitalInput\"");
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // how the message starts
        std::string naming;   // and what it names further on
    };
    // The first case cuts out the whole layout element; 9 is the length of its closing tag. In the
    // last case the line number in the message depends on the file, so the start and the named
    // member are compared separately.
    const Case cases[] = {
        {"no layout", text.substr(0, layoutStart) + text.substr(layoutEnd + 9),
         "The file is not a page template: it holds no 'layout'.", ""},
        {"another kind", otherKind,
         "File 'in.kvqepg' holds the parameters of a 'eDigitalInput' element, not of a '" + kind.utf8_string() + "' one.",
         ""},
        {"member past its type", pastType, "File 'in.kvqepg' was not loaded: 1 value does not fit the element.\nline ",
         member + " 300 is outside 0..255"},
    };
    eChosenFile chosen;
    // chosen lives on this test's stack, so the tool bar's own browser is remembered here and put
    // back at the end.
    eIToolBarOpenFileBrowser* browser = pane->elementToolBar().fileBrowser;
    pane->elementToolBar().fileBrowser = &chosen;
    // The circle selected: the grid shows its rows, and a refused file leaves them and it so.
    selectInTree({top()[1]});
    auto gridRows = [this] {
        std::vector<wxString> rows;
        for (wxPropertyGridIterator it = pane->grid()->GetIterator(); !it.AtEnd(); ++it)
            rows.push_back((*it)->GetName() + "=" + (*it)->GetValueAsString() + ((*it)->IsEnabled() ? "" : " disabled"));
        return rows;
    };
    // This is a copy of node pointers. It compares equal later only if the same nodes are still
    // there, so a refused file must not even rebuild the page.
    const std::vector<eDashboardControlNode*> selected = pane->model().selection;
    const std::vector<wxString> rows = gridRows();
    ASSERT_EQ(selected, std::vector<eDashboardControlNode*>{top()[1]});
    ASSERT_FALSE(rows.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.path = wxString::FromUTF8(folder + "/in.kvqepg");
        eTestEnv::writeFile(folder + "/in.kvqepg", c.text);
        const eConfigImage& image = g_memoryMap.working();
        // image refers to the live data, so the bytes are copied before the load. The whole image
        // is compared, not just the page, to catch a write that went elsewhere.
        const std::vector<uint8_t> before(image.bytes, image.bytes + sizeof image.bytes);
        const int32_t pageSize = pane->model().pageSize;
        const int steps = g_undoManager.position();
        testPrompt().clear();
        pane->elementToolBar().loadParameters();
        eTestEnv::pumpEvents(20);
        const std::vector<wxString> messages = promptMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].utf8_string().substr(0, c.message.size()), c.message);
        EXPECT_NE(messages[0].find(wxString::FromUTF8(c.naming)), wxNOT_FOUND) << messages[0];
        EXPECT_TRUE(std::equal(before.begin(), before.end(), image.bytes));
        EXPECT_EQ(pane->model().pageSize, pageSize);
        // A refused file must not leave a step either, or the next undo would appear to do
        // nothing.
        EXPECT_EQ(g_undoManager.position(), steps);
        EXPECT_EQ(top().size(), 2u);
        EXPECT_EQ(pane->model().selection, selected);
        EXPECT_EQ(gridRows(), rows);
    }
    // The file as saved still loads.
    chosen.path = wxString::FromUTF8(saved);
    // The counterpart to the cases: the unchanged file loads through the same replaced browser, so
    // the refusals came from the contents and not from the way of opening.
    testPrompt().clear();
    pane->elementToolBar().loadParameters();
    eTestEnv::pumpEvents(20);
    EXPECT_TRUE(promptMessages().empty());
    EXPECT_EQ(top().size(), 2u);
    pane->elementToolBar().fileBrowser = browser;
}

// A template refused after the page's members were read (its controls would overflow the page
// memory another page shares): said once, and the image, the page, the selection and the grid
// as they were.
TEST_F(PageEditorPane, ATemplateTooLargeForThePageMemoryLeavesGridAndSelectionAsTheyWere)
{
    begin(1.0);
    newPage();
    // This first page takes part of the shared memory and must come through the refused load
    // untouched; the comparison of the whole image includes it.
    menu(cmdAddControlBase + int(tRectangle));
    newPage();
    menu(cmdAddControlBase + int(tRectangle));
    menu(cmdAddControlBase + int(tCircle));
    const std::string folder = eTestEnv::freshFolder("page_templates_large");
    const std::string saved = folder + "/saved.kvqepg";
    testPrompt().pushText(wxString::FromUTF8(saved));
    pane->elementToolBar().saveParameters();
    const std::string text = eTestEnv::readFile(saved);
    // The first control's item, repeated past what the whole page memory holds.
    const size_t layout = text.find("<layout");
    const size_t first = text.find("<item", layout);
    const size_t firstEnd = text.find("</item>", first);
    const size_t end = text.find("</layout>");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(firstEnd, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string item = text.substr(first, firstEnd + 7 - first);
    std::string items;
    // Enough as long as a control takes at least 8 bytes: with a capacity of 4000 this gives 501
    // copies, or 4008 bytes.
    const int32_t copies = pages().getControlsCapacity() / 8 + 1;
    for (int32_t k = 0; k < copies; k++)
        items += item;
    // Keeps the text before the first item and from the closing tag on, so the original controls
    // are replaced by the copies and the page's own members stay readable.
    const std::string large = text.substr(0, first) + items + text.substr(end);
    eTestEnv::writeFile(folder + "/large.kvqepg", large);

    selectInTree({top()[1]});
    auto gridRows = [this] {
        std::vector<wxString> rows;
        for (wxPropertyGridIterator it = pane->grid()->GetIterator(); !it.AtEnd(); ++it)
            rows.push_back((*it)->GetName() + "=" + (*it)->GetValueAsString());
        return rows;
    };
    const std::vector<eDashboardControlNode*> selected = pane->model().selection;
    ASSERT_EQ(selected, std::vector<eDashboardControlNode*>{top()[1]});
    const std::vector<wxString> rows = gridRows();
    const eConfigImage& image = g_memoryMap.working();
    const std::vector<uint8_t> before(image.bytes, image.bytes + sizeof image.bytes);
    const int32_t pageSize = pane->model().pageSize;
    const int steps = g_undoManager.position();
    eChosenFile chosen;
    chosen.path = wxString::FromUTF8(folder + "/large.kvqepg");
    eIToolBarOpenFileBrowser* browser = pane->elementToolBar().fileBrowser;
    pane->elementToolBar().fileBrowser = &chosen;
    testPrompt().clear();
    pane->elementToolBar().loadParameters();
    eTestEnv::pumpEvents(20);
    // Comparing the whole list also proves that the overflow is reported once and not again for
    // each control that no longer fits.
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Page buffer OVERFLOW"});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.bytes));
    EXPECT_EQ(pane->model().pageSize, pageSize);
    EXPECT_EQ(g_undoManager.position(), steps);
    EXPECT_EQ(top().size(), 2u);
    EXPECT_EQ(pane->model().selection, selected);
    EXPECT_EQ(gridRows(), rows);
    pane->elementToolBar().fileBrowser = browser;
}

// The same through the project tree's own buttons, the page picked in the tree.
TEST_F(PageEditorPane, TheProjectTreesMoveAndDeleteKeepTheEditorOnItsPage)
{
    begin(1.0);
    newPage();
    newPage();
    newPage();
    ASSERT_EQ(pages().getCount(), 3u);
    ASSERT_EQ(pane->model().pageIndex, 2);
    const wxString first = pages().getName(0);
    const wxString edited = pages().getName(2);
    // The names tell the pages apart below; if they were equal, the label checks would prove
    // nothing.
    ASSERT_NE(first, edited);
    // Put on the edited page as a mark, to show that its controls and not just its name follow the
    // move.
    menu(cmdAddControlBase + int(tRectangle));
    const auto press = [&](int id) {
        wxButton* b = tree->getButton(id);
        ASSERT_NE(b, nullptr);
        // The event is sent straight to the button and would arrive even if it were disabled, so
        // the enabled state a user depends on is checked first.
        ASSERT_TRUE(b->IsEnabled()) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(b);
        b->ProcessWindowEvent(event);
        eTestEnv::pumpEvents(60);
    };
    const auto rootLabel = [&] { return pane->tree()->GetItemText(pane->tree()->GetRootItem()); };

    // Selects the page to be moved in the project tree, since its buttons act on the current
    // element. The editor's own selection plays no part in that.
    tree->rebuild(2, pageKind);
    ASSERT_EQ(tree->currentElement(), std::make_pair(2, int(pageKind)));
    press(moveUpButtonId);
    ASSERT_EQ(pages().getName(1), edited);
    EXPECT_EQ(pane->model().pageIndex, 1);
    EXPECT_EQ(rootLabel(), edited);
    // Its rectangle came along.
    ASSERT_NE(pane->model().pageNode.firstChild, nullptr);
    EXPECT_EQ(pane->model().pageNode.firstChild->type(), int(tRectangle));
    EXPECT_EQ(pane->tree()->GetChildrenCount(pane->tree()->GetRootItem()), 1u);
    expectDeviceHoldsOurs("moved up");

    tree->rebuild(1, pageKind);
    ASSERT_EQ(tree->currentElement(), std::make_pair(1, int(pageKind)));
    // Page 1 is the edited one after the move. With it gone the editor goes to page 0, which was
    // never given a control.
    press(int(wxID_DELETE));
    ASSERT_EQ(pages().getCount(), 2u);
    EXPECT_EQ(pane->model().pageIndex, 0);
    EXPECT_EQ(rootLabel(), first);
    // The page before it holds no control: neither does the tree.
    EXPECT_EQ(pane->tree()->GetChildrenCount(pane->tree()->GetRootItem()), 0u);
    EXPECT_EQ(pane->model().pageNode.firstChild, nullptr);
    expectDeviceHoldsOurs("deleted");
}

} // namespace

namespace {

// Template files below a folder for the browser: with a preview picture unless told otherwise.
class TemplateBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        folder = eTestEnv::freshFolder("template-browser");
    }
    void TearDown() override
    {
        testPrompt().clear();
        parent->Destroy();
        eTestEnv::pumpEvents(20);
    }
    // Writes the least a template needs here: a root with a version and a layout. With picture
    // set, a frame of one grey is added as preview; its 800 * 480 * 4 bytes are four per pixel of
    // the display.
    void write(const std::string& name, bool picture, uint8_t grey)
    {
        fs::create_directories(fs::path(folder + "/" + name).parent_path());
        wxXmlDocument doc;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "element");
        doc.SetRoot(root);
        root->AddAttribute("version", "0.084");
        new wxXmlNode(root, wxXML_ELEMENT_NODE, "layout");
        if (picture) {
            std::vector<uint8_t> frame(800 * 480 * 4, grey);
            ASSERT_TRUE(makeTemplatePreview(root, frame.data()));
        }
        ASSERT_TRUE(doc.Save(wxString::FromUTF8(folder + "/" + name)));
    }
    std::string folder;
    // Created with the fixture and used as parent of the dialogs. TearDown destroys it, and the
    // events pumped afterwards carry out the deletion.
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxDefaultPosition, wxSize(1300, 900));
};

TEST_F(TemplateBrowser, ListsTheTemplatesWithPicturesSortedAndReturnsTheChosenPath)
{
    // Three of the six files may appear. no_picture lacks the preview, other.xml has another
    // extension, and broken does not parse and is the one that is reported. The files are written
    // out of order, so the sorting by path shows.
    write("b/inner/two.kvqepg", true, 80);
    write("a/one.kvqepg", true, 160);
    write("zero.kvqepg", true, 240);
    write("no_picture.kvqepg", false, 0);
    write("other.xml", true, 10);
    eTestEnv::writeFile(folder + "/broken.kvqepg", "<element");
    parent->Show();
    eDashboardTemplateBrowserDialog browser(parent, wxString::FromUTF8(folder), ".kvqepg");
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{wxString::FromUTF8("Failed to load xml file '" + folder + "/broken.kvqepg'")});
    const std::vector<wxString> expected = {wxString::FromUTF8(folder + "/a/one.kvqepg"),
                                            wxString::FromUTF8(folder + "/b/inner/two.kvqepg"),
                                            wxString::FromUTF8(folder + "/zero.kvqepg")};
    EXPECT_EQ(browser.paths(), expected);
    ASSERT_EQ(browser.list->GetItemCount(), 3);
    // The row shows the bare file name while paths() holds the full path under the same index; row
    // 1 therefore stands for b/inner/two.kvqepg.
    EXPECT_EQ(browser.list->GetItemText(0), "one.kvqepg");
    EXPECT_EQ(browser.GetTitle(), "Load page template");
    EXPECT_FALSE(browser.okButton->IsEnabled());
    browser.Show();
    eTestEnv::pumpEvents(80);
    EXPECT_LAYOUT_OK(&browser);
    eTestEnv::saveScreenshot(&browser, "template_browser_three");

    // OK without a choice asks for one and stays open.
    testPrompt().clear();
    wxCommandEvent ok(wxEVT_BUTTON, eDashboardTemplateBrowserDialogBase::idOk);
    // The event goes to the handler past the disabled button, so this tests the dialog's own check
    // for a missing choice.
    browser.okButton->GetEventHandler()->ProcessEvent(ok);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Please select image."});
    EXPECT_TRUE(browser.IsShown());

    // A double click on the second ends the dialog with its path.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, eDashboardTemplateBrowserDialogBase::idList);
    // No row was selected before, so the index in the event is the sole source of the choice.
    activated.m_itemIndex = 1;
    activated.SetEventObject(browser.list);
    browser.list->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(browser.chosenPath(), expected[1]);
    // The dialog was shown with Show() and not modally, so its end is seen from the return code
    // and from its being hidden.
    EXPECT_EQ(browser.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(browser.IsShown());
}

TEST_F(TemplateBrowser, AnEmptyOrMissingFolderListsNothingAndKeepsOkOff)
{
    // A missing folder is treated like an empty one: no rows, no path and no message either.
    for (const std::string& where : {folder, folder + "/missing"}) {
        SCOPED_TRACE(where);
        eDashboardTemplateBrowserDialog browser(parent, wxString::FromUTF8(where), ".kvqepg");
        EXPECT_EQ(browser.list->GetItemCount(), 0);
        EXPECT_FALSE(browser.okButton->IsEnabled());
        EXPECT_TRUE(browser.chosenPath().empty());
        EXPECT_TRUE(promptMessages().empty());
    }
    // A further dialog on the empty folder is really shown, since the layout can be checked only
    // once the window has its size.
    eDashboardTemplateBrowserDialog shown(parent, wxString::FromUTF8(folder), ".kvqepg");
    shown.Show();
    eTestEnv::pumpEvents(60);
    EXPECT_LAYOUT_OK(&shown);
    eTestEnv::saveScreenshot(&shown, "template_browser_empty");
}

} // namespace
