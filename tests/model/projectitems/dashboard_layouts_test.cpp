// The attribute layout table over the shipped definition, over one that lacks members, and
// over the fixture's four control types: offsets where the definition has the member, the
// defaults where it does not, and the reads of records through it. The table of the shipped
// and the fixture definition is kept as attributes.csv; an outside reader lays the shipped
// structures out by the placement rule itself and compares every offset.
#include "model/projectitems/dashboard_layouts.h"
#include "dashboard_fixture.h"

#include <fstream>
#include <map>
#include <string>

namespace {

class DashboardLayouts : public DashboardKinds {
protected:
    static eControlAttribute attribute(const char* structure, const char* member)
    {
        for (size_t i = 0; i < controlAttributeCount; i++)
            if (std::string(controlAttributes[i].structure) == structure && std::string(controlAttributes[i].member) == member)
                return eControlAttribute(i);
        ADD_FAILURE() << structure << "." << member;
        return eControlAttribute(0);
    }

    // The table's rows as attributes.csv holds them.
    static std::string csvRows(const char* definition)
    {
        static const char* const kinds[] = {"u8", "u16", "s16", "definition", "colour", "text", "gradient"};
        std::string out;
        for (size_t i = 0; i < controlAttributeCount; i++) {
            const eControlAttributeInfo& info = controlAttributes[i];
            const eLayoutEntry& e = g_controlLayout.entries[i];
            char value[16];
            if (info.kind == eAttributeKind::Colour && !e.present)
                std::snprintf(value, sizeof value, "%08X", unsigned(e.value));
            else
                std::snprintf(value, sizeof value, "%u", unsigned(e.value));
            out += std::string(definition) + "," + std::to_string(info.type) + "," + info.structure + "," + info.member +
                   "," + kinds[int(info.kind)] + "," + (e.present ? "1" : "0") + "," + value + "\n";
        }
        return out;
    }
};

TEST_F(DashboardLayouts, EveryShippedAttributeLiesAtItsMember)
{
    loadShippedDashboard();
    ASSERT_EQ(pages().controlTypes.size(), 23u);
    for (size_t i = 0; i < controlAttributeCount; i++) {
        const eControlAttributeInfo& info = controlAttributes[i];
        SCOPED_TRACE(std::string(info.structure) + "." + info.member);
        EXPECT_EQ(g_controlLayout.entries[i].present, 1);
    }
    // A few by hand, from the placement rule: base members, a colour after the base, the
    // 16-bit pass before the bytes, text indexes in declaration order.
    const struct {
        const char* structure;
        const char* member;
        uint32_t value;
    } cases[] = {
        {"eUIBase", "posX", 0},       {"eUIBase", "posY", 2},          {"eUIBase", "type", 4},
        {"eUIBase", "flags", 5},      {"eUICircle", "color", 6},       {"eUICircle", "radius", 14},
        {"eUICircle", "thickness", 18}, {"eUIRpmBar", "type", 40},     {"eUIRpmBar", "h", 41},
        {"eUIText", "text", 0},       {"eUIText", "unit", 1},          {"eUIBarGraph", "gradient", 2},
        {"eUIGearIndicator", "font", 14}, {"eUITyres", "spacingY", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_controlLayout[attribute(c.structure, c.member)].value, c.value) << c.structure << "." << c.member;
    EXPECT_EQ(g_controlLayout.baseSize[11], 34);
    EXPECT_EQ(g_controlLayout.variableCount[9], 3);
    EXPECT_EQ(g_controlLayout.baseSize[22], 14);

    const std::string folder = eTestEnv::buildDir() + "/test-output/dashboard_layouts";
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "'"), 0);
    std::string csv = "definition,type,structure,attribute,kind,present,value\n" + csvRows("shipped");
    define();
    csv += csvRows("fixture");
    eTestEnv::writeFile(folder + "/attributes.csv", csv);
    std::string output;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/dashboard_reader.py' '" +
                                eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0_084.xml' '" + folder +
                                "/attributes.csv' 2>&1",
                            &output),
              0)
        << output;
    EXPECT_EQ(output.substr(0, 3), "ok ") << output;
}

TEST_F(DashboardLayouts, MissingMembersReadAsTheirDefaults)
{
    // No radius for circles, no redline for RPM bars, no fill colour for rectangles, no
    // name for groups.
    loadShippedDashboard("<variable id=\"radius\" type=\"u16\" default=\"50\"/>", "");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(g_controlLayout[eControlAttribute::Circle_radius].present, 0);
    EXPECT_EQ(g_controlLayout[eControlAttribute::Gauge_radius].present, 1);
    uint8_t circle[20];
    std::fill(std::begin(circle), std::end(circle), uint8_t(0x7F));
    EXPECT_EQ(readAttribute({circle, 20}, eControlAttribute::Circle_radius), 50);
    EXPECT_EQ(readAttribute({circle, 20}, eControlAttribute::Base_posX), 0x7F7F);

    TearDown();
    loadShippedDashboard("<variable id=\"redlineStart\" type=\"channel\" default=\"39268\"/>", "");
    ASSERT_FALSE(HasFatalFailure());
    uint8_t bar[64] = {};
    EXPECT_EQ(g_controlLayout[eControlAttribute::RpmBar_redlineStart].present, 0);
    EXPECT_EQ(readAttribute({bar, 64}, eControlAttribute::RpmBar_redlineStart), 39268);
    EXPECT_EQ(readAttribute({bar, 64}, eControlAttribute::RpmBar_maxRPM), 0);

    TearDown();
    loadShippedDashboard("<struct id=\"eUIRectangle\" name=\"Rectangle\" base=\"eUIBase\" export=\"0\">\n"
                "        <variable id=\"color\" type=\"color4\" default=\"#FFFFFFFF\"/>\n"
                "        <variable id=\"colorFill\" type=\"color4\" default=\"#FFFFFFFF\"/>",
                "<struct id=\"eUIRectangle\" name=\"Rectangle\" base=\"eUIBase\" export=\"0\">\n"
                "        <variable id=\"color\" type=\"color4\" default=\"#FFFFFFFF\"/>");
    ASSERT_FALSE(HasFatalFailure());
    uint8_t rect[32] = {};
    rect[6] = 0x12, rect[7] = 0x34, rect[8] = 0x56, rect[9] = 0x78;
    EXPECT_EQ(readColourAttribute({rect, 32}, eControlAttribute::Rectangle_color), 0x12345678u);
    EXPECT_EQ(g_controlLayout[eControlAttribute::Rectangle_colorFill].present, 0);
    EXPECT_EQ(g_controlLayout[eControlAttribute::Rectangle_colorFill].value, 0xFFFFFFFFu);
    EXPECT_EQ(readColourAttribute({rect, 32}, eControlAttribute::Rectangle_colorFill), 0xFFFFFFFFu);
    // The rectangle's width moved up four bytes with the colour gone.
    EXPECT_EQ(g_controlLayout[eControlAttribute::Rectangle_width].value, 10u);
}

TEST_F(DashboardLayouts, TheFixturesTypesKeepTheirOwnMembersOnly)
{
    define();
    // Its type 2 is a text structure: the rectangle attributes are not there.
    EXPECT_EQ(g_controlLayout[eControlAttribute::Rectangle_width].present, 0);
    EXPECT_EQ(g_controlLayout[eControlAttribute::Rectangle_width].value, 80u);
    EXPECT_EQ(g_controlLayout[eControlAttribute::Rectangle_color].value, 0xFFFFFFFFu);
    EXPECT_EQ(g_controlLayout[eControlAttribute::Group_count].present, 1);
    EXPECT_EQ(g_controlLayout[eControlAttribute::Group_name].present, 0);
    // Absent texts read as empty, at the start of the variable part.
    uint8_t record[16] = {};
    const eRecordText t = readTextAttribute({record, 16}, eControlAttribute::Group_name);
    EXPECT_EQ(t.length, 0);
    // Types the definition lacks have no size and no fields.
    EXPECT_EQ(g_controlLayout.baseSize[4], 0);
    EXPECT_EQ(g_controlLayout.variableCount[4], 0);
}

// Variable-length members: lengths at base - count + k, data after the earlier ones, and
// nothing read past the record.
TEST(DashboardLayoutFields, LengthsAndStartsOfVariableMembers)
{
    // Base size 10, three fields: lengths 3, 0, 2 at bytes 7..9; data "abc" then "de".
    const uint8_t record[16] = {0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 'a', 'b', 'c', 'd', 'e', 0};
    const struct {
        uint8_t present, index;
        int32_t size;
        uint8_t length;
        int start;
    } cases[] = {
        {1, 0, 16, 3, 10}, {1, 1, 16, 0, 13}, {1, 2, 16, 2, 13}, {0, 2, 16, 0, 10},
        // Index past the count: absent.
        {1, 3, 16, 0, 10},
        // A record cut short: the field that passes its end reads empty.
        {1, 2, 14, 0, 13},
    };
    for (const auto& c : cases) {
        eLayoutEntry e;
        e.present = c.present;
        e.value = c.index;
        const eControlRecord r{record, c.size};
        EXPECT_EQ(getVariableFieldLength(r, e, 10, 3), c.length) << int(c.index) << " " << c.size;
        EXPECT_EQ(getVariableFieldData(r, e, 10, 3) - record, c.start) << int(c.index) << " " << c.size;
    }
}

} // namespace
