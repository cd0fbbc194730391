#include "foundation/xml_helpers.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

namespace {
struct Doc {
    explicit Doc(const char* text)
    {
        wxStringInputStream in(text);
        EXPECT_TRUE(doc.Load(in));
    }
    wxXmlNode* root() { return doc.GetRoot(); }
    wxXmlDocument doc;
};
} // namespace

TEST(XmlHelpers, FindAndCountChildren)
{
    Doc d("<r><type n='1'/><!-- c --><Type n='2'/><type n='3' id='x'/><item id=''/></r>");
    EXPECT_EQ(findXmlChild(nullptr, "type"), nullptr);
    ASSERT_NE(findXmlChild(d.root(), "type"), nullptr);
    EXPECT_EQ(findXmlChild(d.root(), "type")->GetAttribute("n"), "1");
    EXPECT_EQ(findXmlChild(d.root(), "Type")->GetAttribute("n"), "2");
    EXPECT_EQ(findXmlChild(d.root(), "none"), nullptr);
    EXPECT_EQ(countXmlChildren(d.root(), "type"), 2);
    EXPECT_EQ(countXmlChildren(d.root(), "TYPE"), 0);
    EXPECT_EQ(findXmlChildById(d.root(), "type", "x")->GetAttribute("n"), "3");
    // A missing id counts as the empty one.
    EXPECT_EQ(findXmlChildById(d.root(), "type", "")->GetAttribute("n"), "1");
    EXPECT_EQ(findXmlChildById(d.root(), "type", "y"), nullptr);
}

TEST(XmlHelpers, AttributesWithDefaults)
{
    Doc d("<r a='v' t='true' one='1' zero='0'/>");
    EXPECT_EQ(getXmlAttribute(nullptr, "a", "D"), "D");
    EXPECT_EQ(getXmlAttribute(d.root(), "a", "D"), "v");
    EXPECT_EQ(getXmlAttribute(d.root(), "missing", "D"), "");
    struct Case {
        const char* name;
        bool def;
        bool expected;
    } cases[] = {{"t", false, false}, {"t", true, true}, {"one", false, true}, {"zero", true, false},
                 {"missing", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getXmlBoolAttribute(d.root(), c.name, c.def), c.expected);
    }
    EXPECT_TRUE(getXmlBoolAttribute(nullptr, "one", true));
}

TEST(XmlHelpers, SetAttributeReplacesOrAppends)
{
    Doc d("<r a='1' b='2'/>");
    EXPECT_TRUE(setXmlAttribute(d.root(), "a", "9"));
    EXPECT_FALSE(setXmlAttribute(d.root(), "c", "3"));
    wxStringOutputStream out;
    d.doc.Save(out, wxXML_NO_INDENTATION);
    EXPECT_NE(out.GetString().Find("<r a=\"9\" b=\"2\" c=\"3\"/>"), wxNOT_FOUND) << out.GetString();
}
