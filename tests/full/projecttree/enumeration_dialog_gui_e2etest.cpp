// The enumeration dialog end to end in the full front end on the bench: New Enumeration from
// the project tree, four items entered out of order with texts and colours and a default
// text, OK; undo and redo through the frame; the project saved through the frame holds the
// items in ascending order under the element.
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/enumeration_adapter.h"
#include "model/projectitems/function_adapters.h"
#include "foundation/build_settings.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/enumeration_dialog.h"
#include "ui/elements/group_dialog.h"

#include <wx/checkbox.h>

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Takes an enumeration from the project tree's tool through its dialogs into the saved file, and a
// group through either the name prompt or its own dialog. Handlers for dialogs and answers to
// prompts are queued first; the tool event sent to the tree then uses them before it returns.
// Undo, redo and Save As reach the frame as menu commands. A Python script reads the saved
// enumeration back, so that check rests on the file and not on the program's memory.
class EnumerationDialogEndToEnd : public eFullFrontEnd {
protected:
    std::string folder() const { return eTestEnv::buildDir() + "/test-output/enumerations"; }
    void command(int id)
    {
        // The event goes straight to the frame's handler, without a menu being opened, and events
        // are pumped so that follow-up work is done before the caller checks.
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(30);
    }
};

TEST_F(EnumerationDialogEndToEnd, FourItemsEnteredOutOfOrderAreSavedAscending)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    fs::create_directories(folder());
    auto* enums = dynamic_cast<eEnumerationAdapter*>(g_adapterManager.adapters[enumerationKind]);
    ASSERT_NE(enums, nullptr);
    const uint32_t before = enums->getCount();
    // The values come as 3, 1, 4, 2, neither ascending nor descending. Three colours use one
    // channel each, red, green and blue, so swapped channels or a colour on the wrong item show up
    // in the saved text.
    const struct {
        int value;
        const char* text;
        wxColour colour;
    } entered[] = {
        {3, "third", wxColour(0x33, 0x00, 0x00)},
        {1, "first", wxColour(0x00, 0x11, 0x00)},
        {4, "fourth", wxColour(0x00, 0x00, 0x44)},
        {2, "second", wxColour(0x22, 0x22, 0x22)},
    };
    driveNextModal(
        [&](wxDialog& d) {
            auto* dialog = dynamic_cast<eEnumerationDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            dialog->m_name->SetValue("Gear");
            for (const auto& e : entered) {
                // Add opens the item dialog and waits for it, so its handler is queued just before
                // each click, once for each of the four items.
                driveNextModal(
                    [&](wxDialog& shown) {
                        auto& item = static_cast<eEnumerationItemDialog&>(shown);
                        item.m_value->SetValue(e.value);
                        item.m_text->SetValue(e.text);
                        item.m_colour->SetColour(e.colour);
                        clickButton(item.m_ok);
                    },
                    "");
                clickButton(dialog->m_add);
            }
            // The default row.
            dialog->m_list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            driveNextModal(
                [&](wxDialog& shown) {
                    auto& item = static_cast<eEnumerationItemDialog&>(shown);
                    // Only the text is set for the default; it is later expected as a single
                    // defaultText value, apart from the numbered items.
                    item.m_text->SetValue("neutral");
                    clickButton(item.m_ok);
                },
                "");
            clickButton(dialog->m_edit);
            clickButton(dialog->m_ok);
        },
        "enumeration_dialog_full");
    // A kind's tool id is the first kind's id plus the kind's number. The whole dialog handler
    // above runs inside the ProcessEvent call that follows.
    wxCommandEvent add(wxEVT_TOOL, firstKindToolId + enumerationKind);
    add.SetEventObject(g_projectTreeWindow);
    g_projectTreeWindow->GetEventHandler()->ProcessEvent(add);
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(enums->getCount(), before + 1);
    const int32_t i = int32_t(before);
    // The adapter already lists the items by value with the default last, whatever the order of
    // entry.
    EXPECT_EQ(enums->getFormulaText(i), "1='first', 2='second', 3='third', 4='fourth', default='neutral'");

    // A single undo must remove the element with its name, items and default, and a single redo
    // must bring it back.
    command(wxID_UNDO);
    EXPECT_EQ(enums->getCount(), before);
    command(wxID_REDO);
    ASSERT_EQ(enums->getCount(), before + 1);
    EXPECT_EQ(enums->getName(i), "Gear");

    const std::string saved = folder() + "/enumerations.kvq";
    fs::remove(saved);
    // Clearing first drops what earlier steps left in the prompt, so Save As gets the path pushed
    // next.
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(saved));
    command(wxID_SAVEAS);
    ASSERT_TRUE(fs::exists(saved));
    const std::string script = eTestEnv::freshFolder("enumeration-reader") + "/enumerations.py";
    // The script prints the entries in the order in which the file holds them and does not sort,
    // so its output proves the stored order. It parses each archive member as XML, and one that
    // does not parse ends it with an error, which the check on the exit code catches.
    eTestEnv::writeFile(script, R"(
import sys, zipfile, xml.etree.ElementTree as ET
lines = []
with zipfile.ZipFile(sys.argv[1]) as archive:
    for member in archive.namelist():
        root = ET.fromstring(archive.read(member))
        for item in root.iter("item"):
            values = {v.get("id"): v.get("value") for v in item if v.tag == "variable"}
            if values.get("name") != "Gear":
                continue
            lines.append("default %s" % values.get("defaultText"))
            for items in item.findall("enumerationItems"):
                for entry in items.findall("item"):
                    e = {v.get("id"): v.get("value") for v in entry if v.tag == "variable"}
                    lines.append("%s %s %s" % (e.get("value"), e.get("text"), e.get("color")))
print("\n".join(lines))
)");
    std::string output;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + script + "' '" + saved + "'", &output), 0) << output;
    // A colour is stored as two hex digits each for red, green and blue: wxColour(0x00, 0x11,
    // 0x00) becomes 001100.
    EXPECT_EQ(output, "default neutral\n"
                      "1 first 001100\n"
                      "2 second 222222\n"
                      "3 third 330000\n"
                      "4 fourth 000044\n");
}

TEST_F(EnumerationDialogEndToEnd, NewGroupOpensTheGroupDialogOnlyInSupervisorMode)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    auto* groups = dynamic_cast<eGroupAdapter*>(g_adapterManager.adapters[groupKind]);
    ASSERT_NE(groups, nullptr);
    const uint32_t before = groups->getCount();
    // Both halves of the test send this same event; whether a prompt or a dialog answers it
    // depends on the two switches set in between.
    const auto newGroup = [] {
        wxCommandEvent add(wxEVT_TOOL, firstKindToolId + groupKind);
        add.SetEventObject(g_projectTreeWindow);
        g_projectTreeWindow->GetEventHandler()->ProcessEvent(add);
        eTestEnv::pumpEvents(50);
    };
    // As delivered: the name prompt.
    testPrompt().clear();
    testPrompt().pushText("Lamps");
    newGroup();
    ASSERT_EQ(groups->getCount(), before + 1);
    EXPECT_EQ(groups->getName(int32_t(before)), "Lamps");
    // The records were cleared before the command, so entry 0 is the prompt that this command
    // opened.
    EXPECT_EQ(testPrompt().records().at(0).caption, "Create Group");

    setCustomSolutionBuild(true);
    supervisorMode = true;
    wxString title;
    driveNextModal(
        [&](wxDialog& d) {
            auto* dialog = dynamic_cast<eGroupDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            title = d.GetTitle();
            dialog->m_name->SetValue("Service");
            dialog->m_protected->SetValue(true);
            clickButton(dialog->m_ok);
        },
        "group_dialog_full");
    newGroup();
    // The switches are put back before the checks, because a failing ASSERT leaves the test at
    // once and would skip the reset.
    setCustomSolutionBuild(false);
    supervisorMode = false;
    ASSERT_EQ(groups->getCount(), before + 2);
    EXPECT_EQ(title, "New Group");
    EXPECT_EQ(groups->getName(int32_t(before) + 1), "Service");
}

} // namespace
