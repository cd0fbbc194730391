/*
 * Runs the add, edit, duplicate, delete and move commands on an array of six numbers, five of them
 * in use, and checks the elements, the undo steps and what the simulated device received. A
 * scripted adapter replaces the dialog: its edit function changes the element, and its answer then
 * tells the command to keep, revert or cancel. SetUp sends the whole configuration before it
 * routes commands to the device, so both sides start equal and the commands have to keep them so.
 * The number of items sent by then is kept, which lets a test see whether a command wrote
 * anything.
 */
#include "model/projectitems/element_commands.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "element_kinds_fixture.h"
#include "image_in_step.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The numbers' array with a dialog that answers as the test says, after the edit it is given.
class eScriptedKind : public eCustomAdapter {
public:
    eScriptedKind() : eCustomAdapter("&Number", "numbers0", "", "", "Number", "number", 0, 0xFF, 0) {}
    // Stands in for the user: notes the title, makes the edit and then answers. The edit comes
    // first even for cancel or revert, so the command has a real change to take back.
    int showItemDialog(bool, int32_t i, const wxString& title) override
    {
        titles.push_back(title);
        // A test may leave edit empty, and calling an empty std::function throws.
        if (edit)
            edit(i);
        return answer;
    }
    // A test that sets no answer cancels.
    int answer = itemDialogCancel;
    std::function<void(int32_t)> edit;
    std::vector<wxString> titles;
};

class ElementCommands : public ElementKinds, protected eRoutedDevice {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        define(84, {{"numbers", 6}});
        // Made after define, because the adapter has to find the array of six that it sets up.
        kindUnderTest = std::make_unique<eScriptedKind>();
        ASSERT_TRUE(kindUnderTest->present);
        ASSERT_EQ(kindUnderTest->capacity, 6);
        // Elements 0 to 4 are named N0 to N4 and element 5 stays free. Element 2 alone has group
        // 7, so a duplicate shows whether it took the group of its source.
        for (int i = 0; i < 5; i++)
            setElement(numbersKind, i, ("N" + std::to_string(i)).c_str(), uint8_t(i == 2 ? 7 : 1));
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        g_undoManager.clear();
        routeCommands();
        sent = device.items.size();
    }
    void TearDown() override
    {
        unrouteCommands();
        g_undoManager.clear();
        kindUnderTest.reset();
        ElementKinds::TearDown();
    }
    eScriptedKind& k() { return *kindUnderTest; }
    // Covers all six places, so the free ones show up as empty strings.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < 6; i++)
            out.push_back(k().getNameBytes(i));
        return out;
    }
    Bytes ourVariables() const { return workingVariables(); }
    Bytes deviceVariables() const { return variablesOf(device); }
    std::vector<wxString> stepNames() const { return undoStepNames(); }

    static constexpr int numbersKind = 9;
    std::unique_ptr<eScriptedKind> kindUnderTest;
};

TEST_F(ElementCommands, NewCancelledOrOverTheNamesQuotaLeavesEverythingAsItWas)
{
    k().edit = [&](int32_t i) { set(numbersKind, i, "name", "Brand new"); };
    const Bytes before = ourVariables();
    EXPECT_EQ(k().newItem(0), -1);
    EXPECT_EQ(k().titles, (std::vector<wxString>{"New Number"}));
    EXPECT_EQ(k().getCount(), 5u);
    EXPECT_EQ(ourVariables(), before);
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    EXPECT_EQ(device.items.size(), sent);

    k().answer = itemDialogOk;
    // The quota is set three below what the names already use, which is the 3 in the message.
    g_memoryMap.namesQuota = g_memoryMap.namesUsed - 3;
    EXPECT_EQ(k().newItem(0), -1);
    EXPECT_EQ(k().getCount(), 5u);
    EXPECT_EQ(ourVariables(), before);
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    const std::vector<ePromptRecord> seen = testPrompt().records();
    // Only the second attempt may ask anything; the cancelled one leaves no box behind.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, "Name buffer overflow by 3 characters.");
}

TEST_F(ElementCommands, NewOkIsOneStepAndItsUndoFreesTheElement)
{
    k().answer = itemDialogOk;
    k().edit = [&](int32_t i) { set(numbersKind, i, "name", "Speed"); };
    EXPECT_EQ(k().newItem(0), 5);
    EXPECT_EQ(k().getCount(), 6u);
    EXPECT_EQ(k().getName(5), "Speed");
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Add Number"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
    g_undoManager.undo();
    EXPECT_EQ(k().getCount(), 5u);
    // A free element reads as group 255, so the undo has to put back more than the count.
    EXPECT_EQ(k().getGroup(5), 255);
    EXPECT_EQ(deviceVariables(), ourVariables());
    g_undoManager.redo();
    EXPECT_EQ(k().getName(5), "Speed");
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(ElementCommands, EditRevertedWritesTheElementAgainWithoutAStep)
{
    k().answer = itemDialogRevert;
    k().edit = [&](int32_t i) { set(numbersKind, i, "name", "Changed"); };
    EXPECT_FALSE(k().editItem(1));
    EXPECT_EQ(k().getName(1), "N1");
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    ASSERT_GT(device.items.size(), sent);  // the write, and its notify where the variable has one
    EXPECT_EQ(device.items[sent].code, 0x97);
    const int32_t at = g_memoryMap.variables[k().firstVariableIndex + 1].offset;
    // The address is sent high byte first, so bytes 0x01 and 0x2C would mean offset 300. It has to
    // be that of element 1, the one reverted.
    EXPECT_EQ(device.items[sent].data[0] << 8 | device.items[sent].data[1], at);

    // The same edit is now kept, and the single step shows that the reverted attempt left none.
    k().answer = itemDialogOk;
    EXPECT_TRUE(k().editItem(1));
    EXPECT_EQ(k().getName(1), "Changed");
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Edit Number"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(ElementCommands, DuplicateTakesTheFirstFreeElementWithTheGroup)
{
    k().answer = itemDialogOk;
    EXPECT_EQ(k().duplicateItem(2), 5);
    EXPECT_EQ(k().titles, (std::vector<wxString>{"Duplicate Number"}));
    // The number in the source's name N2 is counted up to the first name not in use.
    EXPECT_EQ(k().getName(5), "N5");  // N3 and N4 are taken
    EXPECT_EQ(k().getGroup(5), 7);
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Duplicate Number"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(ElementCommands, DeleteMovesTheFollowersDownAndFreesTheEnd)
{
    EXPECT_TRUE(k().deleteItems(1, 2, nullptr));
    // N1 and N2 go, N3 and N4 move to places 1 and 2, and places 3 and 4 become free.
    EXPECT_EQ(names(), (std::vector<std::string>{"N0", "N3", "N4", "", "", ""}));
    EXPECT_EQ(k().getCount(), 3u);
    EXPECT_EQ(k().getGroup(3), 255);
    EXPECT_EQ(k().getGroup(4), 255);
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Delete Number"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
    g_undoManager.undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"N0", "N1", "N2", "N3", "N4", ""}));
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(ElementCommands, MovesAreStepsAndUndoPutsTheOrderBack)
{
    EXPECT_TRUE(k().moveUp(3, nullptr));
    EXPECT_TRUE(k().moveDown(0, nullptr));
    // The first element cannot go up, and element 4 is the last in use although a sixth place
    // exists. Both calls are refused without adding a step.
    EXPECT_FALSE(k().moveUp(0, nullptr));
    EXPECT_FALSE(k().moveDown(4, nullptr));
    // Moving element 3 up gives N0 N1 N3 N2 N4, and moving element 0 down then gives N1 N0 N3 N2
    // N4.
    EXPECT_EQ(names(), (std::vector<std::string>{"N1", "N0", "N3", "N2", "N4", ""}));
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Move Number up", "Move Number down"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
    g_undoManager.undo();
    g_undoManager.undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"N0", "N1", "N2", "N3", "N4", ""}));
    EXPECT_EQ(deviceVariables(), ourVariables());
    g_undoManager.redo();
    g_undoManager.redo();
    EXPECT_EQ(names(), (std::vector<std::string>{"N1", "N0", "N3", "N2", "N4", ""}));
    EXPECT_EQ(deviceVariables(), ourVariables());
}
} // namespace
