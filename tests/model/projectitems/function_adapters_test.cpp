// The adapters of groups, switches, timers, tables, numbers and power outputs: their texts,
// ranges, the group dialog and the group bytes of other elements when groups go or move.
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/number_adapter.h"
#include "model/projectitems/output_adapter.h"
#include "core/packet_buffer.h"
#include "operation_rows_fixture.h"

#include <string>
#include <vector>

namespace {

std::string groupBytes(int k, int count)
{
    std::string out;
    for (int i = 0; i < count; i++)
        out += (out.empty() ? "" : ",") + std::to_string(g_adapterManager.adapters[k]->getGroup(i));
    return out;
}

TEST_F(OperationRows, DeletedAndSwappedGroupsRegroupTheOtherElements)
{
    eRowsLayout layout;
    layout.functions = 6;
    define(84, layout);
    use(groupKind, 5);
    for (int i = 0; i < 6; i++)
        kind(functionKind).appendItem(wxString::Format("f%i", i), uint8_t(i));
    ASSERT_EQ(groupBytes(functionKind, 6), "0,1,2,3,4,5");
    ePacketBuffer packet;
    // Group 2 (byte 3) goes: its elements to the top level, later groups move down.
    kind(groupKind).onItemsDeleted(packet, 2, 1);
    EXPECT_EQ(groupBytes(functionKind, 6), "0,1,2,0,3,4");
    // Groups 0 and 1 (bytes 1 and 2) change places.
    kind(groupKind).onItemsSwapped(packet, 0, 1);
    EXPECT_EQ(groupBytes(functionKind, 6), "0,2,1,0,3,4");
    // The groups themselves keep theirs.
    EXPECT_EQ(groupBytes(groupKind, 5), "0,0,0,0,0");
}

TEST_F(OperationRows, TheGroupNameIsAskedUntilItIsAccepted)
{
    define(84);
    use(functionKind, 1);
    eGroupAdapter& groups = dynamic_cast<eGroupAdapter&>(kind(groupKind));
    ASSERT_EQ(groups.appendItem("group", 0), 0);
    // A name in use is refused and asked again.
    testPrompt().pushText("e10_0");
    testPrompt().pushButton(wxOK);
    testPrompt().pushText("lights");
    EXPECT_EQ(groups.showItemDialog(true, 0, "New Group"), 5100);
    EXPECT_EQ(groups.getName(0), "lights");
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "text");
    EXPECT_EQ(records[0].caption, "Create Group");
    EXPECT_EQ(records[0].message, "Group name:");
    EXPECT_EQ(records[1].kind, "message");
    EXPECT_EQ(records[2].kind, "text");
    // A name past 30 characters is refused too.
    testPrompt().clear();
    testPrompt().pushText(wxString('a', 31));
    testPrompt().pushButton(wxOK);
    testPrompt().pushText(wxString('b', 30));
    EXPECT_EQ(groups.showItemDialog(false, 0, "Rename Group"), 5100);
    EXPECT_EQ(groups.getName(0), wxString('b', 30));
    ASSERT_FALSE(testPrompt().records().empty());
    EXPECT_EQ(testPrompt().records()[0].caption, "Rename Group");
    // Cancel and an empty name change nothing.
    testPrompt().clear();
    ePromptAnswer cancel;
    cancel.accept = false;
    testPrompt().push(cancel);
    EXPECT_EQ(groups.showItemDialog(false, 0, "Rename Group"), 5101);
    testPrompt().pushText("");
    EXPECT_EQ(groups.showItemDialog(false, 0, "Rename Group"), 5101);
    EXPECT_EQ(groups.getName(0), wxString('b', 30));
    // No configuration version has protected groups.
    EXPECT_FALSE(groups.isProtected(0));
}

TEST_F(OperationRows, SwitchesTimersAndNumbersDescribeThemselves)
{
    define(84);
    use(switchKind, 2);
    setMember(switchKind, 0, "switchType", 1);
    setMember(switchKind, 0, "lastState", 1);
    EXPECT_EQ(kind(switchKind).getFormulaText(0), "latching: up: ??, down: ??; states: 0..1/0");
    setMember(switchKind, 1, "inputChannel", chY);
    setMember(switchKind, 1, "edge", 1);
    setMember(switchKind, 1, "firstState", 2);
    setMember(switchKind, 1, "lastState", 5);
    setMember(switchKind, 1, "defaultState", 3);
    EXPECT_EQ(kind(switchKind).getFormulaText(1), "press/hold: up: y / rising; states: 2..5/3");
    setMember(switchKind, 1, "inputChannelDown", chZ);
    EXPECT_EQ(kind(switchKind).getFormulaText(1), "press/hold: up: y / rising, down: z / falling; states: 2..5/3");
    setMember(switchKind, 1, "inputChannel", chNone);
    EXPECT_EQ(kind(switchKind).getFormulaText(1), "press/hold: down: z / falling; states: 2..5/3");
    eChannelRange range;
    ASSERT_TRUE(kind(switchKind).getItemRange(range, 1));
    EXPECT_EQ(range.minimum, 2);
    EXPECT_EQ(range.maximum, 5);

    use(timerKind, 1);
    setMember(timerKind, 0, "limitHours", 1);
    setMember(timerKind, 0, "limitMinutes", 2);
    setMember(timerKind, 0, "limitSeconds", 3);
    ASSERT_TRUE(kind(timerKind).getItemRange(range, 0));
    EXPECT_EQ(range.minimum, 0);
    EXPECT_EQ(range.maximum, 3723);
    kind(timerKind).updateChannelInfo(0);
    const uint16_t value = g_logMap.findChannelBySource("functions.timers0", ".value");
    ASSERT_LT(value, 1024);
    EXPECT_EQ(kind(timerKind).firstChannel, value);
    EXPECT_EQ(g_logMap.channel(value).lowerLimit, 0.0f);
    EXPECT_EQ(g_logMap.channel(value).upperLimit, 3723.0f);

    use(numberKind, 1);
    ASSERT_TRUE(kind(numberKind).getItemRange(range, 0));
    EXPECT_EQ(range.minimum, INT32_MIN);
    EXPECT_EQ(range.maximum, INT32_MAX);
    setMember(numberKind, 0, "quantity", 1);
    const struct {
        int places;
        const char* details;
    } details[] = {{0, "V"}, {1, "*0.1 V"}, {2, "*0.01 V"}, {3, "*0.001 V"}, {5, "*? V"}};
    for (const auto& d : details) {
        setMember(numberKind, 0, "decimalPlaces", d.places);
        EXPECT_EQ(kind(numberKind).getDetailsText(0), d.details);
    }
    eFunctionAdapter& functions = dynamic_cast<eFunctionAdapter&>(kind(functionKind));
    ASSERT_TRUE(functions.getItemRange(range, 0));
    EXPECT_EQ(range.maximum, 1);
}

TEST_F(OperationRows, TablesShowTheirSizeAndAxisChannels)
{
    eRowsLayout layout;
    layout.tables = 3;
    define(84, layout);
    // Tables are bound to the definition's "tables" table and the two after it.
    ASSERT_GE(kind(tableKind).firstTableIndex, 0);
    eMemoryMap& m = g_memoryMap;
    const int32_t first = kind(tableKind).firstTableIndex;
    ASSERT_LE(first + 3, m.tables.getCount());
    m.tables[first].xAxis.channel = chY;
    m.tables[first + 1].xAxis.channel = chY;
    m.tables[first + 1].yAxis.channel = chZ;
    EXPECT_EQ(kind(tableKind).getDetailsText(0), "size: 12");
    EXPECT_EQ(kind(tableKind).getFormulaText(0), "y");
    EXPECT_EQ(kind(tableKind).getDetailsText(1), "size: 8x6");
    EXPECT_EQ(kind(tableKind).getFormulaText(1), "y, z");
    EXPECT_EQ(kind(tableKind).getFormulaText(5), "empty");
    EXPECT_EQ(kind(tableKind).getDetailsText(5), "");
}

TEST_F(OperationRows, AbsentOutputsHaveNoPinsAndDriveNothing)
{
    define(84);
    const eOutputAdapter& outputs = dynamic_cast<const eOutputAdapter&>(kind(outputKind));
    EXPECT_FALSE(outputs.present);
    EXPECT_TRUE(outputs.getPinNames().empty());
    EXPECT_EQ(outputs.findByChannel(chY), 255);
    EXPECT_EQ(outputs.countWithSoftStartOrPwm(-1), 0);
    const eWipersModuleAdapter& wipers = dynamic_cast<const eWipersModuleAdapter&>(kind(wipersKind));
    EXPECT_FALSE(wipers.present);
}

} // namespace
