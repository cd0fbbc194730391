#include "foundation/shortcut_manager.h"

#include "foundation/configuration.h"
#include "platform/folders.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class ShortcutManagerTest : public ::testing::Test {
protected:
    void SetUp() override { table.installDefaults(); }
    eShortcutManager table;
};

} // namespace

TEST_F(ShortcutManagerTest, DefaultsInOrderWithTheirTexts)
{
    const struct {
        const char* name;
        int key;
        bool ctrl, alt, shift;
        const char* text;
    } expected[] = {
        {"Increase value", 61, false, false, false, "="},
        {"Increase value fine", 61, false, true, false, "Alt+="},
        {"Increase value coarse", 61, false, false, true, "Shift+="},
        {"Decrease value", 45, false, false, false, "-"},
        {"Decrease value fine", 45, false, true, false, "Alt+-"},
        {"Decrease value coarse", 45, false, false, true, "Shift+-"},
        {"Interpolate horizontally", 72, true, false, false, "Ctrl+H"},
        {"Interpolate vertically", 76, true, false, false, "Ctrl+L"},
        {"Interpolate diagonally", 68, true, false, false, "Ctrl+D"},
        {"Toggle follow cursor", 70, false, false, false, "F"},
        {"Select all cells", 65, true, false, false, "Ctrl+A"},
        {"Toggle log", 32, false, false, false, " "},
        {"Log Zoom In", 81, false, false, false, "Q"},
        {"Log Zoom Out", 65, false, false, false, "A"},
        {"Scope get data", 32, true, false, false, "Ctrl+ "},
        {"Toggle automodyfication up", 68, false, false, false, "D"},
        {"Autotune VE table cell", 75, false, false, false, "K"},
        {"Set log marker", 77, false, false, false, "M"},
        {"Equalize selection", 69, false, false, false, "E"},
        {"Autotune apply selection 100%", 83, false, false, false, "S"},
        {"Autotune apply selection 50%", 83, false, true, false, "Alt+S"},
    };
    ASSERT_EQ(table.getCount(), 21);
    for (int i = 0; i < 21; ++i) {
        int32_t key = -7;
        bool ctrl = true, alt = true, shift = true;
        EXPECT_EQ(table.getBinding(i, key, ctrl, alt, shift), expected[i].name) << i;
        EXPECT_EQ(key, expected[i].key) << i;
        EXPECT_EQ(ctrl, expected[i].ctrl) << i;
        EXPECT_EQ(alt, expected[i].alt) << i;
        EXPECT_EQ(shift, expected[i].shift) << i;
        EXPECT_EQ(table.getKeyText(i), expected[i].text) << i;
    }
    // Installing again changes nothing.
    table.installDefaults();
    EXPECT_EQ(table.getCount(), 21);
}

TEST_F(ShortcutManagerTest, LookupsByName)
{
    EXPECT_EQ(table.getKeyTextByName("Interpolate horizontally"), "Ctrl+H");
    EXPECT_TRUE(table.isShortcut("Select all cells", 65, true, false, false));
    EXPECT_FALSE(table.isShortcut("Select all cells", 65, false, false, false));
    EXPECT_FALSE(table.isShortcut("Select all cells", 65, true, false, true));
    EXPECT_EQ(table.getKeyTextByName("No such function"), "undefined");
    EXPECT_FALSE(table.isShortcut("No such function", 0, false, false, false));
    EXPECT_FALSE(table.isPressed("No such function"));
    int32_t key = 9;
    bool ctrl = false, alt = false, shift = false;
    EXPECT_FALSE(table.getBindingByName("select all cells", key, ctrl, alt, shift));  // exact case
    ASSERT_TRUE(table.getBindingByName("Log Zoom Out", key, ctrl, alt, shift));
    EXPECT_EQ(key, 65);
    // Not a held key without a display.
    EXPECT_FALSE(table.isPressed("Log Zoom Out"));
}

TEST_F(ShortcutManagerTest, FindByKeyReservesDigitsAndF1F2)
{
    const struct {
        int key;
        bool ctrl, alt, shift;
        int expected;
    } cases[] = {
        {53, false, false, false, 0xFFFF}, {53, true, false, false, -1},  {48, false, false, false, 0xFFFF},
        {57, false, false, false, 0xFFFF}, {57, false, false, true, -1},  {340, false, false, false, 0xFFFF},
        {340, true, true, true, 0xFFFF},   {341, false, true, false, 0xFFFF}, {342, false, false, false, -1},
        {72, true, false, false, 6},       {72, false, false, false, -1}, {65, false, false, false, 13},
        {65, true, false, false, 10},      {83, false, true, false, 20},  {32, true, false, false, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.findByKey(c.key, c.ctrl, c.alt, c.shift), c.expected)
            << c.key << c.ctrl << c.alt << c.shift;
    // A user's binding of a digit wins over the reservation.
    table.setBinding("Set log marker", 53, false, false, false);
    EXPECT_EQ(table.findByKey(53, false, false, false), 17);
}

TEST(ShortcutKeyText, AllNamedKeysAndCharacters)
{
    const struct {
        int key;
        const char* name;
    } names[] = {
        {342, "F3"},          {343, "F4"},          {344, "F5"},          {345, "F6"},
        {346, "F7"},          {347, "F8"},          {348, "F9"},          {349, "F10"},
        {350, "F11"},         {351, "F12"},         {312, "END"},         {313, "HOME"},
        {366, "PGUP"},        {367, "PGDOWN"},      {127, "DELETE"},      {322, "INSERT"},
        {324, "NUMPAD0"},     {325, "NUMPAD1"},     {326, "NUMPAD2"},     {327, "NUMPAD3"},
        {328, "NUMPAD4"},     {329, "NUMPAD5"},     {330, "NUMPAD6"},     {331, "NUMPAD7"},
        {332, "NUMPAD8"},     {333, "NUMPAD9"},     {387, "MUL"},         {392, "DIV"},
        {388, "ADD"},         {390, "SUB"},         {382, "NUMPAD END"},  {375, "NUMPAD HOME"},
        {380, "NUMPAD PGUP"}, {381, "NUMPAD PGDOWN"}, {385, "NUMPAD DEL"}, {305, "NUMPAD CLR"},
        {384, "NUMPAD INSERT"},
    };
    ASSERT_EQ(sizeof(names) / sizeof(names[0]), 37u);
    eShortcutManager table;
    for (const auto& n : names) {
        table.setBinding("f", n.key, false, false, false);
        EXPECT_EQ(table.getKeyText(0), n.name) << n.key;
        table.setBinding("f", n.key, true, true, true);
        EXPECT_EQ(table.getKeyText(0), wxString("Ctrl+Alt+Shift+") + n.name) << n.key;
    }
    const struct {
        int key;
        bool ctrl, alt, shift;
        wxString text;
    } others[] = {
        {314, false, false, false, ""},     {314, true, false, true, "Ctrl+Shift+"},
        {0, false, true, false, "Alt+"},    {340, false, false, false, ""},
        {233, false, false, false, wxString::FromUTF8("\xc3\xa9")}, {8, false, false, false, "\b"},
        {254, false, false, false, wxString::FromUTF8("\xc3\xbe")}, {255, false, false, false, ""},
        {7, false, false, false, ""},       {-5, true, false, false, "Ctrl+"},
    };
    for (const auto& o : others) {
        table.setBinding("f", o.key, o.ctrl, o.alt, o.shift);
        EXPECT_EQ(table.getKeyText(0), o.text) << o.key;
    }
    EXPECT_EQ(table.getKeyText(1), "");
    EXPECT_EQ(table.getKeyText(-1), "");
}

TEST(ShortcutTable, SetBindingAssignAndClear)
{
    eShortcutManager table;
    table.setBinding("A", 1, false, false, false);
    table.setBinding("B", 2, false, false, false);
    table.setBinding("A", 3, true, false, false);
    ASSERT_EQ(table.getCount(), 2);
    EXPECT_EQ(table.getKeyText(0), "Ctrl+");  // codes below 8 have no character

    eShortcutManager copy;
    copy.setBinding("gone", 9, false, false, false);
    copy.assign(table);
    ASSERT_EQ(copy.getCount(), 2);
    int32_t key = 0;
    bool ctrl = false, alt = false, shift = false;
    EXPECT_EQ(copy.getBinding(1, key, ctrl, alt, shift), "B");
    EXPECT_EQ(key, 2);
    // A copy, not a view: changing the source leaves it.
    table.setBinding("B", 70, false, false, false);
    copy.getBinding(1, key, ctrl, alt, shift);
    EXPECT_EQ(key, 2);
    copy.assign(copy);
    EXPECT_EQ(copy.getCount(), 2);
    copy.clear();
    EXPECT_EQ(copy.getCount(), 0);
    EXPECT_EQ(copy.getBinding(0, key, ctrl, alt, shift), "");
    EXPECT_EQ(key, 0);
}

// The settings file: a stored binding replaces its default, a new name is appended, and what is
// written is read back by an outside XML reader.
TEST(ShortcutSettings, StoredBindingsOverrideAndAppendAndRoundTrip)
{
    eShortcutManager table;
    eConfiguration config(&table);
    table.installDefaults();
    eFolders::ensureFolder(eFolders::perUserFolder());
    const std::string path(config.configPath().utf8_str());
    eTestEnv::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration version=\"1.0\">\n"
                              "<config name=\"Toggle log\" key=\"344\" isCtrl=\"0\" isAlt=\"0\" isShift=\"0\"/>\n"
                              "<config name=\"Log Zoom Extent\" key=\"88\" isCtrl=\"1\" isAlt=\"x\"/>\n"
                              "<config name=\"No key\" key=\"\" isCtrl=\"1\"/>\n"
                              "</Configuration>\n");
    config.load();
    ASSERT_EQ(table.getCount(), 22);
    EXPECT_EQ(table.getKeyTextByName("Toggle log"), "F5");
    int32_t key = 0;
    bool ctrl = false, alt = true, shift = true;
    EXPECT_EQ(table.getBinding(21, key, ctrl, alt, shift), "Log Zoom Extent");
    EXPECT_EQ(key, 88);
    EXPECT_TRUE(ctrl);
    EXPECT_FALSE(alt);
    EXPECT_FALSE(shift);
    EXPECT_EQ(table.getKeyTextByName("No key"), "undefined");

    ASSERT_TRUE(config.save());
    std::string out;
    ASSERT_EQ(eTestEnv::run("python3 -c \"import xml.etree.ElementTree as E,sys\n"
                            "for c in E.parse(sys.argv[1]).getroot().iter('config'):\n"
                            "  if 'name' in c.attrib: print(c.get('name'), c.get('key'), c.get('isCtrl'), "
                            "c.get('isAlt'), c.get('isShift'), sep='|')\" '" +
                                path + "'",
                            &out),
              0)
        << out;
    const std::string lines = "Increase value|61|0|0|0\n";
    EXPECT_EQ(out.substr(0, lines.size()), lines);
    EXPECT_NE(out.find("Toggle log|344|0|0|0\n"), std::string::npos) << out;
    const std::string tail = "Log Zoom Extent|88|1|0|0\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 22);
}
