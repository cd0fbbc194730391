// The enumerations: the shared item array, units of other elements kept in step on delete and
// move (checked on the simulated device too), the tree texts, project items and bit fields.
#include "model/memorymap/migration_report.h"
#include "dashboard_fixture.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
class Enumerations : public DashboardKinds {};

TEST_F(Enumerations, RunsFollowEachOtherInElementOrder)
{
    define();
    makeEnumerations({{1, 2, 3}, {}, {7, 8}});
    EXPECT_EQ(enums().getFirstItemIndex(0), 0);
    EXPECT_EQ(enums().getFirstItemIndex(2), 3);
    EXPECT_EQ(enums().getUsedItemCount(), 5);
    EXPECT_EQ(enums().getFreeItemCount(), 3);
    EXPECT_EQ(enums().getFreeItemBytes(), 3 * int32_t(g_memoryMap.structures[2].size));
    EXPECT_EQ(enums().getItemTextAt(2, 1), "t8");
    EXPECT_EQ(enums().getEnumerationItemValue(2, 0), 7);
    EXPECT_EQ(enums().getItemNumberByValue(8, 2), 1);
    EXPECT_EQ(enums().getItemNumberByValue(9, 2), 65535);
    EXPECT_EQ(enums().getTextByValue(3, 0), "t3");
    EXPECT_EQ(enums().getTextByValue(4, 0), "d0");
    // Past the project's four slots: the log map's list "gear".
    EXPECT_EQ(enums().getItemCountAt(4), 2);
    EXPECT_EQ(enums().getTextByValue(1, 4), "first");
    EXPECT_EQ(enums().getTextByValue(5, 4), "Invalid");
    EXPECT_EQ(enums().getItemTextAt(4, 7), "");
}

TEST_F(Enumerations, TreeTextsListTheItemsAndTheirCount)
{
    define();
    makeEnumerations({{0, 1}, {5}, {}});
    enums().setItemText(0, "off");
    enums().setItemText(1, "on");
    enums().setDefaultText(0, "?");
    EXPECT_EQ(enums().getFormulaText(0), "0='off', 1='on', default='?'");
    EXPECT_EQ(enums().getDetailsText(0), "2 items");
    EXPECT_EQ(enums().getDetailsText(1), "1 item");
    EXPECT_EQ(enums().getDetailsText(2), "0 items");
    EXPECT_EQ(enums().getFormulaText(2), "default='d2'");
}

TEST_F(Enumerations, ItemCountsFromAnImageReadNoSlotPastTheArray)
{
    define();
    makeEnumerations({{1}, {2}});
    // Counts no dialog would give: 255 + 255 items in a project of 8 slots.
    enums().setItemCount(0, 255);
    enums().setItemCount(1, 255);
    EXPECT_EQ(enums().getUsedItemCount(), 8);
    EXPECT_EQ(enums().getFreeItemCount(), 0);
    EXPECT_EQ(enums().getItemTextAt(1, 3), "");
    EXPECT_NE(enums().getFormulaText(1).find("default='d1'"), wxString::npos);
    char buffer[bitfieldTextSize];
    EXPECT_EQ(enums().formatBitfield(buffer, 77, 1), 16);
    EXPECT_EQ(std::string(buffer, 2), "d1");
}

TEST_F(Enumerations, BitFieldsJoinTheTextsOfTheSetBits)
{
    define({.items = 32});
    makeEnumerations({{0, 3}, {0, 1}});
    enums().setBitfield(0, true);
    enums().setItemText(0, "a");
    enums().setItemText(1, "b");
    enums().setDefaultText(0, "none");
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(enums().formatBitfield(buffer, 9, 0), 3);
    EXPECT_EQ(std::string(buffer, 3), "a b");
    EXPECT_EQ(enums().formatBitfield(buffer, 0, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "none");
    EXPECT_EQ(enums().getColorByValue(0, 0, 0x111111, 0x222222), 0x111111u);
    EXPECT_EQ(enums().getColorByValue(6, 0, 0x111111, 0x222222), 0x222222u);

    // Not a bit field: the item's text zero-padded to the text member's 16 bytes.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(enums().formatBitfield(buffer, 1, 1), 16);
    EXPECT_EQ(std::string(buffer, 16), std::string("t1") + std::string(14, '\0'));
}

TEST_F(Enumerations, ABitFieldOfManyLongTextsStopsInsideItsBufferWithoutATrailingSpace)
{
    define({.items = 32});
    enums().appendItem("wide", 0);
    enums().setItemCount(0, 20);
    enums().setBitfield(0, true);
    for (int k = 0; k < 20; k++) {
        enums().setItemValue(k, k);
        enums().setItemText(k, wxString(char('a' + k), 16));
    }
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    // 16 bytes, then a space and 16 more six times; a seventh would leave fewer than 16.
    ASSERT_EQ(enums().formatBitfield(buffer, 0xFFFFF, 0), 118);
    EXPECT_EQ(std::string(buffer, 17), std::string(16, 'a') + " ");
    EXPECT_EQ(std::string(buffer + 102, 16), std::string(16, 'g'));
    EXPECT_EQ(std::string(buffer + 118, 138), std::string(138, '#'));
}

TEST_F(Enumerations, ProjectItemsAreKeptUnderTheirEnumerationsAndCountedOnReading)
{
    define({.items = 300});
    auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
    wxXmlDocument doc;
    doc.SetRoot(array);
    const auto element = [&](int items) {
        auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        array->AddChild(item);
        auto* list = new wxXmlNode(wxXML_ELEMENT_NODE, "enumerationItems");
        item->AddChild(list);
        wxXmlNode* last = nullptr;
        for (int k = 0; k < items; k++) {
            auto* entry = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
            auto* value = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
            value->AddAttribute("id", "value");
            value->AddAttribute("value", wxString::Format("%i", k));
            entry->AddChild(value);
            if (last)
                list->InsertChildAfter(entry, last);
            else
                list->AddChild(entry);
            last = entry;
        }
    };
    element(256);
    element(50);
    eMigrationReport report(2, 84);
    enums().readItemsXml(array, &report);
    EXPECT_EQ(enums().getItemCount(0), 255);
    EXPECT_EQ(enums().getItemCount(1), 45);
    EXPECT_EQ(enums().getItemValue(254), 254);
    EXPECT_EQ(enums().getItemValue(255), 0);
    EXPECT_EQ(enums().getItemValue(299), 44);
    std::vector<wxString> lines(report.lines.begin(), report.lines.end());
    EXPECT_EQ(lines, (std::vector<wxString>{"Note: Too many enumerations items for one Enumeration element. Skipping.",
                                            "Note: Too many enumerations items in project. Skipping."}));
}

TEST_F(Enumerations, ASavedProjectWritesTheItemsUnderTheirElementsAndLoadsThemBack)
{
    define();
    makeEnumerations({{4, 5}, {6}});
    enums().setItemText(1, "five");
    wxStringOutputStream out;
    ASSERT_TRUE(g_memoryMap.writeProjectXML(out));
    const wxString text = out.GetString();
    EXPECT_EQ(text.find("id=\"enumerationsItems\""), wxString::npos);
    wxStringInputStream in(text);
    wxXmlDocument doc(in);
    ASSERT_TRUE(doc.IsOk());

    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    EXPECT_EQ(enums().getCount(), 0u);
    eMigrationReport report(2, 84);
    loadVariables(doc, report);
    EXPECT_EQ(report.lines.getCount(), 0);
    ASSERT_EQ(enums().getCount(), 2u);
    EXPECT_EQ(enums().getItemCount(0), 2);
    EXPECT_EQ(enums().getItemCount(1), 1);
    EXPECT_EQ(enums().getItemText(1), "five");
    EXPECT_EQ(enums().getItemValue(2), 6);
}

class EnumerationCommands : public DashboardCommands {
protected:
    std::vector<int> itemValues(int n) const
    {
        std::vector<int> out;
        for (int k = 0; k < n; k++)
            out.push_back(enums().getItemValue(k));
        return out;
    }
};

TEST_F(EnumerationCommands, DeletingAnEnumerationClearsItsUsersAndMovesLaterUnitsDown)
{
    makeEnumerations({{1}, {2, 3}, {4}});
    numberWithUnit("onSecond", 1);
    numberWithUnit("onThird", 2);
    numberWithUnit("onFirst", 0);
    start();
    ASSERT_TRUE(enums().deleteItems(1, 1, nullptr));
    EXPECT_EQ(numbers().getQuantity(0), 0);
    EXPECT_EQ(numbers().getUnit(0), 0);
    EXPECT_EQ(numbers().getQuantity(1), 24);
    EXPECT_EQ(numbers().getUnit(1), 1);
    EXPECT_EQ(numbers().getUnit(2), 0);
    EXPECT_EQ(enums().getCount(), 2u);
    EXPECT_EQ(enums().getName(1), "e2");
    EXPECT_EQ(itemValues(2), (std::vector<int>{1, 4}));
    EXPECT_EQ(enums().getUsedItemCount(), 2);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(EnumerationCommands, MovingAnEnumerationDownSwapsUnitsAndTakesItsItems)
{
    makeEnumerations({{1}, {2, 3}, {4}});
    numberWithUnit("onFirst", 0);
    numberWithUnit("onSecond", 1);
    numberWithUnit("onThird", 2);
    start();
    ASSERT_TRUE(enums().moveDown(0, nullptr));
    EXPECT_EQ(enums().getName(0), "e1");
    EXPECT_EQ(enums().getName(1), "e0");
    EXPECT_EQ(itemValues(4), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(enums().getFormulaText(0), "2='t2', 3='t3', default='d1'");
    EXPECT_EQ(numbers().getUnit(0), 1);
    EXPECT_EQ(numbers().getUnit(1), 0);
    EXPECT_EQ(numbers().getUnit(2), 2);
    EXPECT_EQ(deviceVariables(), ourVariables());
}
} // namespace

namespace {
// The enumeration dialog's place taken by a script that loads the request as the dialog does
// and changes the working copy; restored when the case ends.
class eScriptedEnumerationDialog {
public:
    eScriptedEnumerationDialog()
    {
        previous = installEnumerationDialog([this](eEnumerationDialogRequest& r) {
            titles.push_back(r.title);
            limits.push_back(r.maxItems);
            r.result.load(*r.adapter, r.element, r.first, r.count, r.isNew);
            if (edit)
                edit(r.result);
            return itemDialogOk;
        });
    }
    ~eScriptedEnumerationDialog() { installEnumerationDialog(previous); }
    std::function<void(eEnumerationItems&)> edit;
    std::vector<wxString> titles;
    std::vector<int> limits;

private:
    eEnumerationDialogFn previous;
};

TEST_F(EnumerationCommands, NewEditAndDuplicateKeepTheSharedItemsPacked)
{
    makeEnumerations({{1}, {2, 3}});
    start();
    eEnumerationAdapter& k = enums();
    eScriptedEnumerationDialog dialog;
    // A new one's items follow all used ones.
    dialog.edit = [](eEnumerationItems& items) { items.insertItem(7, "t7", enumerationWhite); };
    EXPECT_EQ(k.newItem(0), 2);
    EXPECT_EQ(k.getItemCount(2), 1);
    EXPECT_EQ(k.getFirstItemIndex(2), 3);
    EXPECT_EQ(k.getDefaultText(2), "?");

    // A grown run moves the items behind it.
    dialog.edit = [](eEnumerationItems& items) {
        items.defaultText = "changed";
        items.insertItem(4, "t4", enumerationWhite);
    };
    EXPECT_TRUE(k.editItem(1));
    EXPECT_EQ(k.getDefaultText(1), "changed");
    EXPECT_EQ(k.getItemCount(1), 3);
    EXPECT_EQ(itemValues(5), (std::vector<int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(k.getFormulaText(2), "7='t7', default='?'");

    dialog.edit = nullptr;
    EXPECT_EQ(k.duplicateItem(1), 3);
    EXPECT_EQ(k.getName(3), "e2");
    EXPECT_EQ(k.getFirstItemIndex(3), 5);
    EXPECT_EQ(k.getFormulaText(3), "2='t2', 3='t3', 4='t4', default='changed'");
    EXPECT_EQ(k.getUsedItemCount(), 8);
    EXPECT_EQ(dialog.titles, (std::vector<wxString>{"New Enumeration", "Edit Enumeration", "Duplicate Enumeration"}));
    // New: the free slots; Edit: its own run and the free slots; Duplicate: the free slots.
    EXPECT_EQ(dialog.limits, (std::vector<int>{5, 6, 3}));
    EXPECT_EQ(g_undoManager.stepCount(), 3);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(EnumerationCommands, AShrunkRunMovesTheFollowingItemsDownAndUndoPutsThemBack)
{
    makeEnumerations({{1, 2, 3}, {4, 5}});
    start();
    const Bytes before = ourVariables();
    eScriptedEnumerationDialog dialog;
    dialog.edit = [](eEnumerationItems& items) {
        items.removeItem(0);
        items.removeItem(0);
    };
    EXPECT_TRUE(enums().editItem(0));
    EXPECT_EQ(itemValues(3), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(enums().getFormulaText(1), "4='t4', 5='t5', default='d1'");
    EXPECT_EQ(enums().getItemText(3), "") << "the freed slots are cleared";
    EXPECT_EQ(deviceVariables(), ourVariables());
    g_undoManager.undo();
    EXPECT_EQ(ourVariables(), before);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(EnumerationCommands, WithoutTheDialogInstalledTheCommandsChangeNothing)
{
    makeEnumerations({{1}});
    start();
    EXPECT_EQ(enums().newItem(0), -1);
    EXPECT_FALSE(enums().editItem(0));
    EXPECT_EQ(enums().duplicateItem(0), -1);
    EXPECT_EQ(enums().getCount(), 1u);
    EXPECT_EQ(g_undoManager.stepCount(), 0);
}
} // namespace
