// The steps to 43, 44, 46, 48 and 50 as before/after fragments, and their conditions in the chain.
#include "migration_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace eMigrationTest;

TEST(MigrationStep43, ImageNumbersFollowTheTable)
{
    int expected[256];
    for (int& n : expected)
        n = 40;
    expected[2] = 41;
    expected[3] = 42;
    expected[4] = 1;
    expected[7] = 2;
    expected[40] = 61;
    const int from14[] = {43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};
    for (int i = 0; i < 18; i++)
        expected[14 + i] = from14[i];
    for (int old = 0; old < 256; old++)
        EXPECT_EQ(mapImageIndex(old), expected[old]) << old;
    // Only the low byte counts.
    EXPECT_EQ(mapImageIndex(260), 1);
    EXPECT_EQ(mapImageIndex(-1), 40);
    EXPECT_EQ(mapImageIndex(256 + 40), 61);
}

TEST(MigrationStep43, Widgets)
{
    const eTextCase cases[] = {
        {"<item type=\"eUIGauge\"><variable id=\"icon\" value=\"4\"/><variable id=\"texture\" value=\"4\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"icon\" value=\"1\"/><variable id=\"texture\" value=\"4\"/></item>"},
        {"<item type=\"eUIClassicGauge\"><variable id=\"icon\" value=\"260\"/><variable id=\"icon\" value=\"-1\"/></item>",
         "<item type=\"eUIClassicGauge\"><variable id=\"icon\" value=\"1\"/><variable id=\"icon\" value=\"40\"/></item>"},
        {"<item type=\"eUIBarGraph\"><variable id=\"icon\" value=\"0x1F\"/><variable id=\"icon\" value=\"abc\"/>"
         "<variable id=\"icon\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"icon\" value=\"60\"/><variable id=\"icon\" value=\"40\"/>"
         "<variable id=\"icon\" value=\"40\"/></item>"},
        {"<item type=\"eUIImage\"><variable id=\"texture\" value=\"3\"/><variable id=\"icon\" value=\"7\"/></item>",
         "<item type=\"eUIImage\"><variable id=\"texture\" value=\"42\"/><variable id=\"icon\" value=\"7\"/></item>"},
        // G-force: positions move by the size, which is found first over all children.
        {"<item type=\"eUIGForce\"><variable id=\"posX\" value=\"250\"/><variable id=\"size\" value=\"100\"/>"
         "<variable id=\"posY\" value=\"50\"/></item>",
         "<item type=\"eUIGForce\"><variable id=\"posX\" value=\"150\"/><variable id=\"size\" value=\"100\"/>"
         "<variable id=\"posY\" value=\"-50\"/></item>"},
        {"<item type=\"eUIGForce\"><variable id=\"posX\" value=\"0x10\"/><variable id=\"posY\" value=\"5\"/></item>",
         "<item type=\"eUIGForce\"><variable id=\"posX\" value=\"16\"/><variable id=\"posY\" value=\"5\"/></item>"},
        {"<item type=\"eUIGForce\"><variable id=\"size\" value=\"-1\"/><variable id=\"posX\" value=\"0\"/></item>",
         "<item type=\"eUIGForce\"><variable id=\"size\" value=\"-1\"/><variable id=\"posX\" value=\"-65535\"/></item>"},
        {"<item type=\"eUIGForce\"><variable id=\"size\" value=\"100\"/><variable id=\"posX\" value=\"10\"/>"
         "<variable id=\"size\" value=\"7\"/><variable id=\"icon\" value=\"4\"/></item>",
         "<item type=\"eUIGForce\"><variable id=\"size\" value=\"100\"/><variable id=\"posX\" value=\"3\"/>"
         "<variable id=\"size\" value=\"7\"/><variable id=\"icon\" value=\"4\"/></item>"},
        // Far below the 32-bit range minus the size: clamped, not wrapped.
        {"<item type=\"eUIGForce\"><variable id=\"size\" value=\"100\"/><variable id=\"posY\" value=\"-2147483600\"/></item>",
         "<item type=\"eUIGForce\"><variable id=\"size\" value=\"100\"/><variable id=\"posY\" value=\"-2147483648\"/></item>"},
        {"<item type=\"eUIText\"><variable id=\"icon\" value=\"4\"/></item><item><variable id=\"icon\" value=\"4\"/></item>"
         "<item type=\"eUIGauge \"><variable id=\"icon\" value=\"4\"/></item>",
         "<item type=\"eUIText\"><variable id=\"icon\" value=\"4\"/></item><item><variable id=\"icon\" value=\"4\"/></item>"
         "<item type=\"eUIGauge \"><variable id=\"icon\" value=\"4\"/></item>"},
    };
    expectWrapped(migrateProjectTo43, widgetFragment, cases);
}

// ---- 44 and 46

std::string userLight(const std::string& led, const std::string& members)
{
    return "<variable id=\"" + led + "\" type=\"eUserLight\">" + members + "</variable>";
}

const std::string typeOne = "<variable value=\"1\" id=\"type\"/>";

TEST(MigrationStep44And46, BothStepsMakeUserLightsWithTheirType)
{
    const std::string before = projectDoc(
        "<scope id=\"zdx\"><variable id=\"led1_color\" value=\"3\"/><variable id=\"led13_type\" value=\"0\"/>"
        "<variable id=\"led5_type\" value=\"2\"/><array id=\"led1_x\"/><variable id=\"led2_mode\" value=\"4\" type=\"u8\"/>"
        "</scope><scope id=\"zdx2\"><variable id=\"led1_color\" value=\"3\"/></scope>");
    const std::string after = projectDoc(
        "<scope id=\"zdx\"><variable id=\"led5_type\" value=\"2\"/><array id=\"led1_x\"/>" +
        userLight("led1", "<variable value=\"3\" id=\"color\"/>" + typeOne) +
        userLight("led2", "<variable value=\"4\" type=\"u8\" id=\"mode\"/>" + typeOne) + userLight("led3", typeOne) +
        userLight("led13", "<variable value=\"0\" id=\"type\"/>" + typeOne) + userLight("led14", typeOne) +
        userLight("led15", typeOne) + "</scope><scope id=\"zdx2\"><variable id=\"led1_color\" value=\"3\"/></scope>");
    EXPECT_EQ(runChain(before, 43, 50, 46), normalised(after));
}

TEST(MigrationStep44And46, EachStepAlone)
{
    const std::string zdx = projectDoc("<scope id=\"zdx\"><variable id=\"x\" value=\"1\"/></scope>");
    std::string flat;
    for (const char* led : {"led1", "led2", "led3", "led13", "led14", "led15"})
        flat += std::string("<variable id=\"") + led + "_type\" value=\"1\"/>";
    const std::string added = projectDoc("<scope id=\"zdx\"><variable id=\"x\" value=\"1\"/>" + flat + "</scope>");
    EXPECT_EQ(runChain(zdx, 43, 50, 44), normalised(added));
    EXPECT_EQ(runChain(zdx, 43, 50, 45), normalised(added));
    const std::string empty = projectDoc("<scope id=\"zdx\"><variable id=\"x\" value=\"1\"/>" + userLight("led1", "") +
                                         userLight("led2", "") + userLight("led3", "") + userLight("led13", "") +
                                         userLight("led14", "") + userLight("led15", "") + "</scope>");
    EXPECT_EQ(runChain(zdx, 44, 50, 46), normalised(empty));
    EXPECT_EQ(runChain(zdx, 45, 50, 46), normalised(empty));
    EXPECT_EQ(runChain(zdx, 46, 50, 84), normalised(zdx));
    // The LEDs in between are neither typed nor moved.
    const std::string middle = projectDoc("<scope id=\"zdx\"><variable id=\"led4_type\" value=\"3\"/>"
                                          "<variable id=\"led12_color\" value=\"3\"/></scope>");
    const std::string out = runChain(middle, 43, 50, 46);
    EXPECT_NE(out.find("<variable id=\"led4_type\" value=\"3\"/><variable id=\"led12_color\" value=\"3\"/><variable "
                       "id=\"led1\""),
              std::string::npos);
    EXPECT_EQ(countOf(out, "id=\"led4"), 1);
}

// ---- 48

TEST(MigrationStep48, WidgetUnitsAndGaugeValueDisplay)
{
    const std::string pair1 = "<variable id=\"displayUnit\" value=\"1\"/><variable id=\"unitOverride\" value=\"255\"/>";
    const std::string pair0 = "<variable id=\"displayUnit\" value=\"0\"/><variable id=\"unitOverride\" value=\"255\"/>";
    const eTextCase cases[] = {
        {"<item type=\"eUIGauge\"><variable id=\"unit\" value=\"km/h\"/><variable id=\"displayValue\" value=\"0\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"unit\" value=\"km/h\"/><variable id=\"displayValue\" value=\"1\"/>" +
             pair1 + "</item>"},
        {"<item type=\"eUIText\"><variable id=\"unit\" value=\"\"/></item>",
         "<item type=\"eUIText\"><variable id=\"unit\" value=\"\"/>" + pair0 + "</item>"},
        {"<item type=\"eUIText\"><variable id=\"unit\"/></item>",
         "<item type=\"eUIText\"><variable id=\"unit\"/>" + pair0 + "</item>"},
        {"<item type=\"eUIBarGraph\"><variable id=\"units\" value=\"x\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"units\" value=\"x\"/></item>"},
        {"<item type=\"eUIGauge\"><variable id=\"max\" value=\"1\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"max\" value=\"1\"/></item>"},
        {"<item type=\"eUIGauge\"><variable id=\"displayValue\" value=\"0\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"displayValue\" value=\"1\"/></item>"},
        {"<item type=\"eUIClassicGauge\"><variable id=\"unit\" value=\"x\"/><variable id=\"displayValue\" value=\"0\"/></item>",
         "<item type=\"eUIClassicGauge\"><variable id=\"unit\" value=\"x\"/><variable id=\"displayValue\" value=\"0\"/>" +
             pair1 + "</item>"},
        // The last unit decides.
        {"<item type=\"eUIBarGraph\"><variable id=\"unit\" value=\"a\"/><variable id=\"unit\" value=\"\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"unit\" value=\"a\"/><variable id=\"unit\" value=\"\"/>" + pair0 +
             "</item>"},
        {"<item type=\"eUIGroup\"><variable id=\"unit\" value=\"a\"/></item><item type=\"eUIImage\"><variable id=\"unit\" "
         "value=\"a\"/></item><item type=\"eUIGForce\"><variable id=\"unit\" value=\"a\"/></item>",
         "<item type=\"eUIGroup\"><variable id=\"unit\" value=\"a\"/></item><item type=\"eUIImage\"><variable id=\"unit\" "
         "value=\"a\"/></item><item type=\"eUIGForce\"><variable id=\"unit\" value=\"a\"/></item>"},
    };
    expectWrapped(migrateProjectTo48, widgetFragment, cases);
}

TEST(MigrationStep48, LayoutPassAloneOnATemplatePage)
{
    auto doc = parse("<element type=\"eDashboardPage\" version=\"0.047\"><variable id=\"unit\" value=\"p\"/><layout>"
                     "<item type=\"eUIText\"><variable id=\"unit\" value=\"bar\"/></item></layout></element>");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(migrateLayoutTo48(doc->GetRoot()));
    EXPECT_EQ(write(*doc),
              normalised("<element type=\"eDashboardPage\" version=\"0.047\"><variable id=\"unit\" value=\"p\"/><layout>"
                         "<item type=\"eUIText\"><variable id=\"unit\" value=\"bar\"/><variable id=\"displayUnit\" "
                         "value=\"1\"/><variable id=\"unitOverride\" value=\"255\"/></item></layout></element>"));
    auto empty = parse("<element><layout><item type=\"eUIGroup\"/></layout></element>");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(migrateLayoutTo48(empty->GetRoot()));
}

// ---- 50

bool step50Widgets(wxXmlNode* variables) { return migrateProjectTo50(variables, nullptr); }

std::string gear(const std::string& variables)
{
    return "<item type=\"eUIGearIndicator\">" + variables + "</item>";
}

std::string positions(const std::string& x, const std::string& y)
{
    return "<variable id=\"posX\" value=\"" + x + "\"/><variable id=\"posY\" value=\"" + y + "\"/>";
}

std::string font(const std::string& f) { return "<variable id=\"font\" value=\"" + f + "\"/>"; }

TEST(MigrationStep50, GearIndicatorsAndBarGraphs)
{
    const eTextCase cases[] = {
        {gear(font("11") + positions("100", "100")), gear(font("11") + positions("100", "109"))},
        {gear(font("12") + positions("100", "100")), gear(font("12") + positions("88", "120"))},
        {gear(font("13") + positions("100", "100")), gear(font("13") + positions("91", "140"))},
        {gear(font("14") + positions("007", "0x10")), gear(font("14") + positions("7", "16"))},
        {gear(positions("100", "x")), gear(positions("100", "0"))},
        {gear(font("267") + positions("1", "1")), gear(font("267") + positions("1", "10"))},
        {gear(font("13") + font("11") + positions("1", "1")), gear(font("13") + font("11") + positions("1", "10"))},
        // Beyond the 32-bit range: clamped, not wrapped.
        {gear(font("13") + positions("-2147483647", "2147483647")),
         gear(font("13") + positions("-2147483648", "2147483647"))},
        {"<item type=\"eUIBarGraph\"><variable id=\"unit\" value=\"a\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"unit\" value=\"a\"/><variable id=\"barStyle\" value=\"0\"/></item>"},
        {"<item type=\"eUIBarGraph\"><variable id=\"barStyle\" value=\"2\"/><variable id=\"unit\" value=\"a\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"barStyle\" value=\"2\"/><variable id=\"unit\" value=\"a\"/></item>"},
        {"<item type=\"eUIGauge\">" + font("11") + positions("007", "1") + "</item>",
         "<item type=\"eUIGauge\">" + font("11") + positions("007", "1") + "</item>"},
    };
    expectWrapped(step50Widgets, widgetFragment, cases);
}

std::string runTables(const std::string& tables)
{
    auto doc = parse(projectDoc("", tables));
    if (!doc)
        return "(not parsed)";
    migrateProjectTo50(partsOf(*doc).variables, partsOf(*doc).tables);
    return write(*doc);
}

std::string axisTable(const std::string& id, const std::string& x, const std::string& v, const std::string& more = "")
{
    return "<table id=\"" + id + "\"><x " + x + "/><v data=\"" + v + "\"/>" + more + "</table>";
}

TEST(MigrationStep50, AxisHalfSteps)
{
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {axisTable("tables", "size=\"3\" data=\"0 100 200\"", "10 20 30"),
         axisTable("tables", "size=\"3\" data=\"5 105 205\"", "10 20 30")},
        {axisTable("tables", "size=\"3\" data=\"0 100 200\"", "30 20 10"),
         axisTable("tables", "size=\"3\" data=\"0 95 195\"", "30 20 10")},
        {axisTable("analogInputs", "size=\"3\" signed=\"1\" data=\"0 100 200\"", "30 20 10"),
         axisTable("analogInputs", "size=\"3\" signed=\"1\" data=\"-5 95 195\"", "30 20 10")},
        // Equal values count as rising and move nothing; the text is still rewritten.
        {axisTable("tables", "size=\"3\" data=\"0 0x64 200\"", "5 5 5"),
         axisTable("tables", "size=\"3\" data=\"0 100 200\"", "5 5 5")},
        {axisTable("tables", "size=\"3\" data=\"0 100 200\"", "10 20 15"),
         axisTable("tables", "size=\"3\" data=\"5 90 190\"", "10 20 15")},
        {axisTable("tables", "size=\"3\" data=\"0 0x64 200\"", "10 5 20"),
         axisTable("tables", "size=\"3\" data=\"0 0x64 200\"", "10 5 20")},
        // Half away from zero.
        {axisTable("tables", "size=\"2\" data=\"0 1\"", "0 1"), axisTable("tables", "size=\"2\" data=\"1 2\"", "0 1")},
        {axisTable("tables", "size=\"2\" signed=\"1\" data=\"0 -1\"", "0 1"),
         axisTable("tables", "size=\"2\" signed=\"1\" data=\"-1 -2\"", "0 1")},
        {axisTable("tables", "size=\"2\" data=\"0 -6\"", "0 1"), axisTable("tables", "size=\"2\" data=\"0 0\"", "0 1")},
        {axisTable("tables", "size=\"2\" signed=\"1\" data=\"0 -6\"", "0 1"),
         axisTable("tables", "size=\"2\" signed=\"1\" data=\"-3 -9\"", "0 1")},
        // The difference of the two ends does not fit 32 bits.
        {axisTable("tables", "size=\"2\" signed=\"1\" data=\"2147483647 -2147483648\"", "0 1"),
         axisTable("tables", "size=\"2\" signed=\"1\" data=\"-1 -2147483648\"", "0 1")},
        // Left as they are.
        {axisTable("tables", "size=\"1\" data=\"5\"", "1"), axisTable("tables", "size=\"1\" data=\"5\"", "1")},
        {axisTable("tables", "data=\"5 6\"", "1 2"), axisTable("tables", "data=\"5 6\"", "1 2")},
        {axisTable("tables", "size=\"3\" data=\"5 6\"", "1 2 3"), axisTable("tables", "size=\"3\" data=\"5 6\"", "1 2 3")},
        {axisTable("tables", "size=\"2\" data=\"5 6\"", "1 2 3"), axisTable("tables", "size=\"2\" data=\"5 6\"", "1 2 3")},
        {axisTable("tables", "size=\"2\" data=\"5 6\"", "1 2", "<y data=\"1\"/>"),
         axisTable("tables", "size=\"2\" data=\"5 6\"", "1 2", "<y data=\"1\"/>")},
        {axisTable("boost", "size=\"2\" data=\"5 6\"", "1 2"), axisTable("boost", "size=\"2\" data=\"5 6\"", "1 2")},
        {"<table><x size=\"2\" data=\"5 6\"/><v data=\"1 2\"/></table>",
         "<table><x size=\"2\" data=\"5 6\"/><v data=\"1 2\"/></table>"},
        {"<table id=\"tables\"><v data=\"1 2\"/></table>", "<table id=\"tables\"><v data=\"1 2\"/></table>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTables(c.before), normalised(projectDoc("", c.after))) << c.before;
}

TEST(MigrationStep50, ShiftLightTableSwapsAxesAndTransposesValues)
{
    std::string values = "0 007";
    for (int i = 2; i < 63; i++)
        values += " " + std::to_string(i);
    const std::string transposed =
        "0 7 14 21 28 35 42 49 56 007 8 15 22 29 36 43 50 57 2 9 16 23 30 37 44 51 58 3 10 17 24 31 38 45 52 59 4 11 "
        "18 25 32 39 46 53 60 5 12 19 26 33 40 47 54 61 6 13 20 27 34 41 48 55 62";
    EXPECT_EQ(runTables("<table id=\"shiftLightTable\"><x data=\"1 2\" size=\"2\"/><y data=\"3\"/><v data=\"" + values +
                        "\"/></table>"),
              normalised(projectDoc("", "<table id=\"shiftLightTable\"><y data=\"1 2\" size=\"2\"/><x data=\"3\"/>"
                                        "<v data=\"" + transposed + "\"/></table>")));
    for (const std::string& other : {values.substr(0, values.rfind(' ')), values + " 63"})
        EXPECT_EQ(runTables("<table id=\"shiftLightTable\"><x/><y/><v data=\"" + other + "\"/></table>"),
                  normalised(projectDoc("", "<table id=\"shiftLightTable\"><y/><x/><v data=\"" + other + "\"/></table>")));
}

TEST(MigrationStep50, RunsOnlyBelow50)
{
    const std::string doc = projectDoc(widgetFragment("<item type=\"eUIBarGraph\"/>"),
                                       axisTable("tables", "size=\"2\" data=\"0 10\"", "0 1"));
    EXPECT_NE(runChain(doc, 49, 50, 50).find("\"barStyle\""), std::string::npos);
    EXPECT_NE(runChain(doc, 49, 50, 50).find("data=\"5 15\""), std::string::npos);
    EXPECT_EQ(runChain(doc, 50, 50, 84), normalised(doc));
    EXPECT_EQ(runChain(doc, 40, 50, 49).find("\"barStyle\""), std::string::npos);
}

TEST(MigrationStep50, IntLists)
{
    auto doc = parse("<x data=\"1 0x10 x  -5 99999999999\" blank=\" \"/>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(readIntList(doc->GetRoot(), "data"), (std::vector<int>{1, 16, 0, 0, -5, 0}));
    EXPECT_TRUE(readIntList(doc->GetRoot(), "missing").empty());
    EXPECT_TRUE(readIntList(doc->GetRoot(), "blank").empty());
    const eArray<wxString> texts = formatIntList({-2147483647 - 1, 0, 7});
    ASSERT_EQ(texts.getCount(), 3);
    EXPECT_EQ(texts[0], "-2147483648");
    EXPECT_EQ(texts[1], "0");
    EXPECT_EQ(texts[2], "7");
}
}  // namespace
