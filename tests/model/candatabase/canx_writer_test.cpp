// The CANX stream beside the toolkit's own saving: the same elements and attributes give the
// same bytes, escapes, line ends and indentation included, and a converted DBC file with names
// of every awkward kind stays well-formed XML that reads back as the names without their
// control bytes.
#include "model/candatabase/canx_writer.h"
#include "model/candatabase/dbc_to_canx.h"
#include "support/prompt_records.h"
#include "support/test_env.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the toolkit writes for root, indented by 2; "" when it refuses.
std::string toolkitBytes(wxXmlNode* root)
{
    wxXmlDocument document;
    document.SetRoot(root);
    wxMemoryOutputStream out;
    if (!document.Save(out, 2))
        return std::string();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

wxXmlNode* element(wxXmlNode* parent, const char* name)
{
    auto* n = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    if (parent)
        parent->AddChild(n);
    return n;
}

// Nested elements with the text in attributes at every depth, beside empty elements.
wxXmlNode* treeWith(const wxString& text)
{
    wxXmlNode* root = element(nullptr, "CANbuseXport");
    wxXmlNode* mob = element(root, "mob");
    mob->AddAttribute("id", text);
    mob->AddAttribute("canbusID", "1F");
    wxXmlNode* frame = element(mob, "frame");
    frame->AddAttribute("offset", "0");
    frame->AddAttribute("id", text);
    wxXmlNode* channel = element(frame, "channel");
    channel->AddAttribute("id", text);
    channel->AddAttribute("unit", text + "/" + text);
    element(frame, "channel")->AddAttribute("id", "plain");
    element(mob, "frame");
    element(root, "mob")->AddAttribute("id", "");
    return root;
}

std::string streamBytes(const wxXmlNode* root, bool* written = nullptr)
{
    eCanxXmlStream stream;
    writeCanxTree(stream, root);
    std::string bytes;
    const bool ok = stream.finish(bytes);
    if (written)
        *written = ok;
    return bytes;
}

TEST(CanxXmlStream, WritesTheBytesTheToolkitSavesForTheSameElements)
{
    const wxString texts[] = {
        "",
        "plain_name",
        "a&b",
        "<tag>",
        "x > y",
        "say \"hi\"",
        "it's",
        "tab\there",
        "two\nlines",
        "cr\rend",
        "&amp; written",
        "]]>",
        wxString::FromUTF8("Temperatur \xC2\xB0"
                           "C \xC3\xA4\xC3\xB6\xC3\xBC"),
        wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"),
        wxString::FromUTF8("\xF0\x9F\x9A\x97 car"),
        wxString::FromUTF8("&<>\"'\t\n\r \xE2\x82\xAC"),
    };
    for (const wxString& text : texts) {
        wxXmlNode* root = treeWith(text);
        const std::string ours = streamBytes(root);
        EXPECT_EQ(ours, toolkitBytes(root)) << text.utf8_string();
    }
    // A lone element and the declaration alone.
    const std::unique_ptr<wxXmlNode> lone(element(nullptr, "CANbuseXport"));
    EXPECT_EQ(streamBytes(lone.get()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CANbuseXport/>\n");
    eCanxXmlStream stream;
    stream.open("CANbuseXport");
    stream.open("mob");
    stream.attribute("canbusID", int64_t(-12));
    stream.hexAttribute("hex", 0x1FFFFFFFu);
    stream.attribute("type", "u16-le");
    std::string bytes;
    ASSERT_TRUE(stream.finish(bytes)) << "closes what is open";
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CANbuseXport>\n"
                     "  <mob canbusID=\"-12\" hex=\"1FFFFFFF\" type=\"u16-le\"/>\n</CANbuseXport>\n");
}

// The toolkit drops the rest of such an element's attributes and still reports success; the
// stream refuses the document instead, so that no broken file replaces a good one.
TEST(CanxXmlStream, AnUnencodableCharacterRefusesTheDocument)
{
    wxString broken = "a";
    broken += wxUniChar(0xD800);
    std::unique_ptr<wxXmlNode> root(treeWith(broken));
    bool written = true;
    streamBytes(root.get(), &written);
    EXPECT_FALSE(written);

    eCanxXmlStream stream;
    stream.open("CANbuseXport");
    stream.attribute("id", broken);
    const std::string path = eTestEnv::freshFolder("canx_stream_refused") + "/refused.canx";
    eTestEnv::writeFile(path, "old");
    testPrompt().clear();
    EXPECT_FALSE(saveCANXFile(wxString::FromUTF8(path), stream));
    EXPECT_EQ(eTestEnv::readFile(path), "old");
    ASSERT_EQ(promptMessages().size(), 1u);
    EXPECT_TRUE(promptMessages()[0].StartsWith("Unable to save CANX file '")) << promptMessages()[0];
}

// Records as a reader would leave them, with names no DBC line should hold.
eDbcFile awkwardRecords(const std::vector<wxString>& names)
{
    eDbcFile dbc;
    eDbcMessage& m = dbc.messages.emplace_back();
    m.id = 0x123;
    m.length = 8;
    m.name = names.front();
    for (size_t i = 0; i < names.size(); ++i) {
        eDbcSignal& s = m.signals.emplace_back();
        s.name = names[i];
        s.startBit = uint16_t(i * 8);
        s.position = uint8_t(i * 8);
        s.bitCount = 8;
        s.factor = 1;
        s.line = uint32_t(i + 2);
    }
    return dbc;
}

TEST(CanxXmlStream, ConvertedNamesStayWellFormedAndReadBackWithoutControlBytes)
{
    struct eCase {
        wxString name;
        wxString readBack;
    };
    const eCase cases[] = {
        {"A&B<C>", "A&B<C>"},
        {"q\"uo'te", "q\"uo'te"},
        {wxString::FromUTF8("nul\x01"
                            "bell\x07"
                            "esc\x1B"
                            "end"),
         "nulbellescend"},
        {wxString("t\tn\nr\r", 7) + wxUniChar(0) + "z", "t\tn\nr\rz"},
        {wxString::FromUTF8("\xC3\x96ltemperatur \xC2\xB0"
                            "C"),
         wxString::FromUTF8("\xC3\x96ltemperatur \xC2\xB0"
                            "C")},
        {wxString::FromUTF8("\xE8\xBD\xA6\xE9\x80\x9F"), wxString::FromUTF8("\xE8\xBD\xA6\xE9\x80\x9F")},
        {wxString("x") + wxUniChar(0xFFFE) + "y", "xy"},
        {wxString("s") + wxUniChar(0xDC00) + "t", "st"},
    };
    std::vector<wxString> names;
    for (const eCase& c : cases)
        names.push_back(c.name);
    const eDbcFile dbc = awkwardRecords(names);
    eUnitMap units;
    eDbcCanxCounts counts;
    eCanxXmlStream stream;
    streamCanxFromDbc(stream, dbc, units, 84, counts);
    const std::string path = eTestEnv::freshFolder("canx_stream") + "/awkward.canx";
    ASSERT_TRUE(saveCANXFile(wxString::FromUTF8(path), stream));
    EXPECT_EQ(counts.channels, 8);
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + path + "' 2>&1", nullptr), 0) << "no XML";

    const std::string bytes = eTestEnv::readFile(path);
    wxXmlDocument document;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    ASSERT_TRUE(document.Load(in));
    const wxXmlNode* mob = document.GetRoot()->GetChildren();
    ASSERT_NE(mob, nullptr);
    EXPECT_EQ(mob->GetAttribute("id"), cases[0].readBack);
    const wxXmlNode* frame = mob->GetChildren();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetAttribute("id"), cases[0].readBack);
    std::vector<wxString> read;
    for (const wxXmlNode* c = frame->GetChildren(); c; c = c->GetNext())
        read.push_back(c->GetAttribute("id"));
    std::vector<wxString> expected;
    for (const eCase& c : cases)
        expected.push_back(c.readBack);
    EXPECT_EQ(read, expected);
    // Read back and saved by the toolkit, the document gives the same bytes.
    EXPECT_EQ(toolkitBytes(document.DetachRoot()), bytes);
}

} // namespace
