// The project tree in the full front end, end to end: a project holding an element of every
// present kind opened through the frame, one element of each kind added from the tree's
// tools, edited in its dialog, moved and deleted; everything undone and redone; the project
// saved through the frame, read back by the project reader and opened again.
#include "full/childrenmanager/children_manager.h"
#include "model/memorymap/undo_manager.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/undo_history.h"
#include "full/tables/table_dialog.h"
#include "support/ui/control_events.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/elements/digital_input_dialog.h"
#include "ui/elements/canbus_input_dialog_base.h"
#include "ui/elements/analog_input_dialog.h"
#include "ui/elements/canbus_export_dialog.h"
#include "ui/elements/canbus_mob_dialog.h"
#include "ui/elements/enumeration_dialog.h"
#include "ui/elements/number_editor_dialog_base.h"
#include "ui/keypads/canbus_keyboard_dialog.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProjectTreeEndToEnd : public eFullFrontEnd {
protected:
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(30);
    }
    void tool(int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(pane());
        pane()->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
    void button(int id)
    {
        clickButton(pane()->getButton(id));
        eTestEnv::pumpEvents(20);
    }
    static eProjectTreeWindow* pane() { return g_projectTreeWindow; }
    // Every row's three texts, depth first.
    static std::vector<std::string> treeTexts()
    {
        std::vector<std::string> out;
        wxTreeListCtrl2* tree = pane()->getTree();
        collect(tree, tree->GetRootItem(), "", out);
        return out;
    }
    static void collect(wxTreeListCtrl2* tree, const wxTreeItemId& row, const std::string& indent,
                        std::vector<std::string>& out)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(row, cookie); c.IsOk(); c = tree->GetNextChild(row, cookie)) {
            out.push_back(indent + (tree->GetItemText(c, 0) + " | " + tree->GetItemText(c, 1) + " | " +
                                    tree->GetItemText(c, 2))
                                       .utf8_string());
            collect(tree, c, indent + "  ", out);
        }
    }
    static bool hasRow(const wxString& name)
    {
        wxTreeListCtrl2* tree = pane()->getTree();
        return tree->FindItem(tree->GetRootItem(), name).IsOk();
    }
    // The next dialog answered OK, its name set to name (kept when empty).
    static void answerDialog(const wxString& name)
    {
        testPrompt().pushModal([name](wxDialog& d) {
            // The table dialog stores what its fields hold when answered OK.
            if (auto* table = dynamic_cast<eTableDialog*>(&d)) {
                if (!name.empty())
                    table->nameText->SetValue(name);
                return int(wxID_OK);
            }
            d.CallAfter([&d, name] {
                eTestEnv::pumpEvents(30);
                if (auto* generic = dynamic_cast<eAdapterVariablesDialog*>(&d)) {
                    if (!name.empty())
                        generic->grid()->ChangePropertyValue(generic->rowOf("name"), name);
                    // A digital input takes a pin no other input holds.
                    if (dynamic_cast<eDigitalInputDialog*>(&d))
                        generic->grid()->ChangePropertyValue(generic->rowOf("inputPin"), long(7));
                    clickButton(generic->okButton);
                    if (d.IsModal())
                        clickButton(generic->cancelButton);
                } else if (auto* mob = dynamic_cast<eCanbusMobDialog*>(&d)) {
                    if (!name.empty())
                        mob->m_name->SetValue(name);
                    // Away from identifier 0, which asks first.
                    mob->m_baseId->SetValue(0x7F0);
                    wxSpinEvent spin(wxEVT_SPINCTRL, mob->m_baseId->GetId());
                    spin.SetEventObject(mob->m_baseId);
                    mob->m_baseId->GetEventHandler()->ProcessEvent(spin);
                    clickButton(mob->FindWindow(wxID_OK));
                } else if (auto* enumeration = dynamic_cast<eEnumerationDialog*>(&d)) {
                    if (!name.empty())
                        enumeration->m_name->SetValue(name);
                    clickButton(enumeration->m_ok);
                } else if (auto* analog = dynamic_cast<eAnalogInputDialog*>(&d)) {
                    if (!name.empty())
                        analog->m_name->SetValue(name);
                    // A pin no input uses: a duplicate comes with its original's.
                    auto* inputs = dynamic_cast<eAnalogInputAdapter*>(g_adapterManager.adapters[analogInputKind]);
                    int pin = 0;
                    while (inputs && pin + 1 < int(analog->m_pin->GetCount()) &&
                           inputs->findByInputPin(uint8_t(pin)) != 255)
                        pin++;
                    choose(analog->m_pin, pin);
                    clickButton(analog->FindWindow(wxID_OK));
                } else if (auto* canExport = dynamic_cast<eCanbusExportDialog*>(&d)) {
                    if (!name.empty())
                        canExport->m_name->SetValue(name);
                    canExport->m_id->SetValue(0x7F0);
                    clickButton(canExport->FindWindow(wxID_OK));
                } else if (auto* input = dynamic_cast<eCanbusInputDialogBase*>(&d)) {
                    if (!name.empty())
                        input->m_nameText->SetValue(name);
                    // The first message object the list offers, not "<Create new>".
                    if (input->m_messageObjectChoice->GetSelection() < 0 ||
                        input->m_messageObjectChoice->GetStringSelection() == "<Create new>")
                        for (unsigned m = 0; m < input->m_messageObjectChoice->GetCount(); ++m)
                            if (input->m_messageObjectChoice->GetString(m) != "<Create new>") {
                                input->m_messageObjectChoice->SetSelection(int(m));
                                wxCommandEvent choice(wxEVT_CHOICE, input->m_messageObjectChoice->GetId());
                                choice.SetEventObject(input->m_messageObjectChoice);
                                choice.SetInt(int(m));
                                input->m_messageObjectChoice->GetEventHandler()->ProcessEvent(choice);
                                break;
                            }
                    clickButton(input->m_buttonSizerOK);
                    if (d.IsModal())
                        clickButton(input->m_buttonSizerCancel);
                } else if (auto* keypad = dynamic_cast<eCanbusKeyboardDialog*>(&d)) {
                    if (!name.empty())
                        keypad->nameText->SetValue(name);
                    // CAN2 runs at the maker's keypads' rate: no rate question.
                    choose(keypad->busChoice, 1);
                    clickButton(keypad->okButton);
                    if (d.IsModal())
                        clickButton(keypad->cancelButton);
                } else if (auto* editor = dynamic_cast<eNumberEditorDialogBase*>(&d)) {
                    if (!name.empty())
                        editor->nameText->SetValue(name);
                    clickButton(editor->okButton);
                } else if (d.IsModal()) {
                    ADD_FAILURE() << "unexpected dialog " << d.GetTitle();
                    d.EndModal(wxID_CANCEL);
                }
            });
            return d.ShowModal();
        });
    }
    // The kinds the tree offers a tool for.
    static std::vector<int> presentKinds()
    {
        std::vector<int> out;
        for (int k = 0; k < elementKindCount; k++) {
            const eCustomAdapter* a = g_adapterManager.adapters[k];
            if (a && a->present && a->firstVariableIndex >= 0)
                out.push_back(k);
        }
        return out;
    }
    static eCustomAdapter& adapter(int k) { return *g_adapterManager.adapters[k]; }

    std::string folder() const { return eTestEnv::buildDir() + "/test-output/project_tree"; }
};

TEST_F(ProjectTreeEndToEnd, EveryKindAddedEditedMovedDeletedUndoneRedoneSavedAndReopened)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(pane(), nullptr);
    fs::create_directories(folder());
    const std::vector<int> kinds = presentKinds();
    ASSERT_GE(kinds.size(), 10u);

    // The fixture: an element of every present kind, the groups' member in the group.
    for (int k : kinds)
        ASSERT_GE(adapter(k).appendItem(wxString::Format("fx_%d", k), 0), 0) << k;
    const std::string fixture = folder() + "/fixture.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(fixture), false));
    for (int k : kinds)
        ASSERT_TRUE(adapter(k).deleteItems(0, 1, nullptr)) << k;
    g_undoManager.clear();

    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(fixture));
    testPrompt().pushButton(wxYES);
    command(wxID_OPEN);
    ASSERT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(fixture));
    for (int k : kinds)
        EXPECT_TRUE(hasRow(wxString::Format("fx_%d", k))) << k;
    const std::vector<std::string> opened = treeTexts();

    // Each kind: added from its tool, renamed in its dialog, moved above the fixture's element,
    // then the fixture's element deleted. The fixture's CAN input went with its message
    // object: the new one is added, renamed and kept.
    for (int k : kinds) {
        SCOPED_TRACE(k);
        // The alarm's own dialog asks for a text and a channel; its walk is on the bench.
        if (k == alarmKind)
            continue;
        const int32_t before = int32_t(adapter(k).getCount());
        testPrompt().clear();
        // Pages are edited in the page editor: neither New nor Edit opens a dialog.
        if (k == groupKind)
            testPrompt().pushText("g_added");
        else if (k != pageKind)
            answerDialog("");
        tool(firstKindToolId + k);
        ASSERT_EQ(int32_t(adapter(k).getCount()), before + 1);
        EXPECT_EQ(pane()->currentElement(), std::make_pair(before, k));
        const wxString name = wxString::Format("ed_%d", k);
        if (k == groupKind)
            testPrompt().pushText(name);
        else if (k != pageKind)
            answerDialog(name);
        button(wxID_EDIT);
        EXPECT_EQ(testPrompt().pending(), 0u);
        if (k != pageKind) {
            EXPECT_EQ(adapter(k).getName(before), name);
            EXPECT_TRUE(hasRow(name));
        }
        if (before == 0)
            continue;
        button(moveUpButtonId);
        EXPECT_EQ(pane()->currentElement(), std::make_pair(0, k));
        pane()->getTree()->UnselectAll();
        pane()->rebuild(1, k);
        button(wxID_DELETE);
        EXPECT_EQ(adapter(k).getCount(), 1u);
        EXPECT_FALSE(hasRow(wxString::Format("fx_%d", k)));
    }
    const std::vector<std::string> edited = treeTexts();
    eTestEnv::saveScreenshot(frame, "project_tree_end_to_end_edited");

    // All undone: the opened tree again, whatever undo object the steps carry; all redone:
    // the edited one.
    while (g_undoManager.position() > 0)
        command(wxID_UNDO);
    EXPECT_EQ(treeTexts(), opened);
    eTestEnv::saveScreenshot(frame, "project_tree_end_to_end_undone");
    while (g_undoManager.position() < g_undoManager.stepCount())
        command(wxID_REDO);
    EXPECT_EQ(treeTexts(), edited);

    // Saved through the frame, read by the project reader, opened again.
    const std::string saved = folder() + "/edited.kvq";
    fs::remove(saved);
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(saved));
    command(wxID_SAVEAS);
    ASSERT_TRUE(fs::exists(saved));
    const std::string script = eTestEnv::freshFolder("project-tree-reader") + "/names.py";
    eTestEnv::writeFile(script, R"(
import json, sys
document = json.load(sys.stdin)
names = []
def walk(node):
    if isinstance(node, dict):
        if node.get("id") == "name" and "value" in node:
            names.append(node["value"])
        for value in node.values():
            walk(value)
    elif isinstance(node, list):
        for value in node:
            walk(value)
walk(document["scopes"])
print(" ".join(sorted(n for n in names if n[:3] == "ed_")))
)");
    std::string output;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/project_reader.py' '" +
                                saved + "' | " + eTestEnv::python() + " '" + script + "'",
                            &output),
              0)
        << output;
    std::vector<std::string> expected;
    for (int k : kinds)
        if (k != pageKind && k != alarmKind)
            expected.push_back("ed_" + std::to_string(k));
    std::sort(expected.begin(), expected.end());
    std::string joined;
    for (const std::string& e : expected)
        joined += (joined.empty() ? "" : " ") + e;
    EXPECT_EQ(output, joined + "\n");

    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(saved));
    testPrompt().pushButton(wxYES);
    command(wxID_OPEN);
    EXPECT_EQ(treeTexts(), edited);
}

} // namespace
