// The Simple CAN API document: the page on disk, its rows and value tables, its messages.
#include "model/compact/kd_simple_can_api.h"
#include "foundation/default_browser.h"
#include "support/compact/kd_export_device.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

std::string writeApi(eKDExportDevice& d, const std::string& name)
{
    const std::string path = kdExportOutputPath(name + ".html");
    exportSimpleCanApi(d.device(), d.descriptor, path, nullptr, false);
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --html --noout '" + path + "' 2>&1", &output), 0) << output;
    EXPECT_EQ(output, "");
    return eTestEnv::readFile(path);
}

eKDDescriptorBuilder parameters(const std::vector<eKDVar>& variables, uint16_t imageSize = 64)
{
    eKDDescriptorBuilder b;
    b.littleEndian(false).requiredVersion(2, 5).variablesSize(imageSize);
    for (const eKDVar& v : variables)
        b.add(v);
    return b;
}

std::string categoryRow(const std::string& text)
{
    return kdCrlf("\t<TR>\n\t\t<TD COLSPAN=11 VALIGN=TOP BGCOLOR=\"#CCCCCC\"> <P> <FONT size=\"2\"> <B> " + text +
                  " </B> </FONT> <P> </TD>\n\t</TR>\n");
}

} // namespace

TEST(SimpleCanApi, TrimmedNumbers)
{
    const struct {
        double value;
        const char* text;
    } reals[] = {{0.5, "0.5"}, {2, "2.0"}, {0.1234567, "0.1234567"}, {-40, "-40.0"}, {0.01, "0.01"}, {0, "0.0"}};
    for (const auto& c : reals) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatTrimmedReal(c.value), c.text);
    }
    const struct {
        double low, high;
        const char* text;
    } ranges[] = {
        {1.5, 2.25, "1.50 &ndash; 2.25"},
        {-10, 10, "-10.0 &ndash; 10.0"},
        {-10.05, 10, "-10.05 &ndash; 10.00"},
        {0, 0.001, "0.000 &ndash; 0.001"},
    };
    for (const auto& c : ranges) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatTrimmedRealRange(c.low, c.high), c.text);
    }
}

TEST(SimpleCanApi, ParameterRows)
{
    const struct {
        eKDVar variable;
        std::vector<std::string> cells;
    } cases[] = {
        {eKDVar::s16("Trim\n%", 0).limits(-1000, 1000).withDefault(250).scaled(1, 50012, 0),
         {"Trim", "0", "0", "signed", "-1000 &ndash; 1000", "250", "1 / 100", "0.01", "2.5", "-10.0 &ndash; 10.0", "%"}},
        {eKDVar::s16("Trim", 0).limits(-1005, 1000).withDefault(0).scaled(1, 50012, 0),
         {"Trim", "0", "0", "signed", "-1005 &ndash; 1000", "0", "1 / 100", "0.01", "0.0", "-10.05 &ndash; 10.00", ""}},
        {eKDVar::u8("Gain", 0).limits(0, 20).withDefault(3).scaled(10, 1, 0),
         {"Gain", "0", "0", "unsigned", "0 &ndash; 20", "3", "10 / 1", "10.0", "30", "0 &ndash; 200", ""}},
        {eKDVar::s8("Low", 0).limits(-5, 5).withDefault(-2).scaled(3, 0, 0),
         {"Low", "0", "0", "signed", "-5 &ndash; 5", "-2", "3 / 1", "3.0", "-6", "-15 &ndash; 15", ""}},
        {eKDVar::u32("Rx id", 0).withRole(0x50).limits(0, int32_t(0xFFFFFFFF)).withDefault(0x7E8).scaled(5, 7, 0),
         {"Rx id", "0", "0", "unsigned", "any", "0x7E8", "5 / 7", "0.7142857", "0x7E8", "any", ""}},
        {eKDVar::u16("Tx id", 0).withRole(0x23).limits(0x100, 0x7FF).withDefault(0x12),
         {"Tx id", "0", "0", "unsigned", "0x100 &ndash; 0x7FF", "0x012", "1 / 1", "1.0", "0x012", "0x100 &ndash; 0x7FF",
          ""}},
        {eKDVar::u32("Big", 0).limits(0, int32_t(4000000000u)).withDefault(int32_t(3000000000u)).scaled(1, 50011, 0),
         {"Big", "0", "0", "unsigned", "0 &ndash; 4000000000", "3000000000", "1 / 10", "0.1", "300000000.0",
          "0.0 &ndash; 400000000.0", ""}},
        {eKDVar::boolean("On <b>&\"x\"", 0).withDefault(1),
         {"On &lt;b&gt;&amp;&quot;x&quot;", "0", "0", "bool", "0 &ndash; 1", "1", "1 / 1", "1.0", "1", "0 &ndash; 1", ""}},
        {eKDVar::u8("Mode\n<u>", 0).limits(0, 2).enumeration(0),
         {"Mode<SUP>1)</SUP>", "0", "0", "unsigned", "enumeration", "0", "1 / 1", "1.0", "0", "enumeration", "&lt;u&gt;"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells[0]);
        eKDExportDevice d(parameters({c.variable}));
        const auto rows = kdHtmlRows(writeApi(d, "api_row_" + std::to_string(n++)));
        ASSERT_GE(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.cells);
    }
}

TEST(SimpleCanApi, CategoriesPropertiesAndValueTables)
{
    eKDDescriptorBuilder b = parameters({});
    const int onOff = b.addValueTextList({{0, "Off"}, {1, "On <1>"}});
    b.add(eKDVar::u8("First", 0));
    b.heading("Outputs");
    b.add(eKDVar::u8("Out 1", 1).enumeration(onOff));
    b.add(eKDVar::u8("", 2));  // no name: left out, but counted
    b.add(eKDVar::u8("Out 2", 3).enumeration(onOff));
    b.heading("");
    b.add(eKDVar::u8("Spare", 4).enumeration(7));  // a list that does not exist
    eKDExportDevice d(b);
    testPrompt().clear();
    std::vector<wxString> opened;
    installBrowserLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    const std::string path = kdExportOutputPath("api_categories.html");
    exportSimpleCanApi(d.device(), d.descriptor, path, nullptr, true);
    installBrowserLauncher(nullptr);
    EXPECT_EQ(opened, std::vector<wxString>{fileAddress(path)});
    EXPECT_EQ(kdShownMessages(), std::vector<std::string>{"Category with empty name is not allowed."});
    EXPECT_EQ(testPrompt().last().style & wxICON_ERROR, wxICON_ERROR);

    const std::string html = eTestEnv::readFile(path);
    const size_t defaultRow = html.find(categoryRow("(Default)"));
    const size_t outputs = html.find(categoryRow("Outputs"));
    const size_t empty = html.find(categoryRow(""));
    ASSERT_NE(defaultRow, std::string::npos);
    ASSERT_NE(outputs, std::string::npos);
    ASSERT_NE(empty, std::string::npos);
    EXPECT_LT(defaultRow, outputs);
    EXPECT_LT(outputs, empty);
    const auto rows = kdHtmlRows(html);
    ASSERT_EQ(rows.size(), 4u + 4u);  // four parameters, two value rows in each of tables 1) and 2)
    const std::vector<std::vector<std::string>> numbering = {
        {"First", "0", "0"}, {"Out 1<SUP>1)</SUP>", "1", "0"}, {"Out 2<SUP>2)</SUP>", "1", "2"},
        {"Spare<SUP>3)</SUP>", "2", "0"}};
    for (size_t i = 0; i < numbering.size(); ++i)
        EXPECT_EQ(std::vector<std::string>(rows[i].begin(), rows[i].begin() + 3), numbering[i]);
    for (size_t i : {4u, 6u})
        EXPECT_EQ(rows[i], (std::vector<std::string>{"0", "Off"}));
    for (size_t i : {5u, 7u})
        EXPECT_EQ(rows[i], (std::vector<std::string>{"1", "On &lt;1&gt;"}));
    for (const char* head : {"<SUP>1)</SUP> Values for parameter: <B>Out 1</B>",
                             "<SUP>2)</SUP> Values for parameter: <B>Out 2</B>",
                             "<SUP>3)</SUP> Values for parameter: <B>Spare</B>"})
        EXPECT_NE(html.find(head), std::string::npos) << head;
    EXPECT_TRUE(wxString(html).EndsWith(kdCrlf("</TABLE>\n</BODY>\n</HTML>\n")));
}

TEST(SimpleCanApi, EmptyListsWrappingAndFailures)
{
    {
        SCOPED_TRACE("no parameters");
        eKDExportDevice d(parameters({}, 0));
        const std::string html = writeApi(d, "api_empty");
        EXPECT_EQ(html.find("COLSPAN"), std::string::npos);
        EXPECT_TRUE(kdHtmlRows(html).empty());
        EXPECT_EQ(html.rfind(kdCrlf("\t</TR>\n</TABLE>\n</BODY>\n</HTML>\n")),
                  html.size() - kdCrlf("\t</TR>\n</TABLE>\n</BODY>\n</HTML>\n").size());
        EXPECT_EQ(html.find(kdCrlf("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<HTML>\n")), 0u);
    }
    {
        SCOPED_TRACE("257 parameters before the first heading");
        std::vector<eKDVar> many;
        for (int i = 0; i < 257; ++i)
            many.push_back(eKDVar::u8("p" + std::to_string(i), uint16_t(i)));
        eKDExportDevice d(parameters(many, 260));
        const std::string html = writeApi(d, "api_wrap");
        const auto rows = kdHtmlRows(html);
        ASSERT_EQ(rows.size(), 257u);
        EXPECT_EQ(rows[255][2], "255");
        EXPECT_EQ(rows[256][2], "0");
        const std::string defaultRow = categoryRow("(Default)");
        const size_t first = html.find(defaultRow);
        const size_t second = html.find(defaultRow, first + 1);
        ASSERT_NE(second, std::string::npos);
        EXPECT_LT(html.find("p255"), second);
        EXPECT_GT(html.find("p256"), second);
    }
    {
        SCOPED_TRACE("the file cannot be created");
        eKDExportDevice d(parameters({eKDVar::u8("a", 0)}));
        testPrompt().clear();
        bool opened = false;
        installBrowserLauncher([&](const wxString&) { return opened = true; });
        const std::string path = eTestEnv::tempRoot() + "/no such folder/api.html";
        exportSimpleCanApi(d.device(), d.descriptor, path, nullptr, true);
        installBrowserLauncher(nullptr);
        EXPECT_FALSE(opened);
        EXPECT_EQ(kdShownMessages(), std::vector<std::string>{"Failed to create file '" + path + "'."});
    }
}

TEST(SimpleCanApi, SameBytesInAnyLocale)
{
    eKDExportDevice d(parameters({eKDVar::s16("Trim", 0).limits(-1005, 1000).withDefault(250).scaled(1, 50012, 0),
                                  eKDVar::u16("Gain", 2).scaled(3, 7, 0)}));
    const std::string plain = writeApi(d, "api_locale_C");
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string german = writeApi(d, "api_locale_de_DE");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(german, plain);
    EXPECT_NE(plain.find("-10.05 &ndash; 10.00"), std::string::npos);
    EXPECT_NE(plain.find("0.4285714"), std::string::npos);
}
