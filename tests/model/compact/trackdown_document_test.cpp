// The ".td" converter: the markup table, the hooks in their order, decoding of files and
// bytes, the change-log exporter's hiding of beta sections, and well-formed pages.
#include "model/compact/kd_changelog_html_exporter.h"
#include "model/compact/trackdown_document.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Turns small pieces of markup into HTML and compares the whole page, character by character. Most
// cases are rows of a table: convert() runs each on a fresh document, and the row gives only what
// stands between head and tail. The hook tests replace the exporter by a recorder that puts hook
// calls and written text into one string, so their order can be checked. The change-log tests send
// the same kind of markup through an exporter that can leave sections out. The last test writes
// pages into the build folder and runs the external xmllint on them.
const std::string head = "<html>\r\n<body>\r\n";
const std::string tail = "</body>\r\n</html>\r\n";

std::string convert(const std::string& utf8Markup)
{
    eTrackdownDocument document;
    document.setText(wxString::FromUTF8(utf8Markup));
    return document.toHtml().utf8_string();
}

// The name labels a failure and also becomes part of the test's name, so two rows must still
// differ after every character that is no letter or digit has turned into an underscore.
struct eMarkupCase {
    const char* name;
    const char* markup;
    // A line feed in the markup gives a break tag plus CR LF here; text that ends without one gets
    // no break, only the closing tags of the styles still open.
    const char* body;  // between the document's opening and closing pieces
};

class eTrackdownMarkup : public ::testing::TestWithParam<eMarkupCase> {};

TEST_P(eTrackdownMarkup, ConvertsAsTheTableSays)
{
    const eMarkupCase& c = GetParam();
    EXPECT_EQ(convert(c.markup), head + c.body + tail) << c.name;
}

const eMarkupCase markupCases[] = {
    {"empty", "", ""},
    {"heading", "## Version 1.2\n", "<font size=\"+0\"><b> Version 1.2</b></font><br>\r\n"},
    {"single hash", "# x\n", "# x<br>\r\n"},
    {"hashes inside a line", "a ## b\n", "a ## b<br>\r\n"},
    {"bold and italic", "**bold** and __it__", "<b>bold</b> and <i>it</i>"},
    {"single star", "a*b", "a*b"},
    {"red closed at line end", "!!Warning\nx", "<font color=\"red\">Warning</font><br>\r\nx"},
    {"code", "`x`", "<code>x</code>"},
    {"escaped stars", "\\*\\*x", "**x"},
    {"escaped angle raw", "\\<b>", "<b&gt;"},
    {"backslash last", "a\\", "a "},
    {"escapes", "a < b & c \"q\" 'a' >", "a &lt; b &amp; c &quot;q&quot; &apos;a&apos; &gt;"},
    {"three spaces", "a   b", "a b"},
    {"weight five", "a\t   b", "a&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;b"},
    {"weight four", "a\t\tb", "a b"},
    {"carriage return dropped", "a\r\nb", "a<br>\r\nb"},
    {"link", "see http://example.org/a", "see <a href=\"http://example.org/a\">http://example.org/a</a>"},
    {"https upper case", "HTTPS://h.example/x", "<a href=\"HTTPS://h.example/x\">HTTPS://h.example/x</a>"},
    {"full stop after link", "http://example.org/a. b",
     "<a href=\"http://example.org/a\">http://example.org/a</a>. b"},
    {"full stop inside link", "http://example.org/a.b c",
     "<a href=\"http://example.org/a.b\">http://example.org/a.b</a> c"},
    {"comma after link at end", "http://example.org/a,",
     "<a href=\"http://example.org/a\">http://example.org/a</a>,"},
    {"link ends at percent", "http://example.org/a%20b",
     "<a href=\"http://example.org/a\">http://example.org/a</a>%20b"},
    {"ampersand in link", "https://h/p?a=1&b=2",
     "<a href=\"https://h/p?a=1&amp;b=2\">https://h/p?a=1&amp;b=2</a>"},
    {"too short for a link", "http://a.bc", "http://a.bc"},
    {"twelve characters link", "http://a.bcd", "<a href=\"http://a.bcd\">http://a.bcd</a>"},
    {"no slashes", "http:x.example.org", "http:x.example.org"},
    {"styles closed innermost first", "__i**b\n", "<i>i<b>b</b></i><br>\r\n"},
    {"heading closes last", "## **b\n", "<font size=\"+0\"><b> <b>b</b></b></font><br>\r\n"},
    {"last line without line feed", "## Last **b", "<font size=\"+0\"><b> Last <b>b</b></b></font>"},
};

// googletest accepts only letters, digits and underscores in a parameter name, so "three spaces"
// is registered as "three_spaces".
INSTANTIATE_TEST_SUITE_P(Table, eTrackdownMarkup, ::testing::ValuesIn(markupCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // isalnum is undefined for negative values, which a plain char can
                             // have for bytes above 127; hence the cast.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Records the hooks among the output pieces.
class eHookRecorder : public eTrackdownHtmlExporter {
public:
    void onHeadingStart() override { events += "[start]"; }
    void onHeadingEnd() override { events += "[end]"; }
    void write(const wxString& text) override { events += text.utf8_string(); }
    // Hooks and text share this one string. With separate records the tests could not tell whether
    // a hook came before or after a piece of output.
    std::string events;
};

// The two hooks enclose the complete heading line, break included, so an exporter can collect
// everything between them and then decide about the heading. The "x" of the next line comes after
// the end hook.
TEST(eTrackdownHooks, StartBeforeTheFontTagEndAfterTheLineBreak)
{
    eTrackdownDocument document;
    document.setText("## Version 1.2\nx");
    eHookRecorder recorder;
    document.exportHtml(recorder);
    EXPECT_EQ(recorder.events,
              head + "[start]<font size=\"+0\"><b> Version 1.2</b></font><br>\r\n[end]x" + tail);
}

// The end of the text closes a heading just as a line feed does. The end hook still fires, after
// the closing tags and before the page's closing pieces, and no break is written.
TEST(eTrackdownHooks, HeadingWithoutLineFeedEndsAtTheTextEnd)
{
    eTrackdownDocument document;
    document.setText("## Only");
    eHookRecorder recorder;
    document.exportHtml(recorder);
    EXPECT_EQ(recorder.events, head + "[start]<font size=\"+0\"><b> Only</b></font>[end]" + tail);
}

TEST(eTrackdownDocument, DecodesBytesByTheByteOrderMark)
{
    eTrackdownDocument document;
    // The first three bytes are the UTF-8 mark; they select the decoding and do not appear in the
    // text. C3 84 is then one character, U+00C4.
    document.setFromBytes("\xEF\xBB\xBF\xC3\x84", 5);
    EXPECT_EQ(document.getText(), wxString(wxUniChar(0xC4)));
    // Without the mark the same two bytes become two characters, each with its byte value as code
    // point.
    document.setFromBytes("\xC3\x84", 2);
    EXPECT_EQ(document.getText(), wxString(wxUniChar(0xC3)) + wxString(wxUniChar(0x84)));
    // FF can never occur in UTF-8. Broken bytes after the mark give an empty text, and the two
    // characters of the call before are gone too.
    document.setFromBytes("\xEF\xBB\xBF\xFF", 4);
    EXPECT_TRUE(document.getText().empty());
    // E9 alone would be broken UTF-8, but with no mark in front it is simply U+00E9.
    document.setFromBytes("\xE9", 1);
    EXPECT_EQ(document.getText(), wxString(wxUniChar(0xE9)));
}

TEST(eTrackdownDocument, LoadsFilesAndFailsCleanly)
{
    const std::string folder = eTestEnv::freshFolder("trackdown-load");
    // A hex escape swallows every hex digit that follows it. Here "#", "t" and the next backslash
    // end the escapes; a letter from a to f in such a place would change the bytes.
    eTestEnv::writeFile(folder + "/a.td", "\xEF\xBB\xBF## \xC3\xA9t\xC3\xA9\n");
    eTrackdownDocument document;
    ASSERT_TRUE(document.loadFile(wxString::FromUTF8(folder + "/a.td")));
    EXPECT_EQ(document.getText(), wxString::FromUTF8("## \xC3\xA9t\xC3\xA9\n"));

    EXPECT_FALSE(document.loadFile(wxString::FromUTF8(folder + "/missing.td")));
    // The text of a.td was still loaded, so a failed load empties the document instead of keeping
    // the old content.
    EXPECT_TRUE(document.getText().empty());
    // Puts text back first, otherwise the emptiness checked below could be left over from the
    // failure before.
    document.setText("old");
    EXPECT_FALSE(document.loadFile(wxString::FromUTF8(folder)));  // a folder is no file
    EXPECT_TRUE(document.getText().empty());

    eTestEnv::writeFile(folder + "/empty.td", "");
    document.setText("old");
    // An empty file counts as loaded. Only the return value tells it from a failure, since the
    // text is empty in both cases.
    EXPECT_TRUE(document.loadFile(wxString::FromUTF8(folder + "/empty.td")));
    EXPECT_TRUE(document.getText().empty());
}

// The suffix sits on "2.1-beta", which is not the heading's last word, and a normal section
// follows, so the test also sees where hiding stops.
const char* betaLog = "Intro\n## 2.2 release\nnew\n## 2.1-beta release\nbeta\n## 2.0 release\nold\n";

// Uses a new document and a new exporter for each call, so the returned output belongs to one
// export only.
std::string exportChangelog(const std::string& markup, bool showExperimental)
{
    eTrackdownDocument document;
    document.setText(wxString::FromUTF8(markup));
    eKDChangelogHtmlExporter exporter(showExperimental);
    document.exportHtml(exporter);
    return exporter.output.utf8_string();
}

TEST(eKDChangelogHtmlExporter, HidesBetaSectionsUnlessShown)
{
    const std::string h = "<font size=\"+0\"><b>";
    const std::string e = "</b></font><br>\r\n";
    // Hiding runs from the beta heading up to the next heading: the line "beta" disappears with
    // it, while the intro, 2.2 and 2.0 stay.
    EXPECT_EQ(exportChangelog(betaLog, false),
              head + "Intro<br>\r\n" + h + " 2.2 release" + e + "new<br>\r\n" + h + " 2.0 release" + e +
                  "old<br>\r\n" + tail);
    eTrackdownDocument document;
    document.setText(betaLog);
    // With beta sections shown, the exporter must add and remove nothing compared with the plain
    // converter.
    EXPECT_EQ(exportChangelog(betaLog, true), document.toHtml().utf8_string());
}

// A suffix counts after "-" or "_", in any word of the heading and in capitals too, as
// "3_EXPERIMENTAL" shows.
TEST(eKDChangelogHtmlExporter, FindsTheSuffixOnTheHeadingsLastWord)
{
    // The last word carries the closing tags; it is tested without them.
    EXPECT_EQ(exportChangelog("## v2.1-beta\nx\n## v2.0\ny", false),
              head + "<font size=\"+0\"><b> v2.0</b></font><br>\r\ny" + tail);
    // A last beta section takes the page's closing pieces with it.
    EXPECT_EQ(exportChangelog("a\n## 3_EXPERIMENTAL\tbuild\nz\n", false), head + "a<br>\r\n");
    // Plain headings keep the base converter's tags; a suffix inside a word does not count.
    EXPECT_EQ(exportChangelog("## beta-2 and alphabeta\n", false),
              head + "<font size=\"+0\"><b> beta-2 and alphabeta</b></font><br>\r\n" + tail);
}

TEST(eKDChangelogHtmlExporter, HeadingTestIgnoresTagsAndSpacing)
{
    EXPECT_TRUE(isExperimentalHeading("<font size=\"+0\"><b> 2.1-BETA</b></font><br>\r\n"));
    // Non-breaking space entities separate words like blanks do, so "y_beta" is looked at as a
    // word of its own.
    EXPECT_TRUE(isExperimentalHeading("<b>x&nbsp;&nbsp;y_beta</b>"));
    EXPECT_TRUE(isExperimentalHeading("<b><i>1.0-experimental</i> notes</b>"));
    EXPECT_FALSE(isExperimentalHeading("<b>1.0 release</b><br>\r\n"));
    // The bare word "beta" has no separator before it and therefore marks nothing.
    EXPECT_FALSE(isExperimentalHeading("<font size=\"+0\"><b> beta</b></font>"));
}

// Every fixture's page is checked by libxml2's HTML parser; it must report nothing.
TEST(eTrackdownDocument, FixturePagesPassTheHtmlCheck)
{
    const std::string folder = eTestEnv::buildDir() + "/test-output/changelog";
    std::filesystem::create_directories(folder);
    // The "open styles" text leaves bold, italic and red unclosed on purpose, to see that the
    // converter closes them in an order the parser accepts.
    const struct {
        const char* name;
        const char* markup;
    } fixtures[] = {
        {"headings", "## Version 1.2\ntext\n## 1.1-beta\n**bold** __it__ `code` !!red!!\n"},
        {"open styles", "## **open __styles\n!!red\nlast line **bold"},
        {"links", "http://example.org/a?x=1&y=2, https://h.example/p.\n"},
        {"specials", "a < b & c \"q\" 'a' > \\*\\* \t   spaced\n"},
        {"empty", ""},
    };
    for (const auto& f : fixtures) {
        const std::string path = folder + "/" + f.name + ".html";
        eTestEnv::writeFile(path, convert(f.markup));
        // In "headings" the beta section is the last one, so this page has no closing body and
        // html tags. HTML allows leaving them out, and the check must stay silent.
        eTestEnv::writeFile(folder + "/" + f.name + "-changelog.html", exportChangelog(f.markup, false));
        for (const std::string& file : {path, folder + "/" + f.name + "-changelog.html"}) {
            std::string output;
            // --noout keeps xmllint from printing the parsed page, which would otherwise fill the
            // output. The quotes are needed because of names with a space, such as "open styles".
            eTestEnv::run("xmllint --html --noout '" + file + "'", &output);
            EXPECT_EQ(output, "") << f.name << ": " << file;
        }
    }
}

} // namespace
