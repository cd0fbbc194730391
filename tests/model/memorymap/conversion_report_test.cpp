// The hardware-variant conversion of output settings, on records given through the access
// interface, and the pin rules it uses.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/output_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the outputs in memory and logs the index of every setOutputSettings call in written. The
// tests compare that log with the full list of outputs, so a record that is skipped, written twice
// or written out of order shows up even when its contents look right.
class eRecordOutputs : public eOutputSettingsAccess {
public:
    std::vector<wxString> names;
    std::vector<eOutputSettings> records;
    std::vector<int32_t> written;

    // minCurrent and channel get fixed values other than zero. The conversion has no business with
    // them, so the tests can expect 7 and 2 back whatever happened to the pins.
    void add(const char* name, uint8_t p1, uint8_t p2, uint8_t p3, uint16_t maxCurrent, bool softStart = false,
             bool pwm = false)
    {
        eOutputSettings s;
        s.output1 = p1;
        s.output2 = p2;
        s.output3 = p3;
        s.maxCurrent = maxCurrent;
        s.softStartEnabled = softStart;
        s.pwmEnabled = pwm;
        s.minCurrent = 7;
        s.channel = 2;
        names.push_back(name);
        records.push_back(s);
    }
    int32_t getOutputCount() const override { return int32_t(records.size()); }
    wxString getOutputName(int32_t i) const override { return names.at(size_t(i)); }
    eOutputSettings getOutputSettings(int32_t i) const override { return records.at(size_t(i)); }
    void setOutputSettings(int32_t i, const eOutputSettings& settings) override
    {
        records.at(size_t(i)) = settings;
        written.push_back(i);
    }
};

// The header ends in a newline and each report line starts with one, which leaves an empty line
// between the header and the first entry.
const std::string header = "The features specific to KVQ-16 AS version have been modified:\n";

struct ePins {
    int p1, p2, p3;
};

// Compares by position as well as by value, so a gap left by a dropped pin fails: 5, 0, 0 is not
// the same as 0, 5, 0.
void expectPins(const eOutputSettings& s, ePins pins)
{
    EXPECT_EQ(s.output1, pins.p1);
    EXPECT_EQ(s.output2, pins.p2);
    EXPECT_EQ(s.output3, pins.p3);
}

TEST(ConversionReport, OutputsOfTheStandardDevice)
{
    // Currents are in tenths of an ampere: 355 is reported as 35.5A and 400 as 40A, without a
    // decimal when it would be zero.
    struct Case {
        const char* name;
        ePins before;
        uint16_t maxCurrent;
        bool softStart, pwm;
        std::vector<std::string> lines;
        ePins after;
        uint16_t maxAfter;
        bool softStartAfter, pwmAfter;
    };
    // Low-side pins go first, then the first remaining pin decides which others may stay. The
    // current limit is 150 for each of O6 to O11 and 250 for each other O pin: O6 with O7 gives
    // 300, O4 with O12 gives 500, O1 to O3 give 750. Case o starts with O6, so O1 is the pin that
    // goes, and soft start goes too because O6 does not keep it. With no pin left, as in k and p,
    // current and flags stay as they were.
    const Case cases[] = {
        {"a", {3, 17, 18}, 100, false, false,
         {"\t- output a: low-side pin L1 has been dropped", "\t- output a: low-side pin L2 has been dropped"},
         {3, 0, 0}, 100, false, false},
        {"b", {5, 7, 0}, 100, false, false, {"\t- output b: pin O7 has dropped (different current rating)"}, {5, 0, 0},
         100, false, false},
        {"c", {7, 8, 0}, 300, false, false, {}, {7, 8, 0}, 300, false, false},
        {"d", {6, 7, 0}, 400, false, false, {"\t- output d: max current 40A has been lowered to 30A"}, {6, 7, 0}, 300,
         false, false},
        {"e", {6, 7, 0}, 355, false, false, {"\t- output e: max current 35.5A has been lowered to 30A"}, {6, 7, 0},
         300, false, false},
        {"f", {1, 2, 3}, 750, false, false, {}, {1, 2, 3}, 750, false, false},
        {"g", {8, 0, 0}, 100, true, true, {"\t- output g: PWM DC control and soft start have been deactivated"},
         {8, 0, 0}, 100, false, false},
        {"h", {8, 0, 0}, 100, false, true, {"\t- output h: PWM DC control has been deactivated"}, {8, 0, 0}, 100,
         false, false},
        {"i", {9, 0, 0}, 100, true, false, {"\t- output i: soft start has been deactivated"}, {9, 0, 0}, 100, false,
         false},
        {"j", {5, 0, 0}, 100, true, true, {}, {5, 0, 0}, 100, true, true},
        // Only a low-side pin: nothing else is looked at.
        {"k", {20, 0, 0}, 999, true, true, {"\t- output k: low-side pin L4 has been dropped"}, {0, 0, 0}, 999, true,
         true},
        {"l", {0, 5, 7}, 100, false, false, {"\t- output l: pin O7 has dropped (different current rating)"}, {5, 0, 0},
         100, false, false},
        {"m", {4, 12, 0}, 800, false, false, {"\t- output m: max current 80A has been lowered to 50A"}, {4, 12, 0},
         500, false, false},
        {"n", {17, 6, 7}, 451, false, false,
         {"\t- output n: low-side pin L1 has been dropped", "\t- output n: max current 45.1A has been lowered to 30A"},
         {6, 7, 0}, 300, false, false},
        {"o", {6, 1, 7}, 200, true, false,
         {"\t- output o: pin O1 has dropped (different current rating)",
          "\t- output o: soft start has been deactivated"},
         {6, 7, 0}, 200, false, false},
        {"p", {0, 0, 0}, 5000, true, true, {}, {0, 0, 0}, 5000, true, true},
    };
    for (const Case& c : cases) {
        eRecordOutputs outputs;
        outputs.add(c.name, uint8_t(c.before.p1), uint8_t(c.before.p2), uint8_t(c.before.p3), c.maxCurrent, c.softStart,
                    c.pwm);
        // With no lines expected, the header must be missing too, so the whole text is empty.
        std::string expected;
        if (!c.lines.empty()) {
            expected = header;
            for (const std::string& line : c.lines)
                expected += "\n" + line;
        }
        EXPECT_EQ(eMemoryMap::createConversionReport(outputs).ToStdString(), expected) << c.name;
        // The record is written back exactly once even when nothing in it changed, as in cases c,
        // f, j and p.
        ASSERT_EQ(outputs.written, std::vector<int32_t>{0}) << c.name;
        const eOutputSettings& s = outputs.records[0];
        expectPins(s, c.after);
        EXPECT_EQ(s.maxCurrent, c.maxAfter) << c.name;
        EXPECT_EQ(s.softStartEnabled, c.softStartAfter) << c.name;
        EXPECT_EQ(s.pwmEnabled, c.pwmAfter) << c.name;
        EXPECT_EQ(s.minCurrent, 7) << c.name;
        EXPECT_EQ(s.channel, 2) << c.name;
    }
}

TEST(ConversionReport, LinesOfSeveralOutputsInOrderAndTheMoreMarker)
{
    // 21 lines is the most that is listed, 22 is the first count that needs the marker, and 30
    // shows that the marker is added once and not for each further line.
    for (int n : {21, 22, 30}) {
        eRecordOutputs outputs;
        for (int i = 0; i < n; i++)
            outputs.add("x", 17, 0, 0, 10);
        const std::string text = eMemoryMap::createConversionReport(outputs).ToStdString();
        std::string expected = header;
        for (int i = 0; i < 21; i++)
            expected += "\n\t- output x: low-side pin L1 has been dropped";
        if (n > 21)
            expected += "\n---- more ----";
        EXPECT_EQ(text, expected) << n;
        // The limit applies to the text alone: with 30 outputs, 21 are listed but all 30 records
        // are converted and written.
        EXPECT_EQ(outputs.written.size(), size_t(n));
    }
    eRecordOutputs two;
    two.add("first", 18, 0, 0, 10);
    two.add("second", 6, 7, 0, 301);
    EXPECT_EQ(eMemoryMap::createConversionReport(two).ToStdString(),
              header + "\n\t- output first: low-side pin L2 has been dropped"
                       "\n\t- output second: max current 30.1A has been lowered to 30A");
}

TEST(ConversionReport, NothingToChangeGivesTheEmptyText)
{
    // The first two sit exactly on their limits, 1 x 250 and 3 x 150, so a comparison that also
    // rejected equality would fail here. The third has no pins at all.
    eRecordOutputs outputs;
    outputs.add("a", 1, 0, 0, 250);
    outputs.add("b", 6, 7, 8, 450);
    outputs.add("c", 0, 0, 0, 0);
    EXPECT_EQ(eMemoryMap::createConversionReport(outputs), "");
    EXPECT_EQ(outputs.written, (std::vector<int32_t>{0, 1, 2}));
    // The program has no power outputs: the memory map finds nothing to convert.
    EXPECT_EQ(g_memoryMap.createConversionReport(), "");
}

TEST(OutputPins, ClassesRatingsCompactionAndNames)
{
    // With false, pins 6 to 11 are class 1 and the others class 2, including 0 and the low-side
    // pin 17. With true, the same pins give 2, 4 and 8, and pin 11 counts as fully rated.
    EXPECT_EQ(getOutputPinClass(6, false), 1);
    EXPECT_EQ(getOutputPinClass(11, false), 1);
    EXPECT_EQ(getOutputPinClass(12, false), 2);
    EXPECT_EQ(getOutputPinClass(0, false), 2);
    EXPECT_EQ(getOutputPinClass(17, false), 2);
    EXPECT_EQ(getOutputPinClass(6, true), 2);
    EXPECT_EQ(getOutputPinClass(4, true), 4);
    EXPECT_EQ(getOutputPinClass(12, true), 4);
    EXPECT_EQ(getOutputPinClass(17, true), 8);
    EXPECT_FALSE(isFullRatedOutputPin(11, false));
    EXPECT_FALSE(isFullRatedOutputPin(6, false));
    EXPECT_TRUE(isFullRatedOutputPin(12, false));
    EXPECT_TRUE(isFullRatedOutputPin(5, false));
    EXPECT_TRUE(isFullRatedOutputPin(11, true));
    // Compaction closes gaps and keeps the order of the pins, without looking at their ratings: 0,
    // 5, 7 becomes 5, 7, 0 here, while the conversion then drops O7 from the same set.
    const std::pair<ePins, ePins> compactions[] = {
        {{0, 5, 0}, {5, 0, 0}}, {{0, 5, 7}, {5, 7, 0}}, {{3, 0, 7}, {3, 7, 0}},
        {{3, 5, 0}, {3, 5, 0}}, {{0, 0, 9}, {9, 0, 0}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& [before, after] : compactions) {
        eOutputSettings s;
        s.output1 = uint8_t(before.p1);
        s.output2 = uint8_t(before.p2);
        s.output3 = uint8_t(before.p3);
        compactOutputPins(s);
        expectPins(s, after);
    }
    // Pins 1 to 16 are named O with their own number, and from 17 on L with the number less 16, so
    // 22 is L6. Zero means no pin and gives a question mark.
    EXPECT_EQ(formatOutputPinName(0), "?");
    EXPECT_EQ(formatOutputPinName(5), "O5");
    EXPECT_EQ(formatOutputPinName(16), "O16");
    EXPECT_EQ(formatOutputPinName(17), "L1");
    EXPECT_EQ(formatOutputPinName(22), "L6");
}
}  // namespace
