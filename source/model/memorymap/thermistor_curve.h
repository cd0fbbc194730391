#pragma once
// The calibration of an NTC thermistor pulled up to 5 V through Rx: the Steinhart-Hart
// coefficients of three points, the temperature of a resistance, and the 20-point
// voltage-to-temperature table of an analog input.
#include <cstdint>

class eMemoryMapTblEntry;

struct eSteinhartHart {
    double a = 0;
    double b = 0;
    double c = 0;
};

// Temperatures in degrees Celsius, resistances in ohms.
eSteinhartHart solveSteinhartHart(double t1, double t2, double t3, double r1, double r2, double r3);
// Degrees Celsius of a resistance in ohms; -273.15 when the sum is exactly 0.
double thermistorTemperature(float resistance, double a, double b, double c);

// One point of the sensor: ohms in 32 bits (the rows take more than 16 bits hold), degrees.
struct eThermistorPoint {
    uint32_t resistance = 0;
    int8_t temperature = 0;
};

constexpr int thermistorTableColumns = 20;
// The table's voltage breakpoints.
extern const float thermistorVoltages[thermistorTableColumns];

class eThermistorCurve {
public:
    // Rewrites the table: 20 columns on its X axis channel, cells temperature x multiplier
    // within the table's range, truncated. False, with the table untouched, when the points
    // give no finite curve (two equal resistances, say) or the table cannot be written.
    bool generateTable(const eThermistorPoint points[3], eMemoryMapTblEntry& table, float pullUp,
                       int32_t multiplier);

    eSteinhartHart coefficients;
    float pullUp = 0;
};
