// Elements written through a sink: as text they read as the toolkit writes the same tree
// (two spaces per level), and as nodes they land behind the children already there.
#include "foundation/xml_sink.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <string>

namespace {

// One small document: nesting, empty and non-empty elements, texts to escape and non-ASCII.
void writeSample(eXmlSink& sink)
{
    sink.open("project");
    sink.attribute("version", "2");
    sink.open("scope");
    sink.attribute("id", wxString::FromUTF8("Öl °C <&> \"x\" 'y'"));
    sink.open("variable");
    sink.attribute("id", "tab\there");
    sink.attribute("value", "line\nnext\rend");
    sink.close();
    sink.open("array");
    sink.open("item");
    sink.attribute("value", wxString::FromUTF8("€ ✓"));
    sink.close();
    sink.close();
    sink.close();
    sink.open("empty");
    sink.close();
    sink.close();
}

std::string toolkitText(wxXmlNode* root)
{
    wxXmlDocument doc;
    doc.SetRoot(root);
    wxStringOutputStream out;
    EXPECT_TRUE(doc.Save(out, 2));
    const std::string text = out.GetString().utf8_string();
    return text.substr(text.find("?>\n") + 3);
}

TEST(XmlSink, TextIsWhatTheToolkitWritesForTheSameNodes)
{
    std::string text;
    eXmlTextWriter writer(text);
    writeSample(writer);
    eXmlNodeSink nodes;
    writeSample(nodes);
    ASSERT_NE(nodes.result(), nullptr);
    EXPECT_EQ(text, toolkitText(nodes.result()));
    EXPECT_EQ(text, "<project version=\"2\">\n"
                    "  <scope id=\"Öl °C &lt;&amp;&gt; &quot;x&quot; 'y'\">\n"
                    "    <variable id=\"tab&#x9;here\" value=\"line&#xA;next&#xD;end\"/>\n"
                    "    <array>\n"
                    "      <item value=\"€ ✓\"/>\n"
                    "    </array>\n"
                    "  </scope>\n"
                    "  <empty/>\n"
                    "</project>\n");
}

TEST(XmlSink, TextStartsAtTheGivenDepthAndWritesNoControlCharacters)
{
    std::string text = "kept\n";
    eXmlTextWriter writer(text, 2);
    writer.open("layout");
    writer.open("item");
    writer.attribute("value", wxString("a\x01") + wxUniChar(0xFFFE) + "b");
    writer.close();
    writer.close();
    // Closing more than was opened and attributes after a child change nothing.
    writer.close();
    writer.attribute("late", "1");
    EXPECT_EQ(text, "kept\n    <layout>\n      <item value=\"a??b\"/>\n    </layout>\n");
}

TEST(XmlSink, NodesGoBehindTheChildrenAlreadyThere)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, "item");
    root.AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "first"));
    eXmlNodeSink sink(&root);
    sink.attribute("id", "7");
    for (const char* name : {"second", "third"}) {
        sink.open(name);
        sink.open("child");
        sink.close();
        sink.close();
    }
    std::string names;
    for (const wxXmlNode* c = root.GetChildren(); c; c = c->GetNext())
        names += c->GetName().utf8_string() + "/" + (c->GetChildren() ? c->GetChildren()->GetName().utf8_string() : "") + " ";
    EXPECT_EQ(names, "first/ second/child third/child ");
    EXPECT_EQ(root.GetAttribute("id", ""), "7");
    EXPECT_EQ(sink.result(), nullptr);
}
} // namespace
