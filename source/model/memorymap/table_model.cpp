/*
 * Serves views of one table with its cells, breakpoints and value range as floats, and rebuilds
 * the cells after breakpoints have moved. setTable binds a record and its two axes; reads and
 * writes then go straight to it, and without one reads give fallback values while cell and bin
 * writes do nothing. The value range is a stored copy that cell writes do not refresh. For a
 * resample, takeSnapshot comes first, then the breakpoint change, then resampleFromSnapshot.
 */
#include "model/memorymap/table_model.h"

#include "model/memorymap/memory_map.h"

#include <algorithm>

namespace {
constexpr int32_t snapshotLimit = 64;
} // namespace

// With bins 10, 20, 40, an x of 25 lies in segment 1 and gives 1 + 5 / 20 = 1.25; an x of 40 or
// more gives 1.9999.
float fractionalBinIndex(const float* values, int32_t n, float x)
{
    // Negated so that a NaN x also ends here with 0 instead of falling through the comparisons.
    if (n <= 1 || !(x >= values[0]))
        return 0.0f;
    // Staying just under n - 1 keeps the whole part at n - 2, so a caller can still take index + 1
    // as the last bin.
    if (x >= values[n - 1])
        return float(n - 2) + 0.9999f;
    // The half-open test skips two equal neighbours, so the division never sees a zero width.
    for (int32_t i = 0; i + 1 < n; i++)
        if (values[i] <= x && x < values[i + 1])
            return float(i) + (x - values[i]) / (values[i + 1] - values[i]);
    return 0.0f;
}

// Flags, divisor and decimals go back to their defaults here, so a view sets its own after this
// call. setDivisor only stores its number: the range computed here ignores it until
// updateValueRange runs again.
void eTableModel::setTable(eMemoryMapTblEntry* bound)
{
    table = bound;
    xAxis = bound ? &bound->xAxis : nullptr;
    yAxis = bound ? &bound->yAxis : nullptr;
    flagsA = flagsB = nullptr;
    divisor = 0;
    precisionOverride = 255;
    updateValueRange();
}

void eTableModel::updateValueRange()
{
    if (!table) {
        minValue = 0.0f;
        maxValue = 100.0f;
        return;
    }
    minValue = 1e9f;
    maxValue = -1e9f;
    const int32_t w = getColumnCount();
    const int32_t h = getRowCount();
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const float v = getCellValue(x, y);
            minValue = std::min(minValue, v);
            maxValue = std::max(maxValue, v);
        }
    // A flat table gets a span of 1, so that getNormalizedCellValue can divide by it: cells all at
    // 5 give 5 .. 6 and read as 0.
    if (minValue == maxValue)
        maxValue = minValue + 1.0f;
}

void eTableModel::setRangeFromTable()
{
    if (!table)
        return;
    const double d = memoryMapCodec::usableDivider(table->divider);
    minValue = float(table->min / d);
    maxValue = float(table->max / d);
}

int32_t eTableModel::getColumnCount() const { return table ? table->width() : 0; }
int32_t eTableModel::getRowCount() const { return table ? std::max(table->height(), 1) : 0; }

float eTableModel::getCellValue(int32_t x, int32_t y) const
{
    if (!table)
        return 0.0f;
    if (divisor != 0)
        return float(table->getRawCell(x, y)) / float(divisor);
    return float(table->getCellValue(x, y));
}

void eTableModel::setCellValue(int32_t x, int32_t y, float value)
{
    if (table)
        table->setCellValue(x, y, divisor != 0 ? double(value) * divisor : double(value));
}

// Not clamped: with a range of 0 .. 50 a cell later set to 60 gives 1.2, as the range does not
// follow writes.
float eTableModel::getNormalizedCellValue(int32_t x, int32_t y) const
{
    float lo = minValue;
    float hi = maxValue;
    if (lo == hi && table) {
        const double d = memoryMapCodec::usableDivider(table->divider);
        lo = float(table->min / d);
        hi = float(table->max / d);
    }
    if (hi == lo)
        return 0.0f;
    return (getCellValue(x, y) - lo) / (hi - lo);
}

float eTableModel::getXBinValue(int32_t i) const { return xAxis ? xAxis->binValue(i) : 0.0f; }

float eTableModel::getYBinValue(int32_t i) const
{
    if (!yAxis || !table || table->height() == 0)
        return 0.0f;
    return yAxis->binValue(i);
}

double eTableModel::getXBinPosition(int32_t i) const { return xAxis ? xAxis->binPosition(i) : 0.0; }
double eTableModel::getYBinPosition(int32_t i) const { return yAxis ? yAxis->binPosition(i) : 0.0; }
double eTableModel::getXLivePosition() const { return xAxis ? xAxis->currentPosition() : -1.0; }
double eTableModel::getYLivePosition() const { return yAxis ? yAxis->currentPosition() : -1.0; }

void eTableModel::setXBinValue(int32_t i, float value)
{
    if (table)
        table->xAxis.setBinValue(i, value);
}

void eTableModel::setYBinValue(int32_t i, float value)
{
    if (table)
        table->yAxis.setBinValue(i, value);
}

void eTableModel::setXBinFromChannelValue(int32_t i, float value)
{
    if (table)
        table->xAxis.setBinFromValue(i, value);
}

void eTableModel::setYBinFromChannelValue(int32_t i, float value)
{
    if (table)
        table->yAxis.setBinFromValue(i, value);
}

int32_t eTableModel::getPrecision() const
{
    if (precisionOverride != 255 || !table)
        return precisionOverride;
    return table->precision;
}

wxString eTableModel::getXAxisCaption() const
{
    if (!xCaption.empty())
        return xCaption;
    return xAxis ? xAxis->getChannelName() : wxString();
}

bool eTableModel::hasAxisChannels() const
{
    if (!table)
        return false;
    if (table->xAxis.channel == axisNoChannel)
        return false;
    return table->height() == 0 || table->yAxis.channel != axisNoChannel;
}

bool eTableModel::isXAxisFractional() const { return xAxis && xAxis->hasScaledChannel(); }
bool eTableModel::isYAxisFractional() const { return yAxis && yAxis->hasScaledChannel(); }
int32_t eTableModel::getBlockOffset() const { return table ? table->blockOffset : 0; }
int32_t eTableModel::getBlockSize() const { return table ? table->blockSize : 0; }
int32_t eTableModel::getCellsOffset() const { return table ? table->offset : 0; }

int32_t eTableModel::getCellsSize() const
{
    return table ? tableDataSize(table->width(), table->height(), table->cellType()) : 0;
}

// Only the pointers of the flag arrays are kept, so the arrays must outlive their use here and
// hold the cells row after row. In a table 8 wide, cell (3, 2) is flag 19.
bool eTableModel::isFlaggedA(int32_t x, int32_t y) const
{
    return flagsA && table && flagsA[x + y * table->width()] != 0;
}

bool eTableModel::isFlaggedB(int32_t x, int32_t y) const
{
    return flagsB && table && flagsB[x + y * table->width()] != 0;
}

// The four shape changes differ only in the memory map method, hence the member pointer. With no
// table bound the index passed is -1. The range is refreshed even after a refusal.
bool eTableModel::changeShape(bool (eMemoryMap::*change)(int32_t, int32_t), int32_t i)
{
    const bool done = (g_memoryMap.*change)(table ? g_memoryMap.tableIndexOf(*table) : -1, i);
    updateValueRange();
    return done;
}

bool eTableModel::insertColumn(int32_t i) { return changeShape(&eMemoryMap::insertTableColumn, i); }
bool eTableModel::insertRow(int32_t i) { return changeShape(&eMemoryMap::insertTableRow, i); }
bool eTableModel::deleteColumn(int32_t i) { return changeShape(&eMemoryMap::deleteTableColumn, i); }
bool eTableModel::deleteRow(int32_t i) { return changeShape(&eMemoryMap::deleteTableRow, i); }

// Must run while the old breakpoints are still in place, as bins and cells are saved as a pair.
void eTableModel::takeSnapshot()
{
    snap = eTableSnapshot();
    if (!table)
        return;
    // A block holds at most 255 columns or rows; the snapshot keeps the first 64.
    snap.columns = std::min(getColumnCount(), snapshotLimit);
    snap.rows = std::min(getRowCount(), snapshotLimit);
    for (int32_t i = 0; i < snap.columns; i++)
        snap.x[i] = getXBinValue(i);
    for (int32_t j = 0; j < snap.rows; j++)
        snap.y[j] = table->height() == 0 ? 0.0f : getYBinValue(j);
    for (int32_t i = 0; i < snap.columns; i++)
        for (int32_t j = 0; j < snap.rows; j++)
            snap.values[i][j] = getCellValue(i, j);
}

float eTableModel::interpolateSnapshot(float x, float y) const
{
    const float fx = fractionalBinIndex(snap.x, snap.columns, x);
    const float fy = fractionalBinIndex(snap.y, snap.rows, y);
    const int32_t ix = int32_t(fx);
    const int32_t iy = int32_t(fy);
    const float ex = fx - float(ix);
    const float ey = fy - float(iy);
    // The neighbour past the last column or row only counts with a weight of 0.
    const int32_t ix1 = std::min(ix + 1, snapshotLimit - 1);
    const int32_t iy1 = std::min(iy + 1, snapshotLimit - 1);
    const auto& v = snap.values;
    // Blends along x in both rows, then along y: cells 10, 20 above 30, 40 with ex 0.25 and ey 0.5
    // give 12.5 and 32.5, hence 22.5.
    return (v[ix][iy] * (1.0f - ex) + v[ix1][iy] * ex) * (1.0f - ey) +
           ey * ((1.0f - ex) * v[ix][iy1] + ex * v[ix1][iy1]);
}

// Reads the moved bins from the record but the cells from the snapshot, so cells already rewritten
// do not feed into later ones. With bins 0, 100 and cells 0, 50, moving the second bin to 50 makes
// its cell 25. Past the old ends the edge value practically holds.
void eTableModel::resampleFromSnapshot()
{
    if (!table)
        return;
    const int32_t w = getColumnCount();
    const int32_t h = getRowCount();
    for (int32_t i = 0; i < w; i++)
        for (int32_t j = 0; j < h; j++) {
            const float x = getXBinValue(i);
            const float y = table->height() == 0 ? 0.0f : getYBinValue(j);
            float v = interpolateSnapshot(x, y);
            if (divisor != 0)
                v *= float(divisor);
            table->setCellValue(i, j, v);
        }
}
