// Firmware version texts: the parts attribute, packed versions, the digit rules, single
// versions, open-ended versions and ranges, and the two messages.
#include "core/firmware_version_syntax.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// The prompt recorder is shared between tests, so it is emptied before each one; several tests
// here count its records or expect none.
class VersionTexts : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().reset(); }
    // The number decides how many digits the second part of a two-part version must have: in these
    // tables 42 asks for three, 401 for two, and 200 and 500 for one.
    static eVersionSyntax rulesOf(const char* number)
    {
        eVersionSyntax s;
        s.setDigitsFromNumber(number);
        return s;
    }
};

// Each part takes three decimal places in the packed value: 2.123 becomes 2 * 1000 + 123 = 2123,
// and 2.123.4 becomes 2 * 1000000 + 123 * 1000 + 4 = 2123004. Packed values therefore sort like
// the versions.
TEST_F(VersionTexts, DigitRulesAndSingleVersions)
{
    struct Case {
        const char* rulesFrom;
        const char* text;
        bool threePart;
        bool valid;
        uint32_t value;
    };
    const Case cases[] = {
        {"42", "2.123", false, true, 2123},
        {"42", "2.12", false, false, 0},      // two digits where three are required
        {"42", "2.123.4", true, true, 2123004},
        {"401", "1.12", false, true, 1012},
        {"401", "1.12.1", true, false, 0},    // a three-part version's second part has one digit
        {"401", "1.1.1", true, true, 1001001},
        {"200", "100.2", false, true, 100002},
        {"200", "100.23", false, false, 0},
        {"42", "2.123.4", false, false, 0},   // three parts where two are wanted
        {"42", "2", false, false, 0},
        {"42", "1234.123", false, false, 0},  // at most three digits a part
        {"42", "2.1a3", false, false, 0},
        {"42", "", false, false, 0},
        {"abc", "2.123", false, true, 2123},  // no number: the rules below 100
    };
    for (const Case& c : cases) {
        // The last argument is false, which keeps a bad text silent; the check after the loop
        // relies on it.
        const ePackedVersion v = rulesOf(c.rulesFrom).parseVersion(c.text, c.threePart, false);
        EXPECT_EQ(v.valid, c.valid) << c.rulesFrom << " " << c.text;
        // The value is compared only for a valid result.
        if (c.valid)
            EXPECT_EQ(v.value, c.value) << c.text;
    }
    EXPECT_TRUE(testPrompt().records().empty());
    EXPECT_EQ(packVersion2(84, 5).value, 84005u);
    EXPECT_EQ(packVersion3(2, 123, 1).value, 2123001u);
    EXPECT_TRUE(isDigitsUpTo("123", 3));
    EXPECT_FALSE(isDigitsUpTo("1234", 3));
    EXPECT_FALSE(isDigitsUpTo("", 3));
    EXPECT_FALSE(isDigitsUpTo("1-", 3));
}

// Ranges include both ends. An open end is stored as the largest packed value, 999.999 or
// 999.999.999, and the latter still fits in 32 bits.
TEST_F(VersionTexts, RangeLists)
{
    const eVersionSyntax rules = rulesOf("42");
    eVersionRangeList list = rules.parseVersionList("2.123+", false, false);
    ASSERT_TRUE(list.valid);
    ASSERT_EQ(list.ranges.size(), 1u);
    EXPECT_EQ(list.ranges[0].lowest, 2123u);
    EXPECT_EQ(list.ranges[0].highest, 999999u);
    EXPECT_EQ(rules.parseVersionList("2.123.1+", true, false).ranges[0].highest, 999999999u);
    list = rules.parseVersionList("2.123-2.127", false, false);
    ASSERT_TRUE(list.valid);
    EXPECT_EQ(list.ranges[0].lowest, 2123u);
    EXPECT_EQ(list.ranges[0].highest, 2127u);
    EXPECT_TRUE(list.contains(packVersion2(2, 125)));
    EXPECT_FALSE(list.contains(packVersion2(2, 128)));
    // A default packed version is not valid, so no range may contain it.
    EXPECT_FALSE(list.contains(ePackedVersion{}));
    // Both versions are well formed; the range is refused because its ends are reversed.
    EXPECT_FALSE(rules.parseVersionList("2.127-2.123", false, false).valid);
    // The list stops at the first bad piece, keeping what came before.
    list = rules.parseVersionList("2.123,abc,2.124", false, false);
    EXPECT_FALSE(list.valid);
    ASSERT_EQ(list.ranges.size(), 1u);
    EXPECT_EQ(list.ranges[0].lowest, 2123u);
    EXPECT_FALSE(list.contains(packVersion2(2, 123))) << "a list that is not valid holds nothing";
    // Empty text is a valid list without ranges, whereas parseVersion refuses empty text.
    list = rules.parseVersionList("", false, false);
    EXPECT_TRUE(list.valid);
    EXPECT_TRUE(list.ranges.empty());
    list = rules.parseVersionList("2.123,2.130-2.140", false, false);
    EXPECT_TRUE(list.valid);
    EXPECT_EQ(list.ranges.size(), 2u);
    EXPECT_TRUE(testPrompt().records().empty());
}

// The examples in a message must follow the digit rule in force, or the user would be shown a form
// that is refused again.
TEST_F(VersionTexts, MessagesNameTheTextAndTheRulesExamples)
{
    struct Case {
        const char* rulesFrom;
        bool threePart;
        const char* single;
        const char* list;
    };
    const Case cases[] = {
        {"42", false, "'2.123'", "'2.123' lub '2.123+' lub '2.123-2.127'"},
        {"42", true, "'2.123.1'", "'2.123.1' lub '2.123.1+' lub '2.123.1-2.123.7'"},
        {"401", false, "'1.12'", "'1.12' lub '1.12+' lub '1.12-1.13'"},
        {"401", true, "'100.2.1'", "'100.2.1' lub '100.2.1+' lub '100.2.1-100.2.7'"},  // its rule is 1
        {"500", false, "'100.2'", "'100.2' lub '100.2+' lub '100.2-100.7'"},
    };
    for (const Case& c : cases) {
        // Each parse must add exactly one record, so the recorder is emptied before both of them.
        testPrompt().reset();
        const eVersionSyntax rules = rulesOf(c.rulesFrom);
        EXPECT_FALSE(rules.parseVersion("x.y", c.threePart, true).valid);
        ASSERT_EQ(testPrompt().records().size(), 1u);
        // The text has letters outside ASCII, so it must be converted explicitly from UTF-8.
        EXPECT_EQ(testPrompt().last().message,
                  wxString::FromUTF8("Wersja ma nieprawidłowy format: 'x.y'.\n \nPrzykładowa postać: ") + c.single);
        EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
        EXPECT_EQ(testPrompt().last().style & wxICON_ERROR, wxICON_ERROR);
        testPrompt().reset();
        // The first piece breaks the rules in all five rows, for instance because 1.0 has one
        // digit where 42 wants three. Only that piece is named; "bad" after it brings no second
        // message.
        EXPECT_FALSE(rules.parseVersionList("9.999-1.0,bad", c.threePart, true).valid);
        ASSERT_EQ(testPrompt().records().size(), 1u);
        EXPECT_EQ(testPrompt().last().message,
                  wxString::FromUTF8("Wersja ma nieprawidłowy format: '9.999-1.0'.\n \nMożna użyć: ") + c.list +
                      wxString::FromUTF8(".\nPo przecinku można podać parę wersji."));
    }
}

// An unknown piece is reported once and skipped, and the pieces after it are still read.
TEST_F(VersionTexts, PartsAttribute)
{
    const eFirmwareVersionAttribute a("FW:53.2 XX:1 SFW:1.0 TW:3 TC:4 FW:53.3");
    EXPECT_EQ(a.fw, "53.3") << "a later piece replaces an earlier one";
    EXPECT_EQ(a.sfw, "1.0");
    EXPECT_EQ(a.tw, "3");
    EXPECT_EQ(a.tc, "4");
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Unknown version sub-attribute 'XX:1'.");
    eFirmwareVersionAttribute b;
    b.sfw = "1.2";
    b.tc = "7";
    // Empty parts are left out, with no stray spaces.
    EXPECT_EQ(b.format(), "SFW:1.2 TC:7");
    EXPECT_EQ(eFirmwareVersionAttribute().format(), "");
    // The output order is fixed as SFW, FW, TW, TC, whatever the order of the input.
    EXPECT_EQ(a.format(), "SFW:1.0 FW:53.3 TW:3 TC:4");
}

} // namespace
