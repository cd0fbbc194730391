// Web directory listings: rows from table listings, decoding of the page bytes, and the local
// file names made from listing links.
#include "compact/link_parser.h"

#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how LinkParser turns a directory page into rows of link, date and modified text, how
// decodeListingText turns page bytes into text, and how localNameFromLink reduces a link to a file
// name. The table cases pass through parse(), which flattens the rows into UTF-8 strings so that
// one comparison covers a whole page. The other tests call the code under test directly, because
// they look at repeated calls, the trace or raw bytes.
struct eListingCase {
    const char* name;
    const char* html;
    std::vector<std::vector<std::string>> rows;  // link, date, modified
};

class eLinkParserListing : public ::testing::TestWithParam<eListingCase> {};

// Rows keep page order, and a page that yields none gives an empty vector, so pages without a
// listing need no separate check.
std::vector<std::vector<std::string>> parse(const wxString& html)
{
    LinkParser parser(html);
    std::vector<std::vector<std::string>> out;
    for (const LinkRow& row : parser.getRows())
        out.push_back({row.link.utf8_string(), row.date.utf8_string(), row.modified.utf8_string()});
    return out;
}

TEST_P(eLinkParserListing, GivesTheRows)
{
    const eListingCase& c = GetParam();
    EXPECT_EQ(parse(wxString::FromUTF8(c.html)), c.rows) << c.name;
}

// The modified text comes from the third cell, and the date is its part before the first space:
// "2023-05-01 10:20" gives "2023-05-01", while "-" or "d" has no space and gives an empty date.
// Spaces at the end of the cell are dropped. Even a line break between the third and fourth cells
// counts as later text and leaves both fields empty.
const eListingCase listingCases[] = {
    {"file row",
     "<table><tr><td><img></td><td><a href=\"fw_2_1.bin\">fw_2_1.bin</a></td><td>2023-05-01 10:20  </td>"
     "<td>1.2K</td></tr></table>",
     {{"fw_2_1.bin", "2023-05-01", "2023-05-01 10:20"}}},
    {"folder without date",
     "<table><tr><td></td><td><a href=\"kvq2/\">kvq2/</a></td><td>-</td></tr></table>",
     {{"kvq2/", "", "-"}}},
    {"header and absolute parent skipped",
     "<table><tr><th><a href=\"?C=N;O=D\">Name</a></th><th><a href=\"?C=M;O=A\">Last modified</a></th></tr>"
     "<tr><td></td><td><a href=\"/files/\">Parent Directory</a></td><td>&nbsp;</td></tr>"
     "<tr><td></td><td><a href=\"a.bin\">a.bin</a></td><td>2024-01-02 03:04</td></tr></table>",
     {{"a.bin", "2024-01-02", "2024-01-02 03:04"}}},
    {"relative parent kept",
     "<table><tr><td></td><td><a href=\"../\">Parent</a></td><td>-</td></tr></table>", {{"../", "", "-"}}},
    {"row without a link", "<table><tr><td>x</td><td>y</td><td>2023-05-01 10:20</td></tr></table>", {}},
    {"anchor without href", "<table><tr><td><a name=\"n\">x</a></td><td>y</td><td>d e</td></tr></table>", {}},
    {"second link wins",
     "<table><tr><td><a href=\"one\">1</a></td><td><a href=\"two\">2</a></td><td>2023-05-01 x</td></tr></table>",
     {{"two", "2023-05-01", "2023-05-01 x"}}},
    {"text after the third cell replaces it",
     "<table><tr><td></td><td><a href=\"f\">f</a></td><td>2023-05-01 10:20</td>\n<td>1K</td></tr></table>",
     {{"f", "", ""}}},
    {"case of tags and parameters",
     "<TABLE><Tr><tD></tD><td><A HrEf=\"x.bin\">x</A></td><TD>2023-05-01 10:20</TD></tR></TABLE>",
     {{"x.bin", "2023-05-01", "2023-05-01 10:20"}}},
    {"entities in href decoded", "<table><tr><td><a href=\"a&amp;b\">x</a></td><td></td><td>d</td></tr></table>",
     {{"a&b", "", "d"}}},
    {"not a table", "<html><body><p>Hello <b>world</b></p></body></html>", {}},
    {"Python stock listing",
     "<!DOCTYPE HTML><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Directory listing for /</title>"
     "</head><body><h1>Directory listing for /</h1><hr><ul><li><a href=\"a.bin\">a.bin</a></li>"
     "<li><a href=\"kvq2/\">kvq2/</a></li></ul><hr></body></html>",
     {}},
    {"two rows in order",
     "<table><tr><td></td><td><a href=\"b\">b</a></td><td>2 x</td></tr>"
     "<tr><td></td><td><a href=\"a\">a</a></td><td>1 y</td></tr></table>",
     {{"b", "2", "2 x"}, {"a", "1", "1 y"}}},
    {"empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, eLinkParserListing, ::testing::ValuesIn(listingCases), [](const auto& info) {
    // GoogleTest allows only letters, digits and underscores here, so "file row" becomes
    // "file_row". Case names must still differ after this replacement.
    std::string name = info.param.name;
    // The cast matters because isalnum is undefined for negative char values other than EOF.
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(eLinkParser, ParsingAgainGivesTheSameRows)
{
    LinkParser parser("<table><tr><td></td><td><a href=\"f\">f</a></td><td>1 2</td></tr></table>");
    // Held as a copy, so the second call cannot alter it. A size of 1 after both calls shows that
    // rows do not pile up.
    const std::vector<LinkRow> first = parser.getRows();
    const std::vector<LinkRow>& second = parser.getRows();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].link, "f");
}

TEST(eLinkParser, EveryTextPieceOfAPageIsTraced)
{
    // Must exist before the page is parsed to catch its trace lines.
    eTraceCapture trace;
    LinkParser parser(wxString::FromUTF8("<p>Hello <b>w\xC3\xA9rld</b> \xE2\x82\xAC</p>"));
    EXPECT_TRUE(parser.getRows().empty());
    // Each tag ends a piece of text. The trace is Latin-1: é becomes the single byte E9, and the
    // euro sign, which Latin-1 lacks, becomes "?".
    EXPECT_EQ(trace.text(), "AddText: Hello \nAddText: w\xE9rld\nAddText:  ?\n");
}

TEST(eLinkParser, AcceptedCharactersInUtf8AndLatin1Alike)
{
    const std::string utf8 = "<table><tr><td></td><td><a href=\"caf\xC3\xA9.bin\">x</a></td><td>d</td></tr></table>";
    const std::string latin1 = "<table><tr><td></td><td><a href=\"caf\xE9.bin\">x</a></td><td>d</td></tr></table>";
    const wxString expected = wxString::FromUTF8("caf\xC3\xA9.bin");
    // A lone E9 before "." is not valid UTF-8, so the second page can only match if it is read as
    // Latin-1.
    for (const std::string& bytes : {utf8, latin1}) {
        LinkParser parser(decodeListingText(bytes.data(), bytes.size()));
        const std::vector<LinkRow>& rows = parser.getRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].link, expected);
    }
}

TEST(eLocalNameFromLink, KeepsTheLastSegmentDecoded)
{
    // Separators are judged both before and after percent decoding: "../evil.vrn-kvq16" keeps its
    // last segment, but an encoded slash or backslash refuses the whole link. Control characters,
    // broken escapes and bytes that are not UTF-8 are refused too.
    const struct {
        const char* link;
        const char* name;  // "" = refused
    } cases[] = {
        {"p_1.10.vrn-kvq16", "p_1.10.vrn-kvq16"},
        {"../evil.vrn-kvq16", "evil.vrn-kvq16"},
        {"a%20b.vrn-kvq16", "a b.vrn-kvq16"},
        {"x.vrn-kvq16?dl=1", "x.vrn-kvq16"},
        {"x.vrn-kvq16#top", "x.vrn-kvq16"},
        {"caf%C3%A9.vrn-kvq16", "caf\xC3\xA9.vrn-kvq16"},
        {"", ""},
        {"..", ""},
        {".", ""},
        {"sub/", ""},
        {"a%2F..%2Fx.vrn-kvq16", ""},
        {"a%5Cx.vrn-kvq16", ""},
        {"%00.vrn-kvq16", ""},
        {"a%0Ab.vrn-kvq16", ""},
        {"%2e%2e", ""},
        {"bad%zz.vrn-kvq16", ""},
        {"cut%2", ""},
        {"%FF.vrn-kvq16", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localNameFromLink(wxString::FromUTF8(c.link)).utf8_string(), c.name) << c.link;
}

} // namespace
