// CAN keypads of the shipped definition: their button slots, texts, the one-keypad rule of
// other makers' keypads, button ranges, and on a simulated device the deletes and edits that
// carry the button blocks along, with their logging and undo.
#include "can_kinds_fixture.h"

#include <functional>
#include <vector>

namespace {

// Two keypads of twelve buttons each.
const std::map<std::string, int> twoKeypads = {{"canbusKeyboards", 2}, {"canbusKeyboardsButtons", 24}};

// Button slots form one array shared by all keypads, and keypad k owns the slots from k times the
// buttons per keypad. Here 24 slots for two keypads give 12 each, so button 0 of keypad 1 is slot
// 12 and slot 24 does not exist.
TEST_F(CanKinds, EachKeypadOwnsItsBlockOfButtonSlots)
{
    load(84, twoKeypads);
    EXPECT_EQ(g_buttonsPerKeypad, 12u);
    add(keypads(), "left", {{"keyboardSize", 2}});
    add(keypads(), "right", {{"keyboardSize", 4}});
    EXPECT_EQ(keypads().getButtonEntry(1, 0), keypads().getButtonEntryAt(12));
    EXPECT_EQ(keypads().getButtonEntry(1, 11), keypads().getButtonEntryAt(23));
    EXPECT_EQ(keypads().getButtonEntryAt(24), nullptr);
    EXPECT_EQ(keypads().getButtonCount(1), 12u);
    // The flags are indexed by channel number, so the array must span all element channels.
    std::vector<uint8_t> flags(elementChannelLimit);
    keypads().markOwnedChannels(1, flags.data());
    const uint32_t b = keypads().firstButtonChannel;
    // Stops the test before a base outside the element channels is used as an index into the
    // flags.
    ASSERT_TRUE(isElementChannel(b));
    // Slots 11 and 24 are the neighbours on either side of keypad 1's block. Marking them would
    // claim channels that belong to another owner.
    EXPECT_EQ(flags[b + 11], 0);
    for (uint32_t s = 12; s < 24; s++)
        EXPECT_EQ(flags[b + s], 1) << s;
    EXPECT_EQ(flags[b + 24], 0);
    // Besides its buttons a keypad owns one channel of its own, at its index behind the first
    // keypad channel.
    EXPECT_EQ(flags[uint32_t(keypads().firstChannel) + 1], 1);
    EXPECT_EQ(flags[uint32_t(keypads().firstChannel)], 0);
}

TEST_F(CanKinds, KeypadTextsNameTheModelTheNodeAndTheBus)
{
    load(84);
    add(keypads(), "a", {{"keyboardSize", 2}, {"canbusID", 0x195}, {"canifChannel", 0}});
    add(keypads(), "b", {{"keyboardSize", 45}, {"canbusID", 0x123}, {"canifChannel", 1}});
    add(keypads(), "c", {{"keyboardSize", 224}, {"canbusID", 0x181}, {"canifChannel", 3}});
    // The node is what remains of the identifier above 0x180: 0x195 gives 0x15 and 0x181 gives
    // 0x01. Type 45 shows its plain identifier instead.
    EXPECT_EQ(keypads().getDetailsText(0), "CANopen node ID: 0x15, CAN1");
    EXPECT_EQ(keypads().getDetailsText(1), "ID: 0x123, CAN2");
    // The stored bus number 3 still reads as CAN2.
    EXPECT_EQ(keypads().getDetailsText(2), "CANopen node ID: 0x01, CAN2");
    EXPECT_EQ(keypads().getFormulaText(0), "2x2 Zentravol");
    EXPECT_EQ(keypads().getFormulaText(2), "Grayhill Keyboard");
    EXPECT_EQ(keypads().getButtonCount(0), 12u);
    EXPECT_EQ(keypads().getButtonCount(1), 20u);
}

TEST_F(CanKinds, AnotherMakersKeypadIsTheOnlyOne)
{
    load(84, twoKeypads);
    EXPECT_TRUE(keypads().canAdd());
    add(keypads(), "grayhill", {{"keyboardSize", 224}});
    // One of the two places is still free here, so the refusal comes from the keypad's type and
    // has a message of its own.
    EXPECT_FALSE(keypads().canAdd());
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"When using 'Life Racing', 'Grayhill', 'MoTeC/RaceGrade' or "
                                                      "'Emtron' only one keyboard is allowed."});
    // Cleared so that the comparison below sees nothing but the message of the next refusal.
    testPrompt().clear();
    // Changing the type lifts the refusal, which shows that the rule looks at the stored type at
    // the time of the call. After the second keypad the ordinary limit applies.
    put(keypads(), 0, "keyboardSize", 9);
    EXPECT_TRUE(keypads().canAdd());
    add(keypads(), "second", {{"keyboardSize", 2}});
    EXPECT_FALSE(keypads().canAdd());
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Too many elements of type CANbus Keyboard. Max: 2."});
}

TEST_F(CanKinds, ButtonsWithStatesGiveTheirChannelsARange)
{
    load(84, twoKeypads);
    add(keypads(), "k", {{"keyboardSize", 2}});
    keypads().setButtonType(0, 3, 3);
    // Writes the state fields straight into the slot's memory; the button structure gives the
    // fields and the slot's entry gives the offset.
    const auto setStates = [](uint32_t slot, int32_t first, int32_t last) {
        eMemoryMapVarEntry* v = keypads().getButtonEntryAt(slot);
        keypads().buttonStructure->findField("firstState")->setRaw(first, v->offset);
        keypads().buttonStructure->findField("lastState")->setRaw(last, v->offset);
    };
    setStates(3, 1, 4);
    // Slot 13 is button 1 of keypad 1. Its stored states must not count while that keypad does not
    // exist, so a stale slot gives its channel no range.
    keypads().setButtonTypeAt(13, 2);  // keypad 1 is not used
    setStates(13, 0, 1);
    const uint32_t b = keypads().firstButtonChannel;
    eChannelRange range;
    ASSERT_TRUE(keypads().getChannelRange(range, b + 3));
    EXPECT_EQ(range.minimum, 1);
    EXPECT_EQ(range.maximum, 4);
    EXPECT_FALSE(keypads().getChannelRange(range, b + 4));
    EXPECT_FALSE(keypads().getChannelRange(range, b + 13));
    // The manager has to find the keypad adapter from the channel number alone and report the same
    // range.
    EXPECT_EQ(g_adapterManager.getChannelRange(b + 3).maximum, 4);
    // Copies the ranges of keypad 0's buttons into the limits of their channels, which is what the
    // next two checks read.
    keypads().updateChannelInfo(0);
    EXPECT_EQ(g_logMap.channel(b + 3).lowerLimit, 1);
    EXPECT_EQ(g_logMap.channel(b + 3).upperLimit, 4);
}

TEST_F(CanKinds, UniqueButtonNamesCountOnFromTheNamedButtons)
{
    load(84, twoKeypads);
    keypads().setButtonNameAt(0, "horn");
    keypads().setButtonNameAt(13, "lights");
    // The number is one more than the count of named buttons over all keypads: two names give
    // btn3. Once btn3 is in use three are named and the next is btn4.
    EXPECT_EQ(keypads().makeUniqueButtonName("btn"), "btn3");
    keypads().setButtonNameAt(5, "btn3");
    EXPECT_EQ(keypads().makeUniqueButtonName("btn"), "btn4");
    // One bit for each button within its own keypad, so slot 13 is bit 1 of keypad 1. The names
    // count though no keypad was added in this test.
    EXPECT_EQ(keypads().getNamedButtonsMask(0), (1u << 0) | (1u << 5));
    EXPECT_EQ(keypads().getNamedButtonsMask(1), 1u << 1);
}

TEST_F(CanKinds, KeypadLayoutsByType)
{
    struct eLayout {
        int32_t type, rows, columns;
        bool sevenColors;
    };
    // Types 1 and 2 have the same grid and differ in their colors, so the grid does not identify a
    // type. It is not the slot count either: type 224 shows 2 by 6 buttons, while its duplicates
    // write 20 slots. These functions depend on the type alone and need no loaded definition.
    const eLayout layouts[] = {{0, 3, 5, true},  {1, 2, 2, true},  {2, 2, 2, false}, {3, 2, 3, true},
                               {4, 2, 4, false}, {5, 2, 5, true},  {6, 2, 6, false}, {8, 2, 4, true},
                               {9, 2, 6, true},  {224, 2, 6, false}};
    for (const eLayout& l : layouts) {
        EXPECT_EQ(getKeypadRows(l.type), l.rows) << l.type;
        EXPECT_EQ(getKeypadColumns(l.type), l.columns) << l.type;
        EXPECT_EQ(keypadHasSevenColors(l.type), l.sevenColors) << l.type;
    }
}

// Keypads whose dialog edits as the test says.
class eScriptedKeypads : public eCanbusKeyboardAdapter {
public:
    eScriptedKeypads() : eCanbusKeyboardAdapter("kb_", "kvq_keyboard") {}
    // Runs the real dialog code first, then makes the test's change in the image as a user would
    // while the dialog is open, and finally returns the scripted answer whatever the base
    // returned. The caller must then keep or take back a change that is already written.
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override
    {
        eCanbusKeyboardAdapter::showItemDialog(isNew, i, title);
        // Calling an empty std::function throws, and a test without an edit leaves it empty.
        if (edit)
            edit(i);
        return answer;
    }
    int answer = itemDialogOk;
    std::function<void(int32_t)> edit;
};

// Fixture with two keypads whose buttons are all named, so "k1b3" tells the keypad and the button
// a slot came from. After a delete, a move or an undo, the names by slot show where each block
// went, and deviceHoldsButtons compares the device with the image over the whole button array.
class KeypadsOnADevice : public CanKindsOnADevice {
protected:
    void load(const std::map<std::string, int>& counts)
    {
        // The qualified name is needed, as this load hides the one of the base and would call
        // itself.
        CanKinds::load(84, counts);
        // Two keypads are made whatever the counts say. Tests that ask for four places start with
        // two free ones.
        for (uint32_t k = 0; k < 2; k++) {
            add(keypads(), ("kb" + std::to_string(k)).c_str(), {{"keyboardSize", 2}});
            for (uint32_t s = 0; s < 12; s++)
                keypads().setButtonNameAt(k * g_buttonsPerKeypad + s,
                                          wxString::Format("k%ub%u", unsigned(k), unsigned(s)));
        }
        // The buttons' channels log at the rate of group 1.
        for (uint32_t s = 0; s < keypads().buttonCapacity; s++)
            g_logMap.channel(keypads().firstButtonChannel + s).groupFrequencyIndex = 1;
        // Fills the rates of group 1 with 5, which is where the 0x5555 expected of a logged button
        // comes from.
        g_memoryMap.fillGroupFrequency(1, 5);
        // Comes last, so the keypads, names and rates are already in the image when the device is
        // attached.
        attachDevice();
    }
    // The range is half open: from 0 to 12 is the block of the first keypad.
    std::vector<wxString> buttonNames(uint32_t from, uint32_t to) const
    {
        std::vector<wxString> out;
        for (uint32_t s = from; s < to; s++)
            out.push_back(keypads().getButtonNameAt(s));
        return out;
    }
    static std::vector<wxString> names(const char* prefix, uint32_t count)
    {
        std::vector<wxString> out;
        for (uint32_t s = 0; s < count; s++)
            out.push_back(wxString::Format("%s%u", prefix, unsigned(s)));
        return out;
    }
    bool deviceHoldsButtons() const { return deviceHolds(keypads().buttonVariableIndex, keypads().buttonCapacity); }
    uint16_t buttonLogging(uint32_t slot) const
    {
        return g_memoryMap.getChannelFrequency(uint16_t(keypads().firstButtonChannel + slot));
    }
};

TEST_F(KeypadsOnADevice, DeletingTheFirstKeypadMovesTheSecondsButtonsDown)
{
    load(twoKeypads);
    EXPECT_TRUE(keypads().deleteItems(0, 1, nullptr));
    EXPECT_EQ(keypads().getCount(), 1u);
    EXPECT_EQ(keypads().getName(0), "kb1");
    // The second keypad has become the first, and its buttons have to be where keypad 0's slots
    // are. The block it left must be empty, otherwise a keypad added later would inherit old
    // names.
    EXPECT_EQ(buttonNames(0, 12), names("k1b", 12));
    EXPECT_EQ(buttonNames(12, 24), std::vector<wxString>(12));
    EXPECT_TRUE(deviceHoldsButtons());
    // One undo has to bring back the element and both button blocks, on the device as well as in
    // the image.
    g_undoManager.undo();
    EXPECT_EQ(buttonNames(0, 12), names("k0b", 12));
    EXPECT_EQ(buttonNames(12, 24), names("k1b", 12));
    EXPECT_TRUE(deviceHoldsButtons());
}

TEST_F(KeypadsOnADevice, DeletingAnotherMakersKeypadClearsItsOwnSlotsOnly)
{
    load(twoKeypads);
    // Type 45 has 20 buttons, but in this two-keypad setup keypad 1 starts at slot 12 and 12 + 20
    // passes the end of the 24 slots. The delete must stay inside the array and leave keypad 0's
    // names alone.
    put(keypads(), 1, "keyboardSize", 45);
    EXPECT_TRUE(keypads().deleteItems(1, 1, nullptr));
    EXPECT_EQ(buttonNames(0, 12), names("k0b", 12));
    EXPECT_EQ(buttonNames(12, 24), std::vector<wxString>(12));
    EXPECT_TRUE(deviceHoldsButtons());
}

TEST_F(KeypadsOnADevice, SwappingKeypadsSwapsTheirButtonBlocks)
{
    load(twoKeypads);
    // The swap exchanges two whole blocks; copying one over the other without a buffer would lose
    // the first.
    EXPECT_TRUE(keypads().moveDown(0, nullptr));
    EXPECT_EQ(keypads().getName(0), "kb1");
    EXPECT_EQ(buttonNames(0, 12), names("k1b", 12));
    EXPECT_EQ(buttonNames(12, 24), names("k0b", 12));
    EXPECT_TRUE(deviceHoldsButtons());
}

TEST_F(KeypadsOnADevice, NamingAButtonLogsItAndClearingTheNameStopsIt)
{
    load(twoKeypads);
    // Slot 15 is button 3 of keypad 1. Its name is removed before the edit, so that the edit turns
    // an unnamed button into a named one, which is what starts the logging.
    keypads().setButtonNameAt(15, "");
    eScriptedKeypads scripted;
    scripted.edit = [](int32_t) { keypads().setButtonNameAt(15, "wiper"); };
    EXPECT_TRUE(scripted.editItem(1));
    EXPECT_EQ(keypads().getButtonNameAt(15), "wiper");
    // 0x5555 is the rate of group 1, the group the fixture gave to the button channels.
    EXPECT_EQ(buttonLogging(15), 0x5555);
    EXPECT_TRUE(deviceHoldsButtons());

    scripted.edit = [](int32_t) { keypads().setButtonNameAt(15, ""); };
    EXPECT_TRUE(scripted.editItem(1));
    // 0x7777 is the value of a channel that is not logged. It has to replace the rate when the
    // name goes.
    EXPECT_EQ(buttonLogging(15), 0x7777);
    EXPECT_EQ(keypads().getButtonNameAt(15), "");

    // Undo brings the name back: the step's snapshot holds the buttons before the edit.
    g_undoManager.undo();
    EXPECT_EQ(keypads().getButtonNameAt(15), "wiper");
    EXPECT_TRUE(deviceHoldsButtons());
}

TEST_F(KeypadsOnADevice, ACancelledEditLeavesTheEditedKeypadsButtonsAsTheyWere)
{
    // Four keypads: the third one's buttons lie past the first two blocks.
    load({{"canbusKeyboards", 4}, {"canbusKeyboardsButtons", 48}});
    add(keypads(), "kb2", {{"keyboardSize", 2}});
    // Slot 25 is button 1 of keypad 2, whose block runs from 24 to 35. A snapshot that starts at
    // the first block and is one or two blocks long would miss it.
    keypads().setButtonNameAt(25, "before");
    eScriptedKeypads scripted;
    // The edit has already changed the image when the dialog answers cancel, so editItem has to
    // write the old buttons back itself.
    scripted.answer = itemDialogCancel;
    scripted.edit = [](int32_t) { keypads().setButtonNameAt(25, "during"); };
    EXPECT_FALSE(scripted.editItem(2));
    EXPECT_EQ(keypads().getButtonNameAt(25), "before");

    // The same edit accepted: the change stays, and undo must return to the name from before the
    // edit.
    scripted.answer = itemDialogOk;
    EXPECT_TRUE(scripted.editItem(2));
    EXPECT_EQ(keypads().getButtonNameAt(25), "during");
    g_undoManager.undo();
    EXPECT_EQ(keypads().getButtonNameAt(25), "before");
    EXPECT_TRUE(deviceHoldsButtons());
}

// Duplicating a keypad, undoing the duplicate: the image, the names and the buttons are those
// of the start, whichever type (and so slot count) the source and the target slot have.
struct eDuplicateCase {
    int32_t sourceType;
    uint32_t written; // slots the duplicate writes from the target's first slot
};

// Runs on the same device fixture once for each source type listed at the end of the namespace.
class KeypadDuplicates : public KeypadsOnADevice, public ::testing::WithParamInterface<eDuplicateCase> {};

TEST_P(KeypadDuplicates, UndoPutsBackEverySlotTheDuplicateWrote)
{
    const eDuplicateCase c = GetParam();
    load({{"canbusKeyboards", 4}, {"canbusKeyboardsButtons", 48}});
    put(keypads(), 0, "keyboardSize", c.sourceType);
    // 20 slots are filled because that is how many a source of another make covers. They run over
    // keypad 0's own 12 into the first 8 of keypad 1. The types cycle through 1, 2 and 3, so no
    // source slot has type 0 and a copied slot differs from an empty one.
    for (uint32_t s = 0; s < 20; s++) {
        keypads().setButtonNameAt(s, wxString::Format("src%u", unsigned(s)));
        keypads().setButtonTypeAt(s, uint8_t(1 + s % 3));
    }
    // The device holds the keypads as they are now; the history starts here.
    ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    // With an empty history the single undo below can revert nothing but the duplicate.
    g_undoManager.clear();
    // A real copy of the bytes; a pointer into the working image would change along with it and
    // the comparison at the end would prove nothing.
    const std::vector<uint8_t> image(g_memoryMap.working().bytes,
                                     g_memoryMap.working().bytes + imageLayout::imageSize);
    const std::vector<wxString> before = buttonNames(0, 48);

    eScriptedKeypads scripted;
    // Two keypads exist, so the copy becomes index 2 and its buttons start at slot 2 * 12 = 24.
    ASSERT_EQ(scripted.duplicateItem(0), 2);
    EXPECT_EQ(keypads().getCount(), 3u);
    std::vector<wxString> expected = before;
    for (uint32_t s = 0; s < c.written; s++)
        expected[24 + s] = wxString::Format("src%u", unsigned(s));
    EXPECT_EQ(buttonNames(0, 48), expected);
    // Checks the last written slot and the one after it, which pins the length of the copy. For 20
    // slots the last is source slot 19 with type 1 + 19 % 3 = 2, for 12 it is slot 11 with type 3.
    EXPECT_EQ(keypads().getButtonTypeAt(24 + c.written - 1), int32_t(1 + (c.written - 1) % 3));
    EXPECT_EQ(keypads().getButtonTypeAt(24 + c.written), 0);
    EXPECT_TRUE(deviceHoldsButtons());

    g_undoManager.undo();
    EXPECT_EQ(keypads().getCount(), 2u);
    EXPECT_EQ(buttonNames(0, 48), before);
    // Looks at the types of all slots from 24 on, since a restore of 12 slots would leave the last
    // 8 of a 20-slot copy behind.
    for (uint32_t s = 24; s < 48; s++)
        EXPECT_EQ(keypads().getButtonTypeAt(s), 0) << s;
    // The whole image is compared, so a byte left over outside the button array is caught too.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), g_memoryMap.working().bytes)) << "image after undo";
    EXPECT_TRUE(deviceHoldsButtons());
}

// Keypads of other makers write 20 slots from the target's first, the others their 12.
INSTANTIATE_TEST_SUITE_P(Types, KeypadDuplicates,
                         ::testing::Values(eDuplicateCase{45, 20}, eDuplicateCase{224, 20}, eDuplicateCase{2, 12}));

} // namespace

// References to the buttons' channels follow their slots: a switch reading buttons of both
// keypads.
TEST_F(KeypadsOnADevice, ReferencesToButtonChannelsFollowDeletesAndMoves)
{
    // A switch stores the channel number of its input, and a button's channel is tied to its slot.
    // When blocks move, the stored numbers must be rewritten, or the switches would silently read
    // other buttons.
    load(twoKeypads);
    eCustomAdapter& switches = *g_adapterManager.adapters[switchKind];
    const uint16_t base = uint16_t(keypads().firstButtonChannel);
    ASSERT_LT(base, 1024);
    // Reads the number stored in the switch's element. A missing field is reported and gives -1,
    // so the test fails without using a null pointer.
    const auto reference = [&](int32_t i) {
        eMemoryMapEntry* f = switches.structure->findField("inputChannel");
        EXPECT_NE(f, nullptr);
        return f ? f->getRaw(switches.getElementData(i)) : -1;
    };
    add(switches, "s0", {{"inputChannel", base + 12 + 3}});  // keypad 1, button 3
    add(switches, "s1", {{"inputChannel", base + 2}});       // keypad 0, button 2
    add(switches, "s2", {{"inputChannel", base + 5}});       // keypad 0, button 5
    EXPECT_TRUE(keypads().moveDown(0, nullptr));
    // Button 3 of keypad 1 moved from slot 15 to slot 3, and keypad 0's buttons went up by 12. The
    // switches must follow in both directions within the same step.
    EXPECT_EQ(reference(0), base + 3) << "keypad 1's buttons now come first";
    EXPECT_EQ(reference(1), base + 12 + 2);
    EXPECT_EQ(reference(2), base + 12 + 5);
    // Undo has to restore the references along with the blocks, as the delete below relies on the
    // first order.
    g_undoManager.undo();
    EXPECT_EQ(reference(0), base + 12 + 3);
    EXPECT_EQ(reference(1), base + 2);
    EXPECT_TRUE(keypads().deleteItems(0, 1, nullptr));
    EXPECT_EQ(reference(0), base + 3) << "down by the 12 buttons of the deleted keypad";
    const uint16_t deletedChannel = g_logMap.findChannel("deleted");
    // References to a deleted button are pointed at the channel named "deleted" if the map has one
    // below 1024, and at channel 2 otherwise. They must not keep their numbers, since those slots
    // now hold the other keypad's buttons.
    const int32_t gone = deletedChannel < 1024 ? deletedChannel : 2;
    EXPECT_EQ(reference(1), gone);
    EXPECT_EQ(reference(2), gone);
    EXPECT_TRUE(deviceHoldsButtons());
}
