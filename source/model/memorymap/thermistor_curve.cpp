#include "model/memorymap/thermistor_curve.h"

#include "model/memorymap/table_content.h"
#include "model/memorymap/table_entry.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kelvinOffset = 273.15;
constexpr float referenceVoltage = 5.0f;
constexpr float lowestVoltage = 0.01f;
constexpr float highestVoltage = 4.99f;
constexpr float lowestResistance = 10.0f;

bool finite(const eSteinhartHart& k) { return std::isfinite(k.a) && std::isfinite(k.b) && std::isfinite(k.c); }
} // namespace

const float thermistorVoltages[thermistorTableColumns] = {0.0f,   0.111f, 0.222f, 0.333f, 0.49f,  0.67f,  0.82f,
                                                          1.0f,   1.333f, 1.667f, 2.0f,   2.333f, 2.667f, 3.0f,
                                                          3.333f, 3.667f, 4.0f,   4.333f, 4.667f, 5.0f};

eSteinhartHart solveSteinhartHart(double t1, double t2, double t3, double r1, double r2, double r3)
{
    const double y1 = 1.0 / (t1 + kelvinOffset), y2 = 1.0 / (t2 + kelvinOffset), y3 = 1.0 / (t3 + kelvinOffset);
    const double l1 = std::log(r1), l2 = std::log(r2), l3 = std::log(r3);
    const double ratio = (l1 - l2) / (l1 - l3);
    eSteinhartHart k;
    k.c = ((y1 - y2) - (y1 - y3) * ratio) / ((l1 * l1 * l1 - l2 * l2 * l2) - (l1 * l1 * l1 - l3 * l3 * l3) * ratio);
    k.b = ((y1 - y2) - k.c * (l1 * l1 * l1 - l2 * l2 * l2)) / (l1 - l2);
    k.a = y1 - l1 * (k.b + k.c * l1 * l1);
    return k;
}

double thermistorTemperature(float resistance, double a, double b, double c)
{
    const double l = double(float(std::log(double(resistance))));
    const double w = c * l * l * l + (b * l + a);
    if (w == 0.0)
        return -kelvinOffset;
    return 1.0 / w - kelvinOffset;
}

bool eThermistorCurve::generateTable(const eThermistorPoint points[3], eMemoryMapTblEntry& table, float rx,
                                     int32_t multiplier)
{
    pullUp = rx;
    eTableContent content;
    content.clear();
    content.resize(thermistorTableColumns, 1);
    content.setXAxisChannel(table.xAxis.channel);
    for (int i = 0; i < thermistorTableColumns; i++)
        content.x.setBreakpointValue(i, thermistorVoltages[i]);
    coefficients = solveSteinhartHart(points[0].temperature, points[1].temperature, points[2].temperature,
                                      points[0].resistance, points[1].resistance, points[2].resistance);
    if (!finite(coefficients))
        return false;
    const double divider = table.divider == 0.0 || !std::isfinite(table.divider) ? 1.0 : table.divider;
    const double minimum = table.min / divider;
    const double maximum = table.max / divider;
    for (int i = 0; i < thermistorTableColumns; i++) {
        float v = thermistorVoltages[i];
        if (v > highestVoltage)
            v = highestVoltage;
        else if (v < lowestVoltage)
            v = lowestVoltage;
        float r = float(double(rx) * double(v) / double(referenceVoltage - v));
        if (r < lowestResistance)
            r = lowestResistance;
        double t = thermistorTemperature(r, coefficients.a, coefficients.b, coefficients.c);
        if (!std::isfinite(t))
            return false;
        if (t > maximum)
            t = maximum;
        if (t < minimum)
            t = minimum;
        const double cell = std::trunc(t * multiplier);
        if (!(cell >= double(std::numeric_limits<int32_t>::min()) && cell <= double(std::numeric_limits<int32_t>::max())))
            return false;
        content.cells[0][i] = int32_t(cell);
    }
    return content.writeToObject(table);
}
