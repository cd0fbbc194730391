/*
 * Turns table size, pixels and live positions into cells, byte ranges and text, keeping no state
 * between calls. Row 0 is the bottom row on screen, so the hit test counts rows from the lower
 * edge. A selection record is passed in by the caller; the upload range reads its rectangle, and
 * the follow function returns a changed copy. Sizes have lower bounds, so a very small window
 * still gives usable cells.
 */
#include "ui/table3d/table_geometry.h"

#include <algorithm>
#include <cmath>

// Needs the cursor moved first. Without extend the old anchor is lost; with it the anchor stays
// put, so a later step back shrinks the rectangle again.
void eTableSelection::update(bool extend, int32_t columns, int32_t rows)
{
    // The inner max keeps the upper bound at 0 for an empty table, since std::clamp is undefined
    // when its upper bound is below its lower one.
    cursorX = std::clamp(cursorX, 0, std::max(columns - 1, 0));
    cursorY = std::clamp(cursorY, 0, std::max(rows - 1, 0));
    if (extend) {
        x0 = std::min(anchorX, cursorX);
        x1 = std::max(anchorX, cursorX);
        y0 = std::min(anchorY, cursorY);
        y1 = std::max(anchorY, cursorY);
    } else {
        collapse();
    }
}

void eTableSelection::collapse()
{
    anchorX = x0 = x1 = cursorX;
    anchorY = y0 = y1 = cursorY;
}

// Accepts the corners in either order and leaves cursor and anchor alone, so a following update()
// rebuilds the rectangle from those two.
void eTableSelection::set(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1)
{
    x0 = std::min(ax0, ax1);
    x1 = std::max(ax0, ax1);
    y0 = std::min(ay0, ay1);
    y1 = std::max(ay0, ay1);
}

float tableCellWidth(int32_t clientWidth, int32_t columns, float allowance)
{
    const float w = float(clientWidth) / (float(columns) + allowance);
    return std::max(w, 24.0f);
}

float tableCellHeight(int32_t clientHeight, int32_t scrollOffset, int32_t rows, float allowance)
{
    const float h = float(clientHeight + scrollOffset) / (float(rows) + allowance);
    return std::max(h, 15.0f);
}

// The result is not limited to the table. With 16 rows, a point 2.5 cell heights below the origin
// gives trunc(16 - 2.5) = row 13; one exactly at the origin gives 16, one past the top row.
eTableHit tableHitTest(int32_t px, int32_t py, int32_t originX, int32_t originY, float cellWidth, float cellHeight,
                       int32_t rows)
{
    eTableHit hit;
    hit.x = int32_t(std::trunc(float(px - originX) / cellWidth));
    const float r = float(py - originY) / cellHeight;
    if (r > float(rows + 1))
        hit.y = -2;
    else if (r > float(rows))
        hit.y = -1;
    else
        hit.y = int32_t(std::trunc(float(rows) - r));
    return hit;
}

int32_t defaultTableCellWidth(bool threeD, int32_t size)
{
    const int32_t s = std::clamp(size, 0, 2);
    return (threeD ? 26 : 25) + 3 * s;
}

int32_t defaultTableCellHeight(bool threeD, int32_t size)
{
    if (!threeD)
        return size <= 0 ? 20 : 22;
    return 17 + 2 * std::clamp(size, 0, 2);
}

int32_t tableCellBits(int32_t cellType)
{
    if (cellType == 2 || cellType == 3)
        return 12;
    if (cellType == 4 || cellType == 5)
        return 16;
    return 8;
}

// Cells are packed by bits and each row starts on a whole byte. For 12 bit cells in 5 columns a
// row takes (60 + 7) / 8 = 8 bytes; columns 1 to 3 of row 2 give from = 12 / 8 + 16 = 17 and to =
// (48 + 7) / 8 + 16 = 22. Rounding down at the start and up at the end includes bytes shared with
// a neighbouring cell.
eTableByteRange tableUploadRange(int32_t cellType, int32_t columns, const eTableSelection& s, bool automodifyAbove,
                                 int32_t cellsSize)
{
    if (automodifyAbove)
        return {0, cellsSize};
    const int64_t b = tableCellBits(cellType);
    const int64_t rowBytes = (int64_t(columns) * b + 7) / 8;
    int64_t from = (int64_t(s.x0) * b) / 8 + int64_t(s.y0) * rowBytes;
    int64_t to = ((int64_t(s.x1) + 1) * b + 7) / 8 + int64_t(s.y1) * rowBytes;
    if (from > to)
        std::swap(from, to);
    // Keeps a selection beyond the stored cells from producing offsets outside the area.
    from = std::clamp<int64_t>(from, 0, cellsSize);
    to = std::clamp<int64_t>(to, 0, cellsSize);
    return {int32_t(from), int32_t(to)};
}

// With 11 columns and px = 0.57 the point is at 5.7: the cursor rounds to 6 and the rectangle
// widens down to 5..6. At 5.3 the cursor is 5 and the rectangle widens up, again to 5..6. The
// anchor keeps its value from the current selection.
eTableFollow tableFollowPoint(double px, double py, int32_t columns, int32_t rows, const eTableSelection& current)
{
    eTableFollow out;
    out.selection = current;
    const int32_t lastX = std::max(columns - 1, 0);
    const int32_t lastY = std::max(rows - 1, 0);
    // Outside 0..1 (no live value yet) counts as the nearest edge.
    const double fx = double(lastX) * std::clamp(px, 0.0, 1.0);
    const double fy = double(lastY) * std::clamp(py, 0.0, 1.0);
    const double ax = std::fmod(fx, 0.5);
    const double ay = std::fmod(fy, 0.5);
    // The remainder by 0.5 measures the distance from a centre or a border alike; both axes must
    // be within 0.15 of one.
    out.near = (ax < 0.15 || ax > 0.35) && (ay < 0.15 || ay > 0.35);
    eTableSelection& s = out.selection;
    s.cursorX = std::clamp(int32_t(fx + 0.5), 0, lastX);
    s.cursorY = std::clamp(int32_t(fy + 0.5), 0, lastY);
    s.x0 = s.x1 = s.cursorX;
    s.y0 = s.y1 = s.cursorY;
    const double gx = std::fmod(fx, 1.0);
    const double gy = std::fmod(fy, 1.0);
    if (gx >= 0.5 && gx <= 0.85)
        s.x0--;
    else if (gx >= 0.15 && gx < 0.5)
        s.x1++;
    if (gy >= 0.5 && gy <= 0.85)
        s.y0--;
    else if (gy >= 0.15 && gy < 0.5)
        s.y1++;
    // Widening can step over the edge, so the rectangle is clamped once more.
    s.x0 = std::clamp(s.x0, 0, lastX);
    s.x1 = std::clamp(s.x1, 0, lastX);
    s.y0 = std::clamp(s.y0, 0, lastY);
    s.y1 = std::clamp(s.y1, 0, lastY);
    return out;
}

// Precisions without a case of their own, 2 included, get two decimals. The integer form cuts the
// fraction off instead of rounding.
wxString formatTableCell(float value, int32_t precision, bool integerTable)
{
    switch (precision) {
    case 1:
        return wxString::Format("%.1f", double(value));
    case 3:
        return wxString::Format("%.3f", double(value));
    case 0:
        if (integerTable)
            return wxString::Format("%d", int(value));
        return wxString::Format("%.2f", double(value));
    default:
        return wxString::Format("%.2f", double(value));
    }
}

wxString formatTableLabel(float value, double divider)
{
    if (divider == 1.0)
        return wxString::Format("%d", int(value));
    if (divider <= 10.0)
        return wxString::Format("%.1f", double(value));
    return wxString::Format("%.2f", double(value));
}

float tableCellCharacters(int32_t divisor, float tableMaximum, int32_t precision)
{
    if (divisor != 1 && tableMaximum > 1.0f && precision > 2)
        return 4.5f;
    if (divisor == 1)
        return 3.3f;
    return tableMaximum > 99.9f ? 3.7f : 3.3f;
}

float tableCellFontSize(float cellWidth, float cellHeight, float characters, double screenDpi)
{
    const double dpi = screenDpi > 0 ? screenDpi : 96.0;
    return float(std::min(cellWidth / characters, cellHeight * 0.7f) * 1.05 * 96.0 / dpi);
}
