// The migration chain on text fixtures: which steps run for (v, m, T), the whole chain from
// version 1, and the steps' edits as before/after fragments.
#include "model/logmap/log_map.h"
#include "migration_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
using namespace eMigrationTest;

// Fixture for the tests that need the global log map. The MigrationSteps tests further down are
// plain TESTs and get no such setup, so a test that relies on the loaded map belongs in this
// suite.
class MigrationChain : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the tests share one loaded
    // map and should leave g_logMap as they find it.
    static void SetUpTestSuite() { ASSERT_TRUE(g_logMap.parseXMLFile(fixturePath("log0_migration.xml"))); }
};

// The steps of the chain (1 to 15) whose mark in the probe document changed.
std::set<int> probeMarks(const std::string& out)
{
    // Each text must be absent from the probe document and appear once its step has run. The
    // search is a plain substring match on the written XML, so attribute order, quotes and spacing
    // count: a change in how the writer formats a node can hide a mark.
    const std::pair<int, const char*> marks[] = {
        {1, "<variable id=\"groupId\" value=\"0\"/>"},
        {2, "\"timeoutValue\""},
        {3, "\"multiplier1\""},
        {4, "\"max\" value=\"1500\""},
        {6, "\"icon\" value=\"1\""},
        {7, "data=\"16\""},
        {9, "type=\"eUserLight\""},
        {10, "\"displayUnit\""},
        {11, "\"barStyle\""},
        {12, "\"cameraTempMin\" value=\"40\""},
        {13, "\"muxStartValue\""},
        {14, "<item/>"},
    };
    // Steps 5, 8 and 15 cannot be told by one text and are tested separately below.
    std::set<int> found;
    for (const auto& [step, text] : marks)
        if (out.find(text) != std::string::npos)
            found.insert(step);
    // Step 5 has two halves, the operation times and the page background, done by two functions.
    // Both results are required, so a chain that runs just one of them does not report the step.
    if (out.find("\"time1\" value=\"0\"") != std::string::npos &&
        out.find("\"backgroundColor\" value=\"000000\"") != std::string::npos)
        found.insert(5);
    // The LED types, flat or already moved into their user light.
    if (out.find("\"led1_type\" value=\"1\"") != std::string::npos ||
        out.find("<variable value=\"1\" id=\"type\"/>") != std::string::npos)
        found.insert(8);
    // Exactly 12 is meant: the downgrade cuts the "b" list back to 12 items. The empty items that
    // step 14 inserts carry no "b", so an upgrade does not disturb this count.
    if (countOf(out, "id=\"b\"") == 12)
        found.insert(15);
    // Numbers in this set are positions in the chain, not version numbers: 1 stands for the step
    // to 14, 2 for the step to 25, 12 for the step to 55.
    return found;
}

// Runs the chain on one probe document for many version triples and compares the set of marks
// found with the set expected, so a step that runs too often fails as well as one that is left
// out.
TEST_F(MigrationChain, ProbeMarksShowWhichStepsRun)
{
    const std::string probe = readFixture("probe.xml");
    // v is the version the document was saved with, m its minimum client version and T the version
    // to reach.
    struct Case {
        uint16_t v, m, T;
        std::set<int> marks;
    };
    // The cases sit on both sides of the step limits. From 54 to 55 step 12 runs, but from 55 to
    // 55 or from 50 to 54 it does not. Step 7 follows m instead: 84 to 84 still runs it when m is
    // 42. Step 15 is the downgrade, which runs from 83 to 82 and from 85 to 80 but not from 83 to
    // 83.
    const Case cases[] = {
        {84, 50, 84, {}},
        {24, 50, 24, {}},
        {13, 50, 20, {1}},
        {24, 50, 31, {2, 3}},
        {25, 50, 30, {}},
        {40, 50, 48, {4, 5, 6, 8, 9, 10}},
        {40, 42, 48, {4, 5, 6, 7, 8, 9, 10}},
        {84, 42, 84, {7}},
        {41, 50, 42, {5}},
        {43, 50, 46, {8, 9}},
        {44, 50, 46, {9}},
        {43, 50, 44, {8}},
        {49, 50, 50, {11}},
        {54, 50, 55, {12}},
        {55, 50, 55, {}},
        {50, 50, 54, {}},
        {79, 50, 80, {13}},
        {70, 50, 79, {}},
        {80, 50, 84, {14}},
        {82, 50, 83, {14}},
        {83, 50, 82, {15}},
        {85, 50, 80, {15}},
        {83, 50, 83, {}},
        {13, 50, 84, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        // Each triple runs with the keypad setting on and off. Off must suppress steps 14 and 15
        // and nothing else, so those two are taken out of the expected set.
        for (bool keypads : {true, false}) {
            std::set<int> expected = c.marks;
            if (!keypads) {
                expected.erase(14);
                expected.erase(15);
            }
            const std::string out = runChain(probe, c.v, c.m, c.T, keypads);
            EXPECT_EQ(probeMarks(out), expected) << c.v << " " << c.m << " " << c.T << " keypads " << keypads;
            EXPECT_TRUE(wellFormed(out));
            // With no step expected the whole text is compared, which also catches an edit that
            // leaves no mark. This covers cases such as 83 to 82 with keypads off, where the
            // expected set has just become empty.
            if (expected.empty())
                EXPECT_EQ(out, normalised(probe)) << c.v << " " << c.m << " " << c.T << " keypads " << keypads;
        }
    }
    // Checks the marks themselves: if the untouched probe already contained one, the comparisons
    // above would prove nothing about that step.
    EXPECT_TRUE(probeMarks(normalised(probe)).empty());
}

TEST_F(MigrationChain, VersionOneDocumentThroughTheWholeChain)
{
    // Version 1 with minimum 11 lies below the limits of both kinds of step, those that look at
    // the version and the table step that looks at the minimum, so the expected file shows their
    // combined result.
    const std::string out = runChain(readFixture("project_v1.xml"), 1, 11, 84);
    EXPECT_EQ(out, normalised(readFixture("project_v1_to84.xml")));
    EXPECT_TRUE(wellFormed(out));
}

// A document already at the target version must pass through unchanged, with the keypad setting on
// or off.
TEST_F(MigrationChain, FixturesAtTheirOwnVersionStayByteIdentical)
{
    for (const char* name : {"project_v24.xml", "project_v30.xml", "project_v40.xml", "project_v41.xml",
                             "project_v42.xml", "project_v43.xml", "project_v45.xml", "project_v47.xml",
                             "project_v49.xml", "project_v54.xml", "project_v79.xml", "project_v82.xml",
                             "project_v83.xml"}) {
        for (bool keypads : {false, true}) {
            // The file is parsed again for each setting, because the chain edits the document in
            // place.
            const std::string text = readFixture(name);
            auto doc = parse(text);
            ASSERT_TRUE(doc) << name;
            const uint16_t v = readVersion(doc->GetRoot(), "version");
            const uint16_t m = readVersion(doc->GetRoot(), "minimumClientVersion");
            // These two limits are preconditions of the test. The step to 14 runs for a version
            // below 14 whatever the target is, and the table step runs for a minimum below 43, so
            // a fixture below either could change even with source and target equal.
            ASSERT_GE(v, 14) << name;
            ASSERT_GE(m, 43) << name;
            // The text before is written from the same parsed document, not taken from the file,
            // so differences in layout between the file and the writer do not count.
            const std::string before = write(*doc);
            runMigrationChain(partsOf(*doc), v, m, v, keypads);
            EXPECT_EQ(write(*doc), before) << name;
        }
    }
}

// Each fixture from 42 on, taken to the next one's version, is that next fixture; and the keypad
// downgrade takes 83 back to 82.
TEST_F(MigrationChain, FixturesFollowEachOtherStepByStep)
{
    // Neighbours in this list form the pairs to migrate, 42 to 43, 43 to 45 and so on, so it must
    // stay in ascending order and each number needs its project_v file. Nine versions give eight
    // pairs.
    const int versions[] = {42, 43, 45, 47, 49, 54, 79, 82, 83};
    auto load = [](int version) { return readFixture("project_v" + std::to_string(version) + ".xml"); };
    // The ASSERT macros need a function returning void, so this lambda reports a failed parse
    // through a text that matches no fixture, and the comparison in the caller then fails.
    auto migrate = [&](int from, int to) {
        auto doc = parse(load(from));
        if (!doc)
            return std::string("(not parsed)");
        // A minimum of 50 keeps the table step out, since that step acts below 43.
        runMigrationChain(partsOf(*doc), uint16_t(from), 50, uint16_t(to), true);
        // The chain receives the parts of the document and the version numbers, not the root
        // attribute. The test therefore writes the new number itself, 43 as "0.043", to match the
        // next fixture.
        setXmlAttribute(doc->GetRoot(), "version", wxString::Format("0.%03d", to));
        return write(*doc);
    };
    // The bound is written as i + 1 so that versions[i + 1] stays inside the array on the last
    // round.
    for (size_t i = 0; i + 1 < std::size(versions); i++) {
        const std::string out = migrate(versions[i], versions[i + 1]);
        EXPECT_EQ(out, normalised(load(versions[i + 1]))) << versions[i] << " to " << versions[i + 1];
        EXPECT_TRUE(wellFormed(out));
    }
    // One long run must give the same document as the short runs one after another.
    EXPECT_EQ(migrate(42, 83), normalised(load(83)));
    EXPECT_EQ(migrate(83, 82), normalised(load(82)));
}

// Shows that the step to 14 depends on the document's version alone: it runs although the target
// is 13.
TEST_F(MigrationChain, VersionThirteenDocumentGetsTheStepToFourteenOnly)
{
    const std::string text = readFixture("project_v13.xml");
    const std::string out = runChain(text, 13, 11, 13);
    // The prefixed channel name proves that the step to 14 ran, and the missing timeoutValue that
    // the step to 25 did not.
    EXPECT_NE(out.find("<channel id=\"kvq.rpm\"/>"), std::string::npos);
    EXPECT_EQ(out.find("timeoutValue"), std::string::npos);
}

// ---- steps as before/after fragments of the "variables" part

bool step14(wxXmlNode* variables) { return migrateProjectTo14(variables, nullptr); }

TEST_F(MigrationChain, StepTo14GroupIds)
{
    // The value must be exactly "255" as text: " 255", "0255" and a missing value stay. The
    // variable must also lie inside a "groups" element, with or without a number after the name,
    // in the FN wrapper. Directly in the wrapper, or in the "zdx" scope, it is left alone.
    const eFragmentCase cases[] = {
        {FN "<variable id=\"groups\"><variable id=\"groupId\" value=\"255\"/></variable>" END,
         FN "<variable id=\"groups\"><variable id=\"groupId\" value=\"0\"/></variable>" END},
        {FN "<variable id=\"groups3\"><variable id=\"groupId\" value=\"255\"/><variable id=\"groupId\" value=\" 255\"/>"
            "<variable id=\"groupId\" value=\"0255\"/><variable id=\"groupId\"/></variable>" END,
         FN "<variable id=\"groups3\"><variable id=\"groupId\" value=\"0\"/><variable id=\"groupId\" value=\" 255\"/>"
            "<variable id=\"groupId\" value=\"0255\"/><variable id=\"groupId\"/></variable>" END},
        {FN "<variable id=\"groupId\" value=\"255\"/>" END, FN "<variable id=\"groupId\" value=\"255\"/>" END},
        {"<scope id=\"zdx\"><variable id=\"groups\"><variable id=\"groupId\" value=\"255\"/></variable></scope>",
         "<scope id=\"zdx\"><variable id=\"groups\"><variable id=\"groupId\" value=\"255\"/></variable></scope>"},
    };
    // step14 passes null for the logged channels, so these cases cover the edit of the variables
    // alone and also require the step to accept a document part that is null.
    expectFragments(step14, cases, std::size(cases));
}

TEST_F(MigrationChain, StepTo14LoggedChannelNames)
{
    // Covers the kinds of id the step can meet: two that get a new name with different prefixes
    // (rpm and oil), two that stay as they are (speed and nothing), a channel with no id, and one
    // that already has its prefix and must not get a second.
    auto doc = parse("<project><variables/><loggedChannels><channel id=\"rpm\"/><channel id=\"oil\"/>"
                     "<channel id=\"speed\"/><channel id=\"nothing\"/><channel/><channel id=\"kvq.speed\"/>"
                     "</loggedChannels></project>");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(migrateProjectTo14(partsOf(*doc).variables, partsOf(*doc).loggedChannels));
    EXPECT_EQ(write(*doc), normalised("<project><variables/><loggedChannels><channel id=\"kvq.rpm\"/>"
                                      "<channel id=\"kvq.diag.oil\"/><channel id=\"speed\"/><channel id=\"nothing\"/>"
                                      "<channel/><channel id=\"kvq.speed\"/></loggedChannels></project>"));
}

// Each defaultValue gets a timeoutValue with the same text, appended after the existing children
// in the same order.
TEST_F(MigrationChain, StepTo25CopiesDefaultValuesAsText)
{
    // "0x1F" must come out as "0x1F", not as 31, so the value is not parsed on the way. A
    // defaultValue without a value attribute yields an empty one. An empty item gets nothing,
    // "canbusInputsX" is not matched, and the numbered variable form "canbusInputs3" is.
    const eFragmentCase cases[] = {
        {FN "<array id=\"canbusInputs\"><item><variable id=\"defaultValue\" value=\"0x1F\"/>"
            "<variable id=\"defaultValue\" value=\"\"/></item><item/></array>" END,
         FN "<array id=\"canbusInputs\"><item><variable id=\"defaultValue\" value=\"0x1F\"/>"
            "<variable id=\"defaultValue\" value=\"\"/><variable id=\"timeoutValue\" value=\"0x1F\"/>"
            "<variable id=\"timeoutValue\" value=\"\"/></item><item/></array>" END},
        {FN "<array id=\"canbusInputsX\"><item><variable id=\"defaultValue\" value=\"1\"/></item></array>" END,
         FN "<array id=\"canbusInputsX\"><item><variable id=\"defaultValue\" value=\"1\"/></item></array>" END},
        {FN "<variable id=\"canbusInputs3\"><variable id=\"defaultValue\"/></variable>" END,
         FN "<variable id=\"canbusInputs3\"><variable id=\"defaultValue\"/><variable id=\"timeoutValue\" value=\"\"/>"
            "</variable>" END},
    };
    expectFragments(migrateProjectTo25, cases, std::size(cases));
}

// The eight variables are appended without regard to what the item holds: an item that already has
// multiplier1 keeps it with its value 4 and gets a second one with value 0.
TEST_F(MigrationChain, StepTo31AppendsEightMultipliers)
{
    std::string eight;
    for (int i = 1; i <= 8; i++)
        eight += "<variable id=\"multiplier" + std::to_string(i) + "\" value=\"0\" type=\"u16\"/>";
    const std::string before = FN "<array id=\"canbusExports\"><item><variable id=\"multiplier1\" value=\"4\"/></item>"
                                  "</array>" END;
    const std::string after = FN "<array id=\"canbusExports\"><item><variable id=\"multiplier1\" value=\"4\"/>" +
                              eight + "</item></array>" END;
    // The case stores bare pointers into the two strings above, so they must be named variables
    // that live until expectFragments returns.
    const eFragmentCase cases[] = {{before.c_str(), after.c_str()}};
    expectFragments(migrateProjectTo31, cases, std::size(cases));
}


TEST_F(MigrationChain, StepTo41Widgets)
{
    // Limits of a gauge are multiplied by ten to the power (decimalPlaces - 1). With 2 places 150
    // becomes 1500, with 3 places 0x10 is 16 and becomes 1600, and with 0 places 155 becomes 15
    // and -155 becomes -15, the fraction being dropped towards zero. Places of 5 or -1 leave the
    // limits alone, and text that is no number counts as 0. The children are handled in document
    // order: a limit that stands before its decimalPlaces is not scaled.
    const eTextCase cases[] = {
        {"<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"2\"/><variable id=\"max\" value=\"150\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"2\"/><variable id=\"max\" value=\"1500\"/></item>"},
        {"<item type=\"eUIClassicGauge\"><variable id=\"decimalPlaces\" value=\"0\"/><variable id=\"max\" value=\"155\"/>"
         "<variable id=\"min\" value=\"-155\"/></item>",
         "<item type=\"eUIClassicGauge\"><variable id=\"decimalPlaces\" value=\"0\"/><variable id=\"max\" value=\"15\"/>"
         "<variable id=\"min\" value=\"-15\"/></item>"},
        {"<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"1\"/><variable id=\"max\" value=\"150\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"1\"/><variable id=\"max\" value=\"150\"/></item>"},
        {"<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"5\"/><variable id=\"max\" value=\"150\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"5\"/><variable id=\"max\" value=\"150\"/></item>"},
        {"<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"-1\"/><variable id=\"min\" value=\"7\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"-1\"/><variable id=\"min\" value=\"7\"/></item>"},
        {"<item type=\"eUIGauge\"><variable id=\"max\" value=\"150\"/><variable id=\"decimalPlaces\" value=\"2\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"max\" value=\"150\"/><variable id=\"decimalPlaces\" value=\"2\"/></item>"},
        {"<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"3\"/><variable id=\"redlineStart\" value=\"0x10\"/>"
         "<variable id=\"max\" value=\"abc\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"3\"/><variable id=\"redlineStart\" value=\"1600\"/>"
         "<variable id=\"max\" value=\"0\"/></item>"},
        // Overflow of the 32-bit product: computed in 64 bits and clamped.
        {"<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"3\"/><variable id=\"max\" value=\"2000000000\"/>"
         "<variable id=\"min\" value=\"-2000000000\"/></item>",
         "<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"3\"/><variable id=\"max\" value=\"2147483647\"/>"
         "<variable id=\"min\" value=\"-2147483648\"/></item>"},
        {"<item type=\"eUIBarGraph\"><variable id=\"barType\" value=\"0\"/><variable id=\"width\" value=\"1\"/>"
         "<variable id=\"height\" value=\"2\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"barType\" value=\"0\"/><variable id=\"length\" value=\"1\"/>"
         "<variable id=\"width\" value=\"2\"/></item>"},
        {"<item type=\"eUIBarGraph\"><variable id=\"width\" value=\"1\"/><variable id=\"height\" value=\"2\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"length\" value=\"1\"/><variable id=\"width\" value=\"2\"/></item>"},
        {"<item type=\"eUIBarGraph\"><variable id=\"width\" value=\"1\"/><variable id=\"barType\" value=\"1\"/>"
         "<variable id=\"height\" value=\"2\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"length\" value=\"1\"/><variable id=\"barType\" value=\"1\"/>"
         "<variable id=\"length\" value=\"2\"/></item>"},
        {"<item type=\"eUIBarGraph\"><variable id=\"barType\" value=\"1\"/><variable id=\"width\" value=\"1\"/>"
         "<variable id=\"height\" value=\"2\"/><variable id=\"decimalPlaces\" value=\"0\"/>"
         "<variable id=\"max\" value=\"50\"/><variable id=\"numDecimalPointsTick\" value=\"1\"/></item>",
         "<item type=\"eUIBarGraph\"><variable id=\"barType\" value=\"1\"/><variable id=\"width\" value=\"1\"/>"
         "<variable id=\"length\" value=\"2\"/><variable id=\"decimalPlaces\" value=\"0\"/>"
         "<variable id=\"max\" value=\"5\"/><variable id=\"decimalPlacesTick\" value=\"1\"/></item>"},
        {"<item type=\"eUIGroup\"><variable id=\"spacing\" value=\"7\"/></item>",
         "<item type=\"eUIGroup\"><variable id=\"spacing\" value=\"14\"/></item>"},
        {"<item type=\"eUIGroup\"><variable id=\"spacing\" value=\"1500000000\"/></item>",
         "<item type=\"eUIGroup\"><variable id=\"spacing\" value=\"2147483647\"/></item>"},
        {"<item type=\"eUIText\"><variable id=\"decimalPlaces\" value=\"1\"/><variable id=\"numDecPoints\" value=\"2\"/>"
         "<variable id=\"max\" value=\"150\"/></item>",
         "<item type=\"eUIText\"><variable id=\"decimalPlaces\" value=\"1\"/><variable id=\"decimalPlaces\" value=\"2\"/>"
         "<variable id=\"max\" value=\"150\"/></item>"},
        {"<item type=\"eUIImage\"><variable id=\"width\" value=\"1\"/></item><item><variable id=\"spacing\" value=\"3\"/></item>",
         "<item type=\"eUIImage\"><variable id=\"width\" value=\"1\"/></item><item><variable id=\"spacing\" value=\"3\"/></item>"},
    };
    // In the bar graph cases width becomes length and height becomes width when barType is 0 or
    // absent, while barType 1 keeps width and turns height into length. Order matters here too: a
    // width in front of barType 1 is renamed as if the type were 0, which leaves two length
    // variables. Group spacing is doubled and clamped, so 1500000000 gives 2147483647 rather than
    // 3000000000.
    expectWrapped(migrateProjectTo41, widgetFragment, cases);
}

// Wraps operation rows in the newer array form, where the rows sit in a program element inside an
// item.
std::string programFragment(const std::string& rows)
{
    return FN "<array id=\"operations\"><item><program>" + rows + "</program></item></array>" END;
}

TEST_F(MigrationChain, StepTo42OperationTimes)
{
    // The type decides whether time1 and time2 become 0: types 11, written 0xB as well, and 20
    // clear them, while 3, 12, -1 and "x" keep them. Unlike the widget step, this one finds the
    // type wherever it stands in the item, so a time1 in front of type 20 is cleared too. An item
    // without a type is left alone.
    const eTextCase cases[] = {
        {"<item><variable id=\"type\" value=\"11\"/><variable id=\"time1\" value=\"5\"/><variable id=\"time2\" value=\"6\"/></item>",
         "<item><variable id=\"type\" value=\"11\"/><variable id=\"time1\" value=\"0\"/><variable id=\"time2\" value=\"0\"/></item>"},
        {"<item><variable id=\"type\" value=\"0xB\"/><variable id=\"time1\" value=\"5\"/></item>",
         "<item><variable id=\"type\" value=\"0xB\"/><variable id=\"time1\" value=\"0\"/></item>"},
        {"<item><variable id=\"type\" value=\"12\"/><variable id=\"time1\" value=\"5\"/></item>",
         "<item><variable id=\"type\" value=\"12\"/><variable id=\"time1\" value=\"5\"/></item>"},
        {"<item><variable id=\"type\" value=\"-1\"/><variable id=\"time1\" value=\"5\"/></item>"
         "<item><variable id=\"type\" value=\"x\"/><variable id=\"time2\" value=\"5\"/></item>",
         "<item><variable id=\"type\" value=\"-1\"/><variable id=\"time1\" value=\"5\"/></item>"
         "<item><variable id=\"type\" value=\"x\"/><variable id=\"time2\" value=\"5\"/></item>"},
        {"<item><variable id=\"time1\" value=\"5\"/><variable id=\"type\" value=\"3\"/></item>"
         "<item><variable id=\"time1\" value=\"5\"/><variable id=\"type\" value=\"20\"/></item>"
         "<item><variable id=\"time2\" value=\"5\"/></item>",
         "<item><variable id=\"time1\" value=\"5\"/><variable id=\"type\" value=\"3\"/></item>"
         "<item><variable id=\"time1\" value=\"0\"/><variable id=\"type\" value=\"20\"/></item>"
         "<item><variable id=\"time2\" value=\"5\"/></item>"},
    };
    expectWrapped(migrateOperationsTo42, programFragment, cases);
    // The older numbered form: the variable itself is the program.
    const eFragmentCase numbered[] = {
        {FN "<variable id=\"operations2\"><item><variable id=\"type\" value=\"1\"/><variable id=\"time2\" value=\"9\"/>"
            "</item></variable>" END,
         FN "<variable id=\"operations2\"><item><variable id=\"type\" value=\"1\"/><variable id=\"time2\" value=\"0\"/>"
            "</item></variable>" END},
    };
    expectFragments(migrateOperationsTo42, numbered, std::size(numbered));
}

TEST_F(MigrationChain, StepTo42PageBackground)
{
    // The old colour is overwritten, not converted. An item without a background variable does not
    // get one.
    const eFragmentCase cases[] = {
        {FN "<array id=\"dashboardPages\"><item><variable id=\"backgroundColor\" value=\"FF00FF\"/></item><item/></array>" END,
         FN "<array id=\"dashboardPages\"><item><variable id=\"backgroundColor\" value=\"000000\"/></item><item/></array>" END},
    };
    expectFragments(migrateDashboardPagesTo42, cases, std::size(cases));
}
}  // namespace

namespace {
TEST(MigrationSteps, HexListsBecomeDecimal)
{
    // Entries are parsed as hexadecimal and clamped to the signed 32-bit range, so 80000000 gives
    // 2147483647 and not a negative number. An entry that is not wholly a number gives 0, as 12G
    // and 8.5 do. Several spaces separate like one and a trailing space adds nothing, but a
    // leading space makes an empty first entry, so " 10" gives "0 16".
    const std::pair<const char*, const char*> cases[] = {
        {"A 1F 100", "10 31 256"}, {"ff", "255"},        {"-1", "-1"},       {"0x10", "16"},
        {"10  20", "16 32"},       {"10 ", "16"},        {" 10", "0 16"},    {"12G 8.5", "0 0"},
        {"", ""},                  {"80000000", "2147483647"}, {"-80000001", "-2147483648"},
        {"0x", "0"},               {"FFFFFFFFFFFFFFFFFFFF", "2147483647"}, {"+0Xa", "10"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(convertHexListToDecimal(in), out) << in;
}

TEST(MigrationSteps, TablesStepConvertsAxisDataOnly)
{
    // The data attribute is converted on x and y inside a table. The "ff" values in another
    // attribute, on a v element and on an x directly under tables must survive.
    auto doc = parse("<project><variables/><tables><table id=\"t\"><x data=\"A 1F\" other=\"ff\"/><y/>"
                     "<y data=\"10\"/><v data=\"ff\"/></table><x data=\"ff\"/></tables><loggedChannels/></project>");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(migrateTablesTo43(partsOf(*doc).tables));
    EXPECT_EQ(write(*doc), normalised("<project><variables/><tables><table id=\"t\"><x data=\"10 31\" other=\"ff\"/>"
                                      "<y/><y data=\"16\"/><v data=\"ff\"/></table><x data=\"ff\"/></tables>"
                                      "<loggedChannels/></project>"));
}

// The table step looks at the minimum client version, not at source and target.
TEST(MigrationSteps, TablesStepRunsUnderTheMinimumNumberOnly)
{
    const std::string text = "<project><variables/><tables><table><x data=\"10\"/></table></tables>"
                             "<loggedChannels/></project>";
    // It runs with source and target both 80 because the minimum is 42. The next call stays out
    // with a minimum of 43, even from version 1 to 84, which would pass any limit on the version.
    EXPECT_NE(runChain(text, 80, 42, 80).find("data=\"16\""), std::string::npos);
    EXPECT_NE(runChain(text, 1, 43, 84).find("data=\"10\""), std::string::npos);
}

TEST(MigrationSteps, StepTo55SetsCameraSettingsInTwoScopes)
{
    // Besides the three values to change, this holds near misses: the same id one level deeper,
    // the same id in a scope that is not concerned, and a second, empty "zdx" scope in which
    // nothing may be created.
    const std::string before =
        "<project><variables><scope id=\"zdx\"><variable id=\"cameraTempMin\" value=\"55\" type=\"u8\"/>"
        "<variable id=\"cameraTempMax\" value=\"1\"/><variable id=\"x\"><variable id=\"cameraTempMin\" value=\"5\"/>"
        "</variable></scope><scope id=\"general\"><variable id=\"cameraBaseID\" value=\"0x500\"/></scope>"
        "<scope id=\"other\"><variable id=\"cameraTempMin\" value=\"55\"/></scope><scope id=\"zdx\"/></variables>"
        "<tables/><loggedChannels/></project>";
    const std::string after =
        "<project><variables><scope id=\"zdx\"><variable id=\"cameraTempMin\" value=\"40\" type=\"u8\"/>"
        "<variable id=\"cameraTempMax\" value=\"100\"/><variable id=\"x\"><variable id=\"cameraTempMin\" value=\"5\"/>"
        "</variable></scope><scope id=\"general\"><variable id=\"cameraBaseID\" value=\"1056\"/></scope>"
        "<scope id=\"other\"><variable id=\"cameraTempMin\" value=\"55\"/></scope><scope id=\"zdx\"/></variables>"
        "<tables/><loggedChannels/></project>";
    EXPECT_EQ(runChain(before, 54, 50, 55), normalised(after));
    // The values are set, not computed from the old ones, so running the step on its own result
    // changes nothing.
    EXPECT_EQ(runChain(after, 54, 50, 55), normalised(after));  // twice equals once
    EXPECT_EQ(runChain(before, 55, 50, 55), normalised(before));
    EXPECT_EQ(runChain(before, 50, 50, 54), normalised(before));
}
}  // namespace

namespace {
// The ids under test are looked up inside the "functions" scope, so the element is placed there in
// an otherwise empty document.
std::string mobDoc(const std::string& element)
{
    return "<project><variables><scope id=\"functions\">" + element +
           "</scope></variables><tables/><loggedChannels/></project>";
}

// Builds the four variables in the order in which the step appends them. The texts are compared
// whole, so the order here is part of the expectation.
std::string mux(int start, int count, int position)
{
    return "<variable id=\"muxStartValue\" value=\"" + std::to_string(start) +
           "\"/><variable id=\"muxEndian\" value=\"1\"/><variable id=\"muxBitCount\" value=\"" + std::to_string(count) +
           "\"/><variable id=\"muxBitPosition\" value=\"" + std::to_string(position) + "\"/>";
}

TEST(MigrationSteps, StepTo80MultiplexedTypes)
{
    struct Case {
        std::string type;
        std::string members;  // empty: this type is kept and the second one (0xA0) is converted
    };
    // The old type number packs two things. The low four bits times 8 give the start value and the
    // high four bits select the bit count; the position is 64 minus the count. For 149, which is
    // 0x95, the low part 5 gives 40 and the high part 9 gives 1 bit at position 63. For 0xE3, 3
    // gives 24 and E gives 16 bits at position 48. Types 5 and "x" are not converted.
    const Case cases[] = {
        {"149", mux(40, 1, 63)}, {"0xE3", mux(24, 16, 48)}, {"128", mux(0, 8, 56)}, {"0xD0", mux(0, 8, 56)},
        {"0xF0", mux(0, 8, 56)}, {"208", mux(0, 8, 56)},    {"0xA1", mux(8, 2, 62)}, {"0xB2", mux(16, 3, 61)},
        {"0xC7", mux(56, 4, 60)}, {"5", ""},                {"x", ""},
    };
    for (const Case& c : cases) {
        // Every item has a second type, 0xA0. When the first type is converted the second must
        // stay, which shows that the step converts one type per item. When the first is no
        // multiplexed type the second is converted instead, to 2 bits at position 62.
        const std::string before = mobDoc("<array id=\"canbusMobs\"><item><variable id=\"type\" value=\"" + c.type +
                                          "\"/><variable id=\"type\" value=\"0xA0\"/></item></array>");
        const std::string after =
            c.members.empty()
                ? mobDoc("<array id=\"canbusMobs\"><item><variable id=\"type\" value=\"" + c.type +
                         "\"/><variable id=\"type\" value=\"208\"/>" + mux(0, 2, 62) + "</item></array>")
                : mobDoc("<array id=\"canbusMobs\"><item><variable id=\"type\" value=\"208\"/>"
                         "<variable id=\"type\" value=\"0xA0\"/>" + c.members + "</item></array>");
        EXPECT_EQ(runChain(before, 79, 50, 80), normalised(after)) << c.type;
    }
    // The numbered form, a missing type, and versions that do not run the step.
    const std::string numbered = mobDoc("<variable id=\"canbusMobs2\"><variable id=\"type\" value=\"149\"/></variable>"
                                        "<variable id=\"canbusMobs3\"/>");
    // The numbered variable is itself the item here, so the new variables are appended directly to
    // it, and the empty canbusMobs3 stays empty.
    EXPECT_EQ(runChain(numbered, 79, 50, 80),
              normalised(mobDoc("<variable id=\"canbusMobs2\"><variable id=\"type\" value=\"208\"/>" + mux(40, 1, 63) +
                                "</variable><variable id=\"canbusMobs3\"/>")));
    // The step needs a source below 80 and a target of at least 80: starting at 80, or stopping at
    // 79, leaves the document unchanged.
    EXPECT_EQ(runChain(numbered, 80, 50, 84), normalised(numbered));
    EXPECT_EQ(runChain(numbered, 70, 50, 79), normalised(numbered));
}

// Buttons of the first list carry the id "b" and those of the second "c", so that counting one id
// tells which list was edited.
std::string keypadDoc(const std::string& size, int buttons, int secondButtons = 0)
{
    // An empty canbusKeyboards array comes first, so the size has to be found in the second array
    // of that name.
    std::string s = "<array id=\"canbusKeyboards\"/><array id=\"canbusKeyboards\"><item><variable id=\"keyboardSize\" "
                    "value=\"" + size + "\"/></item></array><array id=\"canbusKeyboardsButtons\">";
    for (int i = 1; i <= buttons; i++)
        s += "<item><variable id=\"b\" value=\"" + std::to_string(i) + "\"/></item>";
    s += "</array><array id=\"canbusKeyboardsButtons\">";
    for (int i = 1; i <= secondButtons; i++)
        s += "<item><variable id=\"c\" value=\"" + std::to_string(i) + "\"/></item>";
    return mobDoc(s + "</array>");
}

TEST(MigrationSteps, KeypadSlotsToAndFrom83)
{
    auto run = [](const std::string& text, uint16_t v, uint16_t T, bool keypads) {
        auto doc = parse(text);
        if (!doc)
            return std::string("(not parsed)");
        runMigrationChain(partsOf(*doc), v, 50, T, keypads);
        return write(*doc);
    };
    const std::string small = keypadDoc("3", 20, 20);
    // Upgrade: 8 empty items after the 12th of the first button list only.
    const std::string up = run(keypadDoc("3", 14, 14), 82, 83, true);
    // Eight in all also shows that the second list, which has 14 items as well, received none. The
    // next two checks fix the place: between button 12 and button 13.
    EXPECT_EQ(countOf(up, "<item/>"), 8);
    EXPECT_NE(up.find("value=\"12\"/></item><item/>"), std::string::npos);
    EXPECT_NE(up.find("<item/><item><variable id=\"b\" value=\"13\""), std::string::npos);
    // Downgrade: items 13 to 20 of the first list go.
    const std::string down = run(small, 83, 82, true);
    EXPECT_EQ(countOf(down, "id=\"b\""), 12);
    EXPECT_EQ(countOf(down, "id=\"c\""), 20);
    // The 16 items end before position 20, so the removal has to stop at the end of the list: 13
    // to 16 go and 12 remain. A list of exactly 12 loses nothing.
    EXPECT_EQ(countOf(run(keypadDoc("3", 16), 85, 80, true), "id=\"b\""), 12);
    EXPECT_EQ(countOf(run(keypadDoc("3", 12), 85, 80, true), "id=\"b\""), 12);
    // Lists of 11 and 12 items.
    EXPECT_EQ(countOf(run(keypadDoc("3", 11), 82, 83, true), "<item/>"), 0);
    // With 12 items the insertion point is the end of the list, so the eight empty items are
    // appended. With 11 there is no 12th item to insert after, and nothing is added.
    EXPECT_NE(run(keypadDoc("3", 12), 82, 83, true).find("value=\"12\"/></item><item/><item/><item/><item/><item/>"
                                                          "<item/><item/><item/></array>"),
              std::string::npos);
    // Not acting: large or negative keypad size, build setting off, 83 to 83.
    for (const char* size : {"12", "-1", "10"})
        EXPECT_EQ(run(keypadDoc(size, 14), 82, 83, true), normalised(keypadDoc(size, 14))) << size;
    // Size 9 is used with the setting off, below the size 10 that the loop above shows as already
    // too large.
    EXPECT_EQ(run(keypadDoc("9", 14), 82, 83, false), normalised(keypadDoc("9", 14)));
    EXPECT_EQ(run(small, 83, 82, false), normalised(small));
    EXPECT_EQ(run(small, 83, 83, true), normalised(small));
    // Inserting then removing gives the list back.
    for (int n : {12, 13, 19})
        EXPECT_EQ(run(run(keypadDoc("3", n), 82, 83, true), 83, 82, true), normalised(keypadDoc("3", n))) << n;
}
}  // namespace
