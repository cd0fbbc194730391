// CAN export frames of the shipped definition: the values a frame's length holds, the frame's
// details before and from configuration version 82, and the identifier text.
#include "model/logmap/channel_names.h"
#include "can_kinds_fixture.h"

namespace {

// Fixture for the value list in an export's formula text. Its helper gives all eight values the
// same format, so the frame length and that one format decide how many are listed.
class CanExports : public CanKinds {
protected:
    // An export of the given length whose values n = 1.. are the constants n in the format.
    static void addExport(int32_t dlc, int32_t format)
    {
        // The export is appended first, because the index taken from the count below has to be
        // that of the new last element.
        add(exports(), "x", {{"dlc", dlc}});
        const int32_t i = int32_t(exports().getCount()) - 1;
        for (int n = 0; n < 8; n++) {
            put(exports(), i, ("format" + std::to_string(n)).c_str(), format);
            // Bit 15 marks a constant, so the stored 0x8001 prints as "1". The list in the text
            // then shows directly which values the frame took in.
            put(exports(), i, ("channel" + std::to_string(n)).c_str(), 0x8000 | (n + 1));
            put(exports(), i, ("multiplier" + std::to_string(n)).c_str(), 1);
        }
    }
};

TEST_F(CanExports, FormulasListTheValuesTheFrameHolds)
{
    load(84);
    addExport(0, 0);
    addExport(2, 0);
    addExport(8, 0);
    addExport(8, 3);
    // Two-byte values in five bytes start at 0, 2 and 4. The third ends at byte 6 but is still
    // listed, because it starts inside the frame.
    addExport(5, 1);
    addExport(8, 4);
    EXPECT_EQ(exports().getFormulaText(0), "(empty)");
    EXPECT_EQ(exports().getFormulaText(1), "1, 2");
    EXPECT_EQ(exports().getFormulaText(2), "1, 2, 3, 4, 5, 6, 7, 8");
    EXPECT_EQ(exports().getFormulaText(3), "1, 2");
    EXPECT_EQ(exports().getFormulaText(4), "1, 2, 3");
    EXPECT_EQ(exports().getFormulaText(5), "1, 2, 3, 4, 5, 6, 7, 8");
    // No channel reads as 0; a factor of 2 and more follows the channel.
    const uint16_t voltage = g_logMap.findDeviceChannel("kvq.diag.supplyVoltage");
    // Export 1 has length 2 with one-byte values, so these two channels are its whole text. Its
    // first multiplier stays 1, which prints no factor.
    put(exports(), 1, "channel0", noOperand);
    put(exports(), 1, "channel1", voltage);
    put(exports(), 1, "multiplier1", 10);
    EXPECT_EQ(exports().getFormulaText(1), "0, kvq.diag.supplyVoltage_*10");
}

TEST_F(CanKinds, ExportValueSizesByFormat)
{
    // Indexed by format. Formats outside 0 to 7, negative ones included, count as four bytes, as
    // the two checks after the loop pin.
    const uint32_t sizes[] = {1, 2, 2, 4, 1, 4, 4, 4};
    for (int32_t format = 0; format < 8; format++)
        EXPECT_EQ(getExportValueSize(format), sizes[format]) << format;
    EXPECT_EQ(getExportValueSize(255), 4u);
    EXPECT_EQ(getExportValueSize(-1), 4u);
}

// Bit 29 marks an extended identifier, printed with eight digits from the low 29 bits; without it
// the low 11 bits are printed with three digits. So 0x1234 becomes 0x234 and 0x800 becomes 0x000.
TEST_F(CanKinds, CanIdentifiersPrintStandardOrExtended)
{
    EXPECT_EQ(formatCanId(0x123), "0x123");
    EXPECT_EQ(formatCanId(0x7), "0x007");
    EXPECT_EQ(formatCanId((1u << 29) | 0x18FEF100), "0x18FEF100");
    EXPECT_EQ(formatCanId((1u << 29) | 0x5), "0x00000005");
    EXPECT_EQ(formatCanId(0xFFFFFFFF), "0x1FFFFFFF");
    EXPECT_EQ(formatCanId(0x1234), "0x234");
    EXPECT_EQ(formatCanId(0x800), "0x000");
}

TEST_F(CanKinds, ExportDetailsNameTheFrameAndWhatSendsIt)
{
    load(84);
    const uint16_t voltage = g_logMap.findDeviceChannel("kvq.diag.supplyVoltage");
    add(exports(), "periodic", {{"canbusID", 0x123}, {"canifChannel", 1}, {"frequency", 10}, {"dlc", 6}});
    // The trigger channel replaces the rate in the details, so the frequency of 10 given here
    // shows up just in the bus sums below.
    add(exports(), "rising", {{"canbusID", int32_t((1u << 29) | 0x1F)}, {"canifChannel", 0}, {"frequency", 10},
                              {"triggerChannel", voltage}, {"triggerEdge", 1}});
    add(exports(), "falling", {{"canbusID", 0x10}, {"triggerChannel", voltage}, {"triggerEdge", 0}});
    EXPECT_EQ(exports().getDetailsText(0), "send 0x123 @ CAN2, DLC=6, 10 Hz");
    EXPECT_EQ(exports().getDetailsText(1), "send 0x0000001F @ CAN1, DLC=8, kvq.diag.supplyVoltage.rising");
    EXPECT_EQ(exports().getDetailsText(2), "send 0x010 @ CAN1, DLC=8, kvq.diag.supplyVoltage.falling");
    add(exports(), "more", {{"canbusID", 0x200}, {"canifChannel", 1}, {"frequency", 25}});
    // The second argument is the index of an export to leave out, -1 for none. CAN2 carries 10 +
    // 25 = 35, or 25 without export 0. Triggered exports count as well.
    EXPECT_EQ(exports().getBusFrequencySum(1, -1), 35u);
    EXPECT_EQ(exports().getBusFrequencySum(1, 0), 25u);
    EXPECT_EQ(exports().getBusFrequencySum(0, -1), 20u);
}

TEST_F(CanKinds, BeforeVersionEightyTwoExportsHaveNoLength)
{
    load(81);
    // The dlc of 2 must have no effect at version 81: the details leave the length out.
    add(exports(), "periodic", {{"canbusID", 0x123}, {"canifChannel", 1}, {"frequency", 10}, {"dlc", 2}});
    EXPECT_EQ(exports().getDetailsText(0), "send 0x123 @ CAN2, 10 Hz");
    // The length reads as 8.
    EXPECT_EQ(exports().getDlc(0), 8);
}

} // namespace
