// Settings records of functions and numbers, the texts of power outputs, default element
// names and fixed name buffers; the digital input and blinkers module kinds.
#include "model/projectitems/blinkers_module_adapter.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/element_settings.h"
#include "element_kinds_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Currents are passed in tenths of an ampere and times in hundredths of a second: a maximum of 125
// reads 12.5A, a delay of 50 reads 0.5s.
eOutputSettings outputWith(uint16_t minimum, uint16_t maximum, uint16_t inrushCurrent, uint16_t inrushTime,
                           uint8_t retries, uint16_t delay)
{
    eOutputSettings s;
    s.minCurrent = minimum;
    s.maxCurrent = maximum;
    s.inrushCurrent = inrushCurrent;
    s.inrushTime = inrushTime;
    s.retryCount = retries;
    s.retryDelay = delay;
    return s;
}

TEST(ElementTexts, OutputLimits)
{
    // Parts that are zero drop out of the text: the minimum, the inrush bracket and the delay. The
    // retry count stays even as "0x", and 255 retries are shown as infinity.
    const struct {
        eOutputSettings settings;
        const wchar_t* text;
    } cases[] = {
        {outputWith(0, 150, 0, 0, 0, 0), L"max 15A: 0x"},
        {outputWith(0, 150, 0, 0, 3, 100), L"max 15A: 3x / 1s"},
        {outputWith(0, 150, 0, 0, 255, 155), L"max 15A: \u221E / 1.55s"},
        {outputWith(10, 125, 300, 150, 1, 50), L"min 1A, max 12.5A (inrush 30A 1.5s): 1x / 0.5s"},
        // An inrush current without its time is not shown.
        {outputWith(0, 120, 300, 0, 0, 0), L"max 12A: 0x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatOutputLimits(c.settings), wxString(c.text));
    // Trailing zeros after the decimal point are cut: 120 gives 12A and 200 gives 2s, while 155
    // keeps both digits as 1.55s.
    EXPECT_EQ(formatCurrent(125), "12.5A");
    EXPECT_EQ(formatCurrent(120), "12A");
    EXPECT_EQ(formatTime(150), "1.5s");
    EXPECT_EQ(formatTime(155), "1.55s");
    EXPECT_EQ(formatTime(200), "2s");
}

TEST(ElementTexts, OutputPinNames)
{
    // Pin 0 has no name and reads "?". Pins up to 16 carry their own number after O; from 17 on
    // the count restarts under L, so 22 gives L6 (22 - 16).
    const struct {
        uint8_t pin;
        const char* name;
    } cases[] = {{0, "?"}, {1, "O1"}, {5, "O5"}, {16, "O16"}, {17, "L1"}, {18, "L2"}, {22, "L6"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatOutputPinName(c.pin), c.name) << int(c.pin);
}

TEST(ElementTexts, FixedBuffersAreLatin1WithoutTheirTrailingZeros)
{
    const uint8_t zeros[8] = {};
    EXPECT_EQ(stringFromFixedBuffer(zeros, sizeof zeros), "");
    EXPECT_EQ(stringFromFixedBuffer(nullptr, 4), "");
    // Each byte is taken as one code point, so 0xFC becomes U+00FC. Read as UTF-8 this sequence
    // would be invalid.
    const uint8_t text[] = {'d', 0xFC, 's', 0xE9, 0, 0};
    EXPECT_EQ(stringFromFixedBuffer(text, sizeof text), wxString(L"d\u00FCs\u00E9"));
    // Zeros inside the buffer stay.
    const uint8_t inner[] = {'a', 0, 'b', 0};
    const wxString kept = stringFromFixedBuffer(inner, sizeof inner);
    ASSERT_EQ(kept.length(), 3u);
    EXPECT_EQ(kept[1], wxUniChar(0));
    EXPECT_EQ(kept[2], wxUniChar('b'));
}

// The number starts one above the count of named elements and rises until the name is free. With
// "f_function1" and "blink" it starts at 3, passing over 2; once the second element is called
// "f_function3" the result is 4.
TEST_F(ElementKinds, DefaultNamesSkipTheNamesInUse)
{
    define(84);
    const int32_t functions = kind(functionKind).firstVariableIndex;
    EXPECT_EQ(makeDefaultElementName("f_function", functions, false), "f_function1");
    EXPECT_EQ(makeDefaultElementName("f_function", functions, true), "f_functionA");
    setElement(functionKind, 0, "f_function1");
    setElement(functionKind, 1, "blink");
    EXPECT_EQ(makeDefaultElementName("f_function", functions, false), "f_function3");
    setElement(functionKind, 1, "f_function3");
    EXPECT_EQ(makeDefaultElementName("f_function", functions, false), "f_function4");
    EXPECT_EQ(makeDefaultNameForVariable("f_function", "functions0", false), "f_function4");
    // The count stops at the first element without a name.
    setElement(functionKind, 3, "f_function3");
    EXPECT_EQ(makeDefaultElementName("f_function", functions, false), "f_function4");
    // A variable that does not exist gives no elements to count, so the number begins at 1.
    EXPECT_EQ(makeDefaultNameForVariable("x_", "missing0", false), "x_1");
}

// The capacity of 30 is needed because define() gives 4 elements by default. With A to Z in use
// the next position is 27, past the last letter, so its digits are appended instead.
TEST_F(ElementKinds, LetterNamesGoOnAsNumbersAfterZ)
{
    define(84, {{"functions", 30}});
    const int32_t functions = kind(functionKind).firstVariableIndex;
    for (int i = 0; i < 26; i++)
        setElement(functionKind, i, ("f_" + std::string(1, char('A' + i))).c_str());
    EXPECT_EQ(makeDefaultElementName("f_", functions, true), "f_27");
    setElement(functionKind, 26, "f_27");
    EXPECT_EQ(makeDefaultElementName("f_", functions, true), "f_28");
}

TEST_F(ElementKinds, FunctionAndNumberRecords)
{
    define(84);
    setElement(functionKind, 0, "blink", 3);
    const std::string full(30, 'w');
    setElement(numberKind, 0, full.c_str(), 1);
    set(numberKind, 0, "quantity", 6);
    set(numberKind, 0, "unit", 2);
    set(numberKind, 0, "decimalPlaces", 1);

    const eFunctionSettings f = readFunctionSettings(0);
    EXPECT_STREQ(f.name, "blink");
    EXPECT_EQ(f.nameLength, 5);
    EXPECT_EQ(f.group, 3);
    const eNumberSettings n = readNumberSettings(0);
    EXPECT_EQ(std::string(n.name), full);
    EXPECT_EQ(n.nameLength, 30);
    EXPECT_EQ(n.quantity, 6);
    EXPECT_EQ(n.unit, 2);
    EXPECT_EQ(n.decimalPlaces, 1);

    // Record 0 is copied and written to element 1, so the fields left alone travel with it: the
    // group 1 given to element 0 is what getGroup(1) finds later.
    eNumberSettings changed = n;
    std::strcpy(changed.name, "rpm");
    changed.nameLength = 3;
    changed.unit = 4;
    writeNumberSettings(1, changed);
    EXPECT_EQ(kind(numberKind).getName(1), "rpm");
    EXPECT_EQ(readNumberSettings(1).unit, 4);
    EXPECT_EQ(kind(numberKind).getGroup(1), 1);
    // Outside the kind: an empty record, nothing written.
    EXPECT_EQ(readFunctionSettings(4).nameLength, 0);
    EXPECT_EQ(readFunctionSettings(-1).nameLength, 0);
    // Index 99 must be ignored without touching another element, which the two names read next
    // confirm.
    writeFunctionSettings(99, f);
    EXPECT_EQ(getFunctionName(0), "blink");
    EXPECT_EQ(getNumberName(1), "rpm");
    // The power output kind is absent: nothing to read.
    EXPECT_EQ(getOutputSettings(0).maxCurrent, 0);
    EXPECT_EQ(formatOutputDetails(0), "?, max 0A: 0x");
}

// define() gives each kind 4 elements, so 40 and 100000 lie beyond the arrays, while 2 is inside
// but unnamed. All three lookups must yield an empty text.
TEST_F(ElementKinds, NamesPastTheUsedElementsComeFromTheChannels)
{
    define(84, {}, 2, true);
    setElement(digitalInputKind, 0, "d_inputA");
    // The log map of this definition names the digital input channels only.
    EXPECT_EQ(getFunctionName(2), "");
    EXPECT_EQ(getNumberName(40), "");
    EXPECT_EQ(getOutputName(100000), "");
}

TEST_F(ElementKinds, DigitalInputTexts)
{
    define(84, {}, 2, true);
    auto& inputs = static_cast<eDigitalInputAdapter&>(kind(digitalInputKind));
    setElement(digitalInputKind, 0, "d_inputA");
    setElement(digitalInputKind, 1, "d_inputB");
    set(digitalInputKind, 0, "inputPin", 0);
    set(digitalInputKind, 0, "pullup", 1);
    set(digitalInputKind, 1, "inputPin", 7);
    set(digitalInputKind, 1, "pullup", 0);
    // The stored pin counts from 0 and the text from 1, so 7 reads D8. The pull-up part appears
    // for pullup 1 and not for 0.
    EXPECT_EQ(inputs.getDetailsText(0), "D1, pu 4K7");
    EXPECT_EQ(inputs.getDetailsText(1), "D8");
    // Types 0, 1 and 5 have a fixed range of 0 to 1. For the others getItemRange() returns false
    // and leaves the range passed in alone; 7 and 9 have no text either.
    const struct {
        int type;
        const char* formula;
        bool ranged;
    } types[] = {{0, "switch: active low", true}, {1, "switch: active high", true}, {2, "frequency", false},
                 {3, "rpm", false},               {4, "Flex Fuel", false},          {5, "beacon", true},
                 {6, "PULS oil sensor", false},   {7, "", false},                   {9, "", false}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        set(digitalInputKind, 0, "type", t.type);
        EXPECT_EQ(inputs.getFormulaText(0), t.formula);
        // The -5 lies outside the range 0 to 1, so an untouched range can be told from one that
        // was set.
        eChannelRange r{-5, -5};
        EXPECT_EQ(inputs.getItemRange(r, 0), t.ranged);
        EXPECT_EQ(r.minimum, t.ranged ? 0 : -5);
        EXPECT_EQ(r.maximum, t.ranged ? 1 : -5);
    }
    // The third input is offered the third letter.
    EXPECT_EQ(inputs.makeDefaultName(), "d_inputC");
}

TEST_F(ElementKinds, AnInputTurnedIntoASwitchGetsTheRange0To1)
{
    define(84, {}, 2, true);
    setElement(digitalInputKind, 0, "d_inputA");
    set(digitalInputKind, 0, "type", 2);
    // These values must survive the first update because type 2 has no fixed range. Once the input
    // is type 1 the same call overwrites them and sets the two limits as well.
    g_logMap.channel(8).graphMin = -100;
    g_logMap.channel(8).graphMax = 100;
    g_adapterManager.updateAllChannelRanges();
    EXPECT_EQ(g_logMap.channel(8).graphMin, -100);
    set(digitalInputKind, 0, "type", 1);
    g_adapterManager.updateAllChannelRanges();
    EXPECT_EQ(g_logMap.channel(8).graphMin, 0);
    EXPECT_EQ(g_logMap.channel(8).graphMax, 1);
    EXPECT_EQ(g_logMap.channel(8).lowerLimit, 0.0f);
    EXPECT_EQ(g_logMap.channel(8).upperLimit, 1.0f);
}

// The definition does contain two elements of this kind, yet the adapter must report itself as not
// present, with a count of 0, and mark no channel as owned.
TEST_F(ElementKinds, BlinkersModulesAreAbsentInThisFamily)
{
    define(84, {{"blinkersModules", 2}});
    auto& blinkers = static_cast<eBlinkersModuleAdapter&>(kind(blinkersKind));
    EXPECT_FALSE(blinkers.present);
    EXPECT_EQ(blinkers.getCount(), 0u);
    EXPECT_EQ(blinkers.makeDefaultName(), "b_blinkers");
    EXPECT_EQ(blinkers.getIconName(), "kvq_blinkers");
    EXPECT_EQ(blinkers.displayName, "Blinkers Module");
    uint8_t flags[elementChannelLimit] = {};
    blinkers.markOwnedChannels(0, flags);
    EXPECT_EQ(std::count(std::begin(flags), std::end(flags), 1), 0);
}

} // namespace

// The shipped definition keeps element names as symbols in the names area, not in the record.
TEST_F(ElementKinds, RecordsOfTheShippedDefinitionCarryTheirSymbolsName)
{
    loadShipped();
    // A failed assertion inside loadShipped() does not end this test by itself, and kind() could
    // then be used without adapters.
    ASSERT_FALSE(HasFatalFailure());
    // appendItem() is used because setElement() writes through structures[0], which define() makes
    // the structure of its elements; the shipped definition brings its own structures.
    kind(functionKind).appendItem("f_wiper", 2);
    kind(numberKind).appendItem("n_fuel", 0);
    const eFunctionSettings f = readFunctionSettings(0);
    EXPECT_STREQ(f.name, "f_wiper");
    EXPECT_EQ(f.nameLength, 7);
    EXPECT_EQ(f.group, 2);
    EXPECT_STREQ(readNumberSettings(0).name, "n_fuel");
    EXPECT_EQ(readNumberSettings(1).nameLength, 0);
}
