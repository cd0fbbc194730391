// The exports of a compact device's CAN definition: the DBC, CANX and HTML files on disk, their
// number formats and names, the messages shown, and the files read back by independent tools.
#include "model/candatabase/dbc_file.h"
#include "model/compact/kd_canx_writer.h"
#include "model/compact/kd_can_channels.h"
#include "compact/kd_channel_model.h"
#include "model/compact/kd_device.h"
#include "model/compact/kd_channel_value.h"
#include "model/compact/kd_dbc_writer.h"
#include "model/compact/kd_html_writer.h"
#include "foundation/default_browser.h"
#include "support/compact/canmatrix_reader.h"
#include "support/compact/kd_export_device.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <map>
#include <functional>
#include <sstream>

namespace {

// The prefix of every DBC file.
const std::string dbcHeader =
    "VERSION \"\"\n\nNS_ : \n\tNS_DESC_\n\tCM_\n\tBA_DEF_\n\tBA_\n\tVAL_\n\tCAT_DEF_\n\tCAT_\n\tFILTER\n\tBA_DEF_DEF_\n"
    "\tEV_DATA_\n\tENVVAR_DATA_\n\tSGTYPE_\n\tSGTYPE_VAL_\n\tBA_DEF_SGTYPE_\n\tBA_SGTYPE_\n\tSIG_TYPE_REF_\n\tVAL_TABLE_\n"
    "\tSIG_GROUP_\n\tSIG_VALTYPE_\n\tSIGTYPE_VALTYPE_\n\nBS_:\n\nBU_:\n\n\n";

// A device whose slot 0 has the base identifier 0x123 (variable "Base"), with the given channels.
eKDDescriptorBuilder slotZeroDevice(const std::vector<eKDChan>& channels, uint32_t base = 0x123)
{
    // Role 0x20 makes "Base" the base identifier of frame slot 0, so a channel at byte position p
    // goes out in frame base + p / 8. With the default of 0x123, position 9 belongs to 0x124, byte
    // 1. Bit 29 (0x20000000) in the base marks an extended identifier, and 0xFFFFFFFF leaves the
    // slot without one.
    eKDDescriptorBuilder b;
    b.littleEndian(true).requiredVersion(2, 5).variablesSize(8);
    b.add(eKDVar::u32("Base", 0).withRole(0x20).withDefault(int32_t(base)));
    for (const eKDChan& c : channels)
        b.addChannel(c);
    return b;
}

std::string writeDbc(eKDExportDevice& d, const std::string& name)
{
    // The file is read back from disk, so the comparisons cover its line ends as well. The path
    // depends only on the name, so two exports with the same name and extension overwrite each
    // other; callers in a loop therefore add a running number.
    const std::string path = kdExportOutputPath(name + ".dbc");
    exportDBC(d.device(), d.descriptor, path, nullptr);
    return eTestEnv::readFile(path);
}

std::string writeCanx(eKDExportDevice& d, const std::string& name)
{
    const std::string path = kdExportOutputPath(name + ".canx");
    exportCANX(d.device(), d.descriptor, path, nullptr);
    return eTestEnv::readFile(path);
}

std::string writeHtml(eKDExportDevice& d, const std::string& name)
{
    // The last argument of exportHTML asks for the finished file to be shown in the browser. It is
    // false here, so that tests which only look at the text launch nothing.
    const std::string path = kdExportOutputPath(name + ".html");
    exportHTML(d.device(), d.descriptor, path, nullptr, false);
    return eTestEnv::readFile(path);
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
    // Returns whole lines in file order. The exports end their lines in CR LF and getline removes
    // just the LF, so the CR is dropped before comparing. The keywords in the DBC header are
    // indented by a tab, so a search for "VAL_" at the line start finds value tables and not the
    // header's list.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Searching backwards from position 0 can match at the very start of the line and nowhere
        // else, which makes this a "starts with" test without scanning the line.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

eKDChan arrayChannel(const std::string& name, uint16_t position)
{
    // Bit 0x10 in the type marks an array. The writers answer such an entry with "Arrays not
    // supported." and carry on with the other channels, which the callers check.
    eKDChan c = eKDChan::u8(name, position, 0);
    c.type |= 0x10;
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Number formats and names.

TEST(DbcFormats, NumbersNamesAndIdentifiers)
{
    // The number of decimals depends on the divider: 10, 50 and 1000 give just the digits the
    // division needs, while 3 and 4 give six fixed decimals, so 25/4 is 6.250000 and not 6.25.
    // Trailing zeros stay: -400/10 is -40.0. A value of 0 is written as plain 0, a divider of 0
    // acts like 1, and 1/2000000000 is too small for six decimals and becomes 0.000000.
    const struct {
        int32_t value;
        uint32_t divider;
        const char* text;
    } numbers[] = {
        {1, 10, "0.1"},      {3, 1000, "0.003"}, {-400, 10, "-40.0"}, {1, 3, "0.333333"}, {7, 1, "7"},
        {25, 4, "6.250000"}, {0, 7, "0"},        {5, 0, "5"},         {1, 2, "0.5"},      {3, 50, "0.06"},
        {1, 1000000000, "0.000000001"}, {1, 2000000000, "0.000000"},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(testing::Message() << c.value << "/" << c.divider);
        EXPECT_EQ(formatDbcNumber(c.value, c.divider), c.text);
    }
    // The two conversions differ. The name drops digits, blanks and signs and falls back to "id"
    // when nothing is left. The identifier keeps its length: each unsuitable character becomes one
    // underscore, and so does a leading digit, which gives "_2345" for "12345". The last row
    // counts characters and not bytes: the two UTF-8 bytes of the umlaut yield a single
    // underscore. An empty text gives an empty identifier.
    const struct {
        const char* text;
        const char* name;
        const char* identifier;
    } names[] = {
        {"Unit-12 b", "Unitb", "Unit_12_b"}, {"12345", "id", "_2345"}, {"2nd gear", "ndgear", "_nd_gear"},
        {"", "id", ""}, {"a_B9", "a_B", "a_B9"}, {"\xC3\xA4x<y>", "xy", "_x_y_"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(makeDbcName(wxString::FromUTF8(c.text)), c.name);
        EXPECT_EQ(makeDbcIdentifier(wxString::FromUTF8(c.text)), c.identifier);
    }
}

TEST(CanExportFormats, RangesScalingAndIdentifiers)
{
    // Both ends of a range share one number of decimals, so 0.5 is padded to 0.50 beside 1.25.
    // Whole numbers get none, and -3.2768 is rounded to three.
    EXPECT_EQ(formatRealRange(0, 100), "0 &ndash; 100");
    EXPECT_EQ(formatRealRange(-3.2768, 3.2767), "-3.277 &ndash; 3.277");
    EXPECT_EQ(formatRealRange(0.5, 1.25), "0.50 &ndash; 1.25");
    EXPECT_EQ(formatIntRange(-128, 127), "-128 &ndash; 127");
    // Needs its own function, since the upper end read as a signed 32-bit number would be -1.
    EXPECT_EQ(formatUnsignedRange(0, 0xFFFFFFFFu), "0 &ndash; 4294967295");
    // Standard identifiers take three hex digits and extended ones eight. Bit 29 selects the long
    // form and is not printed itself: 0x20001234 becomes 0x00001234.
    EXPECT_EQ(formatCanId(0x123), "0x123");
    EXPECT_EQ(formatCanId(0x5), "0x005");
    EXPECT_EQ(formatCanId(0x20001234), "0x00001234");
    // The sum is 0xFFFFFFFF. Everything above the 29 identifier bits has to be cut off, which
    // leaves 0x1FFFFFFF.
    EXPECT_EQ(formatCanId(0xFFFFF800 + 0x7FF), "0x1FFFFFFF");

    // Normalising moves the decimal places into whole numbers: value * 10^n = raw * multiplier /
    // divider + offset. For 5/3 - 40 with one decimal that is 50/3 - 400. Where the divider holds
    // the power of ten, the divider shrinks instead: 1/100 with two decimals becomes 1/1. If a
    // result gets too large, as with a multiplier or an offset of 40000, the scaling stays as it
    // was and the decimal places go back to 0, so the four results must be used together.
    const struct {
        uint16_t m, code;
        int16_t o;
        uint8_t decimals;
        uint32_t wantM, wantD;
        int32_t wantO;
        int wantN;
    } scalings[] = {
        {1, 100, 0, 2, 1, 1, 0, 2},
        {5, 3, -40, 1, 50, 3, -400, 1},
        {4000, 3, 0, 1, 4000, 3, 0, 0},
        {4000, 3, 7, 0, 4000, 3, 7, 0},
        {1, 10, 0, 10, 1, 10, 0, 0},  // above 9 decimals: unchanged
        // The offset is added after the division, so it takes the decimal in both branches.
        {1, 10, -40, 1, 1, 1, -400, 1},
        {1, 10, 4000, 1, 1, 10, 4000, 0},
        {1, 50012, 5, 3, 10, 1, 5000, 3},
        {2, 0, 0, 1, 20, 1, 0, 1},  // a divider of 0 counts as 1
    };
    for (const auto& c : scalings) {
        SCOPED_TRACE(testing::Message() << c.m << " " << c.code << " " << c.o << " " << int(c.decimals));
        // The second argument is the divider as stored in the channel entry, which may be a code:
        // 50012 stands for 100. With three decimals 1/100 therefore becomes 10/1, and the offset 5
        // becomes 5000.
        const eKDCanxScaling s = normaliseCanxScaling(c.m, c.code, c.o, c.decimals);
        EXPECT_EQ(s.multiplier, c.wantM);
        EXPECT_EQ(s.divider, c.wantD);
        EXPECT_EQ(s.offset, c.wantO);
        EXPECT_EQ(s.decimalPlaces, c.wantN);
    }
}

// ---------------------------------------------------------------------------------------------
// Channel values in received frames.

TEST(ChannelValue, ExtractionAndScaling)
{
    // The bytes are chosen so that each byte order gives a different number. From 0x12 0x34 big
    // endian reads 0x1234, little endian 0x3412, and the nibble-swapped form littleEndian(true)
    // 0x4321. Byte 4, 0xA5, shows sign extension of a bit field: its upper four bits are 0xA,
    // which is 10 unsigned and -6 signed.
    const uint8_t frame[8] = {0x12, 0x34, 0x56, 0x78, 0xA5, 0xFF, 0x80, 0x01};
    const struct {
        eKDChan channel;
        int32_t raw;
    } cases[] = {
        {eKDChan::u16("x", 0, 0), 0x1234},
        {eKDChan::u16("x", 0, 0).littleEndian(), 0x3412},
        {eKDChan::u16("x", 0, 0).littleEndian(true), 0x4321},
        {eKDChan::u32("x", 0, 0), 0x12345678},
        {eKDChan::u32("x", 0, 0).littleEndian(), 0x78563412},
        {eKDChan::u32("x", 0, 0).littleEndian(true), int32_t(0x87654321)},
        {eKDChan::u8("x", 4, 0).bits(4, 4), 0x0A},
        {eKDChan::s8("x", 4, 0).bits(4, 4), -6},
        {eKDChan::s8("x", 5, 0), -1},
        {eKDChan::s16("x", 6, 0), int16_t(0x8001)},
        {eKDChan::u8("x", 13, 0), 0xFF},                  // page 1, byte 5
        {eKDChan::u32("x", 6, 0), int32_t(0x80010000)},   // bytes beyond the frame read as 0
        {eKDChan::u8("x", 0, 0).bits(1, 4), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.channel.type) << " @" << c.channel.position);
        // Only the layout fields are filled in. The scaling fields stay zero, so the raw value has
        // to come out right without them. The position is reduced to a byte within the frame,
        // which means that extraction does not check the page; picking the right frame is up to
        // the caller.
        eKDChannelEntry entry{};
        entry.position = c.channel.position;
        entry.type = c.channel.type;
        entry.flags = c.channel.flags;
        entry.bitCount = c.channel.bitCount;
        entry.bitPosition = c.channel.bitPosition;
        EXPECT_EQ(extractChannelValue(entry, frame), c.raw);
    }
    // 1234 / 10 - 40 is 83.4. Adding the offset before the division would give 119.4, so this pins
    // the order of the two steps.
    eKDChannelEntry scaled{};
    scaled.type = 2;
    scaled.multiplier = 1;
    scaled.divider = 10;
    scaled.offset = -40;
    EXPECT_DOUBLE_EQ(scaleChannelValue(scaled, 1234), 83.4);
    scaled.divider = 50001;  // decodes to 0, counts as 1
    EXPECT_DOUBLE_EQ(scaleChannelValue(scaled, 1234), 1194);
    // The same raw bits are scaled twice, as type 4 (unsigned) and type 5 (signed). Doubling
    // 0x80000000 needs more than 32 bits, so the multiplication has to happen in a wider type:
    // 2147483648 * 2 is 4294967296, with a minus sign in the signed case.
    scaled.type = 4;
    scaled.multiplier = 2;
    scaled.divider = 1;
    scaled.offset = 0;
    EXPECT_DOUBLE_EQ(scaleChannelValue(scaled, int32_t(0x80000000)), 4294967296.0);  // no 32-bit wrap
    scaled.type = 5;
    EXPECT_DOUBLE_EQ(scaleChannelValue(scaled, int32_t(0x80000000)), -4294967296.0);
}

// ---------------------------------------------------------------------------------------------
// DBC.

TEST(DbcWriter, SignalLines)
{
    // After the name comes start|length@order and sign. Little endian (@1) starts at the lowest
    // bit, position * 8 + bit position, so byte 3 gives 24. Big endian (@0) starts at the highest
    // bit: byte 2 gives 2 * 8 + 7 = 23, and four bits from bit 2 of byte 1 give 8 + 2 + 4 - 1 =
    // 13. A 32-bit channel at byte 6 would run past the frame and is moved back to byte 4, hence
    // 39. A bit field as wide as its channel ignores the bit position. Enumerated channels lose
    // their scaling.
    const struct {
        eKDChan channel;
        const char* line;
    } cases[] = {
        {eKDChan::u8("a", 3, 0).littleEndian(), " SG_ a : 24|8@1+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u16("a", 2, 0), " SG_ a : 23|16@0+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::s16("a", 6, 0), " SG_ a : 55|16@0- (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u32("a", 6, 0), " SG_ a : 39|32@0+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u8("a", 1, 0).bits(4, 2), " SG_ a : 13|4@0+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::s32("a", 4, 0).littleEndian(), " SG_ a : 32|32@1- (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u16("a", 0, 0).littleEndian().bits(16, 3), " SG_ a : 0|16@1+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u16("a", 0, 0).littleEndian().bits(12, 4), " SG_ a : 4|12@1+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::boolean("a", 7, 0), " SG_ a : 63|8@0+ (1,0) [0|0] \"\" Vector__XXX"},
        // The offset is added after the division: it is written undivided.
        {eKDChan::u16("a\nkm/h", 0, 0).littleEndian().scaled(1, 10, -40, 1),
         " SG_ a : 0|16@1+ (0.1,-40) [0|0] \"km/h\" Vector__XXX"},
        {eKDChan::u16("a", 0, 0).scaled(3, 50013, 0, 0), " SG_ a : 7|16@0+ (0.003,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u8("a", 0, 0).scaled(1, 3, 5, 0), " SG_ a : 7|8@0+ (0.333333,5) [0|0] \"\" Vector__XXX"},
        {eKDChan::u8("a", 0, 0).scaled(5, 50001, 0, 0), " SG_ a : 7|8@0+ (5,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u8("a", 0, 0).scaled(7, 10, 3, 0).enumeration(0), " SG_ a : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u8("2nd gear", 0, 0), " SG_ _nd_gear : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX"},
        {eKDChan::u8("\nbar", 0, 0), " SG_ _ : 7|8@0+ (1,0) [0|0] \"bar\" Vector__XXX"},
        {eKDChan::u8("<b>\"x\"\nk\"m\tx", 0, 0), " SG_ _b__x_ : 7|8@0+ (1,0) [0|0] \"k'm x\" Vector__XXX"},
        // The format's quoted texts hold no backslash.
        {eKDChan::u8("a\nN\\m\\", 0, 0), " SG_ a : 7|8@0+ (1,0) [0|0] \"N/m/\" Vector__XXX"},
    };
    // Gives each case a file of its own, so that the output of a failed case is still on disk
    // afterwards.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        eKDExportDevice d(slotZeroDevice({c.channel}));
        const std::string dbc = writeDbc(d, "signal_line_" + std::to_string(n++));
        // Comparing the whole list also catches a second signal line, not just a wrong one.
        EXPECT_EQ(linesStartingWith(dbc, " SG_"), std::vector<std::string>{c.line});
    }
}

TEST(DbcWriter, WholeFiles)
{
    {
        SCOPED_TRACE("no accepted channel");
        eKDExportDevice d(slotZeroDevice({eKDChan::u8("off", 0, 0).when(1)}));
        // The condition belongs to the only channel, so the export is left with nothing but the
        // header and one blank line. The file is still written.
        d.setCondition(1, false);
        EXPECT_EQ(writeDbc(d, "empty"), kdCrlf(dbcHeader + "\n"));
    }
    {
        SCOPED_TRACE("standard and extended identifiers, shared messages, value tables");
        eKDDescriptorBuilder b;
        // Slot 0 starts at 0x100 and slot 1 at 0x101, so page 1 of slot 0 and page 0 of slot 1
        // carry the same identifier. Their channels must end up in one BO_ block, because a DBC
        // message identifier may occur once.
        b.littleEndian(false).requiredVersion(2, 5).variablesSize(16);
        b.add(eKDVar::u32("Base", 0).withRole(0x20).withDefault(0x100));
        // 0x21234567 is bit 29 plus the identifier 0x01234567. DBC marks extended frames with bit
        // 31 instead, so the message number is 0x80000000 + 0x01234567 = 2166572391.
        b.add(eKDVar::u32("Ext", 4).withRole(0x22).withDefault(0x21234567));
        b.add(eKDVar::u16("Next", 8).withRole(0x21).withDefault(0x101));
        const int onOff = b.addValueTextList({{0, "Off"}, {1, "On"}});
        // Lists are numbered from 0 in the order they are added, so this empty one has index 1 and
        // is used by channel "none" below. A channel with an empty list still gets its VAL_ line,
        // just without pairs.
        b.addValueTextList({});
        const int levels = b.addValueTextList({{-1, "Low \"x\""}, {7, "High"}});
        b.addChannel(eKDChan::u8("rpm", 8, 0));                  // page 1: 0x101
        // Added second but expected in the last message: the export goes by slot and not by the
        // order of the table. The numbers in rpm1 and rpm2 follow the same order.
        b.addChannel(eKDChan::u8("mode", 0, 2).enumeration(onOff));
        b.addChannel(eKDChan::u8("rpm", 1, 1).enumeration(levels));  // page 0 of 0x101
        b.addChannel(eKDChan::u8("none", 2, 1).enumeration(1));      // an empty list
        eKDExportDevice d(b, "Unit-12 b");
        // The message name joins the device name, stripped to "Unitb", and the identifier in hex.
        // Quotes inside value texts turn into apostrophes, since a double quote would end the text
        // early.
        const std::string expected = dbcHeader +
                                     "BO_ 257 Unitb_101: 8 Vector__XXX\n"
                                     " SG_ rpm1 : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     " SG_ rpm2 : 15|8@0+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     " SG_ none : 23|8@0+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     "\n"
                                     "BO_ 2166572391 Unitb_01234567: 8 Vector__XXX\n"
                                     " SG_ mode : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     "\n"
                                     "\n"
                                     "VAL_ 257 rpm2 -1 \"Low 'x'\" 7 \"High\" ;\n"
                                     "VAL_ 257 none ;\n"
                                     "VAL_ 2166572391 mode 0 \"Off\" 1 \"On\" ;\n";
        EXPECT_EQ(writeDbc(d, "identifiers"), kdCrlf(expected));
    }
    {
        SCOPED_TRACE("multiplexed slot");
        // From the first compound index on, the slot's channels share the identifier of that
        // index's page, and their own page becomes the multiplexer value. So "b" at position 10 is
        // not in 0x124 but in 0x123 as m1, at byte 2, bit 16. Both "mux" entries count as
        // duplicates, which is why the one signal written is called mux1.
        eKDDescriptorBuilder b = slotZeroDevice({
            eKDChan::u8("before", 9, 0),  // met before the first compound index: keeps 0x124
            eKDChan::u8("mux", 0, 0).compound(),
            eKDChan::u16("a", 1, 0),
            eKDChan::u8("mux", 8, 0).compound().enumeration(0),
            eKDChan::u16("b", 10, 0).littleEndian(),
        });
        b.addValueTextList({{0, "page 0"}, {1, "page 1"}});
        eKDExportDevice d(b);
        // Message 292 holds just the channel in front of the multiplexer. Its start bit is byte 1
        // * 8 + 7 = 15, the position within page 1.
        const std::string expected = dbcHeader +
                                     "BO_ 291 Unit_123: 8 Vector__XXX\n"
                                     " SG_ mux1 M : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     " SG_ a m0 : 15|16@0+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     " SG_ b m1 : 16|16@1+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     "\n"
                                     "BO_ 292 Unit_124: 8 Vector__XXX\n"
                                     " SG_ before : 15|8@0+ (1,0) [0|0] \"\" Vector__XXX\n"
                                     "\n"
                                     "\n";  // no value table for the second compound index: it has no SG_ line
        EXPECT_EQ(writeDbc(d, "multiplexed"), kdCrlf(expected));
    }
}

namespace {

// A device with several slots: Motorola and Intel channels, bit fields, scaled and enumerated
// channels, duplicate names, an extended slot, a multiplexed slot, a channel of another group,
// one with a false condition and an array.
eKDDescriptorBuilder richDevice()
{
    // The tests below depend on exact positions in this table: richSignals refers to the channels
    // by index, counting the compound indexes and the hidden channel too. Inserting or moving a
    // channel means adapting richSignals and the expected signal list.
    eKDDescriptorBuilder b;
    b.littleEndian(false).requiredVersion(2, 5).variablesSize(24);
    b.heading("CAN");
    b.add(eKDVar::u8("Group", 0).withRole(0x10));
    b.add(eKDVar::u16("Base 0", 2).withRole(0x20).limits(0, 0x7FF).withDefault(0x100));
    // The offset is added to the slot's base, so slot 0 sends 0x102 for page 0 and 0x103 for page
    // 1.
    b.add(eKDVar::u8("Offset 0", 4).withRole(0x30).withDefault(2));
    // Bit 29 plus 0x18FF1200: slot 1 sends extended frames.
    b.add(eKDVar::u32("Base 1", 8).withRole(0x61).withDefault(0x38FF1200));
    b.add(eKDVar::u16("Base 2", 12).withRole(0x72).limits(0, 0x7FF).withDefault(0x300));
    const int modes = b.addValueTextList({{0, "Off"}, {1, "Auto"}, {2, "Manual"}});
    const int states = b.addValueTextList({{0, "Idle"}, {1, "Run"}, {-1, "Fault"}});
    const int pages = b.addValueTextList({{0, "first"}, {1, "second"}});
    // group 0
    b.addChannel(eKDChan::u16("speed\nkm/h", 0, 0).scaled(1, 10, 0, 1));
    // Shares its name with the big endian channel on page 1 below, so the exports number them rpm1
    // and rpm2.
    b.addChannel(eKDChan::u16("rpm", 2, 0).littleEndian());
    // The string is split after the degree sign because a hex escape takes in all hex digits that
    // follow: "\xB0C" would be read as a single, oversized character.
    b.addChannel(eKDChan::s8("temp\n\xC2\xB0" "C", 4, 0).scaled(1, 1, -40, 0));
    b.addChannel(eKDChan::u8("flag", 5, 0).bits(1, 3));
    b.addChannel(eKDChan::u8("gear", 6, 0).bits(4, 2));
    b.addChannel(eKDChan::u8("mode", 7, 0).enumeration(modes));
    b.addChannel(eKDChan::u16("rpm", 8, 0));
    // 5/3 has no finite decimal form, so the DBC factor is rounded to 1.666667. The comparison of
    // decoded values needs a tolerance because of this channel.
    b.addChannel(eKDChan::s16("pressure\nbar", 10, 0).littleEndian().scaled(5, 3, -40, 1));
    // The divider is a code for 1000, so the factor is 0.001. The code 50012 of "load" below
    // stands for 100.
    b.addChannel(eKDChan::u32("volt\nmV", 12, 0).littleEndian().scaled(1, 50013, 0, 3));
    b.addChannel(eKDChan::s32("energy\nWh", 0, 1).scaled(1, 100, 0, 2));
    b.addChannel(eKDChan::s8("state", 4, 1).enumeration(states));
    b.addChannel(eKDChan::s8("nibble", 5, 1).littleEndian().bits(4, 4));
    b.addChannel(eKDChan::s16("load\n%", 6, 1).scaled(1, 50012, 20, 2));
    b.addChannel(eKDChan::u8("mux", 0, 2).compound().enumeration(pages));
    b.addChannel(eKDChan::u16("a", 1, 2).scaled(2, 1, -100, 0));
    // The second page repeats the multiplexer byte. It is the same byte on the bus as the first
    // entry, so the DBC keeps one signal, mux1, for both.
    b.addChannel(eKDChan::u8("mux", 8, 2).compound().enumeration(pages));
    b.addChannel(eKDChan::s16("b", 10, 2).littleEndian());
    // Exported unless condition 7 is switched off, which the tests that count signals do before
    // they export.
    b.addChannel(eKDChan::u8("hidden", 3, 2).when(7));
    // A plain channel after the second compound index but at position 4, so it belongs to page 0:
    // its position decides the page, not the entries before it.
    b.addChannel(eKDChan::u8("list", 4, 2));
    b.channelGroupEnd();
    // group 1: never exported while group 0 is active
    b.addChannel(eKDChan::u16("other", 0, 0));
    return b;
}

// The channel of each DBC signal of richDevice, by signal name (table index among CAN channels).
const std::map<std::string, int> richSignals = {
    {"speed", 0}, {"rpm1", 1}, {"temp", 2}, {"flag", 3}, {"gear", 4}, {"mode", 5}, {"rpm2", 6},
    {"pressure", 7}, {"volt", 8}, {"energy", 9}, {"state", 10}, {"nibble", 11}, {"load", 12},
    {"mux1", 13}, {"a", 14}, {"b", 16}, {"list", 18},
};

} // namespace

// Our own DBC reader, which the full front end's import uses, reads the export as canmatrix
// does: the same messages, and each signal with its layout, scaling, limits and unit.
TEST(DbcWriter, OurReaderReadsTheExportAsCanmatrixDoes)
{
    eKDExportDevice d(richDevice(), "KVQ16-DL");
    d.setCondition(7, false);
    // The prompt record is shared between tests. Without clearing it, the count at the end could
    // include messages from earlier exports.
    testPrompt().clear();
    const std::string path = kdExportOutputPath("rich_read_back.dbc");
    exportDBC(d.device(), d.descriptor, path, nullptr);
    eDbcFile ours;
    ASSERT_TRUE(ours.load(wxString::FromUTF8(path)));
    EXPECT_EQ(ours.warnings, std::vector<wxString>());
    const eCanmatrixFile theirs = readWithCanmatrix(path);
    // front() is evaluated only if the check fails, when the list has at least one entry.
    EXPECT_TRUE(theirs.errors.empty()) << theirs.errors.front();
    // An empty list of differences would also result from comparing nothing. The number of signals
    // actually compared is therefore checked against richSignals below.
    size_t compared = 0;
    EXPECT_EQ(differencesFromCanmatrix(ours, theirs, &compared), std::vector<std::string>());
    // Nothing canmatrix reads is missing from ours.
    EXPECT_EQ(ours.messages.size(), 4u);
    EXPECT_EQ(theirs.frames.size(), 4u);
    size_t theirSignals = 0;
    for (const auto& [id, signals] : theirs.frames)
        theirSignals += signals.size();
    // Both readers could agree on a file that lacks a signal. Checking the total against
    // richSignals ties them to what the device really describes.
    EXPECT_EQ(theirSignals, richSignals.size());
    EXPECT_EQ(compared, richSignals.size());
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST(DbcWriter, CanmatrixReadsWhatTheDeviceSends)
{
    const std::vector<uint8_t> descriptorBytes = richDevice().build();
    eTestEnv::writeFile(kdExportOutputPath("rich_descriptor.bin"),
                        std::string(descriptorBytes.begin(), descriptorBytes.end()));
    eKDExportDevice d(richDevice(), "KVQ16-DL");
    d.setCondition(7, false);
    testPrompt().clear();
    const std::string path = kdExportOutputPath("rich.dbc");
    exportDBC(d.device(), d.descriptor, path, nullptr);
    EXPECT_TRUE(kdShownMessages().empty());

    // Random frames for each message; the multiplexed one with a multiplexer of 0 or 1.
    struct eFrame {
        uint32_t id;
        bool extended;
        uint8_t data[8];
    };
    std::vector<eFrame> frames;
    // A fixed seed gives the same frames in each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the byte is taken from the upper half because the low
    // bits of such a generator repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    for (int i = 0; i < 40; ++i) {
        for (uint32_t id : {0x102u, 0x103u, 0x18FF1200u, 0x300u}) {
            eFrame f{id, id > 0x7FF, {}};
            for (uint8_t& byte : f.data)
                byte = next();
            // The multiplexer has signals for pages 0 and 1. A random byte would mostly select
            // neither page and leave "a", "b" and "list" untested, so the two pages alternate.
            if (id == 0x300)
                f.data[0] = uint8_t(i & 1);
            frames.push_back(f);
        }
    }
    std::string frameText;
    for (const eFrame& f : frames) {
        // Sixteen hex digits and the terminating zero. Each snprintf writes two digits and its own
        // terminator, which the next one overwrites.
        char hex[17];
        for (int i = 0; i < 8; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", f.data[i]);
        // One line per frame: the identifier in decimal without a flag bit, 1 or 0 for extended or
        // standard, and the data as hex. The order of the lines matters, because the decoded
        // results are looked up by frame index.
        frameText += std::to_string(f.id) + (f.extended ? " 1 " : " 0 ") + hex + "\n";
    }
    const std::string framesPath = kdExportOutputPath("rich_frames.txt");
    eTestEnv::writeFile(framesPath, frameText);
    const eCanmatrixFile file = readWithCanmatrix(path, framesPath);
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();

    // Messages and signals as the device describes them.
    const std::map<uint32_t, std::string> names = {{0x102, "KVQDL_102"}, {0x103, "KVQDL_103"},
                                                   {0x80000000u | 0x18FF1200u, "KVQDL_18FF1200"},
                                                   {0x300, "KVQDL_300"}};
    // Extended frames are keyed with bit 31 set, as in the DBC, while the message name shows the
    // plain identifier.
    EXPECT_EQ(file.names, names);
    // Start bits are those of the DBC: "gear" has four bits from bit 2 of byte 6, so 48 + 2 + 4 -
    // 1 = 53. The last column is "-" for an ordinary signal, "M" for the multiplexer, or the
    // multiplexer value that selects the signal.
    const struct {
        uint32_t frame;
        const char* name;
        int start, length, little, isSigned;
        double factor, offset;
        const char* mux;
    } signals[] = {
        {0x102, "speed", 7, 16, 0, 0, 0.1, 0, "-"},        {0x102, "rpm1", 16, 16, 1, 0, 1, 0, "-"},
        {0x102, "temp", 39, 8, 0, 1, 1, -40, "-"},         {0x102, "flag", 43, 1, 0, 0, 1, 0, "-"},
        {0x102, "gear", 53, 4, 0, 0, 1, 0, "-"},           {0x102, "mode", 63, 8, 0, 0, 1, 0, "-"},
        {0x103, "rpm2", 7, 16, 0, 0, 1, 0, "-"},           {0x103, "pressure", 16, 16, 1, 1, 1.666667, -40, "-"},
        {0x103, "volt", 32, 32, 1, 0, 0.001, 0, "-"},      {0x80000000u | 0x18FF1200u, "energy", 7, 32, 0, 1, 0.01, 0, "-"},
        {0x80000000u | 0x18FF1200u, "state", 39, 8, 0, 1, 1, 0, "-"},
        {0x80000000u | 0x18FF1200u, "nibble", 44, 4, 1, 1, 1, 0, "-"},
        {0x80000000u | 0x18FF1200u, "load", 55, 16, 0, 1, 0.01, 20, "-"},
        {0x300, "mux1", 7, 8, 0, 0, 1, 0, "M"},            {0x300, "a", 15, 16, 0, 0, 2, -100, "0"},
        {0x300, "b", 16, 16, 1, 1, 1, 0, "1"},             {0x300, "list", 39, 8, 0, 0, 1, 0, "0"},
    };
    size_t counted = 0;
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        // These checks have to stop the test, since at() throws when the message or signal does
        // not exist.
        ASSERT_TRUE(file.frames.count(s.frame));
        const auto& frame = file.frames.at(s.frame);
        ASSERT_TRUE(frame.count(s.name));
        const eCanmatrixSignal& got = frame.at(s.name);
        EXPECT_EQ(got.start, s.start);
        EXPECT_EQ(got.length, s.length);
        EXPECT_EQ(got.little, s.little);
        EXPECT_EQ(got.isSigned, s.isSigned);
        // Exact comparison works even for 1.666667: the expected value is the rounded number in
        // the file, not the quotient 5/3.
        EXPECT_DOUBLE_EQ(got.factor, s.factor);
        EXPECT_DOUBLE_EQ(got.offset, s.offset);
        EXPECT_EQ(got.mux, s.mux);
        ++counted;
    }
    // The loop above finds each expected signal but would not notice additional ones. Equal totals
    // rule those out.
    size_t total = 0;
    for (const auto& [id, frame] : file.frames)
        total += frame.size();
    EXPECT_EQ(total, counted) << "no other signals (other group, false condition, second multiplexer)";
    const auto& mode = file.frames.at(0x102).at("mode").values;
    EXPECT_EQ(mode, (std::map<int, std::string>{{0, "Off"}, {1, "Auto"}, {2, "Manual"}}));
    const auto& state = file.frames.at(0x80000000u | 0x18FF1200u).at("state").values;
    EXPECT_EQ(state, (std::map<int, std::string>{{-1, "Fault"}, {0, "Idle"}, {1, "Run"}}));
    const auto& mux = file.frames.at(0x300).at("mux1").values;
    EXPECT_EQ(mux, (std::map<int, std::string>{{0, "first"}, {1, "second"}}));

    // Every decoded value agrees with our own decoding of the same frame.
    const eKDChannelEntry* channels = d.descriptor.channels + d.descriptor.firstCanChannel;
    ASSERT_EQ(file.decoded.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i << " id " << std::hex << frames[i].id);
        const auto& values = file.decoded.at(int(i));
        size_t expectedSignals = 0;
        for (const auto& [name, index] : richSignals) {
            const eKDChannelEntry& c = channels[index];
            // The low four bits of the flags hold the slot. The identifiers are worked out here
            // independently of the writers, from the bases and the offset set in richDevice.
            const uint32_t slotId = (c.flags & 15) == 0 ? 0x102 : (c.flags & 15) == 1 ? 0x18FF1200 : 0x300;
            // Slot 2 is multiplexed and sends all its pages under one identifier. In the other
            // slots each eight bytes of position move on by one: "pressure" at position 10 is in
            // 0x103.
            uint32_t id = slotId + ((c.flags & 15) == 2 ? 0 : c.position / 8);
            if (id != frames[i].id)
                continue;
            // Flag 0x10 marks the multiplexer itself, which is present in each frame of the slot.
            // The others count only on their page: "b" at position 10 is expected when byte 0 is
            // 1, "list" at position 4 when it is 0.
            if ((c.flags & 15) == 2 && !(c.flags & 0x10) && c.position / 8 != frames[i].data[0])
                continue;  // not the page the multiplexer selects
            ++expectedSignals;
            ASSERT_TRUE(values.count(name)) << name;
            const int32_t raw = extractChannelValue(c, frames[i].data);
            // Type bit 0x20 marks an enumerated channel. Its scaling is left out of the DBC, so
            // the raw number is compared.
            const double ours = (c.type & 0x20) ? double(raw) : scaleChannelValue(c, raw);
            // The tolerance covers factors rounded to six decimals. It grows with the value and
            // has a floor for results near zero: "pressure" with raw 24 is exactly 0, while
            // canmatrix computes 24 * 1.666667 - 40 = 0.000008, still within 0.00001.
            EXPECT_NEAR(values.at(name), ours, 1e-5 * std::max(1.0, std::fabs(ours))) << name;
        }
        // Together with the check of each name this shows that canmatrix decodes no signal of
        // another page or message.
        EXPECT_EQ(values.size(), expectedSignals);
    }
}

// ---------------------------------------------------------------------------------------------
// CANX.

TEST(CanxWriter, DocumentWithAttributesInOrder)
{
    // Each channel covers one rule for the attributes. A bit field is written just when it is
    // narrower than its channel: bits(4, 3) appears, while bits(32, 1) on 32 bits and bits(0, 0)
    // do not. An enumerated channel has no scaling attributes. Type names end in -le or -be except
    // for 8-bit channels, where byte order means nothing. Despite its name, "array" is a plain
    // 16-bit channel.
    eKDDescriptorBuilder b = slotZeroDevice(
        {
            eKDChan::u8("speed limit\nkm/h", 0, 0).scaled(5, 3, -40, 1),
            eKDChan::u16("rpm", 2, 0).littleEndian().bits(4, 3),
            eKDChan::s32("rpm", 4, 0).bits(32, 1),
            eKDChan::u8("mode", 8, 0).enumeration(0).bits(2, 6),
            eKDChan::u8("off", 9, 0).when(3),
            eKDChan::u16("array", 10, 0).bits(0, 0),
        },
        0x100);
    b.addValueTextList({{0, "a"}});
    eKDExportDevice d(b);
    d.setCondition(3, false);
    // Byte offsets are within the page, so position 10 becomes byte 2 of the mob for 0x101. The
    // scaling appears in its normalised form: 5/3 - 40 with one decimal is written as 50, 3, -400
    // and decimalPlaces 1.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<CANbuseXport>\n"
        "  <mob id=\"m_0\" canbusID=\"0x100\" width=\"1\" ext=\"0\">\n"
        "    <frame offset=\"0\" id=\"frame +0\">\n"
        "      <channel id=\"speed_limit\" type=\"u8\" byteOffset=\"0\" multiplier=\"50\" divider=\"3\" offset=\"-400\" "
        "decimalPlaces=\"1\" unit=\"km/h\"/>\n"
        "      <channel id=\"rpm1\" type=\"u16-le\" byteOffset=\"2\" multiplier=\"1\" divider=\"1\" offset=\"0\" "
        "bitCount=\"4\" bitPosition=\"3\" unit=\"\"/>\n"
        "      <channel id=\"rpm2\" type=\"s32-be\" byteOffset=\"4\" multiplier=\"1\" divider=\"1\" offset=\"0\" "
        "unit=\"\"/>\n"
        "    </frame>\n"
        "  </mob>\n"
        "  <mob id=\"m_1\" canbusID=\"0x101\" width=\"1\" ext=\"0\">\n"
        "    <frame offset=\"0\" id=\"frame +0\">\n"
        "      <channel id=\"mode\" type=\"u8\" byteOffset=\"0\" bitCount=\"2\" bitPosition=\"6\" unit=\"\"/>\n"
        "      <channel id=\"array\" type=\"u16-be\" byteOffset=\"2\" multiplier=\"1\" divider=\"1\" offset=\"0\" "
        "unit=\"\"/>\n"
        "    </frame>\n"
        "  </mob>\n"
        "</CANbuseXport>\n";
    const std::string canx = writeCanx(d, "attributes");
    EXPECT_EQ(canx, expected);
    std::string output;
    // An independent parser confirms that the text is well-formed XML. Its error output is
    // redirected into the captured text so that a failure shows the reason.
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + kdExportOutputPath("attributes.canx") + "' 2>&1", &output), 0)
        << output;
}

TEST(CanxWriter, CompoundSlotsAndIdentifiers)
{
    // A slot without a compound index gets one mob per page with rising identifiers. With one, the
    // pages share the identifier of the index's page and differ in compoundOffset, which is
    // written in hex: page 18 gives the identifier 0x100 + 0x12 and the offset 12. Here, unlike in
    // the DBC, a channel placed before the index takes the shared identifier too. An index whose
    // condition is false still fixes the identifier, but its mob has no compound type.
    const struct {
        const char* name;
        std::vector<eKDChan> channels;
        uint32_t base;
        std::vector<std::string> mobs;       // the mob lines
        std::vector<std::string> messages;
    } cases[] = {
        {"pages",
         {eKDChan::u8("a", 0, 0), eKDChan::u8("b", 8, 0)},
         0x100,
         {"<mob id=\"m_0\" canbusID=\"0x100\" width=\"1\" ext=\"0\">",
          "<mob id=\"m_1\" canbusID=\"0x101\" width=\"1\" ext=\"0\">"},
         {}},
        {"compound",
         {eKDChan::u8("a", 0, 0), eKDChan::u8("ci", 8, 0).compound(), eKDChan::u8("b", 9, 0)},
         0x100,
         {"<mob id=\"m_0\" canbusID=\"0x101\" width=\"1\" ext=\"0\">",
          "<mob id=\"m_1\" canbusID=\"0x101\" width=\"1\" ext=\"0\" type=\"Compound8\" compoundOffset=\"1\">"},
         {}},
        {"compound16 on page 18",
         {eKDChan::u16("ci", 18 * 8, 0).compound()},
         0x100,
         {"<mob id=\"m_0\" canbusID=\"0x112\" width=\"1\" ext=\"0\" type=\"Compound16\" compoundOffset=\"12\">"},
         {}},
        {"false compound index fixes the identifier",
         {eKDChan::u8("ci", 16, 0).compound().when(9), eKDChan::u8("a", 0, 0)},
         0x100,
         {"<mob id=\"m_0\" canbusID=\"0x102\" width=\"1\" ext=\"0\">"},
         {}},
        {"invalid compound type",
         {eKDChan::u32("ci", 8, 0).compound()},
         0x100,
         {"<mob id=\"m_0\" canbusID=\"0x101\" width=\"1\" ext=\"0\"/>"},
         {"Invalid CI type."}},
        {"extended",
         {eKDChan::u8("a", 0, 0)},
         0x20000000u | 0x1234,
         {"<mob id=\"m_0\" canbusID=\"0x00001234\" width=\"1\" ext=\"1\">"},
         {}},
        {"array", {eKDChan::u8("a", 0, 0), arrayChannel("arr", 1)}, 0x100,
         {"<mob id=\"m_0\" canbusID=\"0x100\" width=\"1\" ext=\"0\">"}, {"Arrays not supported."}},
        {"no base identifier", {eKDChan::u8("a", 0, 0)}, 0xFFFFFFFFu, {},
         {"Frame slot 0 has no CAN identifier; its channels are not exported."}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eKDExportDevice d(slotZeroDevice(c.channels, c.base));
        // Matters to the one case whose compound index depends on condition 9. The others have no
        // conditional channel.
        d.setCondition(9, false);
        testPrompt().clear();
        const std::string canx = writeCanx(d, "compound_" + std::to_string(n++));
        std::vector<std::string> mobs;
        // The two leading blanks and the opening bracket select the start tags and the empty mob
        // elements, not the closing tags. The indent is then cut off for the comparison.
        for (const std::string& line : linesStartingWith(canx, "  <mob"))
            mobs.push_back(line.substr(2));
        EXPECT_EQ(mobs, c.mobs);
        EXPECT_EQ(kdShownMessages(), c.messages);
        // Without an identifier for the slot the document has no mob at all, so its root element
        // is written in the short, self-closing form.
        if (c.mobs.empty()) {
            EXPECT_NE(canx.find("<CANbuseXport/>"), std::string::npos);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// HTML.

TEST(HtmlWriter, ChannelRows)
{
    // The cells are byte and bit, name, type, byte order, range, multiplier, divider, offset and
    // unit. The range is the raw range after scaling: a signed 16-bit channel with 2/4 + 10 goes
    // from -32768 / 2 + 10 = -16374 to 32767 / 2 + 10 = 16393.5, and 12 bits times 3 end at 4095 *
    // 3 = 12285. A divider code that counts as 1 is shown as 1. The unit "&lt;" is ordinary text,
    // so its ampersand is escaped as well.
    const struct {
        eKDChan channel;
        std::vector<std::string> cells;
    } cases[] = {
        {eKDChan::u16("a\nV", 6, 0).littleEndian().scaled(1, 10, 0, 0),
         {"6..7", "a", "16bit unsigned", "little", "0.0 &ndash; 6553.5", "1", "10", "0", "V"}},
        {eKDChan::s8("a", 0, 0), {"0", "a", "8bit signed", "", "-128 &ndash; 127", "1", "1", "0", ""}},
        {eKDChan::u8("a", 0, 0).scaled(1, 1, -40, 0), {"0", "a", "8bit unsigned", "", "-40 &ndash; 215", "1", "1", "-40", ""}},
        {eKDChan::u8("a", 2, 0).bits(1, 5), {"2 (5)", "a", "1bit flag", "", "0 &ndash; 1", "1", "1", "0", ""}},
        {eKDChan::s16("a", 0, 0).littleEndian(true).scaled(1, 10000, 0, 0),
         {"0..1", "a", "16bit signed", "little-nibble", "-3.277 &ndash; 3.277", "1", "10000", "0", ""}},
        {eKDChan::u32("a", 4, 0).scaled(1, 50001, 0, 0),
         {"4..7", "a", "32bit unsigned", "big", "0 &ndash; 4294967295", "1", "1", "0", ""}},
        {eKDChan::u8("a", 0, 0).scaled(3, 1, 0, 0).bits(12, 0),
         {"0 (0)", "a", "12bit unsigned", "", "0 &ndash; 12285", "3", "1", "0", ""}},
        {eKDChan::s16("a", 0, 0).scaled(2, 4, 10, 0),
         {"0..1", "a", "16bit signed", "big", "-16374.0 &ndash; 16393.5", "2", "4", "10", ""}},
        {eKDChan::u8("a", 0, 0).scaled(2, 1, 0, 0).enumeration(0),
         {"0", "a<SUP>1)</SUP>", "8bit unsigned", "", "enumeration", "1", "1", "0", ""}},
        {eKDChan::u8("<i>\"a&b\"\n&lt;", 0, 0),
         {"0", "&lt;i&gt;&quot;a&amp;b&quot;", "8bit unsigned", "", "0 &ndash; 255", "1", "1", "0", "&amp;lt;"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells[1]);
        eKDExportDevice d(slotZeroDevice({c.channel}));
        const std::string html = writeHtml(d, "row_" + std::to_string(n++));
        const auto rows = kdHtmlRows(html);
        // Has to stop the case, because the next line reads the first row.
        ASSERT_GE(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.cells);
    }
}

TEST(HtmlWriter, PagesHeadingsValueTablesAndMessages)
{
    // The page 1 channels are added before the one on page 0, and "s" occurs on both pages. This
    // shows that the rows, the numbers behind the names and the footnotes follow the pages. The
    // base 0x100 and the offset 2 give the headings 0x102 and 0x103.
    eKDDescriptorBuilder b;
    b.littleEndian(true).requiredVersion(2, 5).variablesSize(8);
    b.add(eKDVar::u16("Base <1>", 0).withRole(0x20).withDefault(0x100));
    b.add(eKDVar::u8("Offset", 2).withRole(0x30).withDefault(2));
    const int list = b.addValueTextList({{0, "Off"}, {1, "On & <up>"}});
    b.addChannel(eKDChan::u8("ci", 15, 0).compound());
    b.addChannel(eKDChan::u8("s", 9, 0).enumeration(list));
    b.addChannel(eKDChan::u8("s", 0, 0).enumeration(list));
    b.addChannel(eKDChan::u8("a b", 1, 0).when(4));
    eKDExportDevice d(b);
    d.setCondition(4, false);
    testPrompt().clear();
    const std::string path = kdExportOutputPath("pages.html");
    std::vector<wxString> opened;
    // Takes the place of the real browser and records the address it would open. It returns true
    // to report success.
    installBrowserLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    exportHTML(d.device(), d.descriptor, path, nullptr, true);
    // The launcher holds a reference to the local list, so it must be removed before the test
    // ends; a later export would otherwise write to a list that is gone.
    installBrowserLauncher(nullptr);
    const std::string html = eTestEnv::readFile(path);
    EXPECT_EQ(opened, std::vector<wxString>{fileAddress(path)});
    EXPECT_EQ(fileAddress(path), "file://" + wxString(path));
    EXPECT_EQ(kdShownMessages(), std::vector<std::string>{"Compound Index not supported.\n"});
    // The style holds several flags in one number, so the icon is picked out with a mask.
    EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, wxICON_WARNING);

    const std::string heading = "\t<TR>\n\t\t<TD COLSPAN=9 VALIGN=TOP BGCOLOR=\"#CCCCCC\"> <P> <FONT size=\"2\"> <B> ";
    const std::string head =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<HTML>\n<HEAD>\n\t<META "
        "HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html;\">\n\t<TITLE></TITLE>\n</HEAD>\n<BODY LANG=\"en-US\" "
        "LINK=\"#000080\" VLINK=\"#800000\" DIR=\"LTR\">\n\n"
        "<TABLE BORDER=1 BORDERCOLOR=\"#000000\" CELLPADDING=4 CELLSPACING=0 STYLE=\"page-break-after: auto; "
        "page-break-inside: auto; border-collapse: collapse\">\n"
        "\t<COL WIDTH=80>\n\t<COL WIDTH=200>\n\t<COL WIDTH=150>\n\t<COL WIDTH=60>\n\t<COL WIDTH=150>\n\t<COL "
        "WIDTH=68>\n\t<COL WIDTH=53>\n\t<COL WIDTH=45>\n\t<COL WIDTH=37>\n\t<TR VALIGN=TOP>\n";
    // Used for the channel table and for the value tables, whose header cells have the same
    // markup. The labels passed in contain tabs and blanks that are part of the file, since the
    // comparison is byte for byte.
    auto headerCell = [](const std::string& label) {
        return "\t\t<TD BGCOLOR=\"#CCCCCC\"> <P> <FONT size=\"2\"> <B> " + label + " </B> </FONT> <P> </TD>\n";
    };
    std::string expectedStart = head;
    for (const char* label : {"Byte (bit)", "Channel\t ", "Data type ", "Endian\t ", "Range\t ", "Multiplier",
                              "Divider\t ", "Offset\t ", "Unit\t\t "})
        expectedStart += headerCell(label);
    expectedStart += "\t</TR>\n" + heading + "Base &lt;1&gt;+0 (default: 0x102) </B> </FONT> <P> </TD>\n\t</TR>\n";
    // Comparing a piece of the same length, rather than searching for it, proves that the file
    // begins this way and prints both texts if it does not.
    EXPECT_EQ(html.substr(0, kdCrlf(expectedStart).size()), kdCrlf(expectedStart));
    EXPECT_NE(html.find(kdCrlf(heading + "Base &lt;1&gt;+1 (default: 0x103) </B> </FONT> <P> </TD>\n\t</TR>\n")),
              std::string::npos);
    const auto rows = kdHtmlRows(html);
    // Two channel rows come first, then two value rows for each of the two value tables. The
    // compound index and the channel with the false condition have no row.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][1], "s1<SUP>1)</SUP>");  // page 0 comes first
    EXPECT_EQ(rows[1][1], "s2<SUP>2)</SUP>");
    // Both channels use the same value list, yet each gets a table of its own, tied to its row by
    // the footnote number. The text runs on into the start of the second table to check that the
    // tables follow one another in this order.
    const std::string values = "<BR>\n<BR>\n<SUP>1)</SUP> Values for channel: <B>s1</B>\n"
                               "<TABLE BORDER=1 BORDERCOLOR=\"#000000\" CELLPADDING=4 CELLSPACING=0 "
                               "STYLE=\"page-break-after: auto; page-break-inside: auto; border-collapse: "
                               "collapse\">\n\t<COL WIDTH=80>\n\t<COL WIDTH=200>\n\t<TR VALIGN=TOP>\n" +
                               headerCell("Value\t  ") + headerCell("Description") +
                               "\t</TR>\n<TR VALIGN=TOP>\n\t<TD> <P> <FONT size=\"2\"> 0 </FONT> <P> </TD>\n\t<TD> "
                               "<P> <FONT size=\"2\"> Off </FONT> <P> </TD>\n</TR>\n<TR VALIGN=TOP>\n\t<TD> <P> <FONT "
                               "size=\"2\"> 1 </FONT> <P> </TD>\n\t<TD> <P> <FONT size=\"2\"> On &amp; &lt;up&gt; "
                               "</FONT> <P> </TD>\n</TR>\n</TABLE>\n<BR>\n<BR>\n<SUP>2)</SUP> Values for channel: "
                               "<B>s2</B>\n";
    EXPECT_NE(html.find(kdCrlf(values)), std::string::npos);
    EXPECT_TRUE(wxString(html).EndsWith(kdCrlf("</TABLE>\n</BODY>\n</HTML>\n")));
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --html --noout '" + path + "' 2>&1", &output), 0) << output;
    EXPECT_EQ(output, "");
}

TEST(HtmlWriter, NoChannelAndFailures)
{
    // The only channel is switched off. COLSPAN occurs in the page headings alone, so its absence
    // means that a page without channels gets no heading.
    eKDExportDevice d(slotZeroDevice({eKDChan::u8("a", 0, 0).when(2)}));
    d.setCondition(2, false);
    const std::string html = writeHtml(d, "empty");
    EXPECT_TRUE(kdHtmlRows(html).empty());
    EXPECT_EQ(html.find("COLSPAN"), std::string::npos);
    EXPECT_TRUE(wxString(html).EndsWith(kdCrlf("</TABLE>\n</BODY>\n</HTML>\n")));

    // A file that cannot be created: the message, no browser, nothing left behind.
    const struct {
        // The functions share the device by reference and take just the path, so one loop can
        // check that all three formats fail in the same way.
        const char* name;
        std::function<void(const std::string&)> write;
    } writers[] = {
        {"CANX", [&](const std::string& p) { exportCANX(d.device(), d.descriptor, p, nullptr); }},
        {"DBC", [&](const std::string& p) { exportDBC(d.device(), d.descriptor, p, nullptr); }},
        {"HTML", [&](const std::string& p) { exportHTML(d.device(), d.descriptor, p, nullptr, true); }},
    };
    bool opened = false;
    // The assignment yields true, so the launcher both notes the call and reports success. The
    // HTML writer is asked to show its file, which makes the flag a real check that it does not do
    // so after a failure.
    installBrowserLauncher([&](const wxString&) { return opened = true; });
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        testPrompt().clear();
        // The folder does not exist, so the file cannot be created whatever rights the test runs
        // with.
        const std::string path = eTestEnv::tempRoot() + "/missing folder/out";
        w.write(path);
        EXPECT_EQ(kdShownMessages(), std::vector<std::string>{"Failed to create file '" + path + "'."});
        EXPECT_EQ(testPrompt().last().style & wxICON_ERROR, wxICON_ERROR);
        EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
    }
    installBrowserLauncher(nullptr);
    EXPECT_FALSE(opened);
}

// ---------------------------------------------------------------------------------------------
// All writers.

TEST(CanExport, ChannelWalk)
{
    // Slot order first, other groups never, every empty entry counts as a group.
    eKDDescriptorBuilder b;
    // The group variable defaults to 2. The two group ends after "g0" close group 0 and an empty
    // group 1, so "late" to "unused" form group 2 and "g3" is in group 3. If empty groups were
    // skipped, "g3" would be exported instead.
    b.littleEndian(true).requiredVersion(2, 5).variablesSize(8);
    b.add(eKDVar::u8("Group", 0).withRole(0x10).withDefault(2));
    b.add(eKDVar::u16("Base 0", 2).withRole(0x20).withDefault(0x100));
    b.add(eKDVar::u16("Base 1", 4).withRole(0x21).withDefault(0x200));
    b.addChannel(eKDChan::u8("g0", 0, 0));
    b.channelGroupEnd();
    b.channelGroupEnd();
    b.addChannel(eKDChan::u8("late", 0, 1));
    b.addChannel(eKDChan::u8("early", 1, 0));
    b.addChannel(eKDChan::u8("a b", 2, 0));
    b.addChannel(eKDChan::u8("a b", 3, 0));
    b.addChannel(eKDChan::u8("a b", 4, 0));
    // Has the same name as the three before it, but its condition is false. Numbering must cover
    // accepted channels only, so the numbers end at 3 and "a_b4" must not occur.
    b.addChannel(eKDChan::u8("a b", 5, 0).when(6));
    eKDChan unused = eKDChan::u8("unused", 6, 0);
    // Type 0xFF marks an unused entry. It is passed over without ending the group.
    unused.type = 0xFF;
    b.addChannel(unused);
    b.channelGroupEnd();
    b.addChannel(eKDChan::u8("g3", 0, 0));
    eKDExportDevice d(b);
    d.setCondition(6, false);
    const auto rows = kdHtmlRows(writeHtml(d, "walk"));
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row[1]);
    EXPECT_EQ(names, (std::vector<std::string>{"early", "a b1", "a b2", "a b3", "late"}));
    const std::string canx = writeCanx(d, "walk");
    for (const char* id : {"id=\"early\"", "id=\"a_b1\"", "id=\"a_b2\"", "id=\"a_b3\"", "id=\"late\""})
        EXPECT_NE(canx.find(id), std::string::npos) << id;
    // "late" is in slot 1 and was added first, so this order can come only from walking the slots.
    EXPECT_LT(canx.find("id=\"early\""), canx.find("id=\"late\""));
    EXPECT_EQ(canx.find("a_b4"), std::string::npos);
    const std::string dbc = writeDbc(d, "walk");
    EXPECT_EQ(linesStartingWith(dbc, " SG_").size(), 5u);
    EXPECT_EQ(linesStartingWith(dbc, "BO_"),
              (std::vector<std::string>{"BO_ 256 Unit_100: 8 Vector__XXX", "BO_ 512 Unit_200: 8 Vector__XXX"}));
}

// The members of a channel struct and of an array of them are signals at their absolute
// positions, named after the struct (and element) the Channels view heads them with; the
// struct entry itself is none. Other tools decode them as the Channels view shows them.
TEST(CanExport, ChannelStructMembersAreSignalsAtTheirPositions)
{
    eKDDescriptorBuilder b = slotZeroDevice({});
    // Member positions count from the start of the struct. "Volt" at 2 within "Out" at 1 is at
    // byte 3, which gives the start bit 3 * 8 + 7 = 31.
    const int cs = b.addChannelStruct(8);
    b.addChannelMember(cs, eKDChan::u8("Current", 0, 0));
    b.addChannelMember(cs, eKDChan::u16("Volt", 2, 0));
    b.addChannel(eKDChan::u8("plain", 0, 0));
    b.addChannel(eKDChan::structure("Out", 1, cs));
    // Two elements, eight bytes apart and numbered from 1. They start at positions 8 and 16, so
    // each fills a page: "Ch 1" is in 0x124 and "Ch 2" in 0x125, both with the same start bits.
    b.addChannel(eKDChan::structArray("Ch", 8, cs, 2, 1));
    eKDExportDevice d(b);
    testPrompt().clear();
    const std::string dbcPath = kdExportOutputPath("struct-members.dbc");
    exportDBC(d.device(), d.descriptor, dbcPath, nullptr);
    const std::string dbc = eTestEnv::readFile(dbcPath);
    EXPECT_EQ(linesStartingWith(dbc, " SG_"),
              (std::vector<std::string>{
                  " SG_ plain : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX",
                  " SG_ Out_Current : 15|8@0+ (1,0) [0|0] \"\" Vector__XXX",
                  " SG_ Out_Volt : 31|16@0+ (1,0) [0|0] \"\" Vector__XXX",
                  " SG_ Ch_1_Current : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX",
                  " SG_ Ch_1_Volt : 23|16@0+ (1,0) [0|0] \"\" Vector__XXX",
                  " SG_ Ch_2_Current : 7|8@0+ (1,0) [0|0] \"\" Vector__XXX",
                  " SG_ Ch_2_Volt : 23|16@0+ (1,0) [0|0] \"\" Vector__XXX",
              }));
    const std::string canx = writeCanx(d, "struct-members");
    for (const char* id : {"id=\"plain\"", "id=\"Out_Current\"", "id=\"Out_Volt\"", "id=\"Ch_1_Current\"",
                           "id=\"Ch_2_Volt\""})
        EXPECT_NE(canx.find(id), std::string::npos) << id;
    // The closing quote is part of the search, so "Out_Current" does not match and only an entry
    // for the struct itself would.
    EXPECT_EQ(canx.find("id=\"Out\""), std::string::npos);
    // HTML shows the names with blanks, as text for a reader, where DBC and CANX need identifiers
    // with underscores.
    std::vector<std::string> htmlNames;
    for (const auto& row : kdHtmlRows(writeHtml(d, "struct-members")))
        htmlNames.push_back(row[1]);
    EXPECT_EQ(htmlNames, (std::vector<std::string>{"plain", "Out Current", "Out Volt", "Ch 1 Current", "Ch 1 Volt",
                                                    "Ch 2 Current", "Ch 2 Volt"}));
    EXPECT_EQ(testPrompt().count(), 0u);

    // One frame per page, decoded by canmatrix and by the Channels view.
    const uint8_t page0[8] = {5, 10, 0, 0x01, 0x02, 0, 0, 0};
    const uint8_t page1[8] = {7, 0, 0x03, 0xE8, 0, 0, 0, 0};
    const uint8_t page2[8] = {9, 0, 0x00, 0x2A, 0, 0, 0, 0};
    const std::string framesPath = kdExportOutputPath("struct-members-frames.txt");
    eTestEnv::writeFile(framesPath, canmatrixFrameLine(0x123, false, page0) + canmatrixFrameLine(0x124, false, page1) +
                                        canmatrixFrameLine(0x125, false, page2));
    const eCanmatrixFile file = readWithCanmatrix(dbcPath, framesPath);
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    ASSERT_EQ(file.decoded.size(), 3u);
    // Comparing the whole map also shows that no signal of another page is decoded from this
    // frame.
    EXPECT_EQ(file.decoded.at(0), (std::map<std::string, double>{{"plain", 5}, {"Out_Current", 10}, {"Out_Volt", 258}}));
    EXPECT_EQ(file.decoded.at(1), (std::map<std::string, double>{{"Ch_1_Current", 7}, {"Ch_1_Volt", 1000}}));
    EXPECT_EQ(file.decoded.at(2), (std::map<std::string, double>{{"Ch_2_Current", 9}, {"Ch_2_Volt", 42}}));

    eKDChannelModel view(d.descriptor);
    view.rebuild();
    // The first pair spells out its type so that the compiler can deduce the list's type; the
    // other two are converted to it.
    for (const auto& [id, data] : {std::pair<uint32_t, const uint8_t*>{0x123, page0}, {0x124, page1}, {0x125, page2}})
        view.decode(id, data, false, kdStateOkay);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const eKDChannelListRow& row : view.list)
        shown.push_back({row.name.utf8_string(), row.value});
    // The view shows each struct or element as a heading row without a value and indents its
    // members, while the exports put the heading into the signal name. The values must equal those
    // canmatrix decoded from the same frames.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"plain", "5"},
                                                                       {"Out:", ""},
                                                                       {"    Current", "10"},
                                                                       {"    Volt", "258"},
                                                                       {"Ch 1:", ""},
                                                                       {"    Current", "7"},
                                                                       {"    Volt", "1000"},
                                                                       {"Ch 2:", ""},
                                                                       {"    Current", "9"},
                                                                       {"    Volt", "42"}}));
}

// An array channel that no writer can describe is reported once per export, not per entry.
TEST(CanExport, ArrayChannelsAreReportedOnce)
{
    // Two array channels, so that a message per entry would show up as two messages.
    eKDExportDevice d(slotZeroDevice({eKDChan::u8("a", 0, 0), arrayChannel("arr1", 1), arrayChannel("arr2", 2)}));
    for (const char* kind : {"dbc", "canx", "html"}) {
        SCOPED_TRACE(kind);
        testPrompt().clear();
        // Converted to a string because comparing two character pointers would compare addresses
        // and not text.
        if (kind == std::string("dbc"))
            writeDbc(d, "arrays");
        else if (kind == std::string("canx"))
            writeCanx(d, "arrays");
        else
            writeHtml(d, "arrays");
        EXPECT_EQ(kdShownMessages(), std::vector<std::string>{"Arrays not supported."});
    }
}

// A standard slot identifier plus the page can pass 0x7FF: such frames are left out (masking
// them would give another frame's identifier), reported once per export.
TEST(CanExport, StandardIdentifiersBeyond0x7FFAreNotExported)
{
    // The four pages need 0x7FE, 0x7FF, 0x800 and 0x801. The first two are still standard
    // identifiers; the other two are left out, and the one message names the first of them.
    eKDExportDevice d(slotZeroDevice({eKDChan::u8("p0", 0, 0), eKDChan::u8("p1", 8, 0), eKDChan::u8("p2", 16, 0),
                                      eKDChan::u8("p3", 24, 0)},
                                     0x7FE));
    const std::string message = "Frame slot 0: identifier 0x800 is beyond the standard range; its frames are not "
                                "exported.";
    testPrompt().clear();
    const std::string dbc = writeDbc(d, "beyond-7ff");
    EXPECT_EQ(linesStartingWith(dbc, "BO_"),
              (std::vector<std::string>{"BO_ 2046 Unit_7FE: 8 Vector__XXX", "BO_ 2047 Unit_7FF: 8 Vector__XXX"}));
    EXPECT_EQ(linesStartingWith(dbc, " SG_").size(), 2u);
    // Has to stop the test if there is no message, because the next line reads the last one.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, message);

    testPrompt().clear();
    const std::string canx = writeCanx(d, "beyond-7ff");
    EXPECT_NE(canx.find("canbusID=\"0x7FF\""), std::string::npos);
    // Masking with 0x7FF would turn 0x800 into 0x000 and 0x801 into 0x001, so neither may appear.
    EXPECT_EQ(canx.find("canbusID=\"0x000\""), std::string::npos);
    EXPECT_EQ(canx.find("canbusID=\"0x001\""), std::string::npos);
    EXPECT_EQ(canx.find("id=\"p2\""), std::string::npos);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, message);

    testPrompt().clear();
    EXPECT_EQ(kdHtmlRows(writeHtml(d, "beyond-7ff")).size(), 2u);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, message);
}

TEST(CanExport, MarkupAndQuotesInNames)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).requiredVersion(2, 5).variablesSize(8);
    b.add(eKDVar::u16("Base \"<x>\"", 0).withRole(0x20).withDefault(0x100));
    b.addValueTextList({{0, "<off> & \"quoted\""}});
    b.addChannel(eKDChan::u8("<b>\"q\"&'\n<u>\"", 0, 0));
    // The control character is not allowed in XML, so CANX drops it and writes "enum". The DBC
    // identifier replaces it like any other unsuitable character and becomes "e_num".
    b.addChannel(eKDChan::u8("e\x01num\n'x'", 1, 0).enumeration(0));
    eKDExportDevice d(b);
    const std::string canx = writeCanx(d, "markup");
    // The apostrophe stays as it is, since the attribute is enclosed in double quotes. HTML writes
    // it as &#39;.
    EXPECT_NE(canx.find("id=\"&lt;b&gt;&quot;q&quot;&amp;'\" type=\"u8\""), std::string::npos) << canx;
    EXPECT_NE(canx.find("unit=\"&lt;u&gt;&quot;\""), std::string::npos);
    EXPECT_NE(canx.find("id=\"enum\""), std::string::npos);
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + kdExportOutputPath("markup.canx") + "' 2>&1", &output), 0) << output;

    const std::string html = writeHtml(d, "markup");
    // These tags are lower case and the writer's own markup is upper case, so a match could only
    // be a name, unit or value text that was not escaped.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<u>"), std::string::npos);
    EXPECT_EQ(html.find("<off>"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;&quot;q&quot;&amp;&#39;"), std::string::npos);
    EXPECT_NE(html.find("Base &quot;&lt;x&gt;&quot;+0"), std::string::npos);
    EXPECT_NE(html.find("&lt;off&gt; &amp; &quot;quoted&quot;"), std::string::npos);
    EXPECT_EQ(eTestEnv::run("xmllint --html --noout '" + kdExportOutputPath("markup.html") + "' 2>&1", &output), 0)
        << output;
    EXPECT_EQ(output, "") << "xmllint exits 0 after HTML parser errors";

    const std::string path = kdExportOutputPath("markup.dbc");
    exportDBC(d.device(), d.descriptor, path, nullptr);
    const std::string dbc = eTestEnv::readFile(path);
    // DBC has no escapes for markup and needs none: angle brackets stay in the unit, and only the
    // double quote is replaced by an apostrophe. In the signal name each sign becomes an
    // underscore.
    EXPECT_EQ(linesStartingWith(dbc, " SG_"),
              (std::vector<std::string>{" SG_ _b__q___ : 7|8@0+ (1,0) [0|0] \"<u>'\" Vector__XXX",
                                        " SG_ e_num : 15|8@0+ (1,0) [0|0] \"'x'\" Vector__XXX"}));
    EXPECT_EQ(linesStartingWith(dbc, "VAL_"),
              std::vector<std::string>{"VAL_ 256 e_num 0 \"<off> & 'quoted'\" ;"});
    const eCanmatrixFile file = readWithCanmatrix(path);
    EXPECT_TRUE(file.errors.empty());
    ASSERT_TRUE(file.frames.count(256));
    EXPECT_EQ(file.frames.at(256).size(), 2u);
    EXPECT_EQ(file.frames.at(256).at("e_num").values.at(0), "<off> & 'quoted'");
}

TEST(CanExport, SameBytesInAnyLocale)
{
    eKDExportDevice d(richDevice());
    // The files come back in the order canx, dbc, html. The indices into the result at the end of
    // the test and the order of the expected messages depend on it.
    auto writeAll = [&](const std::string& suffix) {
        std::vector<std::string> files;
        for (const char* kind : {"canx", "dbc", "html"}) {
            const std::string path = kdExportOutputPath("locale_" + suffix + "." + kind);
            if (kind == std::string("canx"))
                exportCANX(d.device(), d.descriptor, path, nullptr);
            else if (kind == std::string("dbc"))
                exportDBC(d.device(), d.descriptor, path, nullptr);
            else
                exportHTML(d.device(), d.descriptor, path, nullptr, false);
            files.push_back(eTestEnv::readFile(path));
        }
        return files;
    };
    // The rich device holds channels no export format can carry; each run says so the same way.
    auto shown = [] {
        std::vector<std::string> texts;
        for (const ePromptRecord& r : testPrompt().records())
            texts.push_back(std::string(r.message.utf8_str()));
        testPrompt().clear();
        return texts;
    };
    // In the order of writing: CANX reports each of the two compound indexes, DBC none, and HTML
    // reports once for the file.
    const std::vector<std::string> notices = {"Invalid CI type.", "Invalid CI type.", "Compound Index not supported.\n"};
    const std::vector<std::string> plain = writeAll("C");
    EXPECT_EQ(shown(), notices);
    // Copied into a string because the text setlocale returns may be overwritten by the next call,
    // and it is needed again to restore the locale.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The German locale has to be installed on the machine. If it is not, the test stops here with
    // the old locale still in place.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
    EXPECT_STREQ(decimal, "0,5");  // the locale is really in force
    const std::vector<std::string> german = writeAll("de_DE");
    // Restored before the checks, since the locale applies to the whole process and would affect
    // the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(shown(), notices);
    EXPECT_EQ(german, plain);
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + kdExportOutputPath("locale_C.canx") + "' 2>&1", &output), 0) << output;
    EXPECT_EQ(eTestEnv::run("xmllint --html --noout '" + kdExportOutputPath("locale_C.html") + "' 2>&1", &output), 0)
        << output;
    EXPECT_EQ(output, "");
    EXPECT_TRUE(readWithCanmatrix(kdExportOutputPath("locale_C.dbc")).errors.empty());
    // Two equal files could still both be wrong. These two texts show that the decimal sign is a
    // point, in the factor 1/10 of "speed" and in its range up to 65535 / 10.
    EXPECT_NE(plain[1].find("(0.1,0)"), std::string::npos);
    EXPECT_NE(plain[2].find("0.0 &ndash; 6553.5"), std::string::npos);
}
