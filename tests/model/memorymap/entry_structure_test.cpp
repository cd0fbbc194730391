/*
 * Checks how structures of fields are laid out in the memory image, how their values are written
 * to project XML and read back, and how tables and operation items are loaded. Most tests add
 * structures to the global map, lay them all out once the list is complete, and then set or read
 * raw values at a displacement in the working image. Reading goes through a migration report,
 * which collects notes and the channel names still to be resolved. The fixtures build on each
 * other: plain structures, then values at a fixed definition version, then two neighbouring
 * tables. They share one global map, so each test clears it before and after.
 */
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "memory_map_support.h"
#include "support/scripted_prompt.h"
#include "support/ui/test_operand_parser.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Structures of the global map over the working image; instances at displacement 100.
class Structures : public ::testing::Test {
protected:
    // Not zero, so a read or write that forgot the displacement would land on other bytes than the
    // expected ones.
    static constexpr int32_t at = 100;

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // The map and the prompt outlive the test, so records, version, image bytes and messages are
    // all cleared. Tests rely on the zeroed image: a field they do not set reads as 0.
    static void reset()
    {
        clearMemoryMapRecords();
        g_memoryMap.definitionVersion = 0;
        std::memset(g_memoryMap.working().bytes, 0, imageLayout::imageSize);
        testPrompt().clear();
    }
    // Takes limits and type name from the type table. For an array, only the first element carries
    // the count, and the others are passed 0. The value's address is the base set here plus the
    // entry's offset plus the displacement given to the call.
    static eMemoryMapEntry field(const char* id, int32_t type, int32_t arrayCount = 0)
    {
        eMemoryMapEntry f;
        f.id = id;
        f.name = id;
        f.type = type;
        f.typeName = varTypeInfo(type).name ? varTypeInfo(type).name : "";
        f.min = varTypeInfo(type).minimum;
        f.max = varTypeInfo(type).maximum;
        f.base = g_memoryMap.working().bytes;
        f.arrayCount = uint16_t(arrayCount);
        return f;
    }
    // The structure must already be in the list, because its name is read here.
    static eMemoryMapEntry structField(const char* id, int32_t structure)
    {
        eMemoryMapEntry f = field(id, varTypeStructure);
        f.structure = structure;
        f.typeName = g_memoryMap.structures[structure].name;
        return f;
    }
    // Returns an index and not a pointer, since the list may move its elements as it grows. A base
    // of -1 means none; otherwise it is the index of a structure added earlier.
    static int32_t addStructure(const char* name, std::vector<eMemoryMapEntry> fields, int32_t base = -1)
    {
        eEntryStructure s;
        s.name = name;
        s.base = base;
        for (const eMemoryMapEntry& f : fields)
            s.fields.add(f);
        g_memoryMap.structures.add(s);
        return g_memoryMap.structures.getCount() - 1;
    }
    // After the whole list is built: the fields' references point into the list.
    static void layoutAll()
    {
        // Goes in list order. A base is added before the structures derived from it, so its size
        // is known when their own fields are placed.
        for (eEntryStructure& s : g_memoryMap.structures)
            ASSERT_TRUE(s.layout());
    }
    static eEntryStructure& structure(int32_t index) { return g_memoryMap.structures[index]; }
    // The id must exist in the structure or its bases: findField returns null for an unknown one,
    // and the result is dereferenced at once.
    static const eMemoryMapEntry& fieldOf(int32_t s, const char* id) { return *structure(s).findField(id); }
    // Takes over the node: the document owns its root and deletes it on return, so callers must
    // not delete or use the node afterwards.
    static wxString xmlText(wxXmlNode* root)
    {
        wxXmlDocument doc;
        doc.SetRoot(root);
        wxStringOutputStream out;
        doc.Save(out, wxXML_NO_INDENTATION);
        return out.GetString();
    }
    // The one static document owns the tree, so the result is valid until the next call and must
    // not be deleted. A caller that needs two trees at once has to copy the first.
    static wxXmlNode* parse(const wxString& text)
    {
        static wxXmlDocument doc;
        wxStringInputStream in(text);
        EXPECT_TRUE(doc.Load(in));
        return doc.GetRoot();
    }
};

TEST_F(Structures, FieldsArePlacedByClass)
{
    const int32_t s = addStructure("rec", {field("a", varTypeU8), field("b", varTypeU32), field("c", varTypeU16),
                                           field("d", varTypeColor3), field("e", varTypeString8),
                                           field("f", varTypeStringv)});
    layoutAll();
    const eEntryStructure& r = structure(s);
    // Wide fields come first, whatever the order of declaration: b takes 0 to 3, d takes four
    // bytes at 4, c two at 8, e eight at 10 and a one at 18. The variable-length f follows with a
    // single byte at 19.
    EXPECT_EQ(fieldOf(s, "b").offset, 0);
    EXPECT_EQ(fieldOf(s, "d").offset, 4);
    EXPECT_EQ(fieldOf(s, "c").offset, 8);
    EXPECT_EQ(fieldOf(s, "e").offset, 10);
    EXPECT_EQ(fieldOf(s, "a").offset, 18);
    EXPECT_EQ(fieldOf(s, "f").offset, 19);
    // The fixed size leaves out the variable-length byte: 19 fixed plus 1 variable makes the full
    // size of 20.
    EXPECT_EQ(r.fixedSize, 19);
    EXPECT_EQ(r.size, 20);
    EXPECT_EQ(r.needs32BitAlignment, 1);
    ASSERT_EQ(r.orderedFields.getCount(), 6);
    EXPECT_EQ(r.orderedFields[0]->id, "b");
    EXPECT_EQ(r.orderedFields[5]->id, "f");
    EXPECT_EQ(fieldOf(s, "f").stringvIndex, 0);
}

// Variable-length fields are numbered in 8 bits, 255 meaning none: 255 of them fit, 256 do not.
TEST_F(Structures, AtMost255VariableLengthFields)
{
    std::vector<eMemoryMapEntry> fields;
    for (int i = 0; i < 255; i++)
        fields.push_back(field(wxString::Format("s%d", i).utf8_str().data(), varTypeStringv));
    const int32_t fits = addStructure("fits", fields);
    fields.push_back(field("s255", varTypeStringv));
    const int32_t over = addStructure("over", fields);
    // These are laid out one at a time because the second is meant to fail, which the shared
    // helper would report as an error.
    ASSERT_TRUE(structure(fits).layout());
    EXPECT_EQ(fieldOf(fits, "s254").stringvIndex, 254);
    EXPECT_FALSE(structure(over).layout());
    // A failed layout leaves no partly filled list behind.
    EXPECT_EQ(structure(over).variableFields.getCount(), 0);
    // Through a base the count is the same.
    const int32_t derived = addStructure("derived", {field("more", varTypeStringv)}, fits);
    EXPECT_FALSE(structure(derived).layout());
}

// References between fields (and the ordered and variable-length lists) point into the
// structure's own fields: the list of structures growing after the layout does not move them.
TEST_F(Structures, FieldReferencesSurviveTheListOfStructuresGrowing)
{
    eMemoryMapEntry value = field("v", varTypeU16);
    value.decimalPlacesVariableName = "dp";
    const int32_t s = addStructure("rec", {field("dp", varTypeU8), value, field("t", varTypeStringv)});
    layoutAll();
    for (int i = 0; i < 200; i++)
        addStructure("more", {field("x", varTypeU8)});
    // Fetched only now: the structures themselves may have moved while the list grew, so a
    // reference taken before the loop could be stale.
    eEntryStructure& r = structure(s);
    // Marks the range of the structure's own field storage. A list entry outside it would point
    // into some other copy of the fields.
    const eMemoryMapEntry* first = &r.fields[0];
    const eMemoryMapEntry* end = first + r.fields.getCount();
    EXPECT_EQ(r.findField("v")->decimalPlacesVariable, r.findField("dp"));
    ASSERT_EQ(r.orderedFields.getCount(), 3);
    for (const eMemoryMapEntry* f : r.orderedFields)
        EXPECT_TRUE(f >= first && f < end);
    ASSERT_EQ(r.variableFields.getCount(), 1);
    EXPECT_EQ(r.variableFields[0], r.findField("t"));
}

TEST_F(Structures, OwnFieldsStartAfterTheBase)
{
    // Seven and nine single bytes both end off a four-byte boundary, so the derived structures
    // show how the start of their own fields is rounded up.
    std::vector<eMemoryMapEntry> seven;
    for (const char* id : {"p0", "p1", "p2", "p3", "p4", "p5", "p6"})
        seven.push_back(field(id, varTypeU8));
    std::vector<eMemoryMapEntry> sevenAndText = seven;
    sevenAndText.push_back(field("s", varTypeStringv));
    std::vector<eMemoryMapEntry> nine = seven;
    nine.push_back(field("p7", varTypeU8));
    nine.push_back(field("p8", varTypeU8));

    const int32_t b7 = addStructure("b7", sevenAndText);
    const int32_t b9 = addStructure("b9", nine);
    const int32_t plain = addStructure("plain", {field("a", varTypeU8), field("t", varTypeStringv)}, b7);
    const int32_t wide7 = addStructure("wide7", {field("w", varTypeU32)}, b7);
    const int32_t wide9 = addStructure("wide9", {field("w", varTypeU32)}, b9);
    layoutAll();

    EXPECT_EQ(structure(b7).fixedSize, 7);
    // The base's 7 fixed bytes are rounded up to 8, both for a byte and for a 32-bit field. After
    // 9 bytes the 32-bit field goes to 12, and the whole then takes 16.
    EXPECT_EQ(fieldOf(plain, "a").offset, 8);
    EXPECT_EQ(fieldOf(wide7, "w").offset, 8);
    EXPECT_EQ(fieldOf(wide9, "w").offset, 12);
    EXPECT_EQ(structure(wide9).size, 16);
    // The base's variable-length field comes first in the list.
    EXPECT_EQ(fieldOf(b7, "s").stringvIndex, 0);
    // Numbering continues across the base: s keeps 0 and t gets 1, so both can share one list
    // without clashing.
    EXPECT_EQ(fieldOf(plain, "t").stringvIndex, 1);
    ASSERT_EQ(structure(plain).variableFields.getCount(), 2);
    EXPECT_EQ(structure(plain).variableFields[0]->id, "s");
    // a at 8, then one pad byte so that 10 + 2 variable bytes end even.
    EXPECT_EQ(fieldOf(plain, "t").offset, 10);
    EXPECT_EQ(structure(plain).fixedSize, 9);
    EXPECT_EQ(structure(plain).size, 12);
}

TEST_F(Structures, AStructureLargerThanTheVariablesAreaFailsItsLayout)
{
    std::vector<eMemoryMapEntry> texts;
    // 480 texts of 64 bytes make 30720, which still fits. One more makes 30784, and the layout
    // must refuse it.
    for (int i = 0; i < 480; i++)
        texts.push_back(field("t", varTypeString64));
    const int32_t fits = addStructure("fits", texts);
    texts.push_back(field("u", varTypeString64));
    const int32_t tooBig = addStructure("tooBig", texts);
    EXPECT_TRUE(structure(fits).layout());
    EXPECT_EQ(structure(fits).size, 30720);
    EXPECT_FALSE(structure(tooBig).layout());
    EXPECT_EQ(structure(tooBig).size, 0);  // not 30784 wrapped into anything
}

TEST_F(Structures, ReferencesResolveThroughTheBase)
{
    eMemoryMapEntry value = field("v", varTypeU16);
    value.decimalPlacesVariableName = "dp";
    eMemoryMapEntry channel = field("ch", varTypeChannel);
    // A unit that starts with an equals sign is not a text but the name of the field that selects
    // the unit.
    channel.unit = "=unitSel";
    eMemoryMapEntry number = field("n", varTypeU16);
    number.unit = "=unitSel";
    eMemoryMapEntry maxdp = field("m", varTypeU8);
    maxdp.maxdpChannelField = "ch";
    const int32_t base = addStructure("base", {field("dp", varTypeU8), field("unitSel", varTypeU8)});
    const int32_t s = addStructure("rec", {value, channel, number, maxdp}, base);
    layoutAll();

    eEntryStructure& r = structure(s);
    eMemoryMapEntry* v = r.findField("v");
    EXPECT_EQ(v->decimalPlacesVariable, r.findField("dp"));
    EXPECT_EQ(r.findField("dp")->drivesDecimals, 1);
    // The number of decimals comes from the other field at the same displacement: dp holds 2, so a
    // raw 1234 reads as 12.34.
    r.findField("dp")->setRaw(2, at);
    v->setRaw(1234, at);
    EXPECT_DOUBLE_EQ(v->getValue(at), 12.34);

    eMemoryMapEntry* selector = r.findField("unitSel");
    EXPECT_EQ(r.findField("ch")->unitOverrideVariable, selector);
    // Both fields follow the same selector, but the link back from the selector can hold just one
    // of them.
    EXPECT_EQ(r.findField("n")->unitOverrideVariable, selector);
    EXPECT_EQ(selector->selectsUnit, 1);
    EXPECT_EQ(selector->unitOwner, r.findField("ch"));  // only the channel field owns it
    EXPECT_EQ(r.findField("m")->maxdpChannelFieldEntry, r.findField("ch"));
    EXPECT_EQ(r.findField("ch")->maxdpOwner, r.findField("m"));
    // Every name was found, in the structure or through its base, so no warning may have been
    // shown.
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(Structures, EachMissingReferenceGivesItsWarning)
{
    eMemoryMapEntry f = field("speed", varTypeU16);
    f.divider = 10;
    f.decimalPlacesVariableName = "dpx";
    f.unit = "=selx";
    f.maxdpChannelField = "chx";
    f.minVariableName = "lo";
    f.maxVariableName = "hi";
    f.domainVariableName = "dom";
    // The field dp is there to show that names must match as a whole: it must not be accepted for
    // dpx.
    const int32_t s = addStructure("rec", {f, field("dp", varTypeU8)});
    layoutAll();
    const std::vector<wxString> expected = {
        "speed: decimalPlacesVariableName=dpx not found", "speed: unitOverride='selx' not found",
        "speed: maxdpChannelField=chx not found",        "speed: minVariableName=lo not found",
        "speed: maxVariableName=hi not found",           "speed: domainVariableName=dom not found",
    };
    // The list is compared in order, so it also fixes the sequence in which the references of one
    // field are resolved.
    EXPECT_EQ(promptMessages(), expected);
    eMemoryMapEntry* speed = structure(s).findField("speed");
    EXPECT_EQ(speed->decimalPlacesVariable, nullptr);
    EXPECT_EQ(speed->minVariable, nullptr);
    speed->setRaw(1234, at);
    EXPECT_DOUBLE_EQ(speed->getValue(at), 123.4);  // its own divider
}

TEST_F(Structures, LookupsAndClearing)
{
    eMemoryMapEntry inBase = field("x", varTypeU8);
    inBase.defaultValue = 7;
    eMemoryMapEntry own = field("x", varTypeU16);
    own.defaultValue = 9;
    eMemoryMapEntry only = field("y", varTypeU8);
    only.defaultValue = 5;
    const int32_t base = addStructure("base", {inBase, only});
    const int32_t s = addStructure("rec", {own}, base);
    layoutAll();
    eEntryStructure& r = structure(s);
    EXPECT_EQ(r.findField("x")->type, varTypeU16);  // nearest first
    // The result is the base's own entry and not a copy, so both lookups give the same pointer.
    EXPECT_EQ(r.findField("y"), structure(base).findField("y"));
    EXPECT_EQ(r.findField("z"), nullptr);

    g_memoryMap.definitionVersion = 80;
    // The field is asked for from version 81 on while the map is at 80, so a constant entry with
    // the value 42 comes back although x exists. Asked for from version 80, the real field is
    // returned.
    eMemoryMapEntry* stand = r.findFieldOrConstant("x", 81, 42);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->type, varTypeConstant);
    EXPECT_EQ(stand->getRaw(at), 42);
    EXPECT_EQ(r.findFieldOrConstant("x", 80, 42), r.findField("x"));

    // Fills the instance with a value that is none of the defaults 7, 9 and 5, so the clearing
    // below has to write each of them.
    std::memset(g_memoryMap.working().bytes + at, 0x33, 8);
    EXPECT_FALSE(r.fieldsAreDefault(at));
    EXPECT_TRUE(r.hasFieldValue(varTypeU8, 0x33, at));  // a base field
    EXPECT_FALSE(r.hasFieldValue(varTypeU8, 0x34, at));
    // Clears the base's fields as well. The base's x is hidden from lookup by the derived one but
    // has its own storage, so it must return to 7 while the derived x returns to 9.
    r.clearFields(at);
    EXPECT_EQ(r.findField("x")->getRaw(at), 9);
    EXPECT_EQ(structure(base).findField("x")->getRaw(at), 7);
    EXPECT_EQ(r.findField("y")->getRaw(at), 5);
    EXPECT_TRUE(r.fieldsAreDefault(at));
    // An element whose only change is inherited is not at its default.
    r.findField("y")->setRaw(6, at);
    eMemoryMapEntry holder = structField("h", s);
    holder.offset = 0;
    EXPECT_FALSE(holder.isDefault(at));
}

TEST_F(Structures, ValuesInTheirProjectForm)
{
    // Not used by name below. It must live as long as the test, because channel 5 is expected to
    // be written by its name, kvq.a1.
    eTestOperandParser operands;
    struct Case {
        int32_t type;
        Bytes stored;
        const char* value;  // null: no "value" written
    };
    // Stored bytes are big-endian: FF FE is -2 as a signed 16-bit value. Raw values are signed
    // 32-bit, so an unsigned FFFFFFFF is written as -1. A three-part colour leaves out its fourth
    // byte, while a four-part one keeps all eight digits with leading zeros.
    const Case cases[] = {
        {varTypeChannel, {0x00, 0x05}, "kvq.a1"},
        {varTypeColor3, {0x11, 0x22, 0x33, 0x44}, "112233"},
        {varTypeColor4, {0x11, 0x22, 0x33, 0x44}, "11223344"},
        {varTypeColor4, {0x00, 0x00, 0x00, 0x0A}, "0000000A"},
        {varTypeString8, {'a', 'b', 'c', 0}, "abc"},
        {varTypeS16, {0xFF, 0xFE}, "-2"},
        {varTypeU32, {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
        {varTypeBool, {0x01}, "1"},
        {varTypeStringv, {0x05}, nullptr},
        {varTypeGradientv, {0x05}, nullptr},
        {varTypeCategory, {0x05}, nullptr},
    };
    for (const Case& c : cases) {
        // Clears what the case before left, since the values differ in length.
        std::memset(g_memoryMap.working().bytes, 0, 64);
        std::memcpy(g_memoryMap.working().bytes + 8, c.stored.data(), c.stored.size());
        eMemoryMapEntry e = field("v", c.type);
        e.offset = 8;
        e.typeName = "t";
        wxXmlNode* item = e.toItemXml();
        EXPECT_EQ(item->GetName(), "item");
        if (c.value) {
            // The default text tells a missing attribute from an empty one, which would otherwise
            // both read as empty.
            EXPECT_EQ(item->GetAttribute("value", "<none>"), c.value) << "type " << c.type;
        } else {
            EXPECT_FALSE(item->HasAttribute("value")) << "type " << c.type;
        }
        // No document owns this node, so it is deleted here.
        delete item;
    }
    eMemoryMapEntry e = field("gain", varTypeU8);
    e.typeName = "u8";
    e.setRaw(12);
    EXPECT_EQ(xmlText(e.toXML()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<variable id=\"gain\" value=\"12\" type=\"u8\"/>\n");
}

TEST_F(Structures, WritingFieldsBaseFirstWithoutTrailingDefaults)
{
    eMemoryMapEntry hidden = field("hidden", varTypeU8);
    // A transient field holds nothing worth saving and must be absent from the written text.
    hidden.transient = 1;
    std::vector<eMemoryMapEntry> own = {field("own", varTypeU8), hidden, field("text", varTypeStringv)};
    for (int i = 0; i < 8; i++) {
        // Only element 0 carries the count; the rest are recognised as part of the array by
        // following it.
        eMemoryMapEntry element = field("arr", varTypeU16, i == 0 ? 8 : 0);
        element.id = wxString::Format("arr%d", i);
        own.push_back(element);
    }
    for (int i = 0; i < 2; i++) {
        eMemoryMapEntry element = field("quiet", varTypeU8, i == 0 ? 2 : 0);
        element.id = wxString::Format("quiet%d", i);
        own.push_back(element);
    }
    const int32_t base = addStructure("base", {field("inherited", varTypeU8)});
    const int32_t s = addStructure("rec", own, base);
    layoutAll();
    eEntryStructure& r = structure(s);
    // Elements 0 and 3 of eight are set. Items go up to index 3, and the two zeros between are
    // kept because an item's position is its index; the four defaults at the end are left out.
    r.findField("arr0")->setRaw(10, at);
    r.findField("arr3")->setRaw(13, at);
    r.findField("own")->setRaw(4, at);

    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "element");
    r.writeFields(root, at);
    // Inherited fields come first, then own fields in order of declaration, not of layout: the
    // byte own precedes the 16-bit array. A single variable is written even at its default,
    // whereas an array with nothing but defaults leaves an empty node.
    EXPECT_EQ(xmlText(root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<element>"
                             "<variable id=\"inherited\" value=\"0\" type=\"u8\"/>"
                             "<variable id=\"own\" value=\"4\" type=\"u8\"/>"
                             "<array id=\"arr\" type=\"u16\">"
                             "<item value=\"10\"/><item value=\"0\"/><item value=\"0\"/><item value=\"13\"/>"
                             "</array>"
                             "<array id=\"quiet\" type=\"u8\"/>"
                             "</element>\n");
}

TEST_F(Structures, ABaseChainIsWrittenForThirtyTwoLevels)
{
    // Each level takes the one before as its base, and level 0 has -1, none. That makes 33 levels,
    // one more than is written.
    for (int i = 0; i < 33; i++) {
        eMemoryMapEntry f = field("f", varTypeU8);
        f.id = wxString::Format("f%d", i);
        addStructure("level", {f}, i - 1);
    }
    layoutAll();
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "element");
    structure(32).writeFields(root, at);
    std::vector<wxString> ids;
    for (wxXmlNode* c = root->GetChildren(); c; c = c->GetNext())
        ids.push_back(c->GetAttribute("id", ""));
    ASSERT_EQ(ids.size(), 32u);
    // The structure itself and its 31 nearest bases are written, so it is the root of the chain,
    // f0, that is left out.
    EXPECT_EQ(ids.front(), "f1");
    EXPECT_EQ(ids.back(), "f32");
    // This node was never handed to a document, so the test still owns it.
    delete root;
}

TEST_F(Structures, ATableOfStructuresReadsBackTheSameBytes)
{
    eTestOperandParser operands;
    eMemoryMapEntry colour = field("colour", varTypeColor4);
    eMemoryMapEntry mode = field("mode", varTypeU8);
    // A default other than zero, so that an element cleared later differs from plain zero bytes.
    mode.defaultValue = 1;
    std::vector<eMemoryMapEntry> inner = {field("gain", varTypeS16), field("label", varTypeString16)};
    const int32_t base = addStructure("base", {field("enabled", varTypeBool), colour});
    const int32_t innerIndex = addStructure("inner", inner);
    std::vector<eMemoryMapEntry> own = {mode, field("input", varTypeChannel), structField("sub", innerIndex)};
    for (int i = 0; i < 4; i++) {
        eMemoryMapEntry element = field("lim", varTypeU16, i == 0 ? 4 : 0);
        element.id = wxString::Format("lim%d", i);
        own.push_back(element);
    }
    const int32_t s = addStructure("output", own, base);
    layoutAll();
    const int32_t size = structure(s).size;

    // Three elements of an array variable at 200.
    std::vector<eMemoryMapVarEntry> elements(3);
    for (int i = 0; i < 3; i++) {
        eMemoryMapVarEntry& v = elements[size_t(i)];
        // Assigns the part that a variable shares with a field; what the variable entry adds keeps
        // its initial state.
        static_cast<eMemoryMapEntry&>(v) = structField("", s);
        v.id = wxString::Format("outputs%d", i);
        // The elements lie one full structure size apart, so an error in the size would make
        // neighbours overlap.
        v.offset = 200 + i * size;
    }
    eEntryStructure& r = structure(s);
    for (int i = 0; i < 3; i++) {
        const int32_t d = 200 + i * size;
        r.findField("enabled")->setRaw(i & 1, d);
        r.findField("colour")->setRaw(int32_t(0x10203040u + uint32_t(i)), d);
        r.findField("mode")->setRaw(3 + i, d);
        r.findField("input")->setRaw(5, d);
        eMemoryMapEntry* sub = r.findField("sub");
        // Fields of a nested structure have offsets relative to it, so the displacement is the
        // element's plus the offset of the field that holds it.
        structure(innerIndex).findField("gain")->setRaw(-100 * i, d + sub->offset);
        structure(innerIndex).findField("label")->setString(wxString::Format("out %d", i), d + sub->offset);
        r.findField("lim0")->setRaw(1000 + i, d);
        // Elements 1 and 3 of the array stay at their default: one lies between set values and
        // must be written, the other is at the end and may be left out.
        r.findField("lim2")->setRaw(2000 + i, d);
    }
    uint8_t* image = g_memoryMap.working().bytes;
    const Bytes before(image + 200, image + 200 + 3 * size);

    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "variables");
    // The offset of each variable is already its place in the image, so the displacement is 0.
    for (const eMemoryMapVarEntry& v : elements)
        root->AddChild(v.toXML(0));
    wxXmlDocument doc;
    doc.SetRoot(root);
    const wxString path = wxFileName::CreateTempFileName("structs");
    ASSERT_TRUE(doc.Save(path));
    // Needs the xmllint program on the path. It checks with a second parser that the file is
    // well-formed.
    EXPECT_EQ(std::system(("xmllint --noout " + path).utf8_str()), 0);

    // Without clearing, the comparison at the end could succeed on bytes that were never read
    // back.
    for (eMemoryMapVarEntry& v : elements)
        v.clear(0);
    EXPECT_NE(Bytes(image + 200, image + 200 + 3 * size), before);
    wxXmlDocument back;
    ASSERT_TRUE(back.Load(path));
    wxRemoveFile(path);
    // The report's version equals that of the map, both 0, so this is no upgrade and a field not
    // found would leave a line. The empty report below therefore also says that every field was
    // recognised.
    eMigrationReport report(50, 0);
    int i = 0;
    for (wxXmlNode* n = back.GetRoot()->GetChildren(); n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE)
            g_memoryMap.parseEntryValue(elements[size_t(i++)], n, 0, &report);
    ASSERT_EQ(i, 3);
    // Channel names wait for the report; resolve them as it would.
    ASSERT_EQ(int(report.pendingReferences.size()), 3);
    for (const ePendingChannelReference& ref : report.pendingReferences) {
        EXPECT_EQ(ref.channelName, "kvq.a1");
        // The reference remembers where the value belongs. Writing 5, the number behind the name,
        // completes the last bytes that still differ.
        ref.write(5);
    }
    EXPECT_EQ(Bytes(image + 200, image + 200 + 3 * size), before);
    EXPECT_EQ(report.lines.getCount(), 0);
}

TEST_F(Structures, ArrayItemsBeyondTheCountAreIgnoredAndMissingOnesKeepTheirValues)
{
    std::vector<eMemoryMapEntry> own;
    for (int i = 0; i < 3; i++) {
        eMemoryMapEntry element = field("lim", varTypeU8, i == 0 ? 3 : 0);
        element.id = wxString::Format("lim%d", i);
        own.push_back(element);
    }
    own.push_back(field("after", varTypeU8));
    const int32_t s = addStructure("rec", own);
    layoutAll();
    eEntryStructure& r = structure(s);
    // Set beforehand to tell a kept value from one reset to its default of 0.
    r.findField("lim2")->setRaw(77, at);
    eMigrationReport report(50, 0);
    r.parseFields(parse("<e><array id=\"lim\"><item value=\"1\"/><item value=\"2\"/></array></e>"), at, &report);
    EXPECT_EQ(r.findField("lim0")->getRaw(at), 1);
    EXPECT_EQ(r.findField("lim1")->getRaw(at), 2);
    EXPECT_EQ(r.findField("lim2")->getRaw(at), 77);
    // A fourth item for an array of three. The field placed behind the array would receive the 9
    // if the count were not respected.
    r.parseFields(parse("<e><array id=\"lim\"><item value=\"4\"/><item value=\"5\"/><item value=\"6\"/>"
                        "<item value=\"9\"/></array></e>"),
                  at, &report);
    EXPECT_EQ(r.findField("lim2")->getRaw(at), 6);
    EXPECT_EQ(r.findField("after")->getRaw(at), 0);
    EXPECT_EQ(report.lines.getCount(), 0);
}

TEST_F(Structures, UnknownFieldsAreNotedOnlyOutsideUpgrades)
{
    const int32_t base = addStructure("base", {field("inherited", varTypeU8)});
    const int32_t s = addStructure("rec", {field("own", varTypeU8)}, base);
    layoutAll();
    g_memoryMap.definitionVersion = 84;
    // The unknown id comes once as a variable and once as an array, because the two have different
    // notes. The last child uses a known id under an unknown element name, so it must be ignored
    // without a note.
    const wxString text = "<e><variable id=\"q\" value=\"1\"/><array id=\"q\"><item value=\"1\"/></array>"
                          "<variable id=\"inherited\" value=\"9\"/><other id=\"own\" value=\"3\"/></e>";
    eMigrationReport current(50, 84);
    structure(s).parseFields(parse(text), at, &current);
    ASSERT_EQ(current.lines.getCount(), 2);
    EXPECT_EQ(current.lines[0], "Note: Field 'q' not found. Skipped.");
    EXPECT_EQ(current.lines[1], "Note: Array field 'q' not found. Skipped.");
    EXPECT_EQ(structure(s).findField("inherited")->getRaw(at), 9);
    EXPECT_EQ(structure(s).findField("own")->getRaw(at), 0);  // other children are ignored

    // The report now has the older version 83 while the map is at 84. Fields may have gone between
    // the two, so the same text gives no notes.
    eMigrationReport upgrade(50, 83);
    structure(s).parseFields(parse(text), at, &upgrade);
    EXPECT_EQ(upgrade.lines.getCount(), 0);
}

// Values, tables and operation items read from project nodes.
class ProjectValues : public Structures {
protected:
    void SetUp() override
    {
        // Must come first: the base fixture sets the version back to 0, which would undo the 84
        // set below.
        Structures::SetUp();
        g_memoryMap.tables.clear();
        g_memoryMap.definitionVersion = 84;
    }
    void TearDown() override
    {
        g_memoryMap.tables.clear();
        Structures::TearDown();
    }
    static wxXmlNode* valueNode(const wxString& value, const wxString& type = wxString())
    {
        wxString text = "<variable id=\"x\"";
        if (!value.IsSameAs("<none>"))
            text += " value=\"" + value + "\"";
        if (!type.empty())
            text += " type=\"" + type + "\"";
        return parse(text + "/>");
    }
};

TEST_F(ProjectValues, NumbersAreCheckedAgainstTheDefinition)
{
    eParamList modes;
    modes.name = "modes";
    modes.addItem(1, "on");
    modes.addItem(4, "off");
    g_memoryMap.paramLists.add(modes);
    struct Case {
        const char* id;
        int32_t type;
        int32_t min, max, defaultValue;
        const char* text;
        int32_t displacement;
        int32_t stored;
        const char* line;  // null: none
    };
    // A nonzero displacement changes the wording from variable to field. Texture 0 is accepted
    // although the minimum is 1. A value missing from a parameter list falls back to the default
    // and not to a neighbour: 7 becomes 4. 4294967295 is read as the 32-bit pattern of -1 where
    // negative values are allowed, but is clamped to the maximum where they are not.
    const Case cases[] = {
        {"x", varTypeU8, 0, 255, 0, "300", 0, 255, "Note: Value 300 for variable 'x' is out of range. Clamping."},
        {"x", varTypeU8, 0, 255, 0, "300", 40, 255, "Note: Value 300 for field 'x' is out of range. Clamping."},
        {"x", varTypeS16, -10, 10, 0, "-11", 0, -10, "Note: Value -11 for variable 'x' is out of range. Clamping."},
        {"x", varTypeU8, 0, 255, 0, "200", 0, 200, nullptr},
        {"x", varTypeU8, 0, 255, 0, "<none>", 0, 0, nullptr},
        {"tex", varTypeTexture, 1, 20, 5, "0", 0, 0, nullptr},
        {"tex", varTypeTexture, 1, 20, 5, "30", 0, 20, "Note: Value 30 for variable 'tex' is out of range. Clamping."},
        {"m", varTypeParamList8, 0, 255, 4, "1", 0, 1, nullptr},
        {"m", varTypeParamList8, 0, 255, 4, "7", 0, 4,
         "Note: Value 7 is not supported by variable 'm'. Default value has been assigned."},
        {"x", varTypeU16, 0, 1000, 17, "12abc", 0, 17,
         "Error: Cannot parse value for symbol 'x'. Default value has been assigned."},
        {"x", varTypeU16, 0, 1000, 17, "", 0, 17,
         "Error: Cannot parse value for symbol 'x'. Default value has been assigned."},
        // Beyond 32 bits: unreadable, not wrapped into range.
        {"x", varTypeU32, 0, 1000, 17, "4294967296", 0, 17,
         "Error: Cannot parse value for symbol 'x'. Default value has been assigned."},
        {"x", varTypeU32, INT32_MIN, INT32_MAX, 0, "4294967295", 0, -1, nullptr},
        // 2^31 and more within a range of no negative values: above the range, not below it.
        {"x", varTypeU32, 0, 1000, 17, "2147483648", 0, 1000,
         "Note: Value 2147483648 for variable 'x' is out of range. Clamping."},
        {"x", varTypeU32, 0, INT32_MAX, 17, "4294967295", 0, INT32_MAX,
         "Note: Value 4294967295 for variable 'x' is out of range. Clamping."},
    };
    for (const Case& c : cases) {
        // A filler that matches no expected value, so a case that writes nothing fails even if it
        // expects 0. The furthest value, at 44, still lies within the 64 bytes.
        std::memset(g_memoryMap.working().bytes, 0xAA, 64);
        eMemoryMapEntry e = field(c.id, c.type);
        e.offset = 4;
        e.min = c.min;
        e.max = c.max;
        e.defaultValue = c.defaultValue;
        if (c.type == varTypeParamList8)
            e.paramList = 0;
        eMigrationReport report(50, 84);
        g_memoryMap.parseEntryValue(e, valueNode(c.text), c.displacement, &report);
        EXPECT_EQ(e.getRaw(c.displacement), c.stored) << c.text;
        if (c.line) {
            ASSERT_EQ(report.lines.getCount(), 1) << c.text;
            EXPECT_EQ(report.lines[0], c.line);
        } else {
            EXPECT_EQ(report.lines.getCount(), 0) << c.text;
        }
    }
}

TEST_F(ProjectValues, ChannelsTextsAndColours)
{
    struct ChannelCase {
        const char* value;
        const char* type;
        uint16_t version;
        int32_t stored;  // -1: handed to the report
        const char* line;
    };
    // A missing value gives channel 2, not the default of 9. The names zero and one are resolved
    // at once to 0 and 1, and other names wait for the report. A number with the type u16 is taken
    // as a channel number up to version 24; from 25 on the same text is a name.
    const ChannelCase channels[] = {
        {"<none>", "", 84, 2, nullptr},
        {"zero", "", 84, 0, nullptr},
        {"one", "", 84, 1, nullptr},
        {"rpm", "", 84, -1, nullptr},
        {"17", "u16", 24, 17, nullptr},
        {"17", "u16", 25, -1, nullptr},
        {"x7", "u16", 24, 9, "Note: Cannot parse value for channel 'ch'. Default value will be assigned."},
    };
    for (const ChannelCase& c : channels) {
        std::memset(g_memoryMap.working().bytes, 0x77, 16);
        eMemoryMapEntry e = field("ch", varTypeChannel);
        e.defaultValue = 9;
        eMigrationReport report(50, c.version);
        g_memoryMap.parseEntryValue(e, valueNode(c.value, c.type), 0, &report);
        if (c.stored >= 0) {
            EXPECT_EQ(e.getRaw(), c.stored) << c.value;
            EXPECT_EQ(int(report.pendingReferences.size()), 0) << c.value;
        } else {
            // The filler is still there: until the report resolves the name, the stored value is
            // not touched.
            EXPECT_EQ(e.getRaw(), 0x7777) << c.value;
            ASSERT_EQ(int(report.pendingReferences.size()), 1) << c.value;
            // Base, offset and type are what a later write needs to find the place again without
            // the entry.
            EXPECT_EQ(report.pendingReferences[0].base, e.base);
            EXPECT_EQ(report.pendingReferences[0].offset, e.offset);
            EXPECT_EQ(report.pendingReferences[0].type, e.type);
            EXPECT_EQ(report.pendingReferences[0].channelName, c.value);
        }
        EXPECT_EQ(report.lines.getCount(), c.line ? 1 : 0) << c.value;
        if (c.line && report.lines.getCount() == 1) {
            EXPECT_EQ(report.lines[0], c.line);
        }
    }

    eMigrationReport report(50, 84);
    eMemoryMapEntry colour3 = field("c3", varTypeColor3);
    g_memoryMap.parseEntryValue(colour3, valueNode("<none>"), 0, &report);
    // A missing colour becomes all ones. A three-part colour always gets FF as its last byte, so
    // the 44 of the second text is lost, while the four-part colour keeps it.
    EXPECT_EQ(uint32_t(colour3.getRaw()), 0xFFFFFFFFu);
    g_memoryMap.parseEntryValue(colour3, valueNode("11223344"), 0, &report);
    EXPECT_EQ(uint32_t(colour3.getRaw()), 0x112233FFu);
    eMemoryMapEntry colour4 = field("c4", varTypeColor4);
    g_memoryMap.parseEntryValue(colour4, valueNode("11223344"), 0, &report);
    EXPECT_EQ(uint32_t(colour4.getRaw()), 0x11223344u);

    eMemoryMapEntry text = field("t", varTypeString16);
    text.offset = 20;
    g_memoryMap.parseEntryValue(text, parse("<variable value=\"M&#xFC;ller\"/>"), 0, &report);
    const uint8_t* p = g_memoryMap.working().bytes + 20;
    // Text is stored with one byte per character, so the u with two dots is the single byte FC and
    // not its two UTF-8 bytes, and a zero ends it.
    EXPECT_EQ(Bytes(p, p + 7), (Bytes{'M', 0xFC, 'l', 'l', 'e', 'r', 0}));

    eMemoryMapEntry variable = field("sv", varTypeStringv);
    variable.offset = 40;
    // Set to a value other than zero to show that reading resets the byte: the text of the node is
    // not used as an index.
    g_memoryMap.working().bytes[40] = 9;
    g_memoryMap.parseEntryValue(variable, valueNode("5"), 0, &report);
    EXPECT_EQ(g_memoryMap.working().bytes[40], 0);
    EXPECT_EQ(report.lines.getCount(), 0);
}

TEST_F(ProjectValues, VersionAttributes)
{
    struct Case {
        const char* text;
        uint16_t version;
    };
    // The result is the part before the point times 1000 plus the number after it. That number is
    // read as a whole and not as a fraction, so 1.5 is 1005, and only its first three digits
    // count, so 0.0849 is 84. 6.999 is accepted and 7.000 is not; like malformed text, it gives
    // FFFF.
    const Case cases[] = {
        {"1.5", 1005},   {"0.011", 11},   {"0.0849", 84},  {"0.084", 84},   {"6.999", 6999},
        {"7.000", 0xFFFF}, {"1", 0xFFFF}, {"", 0xFFFF},    {".5", 0xFFFF},  {"1.", 0xFFFF},
        {"x.1", 0xFFFF}, {"99999999999.1", 0xFFFF},
    };
    for (const Case& c : cases) {
        wxXmlNode node(wxXML_ELEMENT_NODE, "project");
        node.AddAttribute("version", c.text);
        EXPECT_EQ(parseVersionAttribute(&node, "version", "0.000"), c.version) << c.text;
    }
    wxXmlNode bare(wxXML_ELEMENT_NODE, "project");
    // The default applies when the attribute is missing. An empty attribute is malformed instead
    // and gives FFFF.
    EXPECT_EQ(parseVersionAttribute(&bare, "version", "0.050"), 50);
}

// A table in the working image's tables area: used size in bytes 0-1, blocks from 2.
class ProjectTables : public ProjectValues {
protected:
    void SetUp() override
    {
        ProjectValues::SetUp();
        g_memoryMap.userTablesSize = 0;
        // Leaves plenty of free table memory, so a resize fails for lack of room only where a test
        // lowers this value.
        g_memoryMap.defaultTablesSize = 0x20000;
        uint8_t* area = g_memoryMap.working().tables();
        // "Boost": 3 x 2 of u8, then "Other": 2 wide of u16, whose bytes must move along.
        addTable("Boost", varTypeU8, 2, 3, 2);
        const int32_t boostSize = g_memoryMap.tables[0].blockSize;
        addTable("Other", varTypeU16, uint16_t(2 + boostSize), 2, 0);
        // The used size includes its own two bytes, so it equals the position just after the last
        // block.
        memoryMapCodec::write16(area, 2 + boostSize + g_memoryMap.tables[1].blockSize);
        // Both values need more than one byte, so a block moved by a wrong distance would not read
        // back the same.
        g_memoryMap.tables[1].setRawCell(0, 0, 1111);
        g_memoryMap.tables[1].setRawCell(1, 0, 2222);
    }
    static void addTable(const char* id, int32_t cellType, uint16_t at, uint8_t w, uint8_t h)
    {
        uint8_t* area = g_memoryMap.working().tables();
        const int32_t size = tableBlockSize(w, h, cellType, 0);
        // Zeroes the block before the header is written, so bins and cells start at 0. The header
        // is four bytes: marker, width, height and cell type. A height of 0 makes a table with one
        // axis.
        std::memset(area + at, 0, size_t(size));
        area[at] = tableBlockMarker;
        area[at + 1] = w;
        area[at + 2] = h;
        area[at + 3] = uint8_t(cellType);
        eMemoryMapTblEntry t;
        t.id = id;
        t.name = id;
        t.min = -100000;
        t.max = 100000;
        t.xBins = "0,10";
        t.yBins = "0,100";
        // The header has to be in the image by now, because attach is given nothing but the area
        // and the position.
        t.attach(area, at);
        g_memoryMap.tables.add(t);
    }
    static eMemoryMapTblEntry& boost() { return g_memoryMap.tables[0]; }
    static eMemoryMapTblEntry& other() { return g_memoryMap.tables[1]; }
    // Called after each change to the first table. The cells are read through the second table's
    // current offset, and the used size must end exactly where its block ends, so both have to
    // follow when the first grows or shrinks.
    static void expectOtherIntact()
    {
        EXPECT_EQ(other().width(), 2);
        EXPECT_EQ(other().getRawCell(0, 0), 1111);
        EXPECT_EQ(other().getRawCell(1, 0), 2222);
        const uint8_t* area = g_memoryMap.working().tables();
        EXPECT_EQ(memoryMapCodec::read16(area), other().blockOffset + other().blockSize);
    }
};

TEST_F(ProjectTables, WithoutResizeOnlyTheCellsAreRead)
{
    eMigrationReport report(50, 84);
    // The node asks for a width of 5, but without resizing the table stays 3 x 2 and its x node
    // has no effect.
    EXPECT_TRUE(g_memoryMap.parseTable(
        boost(), parse("<table><x size=\"5\" data=\"1 2 3 4 5\"/><v data=\"1 2 3 4 5 6\"/></table>"), &report, true,
        false));
    EXPECT_EQ(boost().width(), 3);
    // Cells are listed row by row: column 2 of row 1 is 1 x 3 + 2, the sixth value.
    EXPECT_EQ(boost().getRawCell(2, 1), 6);
    // Without a v node the cells are set to 0, and this still counts as success.
    EXPECT_TRUE(g_memoryMap.parseTable(boost(), parse("<table/>"), &report, true, false));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(boost().getRawCell(x, y), 0);
    EXPECT_EQ(report.lines.getCount(), 0);
    expectOtherIntact();
}

TEST_F(ProjectTables, ResizingFromTheNode)
{
    eTestOperandParser operands;
    eMigrationReport report(50, 84);
    // 4 x 2 with its axes, the user name from the node.
    EXPECT_TRUE(g_memoryMap.parseTable(boost(),
                                       parse("<table userName=\"Mine\"><x size=\"4\" data=\"1 2 3 4\" channel=\"kvq.a1\"/>"
                                             "<y size=\"2\" data=\"5 6\" channel=\"kvq.o2\"/>"
                                             "<v data=\"1 2 3 4 5 6 7 8\"/></table>"),
                                       &report, true, true));
    EXPECT_EQ(boost().width(), 4);
    EXPECT_EQ(boost().height(), 2);
    // The channel names of the axes are numbers at once here, 5 and 9, and do not wait in the
    // report.
    EXPECT_EQ(boost().xAxis.channel, 5);
    EXPECT_EQ(boost().yAxis.channel, 9);
    EXPECT_EQ(boost().xAxis.rawBin(3), 4);
    EXPECT_EQ(boost().getRawCell(3, 1), 8);
    EXPECT_EQ(boost().getUserName(), "Mine");
    expectOtherIntact();

    // No "size": 2 wide; one-dimensional without "y"; the current user name is kept.
    EXPECT_TRUE(g_memoryMap.parseTable(
        boost(), parse("<table userName=\"Other\"><x data=\"7 8\" channel=\"kvq.a1\"/><v data=\"3 4\"/></table>"),
        &report, false, true));
    EXPECT_EQ(boost().width(), 2);
    EXPECT_EQ(boost().height(), 0);
    EXPECT_EQ(boost().getRawCell(1, 0), 4);
    EXPECT_EQ(boost().getUserName(), "Mine");
    expectOtherIntact();
    EXPECT_EQ(report.lines.getCount(), 0);

    // A bad cell: read on, false.
    EXPECT_FALSE(g_memoryMap.parseTable(boost(), parse("<table><x data=\"7 8\"/><v data=\"3 z\"/></table>"), &report,
                                        false, true));
    EXPECT_EQ(boost().getRawCell(0, 0), 3);
}

TEST_F(ProjectTables, BrokenNodesForResizableTables)
{
    eMigrationReport report(50, 84);
    // 200 bytes cover both small tables and the used size, so the comparison shows that a refused
    // node changes nothing at all.
    const Bytes before(g_memoryMap.working().tables(), g_memoryMap.working().tables() + 200);
    EXPECT_FALSE(g_memoryMap.parseTable(boost(), parse("<table><v data=\"1\"/></table>"), &report, true, true));
    ASSERT_EQ(report.lines.getCount(), 1);
    EXPECT_EQ(report.lines[0], "Error: Table 'Boost' should have 'x' sub node");
    EXPECT_EQ(Bytes(g_memoryMap.working().tables(), g_memoryMap.working().tables() + 200), before);

    // Sizes past 32 are clamped, and noted.
    // (no bins in "x": false)
    EXPECT_FALSE(g_memoryMap.parseTable(boost(), parse("<table><x size=\"200\"/><v/></table>"), &report, true, true));
    // The note quotes the size asked for, 200 x 0, while the table gets 32.
    EXPECT_EQ(boost().width(), 32);
    ASSERT_EQ(report.lines.getCount(), 2);
    EXPECT_EQ(report.lines[1], "Note: Size 200 x 0 of table 'Boost' is out of range. Clamping.");
    expectOtherIntact();

    // No "v": the table becomes empty.
    EXPECT_FALSE(g_memoryMap.parseTable(boost(), parse("<table><x size=\"3\"/></table>"), &report, true, true));
    // Only the four header bytes remain. The result is false, but no line is added: the report
    // still has the two from before.
    EXPECT_EQ(boost().blockSize, 4);
    EXPECT_EQ(boost().width(), 0);
    EXPECT_EQ(boost().height(), 0);
    EXPECT_EQ(report.lines.getCount(), 2);
    expectOtherIntact();

    // No room in the free table memory: unchanged, with an error.
    g_memoryMap.defaultTablesSize = memoryMapCodec::read16(g_memoryMap.working().tables()) + 10;
    EXPECT_FALSE(g_memoryMap.parseTable(boost(), parse("<table><x size=\"32\"/><y size=\"32\"/><v/></table>"), &report,
                                        true, true));
    EXPECT_EQ(boost().width(), 0);
    ASSERT_EQ(report.lines.getCount(), 3);
    EXPECT_EQ(report.lines[2], "Error: Table 'Boost' does not fit into the free table memory. Skipped.");
    expectOtherIntact();
}

TEST_F(ProjectValues, OperationItemsShareOneCounter)
{
    // numbers0..2, functions0..1, operations0..4 (u16).
    auto addArray = [](const char* name, int32_t count, int32_t at) {
        for (int32_t i = 0; i < count; i++) {
            eMemoryMapVarEntry v;
            static_cast<eMemoryMapEntry&>(v) = field("", varTypeU16, i == 0 ? count : 0);
            v.id = wxString::Format("%s%d", name, i);
            v.offset = at + 2 * i;
            v.max = 65535;
            g_memoryMap.addVariable(v);
        }
    };
    addArray("numbers", 3, 0);
    addArray("functions", 2, 10);
    addArray("operations", 5, 20);
    // Positions in the list of variables, which follow from the order of the calls above: three
    // numbers, then two functions, then the operations.
    const int32_t numbers = 0;
    const int32_t functions = 3;
    const int32_t operations = 5;
    // The first child gives 1 and 2, since a program with another id is skipped. The second gives
    // nothing. The third gives 3, 4 and 5 despite the foreign element between them. The fourth has
    // no variable to belong to.
    auto* numbersNode = parse("<numbers>"
                              "<n><program id=\"other\"><item value=\"99\"/></program>"
                              "<program id=\"value\"><item value=\"1\"/><item value=\"2\"/></program></n>"
                              "<n/>"
                              "<n><program id=\"value\"><item value=\"3\"/><x/><item value=\"4\"/><item value=\"5\"/>"
                              "</program></n>"
                              "<n><program id=\"value\"><item value=\"66\"/></program></n>"
                              "</numbers>");
    // parse() reuses one document: copy the first tree before the next parse.
    auto* numbersCopy = new wxXmlNode(*numbersNode);
    auto* functionsNode = new wxXmlNode(*parse("<functions>"
                                               "<f><program id=\"value\"><item value=\"6\"/><item value=\"7\"/>"
                                               "</program></f>"
                                               "</functions>"));
    // Runs parallel to the list of variables, with null where no node was found. The node of a
    // whole array sits at the position of its first element.
    eArray<wxXmlNode*> nodes;
    for (int32_t i = 0; i < g_memoryMap.variables.getCount(); i++)
        nodes.add(nullptr);
    nodes[numbers] = numbersCopy;
    nodes[functions] = functionsNode;

    eMigrationReport report(50, 84);
    // Passed on from call to call: each kind continues filling the operations where the one before
    // stopped.
    int32_t counter = 0;
    g_memoryMap.loadOperationItems(nodes, -1, "value", counter, &report);  // an absent kind
    EXPECT_EQ(counter, 0);
    g_memoryMap.loadOperationItems(nodes, 8, "value", counter, &report);  // no node
    EXPECT_EQ(counter, 0);
    g_memoryMap.loadOperationItems(nodes, numbers, "value", counter, &report);
    EXPECT_EQ(counter, 5);  // the fourth child is beyond the 3 numbers
    // Both items, 6 and 7, find the five operations full. They are counted and reported in one
    // note, and the counter stays at the end.
    g_memoryMap.loadOperationItems(nodes, functions, "value", counter, &report);
    EXPECT_EQ(counter, 5);  // operations0..4 are full
    for (int32_t i = 0; i < 5; i++)
        EXPECT_EQ(g_memoryMap.variables[operations + i].getRaw(), i + 1);
    // The items go to the operations alone; the variables they were listed under keep their zeros.
    EXPECT_EQ(g_memoryMap.variables[0].getRaw(), 0);
    EXPECT_EQ(g_memoryMap.variables[3].getRaw(), 0);
    ASSERT_EQ(report.lines.getCount(), 1);
    EXPECT_EQ(report.lines[0], "Note: 2 operation items beyond the end of 'operations' were dropped.");
    // Both trees are copies that no document owns.
    delete numbersCopy;
    delete functionsNode;
}
} // namespace
