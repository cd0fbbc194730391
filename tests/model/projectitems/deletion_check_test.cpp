// The check before elements are deleted: which references of the shipped configuration the
// deletion would cut, the warning text, and the user's answer.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/deletion_check.h"
#include "model/projectitems/operation_tables.h"
#include "full/projecttree/delete_confirmation.h"
#include "element_kinds_fixture.h"

#include <wx/msgdlg.h>

namespace {

// Only c1 and c2 vary between tests, and the third operand is fixed at channel 2. The expected
// lists name channel1 alone, so channel 2 must not be the channel of the number under test.
eOperationRow readsRow(uint16_t c1, uint16_t c2, uint8_t flags)
{
    eOperationRow r;
    r.type = 7;
    r.flags = flags;
    r.channel1 = c1;
    r.channel2 = c2;
    r.channel3 = 2;
    r.multiplier1 = r.multiplier2 = r.multiplier3 = 1;
    return r;
}

// Each test starts from the shipped configuration with one number, n_speed, as element 0 of its
// kind. A test then ties other elements to it, or to elements of its own, and asks
// findLostConnections what a set of deletion flags would cut.
class DeletionCheck : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        ASSERT_EQ(kind(numberKind).appendItem("n_speed", 0), 0);
        // n_speed is the first number, so the first of the number channels is its own channel.
        speed = g_operationTables.numberChannels;
        // Below 1024 the channel leaves bit 15 clear, so 0x8000 | speed in a later test adds a bit
        // and keeps the channel readable in the low bits.
        ASSERT_LT(speed, 1024);
    }
    // Functions f_function1.. each with one row reading channel1 and channel2; the number's
    // block is a placeholder.
    void functionsReading(int count, uint16_t c1, uint16_t c2)
    {
        // Row 0 goes to the number from SetUp, so function i gets row 1 + i. With a count of 3,
        // rows 1 to 3 are written.
        writeOperationRow(0, placeholderRow());
        for (int i = 0; i < count; i++) {
            ASSERT_EQ(kind(functionKind).appendItem(wxString::Format("f_function%d", i + 1), 0), i);
            writeOperationRow(uint16_t(1 + i), readsRow(c1, c2, 5));
        }
        // The rows were written directly, so the tables derived from them have to be rebuilt
        // before the check is asked.
        rebuildOperationTables();
    }
    // Marks one element as going: the first index is the kind, the second the element within it.
    // The flags come back by value, so a test can set more of them for a deletion that spans
    // kinds.
    static eDeletionFlags deleting(int k, int i)
    {
        eDeletionFlags f = makeDeletionFlags();
        f[size_t(k)].at(size_t(i)) = 1;
        return f;
    }
    uint16_t speed = 0;
};

TEST_F(DeletionCheck, NumberReadByAFunctionIsListedWithTheRowMember)
{
    functionsReading(1, 0, 2);
    // The function was made without any reference to the number. Rewriting its single row gives it
    // exactly one, in channel1, and the tables are rebuilt again for it.
    writeOperationRow(1, readsRow(speed, 2, 5));
    rebuildOperationTables();
    const std::vector<wxString> found = findLostConnections(deleting(numberKind, 0));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "f_function1.channel1");

    // The answer is queued first, because confirmDelete asks and returns within the one call.
    testPrompt().pushButton(wxOK);
    EXPECT_TRUE(confirmDelete(deleting(numberKind, 0), nullptr));
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord box = testPrompt().last();
    EXPECT_EQ(box.kind, "labelled");
    EXPECT_EQ(box.message, "1 connection will be lost:\n\n - f_function1.channel1");
    EXPECT_EQ(box.caption, "Zentravol Kestrel Desk");
    ASSERT_GE(box.choices.size(), 1u);
    EXPECT_EQ(box.choices[0], "Delete anyway");
    EXPECT_TRUE(box.style & wxCANCEL);
    EXPECT_TRUE(box.style & wxICON_WARNING);

    testPrompt().pushButton(wxCANCEL);
    EXPECT_FALSE(confirmDelete(deleting(numberKind, 0), nullptr));
    // A second box shows that the earlier answer is not remembered.
    EXPECT_EQ(testPrompt().count(), 2u);
}

TEST_F(DeletionCheck, ConstantsAndOtherChannelsNeverCountAndNoBoxIsShown)
{
    // Bit 15 makes a constant whatever the low bits say.
    functionsReading(2, uint16_t(0x8000 | speed), uint16_t(speed + 1));
    // Neither operand counts: channel1 holds the number's channel but with bit 15 set, and
    // channel2 is the neighbouring channel. With nothing lost, confirmDelete agrees without
    // asking, so no button is queued here.
    EXPECT_TRUE(findLostConnections(deleting(numberKind, 0)).empty());
    EXPECT_TRUE(confirmDelete(deleting(numberKind, 0), nullptr));
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(DeletionCheck, DeletedFunctionsAreNotListedButTheirReadersAre)
{
    functionsReading(3, speed, 2);
    eDeletionFlags f = deleting(numberKind, 0);
    // All three functions read the number, but f_function2 is deleted with it, so its reference is
    // no loss. The other two are listed in element order.
    f[functionKind][1] = 1;
    const std::vector<wxString> found = findLostConnections(f);
    EXPECT_EQ(found, (std::vector<wxString>{"f_function1.channel1", "f_function3.channel1"}));
}

TEST_F(DeletionCheck, TableAxisIsNamedByItsElementUnlessTheTableGoesToo)
{
    eCustomAdapter& tables = kind(tableKind);
    // The index is used as a subscript into the memory map's tables below, so a negative one has
    // to stop the test here.
    ASSERT_GE(tables.firstTableIndex, 0);
    ASSERT_EQ(tables.appendItem("t_boost", 0), 0);
    eMemoryMapTblEntry& table = g_memoryMap.tables[tables.firstTableIndex];
    table.xAxis.setChannel(speed);
    EXPECT_EQ(findLostConnections(deleting(numberKind, 0)), (std::vector<wxString>{"t_boost (X axis)"}));

    eDeletionFlags both = deleting(numberKind, 0);
    // Once the table is deleted together with the number, its axis has no reader left to warn
    // about.
    both[tableKind][0] = 1;
    EXPECT_TRUE(findLostConnections(both).empty());
}

TEST_F(DeletionCheck, InputsOfADeletedMessageObjectAreListedOnlyWhenTheyStay)
{
    ASSERT_EQ(kind(mobKind).appendItem("m_engine", 0), 0);
    auto& inputs = dynamic_cast<eCanbusInputAdapter&>(kind(canInputKind));
    ASSERT_EQ(inputs.appendItem("c_rpm", 0), 0);
    ASSERT_EQ(inputs.appendItem("c_temp", 0), 1);
    // Both inputs point at message object 0, the one being deleted.
    inputs.setMobIndex(0, 0);
    inputs.setMobIndex(1, 0);
    eDeletionFlags f = deleting(mobKind, 0);
    // c_rpm now goes with its message object, which leaves c_temp as the only loss. The flags add
    // up in f, so marking c_temp as well further down empties the list.
    f[canInputKind][0] = 1;
    EXPECT_EQ(findLostConnections(f), (std::vector<wxString>{"c_temp"}));
    f[canInputKind][1] = 1;
    EXPECT_TRUE(findLostConnections(f).empty());
}

TEST_F(DeletionCheck, KeypadButtonsAreNamedByKeypadButtonAndField)
{
    auto& keypads = dynamic_cast<eCanbusKeyboardAdapter&>(kind(keypadKind));
    ASSERT_EQ(keypads.appendItem("k_wheel", 0), 0);
    ASSERT_GE(keypads.getButtonCount(0), 2u);
    // This call takes a slot number counted across keypads, while getButtonEntry takes a keypad
    // and a button. For the first keypad both come to 1.
    keypads.setButtonNameAt(1, "b_horn");
    eMemoryMapVarEntry* button = keypads.getButtonEntry(0, 1);
    ASSERT_NE(button, nullptr);
    ASSERT_GE(button->structure, 0);
    // The set channels are an array member of the button's structure: its second element.
    eMemoryMapEntry* field = g_memoryMap.structures[button->structure].findField("setChannel1");
    ASSERT_NE(field, nullptr);
    // The field describes the structure, and the button's offset selects which button's bytes are
    // written.
    field->setRaw(speed, button->offset);
    EXPECT_EQ(findLostConnections(deleting(numberKind, 0)),
              (std::vector<wxString>{"k_wheel.b_horn.setChannel1"}));
    // A keypad that goes too is not listed.
    eDeletionFlags both = deleting(numberKind, 0);
    both[keypadKind][0] = 1;
    EXPECT_TRUE(findLostConnections(both).empty());
}

TEST_F(DeletionCheck, ElementsShowingADeletedEnumerationAreListed)
{
    ASSERT_EQ(kind(enumerationKind).appendItem("e_gears", 0), 0);
    ASSERT_EQ(kind(enumerationKind).appendItem("e_modes", 0), 1);
    ASSERT_EQ(kind(numberKind).appendItem("n_gear", 0), 1);
    ASSERT_EQ(kind(numberKind).appendItem("n_mode", 0), 2);
    // With quantity 24 the unit is read as an enumeration's index, so n_gear shows e_gears (0) and
    // n_mode shows e_modes (1). The numbers are elements 1 and 2 because n_speed is element 0.
    kind(numberKind).setQuantity(1, 24);
    kind(numberKind).setUnit(1, 0);
    kind(numberKind).setQuantity(2, 24);
    kind(numberKind).setUnit(2, 1);
    EXPECT_EQ(findLostConnections(deleting(enumerationKind, 0)), (std::vector<wxString>{"n_gear"}));
    // A unit that is not an enumeration's index names none.
    kind(numberKind).setQuantity(2, 3);
    // n_mode still has unit 1, but under quantity 3 that no longer points to e_modes.
    EXPECT_EQ(findLostConnections(deleting(enumerationKind, 1)), (std::vector<wxString>{}));
}

TEST_F(DeletionCheck, ThirteenConnectionsListTwelveAndAMoreLine)
{
    // Thirteen is one more than the message lists. The list itself is not cut short, so its last
    // entry is still checked; only the text stops at twelve.
    functionsReading(13, speed, 2);
    const std::vector<wxString> found = findLostConnections(deleting(numberKind, 0));
    ASSERT_EQ(found.size(), 13u);
    EXPECT_EQ(found[12], "f_function13.channel1");
    wxString expected = "13 connections will be lost:\n";
    for (int i = 1; i <= 12; i++)
        expected += wxString::Format("\n - f_function%d.channel1", i);
    expected += "\n --- more ---";
    EXPECT_EQ(lostConnectionsMessage(found), expected);
}

TEST(DeletionCheckMessage, CountsAndPlural)
{
    struct Case {
        std::vector<wxString> list;
        const char* text;
    } cases[] = {
        {{"a"}, "1 connection will be lost:\n\n - a"},
        {{"a", "b"}, "2 connections will be lost:\n\n - a\n - b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lostConnectionsMessage(c.list), c.text);
}

} // namespace
