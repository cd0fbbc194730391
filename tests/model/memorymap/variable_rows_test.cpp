// Rows of the parameter editors as data: kinds and attributes of the fixture's variables,
// the write-back clamps, colour texts, password keys and the camera temperature ranges.
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/variable_rows.h"
#include "support/scripted_prompt.h"
#include "support/variables/variables_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Exercises the functions that turn a memory map entry into the data of an editor row and turn
// edited input back into values. describeVariableRow gives the kind, limits, step and texts, and
// the clamp functions bound what is written back to the same variable. Colour texts, password keys
// and camera limits are tested separately, without the shared fixture variables. The camera test
// changes g_memoryMap itself, so its steps depend on the version and image values set just before
// each load.
class VariableRows : public eVariablesFixtureTest {
protected:
    // Passes the id as the row name too; tests that need the two to differ call
    // describeVariableRow directly.
    static eVariableRowShape row(const char* id) { return describeVariableRow(*eVariablesFixture::variable(id), id); }
};

TEST_F(VariableRows, KindsLabelsAndNumberAttributes)
{
    using K = eVariableRowKind;
    // Kinds without decimals expect precision -1, and those without numeric limits expect min and
    // max both 0.
    struct Case {
        const char* id;
        K kind;
        int precision;
        double step;
        double min;
        double max;
    };
    // The limits are in displayed units. For "fine", 2147483647 / 2000000 gives 1073.7418235 and
    // one raw unit is 0.0000005; for "thousandths", 65535 / 1000 gives 65.535. The step of
    // "dwellTime" is 0.1 held as a float and widened to double, hence its long tail of digits.
    const Case cases[] = {
        {"secret", K::none, -1, 1, 0, 0},
        {"label", K::none, -1, 1, 0, 0},
        {"source", K::channel, -1, 1, 0, 0},
        {"tenths", K::real, 2, 0.1, 0, 100},
        {"thousandths", K::real, 3, 0.001, 0, 65.535},
        {"fine", K::fullValueReal, 7, 0.0000005, 0, 1073.7418235},
        {"dwellTime", K::real, 3, 0.10000000149011612, 0, 65.535},
        {"mask", K::hexadecimal, -1, 1, 0, 65535},
        {"small", K::integer, -1, 1, 5, 255},
        {"offsetValue", K::integer, -1, 1, -32768, 32767},
        {"tint", K::colour, -1, 1, 0, 0},
        {"title", K::text, -1, 1, 0, 0},
        {"passwordStr", K::password, -1, 1, 0, 0},
        {"picture", K::texture, -1, 1, 0, 0},
        {"mode", K::enumeration, -1, 1, 0, 0},
        {"id", K::category, -1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const eVariableRowShape r = row(c.id);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.precision, c.precision);
        EXPECT_DOUBLE_EQ(r.step, c.step);
        // The limits are compared with a tolerance because scaling can leave a rounding error in
        // the last digits.
        EXPECT_NEAR(r.min, c.min, 1e-9);
        EXPECT_NEAR(r.max, c.max, 1e-7);
        // Rows without a kind have no name either: nothing in the grid.
        EXPECT_EQ(r.name.empty(), c.kind == K::none);
    }
    EXPECT_EQ(row("tenths").label, "Tenths");
    EXPECT_EQ(row("tenths").units, "V");
    // Here the label equals the id, which row() also passed as the row name, unlike "tenths",
    // which has a label of its own.
    EXPECT_EQ(row("small").label, "small");
    EXPECT_EQ(row("title").maxLength, 32);
    EXPECT_EQ(row("passwordStr").maxLength, 16);
    // Both are colours, yet only "tint" offers alpha, so the flag has to come from the variable
    // and not from the colour kind.
    EXPECT_TRUE(row("tint").alpha);
    EXPECT_FALSE(describeVariableRow(*eVariablesFixture::variable("shade"), "shade").alpha);
    // A structure's category is labelled with its row name; a colour row named by its id.
    EXPECT_EQ(describeVariableRow(*eVariablesFixture::variable("id"), "struct row").label, "struct row");
    EXPECT_EQ(describeVariableRow(*eVariablesFixture::variable("tint"), "other").name, "tint");
    const eVariableRowShape mode = row("mode");
    // Must be an ASSERT: indexing choices[2] in a shorter list would be undefined behaviour.
    ASSERT_EQ(mode.choices.size(), 3u);
    EXPECT_EQ(mode.choices[2].label, "Auto");
    EXPECT_EQ(mode.choices[2].value, 2);
}

TEST(VariableKinds, ScaledAndText)
{
    struct Case {
        int32_t type;
        double divider;
        const char* decimals;
        bool scaled;
        bool text;
    };
    // A number counts as scaled when its divider is not 1 or when a decimals variable is named, so
    // NaN, which is unequal to 1, counts as well. Only some string-like types are text:
    // varTypeStringv and varTypeU8x16 are expected not to be.
    const Case cases[] = {
        {varTypeU16, 1.0, "", false, false},
        {varTypeU16, 1.0, "dp", true, false},
        {varTypeU16, 10.0, "", true, false},
        {varTypeU16, std::numeric_limits<double>::quiet_NaN(), "", true, false},
        {varTypeString8, 1.0, "", false, true},
        {varTypeString64, 1.0, "", false, true},
        {varTypeName, 1.0, "", false, true},
        {varTypeStringv, 1.0, "", false, false},
        {varTypeU8x16, 1.0, "", false, false},
    };
    for (const Case& c : cases) {
        // A new entry for each case keeps the type, divider and decimals name of one case out of
        // the next.
        eMemoryMapEntry e;
        e.setType(c.type);
        e.divider = c.divider;
        e.setDecimalPlacesVariableName(c.decimals);
        EXPECT_EQ(isScaledVariable(e), c.scaled) << c.type << " " << c.divider;
        EXPECT_EQ(isTextVariable(e), c.text) << c.type;
    }
}

TEST(VariablePrecision, FollowsTheDivider)
{
    // The result is the smallest number of decimals, at least 2, whose power of ten reaches the
    // divider: 100 still fits 2, 101 needs 3, and 2000000 needs 7 because 10^6 is too small. The
    // pairs sit on both sides of each step.
    const std::pair<double, int> cases[] = {{1, 2},      {10, 2},      {100, 2},       {101, 3},     {1000, 3},
                                            {1001, 4},   {10000, 4},   {10001, 5},     {100000, 5},  {100001, 6},
                                            {1000000, 6}, {1000001, 7}, {2000000, 7}};
    for (const auto& [divider, decimals] : cases)
        EXPECT_EQ(precisionForDivider(divider), decimals) << divider;
}

TEST_F(VariableRows, ClampsToTheVariablesLimits)
{
    const eMemoryMapEntry& small = *eVariablesFixture::variable("small");
    EXPECT_EQ(clampRawValue(small, 300), 255);
    EXPECT_EQ(clampRawValue(small, 1), 5);
    EXPECT_EQ(clampRawValue(small, 77), 77);
    // The low 32 bits of 2^40 are zero, so narrowing the value before clamping would give the
    // lower limit 5 in place of 255.
    EXPECT_EQ(clampRawValue(small, int64_t(1) << 40), 255);
    // Scaled values are clamped in displayed units: the upper limit is 100.0, not the raw number
    // behind it.
    const eMemoryMapEntry& tenths = *eVariablesFixture::variable("tenths");
    EXPECT_DOUBLE_EQ(clampScaledValue(tenths, 150.0), 100.0);
    EXPECT_DOUBLE_EQ(clampScaledValue(tenths, -3.0), 0.0);
    EXPECT_DOUBLE_EQ(clampScaledValue(tenths, 12.5), 12.5);
}

TEST(ColourText, FormsAndReading)
{
    // Either flag alone is enough to add the fourth component; with both off alpha is left out,
    // even though the colour has one.
    const eRgba c{10, 20, 30, 255};
    EXPECT_EQ(colourText(c, false, false), "(10,20,30)");
    EXPECT_EQ(colourText(c, false, true), "(10,20,30,255)");
    EXPECT_EQ(colourText(c, true, false), "(10,20,30,255)");
    struct Case {
        const char* text;
        bool alpha;
        eRgba expected;
    };
    // Components start at 255 and are read from the left until one fails, so "(1,x,3,4)" keeps
    // only the 1. Each number is cut to its low byte: 300 becomes 44, -1 becomes 255 and 256
    // becomes 0. Prefixes choose the base, so 0x10 is 16 and 010 is octal 8. Without alpha the
    // fourth number is ignored and 255 stands.
    const Case cases[] = {
        {"(10,20,30,40)", false, {10, 20, 30, 255}},
        {"(10,20,30,40)", true, {10, 20, 30, 40}},
        {"(300,0,0)", true, {44, 0, 0, 255}},
        {"(0x10,010,1)", false, {16, 8, 1, 255}},
        {"(1,2", true, {1, 2, 255, 255}},
        {"(1,x,3,4)", true, {1, 255, 255, 255}},
        {"red", true, {255, 255, 255, 255}},
        {"", false, {255, 255, 255, 255}},
        {"(-1,256,99999999999999,0)", true, {255, 0, 255, 0}},
    };
    for (const Case& k : cases) {
        const eRgba got = parseColourText(k.text, k.alpha);
        EXPECT_EQ(got, k.expected) << k.text << " alpha " << k.alpha << ": " << int(got.r) << "," << int(got.g) << ","
                                   << int(got.b) << "," << int(got.a);
    }
    // Red, green and blue come from the picked colour, alpha from the old text: 128 survives. The
    // picker's own alpha of 7 is dropped in the next two cases, where the result is 255 because
    // the row has no alpha or the old text names none.
    EXPECT_EQ(pickedColour({255, 0, 0, 255}, "(0,0,0,128)", true), (eRgba{255, 0, 0, 128}));
    EXPECT_EQ(pickedColour({255, 0, 0, 7}, "(0,0,0,128)", false), (eRgba{255, 0, 0, 255}));
    EXPECT_EQ(pickedColour({1, 2, 3, 7}, "(0,0,0)", true), (eRgba{1, 2, 3, 255}));
}

TEST(PasswordKeys, WhatEachKeyDoes)
{
    using A = ePasswordKeyAction;
    struct Case {
        bool character;
        int code;
        uint32_t unicode;
        A action;
        uint16_t first;
    };
    // As key-downs, only 343 and 127 act here; 'A' and 13 are ignored, as letters and return take
    // effect through passwordCharacter. There a zero unicode value or a control code such as 1, 3
    // or 27 is ignored, 13 opens with no first character, 8 and 127 clear, and a printable
    // character opens the editor and is handed on as its first character, beyond ASCII too.
    const Case cases[] = {
        {false, 343, 0, A::open, 0},      {false, 127, 0, A::clear, 0},  {false, 'A', 0, A::ignore, 0},
        {false, 13, 0, A::ignore, 0},     {true, 'a', 0, A::ignore, 0},  {true, 27, 27, A::ignore, 0},
        {true, 1, 1, A::ignore, 0},       {true, 3, 3, A::ignore, 0},    {true, 13, 13, A::open, 0},
        {true, 127, 127, A::clear, 0},    {true, 8, 8, A::clear, 0},     {true, 'a', 'a', A::open, 'a'},
        {true, 'Z', 'Z', A::open, 'Z'},   {true, 0x20AC, 0x20AC, A::open, 0x20AC},
    };
    for (const Case& c : cases) {
        const ePasswordKey k = c.character ? passwordCharacter(c.code, c.unicode) : passwordKeyDown(c.code);
        EXPECT_EQ(k.action, c.action) << c.character << " " << c.code;
        EXPECT_EQ(k.firstCharacter, c.first) << c.character << " " << c.code;
    }
    // The three bytes E2 97 8F are one filled circle in UTF-8, so five characters give five
    // circles; the mask does show the length.
    EXPECT_EQ(maskedPassword("abcde"), wxString::FromUTF8("\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F"));
    EXPECT_EQ(maskedPassword(""), "");
}

TEST(CameraTemperatures, BoundByTheDefinitionVersion)
{
    eTestDefinition definition(84);
    definition.scope("zdx");
    const char* ids[] = {"cameraTempMin", "cameraTempMax", "brakeCameraTempMin", "brakeCameraTempMax"};
    // The variables are 16 bits wide, so offsets 0, 2, 4 and 6 keep them from overlapping.
    for (int i = 0; i < 4; i++) {
        const int32_t k = definition.variable(ids[i], varTypeS16);
        g_memoryMap.variables[k].offset = 2 * i;
    }
    // None of these equals the fallback limits 0 and 100, so a limit read from the image cannot be
    // mistaken for a default.
    const int32_t values[] = {-20, 150, 5, 400};
    for (int i = 0; i < 4; i++)
        g_memoryMap.getVar("zdx", ids[i])->setRaw(values[i]);
    struct Case {
        uint16_t version;
        int expected[4];
    };
    // Pairs of versions on either side of two boundaries: 84 binds all four limits, 83 and 47 only
    // the first pair, and 46 none, leaving 0 and 100. Running 84 first also proves that a later
    // load resets the brake limits, which would otherwise stay at 5 and 400.
    const Case cases[] = {{84, {-20, 150, 5, 400}}, {83, {-20, 150, 0, 100}}, {47, {-20, 150, 0, 100}},
                          {46, {0, 100, 0, 100}}};
    for (const Case& c : cases) {
        g_memoryMap.definitionVersion = c.version;
        loadCameraTemperatureLimits(g_memoryMap);
        EXPECT_EQ(getCameraTempMin(), c.expected[0]) << c.version;
        EXPECT_EQ(getCameraTempMax(), c.expected[1]) << c.version;
        EXPECT_EQ(getBrakeCameraTempMin(), c.expected[2]) << c.version;
        EXPECT_EQ(getBrakeCameraTempMax(), c.expected[3]) << c.version;
    }
    // Bound values follow the image.
    g_memoryMap.definitionVersion = 84;
    loadCameraTemperatureLimits(g_memoryMap);
    // No load follows this write, so reading 90 shows that the getter looks at the image and not
    // at a number copied during loading.
    g_memoryMap.getVar("zdx", "cameraTempMax")->setRaw(90);
    EXPECT_EQ(getCameraTempMax(), 90);
}

} // namespace
