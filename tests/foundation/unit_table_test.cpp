#include "foundation/unit_table.h"

#include "platform/folders.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <wx/ffile.h>
#include <wx/propgrid/property.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

namespace {

// Parses a "units" element given as text into a fresh table.
class UnitTableTest : public ::testing::Test {
protected:
    void load(const std::string& unitsXml)
    {
        wxStringInputStream in(wxString::FromUTF8(("<logMap>" + unitsXml + "</logMap>").c_str()));
        ASSERT_TRUE(doc.Load(in));
        table.clear();
        table.parseUnits(findChild(doc.GetRoot(), "units"));
    }
    static wxXmlNode* findChild(wxXmlNode* n, const char* name)
    {
        for (wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
            if (c->GetName() == name)
                return c;
        return nullptr;
    }
    std::vector<std::pair<wxString, int>> entries(const wxPGChoices& choices)
    {
        std::vector<std::pair<wxString, int>> out;
        for (unsigned i = 0; i < choices.GetCount(); ++i)
            out.emplace_back(choices.GetLabel(i), choices.GetValue(i));
        return out;
    }
    wxXmlDocument doc;
    eUnitTable table;
};

std::string quantities(int n, int unitsEach)
{
    std::string s = "<units>";
    for (int q = 0; q < n; ++q) {
        s += "<quantity name='q" + std::to_string(q) + "'>";
        for (int u = 0; u < unitsEach; ++u)
            s += "<unit name='u' xmlName='x" + std::to_string(q) + "_" + std::to_string(u) + "'/>";
        s += "</quantity>";
    }
    return s + "</units>";
}

} // namespace

TEST_F(UnitTableTest, DefaultsOfABareUnitAndDefaultFlags)
{
    load("<units><quantity><unit/><unit name='b' default='true'/><unit name='c' default='1'/>"
         "<unit name='d' default='1' exponent='-3' multiplier='0x10' offset='70000'/>text<other/></quantity>"
         "<quantity name='Q'/><ignored/></units>");
    ASSERT_EQ(table.quantities().size(), 2u);
    const eQuantity& q = table.quantities()[0];
    EXPECT_EQ(q.name, "undefined quantity name");
    ASSERT_EQ(q.units.size(), 4u);
    EXPECT_EQ(q.units[0].name, "undefined unit name");
    EXPECT_EQ(q.units[0].xmlName, "undefined unit name");
    EXPECT_EQ(q.units[0].displayName, "undefined unit name");
    EXPECT_EQ(q.units[0].exponent, 0);
    EXPECT_EQ(q.units[0].multiplier, 1);
    EXPECT_EQ(q.units[0].offset, 0);
    EXPECT_FALSE(q.units[0].displayOnly);
    EXPECT_EQ(q.defaultUnit, 3);  // "true" is no default, the later "1" wins
    EXPECT_EQ(q.units[3].exponent, -3);
    EXPECT_EQ(q.units[3].multiplier, 16);
    EXPECT_EQ(q.units[3].offset, uint16_t(70000));
    EXPECT_EQ(table.quantities()[1].defaultUnit, 0);
}

TEST_F(UnitTableTest, LookupsByXmlName)
{
    load("<units><quantity name='none'/>"
         "<quantity name='A'><unit name='a' xmlName='kmh'/><unit name='hidden' xmlName='disp' displayOnly='1'/>"
         "<unit name='case' xmlName='Bar'/></quantity>"
         "<quantity name='B'><unit name='b' xmlName='kmh'/><unit name='bar2' xmlName='bAR'/></quantity></units>");
    struct Case {
        const char* name;
        bool fallback;
        eUnitPair expected;
    } cases[] = {{"", false, {0, 0}},      {"", true, {0, 0}},        {"kmh", false, {2, 0}},
                 {"KMH", false, {0xFF, 0xFF}}, {"KMH", true, {1, 0}}, {"disp", true, {0xFF, 0xFF}},
                 {"bar", true, {1, 2}},    {"nothing", true, {0xFF, 0xFF}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.findByXmlName(c.name, c.fallback), c.expected);
    }
    // The later quantity's duplicate was reported while loading.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Duplicate unit xmlName='kmh'.");

    testPrompt().clear();
    table.firmwareConfigVersion = 47;
    EXPECT_EQ(table.findByXmlNameOrWarn("missing"), eUnitPair(0, 0));
    EXPECT_EQ(testPrompt().count(), 0u);
    table.firmwareConfigVersion = 48;
    EXPECT_EQ(table.findByXmlNameOrWarn("missing"), eUnitPair(0, 0));
    EXPECT_EQ(table.findByXmlNameOrWarn("Bar"), eUnitPair(1, 2));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Unit 'missing' not found.");
}

TEST_F(UnitTableTest, LabelsForPairs)
{
    load(quantities(30, 2));
    EXPECT_EQ(table.getUnit({0, 1}), "");
    EXPECT_EQ(table.getUnit({0, 200}), "");
    EXPECT_EQ(table.getUnit({24, 0}), "");
    EXPECT_EQ(table.getUnit({3, 1}), "u");
    EXPECT_EQ(table.getUnit({3, 200}), "?");
    EXPECT_EQ(table.getUnit({30, 0}), "?");
    EXPECT_EQ(table.getUnitName({3, 200}), "");
    EXPECT_EQ(table.getUnitName({3, 1}), "x3_1");
    EXPECT_EQ(table.getUnitName({24, 1}), "x24_1");
    EXPECT_EQ(table.getUnitName({0, 0}), "");
    EXPECT_EQ(table.getUnitName({40, 0}), "");
    load(quantities(20, 1));
    EXPECT_EQ(table.getUnit({24, 0}), "?");
    table.clear();
    EXPECT_EQ(table.getUnit({5, 0}), "?");
    EXPECT_EQ(table.getUnit({0, 0}), "");
    wxPGChoices choices;
    choices.Add("stale", 1);
    table.getQuantityChoices(choices);
    EXPECT_EQ(choices.GetCount(), 0u);
}

TEST_F(UnitTableTest, QuantityChoicesSortedWithNoneFirst)
{
    load("<units><quantity name='none'/><quantity name='Speed'/><quantity name='Pressure'/>"
         "<quantity name='Angle'/><quantity name='angle'/><quantity name='Angle'/></units>");
    wxPGChoices choices;
    table.getQuantityChoices(choices);
    std::vector<std::pair<wxString, int>> expected = {{"none", 0},  {"Angle", 3}, {"Angle", 5},
                                                      {"Pressure", 2}, {"Speed", 1}, {"angle", 4}};
    EXPECT_EQ(entries(choices), expected);
}

TEST_F(UnitTableTest, EnumerationQuantityAndDisplayOnlyUnits)
{
    load(quantities(24, 1).substr(0, quantities(24, 1).size() - 8) +
         "<quantity name='Enum'><unit name='own'/></quantity>"
         "<quantity name='Ratio'><unit name='%'/><unit name='permille' displayOnly='1'/><unit name='x'/></quantity>"
         "</units>");
    ASSERT_EQ(table.quantities().size(), 26u);
    wxPGChoices choices;
    table.getQuantityChoices(choices);
    EXPECT_EQ(choices.GetCount(), 25u);  // quantity 24 only with enumerations available
    table.enumerationsAvailable = [] { return true; };
    table.getQuantityChoices(choices);
    EXPECT_EQ(choices.GetCount(), 26u);

    table.getUnitChoices(choices, 24, true);
    EXPECT_EQ(choices.GetCount(), 0u);
    table.enumerationNames = [] { return std::vector<wxString>{"Off/On", "Gear"}; };
    table.getUnitChoices(choices, 24, false);
    EXPECT_EQ(entries(choices), (std::vector<std::pair<wxString, int>>{{"Off/On", 0}, {"Gear", 1}}));

    table.getUnitChoices(choices, 25, false);
    EXPECT_EQ(entries(choices), (std::vector<std::pair<wxString, int>>{{"%", 0}, {"x", 2}}));
    table.getUnitChoices(choices, 25, true);
    EXPECT_EQ(entries(choices), (std::vector<std::pair<wxString, int>>{{"%", 0}, {"permille", 1}, {"x", 2}}));
    table.getUnitChoices(choices, 26, true);
    EXPECT_EQ(choices.GetCount(), 0u);
    EXPECT_EQ(table.findByXmlName("permille", true), eUnitPair(0xFF, 0xFF));
}

TEST_F(UnitTableTest, FlatTablesNamesAndRows)
{
    load(wxString::FromUTF8("<units><quantity name='none'><unit name='' displayName=''/></quantity>"
                            "<quantity name='T'><unit name='\xC2\xB0" "C' exponent='-1' multiplier='9' offset='3'/>"
                            "<unit name='long' displayName='0123456789abcdefXYZ'/>"
                            "<unit name='p' displayOnly='1' displayName='\xE2\x80\xB0'/></quantity></units>")
             .utf8_string());
    std::memset(g_flatUnits, 0x55, sizeof g_flatUnits);
    EXPECT_EQ(table.buildFlatTables(), 2);
    EXPECT_EQ(g_flatQuantities[0].start, 0);
    EXPECT_EQ(g_flatQuantities[0].count, 1);
    EXPECT_EQ(g_flatQuantities[1].start, 1);
    EXPECT_EQ(g_flatQuantities[1].count, 3);
    // ISO-8859-1 on the device side: "°C" is the byte 0xB0 and 'C', zero-padded.
    EXPECT_EQ(std::string(g_flatUnits[1].name, 16), std::string("\xB0" "C\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(g_flatUnits[1].exponent, -1);
    EXPECT_EQ(g_flatUnits[1].multiplier, 9);
    EXPECT_EQ(g_flatUnits[1].offset, 3);
    EXPECT_EQ(std::string(g_flatUnits[2].name, 16), "0123456789abcdef");  // full row, no terminator
    EXPECT_EQ(std::string(g_flatUnits[3].name, 16), std::string("?\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(static_cast<unsigned char>(g_flatUnits[4].name[0]), 0x55);  // rows beyond stay
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(UnitTableTest, DefinitionsBeyondTheFlatTablesAreRefused)
{
    struct Case {
        int quantities, unitsEach;
        int rowsKept;
    } cases[] = {{65, 1, 64}, {3, 100, 2}, {64, 4, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantities << " x " << c.unitsEach);
        testPrompt().clear();
        load(quantities(c.quantities, c.unitsEach));
        std::memset(g_flatQuantities, 0xEE, sizeof g_flatQuantities);
        EXPECT_EQ(table.buildFlatTables(), c.quantities);
        bool overflow = c.quantities > 64 || c.quantities * c.unitsEach > 256;
        EXPECT_EQ(testPrompt().count(), overflow ? 1u : 0u);
        for (int q = 0; q < c.rowsKept && q < 64; ++q) {
            EXPECT_EQ(g_flatQuantities[q].start, uint8_t(q * c.unitsEach));
            EXPECT_EQ(g_flatQuantities[q].count, c.unitsEach);
        }
        // The rows of the refused quantities are empty, not left from the definition before.
        for (int q = c.rowsKept; q < 64; ++q) {
            EXPECT_EQ(g_flatQuantities[q].start, 0) << q;
            EXPECT_EQ(g_flatQuantities[q].count, 0) << q;
        }
    }
}

TEST_F(UnitTableTest, SampleDefinitionLoads)
{
    wxXmlDocument sample;
    ASSERT_TRUE(sample.Load(eFolders::join(eTestEnv::binDir(), "Xml/log0_sample.xml")));
    table.clear();
    table.parseUnits(findChild(sample.GetRoot(), "units"));
    EXPECT_EQ(table.quantities().size(), 26u);
    EXPECT_EQ(table.quantities()[24].name, "Enumeration");
    EXPECT_EQ(table.findByXmlName("degC", false), eUnitPair(2, 0));
    EXPECT_EQ(table.getUnit({2, 0}), wxString(L"\u00b0C"));
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_EQ(table.buildFlatTables(), 26);
    EXPECT_EQ(testPrompt().count(), 0u);
    // Every multiplier fits its 16-bit field: one psi is 68.95 mbar (the pressure's default unit).
    const eUnitPair psi = table.findByXmlName("psi", false);
    ASSERT_EQ(psi, eUnitPair(3, 3));
    const eFlatUnit& row = g_flatUnits[g_flatQuantities[3].start + 3];
    EXPECT_EQ(row.multiplier, 6895);
    EXPECT_EQ(row.exponent, -2);
    EXPECT_NEAR(row.multiplier * std::pow(10.0, row.exponent), 68.9476, 0.01);
    std::string source;
    EXPECT_TRUE(table.unitTablesSource(source));
}
