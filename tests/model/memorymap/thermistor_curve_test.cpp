// The thermistor calibration: Steinhart-Hart coefficients of three points and the 20-cell
// table of an analog input of the shipped definition, against figures worked out apart.
#include "model/logmap/log_map.h"
#include "model/memorymap/table_entry.h"
#include "model/memorymap/thermistor_curve.h"
#include "model/projectitems/analog_input_values.h"
#include "model/projectitems/can_kinds_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ThermistorCurve, TheDefaultPointsGiveTheirCoefficients)
{
    // The three temperatures come first, then the three resistances in the same order. The curve
    // is 1 / T = a + b ln R + c (ln R)^3 with T in kelvin. For 5000 ohms that is 0.0009761 +
    // 0.0027730 - 0.0000881 = 0.0036610, or 273.15 K, which is 0 degrees.
    const eSteinhartHart k = solveSteinhartHart(-40, 0, 100, 45000, 5000, 200);
    EXPECT_NEAR(k.a, 9.76095e-4, 1e-9);
    EXPECT_NEAR(k.b, 3.25574e-4, 1e-9);
    EXPECT_NEAR(k.c, -1.42562e-7, 1e-12);
    // Back through the curve: each point's own temperature.
    EXPECT_NEAR(thermistorTemperature(45000.0f, k.a, k.b, k.c), -40.0, 1e-3);
    EXPECT_NEAR(thermistorTemperature(5000.0f, k.a, k.b, k.c), 0.0, 1e-3);
    EXPECT_NEAR(thermistorTemperature(200.0f, k.a, k.b, k.c), 100.0, 1e-3);
    // With all coefficients zero the sum has no reciprocal; the answer is then 0 K, not infinity.
    EXPECT_DOUBLE_EQ(thermistorTemperature(1.0f, 0.0, 0.0, 0.0), -273.15);
}

class ThermistorTable : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        load(84);
        // A fatal failure inside a called function ends only that function, so it has to be asked
        // for here before the table is used.
        ASSERT_FALSE(HasFatalFailure());
        // An input's table on A1's voltage channel (millivolts), as the dialog makes it.
        ASSERT_TRUE(makeDefaultAnalogTable(g_logMap.findDeviceChannel("a1.voltage")).writeToObject(table()));
    }
    // Looks the table up in the global memory map at each call and returns it by reference, so
    // whatever a test sets through it changes the map itself.
    static eMemoryMapTblEntry& table() { return g_memoryMap.tables[analog().firstTableIndex]; }
    static std::vector<int32_t> cells()
    {
        std::vector<int32_t> out;
        for (int x = 0; x < table().width(); x++)
            out.push_back(table().getRawCell(x, 0));
        return out;
    }
};

TEST_F(ThermistorTable, PointsAndPullUpBecomeTwentyCells)
{
    struct Case {
        const char* what;
        eThermistorPoint points[3];
        // The range in raw units of a divider of 10: tenths of a degree.
        int32_t minimum, maximum;
        std::vector<int32_t> cells;
    };
    // The cells follow from a divider with the 2200 ohm pull-up on 5000 mV. At 2000 mV the
    // thermistor has 2200 * 2000 / 3000 = 1466.7 ohms, which the curve puts at about 30.38
    // degrees, stored as 303. In the second case 3068 is held at 1000 and -778 at -200, while the
    // cells between keep their values.
    const Case cases[] = {
        {"the worked example",
         {{45000, -40}, {5000, 0}, {200, 100}},
         -32768,
         32767,
         {3068, 1731, 1319, 1109, 923, 782, 693, 607, 484, 386, 303, 230, 161, 94, 28, -41, -118, -210, -341, -778}},
        {"temperatures clamp to the table's range",
         {{45000, -40}, {5000, 0}, {200, 100}},
         -200,
         1000,
         {1000, 1000, 1000, 1000, 923, 782, 693, 607, 484, 386, 303, 230, 161, 94, 28, -41, -118, -200, -200, -200}},
        {"100000 ohms as typed, not cut to 16 bits",
         {{100000, -40}, {5000, 0}, {200, 100}},
         -32768,
         32767,
         {3575, 1837, 1356, 1119, 917, 766, 673, 584, 459, 362, 282, 211, 146, 85, 25, -36, -102, -179, -281, -522}},
    };
    // Range and divider are changed on the shared table, so they are saved here and put back after
    // the loop.
    const int32_t min = table().min, max = table().max;
    const double divider = table().divider;
    table().divider = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table().min = c.minimum;
        table().max = c.maximum;
        eThermistorCurve curve;
        ASSERT_TRUE(curve.generateTable(c.points, table(), 2200.0f, 10));
        EXPECT_EQ(cells(), c.cells);
        EXPECT_EQ(table().width(), 20);
        // A table with a single row reports a height of 0, though its cells are read at row 0.
        EXPECT_EQ(table().height(), 0);
        EXPECT_FLOAT_EQ(curve.pullUp, 2200.0f);
    }
    table().min = min;
    table().max = max;
    table().divider = divider;
    // The bins are not evenly spaced: they lie 111 to 180 mV apart up to 1000 mV, and about 333 mV
    // apart above that.
    const int32_t millivolts[20] = {0,    111,  222,  333,  490,  670,  820,  1000, 1333, 1667,
                                    2000, 2333, 2667, 3000, 3333, 3667, 4000, 4333, 4667, 5000};
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(table().xAxis.rawBin(i), millivolts[i]) << i;
    // Generating the table replaces its bins and cells but keeps the channel chosen in SetUp.
    EXPECT_EQ(table().xAxis.channel, g_logMap.findDeviceChannel("a1.voltage"));
}

TEST_F(ThermistorTable, PointsWithoutAFiniteCurveAreRefusedAndTheTableKept)
{
    // Each of the first three cases repeats a resistance in a different pair of points, which
    // leaves a zero difference of logarithms to divide by. In the last, 0 ohms has no logarithm.
    const eThermistorPoint cases[][3] = {
        {{5000, -40}, {5000, 0}, {200, 100}},
        {{45000, -40}, {200, 0}, {200, 100}},
        {{45000, -40}, {5000, 0}, {45000, 100}},
        {{0, -40}, {5000, 0}, {200, 100}},
    };
    for (const auto& points : cases) {
        eThermistorCurve curve;
        EXPECT_FALSE(curve.generateTable(points, table(), 2200.0f, 10)) << points[0].resistance;
        // These are the six cells of the default table from SetUp. A refusal must come before
        // anything is written, or the next case would find a changed table.
        EXPECT_EQ(cells(), (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
    }
}

} // namespace
