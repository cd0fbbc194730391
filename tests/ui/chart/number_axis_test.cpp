// The number axis of the chart layer: automatic and fixed ranges, label steps, index labels
// and time labels.
#include "ui/chart/number_axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives a number axis data or fixed bounds and compares the range, label step and label texts that
// come out. The tests call updateBounds after setting the bounds and before reading anything
// derived from them. The observer counts redraw requests, and axisOver supplies axes that find
// their range from a two-point series.
struct eCountingObserver : DrawObserver {
    void NeedRedraw() override { ++calls; }
    int calls = 0;
};

// The dataset is shared between calls and refilled by the next one, so finish with one axis before
// asking for another.
NumberAxis axisOver(double low, double high)
{
    static XYDataset dataset;  // outlives the axis in every case
    dataset = XYDataset();
    dataset.AddSerie(XYSerie{"s", {wxRealPoint(0, low), wxRealPoint(1, high)}});
    NumberAxis axis(AxisLocation::left);
    axis.AddDataset(&dataset);
    return axis;
}

TEST(NumberAxis, AutomaticRangesAndNiceSteps)
{
    struct Case {
        double low, high;
        double minimum, maximum, step;
        unsigned labels;
    };
    // The step is a ninth of the range raised to a nice value, and the ends move out to its
    // multiples. For 3..47 the range becomes 0..47, 47 / 9 = 5.2 gives 10, the top moves to 50,
    // and 50 / 10 + 1 makes 6 labels.
    const Case cases[] = {
        {3, 44, 0, 45, 5, 10},       // stretched down to 0, step of 44 / 9
        {3, 47, 0, 50, 10, 6},
        {-12, 17, -15, 20, 5, 8},    // step of 29 / 9 = 3.2: 5
        {0.2, 0.9, 0, 0.9, 0.1, 10},
        {5, 5, 0, 5, 1, 6},          // equal ends: from 0
        {-5, -5, -5, 0, 1, 6},
    };
    for (const Case& c : cases) {
        NumberAxis axis = axisOver(c.low, c.high);
        EXPECT_TRUE(axis.updateBounds());
        double minimum = 0, maximum = 0;
        axis.getDataBounds(minimum, maximum);
        EXPECT_NEAR(minimum, c.minimum, 1e-12) << c.low << ".." << c.high;
        EXPECT_NEAR(maximum, c.maximum, 1e-12) << c.low << ".." << c.high;
        EXPECT_NEAR(axis.getLabelStep(), c.step, 1e-12) << c.low << ".." << c.high;
        EXPECT_EQ(axis.getLabelCount(), c.labels) << c.low << ".." << c.high;
        EXPECT_TRUE(axis.hasLabels());
        // isEnd takes an index: with 10 labels, 9 is the last label and 10 is past it.
        EXPECT_TRUE(axis.isEnd(c.labels));
        EXPECT_FALSE(axis.isEnd(c.labels - 1));
    }
    // Steps go up to the next 1, 2 or 5 times a power of ten; 10 is one already and stays.
    const std::pair<double, double> steps[] = {{37, 50}, {0.37, 0.5}, {1.5, 2}, {3.2, 5}, {0.037, 0.05}, {10, 10}};
    for (const auto& [raw, nice] : steps)
        EXPECT_NEAR(niceLabelStep(raw), nice, 1e-12) << raw;
    EXPECT_TRUE(std::isnan(niceLabelStep(0)));
}

TEST(NumberAxis, FixedBoundsKeepTheirEnds)
{
    NumberAxis axis(AxisLocation::bottom);
    eCountingObserver observer;
    axis.AddObserver(&observer);
    axis.userLabelStep = 1;
    axis.SetFixedBounds(0, 20);
    EXPECT_GT(observer.calls, 0);
    // Fixed bounds return false here, where the automatic ranges above return true.
    EXPECT_FALSE(axis.updateBounds());
    EXPECT_EQ(axis.getLabelCount(), 21u);
    // Zero hands the choice of step back to the axis.
    axis.userLabelStep = 0;
    axis.SetFixedBounds(1.5, 20.3);
    axis.updateBounds();
    double minimum = 0, maximum = 0;
    axis.getDataBounds(minimum, maximum);
    EXPECT_DOUBLE_EQ(minimum, 1.5);
    EXPECT_DOUBLE_EQ(maximum, 20.3);
    EXPECT_DOUBLE_EQ(axis.getLabelStep(), 5);  // nice step of 18.8 / 9
    // Labels count from the fixed minimum, not from multiples of the step: 1.5 + 5.
    EXPECT_DOUBLE_EQ(axis.getValue(1), 6.5);
    // A degenerate range: no labels, the range 0..0.
    axis.SetFixedBounds(4, 4);
    axis.updateBounds();
    axis.getDataBounds(minimum, maximum);
    EXPECT_FALSE(axis.hasLabels());
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);
}

TEST(NumberAxis, IndexLabelsComeFirstAndTimesReadAsMinutes)
{
    NumberAxis axis(AxisLocation::bottom);
    axis.userLabelStep = 1;
    axis.SetFixedBounds(1, 3);
    axis.updateBounds();
    axis.setIndexLabels({"A4", "A5"});
    wxString text;
    axis.getLabel(0, text);
    EXPECT_EQ(text, "A4");
    axis.getLabel(1, text);
    EXPECT_EQ(text, "A5");
    axis.getLabel(2, text);
    EXPECT_EQ(text, "3.00") << "past the index labels: the number";

    NumberAxis times(AxisLocation::left);
    times.setTimeLabels();
    // Label 0 stands at the minimum, so it shows the value itself. 125.125 is 2 minutes and 5.125
    // seconds, padded to "2:05.125"; below a minute there is no minutes part, and whole seconds
    // carry no decimals.
    const std::pair<double, const char*> cases[] = {{75.5, "1:15.500"}, {60, "1:00"}, {5.25, "5.250"}, {7, "7"},
                                                    {0, "0"}, {125.125, "2:05.125"}};
    for (const auto& [value, expected] : cases) {
        times.userLabelStep = 1;
        times.SetFixedBounds(value, value + 10);
        times.updateBounds();
        times.getLabel(0, text);
        EXPECT_EQ(text, expected) << value;
    }
    // No "-0".
    NumberAxis plain(AxisLocation::left);
    plain.tickFormat = "%.1f";
    plain.userLabelStep = 0.5;
    // Plain "%.1f" formatting would print negative zero as "-0.0".
    plain.SetFixedBounds(-0.0, 1);
    plain.updateBounds();
    plain.getLabel(0, text);
    EXPECT_EQ(text, "0.0");
}

} // namespace
