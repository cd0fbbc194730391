// The control records of the dashboard pages: sizes from their length bytes, the page layout
// XML with its groups, unknown types and bounds, and the gradient text.
#include "model/memorymap/migration_report.h"
#include "dashboard_fixture.h"
#include "foundation/xml_sink.h"
#include "support/trace_capture.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A page element node with a "layout" of the given items; each item is (type, variable
// fields as id/value pairs, fixed fields as id/value pairs).
struct eItemSpec {
    const char* type;
    std::vector<std::pair<const char*, wxString>> variables;
    std::vector<std::pair<const char*, wxString>> fields;
};

// Builds the node readLayoutXml() takes. The caller owns it and deletes it after reading. Without
// withLayout the page has no "layout" child at all, which is a different input from a layout with
// no items.
wxXmlNode* pageNode(const std::vector<eItemSpec>& items, bool withLayout = true)
{
    auto* page = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
    if (!withLayout)
        return page;
    auto* layout = new wxXmlNode(wxXML_ELEMENT_NODE, "layout");
    page->AddChild(layout);
    for (const eItemSpec& spec : items) {
        auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        item->AddAttribute("type", spec.type);
        // Fixed fields come before the variable ones in the XML, although eItemSpec lists them the
        // other way round.
        for (const auto& [id, value] : spec.fields) {
            auto* v = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
            v->AddAttribute("id", id);
            v->AddAttribute("value", value);
            item->AddChild(v);
        }
        for (const auto& [id, value] : spec.variables) {
            auto* v = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
            v->AddAttribute("id", id);
            v->AddAttribute("value", value);
            item->AddChild(v);
        }
        layout->AddChild(item);
    }
    return page;
}

// Serializes a node that stays the caller's. The XML declaration and the trailing line breaks are
// cut, so the result can be compared directly, as with "<layout/>" for an empty page.
std::string xmlText(wxXmlNode* node)
{
    wxXmlDocument doc;
    doc.SetRoot(node);
    wxStringOutputStream out;
    doc.Save(out, 1);
    // Takes the node back out of the document, whose destructor would otherwise delete it although
    // the caller still holds it.
    doc.DetachRoot();
    std::string text = out.GetString().utf8_string();
    text = text.substr(text.find("?>\n") + 3);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::vector<wxString> lines(const eMigrationReport& report)
{
    return std::vector<wxString>(report.lines.begin(), report.lines.end());
}

std::vector<uint8_t> gradient(const char* text) { return parseGradientText(wxString::FromUTF8(text)); }

class DashboardControls : public DashboardKinds {
protected:
    void SetUp() override
    {
        DashboardKinds::SetUp();
        define();
        // uiBase to uiGauge are used as indices into this table. A fatal failure in SetUp() keeps
        // the test body from running, so no test goes on with a different table.
        ASSERT_EQ(pages().controlTypes.size(), 4u);
    }
    static uint8_t* area() { return pages().area(); }
    // The layout written for the run at o.
    static std::string writtenLayout(int32_t o, int32_t* end = nullptr)
    {
        auto* parent = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        // Appends the "layout" node to parent and returns the offset just past the last record
        // written. Deleting parent below frees the layout as well.
        const int32_t after = pages().writeLayoutXml(parent, o);
        if (end)
            *end = after;
        const std::string text = xmlText(parent->GetChildren());
        delete parent;
        return text;
    }
    // Offsets of the run's records.
    static std::vector<int32_t> records(int32_t o)
    {
        std::vector<int32_t> out;
        for (;;) {
            out.push_back(o);
            // Read before o moves on, because the flag belongs to the record whose offset was just
            // stored.
            const bool last = pages().isLastControl(o);
            o += pages().getControlSize(o);
            // The limit ends the walk after 101 offsets if a run never shows its last-control
            // flag, so such a run fails a size check instead of hanging the test.
            if (last || out.size() > 100)
                return out;
        }
    }
};

TEST_F(DashboardControls, TheTypeTableHoldsTheUiStructuresInDefinitionOrder)
{
    EXPECT_EQ(pages().controlTypes[0].structure->name, "eUIBase");
    EXPECT_EQ(pages().controlTypes[3].structure->name, "eUIGauge");
    EXPECT_EQ(g_controlTypeSizes[0], 6);
    EXPECT_EQ(pages().baseControlSize(), 6);
    const std::vector<int> counts(g_controlTypeVariableCounts, g_controlTypeVariableCounts + 5);
    // One count per type in definition order, taking in stringv and gradientv fields; the fifth
    // entry lies past the four types and stays 0.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 2, 0}));
    EXPECT_EQ(g_controlTypeSizes[4], 0);
    // 125 control elements of 8 bytes each.
    EXPECT_EQ(pages().getControlsCapacity(), 1000);
    EXPECT_TRUE(g_adapterManager.ownsVariable(pages().areaVariable));
}

// Runs on DashboardKinds, since SetUp() of DashboardControls defines the plain layout and insists
// on four types.
TEST_F(DashboardKinds, TypesPastTheFormatsLimitsAreNotTaken)
{
    // Has to exist before define(), as the warnings are traced while the adapters are created.
    eTraceCapture trace;
    define({.surplusTypes = 21});
    const std::string traced = trace.text();
    // 23 of the 25 types; the sixth variable field of a type is no field of its record.
    ASSERT_EQ(pages().controlTypes.size(), 23u);
    // The four regular types take 0 to 3, so eUIMore18 sits at 4 + 18 = 22, the last index, and
    // eUIMore19 is the first one refused.
    EXPECT_EQ(pages().controlTypes[22].structure->name, "eUIMore18");
    EXPECT_EQ(pages().controlTypes[4].variableCount, 5);
    EXPECT_NE(traced.find("more than 23 dashboard control types; 'eUIMore19'"), std::string::npos) << traced;
    EXPECT_NE(traced.find("control type 'eUIMore0' has 6 variable-length fields; only 5 are taken"), std::string::npos);
    // Its record: the fixed part, whose last six bytes are lengths, and the first five lengths.
    const eControlType& more = pages().controlTypes[4];
    pages().initControl(0, 4);
    for (int k = 0; k < 6; k++)
        pages().area()[more.lengthOffset + k] = 2;
    EXPECT_EQ(more.lengthOffset, more.size - 6);
    // Five lengths of 2 add 10 bytes. The sixth length byte is part of the fixed size, but what it
    // says is not counted.
    EXPECT_EQ(pages().getControlSize(0), more.size + 10);
}

TEST_F(DashboardControls, ARecordIsItsFixedPartAndItsVariableLengthsRoundedToEven)
{
    pages().initControl(0, uiText);
    eControlType& text = pages().controlTypes[uiText];
    // The entry is changed in place, to a fixed part of 21 bytes with its two length bytes at 19
    // and 20, because an odd size shows the rounding. The table belongs to this test's adapters
    // and goes with them in TearDown().
    text.size = 21;
    text.variableCount = 2;
    text.lengthOffset = 19;
    area()[19] = 3;
    area()[20] = 5;
    // 21 + 3 + 5 = 29, rounded up to 30.
    EXPECT_EQ(pages().getControlSize(0), 30);
    area()[20] = 4;
    // 21 + 3 + 4 = 28 is even already and gets no pad byte.
    EXPECT_EQ(pages().getControlSize(0), 28);
    // Lengths that pass the area end at the area.
    area()[20] = 255;
    pages().initControl(900, uiText);
    // 900 + 19 and 900 + 20 are the length bytes of this record. 21 + 255 + 255 would be 531
    // bytes, but only 1000 - 900 = 100 are left in the area.
    area()[919] = 255;
    area()[920] = 255;
    EXPECT_EQ(pages().getControlSize(900), 100);
    // A type the table does not hold is read as a base record.
    area()[904] = 77;
    // This holds for getControlSize() alone; getRunEnd() does not step over a record of an unknown
    // type but ends the run before it.
    EXPECT_EQ(pages().getControlSize(900), 6);
}

TEST_F(DashboardControls, APageWithoutKnownControlsIsOneEmptyBaseRecord)
{
    // A page without a "layout" node and one whose only item is unknown must leave the same
    // record; they differ only in the note.
    for (bool withLayout : {false, true}) {
        eMigrationReport report(2, 84);
        wxXmlNode* page = pageNode({{"eUIFoo", {}, {}}}, withLayout);
        // Clears the flags byte, so the last-control flag checked below can only come from this
        // read and not from the round before.
        area()[5] = 0;
        EXPECT_EQ(pages().readLayoutXml(page, 0, &report), 6);
        delete page;
        EXPECT_EQ(pages().getControlType(0), 0);
        EXPECT_TRUE(pages().isLastControl(0));
        EXPECT_EQ(lines(report), withLayout ? std::vector<wxString>{"Note: UI control type 'eUIFoo' not found."}
                                            : std::vector<wxString>{});
        int32_t end = 0;
        EXPECT_EQ(writtenLayout(0, &end), "<layout/>");
        EXPECT_EQ(end, 6);
    }
    // An older project being upgraded drops unknown types quietly.
    eMigrationReport upgrade(2, 50);
    wxXmlNode* page = pageNode({{"eUIFoo", {}, {}}});
    EXPECT_EQ(pages().readLayoutXml(page, 0, &upgrade), 6);
    delete page;
    EXPECT_EQ(lines(upgrade), std::vector<wxString>{});
}

TEST_F(DashboardControls, GroupCountsFollowWhatWasLoaded)
{
    // The count is what the file claims; the loader has to correct it to the number of records
    // that really follow.
    const eItemSpec group3{"eUIGroup", {}, {{"count", "3"}}};
    const eItemSpec text{"eUIText", {{"text", "t"}}, {}};
    struct eCase {
        std::vector<eItemSpec> items;
        int count;
        std::vector<wxString> notes;
    };
    // In the first case the unknown item takes the group's third place: the count drops to 2 and
    // only the type is noted. In the second the items simply run out, which brings the note about
    // the group. A count that holds brings none.
    const eCase cases[] = {
        {{group3, text, text, {"eUIFoo", {}, {}}}, 2, {"Note: UI control type 'eUIFoo' not found."}},
        {{group3, text, text}, 2, {"Note: Only 2 of 3 controls loaded for group."}},
        {{group3, text, text, text}, 3, {}},
    };
    for (const eCase& c : cases) {
        eMigrationReport report(2, 84);
        wxXmlNode* page = pageNode(c.items);
        pages().readLayoutXml(page, 0, &report);
        delete page;
        EXPECT_EQ(pages().getControlCount(0), c.count);
        EXPECT_EQ(lines(report), c.notes);
        // The group's own record comes on top of its members.
        EXPECT_EQ(records(0).size(), size_t(c.count) + 1);
    }
}

TEST_F(DashboardControls, NestedGroupsCloseInTurn)
{
    // Outer group of 2, inner of 1: the inner one closes with the third record, the outer one
    // with the fourth, so the unknown fifth item changes neither count.
    eMigrationReport report(2, 84);
    wxXmlNode* page = pageNode({{"eUIGroup", {}, {{"count", "2"}}},
                                {"eUIGroup", {}, {{"count", "1"}}},
                                {"eUIText", {}, {}},
                                {"eUIText", {}, {}},
                                {"eUIFoo", {}, {}}});
    pages().readLayoutXml(page, 0, &report);
    delete page;
    const std::vector<int32_t> at = records(0);
    ASSERT_EQ(at.size(), 4u);
    // The inner group is itself a member of the outer one, while its text is not: the outer
    // group's two are the second and the fourth record, the inner group's one is the third.
    EXPECT_EQ(pages().getControlCount(at[0]), 2);
    EXPECT_EQ(pages().getControlCount(at[1]), 1);
    EXPECT_EQ(lines(report), std::vector<wxString>{"Note: UI control type 'eUIFoo' not found."});
}

TEST_F(DashboardControls, TextsOverTheirLengthByteKeep255BytesWithANote)
{
    // The largest length a byte can hold, the first one past it, and a text that with its fixed
    // part would not even fit the 1,000-byte area. All three must end as the same record.
    for (int length : {255, 256, 1000}) {
        eMigrationReport report(2, 84);
        wxXmlNode* page = pageNode({{"eUIText", {{"text", wxString('z', size_t(length))}}, {}}});
        const int32_t end = pages().readLayoutXml(page, 0, &report);
        delete page;
        const int32_t fixed = pages().controlTypes[uiText].size;
        // 255 bytes and one pad byte.
        EXPECT_EQ(end, fixed + 256) << length;
        EXPECT_EQ(pages().getControlSize(0), fixed + 256) << length;
        // The only length byte of a text record closes its fixed part. The text follows directly:
        // its 255th byte is at fixed + 254 and the pad byte at fixed + 255.
        EXPECT_EQ(area()[fixed - 1], 255) << length;
        EXPECT_EQ(area()[fixed + 254], 'z') << length;
        EXPECT_EQ(area()[fixed + 255], 0) << length;
        EXPECT_EQ(lines(report), length == 255 ? std::vector<wxString>{}
                                               : std::vector<wxString>{"Note: The text 'text' of a control 'eUIText' "
                                                                       "was cut to 255 characters."})
            << length;
    }
}

// A record of a type the definitions lack (or of a type without a size) has no size: the walk
// stops before it, and writing the page stops there with a warning.
TEST_F(DashboardControls, ADamagedRecordEndsItsPageAndIsReported)
{
    wxXmlNode* page = pageNode({{"eUIText", {}, {}}, {"eUIText", {}, {}}, {"eUIText", {}, {}}});
    // Three texts without content take 10 bytes each and start at 0, 10 and 20. A null report is
    // accepted and drops the notes.
    ASSERT_EQ(pages().readLayoutXml(page, 0, nullptr), 30);
    delete page;
    // Types 30 and 4 are not in the table, the third case uses a type whose size is 0, and the
    // last one is an intact run as a counter-check. The damage is in the second record, so a run
    // that stops ends at 10.
    const struct {
        int type;
        bool emptyType;
        int32_t runEnd;
    } cases[] = {{30, false, 10}, {4, false, 10}, {uiText, true, 10}, {uiText, false, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The messages are counted for each case, so those of the case before must go.
        testPrompt().clear();
        area()[14] = uint8_t(c.type);  // the second record's type byte
        const uint16_t size = pages().controlTypes[uiText].size;
        // Both assignments belong to the condition: the gauge loses its size and the second record
        // becomes a gauge.
        if (c.emptyType)
            pages().controlTypes[uiGauge].size = 0, area()[14] = uiGauge;
        EXPECT_EQ(pages().getRunEnd(0), c.runEnd);
        int32_t end = 0;
        const std::string written = writtenLayout(0, &end);
        EXPECT_EQ(end, c.runEnd);
        size_t items = 0;
        for (size_t at = written.find("<item"); at != std::string::npos; at = written.find("<item", at + 1))
            items++;
        EXPECT_EQ(items, c.runEnd == 30 ? 3u : 1u) << written;
        // getRunEnd() has walked the same damage by now, so a single message means that only the
        // writing reports it.
        EXPECT_EQ(promptMessages().size(), c.runEnd == 30 ? 0u : 1u);
        pages().controlTypes[uiText].size = size;
        // 6 bytes of base, 2 of channel and two length bytes, put back so the next case starts
        // with an intact table.
        pages().controlTypes[uiGauge].size = 10;
    }
}

TEST_F(DashboardControls, ControlsPastTheAreaAreDroppedWithANoteAndTheRunStaysClosed)
{
    const eItemSpec wide{"eUIText", {{"text", wxString('w', 255)}}, {}};
    // Each record takes 10 + 255 + 1 bytes: three fit the 1,000-byte area.
    eMigrationReport report(2, 84);
    wxXmlNode* page = pageNode({wide, wide, wide, wide, wide});
    const int32_t end = pages().readLayoutXml(page, 0, &report);
    delete page;
    // The third record ends at 798; a fourth would end at 1,064, past the area.
    EXPECT_EQ(end, 3 * 266);
    EXPECT_EQ(records(0).size(), 3u);
    // The third record carries the flag although two more items followed it in the XML; without it
    // a walk would run on into old bytes.
    EXPECT_TRUE(pages().isLastControl(2 * 266));
    EXPECT_EQ(lines(report), std::vector<wxString>{"Note: Too many controls: 2 controls of a page were not loaded."});
    // A page that starts where no base record fits writes nothing.
    wxXmlNode* empty = pageNode({});
    // 996 + 6 is past 1,000, so the start offset comes back unchanged.
    EXPECT_EQ(pages().readLayoutXml(empty, 996, &report), 996);
    delete empty;
}

TEST_F(DashboardControls, ALayoutReadIntoABufferOfItsOwnStopsAtItsEndAndLeavesTheAreaAlone)
{
    // A text record: posX, posY, type, flags, channel, a placement byte, the length byte, then
    // "abcd": 14 bytes. Four fill 56 bytes of a 64-byte buffer; the fifth would pass its end.
    const eItemSpec text{"eUIText", {{"text", "abcd"}}, {}};
    // A pattern without zeros, so that a stray write into the area, even one that clears it, shows
    // in the comparison at the end.
    for (int32_t k = 0; k < 300; k++)
        area()[k] = uint8_t(0xA0 + k % 7);
    const std::vector<uint8_t> before(area(), area() + 300);
    // 16 bytes longer than the size passed to the read; the 0xEE fill shows any write past the
    // last record.
    uint8_t target[80];
    std::memset(target, 0xEE, sizeof target);
    eMigrationReport report(2, 84);
    wxXmlNode* page = pageNode({text, text, text, text, text});
    const int32_t end = pages().readLayoutXml(page, target, 64, &report);
    delete page;
    EXPECT_EQ(end, 56);
    EXPECT_EQ(lines(report), std::vector<wxString>{"Note: Too many controls: 1 controls of a page were not loaded."});
    // Multi-byte values are stored high byte first: the default channel 2 is the pair 0, 2 at
    // offset 6. The 0 after it is the placement byte, and 4 is the length of "abcd".
    const uint8_t first[14] = {0, 0, 0, 0, 2, 0, 0, 2, 0, 4, 'a', 'b', 'c', 'd'};
    // Differs from the first record only in the flags byte at offset 5, where bit 0 marks the last
    // control. The fourth record starts at 3 * 14 = 42.
    const uint8_t last[14] = {0, 0, 0, 0, 2, 1, 0, 2, 0, 4, 'a', 'b', 'c', 'd'};
    EXPECT_EQ(std::vector<uint8_t>(target, target + 14), std::vector<uint8_t>(first, first + 14));
    EXPECT_EQ(std::vector<uint8_t>(target + 42, target + 56), std::vector<uint8_t>(last, last + 14));
    EXPECT_EQ(std::vector<uint8_t>(target + 56, target + 80), std::vector<uint8_t>(24, 0xEE));
    EXPECT_EQ(std::vector<uint8_t>(area(), area() + 300), before);
    // A buffer that cannot hold an empty page's record takes nothing.
    wxXmlNode* empty = pageNode({});
    // The end offset counts from the start of the buffer, so 0 says that nothing was written. Six
    // bytes are exactly enough for the base record.
    EXPECT_EQ(pages().readLayoutXml(empty, target, 4, nullptr), 0);
    EXPECT_EQ(pages().readLayoutXml(empty, target, 6, nullptr), 6);
    delete empty;
    // The empty page's base record: type 0, the last-control bit set.
    EXPECT_EQ(target[4], 0);
    EXPECT_EQ(target[5], 1);
}

TEST_F(DashboardControls, GradientTextsPackAndComeBackInFiveBitsPerChannel)
{
    const std::vector<uint8_t> two = gradient("1, {{0,FF0000,1}, {100,00FF00,0}}");
    // One leading byte, then four per key: a 16-bit position and a 16-bit colour, high byte first.
    // The colour has the key's last number in the top bit, then five bits each of red, green and
    // blue: FF0000 with 1 is 0x8000 + 0x7C00 = 0xFC00, and 00FF00 with 0 is 0x03E0. Position 100
    // is 0x0064.
    EXPECT_EQ(two, (std::vector<uint8_t>{1, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x64, 0x03, 0xE0}));
    EXPECT_EQ(formatGradientText(two.data(), two.size()), "1, {{0,FF0000,1}, {100,00FF00,0}}");
    const std::vector<uint8_t> grey = gradient("  7 ,  { {-5,808080,0} }  ");
    // Five bits lose detail: hex 80 packs to 16 of 31 and comes back as 16 * 255 / 31 = 131, hex
    // 83. The position is signed, and extra blanks are ignored.
    EXPECT_EQ(formatGradientText(grey.data(), grey.size()), "7, {{-5,838383,0}}");
    EXPECT_EQ(formatGradientText(nullptr, 0), "");
    // Without a key list not even the leading byte is kept.
    EXPECT_EQ(gradient("5"), std::vector<uint8_t>{});
}

TEST_F(DashboardControls, MalformedGradientsKeepTheKeysBeforeTheFault)
{
    struct eCase {
        const char* text;
        size_t bytes;
        const char* warning;
    };
    std::string eleven = "2, {";
    // One key more than a gradient takes. Ten are kept, hence the 41 bytes expected below: 1 + 10
    // * 4.
    for (int k = 0; k < 11; k++)
        eleven += std::string(k ? ", " : "") + "{" + std::to_string(k) + ",FFFFFF,0}";
    eleven += "}";
    const std::string tooMany = "WARNING: parse gradient failed (input='" + eleven + "') -- too many keys";
    // A fault before the first complete key gives no bytes at all, while one after it keeps that
    // key: 1 + 4 = 5. In the fourth text the only '}' serves as the end of the list, which leaves
    // the key itself open. The c_str() pointers hold because neither string changes after this.
    const eCase cases[] = {
        {eleven.c_str(), 41, tooMany.c_str()},
        {"1, [{0,FF0000,1}]", 0, "WARNING: parse gradient error (input='1, [{0,FF0000,1}]') -- expected '{' and '}'"},
        {"1, {0,FF0000,1}", 0, "WARNING: parse gradient key error (input='1, {0,FF0000,1}') -- expected '{'"},
        {"1, {{0,FF0000,1}", 0, "WARNING: parse gradient key error (input='1, {{0,FF0000,1}') -- expected '}'"},
        {"1, {{0,FF0000}}", 0,
         "WARNING: parse gradient key data error (input='1, {{0,FF0000}}') -- sscanf failed with result 2"},
        {"1, {{0,FF0000,1} x {1,00FF00,0}}", 5,
         "WARNING: parse gradient key data error (input='1, {{0,FF0000,1} x {1,00FF00,0}}') -- end or ',' expected, "
         "got x"},
    };
    for (const eCase& c : cases) {
        eTraceCapture trace;
        EXPECT_EQ(gradient(c.text).size(), c.bytes) << c.text;
        EXPECT_NE(trace.text().find(c.warning), std::string::npos) << c.text << "\n" << trace.text();
    }
}

TEST_F(DashboardControls, ALayoutWrittenReadAndWrittenAgainIsTheSame)
{
    wxXmlNode* page = pageNode({{"eUIGroup", {}, {{"count", "2"}, {"width", "120"}, {"name", "top"}}},
                                {"eUIText", {{"text", wxString::FromUTF8("Öl °C")}}, {{"posX", "-4"}}},
                                {"eUIGauge",
                                 {{"gradient", "1, {{0,FF0000,1}, {100,00FF00,0}}"}, {"label", "rpm"}},
                                 {{"posY", "30"}}},
                                {"eUIText", {{"text", ""}}, {}}});
    // Covers a group, a text with characters outside ASCII, a gradient beside a string and a text
    // of length zero. The gradient uses only full and zero channels, which five bits keep exactly.
    const int32_t end = pages().readLayoutXml(page, 0, nullptr);
    delete page;
    int32_t written = 0;
    const std::string first = writtenLayout(0, &written);
    EXPECT_EQ(written, end);
    EXPECT_NE(first.find("<variable id=\"gradient\" value=\"1, {{0,FF0000,1}, {100,00FF00,0}}\" type=\"gradientv\"/>"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("<variable id=\"text\" value=\"Öl °C\" type=\"stringv\"/>"), std::string::npos) << first;
    // Read again at another place of the area and written from there.
    wxStringInputStream in(wxString::FromUTF8("<item>" + first + "</item>"));
    wxXmlDocument doc(in);
    ASSERT_TRUE(doc.IsOk());
    // The parsed root is an "item" around the "layout", the shape pageNode() builds. Starting at
    // 500 shows that the result does not depend on the place in the area, hence the comparison of
    // the length and not of the end.
    const int32_t again = pages().readLayoutXml(doc.GetRoot(), 500, nullptr);
    EXPECT_EQ(again - 500, end);
    EXPECT_EQ(writtenLayout(500), first);
}

TEST_F(DashboardControls, ALayoutWrittenAsTextIsWhatTheToolkitWritesForItsNodes)
{
    wxXmlNode* page = pageNode({{"eUIGroup", {}, {{"count", "1"}, {"name", "<&>"}}},
                                {"eUIText", {{"text", wxString::FromUTF8("Öl °C\t1")}}, {{"posX", "-4"}}},
                                {"eUIGauge", {{"gradient", "2, {{-5,808080,1}}"}, {"label", ""}}, {}}});
    const int32_t end = pages().readLayoutXml(page, 0, nullptr);
    delete page;
    std::string text;
    // This overload appends text straight to the string without building nodes; it must agree with
    // the node version in its output and in the end offset it returns.
    eXmlTextWriter writer(text);
    EXPECT_EQ(pages().writeLayoutXml(writer, 0), end);

    wxXmlNode parent(wxXML_ELEMENT_NODE, "item");
    EXPECT_EQ(pages().writeLayoutXml(&parent, 0), end);
    wxXmlDocument doc;
    doc.SetRoot(parent.GetChildren());
    wxStringOutputStream out;
    ASSERT_TRUE(doc.Save(out, 2));
    // The layout still belongs to parent. The document is destroyed first, so without this both
    // would delete the same node.
    doc.DetachRoot();
    const std::string toolkit = out.GetString().utf8_string();
    // Compared as a whole, indentation and final line break included; only the declaration is cut
    // from the toolkit's text.
    EXPECT_EQ(text, toolkit.substr(toolkit.find("?>\n") + 3));
    EXPECT_NE(text.find("  <item type=\"eUIGroup\">\n    <variable id=\"type\" value=\"1\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<variable id=\"name\" value=\"&lt;&amp;&gt;\""), std::string::npos) << text;
    // The tab must be written as a character reference, since an XML reader turns a plain tab
    // inside an attribute into a space.
    EXPECT_NE(text.find("<variable id=\"text\" value=\"Öl °C&#x9;1\" type=\"stringv\"/>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<variable id=\"gradient\" value=\"2, {{-5,838383,1}}\" type=\"gradientv\"/>"),
              std::string::npos)
        << text;

    // An empty page: an empty "layout" both ways.
    std::string empty;
    // The 1 starts the writer one level deep, which gives the two blanks in front of "<layout/>".
    eXmlTextWriter emptyWriter(empty, 1);
    wxXmlNode* emptyPage = pageNode({});
    pages().readLayoutXml(emptyPage, 100, nullptr);
    delete emptyPage;
    // An empty page still holds its base record, so the end is 100 + 6.
    EXPECT_EQ(pages().writeLayoutXml(emptyWriter, 100), 106);
    EXPECT_EQ(empty, "  <layout/>\n");
}
} // namespace
