// The project tree's New, Edit and Duplicate as the user reaches them (a kind's tool, the Edit
// button, Ctrl+D, the Add menu of Alt+A), through the real element dialogs, on a simulated
// device that applies what it is sent; and an expanded message object's flag sent at once.
#include "model/projectitems/element_commands.h"
#include "model/projectitems/image_in_step.h"
#include "model/projectitems/operation_commands.h"
#include "project_tree_fixture.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/elements/number_editor_dialog_base.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <dlfcn.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// A popup menu runs the toolkit's own loop, in which the program's timers wait: its item is
// chosen from a toolkit timeout, as a click would choose it. The toolkit's development
// headers are not installed, so its calls are found in the process.
struct ePopupPick {
    void* shell = nullptr;
    void* item = nullptr;
};

int activatePick(void* data)
{
    using eActivate = void (*)(void*, void*, int);
    static const auto activate = reinterpret_cast<eActivate>(dlsym(RTLD_DEFAULT, "gtk_menu_shell_activate_item"));
    auto* pick = static_cast<ePopupPick*>(data);
    if (activate && pick->shell && pick->item)
        activate(pick->shell, pick->item, 1);
    return 0;
}

void pickLater(ePopupPick& pick, wxMenu* menu, wxMenuItem* item)
{
    using eTimeoutAdd = unsigned (*)(unsigned, int (*)(void*), void*);
    static const auto timeoutAdd = reinterpret_cast<eTimeoutAdd>(dlsym(RTLD_DEFAULT, "g_timeout_add"));
    ASSERT_NE(timeoutAdd, nullptr);
    ASSERT_NE(item, nullptr);
    pick.shell = menu->m_menu;
    pick.item = item->GetMenuItem();
    timeoutAdd(300, activatePick, &pick);
}

class ProjectTreeDialogs : public ProjectTree, protected eRoutedDevice {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        ASSERT_TRUE(rig.connect());
        routeCommands();
        installElementDialogs();
    }
    void TearDown() override
    {
        installElementDialog(nullptr);
        installOperationEditor(nullptr);
        unrouteCommands();
        ProjectTree::TearDown();
    }
    // The device gets the image as it stands; the history starts empty.
    void sync()
    {
        rebuildOperationTables();
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        g_undoManager.clear();
        sent = device.items.size();
    }
    std::vector<int> sentCodes() const { return itemCodesFrom(device, sent); }
    static void tool(eProjectTreeWindow* pane, int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(pane);
        pane->GetEventHandler()->ProcessEvent(event);
    }
    // The editor's name row: the text it shows when it opens, then the new name typed.
    static void renameInEditor(wxDialog& d, wxString& shown, wxString& titleShown, const char* name)
    {
        auto& editor = static_cast<eNumberEditorDialogBase&>(d);
        titleShown = d.GetTitle();
        shown = editor.nameText->GetValue();
        editor.nameText->SetValue(wxString(name));
        clickButton(editor.okButton);
    }
    std::vector<std::string> rowNames(eProjectTreeWindow* pane) const
    {
        std::vector<std::string> out;
        wxTreeListCtrl2* tree = pane->getTree();
        for (wxTreeItemId r = tree->GetFirstVisibleItem(); r.IsOk(); r = tree->GetNextVisible(r))
            out.push_back(tree->GetItemText(r, 0).ToStdString());
        return out;
    }

};

TEST_F(ProjectTreeDialogs, NewEditAndDuplicateOfAFunctionGoThroughItsEditor)
{
    eProjectTreeWindow* pane = makePane();
    sync();
    eCustomAdapter& functions = kind(functionKind);

    // New from the kind's tool, cancelled: nothing added, recorded or sent.
    driveNextModal([](wxDialog& d) { clickButton(static_cast<eNumberEditorDialogBase&>(d).cancelButton); }, "");
    tool(pane, firstKindToolId + functionKind);
    EXPECT_EQ(testPrompt().pending(), 0u);
    EXPECT_EQ(functions.getCount(), 0u);
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    EXPECT_TRUE(sentCodes().empty());

    wxString title, shown;
    driveNextModal([&](wxDialog& d) { renameInEditor(d, shown, title, "f_wiper"); },
                   "project_tree_new_function");
    tool(pane, firstKindToolId + functionKind);
    EXPECT_EQ(title, "New Function");
    EXPECT_EQ(shown, "f_function1");
    ASSERT_EQ(functions.getCount(), 1u);
    EXPECT_EQ(functions.getName(0), "f_wiper");
    EXPECT_EQ(rowNames(pane), (std::vector<std::string>{"f_wiper"}));
    EXPECT_EQ(pane->currentElement(), std::make_pair(0, int(functionKind)));

    // Edit from its button on the selected row.
    driveNextModal([&](wxDialog& d) { renameInEditor(d, shown, title, "f_washer"); }, "");
    clickButton(pane->getButton(wxID_EDIT));
    EXPECT_EQ(title, "Edit Function");
    EXPECT_EQ(shown, "f_wiper");
    EXPECT_EQ(rowNames(pane), (std::vector<std::string>{"f_washer"}));

    // Ctrl+D duplicates the selected row under the name the editor proposes.
    driveNextModal([&](wxDialog& d) { renameInEditor(d, shown, title, "f_washer_rear"); }, "");
    press(pane, 'D', wxMOD_CONTROL);
    EXPECT_EQ(title, "Duplicate Function");
    EXPECT_EQ(shown, "f_washer2");
    EXPECT_EQ(testPrompt().pending(), 0u);
    ASSERT_EQ(functions.getCount(), 2u);
    EXPECT_EQ(rowNames(pane), (std::vector<std::string>{"f_washer", "f_washer_rear"}));
    EXPECT_EQ(pane->currentElement(), std::make_pair(1, int(functionKind)));

    EXPECT_EQ(undoStepNames(), (std::vector<wxString>{"Add function", "Modify function", "Add function"}));
    EXPECT_EQ(variablesOf(device), workingVariables());
    eTestEnv::saveScreenshot(frame, "project_tree_after_dialogs");
}

TEST_F(ProjectTreeDialogs, KindsWithoutAnEditorOfTheirOwnOpenTheGenericDialog)
{
    eProjectTreeWindow* pane = makePane();
    sync();
    eCustomAdapter& switches = kind(switchKind);
    wxString title;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eAdapterVariablesDialog&>(d);
            title = d.GetTitle();
            dialog.grid()->ChangePropertyValue(dialog.rowOf("name"), wxString("Horn"));
            clickButton(dialog.okButton);
        },
        "project_tree_new_switch");
    tool(pane, firstKindToolId + switchKind);
    EXPECT_EQ(title, "New Switch");
    ASSERT_EQ(switches.getCount(), 1u);
    EXPECT_EQ(rowNames(pane), (std::vector<std::string>{"Horn"}));
    EXPECT_EQ(undoStepNames(), (std::vector<wxString>{"Add Switch"}));

    // Ctrl+D through the same dialog.
    driveNextModal([&](wxDialog& d) {
        title = d.GetTitle();
        clickButton(static_cast<eAdapterVariablesDialog&>(d).okButton);
    }, "");
    press(pane, 'D', wxMOD_CONTROL);
    EXPECT_EQ(title, "Duplicate Switch");
    EXPECT_EQ(switches.getCount(), 2u);
    EXPECT_EQ(variablesOf(device), workingVariables());
}

TEST_F(ProjectTreeDialogs, AltAOffersThePresentKindsAndAddsTheOneChosen)
{
    eProjectTreeWindow* pane = makePane();
    sync();
    std::vector<wxString> labels;
    ePopupPick pick;
    // Read when it opens; its first item chosen from inside its loop.
    pane->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        wxMenu* menu = e.GetMenu();
        if (menu && labels.empty()) {
            for (const wxMenuItem* item : menu->GetMenuItems())
                labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
            pickLater(pick, menu, menu->FindItemByPosition(0));
        }
        e.Skip();
    });
    wxString title;
    driveNextModal(
        [&](wxDialog& d) {
            title = d.GetTitle();
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "");
    press(pane, 'a', wxMOD_ALT);
    for (int k = 0; k < 40 && title.empty(); k++)
        eTestEnv::pumpEvents(50);
    ASSERT_FALSE(labels.empty()) << "no menu opened";
    EXPECT_EQ(labels.back(), "Import .CANX/.DBC file");
    EXPECT_EQ(labels.front(), "Analog Input");
    EXPECT_EQ(title, "New Analog Input");
    EXPECT_EQ(kind(analogInputKind).getCount(), 0u);
    EXPECT_EQ(g_undoManager.stepCount(), 0);
}

TEST_F(ProjectTreeDialogs, ExpandingAMessageObjectSendsItsFlagAtOnce)
{
    eCanbusMobAdapter& mobs = collapsedEngineObject();
    eProjectTreeWindow* pane = makePane();
    sync();
    const Bytes before = variablesOf(device);
    pane->getTree()->Expand(rowNamed(pane->getTree(), "m_engine"));
    // The object's record as an item of bytes (151) first, and no notify item (32).
    std::vector<int> codes = sentCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 151);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 32), 0);
    EXPECT_NE(variablesOf(device), before);
    EXPECT_EQ(variablesOf(device), workingVariables());
    EXPECT_TRUE(mobs.isExpanded(0));
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    sent = device.items.size();
    pane->getTree()->Collapse(rowNamed(pane->getTree(), "m_engine"));
    codes = sentCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 151);
    EXPECT_FALSE(mobs.isExpanded(0));
    EXPECT_EQ(variablesOf(device), before);
}

} // namespace
