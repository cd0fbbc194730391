// A pane's settings map: typed values stored as text, the same in a comma locale as in "C".
#include "ui/docking/pane_settings.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Runs each case in "C", in German, and in whatever locale the environment names.
class PaneSettingsLocale : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The text setlocale returns may be overwritten by the next call, so it is copied before
        // the locale changes.
        saved = std::setlocale(LC_ALL, nullptr);
        // A locale that is not installed gives null and fails the test here, instead of letting it
        // pass in the old locale.
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam();
    }
    void TearDown() override { std::setlocale(LC_ALL, saved.c_str()); }

    std::string saved;
    ePaneSettings settings;
};

// German writes a decimal comma, which is what would show up in the stored text if a setter used
// the locale.
INSTANTIATE_TEST_SUITE_P(Locales, PaneSettingsLocale, testing::Values("C", "de_DE.UTF-8", ""));

TEST_P(PaneSettingsLocale, SettersStoreTextWithAPoint)
{
    struct Case {
        double value;
        uint8_t decimals;
        const char* stored;
    };
    // The number of decimals is kept even when they are zeros, and 1234.5 gets no thousands
    // separator, though German has one. -0.5 without decimals rounds to zero but keeps its sign,
    // hence "-0".
    const std::vector<Case> cases = {{3.14159, 2, "3.14"}, {1234.5, 3, "1234.500"}, {-0.5, 0, "-0"},
                                     {2.0, 1, "2.0"}};
    for (const Case& c : cases) {
        settings.setDouble("d", c.value, c.decimals);
        EXPECT_EQ(settings.get("d"), c.stored) << c.value;
    }
    settings.setFloat("f", 0.25f, 3);
    EXPECT_EQ(settings.get("f"), "0.250");
    settings.setInt("i", -7);
    EXPECT_EQ(settings.get("i"), "-7");
    settings.setBool("t", true);
    settings.setBool("n", false);
    EXPECT_EQ(settings.get("t"), "1");
    EXPECT_EQ(settings.get("n"), "0");
}

TEST_P(PaneSettingsLocale, GetDoubleReadsPointAndComma)
{
    // The default 9 differs from the stored numbers, so a result of 9 can only be the fallback. It
    // is expected for text that is no number and for empty text.
    settings.set("comma", "0,25");
    settings.set("point", "0.25");
    settings.set("word", "abc");
    settings.set("empty", "");
    EXPECT_DOUBLE_EQ(settings.getDouble("comma", 9), 0.25);
    EXPECT_DOUBLE_EQ(settings.getDouble("point", 9), 0.25);
    EXPECT_DOUBLE_EQ(settings.getDouble("word", 9), 9);
    EXPECT_DOUBLE_EQ(settings.getDouble("empty", 9), 9);
    EXPECT_DOUBLE_EQ(settings.getDouble("missing", -1.5), -1.5);
    EXPECT_FLOAT_EQ(settings.getFloat("point", 9), 0.25f);
    // What setDouble stored reads back in every locale.
    settings.setDouble("round", 3.14159, 2);
    // Only the two stored decimals come back: 3.14159 is written as "3.14" and the rest is lost.
    EXPECT_DOUBLE_EQ(settings.getDouble("round", 0), 3.14);
}

// Reading takes the number at the start of the text and ignores what follows it. Text without a
// number reads as 0 and false, and not as the default, which is kept for a missing key and for
// empty text.
TEST(PaneSettings, IntAndBoolReadALeadingNumber)
{
    ePaneSettings settings;
    struct Case {
        const char* text;
        int asInt;
        bool asBool;
    };
    // " -12abc" gives -12, past the leading blank and up to the first letter. Numbers too large
    // for an int stop at its limits instead of wrapping. The lowest int is written as a
    // subtraction because 2147483648 itself does not fit an int.
    const std::vector<Case> cases = {{"0", 0, false},   {"2", 2, true},        {"yes", 0, false},
                                     {" -12abc", -12, true}, {"+5", 5, true}, {"99999999999", 2147483647, true},
                                     {"-99999999999", -2147483647 - 1, true}};
    for (const Case& c : cases) {
        settings.set("k", c.text);
        EXPECT_EQ(settings.getInt("k", 77), c.asInt) << c.text;
        // The default passed in is the opposite of the expected answer, so returning it would
        // fail.
        EXPECT_EQ(settings.getBool("k", !c.asBool), c.asBool) << c.text;
    }
    EXPECT_EQ(settings.getInt("missing", 77), 77);
    EXPECT_TRUE(settings.getBool("missing", true));
    EXPECT_FALSE(settings.getBool("missing", false));
    settings.set("empty", "");
    EXPECT_EQ(settings.getInt("empty", 5), 5);
    EXPECT_TRUE(settings.getBool("empty", true));
}

TEST(PaneSettings, EmptyTextGivesTheDefaultButGetGivesIt)
{
    ePaneSettings settings;
    settings.set("empty", "");
    EXPECT_EQ(settings.getString("empty", "fallback"), "fallback");
    // The plain getter still tells that the key is there with empty text, and the size of 1 counts
    // it as an entry.
    EXPECT_EQ(settings.get("empty"), "");
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.getString("missing", "fallback"), "fallback");
    // Both setters write to the same entry, so the later one replaces the earlier value whatever
    // its type.
    settings.setString("name", "x");
    settings.set("name", "y");
    EXPECT_EQ(settings.getString("name", "fallback"), "y");
}

// The attribute order ElementTree reads back: keys ascending by code unit, "s." in front.
TEST(PaneSettings, WriteAttributesInCodeUnitOrder)
{
    ePaneSettings settings;
    // Set out of order on purpose, so the sorted result cannot come from the order of insertion.
    settings.set("b", "2");
    settings.set("Z", "upper");
    settings.set("a", "1");
    settings.set("cw.name", "120");
    settings.set(wxString::FromUTF8("\xc3\xa9"), "e acute");
    wxXmlNode element(wxXML_ELEMENT_NODE, "window");
    settings.writeAttributes(&element);
    std::vector<std::pair<std::string, std::string>> written;
    for (wxXmlAttribute* a = element.GetAttributes(); a; a = a->GetNext())
        written.emplace_back(a->GetName().utf8_string(), a->GetValue().utf8_string());
    // Capital Z (0x5A) comes before a (0x61), and the accented letter (0xE9) after all of ASCII.
    // An alphabetical sort that ignores case would put Z last among the plain letters.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"s.Z", "upper"}, {"s.a", "1"}, {"s.b", "2"}, {"s.cw.name", "120"}, {"s.\xc3\xa9", "e acute"}};
    EXPECT_EQ(written, expected);
}

// The same order as Python's ElementTree reads it back from a saved file.
TEST(PaneSettings, WrittenAttributesReadBackInOrderByElementTree)
{
    ePaneSettings settings;
    settings.set("zoom", "2");
    settings.set("Zebra", "z");
    settings.set("cw.name", "120");
    // Quote, ampersand and angle bracket have to be escaped in an attribute, or the saved file
    // would not parse or would give another value.
    settings.set("a-b", "x\"y<&");
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "window");
    // The document owns the root from here on and deletes it, so the test must not.
    document.SetRoot(root);
    settings.writeAttributes(root);
    const std::string path = eTestEnv::freshFolder("pane-settings") + "/window.xml";
    ASSERT_TRUE(document.Save(wxString::FromUTF8(path)));
    std::string out;
    // The script prints the attributes as a list of pairs, which makes their order part of the
    // compared text. Error output ends up in the failure message through the same string.
    const int status = eTestEnv::run(eTestEnv::python() +
                                         " -c \"import sys, xml.etree.ElementTree as t; "
                                         "print(list(t.parse(sys.argv[1]).getroot().attrib.items()))\" " + path,
                                     &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "[('s.Zebra', 'z'), ('s.a-b', 'x\"y<&'), ('s.cw.name', '120'), ('s.zoom', '2')]\n");
}

} // namespace
