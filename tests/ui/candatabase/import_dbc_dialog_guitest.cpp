// The DBC import dialog and the unit mapping dialogs under Xvfb, each driven inside its own
// modal loop: rows by message or by name, the filter, warnings only, OK only with a tick, Space
// and Ctrl+C in the tree, a new unit mapping from a row, the unit map's save question and the
// settings key it writes; the list of all rules with edit, delete and clear; the rule editor's
// refusals; the layout of all three at DPI 1.0 and 1.5.
#include "foundation/configuration.h"
#include "foundation/product.h"
#include "foundation/unit_table.h"
#include "foundation/window_utilities.h"
#include "platform/folders.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/laptop_screen.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/candatabase/dbc_rule_dialogs.h"
#include "ui/candatabase/import_dbc_dialog.h"
#include "ui/candatabase/tree_list_driver.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/stattext.h>
#include <wx/listctrl.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

namespace {

// Speed occurs in both messages, so its channels need distinct names, and psi has no match in the
// fixture's unit table. The ranges follow from the raw values: 65535 times 0.1 is 6553.5 for
// Speed, and 0 to 255 shifted by -40 is -40 to 215 for OilTemp.
const char* dbcFile = "VERSION \"\"\n\nBU_: ECU\n\n"
                      "BO_ 256 Front: 8 ECU\n"
                      " SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] \"kmh\" ECU\n"
                      " SG_ OilTemp : 16|8@1+ (1,-40) [-40|215] \"degC\" ECU\n\n"
                      "BO_ 512 Rear: 8 ECU\n"
                      " SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] \"kmh\" ECU\n"
                      " SG_ Boost : 16|8@1+ (1,0) [0|255] \"psi\" ECU\n";

// Gives each test a small unit table, no remembered unit map and a freshly written DBC file, then
// takes the dialog through make() and run(). The callback given to run() works inside the modal
// loop, while the import records and the unit map are read from the dialog afterwards. The unit
// table and the settings are shared by the whole program, so the table is put back at the end and
// the settings key is removed at the start.
class ImportDbcDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // Saved before the first ASSERT: TearDown runs even when SetUp fails, and would otherwise
        // put an empty table back.
        saved = theUnitTable;
        // Pressure's default unit is display-only: choosing the quantity leaves no unit chosen.
        wxStringInputStream in(
            "<units><quantity name='none'><unit name=''/></quantity>"
            "<quantity name='speed'><unit name='km/h' xmlName='kmh' default='1'/><unit name='mph'/></quantity>"
            "<quantity name='temperature'><unit name='degC' xmlName='degC'/></quantity>"
            "<quantity name='pressure'><unit name='bar'/><unit name='psi*' xmlName='psiShown' displayOnly='1' "
            "default='1'/></quantity></units>");
        ASSERT_TRUE(doc.Load(in));
        // Without clearing, units already in the table could match psi, and Boost would no longer
        // be the row without a unit.
        theUnitTable.clear();
        theUnitTable.parseUnits(doc.GetRoot());
        // Other tests leave this key set, and the dialog loads the map it names. A leftover rule
        // for psi would give Boost a unit from the start.
        theConfiguration.regConfig().DeleteEntry("lastUnitMapPath");
        folder = eTestEnv::freshFolder("dbc_import_dialog");
        path = folder + "/cars.dbc";
        eTestEnv::writeFile(path, dbcFile);
    }
    void TearDown() override
    {
        // The dialog is destroyed while the unit table it was built with is still in place; the
        // saved table returns only further down.
        dialog.reset();
        eTestEnv::pumpEvents(20);
        clearDisplayOverride();
        initDpiScale();
        theUnitTable = saved;
        // Written now, not by the settings object's destructor after the toolkit is gone.
        theConfiguration.regConfig().Flush();
    }
    void make()
    {
        dialog = std::make_unique<eImportDbcDialog>(nullptr, "Import DBC file: " + wxString::FromUTF8(path));
        ASSERT_TRUE(dialog->loadFiles(wxString::FromUTF8(path)));
    }
    bool run(std::function<void(eImportDbcDialog&)> drive, const std::string& screenshot = "")
    {
        // Registered before showModal(), which blocks until the dialog ends. If drive has not
        // closed it, Cancel does, so a failed check cannot leave the test waiting.
        driveNextModal(
            [drive](wxDialog& d) {
                auto& c = static_cast<eImportDbcDialog&>(d);
                drive(c);
                if (c.IsModal())
                    c.EndModal(wxID_CANCEL);
            },
            screenshot);
        // Shown through the prompt service, so the dialog itself counts as one record in
        // testPrompt(). Tests that count prompts have to allow for it or clear the records inside
        // drive.
        return thePrompt().showModal(*dialog, "eImportDbcDialog") == wxID_OK;
    }
    // Rows as "[x] name | channel | dbc unit | channel unit", children indented.
    static std::vector<std::string> shown(eImportDbcDialog& d) { return treeRows(d.tree(), 4); }
    static wxTreeItemId item(eImportDbcDialog& d, const char* text, int nth = 0)
    {
        // nth tells rows with the same text apart; Speed stands in the tree twice when messages
        // are shown.
        return treeItem(d.tree(), text, nth);
    }
    static void tick(eImportDbcDialog& d, const char* text, bool on = true) { tickTreeItem(d.tree(), text, on); }
    // The user selects the row alone, as a click does.
    static void select(eImportDbcDialog& d, const wxTreeItemId& i)
    {
        // The tree allows several selected rows, so the earlier selection has to be dropped first.
        d.tree()->UnselectAll();
        d.tree()->SelectItem(i);
    }
    static void doubleClick(eImportDbcDialog& d, const wxTreeItemId& i) { doubleClickTreeRow(d.tree(), i); }
    static void check(wxCheckBox* box, bool on)
    {
        // SetValue changes the box without an event, so the dialog learns of the change only
        // through the one sent here.
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        box->ProcessWindowEvent(e);
    }
    static void key(eImportDbcDialog& d, int code, bool ctrl) { treeKey(d, d.tree(), code, ctrl); }
    static std::string settingsFile()
    {
        // Settings are held in memory until flushed; reading the file without this could return
        // old text.
        theConfiguration.regConfig().Flush();
        return eTestEnv::readFile((eFolders::settingsFolder() + "/KESTREL.conf").utf8_string());
    }
    static void chooseQuantity(eDbcEditRuleDialog& e, const char* quantity)
    {
        // Selecting from code sends no choice event. The event below is what makes the editor
        // offer the units of the new quantity and select its default.
        e.m_quantity->SetStringSelection(quantity);
        wxCommandEvent c(wxEVT_CHOICE, e.m_quantity->GetId());
        c.SetEventObject(e.m_quantity);
        e.m_quantity->ProcessWindowEvent(c);
    }

    eUnitTable saved;
    wxXmlDocument doc;
    std::string folder;
    std::string path;
    std::unique_ptr<eImportDbcDialog> dialog;
};

TEST_F(ImportDbcDialog, RowsByMessageOrByNameFilterAndWarnings)
{
    make();
    run([](eImportDbcDialog& d) {
        EXPECT_EQ(d.GetTitle().utf8_string().rfind("Import DBC file: ", 0), 0u);
        EXPECT_EQ(d.m_version->GetLabel(), "v4");
        EXPECT_FALSE(d.m_name->IsEnabled());
        EXPECT_EQ(d.m_canbus->GetSelection(), 0);
        // Rows under a message are sorted by name, so OilTemp precedes Speed although the DBC text
        // has them the other way round. Boost ends in an empty channel unit: the table knows only
        // psi* with the XML name psiShown, which does not match psi.
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] Front", "  [ ] OilTemp | OilTemp | degC | degC",
                                                     "  [ ] Speed | Speed-1 | kmh | kmh", "[ ] Rear",
                                                     "  [ ] Boost | Boost | psi | ", "  [ ] Speed | Speed-2 | kmh | kmh"}));
        EXPECT_FALSE(d.m_ok->IsEnabled());
        check(d.m_showFrames, false);
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] Boost | Boost | psi | ",
                                                     "[ ] OilTemp | OilTemp | degC | degC",
                                                     "[ ] Speed | Speed-2 | kmh | kmh"}))
            << "one Speed, that of the higher identifier";
        // Order and case of the words do not matter: both occur in OilTemp.
        d.m_filter->SetValue("TEMP oil");
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] OilTemp | OilTemp | degC | degC"}));
        d.m_filter->SetValue("degc");
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] OilTemp | OilTemp | degC | degC"})) << "by the unit";
        d.m_filter->SetValue("");
        check(d.m_showFrames, true);
        // OilTemp is the one row left out: its name is unique and its unit is known. The two Speed
        // rows share a name, and Boost has no unit.
        check(d.m_warningsOnly, true);
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] Front", "  [ ] Speed | Speed-1 | kmh | kmh", "[ ] Rear",
                                                     "  [ ] Boost | Boost | psi | ",
                                                     "  [ ] Speed | Speed-2 | kmh | kmh"}));
        check(d.m_warningsOnly, false);

        tick(d, "Boost");
        EXPECT_TRUE(d.m_ok->IsEnabled());
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "Rear")), wxCHK_UNCHECKED) << "the parent is not recomputed";
        d.m_filter->SetValue("oil");
        EXPECT_TRUE(d.m_ok->IsEnabled()) << "a ticked row filtered away still counts";
        // Emptying the filter builds the rows again, and only then does Rear take its mark from
        // its inputs: Boost ticked, Speed not.
        d.m_filter->SetValue("");
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "Rear")), wxCHK_UNDETERMINED);

        // Space with a ticked and an unticked row selected unticks both.
        d.tree()->SetFocus();
        d.tree()->UnselectAll();
        addTreeSelection(d.tree(), item(d, "Boost"));
        addTreeSelection(d.tree(), item(d, "OilTemp"));
        key(d, WXK_SPACE, false);
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "Boost")), wxCHK_UNCHECKED);
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "OilTemp")), wxCHK_UNCHECKED);
        EXPECT_FALSE(d.m_ok->IsEnabled());
        // Neither selected row is ticked now, so the same key ticks both.
        key(d, WXK_SPACE, false);
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "OilTemp")), wxCHK_CHECKED);

        key(d, 'C', true);
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTextDataObject text;
        EXPECT_TRUE(wxTheClipboard->GetData(text));
        wxTheClipboard->Close();
        // The four signals are copied although two rows are selected. The text holds the DBC
        // names, so Speed appears twice instead of Speed-1 and Speed-2, and the message rows are
        // left out.
        EXPECT_EQ(text.GetText(), "Boost\r\nOilTemp\r\nSpeed\r\nSpeed\r\n");

        clickButton(d.m_selectNone);
        EXPECT_FALSE(d.m_ok->IsEnabled());
        clickButton(d.m_selectAll);
        EXPECT_EQ(shown(d)[0], "[x] Front");
        // No unit mapping was changed, so OK closes without the question about saving.
        clickButton(d.m_ok);
    });
    // Counted in the records, not in the tree: both Speed signals have a record of their own.
    int ticked = 0;
    for (const eDbcImportRecord& r : dialog->import().records)
        ticked += r.checked ? 1 : 0;
    EXPECT_EQ(ticked, 4);
}

TEST_F(ImportDbcDialog, ANewUnitMappingFromARowAndTheMapsSaveQuestion)
{
    make();
    const std::string mapPath = folder + "/units.unitmap";
    const bool ok = run([&](eImportDbcDialog& d) {
        // OilTemp has its unit, so neither the button nor a double click may offer a mapping. The
        // one prompt record counted below is the import dialog itself.
        select(d, item(d, "OilTemp"));
        EXPECT_FALSE(d.m_addUnit->IsEnabled()) << "its unit was found";
        doubleClick(d, item(d, "OilTemp"));
        EXPECT_EQ(testPrompt().count(), 1u) << "nothing opens";
        select(d, item(d, "Boost"));
        EXPECT_TRUE(d.m_addUnit->IsEnabled());

        // Registered before the double click, because the editor opens modally inside that call
        // and blocks it. This second modal loop runs within the one of the import dialog.
        driveNextModal(
            [](wxDialog& w) {
                auto& e = static_cast<eDbcEditRuleDialog&>(w);
                EXPECT_EQ(e.GetTitle(), "New unit mapping");
                EXPECT_EQ(e.m_dbcUnit->GetValue(), "psi");
                EXPECT_FALSE(e.m_dbcUnit->IsEnabled());
                EXPECT_FALSE(e.m_caseSensitive->GetValue());
                EXPECT_DOUBLE_EQ(e.m_scale->GetValue(), 1);
                EXPECT_DOUBLE_EQ(e.m_offset->GetValue(), 0);
                chooseQuantity(e, "pressure");
                // The default of pressure is psi*, which is display-only and so not selected. That
                // leaves the editor without a unit, and the first OK must be refused.
                EXPECT_EQ(e.m_unit->GetSelection(), wxNOT_FOUND) << "the default unit is display-only";
                clickButton(e.m_ok);
                EXPECT_TRUE(e.IsModal());
                EXPECT_EQ(testPrompt().last().message, "Please specify unit.");
                e.m_unit->SetStringSelection("bar");
                // One psi is about 0.068948 bar, so the scale turns psi values into bar.
                e.m_scale->SetValue(0.068948);
                clickButton(e.m_ok);
            },
            "dbc_edit_rule");
        doubleClick(d, item(d, "Boost"));
        // Row 4 is Boost: Front with its two signals takes rows 0 to 2, and Rear is row 3. The new
        // rule is applied to the tree at once.
        EXPECT_EQ(shown(d)[4], "  [ ] Boost | Boost | psi | bar");
        // This flag is what makes OK ask about saving.
        EXPECT_TRUE(d.import().units.modified);

        // OK: Yes to saving, then the file dialog cancelled keeps the dialog open.
        tick(d, "Boost");
        testPrompt().pushButton(wxYES);
        // An empty text stands for a cancelled file dialog. The map is then still unsaved, so OK
        // must not close and the next click asks again.
        testPrompt().pushText("");
        clickButton(d.m_ok);
        EXPECT_TRUE(d.IsModal());
        testPrompt().pushButton(wxYES);
        testPrompt().pushText(wxString::FromUTF8(mapPath));
        clickButton(d.m_ok);
    });
    EXPECT_TRUE(ok);
    EXPECT_NE(eTestEnv::readFile(mapPath).find("psi"), std::string::npos);
    // Saving also stores the path under the key, which the reopened dialog below depends on.
    EXPECT_NE(settingsFile().find("lastUnitMapPath=" + mapPath), std::string::npos);
    EXPECT_EQ(dialog->import().units.rules.size(), 1u);
    // The scale has passed through a number field, so it is compared within a small tolerance.
    EXPECT_NEAR(dialog->import().units.rules[0].scale, 0.068948, 1e-12);

    // The next opening reads the map the key names.
    dialog.reset();
    testPrompt().clear();
    make();
    EXPECT_EQ(dialog->m_unitMapPath->GetValue(), wxString::FromUTF8(mapPath));
    EXPECT_TRUE(dialog->import().records[0].unitFound) << "Boost";
}

TEST_F(ImportDbcDialog, LoadAndClearAskAboutAChangedMap)
{
    const std::string other = folder + "/other.unitmap";
    eUnitMap map;
    // The values are source unit, target unit, case sensitivity, scale and offset.
    map.addRule({"psi", "bar", false, 1, 0});
    ASSERT_TRUE(map.save(wxString::FromUTF8(other)));
    make();
    run([&](eImportDbcDialog& d) {
        // The file dialog opens within the click, so its answer has to be queued beforehand.
        testPrompt().pushText(wxString::FromUTF8(other));
        clickButton(d.m_loadUnitMap);
        EXPECT_EQ(d.m_unitMapPath->GetValue(), wxString::FromUTF8(other));
        EXPECT_EQ(shown(d)[4], "  [ ] Boost | Boost | psi | bar");
        // A change, then Clear: the question, No, and the map is gone.
        d.import().units.modified = true;
        // No drops the changed map without writing it. Boost then loses its channel unit, which
        // came only from the loaded rule.
        testPrompt().pushButton(wxNO);
        clickButton(d.m_clearUnitMap);
        EXPECT_EQ(testPrompt().last().message, "Unit mapping file has been changed.\nDo you want to save it?");
        EXPECT_EQ(d.m_unitMapPath->GetValue(), "");
        EXPECT_EQ(shown(d)[4], "  [ ] Boost | Boost | psi | ");
    });
    // Clear empties the map in the dialog, but the settings key goes on naming the loaded path.
    EXPECT_NE(settingsFile().find("lastUnitMapPath=" + other), std::string::npos);
}

// A map that cannot be read keeps the one in use: its rules, the path field, the settings key
// and the tree; the error comes through the prompt service.
TEST_F(ImportDbcDialog, AFailedUnitMapLoadKeepsTheMapInUse)
{
    const std::string kept = folder + "/kept.unitmap";
    eUnitMap map;
    map.addRule({"psi", "bar", false, 1, 0});
    ASSERT_TRUE(map.save(wxString::FromUTF8(kept)));
    // Cut off inside a tag, so the XML does not parse. The other case names a path that is not
    // created, so both a failed opening and a failed parse are covered.
    eTestEnv::writeFile(folder + "/broken.unitmap", "<UnitMap><unit");
    struct eCase {
        const char* name;
        std::string file;
    };
    const eCase cases[] = {{"missing", folder + "/missing.unitmap"}, {"broken", folder + "/broken.unitmap"}};
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before make(), since the dialog takes its starting map from this key. Setting it
        // in each round makes the second case independent of the first.
        theConfiguration.regConfig().Write("lastUnitMapPath", wxString::FromUTF8(kept));
        dialog.reset();
        testPrompt().clear();
        make();
        ASSERT_EQ(dialog->m_unitMapPath->GetValue(), wxString::FromUTF8(kept));
        run([&](eImportDbcDialog& d) {
            // Kept for comparison after the failed load, which must leave each row as it was. The
            // six rows are two messages and four signals.
            const std::vector<std::string> before = shown(d);
            ASSERT_EQ(before.size(), 6u);
            ASSERT_EQ(before[4], "  [ ] Boost | Boost | psi | bar");
            // Drops the record of the import dialog itself, so that only the two prompts caused by
            // the click are counted.
            testPrompt().clear();
            testPrompt().pushText(wxString::FromUTF8(c.file));
            testPrompt().pushButton(wxOK);
            clickButton(d.m_loadUnitMap);
            const auto records = testPrompt().records();
            // An ASSERT, because the next checks read records[1] and would run past the end of a
            // shorter list.
            ASSERT_EQ(records.size(), 2u) << "the file dialog, then the error";
            EXPECT_EQ(records[1].message,
                      "Could not load unit mapping file '" + wxString::FromUTF8(c.file) + "'.");
            EXPECT_EQ(records[1].style, wxOK | wxICON_ERROR | wxCENTRE);
            EXPECT_EQ(d.m_unitMapPath->GetValue(), wxString::FromUTF8(kept));
            EXPECT_EQ(shown(d), before);
            EXPECT_EQ(d.import().units.path, wxString::FromUTF8(kept));
            ASSERT_EQ(d.import().units.rules.size(), 1u) << "the rules in use are not dropped";
            EXPECT_EQ(d.import().units.rules[0].to, "bar");
            // A new reading of the rows still finds the unit.
            check(d.m_showFrames, false);
            EXPECT_EQ(shown(d)[0], "[ ] Boost | Boost | psi | bar");
        });
        // A failed load must not write its path: the next opening would start from a map that
        // cannot be read.
        EXPECT_NE(settingsFile().find("lastUnitMapPath=" + kept), std::string::npos);
        EXPECT_EQ(settingsFile().find("lastUnitMapPath=" + c.file), std::string::npos);
    }
}

// Derived only to reuse the small unit table and helpers such as chooseQuantity(). These tests do
// not call make(), so no import dialog exists.
class DbcRuleDialogs : public ImportDbcDialog {};

TEST_F(DbcRuleDialogs, AllRulesEditDeleteAndClearWorkOnACopy)
{
    eUnitMap map;
    map.addRule({"a", "kmh", true, 1, -40});
    map.addRule({"b", "degC", false, 2, 0});
    map.addRule({"c", "", false, 1, 0});
    map.addRule({"d", "", false, 1, 0});
    map.addRule({"e", "", false, 1, 0});
    // Starts the map as unmodified, so the flag checked after the edit can only come from the
    // edit.
    map.clearModified();
    // The dialog edits its own copy in unitMap; the caller's map is compared at the end to show it
    // was not touched.
    eDbcAllRulesDialog rules(nullptr, &map);
    EXPECT_EQ(rules.GetTitle(), "Unit Mapping file: <untitled>");
    // Joins the five columns of a row with commas: source, target, case sensitivity, scale and
    // offset.
    const auto row = [&](long i) {
        std::string s;
        for (int c = 0; c < 5; c++)
            s += rules.m_rules->GetItemText(i, c).utf8_string() + (c < 4 ? "," : "");
        return s;
    };
    EXPECT_EQ(row(0), "a,kmh,yes,1.000000,-40.000000");
    EXPECT_EQ(row(1), "b,degC,no,2.000000,0.000000");

    driveNextModal(
        [&](wxDialog& w) {
            auto& d = static_cast<eDbcAllRulesDialog&>(w);
            // Edit the first rule without touching its check box or numbers.
            selectListItem(d.m_rules, 0, false);
            // Registered before the click on Edit, which opens the editor and returns only when it
            // has closed.
            driveNextModal(
                [](wxDialog& e) {
                    auto& r = static_cast<eDbcEditRuleDialog&>(e);
                    EXPECT_EQ(r.GetTitle(), "Edit unit mapping");
                    EXPECT_TRUE(r.m_caseSensitive->GetValue());
                    // The rule stores the XML name kmh, while the list offers the unit by its
                    // display name km/h.
                    EXPECT_EQ(r.m_unit->GetStringSelection(), "km/h");
                    clickButton(r.m_ok);
                },
                "");
            clickButton(d.m_edit);
            // OK in an untouched editor must hand back the same rule, including the check mark and
            // the negative offset. It still marks the map as modified.
            EXPECT_TRUE(d.unitMap.rules[0].caseSensitive);
            EXPECT_EQ(d.unitMap.rules[0].offset, -40);
            EXPECT_TRUE(d.unitMap.modified);
            // Index 4 is the last of five rules. After the deletion index 3 is the last, and the
            // selection moves there.
            selectListItem(d.m_rules, 4, false);
            clickButton(d.m_delete);
            EXPECT_EQ(d.m_rules->GetItemCount(), 4);
            EXPECT_EQ(getFirstSelectedListItem(d.m_rules), 3) << "the new last row";
            clickButton(d.m_clear);
            EXPECT_EQ(d.m_rules->GetItemCount(), 0);
            d.EndModal(wxID_CANCEL);
        },
        "dbc_unit_rules");
    EXPECT_EQ(thePrompt().showModal(rules, "eDbcAllRulesDialog"), wxID_CANCEL);
    EXPECT_EQ(map.rules.size(), 5u) << "Cancel keeps the caller's map";
    EXPECT_TRUE(rules.unitMap.rules.empty());
    // Clear empties path and flag as well as rules, so an emptied map does not count as changed.
    EXPECT_FALSE(rules.unitMap.modified);
    EXPECT_TRUE(rules.unitMap.path.empty());

    // Deleting the only rule leaves no row to move to, so the selection must be -1 and not 0. The
    // dialog is used here without being shown.
    eUnitMap one;
    one.addRule({"x", "", false, 1, 0});
    eDbcAllRulesDialog single(nullptr, &one);
    selectListItem(single.m_rules, 0, false);
    clickButton(single.m_delete);
    EXPECT_EQ(single.m_rules->GetItemCount(), 0);
    EXPECT_EQ(getFirstSelectedListItem(single.m_rules), -1);
}

TEST_F(DbcRuleDialogs, TheRuleEditorAsksForAQuantityAndAUnit)
{
    eDbcEditRuleDialog e(nullptr, "Edit unit mapping");
    // The target is not in the unit table, so no quantity can be derived from it and the editor
    // falls back to the first one.
    e.loadRule({"rpm", "unknownUnit", true, 1.25, 3});
    EXPECT_EQ(e.m_quantity->GetSelection(), 0) << "an unknown target: quantity 0";
    EXPECT_EQ(e.m_scale->GetValue(), 1.25);
    // The fallback would count as a chosen quantity, so the selection is removed to reach the
    // refusal.
    e.m_quantity->SetSelection(wxNOT_FOUND);
    driveNextModal(
        [](wxDialog& w) {
            auto& r = static_cast<eDbcEditRuleDialog&>(w);
            clickButton(r.m_ok);
            EXPECT_TRUE(r.IsModal());
            EXPECT_EQ(testPrompt().last().message, "Please specify quantity.");
            EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
            // Unlike pressure, speed has a default unit that can be chosen. It is selected
            // together with the quantity, so the next OK succeeds without a further step.
            chooseQuantity(r, "speed");
            EXPECT_EQ(r.m_unit->GetStringSelection(), "km/h") << "the quantity's default unit";
            clickButton(r.m_ok);
        },
        "");
    EXPECT_EQ(thePrompt().showModal(e, "eDbcEditRuleDialog"), wxID_OK);
    eUnitMapRule rule;
    e.storeRule(rule);
    EXPECT_EQ(rule.from, "rpm");
    // The stored target is the XML name, not the km/h shown in the list.
    EXPECT_EQ(rule.to, "kmh");
    EXPECT_TRUE(rule.caseSensitive);
    EXPECT_EQ(rule.scale, 1.25) << "left alone: stored unchanged";
    EXPECT_EQ(rule.offset, 3);
}

TEST_F(ImportDbcDialog, LayoutAtBothDpiFactors)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // Set before make(), so that the import dialog and the two opened from it are built at
        // this factor.
        useScreenDpi(unsigned(96 * dpi));
        const std::string suffix = dpi == 1.0 ? "" : "_dpi_15";
        make();
        run([&](eImportDbcDialog& d) {
            EXPECT_TRUE(d.tree()->IsShown());
            // The driver only closes the dialog; the layout picture is taken under the given name.
            // Each driver serves one modal dialog, so it is registered anew before each click.
            driveNextModal([](wxDialog& w) { w.EndModal(wxID_CANCEL); }, "dbc_unit_rules_layout" + suffix);
            clickButton(d.m_allUnits);
            driveNextModal([](wxDialog& w) { w.EndModal(wxID_CANCEL); }, "dbc_edit_rule_layout" + suffix);
            // The button for a new mapping is enabled only on a row without a unit. With another
            // row selected the click would open nothing, and the waiting driver would meet a later
            // dialog.
            select(d, item(d, "Boost"));
            clickButton(d.m_addUnit);
        },
            "dbc_import_dialog" + suffix);
        dialog.reset();
        // Each round shows dialogs through the prompt service, so their records are dropped before
        // the next one.
        testPrompt().clear();
    }
}

TEST_F(ImportDbcDialog, OnA1280x720ScreenAtBothDpiFactors)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // Screen size and factor come before make(), since the dialog takes its measures while it
        // is built and shown.
        useLaptopScreen(dpi);
        make();
        run([](eImportDbcDialog& d) { expectChooserFitsLaptopScreen(d, d.tree()); },
            dpi == 1.0 ? "dbc_import_dialog_1280x720" : "dbc_import_dialog_1280x720_dpi_15");
        dialog.reset();
        testPrompt().clear();
    }
}

} // namespace
