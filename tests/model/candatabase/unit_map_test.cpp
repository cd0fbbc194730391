// Unit maps: rules matched in their order and case, the units table's case-insensitive pass,
// the not-converted list and its report, and unit mapping files read, written and refused.
#include "model/candatabase/unit_map.h"
#include "foundation/unit_table.h"
#include "support/prompt_records.h"
#include "support/test_env.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Replaces the global units table with a small one for each test and puts the old one back
// afterwards. Quantities and units are counted from 0 in the order of the XML, so speed is 1 and
// mph is unit 1 of it; the numbers in the tests depend on that order.
class UnitMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = theUnitTable;
        wxStringInputStream in("<units><quantity name='none'><unit name=''/></quantity>"
                               "<quantity name='speed'><unit name='km/h' xmlName='kmh'/><unit name='mph'/></quantity>"
                               "<quantity name='temperature'><unit name='degC' xmlName='degC'/></quantity></units>");
        // A fatal failure here skips the test body, but TearDown still runs, which is why the
        // table is saved before this line.
        ASSERT_TRUE(doc.Load(in));
        // Emptied first so that the parsed quantities start at index 0.
        theUnitTable.clear();
        theUnitTable.parseUnits(doc.GetRoot());
        testPrompt().clear();
    }
    void TearDown() override { theUnitTable = saved; }

    eUnitTable saved;
    wxXmlDocument doc;
};

// The expected quantity and unit are indexes into the table of the fixture, and scale and offset
// come from the matching rule, or are 1 and 0 when no rule matched.
struct eConvertCase {
    const char* dbcUnit;
    bool found;
    const char* unitName;
    int quantity, unit;
    double scale, offset;
};

TEST_F(UnitMapTest, Convert)
{
    eUnitMap map;
    map.addRule({"kph", "kmh", false, 1, 0});
    map.addRule({"MPH_exact", "mph", true, 1, 0});
    map.addRule({"degF", "degC", true, 0.5556, -17.78});
    map.addRule({"blank", "", true, 2, 3});
    EXPECT_TRUE(map.modified);
    // KPH matches its rule because that rule ignores case; mph_exact fails because its rule does
    // not. KMH has no rule and is found by the table's xmlName in any case. An empty unit counts
    // as converted, and a rule that leads to the empty unit still passes on its scale 2 and offset
    // 3.
    const eConvertCase cases[] = {
        {"kph", true, "kmh", 1, 0, 1, 0},          {"KPH", true, "kmh", 1, 0, 1, 0},
        {"MPH_exact", true, "mph", 1, 1, 1, 0},    {"mph_exact", false, "", 0, 0, 1, 0},
        {"degF", true, "degC", 2, 0, 0.5556, -17.78}, {"KMH", true, "kmh", 1, 0, 1, 0},
        {"", true, "", 0, 0, 1, 0},                {"blank", true, "", 0, 0, 2, 3},
        {"foo", false, "", 0, 0, 1, 0},            {"foo", false, "", 0, 0, 1, 0},
        {"Foo", false, "", 0, 0, 1, 0},
    };
    for (const eConvertCase& c : cases) {
        eUnitMapResult r;
        EXPECT_EQ(map.convert(r, c.dbcUnit), c.found) << c.dbcUnit;
        // The result carries the xmlName where the table has one, so km/h comes back as kmh, while
        // mph has none and keeps its name.
        EXPECT_EQ(r.unitName, c.unitName) << c.dbcUnit;
        EXPECT_EQ(r.quantity, c.quantity) << c.dbcUnit;
        EXPECT_EQ(r.unit, c.unit) << c.dbcUnit;
        EXPECT_EQ(r.scale, c.scale) << c.dbcUnit;
        EXPECT_EQ(r.offset, c.offset) << c.dbcUnit;
    }
    // The repeated foo is listed once, but Foo is an entry of its own because the list compares
    // with case. Order is that of first failure.
    EXPECT_EQ(map.notConverted, (std::vector<wxString>{"mph_exact", "foo", "Foo"}));
    map.showNotConvertedUnits();
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{"Following units were not converted (using 'user'):\nmph_exact, foo, Foo"});
    map.clearNotConverted();
    EXPECT_EQ(map.notConvertedReport(), "OK");
    // Twelve names are enough to pass the line break after the tenth. The separator is written
    // before the break, so the first line ends with a comma and a blank.
    for (int i = 1; i <= 12; ++i) {
        eUnitMapResult r;
        map.convert(r, wxString::Format("u%d", i));
    }
    EXPECT_EQ(map.notConvertedReport(), "Following units were not converted (using 'user'):\n"
                                        "u1, u2, u3, u4, u5, u6, u7, u8, u9, u10, \nu11, u12");
}

// addRule sorts without regard to case and compares digits as numbers: a, B2, b10. Plain character
// order would put B2 first, and ignoring case alone would put b10 before B2.
TEST_F(UnitMapTest, OrderOfRules)
{
    eUnitMap map;
    map.addRule({"b10", "mph", true, 1, 0});
    map.addRule({"B2", "kmh", true, 1, 0});
    map.addRule({"a", "kmh", true, 1, 0});
    ASSERT_EQ(map.rules.size(), 3u);
    EXPECT_EQ(map.rules[0].from, "a");
    EXPECT_EQ(map.rules[1].from, "B2");
    EXPECT_EQ(map.rules[2].from, "b10");
    // A changed rule stays where it stands; the first matching rule wins.
    map.setRule(0, {"x", "mph", true, 1, 0});
    // Two rules for x now stand at indexes 0 and 2. The first gives mph, and the second takes over
    // with kmh only once rule 0 is removed.
    map.setRule(2, {"x", "kmh", true, 1, 0});
    EXPECT_EQ(map.rules[0].from, "x");
    eUnitMapResult r;
    ASSERT_TRUE(map.convert(r, "x"));
    EXPECT_EQ(r.unitName, "mph");
    map.removeRule(0);
    ASSERT_TRUE(map.convert(r, "x"));
    EXPECT_EQ(r.unitName, "kmh");
    // Clearing also resets the modified flag, although the rules were changed just before.
    map.clear();
    EXPECT_TRUE(map.rules.empty());
    EXPECT_FALSE(map.modified);
}

TEST_F(UnitMapTest, Files)
{
    const std::string folder = eTestEnv::freshFolder("unit_map");
    const wxString path = wxString::FromUTF8(folder + "/units.unitmap");
    eUnitMap map;
    map.addRule({"degF", "degC", false, 0.1, -40});
    map.addRule({"x", "kmh", true, 273.15, 0});
    ASSERT_TRUE(map.save(path));
    // A successful save makes the map unmodified and remembers the path; the failed save at the
    // end of this test is checked against both.
    EXPECT_FALSE(map.modified);
    EXPECT_EQ(map.path, path);
    EXPECT_EQ(eTestEnv::readFile(folder + "/units.unitmap"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UnitMap>\n"
              "  <unit from=\"degF\" to=\"degC\" caseSensitive=\"0\" scale=\"0.1\" offset=\"-40\"/>\n"
              "  <unit from=\"x\" to=\"kmh\" caseSensitive=\"1\" scale=\"273.15\" offset=\"0\"/>\n"
              "</UnitMap>\n");
    eUnitMap back;
    ASSERT_TRUE(back.load(path));
    ASSERT_EQ(back.rules.size(), 2u);
    EXPECT_EQ(back.rules[0].from, "degF");
    EXPECT_EQ(back.rules[0].to, "degC");
    EXPECT_FALSE(back.rules[0].caseSensitive);
    // Compared exactly, so the text written for a number must read back as the same double.
    EXPECT_EQ(back.rules[0].scale, 0.1);
    EXPECT_EQ(back.rules[0].offset, -40.0);
    EXPECT_EQ(back.rules[1].scale, 273.15);

    // The file puts b before a, and loading sorts them. A comma is taken as the decimal sign,
    // "yes" counts as true, a missing scale is 1, a rule without a target is kept, and an element
    // other than unit is passed over.
    eTestEnv::writeFile(folder + "/comma.unitmap",
                        "<UnitMap><unit from='b' to='kmh' scale='0,1' caseSensitive='yes'/><other/>"
                        "<unit from='a'/></UnitMap>");
    ASSERT_TRUE(back.load(wxString::FromUTF8(folder + "/comma.unitmap")));
    // The map held two rules before this load, so a count of two shows that loading replaces rules
    // instead of adding to them.
    ASSERT_EQ(back.rules.size(), 2u);
    EXPECT_EQ(back.rules[0].from, "a");
    EXPECT_EQ(back.rules[0].scale, 1.0);
    EXPECT_TRUE(back.rules[1].caseSensitive);
    EXPECT_EQ(back.rules[1].scale, 0.1);

    struct eBad {
        const char* name;
        const char* text;
        const char* message;
    };
    // A null text means that no file is written, which gives the missing file case. A broken file
    // and a missing one share a message; a wrong root element has its own.
    const eBad bad[] = {
        {"root.unitmap", "<Units><unit from='a'/></Units>", "Expected 'UnitMap' as the root element in file '%s'."},
        {"broken.unitmap", "<UnitMap><unit", "Could not load unit mapping file '%s'."},
        {"missing.unitmap", nullptr, "Could not load unit mapping file '%s'."},
    };
    for (const eBad& b : bad) {
        const std::string file = folder + "/" + b.name;
        if (b.text)
            eTestEnv::writeFile(file, b.text);
        testPrompt().clear();
        eUnitMap m;
        // This rule is there to be lost: a failed load leaves the map empty and does not keep the
        // earlier rules.
        m.addRule({"keep", "kmh", true, 1, 0});
        EXPECT_FALSE(m.load(wxString::FromUTF8(file))) << b.name;
        EXPECT_TRUE(m.rules.empty()) << b.name;
        EXPECT_EQ(promptMessages(), std::vector<wxString>{wxString::Format(b.message, wxString::FromUTF8(file))});
    }

    // A save that cannot write keeps the rules, the path and the modified flag.
    map.addRule({"y", "mph", true, 1, 0});
    testPrompt().clear();
    // The folders in this path do not exist, so the file cannot be created.
    const wxString blocked = wxString::FromUTF8(folder + "/no/such/folder/x.unitmap");
    EXPECT_FALSE(map.save(blocked));
    EXPECT_TRUE(map.modified);
    EXPECT_EQ(map.path, path);
    EXPECT_EQ(map.rules.size(), 3u);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{wxString::Format("Could not save unit mapping file '%s'.", blocked)});
}

} // namespace

// Scales and offsets that are no finite number leave their rule out, named by line and rule in
// one box for the file; the rules beside them load.
TEST_F(UnitMapTest, RulesOfNoFiniteNumberAreLeftOutByLine)
{
    const std::string folder = eTestEnv::freshFolder("unit_map_bad");
    const std::string file = folder + "/bad.unitmap";
    eTestEnv::writeFile(file, "<UnitMap>\n<unit from='a' to='kmh' scale='nan'/>\n<unit from='b' to='kmh' scale='2'/>\n"
                              "<unit from='c' to='kmh' offset='inf'/>\n<unit from='d' to='kmh' scale='1e999'/>\n"
                              "<unit from='e' to='kmh' scale='zz'/>\n<unit from='f' to='kmh' offset='-3' scale=''/>\n"
                              "</UnitMap>");
    eUnitMap map;
    ASSERT_TRUE(map.load(wxString::FromUTF8(file)));
    ASSERT_EQ(map.rules.size(), 2u);
    EXPECT_EQ(map.rules[0].from, "b");
    EXPECT_EQ(map.rules[0].scale, 2.0);
    EXPECT_EQ(map.rules[1].from, "f");
    EXPECT_EQ(map.rules[1].scale, 1.0);
    EXPECT_EQ(map.rules[1].offset, -3.0);
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{"4 rules of unit mapping file '" + wxString::FromUTF8(file) +
                                    "' were skipped:\nline 2: rule 'a' to 'kmh': scale 'nan' is not a finite number\n"
                                    "line 4: rule 'c' to 'kmh': offset 'inf' is not a finite number\n"
                                    "line 5: rule 'd' to 'kmh': scale '1e999' is not a finite number\n"
                                    "line 6: rule 'e' to 'kmh': scale 'zz' is not a finite number"});
}
