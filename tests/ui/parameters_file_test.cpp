// The parameters file over an element's bytes, headless: fields out in definition order, values
// back by id, the skipped and unparsable ones, and the bounded reader on real and broken files.
#include "ui/element_toolbar.h"

#include "model/memorymap/entry_structure.h"
#include "support/test_env.h"
#include "ui/select_channel_controller.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A structure of every field kind the reader tells apart, over its own bytes.
class ParametersFile : public ::testing::Test {
protected:
    // Zeroes the bytes first, then lays the fields out back to back without alignment: label at 0,
    // groupId at 16, level at 17, tint at 19, fill at 23, source at 27 and count at 29, so 30 of
    // the 64 bytes are in use.
    void SetUp() override
    {
        std::memset(bytes, 0, sizeof bytes);
        add("label", varTypeString16, 2, 16);
        add("groupId", varTypeU8, 1, 1);
        add("level", varTypeS16, 2, 2);
        add("tint", varTypeColor3, 4, 4);
        add("fill", varTypeColor4, 4, 4);
        add("source", varTypeChannel, 2, 2);
        add("count", varTypeU8, 1, 1);
    }
    void add(const char* id, int32_t type, int32_t size, int32_t typeSize)
    {
        eMemoryMapEntry f;
        f.id = id;
        f.setType(type);
        f.typeName = id;
        f.base = bytes;
        f.offset = offset;
        f.min = INT32_MIN;
        f.max = INT32_MAX;
        // The larger of the two sizes counts: label, given 2 and 16, reserves 16 bytes, so groupId
        // doesn't start inside it.
        offset += std::max(size, typeSize);
        structure.fields.add(f);
    }
    eMemoryMapEntry& field(const char* id) { return *structure.findField(id); }
    // Reads a root with the given children.
    void read(const std::string& children)
    {
        wxXmlDocument doc;
        const std::string text = "<element>" + children + "</element>";
        wxStringInputStream in(wxString::FromUTF8(text));
        // A failed ASSERT returns from this helper only: readFields is skipped, while the calling
        // test goes on to its own expectations.
        ASSERT_TRUE(doc.Load(in));
        parametersFile::readFields(doc.GetRoot(), structure, 0, selectors, channelTexts);
    }

    uint8_t bytes[64];
    int32_t offset = 0;
    eEntryStructure structure;
    eArray<eSelectChannelController*> selectors;
    std::vector<parametersFile::eChannelText> channelTexts;
};

} // namespace

// The extension is .kvqe plus the name up to its first underscore, so mob_x_y gives mob and not
// mob_x; a name without one is used whole.
TEST(ParametersFileName, ExtensionFromTheNamePrefix)
{
    EXPECT_EQ(parametersFile::extensionFor("a_input"), ".kvqea");
    EXPECT_EQ(parametersFile::extensionFor("mob_x_y"), ".kvqemob");
    EXPECT_EQ(parametersFile::extensionFor("timer"), ".kvqetimer");
    EXPECT_EQ(parametersFile::extensionFor(""), ".kvqe");
}

TEST_F(ParametersFile, ValuesByTypeAndTheSkippedOnes)
{
    // Non-zero starting values tell a field that was left alone from one that was zeroed.
    field("groupId").setRaw(7);
    field("level").setRaw(33);
    field("count").setRaw(9);
    field("tint").setRaw(0x11223344);
    field("fill").setRaw(0x55667788);
    // Matching goes by the id attribute: level is set although its tag is x and its type is
    // unknown, while an unknown or absent id is passed over. The two UTF-8 bytes of é end up as
    // the single byte E9.
    read("<variable id=\"label\" value=\"Caf\xc3\xa9\"/>"
         "<variable id=\"groupId\" value=\"3\"/>"
         "<x id=\"level\" value=\"-5\" type=\"whatever\"/>"
         "<variable id=\"count\" value=\"12abc\"/>"
         "<variable id=\"tint\" value=\"FF0000\"/>"
         "<variable id=\"fill\" value=\"FF000080\"/>"
         "<variable id=\"nothere\" value=\"1\"/>"
         "<variable value=\"1\"/>");
    // ISO-8859-1 bytes in the image.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 5), std::string("Caf\xe9\0", 5));
    EXPECT_EQ(field("groupId").getRaw(), 7);
    EXPECT_EQ(field("level").getRaw(), -5);
    // 12abc is refused as a whole instead of being read as 12.
    EXPECT_EQ(field("count").getRaw(), 9);
    // Six digits get FF as the last byte, giving FF0000FF; the eight digits of fill are taken as
    // they stand.
    EXPECT_EQ(uint32_t(field("tint").getRaw()), 0xFF0000FFu);
    EXPECT_EQ(uint32_t(field("fill").getRaw()), 0xFF000080u);
    EXPECT_TRUE(field("level").dirty);
    // setRaw does not mark a field dirty, so the flag shows which fields the reader itself wrote.
    EXPECT_FALSE(field("count").dirty);
    EXPECT_FALSE(field("groupId").dirty);
}

TEST_F(ParametersFile, ColoursThatDoNotParseLeaveTheFieldUnchanged)
{
    // The two colour types treat the same text differently. The last byte of tint becomes FF even
    // when no colour is read, so zz0000 turns 0x11223344 into 0x112233FF, and of nine digits tint
    // takes the first six. In the cases without six or eight valid digits fill keeps 0x55667788.
    const struct {
        const char* value;
        uint32_t tint, fill;
    } cases[] = {
        {"zz0000", 0x11223344u | 0xFFu, 0x55667788u},
        {"", 0x112233FFu, 0x55667788u},
        {"FFFFFFFF", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"000000", 0x000000FFu, 0x000000FFu},
        {"123456789", 0x123456FFu, 0x55667788u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Set again for each case, or the 0x000000FF of the fourth would still be in fill when the
        // fifth expects 0x55667788.
        field("tint").setRaw(0x11223344);
        field("fill").setRaw(0x55667788);
        read(std::string("<v id=\"tint\" value=\"") + c.value + "\"/><v id=\"fill\" value=\"" + c.value + "\"/>");
        EXPECT_EQ(uint32_t(field("tint").getRaw()), c.tint);
        EXPECT_EQ(uint32_t(field("fill").getRaw()), c.fill);
    }
}

TEST_F(ParametersFile, ChannelValuesGoToTheLastBoundSelectorOnly)
{
    field("source").setRaw(17);
    read("<variable id=\"source\" value=\"rpm\"/>");
    EXPECT_TRUE(channelTexts.empty());
    EXPECT_EQ(field("source").getRaw(), 17);

    eSelectChannelController other, first, last;
    other.variable = &field("level");
    first.variable = &field("source");
    last.variable = &field("source");
    selectors.add(&other);
    selectors.add(&first);
    selectors.add(&last);
    // Both entries are kept in file order rather than the second replacing the first. Neither
    // writes the field, which stays 17.
    read("<variable id=\"source\" value=\"rpm\"/><variable id=\"source\" value=\"tps\"/>");
    ASSERT_EQ(channelTexts.size(), 2u);
    EXPECT_EQ(channelTexts[0].selector, &last);
    EXPECT_EQ(channelTexts[0].value, "rpm");
    EXPECT_EQ(channelTexts[1].value, "tps");
    EXPECT_EQ(field("source").getRaw(), 17);
}

TEST_F(ParametersFile, WrittenFieldsReadBackToEqualBytes)
{
    field("label").setString(wxString::FromUTF8("\xc3\x9cber"));
    field("groupId").setRaw(4);
    field("level").setRaw(-1234);
    // Ends in FF because the reader forces that byte on tint; 0x0A0B0C44 would not come back
    // equal.
    field("tint").setRaw(0x0A0B0CFF);
    field("fill").setRaw(0x01020304);
    field("count").setRaw(200);
    wxXmlNode root(wxXML_ELEMENT_NODE, "element");
    parametersFile::writeFields(&root, structure, 0);
    std::vector<wxString> ids;
    for (wxXmlNode* c = root.GetChildren(); c; c = c->GetNext())
        ids.push_back(c->GetAttribute("id"));
    EXPECT_EQ(ids, (std::vector<wxString>{"label", "groupId", "level", "tint", "fill", "source", "count"}));

    uint8_t before[64];
    std::memcpy(before, bytes, sizeof bytes);
    // The fields live in this array, so the copy must be taken before it is cleared. source was
    // zero all along, which is why its bytes match although no channel number is read back.
    std::memset(bytes, 0, sizeof bytes);
    field("groupId").setRaw(4);  // the group is never taken from a file
    parametersFile::readFields(&root, structure, 0, selectors, channelTexts);
    EXPECT_EQ(std::memcmp(before, bytes, sizeof bytes), 0);
}

TEST(ParametersFileLoad, RealAndBrokenFiles)
{
    const std::string folder = eTestEnv::freshFolder("parameters-load");
    std::string nested = "<element>";
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    // Well-formed input can be turned away too: doctype with its declared entity, and large, where
    // the tags add 19 bytes to maxFileBytes spaces. In good, a > inside a comment or an attribute
    // value must not upset the reader.
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"good", "<?xml version=\"1.0\"?>\n<element version=\"0.084\"><variable id=\"a\" value=\"&gt;1\"/>"
                 "<!-- a > comment --><x a='>'><y/></x></element>\n",
         true},
        {"broken", "<element><variable id=\"a\"></element>", false},
        {"empty", "", false},
        {"deep", nested, false},
        {"doctype", "<!DOCTYPE element [<!ENTITY a \"aaaa\">]><element>&a;</element>", false},
        {"large", "<element>" + std::string(parametersFile::maxFileBytes, ' ') + "</element>", false},
        {"forty deep", [] {
             // Forty levels still load, unlike the 100000 of deep. The root here is a, so load
             // doesn't insist on a root called element.
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += "<a>";
             for (int i = 0; i < 40; ++i)
                 s += "</a>";
             return s;
         }(),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name + ".kvqea";
        eTestEnv::writeFile(path, c.bytes);
        wxXmlDocument doc;
        EXPECT_EQ(parametersFile::load(wxString::FromUTF8(path), doc), c.loads);
    }
    wxXmlDocument doc;
    EXPECT_FALSE(parametersFile::load(wxString::FromUTF8(folder + "/missing.kvqea"), doc));
    EXPECT_FALSE(parametersFile::load(wxString::FromUTF8(folder), doc));
}
