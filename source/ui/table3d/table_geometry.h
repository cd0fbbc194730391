#pragma once
// The grid's arithmetic without a window: selection record, cell sizes, hit test, the byte
// range an edit sends, the cells the live point lies between, and the cell text formats.
#include <wx/string.h>

#include <cstdint>

// Cursor, anchor and the rectangle between them; x0 <= x1 and y0 <= y1 always. Row indices
// grow upwards on screen.
struct eTableSelection {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t anchorX = 0, anchorY = 0;
    int32_t cursorX = 0, cursorY = 0;

    bool contains(int32_t x, int32_t y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
    int32_t columnSpan() const { return x1 - x0 + 1; }
    int32_t rowSpan() const { return y1 - y0 + 1; }
    // Cursor clamped into the table; with extend the rectangle spans anchor and cursor, else
    // anchor and rectangle collapse onto the cursor.
    void update(bool extend, int32_t columns, int32_t rows);
    void collapse();
    void set(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1);
};

// Width of a cell: the area divided among the columns and the label allowance, at least 24.
float tableCellWidth(int32_t clientWidth, int32_t columns, float allowance);
// Height of a cell, the vertical scroll offset counted in, at least 15.
float tableCellHeight(int32_t clientHeight, int32_t scrollOffset, int32_t rows, float allowance);

struct eTableHit {
    int32_t x = 0;
    int32_t y = 0;  // -1 the X label row, -2 below it
};
eTableHit tableHitTest(int32_t px, int32_t py, int32_t originX, int32_t originY, float cellWidth, float cellHeight,
                       int32_t rows);

// Size setting 0 small, 1 medium, more standard.
int32_t defaultTableCellWidth(bool threeD, int32_t size);
int32_t defaultTableCellHeight(bool threeD, int32_t size);

int32_t tableCellBits(int32_t cellType);
// Bytes [from, to) of the cells area from the first selected cell of row y0 to the last of
// row y1; the whole area in automodify-above mode.
struct eTableByteRange {
    int32_t from = 0;
    int32_t to = 0;
};
eTableByteRange tableUploadRange(int32_t cellType, int32_t columns, const eTableSelection& selection,
                                 bool automodifyAbove, int32_t cellsSize);

// The cells a live point (fractions 0..1 of each axis) lies between: the cursor on the
// nearest cell and the selection widened towards the point unless it sits near a cell
// centre, clamped into the table. near: the point lies close to a centre or a border.
struct eTableFollow {
    eTableSelection selection;
    bool near = false;
};
eTableFollow tableFollowPoint(double px, double py, int32_t columns, int32_t rows, const eTableSelection& current);

// Cell text: "%.1f", "%.3f"; integers for precision 0 of an integer table; else "%.2f".
wxString formatTableCell(float value, int32_t precision, bool integerTable);
// Label text by the axis channel's divider: 1 "%d", up to 10 "%.1f", above "%.2f".
wxString formatTableLabel(float value, double divider);
// Characters a cell is sized for, from the divisor (the divider when 0), the table's maximum
// and precision.
float tableCellCharacters(int32_t divisor, float tableMaximum, int32_t precision);
// Points of the cell font.
float tableCellFontSize(float cellWidth, float cellHeight, float characters, double screenDpi);
