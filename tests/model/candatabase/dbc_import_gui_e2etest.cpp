// A DBC file imported into the full front end on the bench's device: the project tree's Import
// tool opens it, the width question is answered, the dialog loads a unit mapping file, ticks
// signals, takes CAN2, adds a rule and saves the map, and the import makes the message objects
// and CAN inputs, sends them in one packet and selects the first object in the tree. The
// project is saved beside a copy of the DBC file.
#include "model/memorymap/memory_map.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/candatabase/unit_map.h"
#include "platform/folders.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/candatabase/dbc_rule_dialogs.h"
#include "ui/candatabase/import_dbc_dialog.h"
#include "ui/candatabase/tree_list_driver.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// Answers are queued before the calls that use them: file names and buttons go into the scripted
// prompt, and a driveNextModal callback is registered before the event that opens its dialog. The
// text below sets up the checks: identifiers 1536 and 1537 are 0x600 and 0x601, neighbours that
// fit one message object, and Hours with its 32 bits brings up the width question. Once the tool
// event has returned, the test reads the results from the global adapters, the device's packet
// counter and the prompt's records.
const char* engineDbc = "VERSION \"\"\n\nBU_: ECU\n\n"
                        "BO_ 1536 Engine: 8 ECU\n"
                        " SG_ Rpm : 0|16@1+ (1,0) [0|16000] \"rpm\" ECU\n"
                        " SG_ OilTemp : 16|8@1+ (1,-40) [-40|215] \"C\" ECU\n"
                        " SG_ Hours : 32|32@1+ (1,0) [0|100000] \"h\" ECU\n\n"
                        "BO_ 1537 Chassis: 8 ECU\n"
                        " SG_ Speed : 0|16@1+ (0.01,0) [0|655.35] \"kph\" ECU\n";

class DbcImportEndToEnd : public eFullFrontEnd {
protected:
    static eProjectTreeWindow* pane() { return g_projectTreeWindow; }
    // A cast to a reference throws std::bad_cast when the adapter at this kind has another type,
    // so the test stops here and does not go on with a null pointer.
    static eCanbusMobAdapter& mobs() { return dynamic_cast<eCanbusMobAdapter&>(*g_adapterManager.adapters[mobKind]); }
    static eCanbusInputAdapter& inputs()
    {
        return dynamic_cast<eCanbusInputAdapter&>(*g_adapterManager.adapters[canInputKind]);
    }
    static wxTreeItemId row(eImportDbcDialog& d, const char* text) { return treeItem(d.tree(), text); }
    static void tick(eImportDbcDialog& d, const char* text) { tickTreeItem(d.tree(), text); }
};

TEST_F(DbcImportEndToEnd, TheTreesImportToolMakesMessageObjectsAndInputs)
{
    start();
    ASSERT_NE(pane(), nullptr);
    const std::string out = eTestEnv::buildDir() + "/test-output/dbc_import";
    eFolders::ensureFolder(wxString::FromUTF8(out));
    const std::string dbc = documents + "/KestrelDesk/CANX/engine.dbc";
    eFolders::ensureFolder(wxString::FromUTF8(documents + "/KestrelDesk/CANX"));
    eTestEnv::writeFile(dbc, engineDbc);
    const std::string given = documents + "/given.unitmap";
    eUnitMap given_map;
    given_map.addRule({"rpm", "rpm", false, 1, 0});
    // The literal is split after \xB0 because a hex escape takes in all hex digits that follow it,
    // and C is one; joined, it would read as \xB0C, too large for a char. C2 B0 is the degree sign
    // in UTF-8.
    given_map.addRule({"C", "\xC2\xB0" "C", true, 1, 0});
    ASSERT_TRUE(given_map.save(wxString::FromUTF8(given)));
    const std::string saved = out + "/units.unitmap";
    // A map left by an earlier run would satisfy the search for "kph" below even if this run saved
    // nothing.
    std::remove(saved.c_str());

    const int packets = rig->device.packetsSeen;
    testPrompt().pushText(wxString::FromUTF8(dbc));
    testPrompt().pushButton(wxOK);  // "Continue" past the 32-bit signal
    driveNextModal(
        [&](wxDialog& w) {
            auto& d = static_cast<eImportDbcDialog&>(w);
            testPrompt().pushText(wxString::FromUTF8(given));
            clickButton(d.m_loadUnitMap);
            EXPECT_EQ(d.tree()->GetItemText(row(d, "OilTemp"), 3), wxString::FromUTF8("\xC2\xB0" "C"));
            tick(d, "Rpm");
            tick(d, "OilTemp");
            tick(d, "Speed");
            d.m_canbus->SetSelection(1);
            // Registered while the outer dialog is still being driven; the double click on the
            // Speed row opens the rule dialog that this callback answers.
            driveNextModal(
                [](wxDialog& e) {
                    auto& r = static_cast<eDbcEditRuleDialog&>(e);
                    EXPECT_EQ(r.m_dbcUnit->GetValue(), "kph");
                    r.m_quantity->SetSelection(r.m_quantity->FindString("Speed"));
                    // SetSelection raises no event in wxWidgets, so the choice event is sent by
                    // hand. It is handled before ProcessWindowEvent returns, and the unit is
                    // looked up after that, once the dialog knows the quantity.
                    wxCommandEvent c(wxEVT_CHOICE, r.m_quantity->GetId());
                    c.SetEventObject(r.m_quantity);
                    r.m_quantity->ProcessWindowEvent(c);
                    r.m_unit->SetSelection(r.m_unit->FindString("km/h"));
                    clickButton(r.m_ok);
                },
                "dbc_edit_rule");
            doubleClickTreeRow(d.tree(), row(d, "Speed"));
            EXPECT_EQ(d.tree()->GetItemText(row(d, "Speed"), 3), "kmh");
            eTestEnv::saveScreenshot(&d, "dbc_import_dialog_full_front_end");
            testPrompt().pushButton(wxYES);
            testPrompt().pushText(wxString::FromUTF8(saved));
            clickButton(d.m_ok);
        },
        "dbc_import_dialog_walk");
    wxCommandEvent tool(wxEVT_TOOL, importCanxToolId);
    tool.SetEventObject(pane());
    pane()->GetEventHandler()->ProcessEvent(tool);
    eTestEnv::pumpEvents(100);

    EXPECT_NE(eTestEnv::readFile(saved).find("kph"), std::string::npos) << "the map with the new rule";
    const int32_t engine = mobs().findByName("Engine");
    const int32_t chassis = mobs().findByName("Chassis");
    ASSERT_GE(engine, 0);
    EXPECT_EQ(chassis, -1) << "0x600 and 0x601 share one object";
    EXPECT_EQ(mobs().getCanbusId(engine), 0x600u);
    // The width is a code and not a count: code 1 covers two frames, here 0x600 and 0x601.
    EXPECT_EQ(mobs().getWidth(engine), 1u);
    EXPECT_EQ(mobs().getCanifChannel(engine), 1u);
    ASSERT_EQ(inputs().getCount(), 3u);
    EXPECT_EQ(inputs().getName(0), "OilTemp");
    EXPECT_EQ(inputs().getName(2), "Speed");
    // Speed comes from message 0x601 and the object starts at 0x600, so its frame offset is 1.
    // Hours was never ticked, which leaves three inputs.
    EXPECT_EQ(inputs().getSettings(2).mobOffset, 1);
    EXPECT_EQ(pane()->currentElement(), std::make_pair(engine, int(mobKind)));
    EXPECT_EQ(rig->device.packetsSeen - packets, 1);
    std::vector<std::string> boxes;
    // The width question has its own button captions and is recorded under another kind, so this
    // filter leaves it out and the list holds just the question about the map.
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            boxes.push_back(r.message.utf8_string());
    EXPECT_EQ(boxes, (std::vector<std::string>{"Unit mapping file has been changed.\nDo you want to save it?"}))
        << "and no report after the import";
    eTestEnv::saveScreenshot(frame, "dbc_import_tree");

    EXPECT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(out + "/imported.kvq"), true));
    eTestEnv::writeFile(out + "/imported.dbc", engineDbc);
}

} // namespace
