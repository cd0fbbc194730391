#pragma once
// What every view of one table shares: physical values of the bound table record read and
// written in the working image, one value range for colouring, the decimals, and a snapshot
// of the whole table from which it is resampled after its breakpoints moved.
#include <wx/string.h>

#include <cstdint>

class eMemoryMap;
class eMemoryMapTblEntry;
class eTableAxis;

struct eTableSnapshot {
    float x[64] = {};
    float y[64] = {};
    float values[64][64] = {};  // [column][row]
    int32_t columns = 0;
    int32_t rows = 0;
};

// Position of x among increasing values: i + fraction in segment i, 0 below the first and
// n - 2 + 0.9999 at or past the last.
float fractionalBinIndex(const float* values, int32_t n, float x);

class eTableModel {
public:
    void setTable(eMemoryMapTblEntry* bound);
    eMemoryMapTblEntry* getTable() const { return table; }
    void updateValueRange();
    void setRangeFromTable();

    int32_t getColumnCount() const;
    int32_t getRowCount() const;
    float getCellValue(int32_t x, int32_t y) const;
    void setCellValue(int32_t x, int32_t y, float value);
    float getNormalizedCellValue(int32_t x, int32_t y) const;
    float getXBinValue(int32_t i) const;
    float getYBinValue(int32_t i) const;
    double getXBinPosition(int32_t i) const;
    double getYBinPosition(int32_t i) const;
    double getXLivePosition() const;
    double getYLivePosition() const;
    void setXBinValue(int32_t i, float value);
    void setYBinValue(int32_t i, float value);
    void setXBinFromChannelValue(int32_t i, float value);
    void setYBinFromChannelValue(int32_t i, float value);
    int32_t getPrecision() const;
    void setPrecisionOverride(int32_t decimals) { precisionOverride = decimals; }
    void setDivisor(int32_t value) { divisor = value; }
    int32_t getDivisor() const { return divisor; }
    wxString getXAxisCaption() const;
    void setXAxisCaption(const wxString& text) { xCaption = text; }
    bool hasAxisChannels() const;
    bool isXAxisFractional() const;
    bool isYAxisFractional() const;
    int32_t getBlockOffset() const;
    int32_t getBlockSize() const;
    int32_t getCellsOffset() const;
    int32_t getCellsSize() const;
    void setCellFlags(const int* a, const int* b)
    {
        flagsA = a;
        flagsB = b;
    }
    bool isFlaggedA(int32_t x, int32_t y) const;
    bool isFlaggedB(int32_t x, int32_t y) const;
    // The memory map's shape changes on the bound table, then a new range; false when refused.
    bool insertColumn(int32_t i);
    bool insertRow(int32_t i);
    bool deleteColumn(int32_t i);
    bool deleteRow(int32_t i);

    void takeSnapshot();
    float interpolateSnapshot(float x, float y) const;
    void resampleFromSnapshot();
    const eTableSnapshot& snapshot() const { return snap; }

    float minValue = 0.0f;
    float maxValue = 100.0f;

private:
    bool changeShape(bool (eMemoryMap::*change)(int32_t, int32_t), int32_t i);

    const eTableAxis* xAxis = nullptr;
    const eTableAxis* yAxis = nullptr;
    const int* flagsA = nullptr;
    const int* flagsB = nullptr;
    eMemoryMapTblEntry* table = nullptr;
    wxString xCaption;
    int32_t precisionOverride = 255;
    int32_t divisor = 0;
    eTableSnapshot snap;
};
