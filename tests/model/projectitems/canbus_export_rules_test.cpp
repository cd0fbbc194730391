// The CAN export dialog's rules: the frame layout of the eight values, the multiplier items,
// the frame budget, the identifiers of the PC link and the frame's CANX form.
#include "model/projectitems/canbus_export_rules.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A row starts where the sizes of the rows before it add up to, and two separate rules compare it
// with the length. It is enabled when its start lies before the end of the frame, and it is marked
// beyond when its own end passes the length.
TEST(CanbusExportRules, RowsStartAfterTheBytesBeforeThemAndFitTheDlc)
{
    const std::array<int32_t, exportRows> formats = {1, 1, 0, 3, 0, 0, 0, 0};
    EXPECT_EQ(exportRowStarts(formats), (std::array<uint32_t, exportRows>{0, 2, 4, 5, 9, 10, 11, 12}));
    struct Case {
        uint32_t dlc;
        std::vector<bool> enabled, red;
    };
    // Row 3 has four bytes from 5 to 9. At length 8 it is both enabled and beyond; at 9 it just
    // fits, while row 4, starting at 9, is disabled. At length 0 no row is enabled.
    const Case cases[] = {
        {8, {1, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 1, 1}},
        {9, {1, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dlc);
        const auto states = exportRowStates(formats, c.dlc);
        for (size_t k = 0; k < 8; k++) {
            EXPECT_EQ(states[k].enabled, c.enabled[k]) << k;
            EXPECT_EQ(states[k].beyond, c.red[k]) << k;
        }
    }
}

TEST(CanbusExportRules, AValueEndingAtTheDlcFitsOneMoreDoesNot)
{
    // The arguments are start byte, format and frame length. Format 1 has two bytes, so 6 + 2 = 8
    // fits and 7 + 2 = 9 does not. A frame of length 0 refuses even a one-byte value at 0.
    EXPECT_EQ(exportSpaceMessage(6, 1, 8, "ecu.rpm"), "");
    EXPECT_EQ(exportSpaceMessage(7, 1, 8, "ecu.rpm"), "No space in CAN frame for channel 'ecu.rpm'.");
    EXPECT_EQ(exportSpaceMessage(4, 5, 8, "x"), "");
    EXPECT_EQ(exportSpaceMessage(0, 0, 0, "x"), "No space in CAN frame for channel 'x'.");
}

TEST(CanbusExportRules, MultipliersMapToTheirItems)
{
    struct Case {
        int32_t stored;
        int item;
    };
    // The four powers of ten have items of their own and 0 has the last one. Any other factor,
    // such as 5 or 999, selects item 4, the custom one.
    for (const Case c : {Case{1, 0}, Case{10, 1}, Case{100, 2}, Case{1000, 3}, Case{5, 4}, Case{999, 4}, Case{0, 5}})
        EXPECT_EQ(exportMultiplierItem(c.stored), c.item) << c.stored;
    // The way back takes the item and the custom number. The number counts for item 4 alone: item
    // 2 gives 100 and item 5 gives 0, whatever was typed.
    EXPECT_EQ(exportMultiplierValue(4, 5), 5);
    EXPECT_EQ(exportMultiplierValue(5, 7), 0);
    EXPECT_EQ(exportMultiplierValue(2, 7), 100);
    EXPECT_EQ(exportMultiplierItems().size(), 6u);
    EXPECT_EQ(exportMultiplierItems()[4], "*custom");
}

TEST(CanbusExportRules, TheFrameBudget)
{
    struct Case {
        uint32_t can1, can2;
        int bus;
        uint32_t frequency;
        uint16_t version;
        const char* message;
    };
    // The new frequency is added to the load of the chosen bus, and 500 itself is still allowed:
    // 400 + 100 passes, 401 + 100 does not. From version 64 on the other bus is ignored. Before
    // that both share the budget, so 300 + 200 + 100 = 600 is refused and 300 + 100 + 100 = 500 is
    // accepted.
    const Case cases[] = {
        {400, 0, 0, 100, 84, ""},
        {401, 0, 0, 100, 84, "Too many frames exported to CAN1: 501 (500 frames maximum)."},
        {300, 0, 1, 100, 84, ""},
        {0, 450, 1, 51, 84, "Too many frames exported to CAN2: 501 (500 frames maximum)."},
        {300, 200, 1, 100, 64, ""},
        {300, 200, 1, 100, 63, "Too many frames exported to both CAN1 and CAN2: 600 (500 frames maximum)."},
        {300, 100, 1, 100, 63, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportFrameLimitMessage(c.can1, c.can2, c.bus, c.frequency, c.version), c.message)
            << c.can1 << " " << c.can2 << " " << c.version;
}

TEST(CanbusExportRules, ThePcLinksIdentifiersOnCan1)
{
    const std::string refused =
        "ID=0x12 on CAN1 is used internally by PC<=>device communication.\nPlease choose different CANbus ID.";
    // Both ends of the reserved range, 0x12 and 0x17, are refused on bus 0, and their neighbours
    // 0x11 and 0x18 are accepted. The same identifier on bus 1 gives no message.
    EXPECT_EQ(exportReservedIdMessage(0x12, 0).utf8_string(), refused);
    EXPECT_NE(exportReservedIdMessage(0x17, 0), "");
    EXPECT_EQ(exportReservedIdMessage(0x12, 1), "");
    EXPECT_EQ(exportReservedIdMessage(0x18, 0), "");
    EXPECT_EQ(exportReservedIdMessage(0x11, 0), "");
}

TEST(CanbusExportRules, MobIdsAndTypes)
{
    // A leading "x_" is replaced by "m_", other names get "m_" put in front. A name that is
    // nothing but "x_" is kept whole, so the identifier never loses its name part.
    EXPECT_EQ(exportCanxMobId("x_front"), "m_front");
    EXPECT_EQ(exportCanxMobId("front"), "m_front");
    EXPECT_EQ(exportCanxMobId("x_"), "m_x_");
    struct Case {
        int32_t format;
        bool signedChannel;
        const char* type;
    };
    // Formats 1 and 2 take their sign from the channel, while 0 stays unsigned for a signed
    // channel and 4 stays signed for an unsigned one. The unknown format 9 falls back to u8.
    const Case cases[] = {{0, true, "u8"},      {1, false, "u16-le"}, {1, true, "s16-le"}, {2, true, "s16-be"},
                          {3, false, "u8"},     {4, false, "s8"},     {5, true, "s16-le"}, {6, false, "u16-be"},
                          {9, true, "u8"}};
    for (const Case& c : cases)
        EXPECT_EQ(exportCanxType(c.format, c.signedChannel), c.type) << c.format;
}

// Channels 10 and 11 (plain channels), 2 empty, 0x8005 a constant.
std::vector<std::string> channelsOf(const std::array<eExportCanxRow, exportRows>& rows)
{
    // The returned tree belongs to the caller. The unique_ptr frees it at the end, so the node
    // pointers below are borrowed, and the result is copied into strings before it goes. The
    // identifier is written as hex digits without a prefix, and bus 1 as interface "2".
    std::unique_ptr<wxXmlNode> root(makeExportCanx("x_front", 0x123, 1, false, 20, rows));
    std::vector<std::string> out;
    const wxXmlNode* mob = root->GetChildren();
    EXPECT_EQ(mob->GetName(), "mob");
    EXPECT_EQ(mob->GetAttribute("id"), "m_front");
    EXPECT_EQ(mob->GetAttribute("canbusID"), "123");
    EXPECT_EQ(mob->GetAttribute("canbusIF"), "2");
    EXPECT_EQ(mob->GetAttribute("ext"), "0");
    const wxXmlNode* frame = mob->GetChildren();
    EXPECT_EQ(frame->GetAttribute("frequency"), "20");
    for (const wxXmlNode* c = frame->GetChildren(); c; c = c->GetNext())
        out.push_back((c->GetAttribute("type") + "@" + c->GetAttribute("byteOffset")).utf8_string());
    return out;
}

TEST(CanbusExportRules, TheCanxFrameWritesEachChannelOncePerFormat)
{
    // The rows not set here keep their defaults and add no channel to the frame.
    std::array<eExportCanxRow, exportRows> same{};
    same[0] = {1, 10};
    // A constant is not written as a channel, yet it takes up its byte. That is why row 2 starts
    // at 2 + 1 = 3 and row 3 at 5.
    same[1] = {0, 0x8005};
    same[2] = {1, 10};
    EXPECT_EQ(channelsOf(same), (std::vector<std::string>{"u16-le@0"}));
    std::array<eExportCanxRow, exportRows> different = same;
    different[2] = {2, 10};
    EXPECT_EQ(channelsOf(different), (std::vector<std::string>{"u16-le@0", "u16-be@3"}));
    std::array<eExportCanxRow, exportRows> back = different;
    back[3] = {1, 10};  // back to the first format: written again, its last one was 2
    EXPECT_EQ(channelsOf(back), (std::vector<std::string>{"u16-le@0", "u16-be@3", "u16-le@5"}));
}

} // namespace
