#include "foundation/guarded_xml.h"

#include "support/hostile_xml.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>

namespace {
constexpr size_t MiB = 1048576;

std::string repeat(const std::string& piece, size_t times) { return repeatText(piece, times); }
std::string nested(size_t depth) { return nestedElements(depth); }

const char* shapeName(eXmlShape shape)
{
    switch (shape) {
    case eXmlShape::ok:
        return "ok";
    case eXmlShape::tooDeep:
        return "tooDeep";
    case eXmlShape::tokenTooLong:
        return "tokenTooLong";
    }
    return "?";
}
} // namespace

TEST(GuardedXml, ShapeCases)
{
    const std::string run(MiB - 64, 'x');
    const std::string overRun(MiB + 1, 'x');
    struct Case {
        const char* name;
        std::string text;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(shapeName(checkXmlShape(c.text.data(), c.text.size())), shapeName(c.expected));
    }
}

TEST(GuardedXml, RefusedDocumentsBuildNoTreeAndGoodOnesLoad)
{
    {
        const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root v=\"\xC3\xA4\"><child/></root>";
        wxXmlDocument document;
        eXmlShape shape = eXmlShape::tooDeep;
        ASSERT_TRUE(loadGuardedXml(document, good.data(), good.size(), &shape));
        EXPECT_EQ(shape, eXmlShape::ok);
        EXPECT_EQ(document.GetRoot()->GetName(), "root");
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
    EXPECT_FALSE(loadGuardedXml(document, stream, &shape));
    EXPECT_EQ(shape, eXmlShape::tokenTooLong);
    EXPECT_EQ(document.GetRoot(), nullptr);
}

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
