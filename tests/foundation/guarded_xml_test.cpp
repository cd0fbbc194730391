/*
 * Holds the guarded XML loader to its bounds and to the behaviour of wxWidgets' own loader.
 * checkXmlShape judges raw bytes alone, while loadGuardedXml and loadGuardedXmlFile return success
 * and report a shape through an optional pointer. Small generators make inputs that sit on either
 * side of a bound. For accepted input, dump turns a tree into text, so that guardedDump and
 * toolkitDump can be compared as strings. The last test times long tokens, where work that grows
 * faster than the length would show.
 */
#include "foundation/guarded_xml.h"

#include "support/hostile_xml.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr size_t MiB = 1048576;

std::string repeat(const std::string& piece, size_t times) { return repeatText(piece, times); }
std::string nested(size_t depth) { return nestedElements(depth); }

// One element with count attributes a0="" .. a<count-1>="".
std::string element(size_t count) { return manyAttributes("e", count); }

// Tests compare shapes through these names so that a failure prints a word and not a number. There
// is no default case, which lets the compiler warn about an unlisted enumerator; one left out
// would compare as "?".
const char* shapeName(eXmlShape shape)
{
    switch (shape) {
    case eXmlShape::ok:
        return "ok";
    case eXmlShape::tooDeep:
        return "tooDeep";
    case eXmlShape::tokenTooLong:
        return "tokenTooLong";
    case eXmlShape::tooManyAttributes:
        return "tooManyAttributes";
    case eXmlShape::tooManyTextPieces:
        return "tooManyTextPieces";
    case eXmlShape::entityDeclared:
        return "entityDeclared";
    case eXmlShape::tooManyNodes:
        return "tooManyNodes";
    }
    return "?";
}

// Everything of a tree a reader can see: kinds, names, contents, attributes in order, lines.
void dumpNode(const wxXmlNode* node, std::string& out, int depth)
{
    // Siblings are walked by the loop and children by recursion, so stack use grows with nesting
    // depth and not with the number of nodes. depth is also the indent, which makes a node hung
    // under the wrong parent change the text. A null node prints nothing.
    for (; node; node = node->GetNext()) {
        out += std::string(size_t(depth), ' ') + std::to_string(int(node->GetType())) + " " + node->GetName().utf8_string() + " @" +
               std::to_string(node->GetLineNumber()) + " [" + node->GetContent().utf8_string() + "]";
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            out += " " + a->GetName().utf8_string() + "=" + a->GetValue().utf8_string();
        out += "\n";
        dumpNode(node->GetChildren(), out, depth + 1);
    }
}

std::string dump(const wxXmlDocument& document)
{
    std::string out = document.GetVersion().utf8_string() + "|" + document.GetFileEncoding().utf8_string() + "|" +
                      document.GetDoctype().GetRootName().utf8_string() + "|" + document.GetDoctype().GetSystemId().utf8_string() + "\n";
    // Starting at the document node, not the root element, brings comments before or after the
    // root into the comparison.
    dumpNode(document.GetDocumentNode(), out, 0);
    return out;
}

std::string toolkitDump(const std::string& text)
{
    // Silences the parse errors wxWidgets would log for malformed inputs, until this function
    // returns.
    wxLogNull quiet;
    wxXmlDocument document;
    wxMemoryInputStream in(text.data(), text.size());
    // Both helpers give the same word for a failed load, so an input that both loaders reject
    // compares equal.
    return document.Load(in) ? dump(document) : "refused";
}

std::string guardedDump(const std::string& text)
{
    wxXmlDocument document;
    return loadGuardedXml(document, text.data(), text.size()) ? dump(document) : "refused";
}
} // namespace

// The check judges bounds, not well-formedness: input that is empty, cut short or left unclosed is
// ok here while it stays within them. Where two bounds are broken, the rows fix which is reported:
// an entity declaration with an over-long value gives tokenTooLong, not entityDeclared.
TEST(GuardedXml, ShapeCases)
{
    // The 64 bytes left free are room for the markup around the run. In the attribute row the rest
    // of the tag adds 9 bytes, so the whole token still stays below 1 MiB.
    const std::string run(MiB - 64, 'x');
    const std::string overRun(MiB + 1, 'x');
    // Rows are built to fail on a misread. In the row with '/>' inside quotes, r and a are two
    // levels and nested(255) adds the rest, 257 in all; a scanner that ended the tag at the quoted
    // '/>' would take a for an empty element, count 256 and answer ok.
    struct Case {
        const char* name;
        // Text copy cost in numbers: 8,190 line breaks after a letter sum to 8190 * 8191 / 2 =
        // 33,542,145 and pass, while 8,192 sum to 33,558,528 and are refused. The sum runs over
        // the whole document: 300 runs of 500 breaks give 300 * 125,250 = 37,575,000, also
        // refused.
        std::string text;
        // In the node rows the root counts too: 524,287 children make 524,288 nodes and pass. One
        // attribute on the root makes 524,289 and is refused, as are 262,144 pairs of an element
        // and a text run plus the root.
        eXmlShape expected;
    } cases[] = {
        {"plain document", "<?xml version=\"1.0\"?><r a=\"1\"><b/>text<c>x</c></r>", eXmlShape::ok},
        {"256 levels", nested(256), eXmlShape::ok},
        {"257 levels", nested(257), eXmlShape::tooDeep},
        {"200,000 levels", nested(200000), eXmlShape::tooDeep},
        {"200,000 levels never closed", repeat("<a>", 200000), eXmlShape::tooDeep},
        {"empty elements do not nest", "<r>" + repeat("<a/>", 5000) + repeat("<b x='1' />", 500) + "</r>",
         eXmlShape::ok},
        {"siblings close again", "<r>" + repeat("<a><b></b></a>", 5000) + "</r>", eXmlShape::ok},
        {"tags inside a comment do not nest", "<r><!--" + repeat("<a>", 300) + "--></r>", eXmlShape::ok},
        {"tags inside CDATA do not nest", "<r><![CDATA[" + repeat("<a>", 300) + "]]></r>", eXmlShape::ok},
        {"'>' and '/>' inside a quoted value", "<r><a v='/>'>" + nested(255) + "</a></r>", eXmlShape::tooDeep},
        {"attribute just under the bound", "<r a=\"" + run + "\"/>", eXmlShape::ok},
        {"attribute over the bound", "<r a=\"" + overRun + "\"/>", eXmlShape::tokenTooLong},
        {"text run over the bound", "<r>" + overRun + "</r>", eXmlShape::tokenTooLong},
        {"many short text runs", "<r>" + repeat(std::string(1000, 't') + "<b/>", 2000) + "</r>", eXmlShape::ok},
        {"comment over the bound", "<r><!--" + overRun + "--></r>", eXmlShape::tokenTooLong},
        {"CDATA over the bound", "<r><![CDATA[" + overRun + "]]></r>", eXmlShape::tokenTooLong},
        {"processing instruction over the bound", "<?p " + overRun + "?><r/>", eXmlShape::tokenTooLong},
        {"declaration over the bound", "<!DOCTYPE r [<!ENTITY e \"" + overRun + "\">]><r/>",
         eXmlShape::tokenTooLong},
        {"unterminated long tag", "<r a=\"" + overRun, eXmlShape::tokenTooLong},
        {"unterminated short tag", "<r a=\"1", eXmlShape::ok},
        {"empty input", "", eXmlShape::ok},
        // Cut short inside the markup that picks a token's kind: nothing read past the end.
        {"cut short after '<'", "<r/><", eXmlShape::ok},
        {"cut short in a comment's opening", "<r/><!-", eXmlShape::ok},
        {"cut short in a CDATA opening", "<r/><![CDA", eXmlShape::ok},
        {"comment never closed", "<r/><!-- x -", eXmlShape::ok},
        // Attributes of one element.
        {"256 attributes", "<r>" + element(256) + "</r>", eXmlShape::ok},
        {"257 attributes", "<r>" + element(257) + "</r>", eXmlShape::tooManyAttributes},
        {"80,000 attributes", "<r>" + element(80000) + "</r>", eXmlShape::tooManyAttributes},
        {"'=' inside quoted values is no attribute", "<r a='=" + repeat("=", 500) + "' b=\"" + repeat("=", 500) + "\"/>",
         eXmlShape::ok},
        {"many elements of 256 attributes", "<r>" + repeat(element(256), 100) + "</r>", eXmlShape::ok},
        // Pieces of text runs: "x" then n line breaks copies 1 + 2 + .. + n bytes again.
        {"8,190 line breaks after a letter", "<r>x" + repeat("\n", 8190) + "</r>", eXmlShape::ok},
        {"8,192 line breaks after a letter", "<r>x" + repeat("\n", 8192) + "</r>", eXmlShape::tooManyTextPieces},
        {"a MiB of line breaks after a letter", "<r>x" + repeat("\n", MiB - 64) + "</r>", eXmlShape::tooManyTextPieces},
        {"8,192 lone carriage returns after a letter", "<r>x" + repeat("\r", 8192) + "</r>",
         eXmlShape::tooManyTextPieces},
        {"8,192 references after a letter", "<r>x" + repeat("&amp;", 8192) + "</r>", eXmlShape::tooManyTextPieces},
        {"a CDATA section of 8,200 line breaks", "<r><![CDATA[" + repeat("\n", 8200) + "]]></r>",
         eXmlShape::tooManyTextPieces},
        {"white space alone is dropped, not copied", "<r>" + repeat("\n", MiB - 64) + "</r>", eXmlShape::ok},
        {"short runs of lines add up", "<r>" + repeat("<a>x\ny\n</a>", 20000) + "</r>", eXmlShape::ok},
        {"runs of 500 lines add up past the bound", "<r>" + repeat("<a>x" + repeat("\n", 500) + "</a>", 300) + "</r>",
         eXmlShape::tooManyTextPieces},
        // Entity declarations.
        {"document type without a subset", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", eXmlShape::ok},
        {"document type with an element declaration", "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>", eXmlShape::ok},
        {"internal entity", "<!DOCTYPE r [<!ENTITY e \"x\">]><r a=\"&e;\"/>", eXmlShape::entityDeclared},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>", eXmlShape::entityDeclared},
        {"nested entities",
         "<!DOCTYPE r [<!ENTITY a \"" + repeat("x", 100) + "\"><!ENTITY b \"" + repeat("&a;", 100) +
             "\">]><r v=\"&b;&b;\"/>",
         eXmlShape::entityDeclared},
        // Nodes: elements, non-blank text runs, comments, instructions, CDATA and attributes.
        {"524,288 nodes", "<r>" + repeat("<a/>", 524287) + "</r>", eXmlShape::ok},
        {"524,289 nodes", "<r>" + repeat("<a/>", 524288) + "</r>", eXmlShape::tooManyNodes},
        {"attributes count as nodes", "<r x='1'>" + repeat("<a/>", 524287) + "</r>", eXmlShape::tooManyNodes},
        {"text runs count as nodes", "<r>" + repeat("<a/>t", 262144) + "</r>", eXmlShape::tooManyNodes},
        {"comments count as nodes", "<r>" + repeat("<!---->", 524288) + "</r>", eXmlShape::tooManyNodes},
        {"blank runs are no nodes", "<r>" + repeat("<a/>\n", 524287) + "</r>", eXmlShape::ok},
        {"closing tags are no nodes", "<r>" + repeat("<a></a>", 524287) + "</r>", eXmlShape::ok},
        {"4 MiB of empty elements", "<r>" + repeat("<a/>", MiB) + "</r>", eXmlShape::tooManyNodes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A buffer of exactly the document's size: the sanitizer sees a read past its end,
        // which a string's terminator and spare capacity would hide.
        const std::vector<char> bytes(c.text.begin(), c.text.end());
        // For the empty row the vector's data() may be null, so the check has to accept a null
        // pointer with size 0.
        EXPECT_STREQ(shapeName(checkXmlShape(bytes.data(), bytes.size())), shapeName(c.expected));
    }
}

// A refusal has to leave the document without a root, which is tested for the buffer and the
// stream overload on the same object.
TEST(GuardedXml, RefusedDocumentsBuildNoTreeAndGoodOnesLoad)
{
    {
        const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root v=\"\xC3\xA4\"><child/></root>";
        wxXmlDocument document;
        // Starts at a value the load must not give, so the check below proves that the loader
        // writes shape on success as well.
        eXmlShape shape = eXmlShape::tooDeep;
        ASSERT_TRUE(loadGuardedXml(document, good.data(), good.size(), &shape));
        EXPECT_EQ(shape, eXmlShape::ok);
        EXPECT_EQ(document.GetRoot()->GetName(), "root");
        // The two bytes are one UTF-8 letter; comparing with the decoded string shows that the
        // value was not taken byte by byte.
        EXPECT_EQ(document.GetRoot()->GetAttribute("v"), wxString::FromUTF8("\xC3\xA4"));
    }
    // Freeing the toolkit's tree of this one overflows the stack.
    const std::string deep = nested(200000);
    wxXmlDocument document;
    eXmlShape shape = eXmlShape::ok;
    EXPECT_FALSE(loadGuardedXml(document, deep.data(), deep.size(), &shape));
    EXPECT_EQ(shape, eXmlShape::tooDeep);
    EXPECT_EQ(document.GetRoot(), nullptr);
    // One attribute of 8 MiB: the toolkit's parser would take close to a minute on it.
    const std::string longValue = "<r a=\"" + std::string(8 * MiB, 'x') + "\"/>";
    wxMemoryInputStream stream(longValue.data(), longValue.size());
    // shape still holds tooDeep from the call above, so tokenTooLong can only come from this one.
    EXPECT_FALSE(loadGuardedXml(document, stream, &shape));
    EXPECT_EQ(shape, eXmlShape::tokenTooLong);
    EXPECT_EQ(document.GetRoot(), nullptr);
}

// Inputs at or just inside a bound must survive the real load, not merely the shape check. The
// second half looks for content cut off at a limit.
TEST(GuardedXml, DocumentsAtTheBoundsLoadWhole)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"256 attributes", element(256)},
        {"8,190 lines in one run", "<e>x" + repeat("\n", 8190) + "</e>"},
        {"document type without entities", "<!DOCTYPE e [<!ELEMENT e ANY>]><e>x</e>"},
        {"524,288 nodes", "<e>" + repeat("<a/>", 524287) + "</e>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxXmlDocument document;
        eXmlShape shape = eXmlShape::tooDeep;
        ASSERT_TRUE(loadGuardedXml(document, c.text.data(), c.text.size(), &shape));
        EXPECT_EQ(shape, eXmlShape::ok);
        EXPECT_EQ(document.GetRoot()->GetName(), "e");
    }
    wxXmlDocument document;
    const std::string attributes = element(256);
    ASSERT_TRUE(loadGuardedXml(document, attributes.data(), attributes.size()));
    size_t count = 0;
    for (wxXmlAttribute* a = document.GetRoot()->GetAttributes(); a; a = a->GetNext())
        ++count;
    EXPECT_EQ(count, 256u);
    // Names run from a0, so a255 is the last of 256 and would be the first lost to an early stop.
    EXPECT_TRUE(document.GetRoot()->HasAttribute("a255"));
    const std::string lines = "<e>x" + repeat("\n", 8190) + "</e>";
    ASSERT_TRUE(loadGuardedXml(document, lines.data(), lines.size()));
    EXPECT_EQ(document.GetRoot()->GetNodeContent().length(), 8191u);
}

// A false result with shape ok means that no bound was broken and the cause lies elsewhere: the
// file is missing or malformed. Callers need both values to tell the cases apart.
TEST(GuardedXml, FilesMissingMalformedAndGood)
{
    const std::string folder = eTestEnv::freshFolder("guarded-xml");
    wxXmlDocument document;
    eXmlShape shape = eXmlShape::tooDeep;
    EXPECT_FALSE(loadGuardedXmlFile(document, wxString::FromUTF8(folder + "/missing.xml"), &shape));
    EXPECT_EQ(shape, eXmlShape::ok);
    eTestEnv::writeFile(folder + "/broken.xml", "<r><a></r>");
    EXPECT_FALSE(loadGuardedXmlFile(document, wxString::FromUTF8(folder + "/broken.xml"), &shape));
    EXPECT_EQ(shape, eXmlShape::ok);
    eTestEnv::writeFile(folder + "/deep.xml", nested(300));
    EXPECT_FALSE(loadGuardedXmlFile(document, wxString::FromUTF8(folder + "/deep.xml"), &shape));
    EXPECT_EQ(shape, eXmlShape::tooDeep);
    eTestEnv::writeFile(folder + "/good.xml", "<r><a>1</a></r>");
    ASSERT_TRUE(loadGuardedXmlFile(document, wxString::FromUTF8(folder + "/good.xml"), &shape));
    EXPECT_EQ(document.GetRoot()->GetChildren()->GetNodeContent(), "1");
}

// The loader builds its tree itself; every document of ours reads to the tree the toolkit's own
// loader builds (white space pieces that a kilobyte boundary of its reads splits aside).
TEST(GuardedXml, TreesAreTheToolkitsNodeForNode)
{
    // The ISO-8859-1 and windows-1252 rows hold single bytes above 0x7F that must be decoded by
    // the declared encoding, and one row has UTF-8 characters of two, three and four bytes. The
    // last two rows are not well formed, so agreement there means that both loaders refuse.
    const std::vector<std::string> documents = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\" b='two'>\n  <child>text &amp; more\n  lines</child>\n</root>\n",
        "<?xml version='1.1' encoding='ISO-8859-1'?><r v=\"\xE4\xF6\">\xFC</r>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r v=\"\x80\">\x9C</r>",
        "<!DOCTYPE r SYSTEM \"r.dtd\"><r><!-- note --><?target some data?><![CDATA[ <raw> \n ]]> after <![CDATA[]]></r>",
        "<r>\n\n   <a/>   \n  x  <b/>\r\n\ty\r\n</r>",
        "<r>&#65;&#x42;&lt;&gt;&quot;&apos; tail</r>",
        "<r><a>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80</a><b/>\n<!--c1--><!--c2-->text</r><!-- after -->",
        "<r>unclosed",
        "<r><a></r>",
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        EXPECT_EQ(guardedDump(text), toolkitDump(text));
    }
    // The shipped documents and the XML seeds of the readers' fuzz corpora.
    size_t files = 0;
    for (const char* folder : {"resources", "tests/fuzz/corpus"}) {
        // The iterator throws if the folder does not exist, so a moved folder fails the test at
        // once.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(eTestEnv::sourceDir() + "/" + folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".xml" || entry.file_size() > MiB)
                continue;
            SCOPED_TRACE(entry.path().string());
            const std::string text = eTestEnv::readFile(entry.path().string());
            if (checkXmlShape(text.data(), text.size()) != eXmlShape::ok)
                continue; // seeds past the bounds, which the toolkit alone would read
            EXPECT_EQ(guardedDump(text), toolkitDump(text));
            ++files;
        }
    }
    // Without a minimum the loop would pass when nothing matched or everything was skipped.
    EXPECT_GT(files, 20u);
}

// A megabyte in one token of each kind is read in time linear in its length: the toolkit's own
// loader takes over a second on each.
TEST(GuardedXml, OneMegabyteTokensReadInWellUnderASecond)
{
    // Far enough below 1 MiB (1,048,576) that the markup keeps each token inside the length bound;
    // otherwise the load would be refused and there would be nothing to time.
    const size_t run = 1000000;
    struct Case {
        const char* name;
        std::string text;
        size_t contentLength; // of the root's first child, or its attribute's value
    } cases[] = {
        {"attribute", "<r a=\"" + std::string(run, 'x') + "\"/>", run},
        {"text run", "<r>" + std::string(run, 'x') + "</r>", run},
        // Lines of a run copy the text before them, a bound the shape check keeps: 32 of them.
        {"text run of 32 long lines", "<r>" + repeat(std::string(31249, 'y') + "\n", 32) + "</r>", run},
        {"comment", "<r><!--" + std::string(run, 'c') + "--></r>", run},
        {"CDATA section", "<r><![CDATA[" + std::string(run, 'd') + "]]></r>", run},
        {"processing instruction", "<r><?p " + std::string(run, 'p') + "?></r>", run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxXmlDocument document;
        // steady_clock is not moved by changes to the system time. The content checks come after
        // the second reading, so they are not timed.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(loadGuardedXml(document, c.text.data(), c.text.size()));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 0.5);
        const wxXmlNode* root = document.GetRoot();
        // Just the attribute row gives the root an attribute, and that root has no child to ask,
        // so the branch also avoids a null GetChildren there. For the processing instruction the
        // content is the data without the target p.
        const size_t length = root->GetAttributes() ? root->GetAttribute("a").length() : root->GetChildren()->GetContent().length();
        EXPECT_EQ(length, c.contentLength);
    }
}
