// The element kinds bound to a definition: presence by version, counts, capacity messages,
// channel names, unique names, channel ranges and the firmware fit.
#include "model/logmap/log_map_host.h"
#include "model/projectitems/operation_tables.h"
#include "element_kinds_fixture.h"

#include <string>
#include <vector>

namespace {

// Checks how the element kinds and their manager behave once they are bound to a configuration
// definition. Most tests call define() first, since the version and array sizes given there decide
// which kinds are present and how many elements they hold. They then fill places with set(),
// setElement() or setButton() and ask a single kind through kind() or all of them through
// g_adapterManager. The manager, memory map and log map are globals, so what one step writes there
// is what the next one reads. Messages are collected by testPrompt(), which lets a test check the
// exact text as well as silence.
TEST_F(ElementKinds, PresenceOfTheKindsFollowsTheConfigurationVersion)
{
    // 1 = present; kinds in kind order.
    const struct {
        uint16_t version;
        const char* present;
    } cases[] = {
        {7, "111110001010001111"},  {8, "111110001110001111"},  {31, "111110001110001111"},
        {32, "111110011110001111"}, {47, "111110011110001111"}, {48, "111110011110001111"},
        {49, "111110111110001111"}, {50, "111111111110001111"}, {84, "111111111110001111"},
    };
    // The versions sit on both sides of each step: kind 9 appears at 8, kind 7 at 32, kind 6 at 49
    // and kind 5 at 50. Kinds 11 to 13 stay absent in every row. Inserting a kind shifts each
    // position after it, so all rows must change together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        define(c.version);
        // ASSERT ends the test here on a wrong count, before the loop below indexes the kinds.
        ASSERT_EQ(g_adapterManager.adapters.getCount(), 18);
        std::string present;
        for (int k = 0; k < elementKindCount; k++)
            present += kind(k).present ? '1' : '0';
        // Comparing one string instead of 18 flags shows the whole pattern of a version in a
        // single failure.
        EXPECT_EQ(present, c.present);
        // Absent kinds bind nothing.
        EXPECT_EQ(kind(outputKind).capacity, 0);
        EXPECT_EQ(kind(outputKind).structure, nullptr);
    }
}

TEST_F(ElementKinds, KindsCarryTheirLabelsNamesAndSeparators)
{
    define(84);
    EXPECT_EQ(kind(timerKind).menuLabel, "Time&r");
    EXPECT_EQ(kind(timerKind).displayName, "Timer");
    EXPECT_EQ(kind(mobKind).displayName, "CANbus Message Object");
    EXPECT_EQ(kind(analogInputKind).shortPrefix, "a");
    EXPECT_EQ(kind(keypadKind).shortPrefix, "kb");
    EXPECT_EQ(kind(groupKind).shortPrefix, "group");
    EXPECT_EQ(kind(tableKind).getIconName(), "kvq_table");
    EXPECT_EQ(kind(groupKind).getBaseVariableName(), "groups");
    EXPECT_EQ(kind(mobKind).channelSuffix, ".timeout");
    std::string separators;
    // One digit per kind, in kind order: the expected string has separators after kinds 4, 5, 10,
    // 16 and 17.
    for (uint8_t s : g_adapterManager.separatorAfter)
        separators += char('0' + s);
    EXPECT_EQ(separators, "000011000010000011");
    // Element 0 of every present kind is marked as written by its kind.
    EXPECT_NE(kind(tableKind).firstVariable->flags & adapterOwnedFlag, 0);
    EXPECT_TRUE(g_adapterManager.ownsVariable(kind(tableKind).firstVariableIndex));
    // Ownership is per variable, not per array: the variable right after the first one is not
    // owned.
    EXPECT_FALSE(g_adapterManager.ownsVariable(kind(tableKind).firstVariableIndex + 1));
}

TEST_F(ElementKinds, QuantityAndUnitAreConstantZeroBefore48)
{
    // 47 and 48 are the last version without and the first with these members. The same values are
    // written in both rounds, so the zeros at 47 come from the version rule and not from missing
    // data.
    for (uint16_t version : {47, 48}) {
        SCOPED_TRACE(version);
        define(version);
        set(analogInputKind, 0, "quantity", 5);
        set(analogInputKind, 0, "unit", 7);
        set(timerKind, 0, "quantity", 5);
        EXPECT_EQ(kind(analogInputKind).getQuantity(0), version >= 48 ? 5 : 0);
        EXPECT_EQ(kind(analogInputKind).getUnit(0), version >= 48 ? 7 : 0);
        // Kinds without these members never have them.
        EXPECT_EQ(kind(timerKind).getQuantity(0), 0);
    }
    define(48);
    // The value passed is wider than what is kept: 0x1203 reads back as 3, its low byte.
    kind(numberKind).setQuantity(1, 0x1203);
    EXPECT_EQ(kind(numberKind).getQuantity(1), 3);
}

TEST_F(ElementKinds, CountStopsAtTheFirstFreeElement)
{
    define(84);
    EXPECT_EQ(kind(analogInputKind).getCount(), 0u);
    set(analogInputKind, 0, "groupId", 0);
    set(analogInputKind, 1, "groupId", 3);
    set(analogInputKind, 3, "groupId", 0);
    // Elements 0, 1 and 3 are filled but the gap at 2 ends the count, giving 2 and not 3. A group
    // id of 0 already makes an element used, as element 0 shows.
    EXPECT_EQ(kind(analogInputKind).getCount(), 2u);
    EXPECT_EQ(kind(analogInputKind).capacity, 4);
    // An absent kind has no elements and offers none.
    EXPECT_FALSE(kind(wipersKind).present);
    EXPECT_EQ(kind(wipersKind).getCount(), 0u);
    EXPECT_EQ(kind(wipersKind).firstVariableIndex, -1);
    // canAdd() is more than a query: a refusal also shows the message checked below. A capacity of
    // 0 takes the general wording with "Max: 0".
    EXPECT_FALSE(kind(wipersKind).canAdd());
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Too many elements of type Wipers Module. Max: 0."});
}

TEST_F(ElementKinds, CanAddNamesTheKindWhenItIsFull)
{
    define(84, {{"canbusExports", 1}, {"tables", 16}});
    EXPECT_TRUE(kind(canExportKind).canAdd());
    setElement(canExportKind, 0, "x_export1");
    EXPECT_FALSE(kind(canExportKind).canAdd());
    // Fifteen of sixteen places are filled first, to show that the last free place can still be
    // taken.
    for (int i = 0; i < 15; i++)
        setElement(tableKind, i, ("t_table" + std::to_string(i + 1)).c_str());
    EXPECT_TRUE(kind(tableKind).canAdd());
    setElement(tableKind, 15, "t_table16");
    EXPECT_FALSE(kind(tableKind).canAdd());
    const std::vector<wxString> expected{"Only one CANbus Export is supported.",
                                         "Too many elements of type Table. Max: 16."};
    // Exactly two messages for four calls: canAdd() says nothing when there is room. A capacity of
    // 1 has its own wording, while larger ones name the maximum.
    EXPECT_EQ(promptMessages(), expected);
    const auto records = testPrompt().records();
    // Must hold before records[1] is read below.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(records[1].style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
}

TEST_F(ElementKinds, AppendedElementsTakeTheFirstFreePlace)
{
    define(84);
    setElement(functionKind, 0, "f_function1");
    // The return value is the index of the place taken, here 1 because element 0 is in use.
    EXPECT_EQ(kind(functionKind).appendItem("blink", 2), 1);
    EXPECT_EQ(kind(functionKind).getName(1), "blink");
    EXPECT_EQ(kind(functionKind).getGroup(1), 2);
    EXPECT_EQ(kind(functionKind).getCount(), 2u);
    // initItem() works on a given index and makes up the name from the kind's prefix and the index
    // plus one, so element 2 becomes f_function3.
    kind(functionKind).initItem(2, 0);
    EXPECT_EQ(kind(functionKind).getName(2), "f_function3");
    // One free element of the structure's size.
    EXPECT_GE(g_memoryMap.structures[0].size, 42);
    EXPECT_EQ(kind(functionKind).getFreeBytes(), uint32_t(g_memoryMap.structures[0].size));
}

TEST_F(ElementKinds, DuplicateNamesCountOn)
{
    define(84);
    // 28 characters, so that adding "x9" gives a name of exactly 30, the longest allowed. Counting
    // on to "x10" would make 31, and the cut to 30 leaves "x1".
    const std::string thirty(28, 'q');
    const struct {
        std::string name;
        std::string duplicate;
    } cases[] = {
        {"a_input", "a_input2"},
        {"a_input9", "a_input10"},
        {"a_input7", "a_input8"},
        // The candidate ending in 10 is one too long: cut and not checked.
        {thirty + "x9", thirty + "x1"},
        // A run of digits past 32 bits counts as no number.
        {"big99999999999", "big2"},
        {"max4294967294", "max4294967295"},
        {"max4294967295", "max4294967296"},
    };
    // A name without a number continues with 2. 99999999999 does not fit 32 bits, so its digits
    // are dropped and "big" continues as "big2". 4294967295 still fits, and its successor is
    // written in full as 4294967296 without wrapping to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setElement(analogInputKind, 0, c.name.c_str());
        EXPECT_EQ(kind(analogInputKind).makeDuplicateName(0), wxString::FromUTF8(c.duplicate));
    }
    // The next free number.
    setElement(analogInputKind, 0, "a_input7");
    // The name in the way belongs to another kind: channel names are shared by all kinds, so 8 is
    // skipped and 9 is taken.
    setElement(tableKind, 0, "a_input8");
    EXPECT_EQ(kind(analogInputKind).makeDuplicateName(0), "a_input9");
}

TEST_F(ElementKinds, ChannelNameRules)
{
    // With 12 buttons per keypad, button index 12 is the first slot of keypad 1. Messages count
    // from one, hence "Button #13" and "Table #3" for index 2.
    define(84, {{"tables", 4}, {"canbusKeyboards", 2}}, 12);
    setElement(tableKind, 0, "t_table1");
    setElement(tableKind, 1, "t_table2");
    setElement(tableKind, 2, "speed");
    // Keypad 1 holds no keypad; its slots still count.
    setButton(12, "horn");
    // Exactly the length limit; the row that appends one more "n" must be refused.
    const std::string thirty(30, 'n');
    const eCustomAdapter* tables = &kind(tableKind);
    const eCustomAdapter* keypads = &kind(keypadKind);
    const struct {
        const eCustomAdapter* edited;
        int element;
        std::string name;
        int button;
        bool accepted;
        const char* message;
    } cases[] = {
        {nullptr, -1, "", -1, false, "Please specify channel name."},
        {nullptr, -1, thirty, -1, true, nullptr},
        {nullptr, -1, thirty + "n", -1, false, "Channel name too long. Max 30 characters."},
        {tables, 2, "speed", -1, true, nullptr},
        {nullptr, -1, "speed", -1, false, "Channel name \"speed\" already used by Table #3."},
        {tables, 1, "speed", -1, false, "Channel name \"speed\" already used by Table #3."},
        // A button index names the button, not the element.
        {tables, 2, "speed", 0, false, "Channel name \"speed\" already used by Table #3."},
        {nullptr, -1, "horn", -1, false, "Channel name \"horn\" already used by Button #13."},
        {keypads, 0, "horn", 12, true, nullptr},
        {tables, 0, "horn", 12, false, "Channel name \"horn\" already used by Button #13."},
        // Whole and case-sensitive.
        {nullptr, -1, "Speed", -1, true, nullptr},
        {nullptr, -1, "spee", -1, true, nullptr},
    };
    // An item may keep its own name only if both the kind and the index match the holder. Table 2
    // may stay "speed", but table 1 may not take it. Button 12 may stay "horn" when edited through
    // the keypads, yet the same button index given with the tables is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        EXPECT_EQ(g_adapterManager.validateChannelName(c.edited, c.element, wxString::FromUTF8(c.name), c.button, true),
                  c.accepted);
        const std::vector<wxString> expected = c.message ? std::vector<wxString>{c.message} : std::vector<wxString>{};
        EXPECT_EQ(promptMessages(), expected);
        // The second call differs only in its last argument, which turns the message off. The
        // verdict must stay the same, and the list is emptied first so that the count covers this
        // call alone.
        testPrompt().clear();
        EXPECT_EQ(g_adapterManager.validateChannelName(c.edited, c.element, wxString::FromUTF8(c.name), c.button, false),
                  c.accepted);
        EXPECT_EQ(testPrompt().count(), 0u);
    }
}

TEST_F(ElementKinds, SuffixSplit)
{
    const struct {
        const char* name;
        const char* base;
        uint32_t number;
    } cases[] = {
        {"speed", "speed", 7},         {"speed-17", "speed", 17},     {"speed-5", "speed-5", 7},
        {"speed-", "speed-", 7},       {"a-b-42", "a-b", 42},         {"speed-1x", "speed-1x", 7},
        {"-10", "", 10},               {"speed-4294967295", "speed", 4294967295u},
        {"speed-4294967296", "speed-4294967296", 7},
        {"speed-99999999999999999999", "speed-99999999999999999999", 7},
    };
    // A suffix is the last dash followed by at least two digits that fit 32 bits; otherwise the
    // whole name is the base and the number is the default passed in, here 7. So "a-b-42" splits
    // into "a-b" and 42, "speed-5" stays whole, and 4294967296 is one too large. The base may be
    // empty, as for "-10".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const eNameWithSuffix split = splitNameSuffix(c.name, 7);
        EXPECT_EQ(split.base, c.base);
        EXPECT_EQ(split.number, c.number);
    }
}

TEST_F(ElementKinds, UniqueNamesForImports)
{
    define(84, {{"functions", 8}, {"numbers", 8}});
    const std::string base28(28, 'v');
    // Full length on purpose: a suffix fits only if the base gives up characters. Cutting to 28
    // and adding "-2" makes 30 again.
    const std::string taken30 = base28 + "ab";  // 30 characters
    const struct {
        std::vector<std::string> used;
        std::string proposed;
        std::string unique;
    } cases[] = {
        {{}, "speed", "speed"},
        {{"speed"}, "speed", "speed-2"},
        {{"speed", "speed-2", "speed-3"}, "speed", "speed-4"},
        {{"speed", "speed-3"}, "speed", "speed-2"},
        {{"speed-17"}, "speed-17", "speed-18"},
        {{"speed-17", "speed-18", "speed-20"}, "speed-17", "speed-19"},
        {{"speed-5"}, "speed-5", "speed-5-2"},
        // A leading zero is another name.
        {{"speed", "speed-02"}, "speed", "speed-2"},
        {{taken30}, taken30, base28 + "-2"},
        {{taken30 + "zz"}, taken30 + "zzz", base28 + "-2"},
        {{taken30, base28 + "-2"}, taken30, base28 + "-3"},
    };
    // A free name comes back unchanged. A taken one counts up from its own suffix, or from 2
    // without one, to the first gap: "speed-17" with 17, 18 and 20 taken gives "speed-19". The
    // single digit in "speed-5" is no suffix, so the result is "speed-5-2".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        // Defining anew drops the names of the previous case, which would otherwise count as
        // taken.
        define(84, {{"functions", 8}, {"numbers", 8}});
        int i = 0;
        for (const std::string& used : c.used) {
            // Names are stored at 30 characters at most. The 32-character one is therefore held as
            // taken30, and the 33-character proposal still collides with it once it is cut too.
            setElement(i < 4 ? functionKind : numberKind, i % 4, used.substr(0, 30).c_str());
            i++;
        }
        const wxString unique = g_adapterManager.makeUniqueChannelName(wxString::FromUTF8(c.proposed));
        EXPECT_EQ(unique, wxString::FromUTF8(c.unique));
        // The result must pass the rule used for typed names, with no element named as its holder.
        EXPECT_TRUE(g_adapterManager.validateChannelName(nullptr, -1, unique, -1, false));
    }
}

TEST_F(ElementKinds, UniqueNamesPassTheNumbersTheButtonsAndOtherKindsHold)
{
    define(84, {{"canbusKeyboards", 1}}, 4);
    setElement(tableKind, 0, "horn");
    setElement(timerKind, 0, "horn-2");
    setButton(3, "horn-3");
    setElement(groupKind, 0, "horn-5");
    // horn, horn-2 and horn-3 are held by a table, a timer and a button, so 4 is the first gap;
    // horn-5 does not matter.
    EXPECT_EQ(g_adapterManager.makeUniqueChannelName("horn"), "horn-4");
    // The search tries names that are taken, and must do so without showing messages.
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(ElementKinds, ChannelRanges)
{
    define(84, {}, 2, true);
    const uint16_t firstDigital = g_logMap.findChannelBySource("functions.digitalInputs0", "");
    // The channel numbers below are written out relative to 8: digital input n has channel 8 + n.
    ASSERT_EQ(firstDigital, 8);
    // Unbounded without asking any kind.
    for (uint32_t channel : {2u, 1024u, 5000u, 0xC000u}) {
        const eChannelRange r = g_adapterManager.getChannelRange(channel);
        EXPECT_EQ(r.minimum, INT32_MIN) << channel;
        EXPECT_EQ(r.maximum, INT32_MAX) << channel;
    }
    // The log map's limits of a channel no element owns.
    const eChannelRange analog = g_adapterManager.getChannelRange(4);
    EXPECT_EQ(analog.minimum, -50);
    EXPECT_EQ(analog.maximum, 150);
    // Digital inputs 0 and 1 are used: switch-like types give 0..1, a frequency input its channel's.
    setElement(digitalInputKind, 0, "d_inputA");
    setElement(digitalInputKind, 1, "d_inputB");
    set(digitalInputKind, 0, "type", 1);
    set(digitalInputKind, 1, "type", 2);
    set(digitalInputKind, 2, "type", 0);
    // Limits unlike 0 and 1 show which source answers: channel 9 must return these, while channel
    // 8 takes its range from the element's type.
    g_logMap.channel(9).lowerLimit = -7;
    g_logMap.channel(9).upperLimit = 9;
    const eChannelRange owned = g_adapterManager.getChannelRange(8);
    EXPECT_EQ(owned.minimum, 0);
    EXPECT_EQ(owned.maximum, 1);
    const eChannelRange frequency = g_adapterManager.getChannelRange(9);
    EXPECT_EQ(frequency.minimum, -7);
    EXPECT_EQ(frequency.maximum, 9);
    // Element 2 is free: its channel is nobody's.
    eChannelRange r;
    // Channel 10 maps to element 2, whose type is set but which is not in use. Channel 7 lies just
    // before the kind's first channel, so the lower edge is checked as well.
    EXPECT_FALSE(kind(digitalInputKind).getChannelRange(r, 10));
    EXPECT_FALSE(kind(digitalInputKind).getChannelRange(r, 7));
    EXPECT_TRUE(kind(digitalInputKind).getChannelRange(r, 8));
}

TEST_F(ElementKinds, NoChannelCodesAreNoChannels)
{
    define(84, {}, 2, true);
    // The log map has no message-object channels: the kind holds the not-found code.
    EXPECT_EQ(kind(mobKind).firstChannel, noChannel);
    setElement(mobKind, 0, "m_mob1");
    uint8_t flags[elementChannelLimit] = {};
    // The element is in use but its kind has no first channel, so nothing may be marked. The
    // missing-channel code must not be used as a base to add the element index to.
    kind(mobKind).markOwnedChannels(0, flags);
    eChannelRange r;
    EXPECT_FALSE(kind(mobKind).getChannelRange(r, noChannel));
    // Mixes entries that name no channel with a usable one. Of the four, only 1023 ends up marked
    // for element 0; 0, the not-found code and 2000 leave no mark.
    kind(mobKind).extraChannels = {0, noChannel, 1023, 2000};
    kind(mobKind).markOwnedChannels(0, flags);
    kind(mobKind).updateChannelLogging(0, 0);
    std::vector<int> marked;
    for (uint32_t c = 0; c < elementChannelLimit; c++)
        if (flags[c])
            marked.push_back(int(c));
    EXPECT_EQ(marked, std::vector<int>{1023});
    // A kind's own first channel and its extra groups are marked for the element.
    setElement(digitalInputKind, 0, "d_inputA");
    setElement(digitalInputKind, 1, "d_inputB");
    kind(digitalInputKind).addChannelGroupOf("functions.tables0", "");
    // A fresh array, as flags still holds the mark at 1023.
    uint8_t owned[elementChannelLimit] = {};
    kind(digitalInputKind).markOwnedChannels(1, owned);
    marked.clear();
    for (uint32_t c = 0; c < elementChannelLimit; c++)
        if (owned[c])
            marked.push_back(int(c));
    // Element 1 adds its index to the start of each group: 8 + 1 for its own channel, and 12 + 1
    // for the group added from the tables.
    EXPECT_EQ(marked, (std::vector<int>{9, 13}));
}

TEST_F(ElementKinds, LoggingFollowsTheChannelsLogGroup)
{
    define(84, {}, 2, true);
    // The rate 3 is repeated in all four hex digits of the group's value, giving 0x3333. Channel 9
    // starts at 0x7777 so that the copy from its group can be seen.
    g_memoryMap.fillGroupFrequency(2, 3);
    g_memoryMap.setChannelFrequency(9, 0x7777);
    kind(digitalInputKind).updateChannelLogging(0, 1);
    EXPECT_EQ(g_memoryMap.getGroupFrequency(2), 0x3333);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(9), 0x3333);
    // Element 0's channel was not asked.
    g_memoryMap.setChannelFrequency(8, 0x7777);
    // The update for element 1 must touch channel 9 alone; channel 8 keeps the value just written.
    kind(digitalInputKind).updateChannelLogging(0, 1);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(8), 0x7777);
}

TEST_F(ElementKinds, TheMemoryMapSeesTheKindsThroughTheManager)
{
    define(84, {{"tables", 2}});
    eElementKindsHost& host = theElementKindsHost();
    ASSERT_EQ(host.kindCount(), 18);
    EXPECT_EQ(host.kindListName(tableKind), "tables");
    EXPECT_EQ(host.kindDisplayName(tableKind), "Table");
    EXPECT_EQ(host.kindCapacity(tableKind), 2u);
    EXPECT_EQ(host.kindCapacity(outputKind), 0u);
    // The counter keeps running, so only the difference counts: unpacking an image rebuilds the
    // operation tables exactly once.
    const int32_t before = operationTableRebuilds();
    EXPECT_TRUE(g_memoryMap.unpackImage());
    EXPECT_EQ(operationTableRebuilds(), before + 1);
}

TEST_F(ElementKinds, OwnersLendTheirQuantityAndUnitToTheLogMap)
{
    define(84, {}, 2, true);
    setElement(analogInputKind, 1, "a_input2");
    setElement(analogInputKind, 0, "a_input1");
    set(analogInputKind, 1, "quantity", 4);
    set(analogInputKind, 1, "unit", 2);
    set(analogInputKind, 1, "decimalPlaces", 3);
    // Start at 0 so that the 4 and 2 checked below can only come from the call.
    uint8_t quantity = 0;
    uint8_t unit = 0;
    ASSERT_TRUE(theLogMapHost().ownerQuantityUnit(eChannelOwner::analogInput, 1, quantity, unit));
    EXPECT_EQ(quantity, 4);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(theLogMapHost().ownerDecimalPlaces(eChannelOwner::analogInput, 1), 3);
    // Free elements and kinds without these members own nothing.
    EXPECT_FALSE(theLogMapHost().ownerQuantityUnit(eChannelOwner::analogInput, 2, quantity, unit));
    // -1 means that the owner has no decimal places to offer, as opposed to a real setting of 0.
    EXPECT_EQ(theLogMapHost().ownerDecimalPlaces(eChannelOwner::canbusInput, 0), -1);
}

TEST_F(ElementKinds, FirmwareFitOfKeypads)
{
    define(84, {{"canbusKeyboards", 3}});
    setElement(keypadKind, 0, "kb_1");
    setElement(keypadKind, 1, "kb_2");
    set(keypadKind, 0, "keyboardSize", 4);
    set(keypadKind, 1, "keyboardSize", 5);
    // A third keypad of an unknown type is not used and not asked about.
    set(keypadKind, 2, "keyboardSize", 7);
    // Passing at 55 also proves that element 2 is skipped: its type 7 is refused for every version
    // tried below.
    EXPECT_TRUE(g_adapterManager.checkFirmwareCompatibility(55));
    EXPECT_EQ(testPrompt().count(), 0u);
    // 55 is the first version that fits; one less is refused, with a message naming the keypad and
    // the version needed.
    EXPECT_FALSE(g_adapterManager.checkFirmwareCompatibility(54));
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{"To use '5x2 Zentravol (7 colors)' firmware v55.0 or newer is needed."});
    testPrompt().clear();
    // Reaches both ends of the 16-bit range, so no version makes an unknown type acceptable. Each
    // refusal shows one message, five in all.
    for (uint16_t version : {0, 24, 66, 84, 65535}) {
        EXPECT_FALSE(checkKeypadFirmware(7, version)) << version;
    }
    EXPECT_EQ(promptCount("message"), 5u);
}

TEST_F(ElementKinds, ProjectDoesNotFitMessage)
{
    showProjectDoesNotFitMessage("CAN2", 9, 8);
    // The name, the needed count and the possible count come from the arguments in that order; the
    // version to upgrade to is not passed in.
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"This project could not fit into existing firmware.\n(e.g. trying "
                                                      "to load 9 Message Objects for CAN2, but only 8 possible in "
                                                      "existing firmware)\n\nPlease upgrade to version 80.0 or newer."});
    // The style may carry other flags such as buttons, so only the icon bits are compared.
    EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, wxICON_WARNING);
}

} // namespace
