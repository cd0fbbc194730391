/*
 * Checks the conversion between text and numbers, the natural ordering of names, and small vector
 * and position calculations, mostly with tables of inputs and expected results. Parsers are tested
 * on what they do to the output or default on failure as well as on what they accept. Number and
 * character handling can depend on the process-wide locale, so the tests that switch it put the
 * earlier setting back for those that follow. The ordering is checked first on chosen pairs, then
 * on random names for the properties that std::sort relies on.
 */
#include "foundation/number_functions.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// The default of -99 is not the value of any text here, so it always marks a refusal. Leading
// blanks are accepted but trailing ones are not. Hex takes no minus sign and must fit a positive
// int: 0x7FFFFFFF passes, 0x80000000 does not. Decimal reaches down to INT32_MIN.
TEST(ParseIntOrDefault, HexPrefixDecimalAndFailures)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"0x1A", 26},         {"0X1a", 26},         {"26 ", -99},       {" 26", 26},
                 {"-5", -5},           {"+7", 7},            {"0xFFFFFFFF", -99}, {"0x7FFFFFFF", 0x7FFFFFFF},
                 {"0x80000000", -99},  {"-0x5", -99},        {"", -99},           {"0x", -99},
                 {"2147483648", -99},  {"-2147483648", INT32_MIN}, {"12ab", -99}, {"0x 1", -99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIntOrDefault(c.text, -99), c.expected);
    }
}

TEST(ParseInt, OutHoldsTheLeadingNumber)
{
    struct Case {
        const char* text;
        bool ok;
        int out;
    } cases[] = {{"42", true, 42}, {"12ab", false, 12}, {"abc", false, 0}, {"99999999999", false, 0},
                 {" -3", true, -3}, {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no case expects, which shows that parseInt writes out on failure too:
        // 12 for "12ab", and 0 rather than a clamped value when the number overflows.
        int out = 77;
        EXPECT_EQ(parseInt(c.text, out), c.ok);
        EXPECT_EQ(out, c.out);
    }
}

TEST(ParseBool, OnlyZeroAndOne)
{
    EXPECT_TRUE(parseBoolOrDefault("1", false));
    EXPECT_FALSE(parseBoolOrDefault("0", true));
    EXPECT_TRUE(parseBoolOrDefault("true", true));
    // A leading blank is refused here, although the integer parsers accept it.
    EXPECT_FALSE(parseBoolOrDefault(" 1", false));
    bool out = true;
    EXPECT_FALSE(parseBool("yes", out));
    // The failed parse has overwritten the initial true with false.
    EXPECT_FALSE(out);
    EXPECT_TRUE(parseBool("1", out));
    EXPECT_TRUE(out);
}

// Runs its tests under a given LC_NUMERIC locale and restores the previous one afterwards.
class LocaleParsing : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Passing a null locale only queries. The name is copied into a string because a later
        // setlocale call may overwrite the returned text.
        old = std::setlocale(LC_NUMERIC, nullptr);
        // A fatal failure in SetUp skips the test body, so the checks never run under the wrong
        // locale; TearDown still runs.
        if (!std::setlocale(LC_NUMERIC, GetParam()))
            FAIL() << "locale " << GetParam() << " missing (install-deps.sh installs locales-all)";
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, old.c_str()); }
    std::string old;
};

// Point and comma both work as the decimal separator, whichever of them the active locale uses.
TEST_P(LocaleParsing, FileNumbersReadTheSame)
{
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault("1.5", -1), 1.5);
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault("-0.25", -1), -0.25);
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault(" 3", -1), 3);
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault("abc", -1), -1);
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault("1.5x", -1), -1);
    // A decimal comma as a user types it.
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault("1,5", -1), 1.5);
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault("-0,25", -1), -0.25);
    EXPECT_FLOAT_EQ(parseFloatOrDefault("2,75", -1), 2.75f);
    EXPECT_FLOAT_EQ(parseFloatOrDefault("2.75", -1), 2.75f);
    double out = 9;
    EXPECT_FALSE(tryParseDouble("xyz", out));
    // A failed tryParseDouble leaves out as it was, unlike parseInt and parseBool.
    EXPECT_EQ(out, 9);
    EXPECT_TRUE(tryParseDouble("1e3", out));
    EXPECT_EQ(out, 1000);
    // Written numbers never depend on the locale.
    EXPECT_EQ(formatShortest(2.5), "2.5");
    // 1.25 is exact in binary and lies midway between 1.2 and 1.3; the tie goes to the even digit.
    EXPECT_EQ(formatDouble(1.25, 1), "1.2");
    EXPECT_EQ(formatDouble(-3.14159, 3), "-3.142");
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleParsing, ::testing::Values("C", "de_DE.UTF-8"));

// The result is laid out as RRGGBBAA. Up to six digits are read as one number and get alpha FF, so
// "12345" becomes 012345 and a lone "#" becomes opaque black. Eight digits bring their own alpha,
// which the opaque flag replaces by FF. An empty text, other characters or nine digits give the
// default, 7.
TEST(ParseHexColour, DefaultsPrefixAndAlpha)
{
    struct Case {
        const char* text;
        bool opaque;
        uint32_t expected;
    } cases[] = {{"", false, 7},           {"#00FF00", false, 0x00FF00FF}, {"zz", false, 7},
                 {"FF0000", false, 0xFF0000FF}, {"FF000080", false, 0xFF000080}, {"FF000080", true, 0xFF0000FF},
                 {"12345", false, 0x012345FF},  {"#", false, 0xFF},              {"123456789", false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHexColour(c.text, 7, c.opaque), c.expected);
    }
}

// At most nine decimals are written and trailing zeros are dropped, along with the point if
// nothing follows it. 1e-10 therefore becomes plain "0", without a sign or exponent.
TEST(FormatShortest, FewestDecimals)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {{2, "2"},          {2.5, "2.5"},   {0.1, "0.1"}, {1.0 / 3, "0.333333333"},
                 {1e-10, "0"},      {-1.75, "-1.75"}, {123456.125, "123456.125"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatShortest(c.value), c.text);
    }
    EXPECT_EQ(formatInt(-12), "-12");
    EXPECT_EQ(formatBool(true), "1");
    EXPECT_EQ(formatBool(false), "0");
}

// Digit runs compare by value, so 2 comes before 10 and "a01" equals "a1"; letters compare without
// regard to case. Results are exactly -1, 0 or 1, and swapping the sides must negate them.
TEST(CompareNatural, PersonsOrder)
{
    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        int expected;
    } cases[] = {{L"out2", L"out10", -1}, {L"Out2", L"out2", 0},   {L"a01", L"a1", 0},
                 {L"ab", L"abc", -1},     {L"x10y", L"x10z", -1}, {L"abc", L"ab", 1},
                 {L"", L"", 0},           {L"", L"a", -1},        {L"sn123456789012", L"sn123456789013", -1},
                 {L"sn999999999999", L"sn1000000000000", -1},     {L"a2b", L"a2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.left) + " vs " + wxString(c.right));
        EXPECT_EQ(compareNatural(c.left, c.right), c.expected);
        EXPECT_EQ(compareNatural(c.right, c.left), -c.expected);
    }
    // Consistent also where upper and lower case folding disagree (long s).
    std::string oldCtype = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // The long s has S as its upper case but is its own lower case. Folding up puts the first text
    // before "sb"; folding down puts it after "t". A comparison that mixed the two could go round
    // in a circle, which the loops over all 27 triples would reveal.
    const wchar_t* ring[] = {L"\u017fa", L"sb", L"t"};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                if (compareNatural(ring[i], ring[j]) < 0 && compareNatural(ring[j], ring[k]) < 0) {
                    EXPECT_LT(compareNatural(ring[i], ring[k]), 0) << i << j << k;
                }
    std::setlocale(LC_CTYPE, oldCtype.c_str());
    EXPECT_EQ(compareNaturalA("IN3", "in3"), 0);
    EXPECT_EQ(compareNaturalA("a9", "a10"), -1);
    EXPECT_EQ(compareNaturalA("a", "b"), -1);
    EXPECT_EQ(compareNaturalA("x123456789012", "x99"), 1);
    EXPECT_EQ(compareNaturalA("\xE9", "a"), -1);  // bytes above 0x7F count as negative
    EXPECT_EQ(compareNaturalA("a\xE9", "a"), 1);  // ... but a longer text stays the greater
    EXPECT_EQ(compareNaturalA("a", "a\xE9"), -1);
}

namespace {
// The fixed seed gives the same names on every run, so a failure can be repeated.
std::vector<std::string> randomNames(size_t n)
{
    std::mt19937 rng(12345);
    const char pieces[] = "aAbB_-.xX0";
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) {
        std::string s;
        int parts = int(rng() % 4) + 1;
        for (int p = 0; p < parts; ++p) {
            if (rng() % 2) {
                // About a third of the digit runs have 12 digits, too many for 32 bits.
                // Neighbouring digit parts also join into one run, of up to 4 * 12 = 48 digits.
                int digits = (rng() % 3 == 0) ? 12 : int(rng() % 4) + 1;
                for (int d = 0; d < digits; ++d)
                    s += char('0' + rng() % 10);
            } else {
                int letters = int(rng() % 3) + 1;
                for (int l = 0; l < letters; ++l)
                    s += pieces[rng() % (sizeof pieces - 1)];
            }
        }
        names.push_back(s);
    }
    return names;
}

// Checks irreflexivity, asymmetry and transitivity of "less" and of its equivalence on a sample.
template <typename Less>
void expectStrictWeakOrder(const std::vector<std::string>& names, Less less)
{
    // Tries all triples of the first 60 names, 216,000 of them, so names must hold at least that
    // many. The cost grows with the cube of k.
    const size_t k = 60;
    for (size_t i = 0; i < k; ++i) {
        ASSERT_FALSE(less(names[i], names[i]));
        for (size_t j = 0; j < k; ++j) {
            bool ij = less(names[i], names[j]), ji = less(names[j], names[i]);
            ASSERT_FALSE(ij && ji);
            for (size_t m = 0; m < k; ++m) {
                bool jm = less(names[j], names[m]);
                if (ij && jm) {
                    ASSERT_TRUE(less(names[i], names[m])) << names[i] << " " << names[j] << " " << names[m];
                }
                // Two names are equivalent when neither is less, as with "a01" and "a1". This must
                // carry over from i and j, j and m to i and m, or sorting could not group equal
                // names.
                bool eqij = !ij && !ji, eqjm = !jm && !less(names[m], names[j]);
                if (eqij && eqjm) {
                    ASSERT_TRUE(!less(names[i], names[m]) && !less(names[m], names[i]));
                }
            }
        }
    }
}
} // namespace

TEST(CompareNatural, StrictWeakOrderingOnRandomNames)
{
    std::vector<std::string> names = randomNames(10000);
    auto wide = [](const std::string& a, const std::string& b) {
        return compareNatural(wxString(a), wxString(b)) < 0;
    };
    auto narrow = [](const std::string& a, const std::string& b) { return compareNaturalA(a.c_str(), b.c_str()) < 0; };
    expectStrictWeakOrder(names, wide);
    expectStrictWeakOrder(names, narrow);
    // std::function gives the two lambdas, which have different types, one common type to loop
    // over.
    for (auto less : {std::function<bool(const std::string&, const std::string&)>(wide),
                      std::function<bool(const std::string&, const std::string&)>(narrow)}) {
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end(), less);
        // Only a neighbour that is strictly less than its predecessor is an error; equivalent
        // names may stand side by side in either order.
        for (size_t i = 1; i < sorted.size(); ++i)
            ASSERT_FALSE(less(sorted[i], sorted[i - 1])) << sorted[i - 1] << " / " << sorted[i];
    }
}

TEST(Vec3, Arithmetic)
{
    Vec3 a{1, 2, 3}, b{4, 5, 6};
    EXPECT_EQ(Vec3::dot(a, b), 32);
    Vec3 c = Vec3::cross(a, b);
    EXPECT_EQ(c.x, -3);
    EXPECT_EQ(c.y, 6);
    EXPECT_EQ(c.z, -3);
    EXPECT_DOUBLE_EQ((Vec3{3, 4, 0}).length(), 5);
    // Very short vectors are not brought to length 1: the expected 0.1 is 0.0001 divided by 0.001,
    // not by the vector's own length.
    Vec3 n = (Vec3{0, 0, 0.0001}).normalized();
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_DOUBLE_EQ(n.z, 0.1);
    EXPECT_DOUBLE_EQ((Vec3{0, 0, 2}).normalized().z, 1);
}

// Positions are whole numbers of 1e-7 degree, so 900000000 is 90 degrees. The x axis leaves the
// sphere at latitude and longitude 0, y at 90 degrees east and z at the north pole. At -45 and 45
// degrees x is r * cos 45 * cos 45 = r / 2.
TEST(Vec3, GpsPositionsOnTheSphere)
{
    struct Case {
        int32_t latitude, longitude;
        double x, y, z;
    };
    const double r = 6371000;
    const Case cases[] = {
        {0, 0, r, 0, 0},
        {900000000, 0, 0, 0, r},
        {0, 900000000, 0, r, 0},
        {0, -1800000000, -r, 0, 0},
        {-450000000, 450000000, r / 2, r / 2, -r * std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        const Vec3 v = gpsToCartesian(c.latitude, c.longitude);
        EXPECT_NEAR(v.x, c.x, 1e-6) << c.latitude << " " << c.longitude;
        EXPECT_NEAR(v.y, c.y, 1e-6);
        EXPECT_NEAR(v.z, c.z, 1e-6);
    }
    // 1e-7 degree of latitude is 1.1 cm.
    const Vec3 a = gpsToCartesian(500000000, 144000000), b = gpsToCartesian(500000001, 144000000);
    // A float in the millions moves in steps of 0.125 or more, so a difference of about 0.011
    // shows only if the coordinates are computed in double precision.
    EXPECT_NEAR((Vec3{a.x - b.x, a.y - b.y, a.z - b.z}).length(), r * 3.14159265358979 / 180 / 1e7, 1e-6);
}

TEST(ParseDecimal, TheLocalesSeparatorThenThePointAsIt)
{
    struct Case {
        int language;
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {wxLANGUAGE_ENGLISH_US, "1.5", true, 1.5},   {wxLANGUAGE_ENGLISH_US, "1,5", false, 0},
        {wxLANGUAGE_ENGLISH_US, "-5", true, -5},     {wxLANGUAGE_ENGLISH_US, "5-", false, 0},
        {wxLANGUAGE_ENGLISH_US, "", false, 0},       {wxLANGUAGE_ENGLISH_US, "1e400", false, 0},
        {wxLANGUAGE_GERMAN, "1,5", true, 1.5},       {wxLANGUAGE_GERMAN, "1.5", true, 1.5},
        {wxLANGUAGE_GERMAN, "1.234,5", false, 0},    {wxLANGUAGE_GERMAN, " -2,25", true, -2.25},
    };
    for (const Case& c : cases) {
        // The locale is in force while this object lives, and its destructor brings back the
        // previous one, so it has to be created inside the loop, before parsing.
        wxLocale locale(c.language, wxLOCALE_DONT_LOAD_DEFAULT);
        double v = 0;
        EXPECT_EQ(parseDecimal(c.text, v), c.ok) << c.text;
        // A refused text leaves v at 0. That includes "1e400", which is too large for a double,
        // and "1.234,5", as grouping separators are not accepted.
        EXPECT_EQ(v, c.ok ? c.value : 0.0) << c.text;
    }
}
