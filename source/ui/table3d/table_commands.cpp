/*
 * Carries out edits on the selected cells and the axes of one table, working through the table
 * model. An edit checks its conditions, records an undo step before its first write, changes the
 * model and then sends the result. Cell edits go through uploadChanges, which sends a byte range
 * worked out from the selection, while axis and shape edits send the whole table. Sending depends
 * on liveUpload, and so does the undo step made by beginUndo. Row indexes rise upwards, so the top
 * row of a selection is y1.
 */
#include "ui/table3d/table_commands.h"

#include "model/configtreestructure/subtables.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "model/memorymap/table_model.h"
#include "foundation/prompt.h"
#include "ui/table3d/table_uploader.h"

#include <wx/msgdlg.h>
#include <wx/numformatter.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// One buffer for the whole program, filled by copyCells and read by pasteCells, so cells copied
// from one table can be pasted into another.
eTableCopyBuffer tableCopyBuffer;

// The block has a fixed size whatever was copied: a 16-byte header and 32 rows of 32 floats. A
// reader must step 32 floats per row and take the used part from the column and row counts in the
// header.
std::vector<uint8_t> tableClipboardBlock(const eTableCopyBuffer& buffer)
{
    std::vector<uint8_t> block(16 + 32 * 32 * sizeof(float), 0);
    const uint32_t header[4] = {0xFF128866u, uint32_t(buffer.columns), uint32_t(buffer.rows), 0};
    std::memcpy(block.data(), header, sizeof header);
    float scaled[32][32];
    // Values are stored times 100, so 1.5 becomes 150.
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < 32; c++)
            scaled[r][c] = buffer.values[r][c] * 100.0f;
    std::memcpy(block.data() + 16, scaled, sizeof scaled);
    return block;
}

int32_t eTableCommands::columns() const { return model ? model->getColumnCount() : 0; }
int32_t eTableCommands::rows() const { return model ? model->getRowCount() : 0; }
eMemoryMapTblEntry* eTableCommands::table() const { return model ? model->getTable() : nullptr; }
// Tests the record's height and not rows(), because rows() gives 1 for a 2D table as well.
bool eTableCommands::is3D() const { return table() && table()->height() > 0; }

bool eTableCommands::integerTable() const
{
    const eMemoryMapTblEntry* t = table();
    if (!model || !t)
        return false;
    // Either source is enough: a model divisor of 1, or a table divider of 1.0 with no variable
    // that sets the decimal places.
    return model->getDivisor() == 1 || (t->divider == 1.0 && t->decimalPlacesVariableName.empty());
}

// A nonzero divisor in the model wins; otherwise the table's own divider is used, so 10.7 gives
// 10. The result is never zero, which stepSelection relies on when it divides by it. The upper
// bound on the divider keeps the cast inside int32_t.
int32_t eTableCommands::effectiveDivisor() const
{
    if (!model)
        return 1;
    if (model->getDivisor() != 0)
        return model->getDivisor();
    const eMemoryMapTblEntry* t = table();
    const double d = t ? t->divider : 1.0;
    // Truncated; below 1 (or not a number) counts as 1.
    return d >= 1.0 && d < 2.0e9 ? int32_t(d) : 1;
}

// The table id is appended directly, so the text passed in ends with a space. Without a
// subtableIndex callback the step is recorded for subtable 0.
void eTableCommands::beginUndo(const wxString& text)
{
    if (!liveUpload || !table())
        return;
    g_memoryMap.undoManager.record(text + table()->id,
                                   new eTable3DContentUndo(subtableIndex ? subtableIndex() : 0));
}

void eTableCommands::uploadChanges()
{
    if (!model || !table())
        return;
    // The value range is refreshed even when live upload is off, since the cells have changed
    // either way.
    model->updateValueRange();
    if (!liveUpload)
        return;
    // The range comes from the current selection, so the selection must cover the edited cells by
    // now. automodifyAbove is passed along because applyAutomodify can also change rows above the
    // selection.
    const eTableByteRange r =
        tableUploadRange(table()->cellType(), columns(), selection, automodifyAbove, model->getCellsSize());
    if (eTableUploader* up = theTableUploader())
        up->writeTables(model->getCellsOffset() + r.from, r.to - r.from);
}

// Needed whenever breakpoints or the shape change, as uploadChanges sends a range of cell bytes
// only. Without an uploader nothing is sent.
void eTableCommands::uploadWholeTable()
{
    if (!liveUpload || !table())
        return;
    if (eTableUploader* up = theTableUploader())
        up->writeWholeTable(*table());
}

// Call this once the model has its new shape: the selection is updated against the new column and
// row counts before the optional resized callback runs.
void eTableCommands::afterShapeChange()
{
    uploadWholeTable();
    selection.update(false, columns(), rows());
    if (resized)
        resized();
}

void eTableCommands::selectAll()
{
    // The anchor takes the top left cell and the cursor the bottom right one, so the two stay at
    // opposite corners of the selection.
    selection.set(0, 0, columns() - 1, rows() - 1);
    selection.anchorX = 0;
    selection.anchorY = rows() - 1;
    selection.cursorX = columns() - 1;
    selection.cursorY = 0;
}

wxString eTableCommands::copyCells()
{
    if (!model)
        return wxString();
    const eTableSelection& s = selection;
    // The buffer holds 32 by 32 cells, so a larger selection is cut to its leftmost 32 columns and
    // topmost 32 rows.
    const int32_t nc = std::min(s.columnSpan(), 32);
    const int32_t nr = std::min(s.rowSpan(), 32);
    // Starting from a fresh buffer keeps cells of an earlier, larger copy from remaining beside
    // the new ones.
    tableCopyBuffer = eTableCopyBuffer();
    tableCopyBuffer.columns = nc;
    tableCopyBuffer.rows = nr;
    const bool integers = integerTable();
    const int32_t p = model->getPrecision();
    // Precisions 1 and 3 are kept; all others are written with two decimals.
    const int decimals = p == 1 ? 1 : p == 3 ? 3 : 2;
    wxString text;
    for (int32_t j = 0; j < nr; j++) {
        for (int32_t i = 0; i < nc; i++) {
            // Rows are read from the top down: with y0 = 2 and y1 = 4, row 4 becomes buffer row 0
            // and the first line of text. pasteCells depends on this order.
            const float v = model->getCellValue(s.x0 + i, s.y1 - j);
            tableCopyBuffer.values[j][i] = v;
            if (integers)
                text += wxString::Format("%.0f", double(v));
            else
                text += wxNumberFormatter::ToString(double(v), decimals, wxNumberFormatter::Style_WithThousandsSep);
            text += "\t";
        }
        text += "\r\n";
    }
    return text;
}

bool eTableCommands::pasteCells()
{
    if (!model || !table())
        return false;
    const eTableSelection s = selection;
    // Each axis picks its starting point separately. Where the selection spans one or two cells,
    // pasting starts at the cursor; where it is wider, it starts at the left column or the top
    // row.
    const int32_t ox = s.x1 - s.x0 <= 1 ? s.cursorX : s.x0;
    const int32_t oy = s.y1 - s.y0 <= 1 ? s.cursorY : s.y1;
    const eTableCopyBuffer& b = tableCopyBuffer;
    if (b.columns <= 0 || b.rows <= 0)
        return false;
    // Recorded with or without live upload.
    g_memoryMap.undoManager.record("Paste cells " + table()->id, nullptr);
    const int32_t nc = columns();
    const int32_t nr = rows();
    // Buffer row 0 lands on oy and later rows go downwards. Cells that fall past the right edge or
    // below row 0 are dropped: with oy = 1, a three-row buffer fills rows 1 and 0 and loses its
    // third row.
    for (int32_t j = 0; j < b.rows; j++)
        for (int32_t i = 0; i < b.columns; i++)
            if (ox + i < nc && oy - j >= 0)
                model->setCellValue(ox + i, oy - j, b.values[j][i]);
    // The pasted area becomes the selection before uploadChanges derives its byte range from it.
    // Clamping keeps it in the table: four columns pasted at column 6 of 8 select columns 6 to 7.
    selection.x0 = std::clamp(ox, 0, nc - 1);
    selection.x1 = std::clamp(ox + b.columns - 1, 0, nc - 1);
    selection.y1 = std::clamp(oy, 0, nr - 1);
    selection.y0 = std::clamp(oy - b.rows + 1, 0, nr - 1);
    uploadChanges();
    return true;
}

// Writes the one cell and leaves the cursor where it is; nothing is sent from here. A target
// outside the table returns false before an undo step is recorded.
bool eTableCommands::copyValueTo(int32_t dx, int32_t dy)
{
    if (!model)
        return false;
    const int32_t tx = selection.cursorX + dx;
    const int32_t ty = selection.cursorY + dy;
    if (tx < 0 || tx >= columns() || ty < 0 || ty >= rows())
        return false;
    beginUndo("Copy value in table ");
    model->setCellValue(tx, ty, model->getCellValue(selection.cursorX, selection.cursorY));
    return true;
}

void eTableCommands::stepSelection(int32_t rawSteps)
{
    if (!model)
        return;
    beginUndo("Modify table ");
    const float d = float(effectiveDivisor());
    const eTableSelection& s = selection;
    // Steps count in units of one over the divisor: three steps with a divisor of 10 add 0.3 to
    // each cell.
    for (int32_t y = s.y0; y <= s.y1; y++)
        for (int32_t x = s.x0; x <= s.x1; x++)
            model->setCellValue(x, y, model->getCellValue(x, y) + float(rawSteps) / d);
    // Must come before the upload, so that the rows it raises are sent with the selection.
    applyAutomodify();
    uploadChanges();
}

// The old cell value is the left operand, so typing 5 with typedSubtract turns 12 into 7. An op
// that matches none of the four simply sets the typed value.
void eTableCommands::applyTypedValue(double x, wchar_t op)
{
    if (!model)
        return;
    beginUndo("Set value(s) in table ");
    const eTableSelection& s = selection;
    const float v = float(x);
    for (int32_t yy = s.y0; yy <= s.y1; yy++)
        for (int32_t xx = s.x0; xx <= s.x1; xx++) {
            const float old = model->getCellValue(xx, yy);
            float now = v;
            if (op == typedMultiply)
                now = old * v;
            else if (op == typedAdd)
                now = old + v;
            else if (op == typedSubtract)
                now = old - v;
            else if (op == typedDivide)
                now = v != 0.0f ? old / v : old;
            // Dividing by zero skips the write altogether, so the cell keeps its stored value.
            if (op == typedDivide && v == 0.0f)
                continue;
            model->setCellValue(xx, yy, now);
        }
    applyAutomodify();
    uploadChanges();
}

void eTableCommands::applyTypedBreakpoint(int32_t editMode, double x)
{
    if (!model || !table())
        return;
    beginUndo("Modify table's breakpoint ");
    // The snapshot has to be taken while the old breakpoint is still in place, since
    // resampleFromSnapshot works from it once the axis has moved.
    model->takeSnapshot();
    // Mode 1 edits the X breakpoint under the cursor; any other mode edits the Y one.
    if (editMode == 1)
        model->setXBinValue(selection.cursorX, float(x));
    else
        model->setYBinValue(selection.cursorY, float(x));
    model->resampleFromSnapshot();
    uploadWholeTable();
    model->updateValueRange();
}

void eTableCommands::resetToDefault()
{
    eMemoryMapTblEntry* t = table();
    if (!t)
        return;
    beginUndo("Reset cells in table ");
    const eTableSelection& s = selection;
    // The default is a raw cell value, so it goes straight to the record without the model's
    // conversion. Automodify is not applied here, so rows above the selection keep their values.
    for (int32_t y = s.y0; y <= s.y1; y++)
        for (int32_t x = s.x0; x <= s.x1; x++)
            t->setRawCell(x, y, t->defaultValue);
    uploadChanges();
}

// Serves both directions by treating the selection as lines that run along one axis and are
// repeated across the other. The bin and cell helpers hide which of the two is X.
void eTableCommands::interpolateAlong(bool columnsAxis)
{
    if (!model)
        return;
    beginUndo("Interpolate table ");
    const eTableSelection& s = selection;
    // Along a row (over the X breakpoints) or along a column (over the Y ones); the ends keep
    // their values.
    const int32_t first = columnsAxis ? s.x0 : s.y0;
    const int32_t last = columnsAxis ? s.x1 : s.y1;
    const int32_t acrossFirst = columnsAxis ? s.y0 : s.x0;
    const int32_t acrossLast = columnsAxis ? s.y1 : s.x1;
    const auto bin = [&](int32_t i) { return columnsAxis ? model->getXBinValue(i) : model->getYBinValue(i); };
    const auto cell = [&](int32_t along, int32_t across) {
        return columnsAxis ? model->getCellValue(along, across) : model->getCellValue(across, along);
    };
    const float bs = bin(first);
    const float be = bin(last);
    // Equal end breakpoints, as with a single selected cell, would divide by zero, so no cell is
    // changed then.
    if (be != bs)
        for (int32_t k = acrossFirst; k <= acrossLast; k++) {
            const float a = cell(first, k);
            const float e = cell(last, k);
            // Weights follow the breakpoint values and not the indexes. With breakpoints 1000,
            // 2000 and 4000 and end cells 10 and 40, the middle cell becomes 1000 * 30 / 3000 + 10
            // = 20.
            for (int32_t i = first + 1; i < last; i++) {
                const float v = (bin(i) - bs) * (e - a) / (be - bs) + a;
                if (columnsAxis)
                    model->setCellValue(i, k, v);
                else
                    model->setCellValue(k, i, v);
            }
        }
    uploadChanges();
}

void eTableCommands::interpolateHorizontally() { interpolateAlong(true); }
void eTableCommands::interpolateVertically() { interpolateAlong(false); }

// Fills the selection by bilinear interpolation between its four corner cells, weighted by
// breakpoint position. Corners 0 and 10 in the lower row and 20 and 30 in the upper one give 15 at
// the midpoint.
void eTableCommands::interpolateDiagonally()
{
    if (!model)
        return;
    beginUndo("Interpolate table ");
    const eTableSelection& s = selection;
    // The corners are read up front because the loops below write over them too.
    const float c00 = model->getCellValue(s.x0, s.y0);
    const float c10 = model->getCellValue(s.x1, s.y0);
    const float c01 = model->getCellValue(s.x0, s.y1);
    const float c11 = model->getCellValue(s.x1, s.y1);
    const float dx = model->getXBinValue(s.x1) - model->getXBinValue(s.x0);
    const float dy = model->getYBinValue(s.y1) - model->getYBinValue(s.y0);
    for (int32_t y = s.y0; y <= s.y1; y++)
        for (int32_t x = s.x0; x <= s.x1; x++) {
            // A selection one cell wide along an axis has no spread there.
            const float fx = dx != 0.0f ? (model->getXBinValue(x) - model->getXBinValue(s.x0)) / dx : 0.0f;
            const float fy = dy != 0.0f ? (model->getYBinValue(y) - model->getYBinValue(s.y0)) / dy : 0.0f;
            model->setCellValue(x, y, (1 - fy) * (c10 * fx + c00 * (1 - fx)) + fy * ((1 - fx) * c01 + c11 * fx));
        }
    uploadChanges();
}

// Smooths the selection by moving each cell halfway to the mean of its neighbours: a 10 whose
// neighbours average 20 becomes 15. At most 32 by 32 cells are handled, counted from x0 and y0.
void eTableCommands::equalizeSelection()
{
    if (!model)
        return;
    beginUndo("Equalize ");
    const eTableSelection& s = selection;
    const int32_t nc = columns();
    const int32_t nr = rows();
    const int32_t w = std::min(s.columnSpan(), 32);
    const int32_t h = std::min(s.rowSpan(), 32);
    // Results are collected here and written back at the end; writing them at once would feed
    // smoothed values into the means of later cells.
    float next[32][32] = {};
    for (int32_t j = 0; j < h; j++)
        for (int32_t i = 0; i < w; i++) {
            const int32_t x = s.x0 + i;
            const int32_t y = s.y0 + j;
            float sum = 0.0f;
            int count = 0;
            // Neighbours outside the selection count as long as they lie in the table, so a corner
            // cell of a larger 3D table has three. A cell with none keeps its value.
            for (int32_t ny = y - 1; ny <= y + 1; ny++)
                for (int32_t nx = x - 1; nx <= x + 1; nx++)
                    if ((nx != x || ny != y) && nx >= 0 && nx < nc && ny >= 0 && ny < nr) {
                        sum += model->getCellValue(nx, ny);
                        count++;
                    }
            const float v = model->getCellValue(x, y);
            next[j][i] = count ? v * 0.5f + (sum / float(count)) * 0.5f : v;
        }
    for (int32_t j = 0; j < h; j++)
        for (int32_t i = 0; i < w; i++)
            model->setCellValue(s.x0 + i, s.y0 + j, next[j][i]);
    uploadChanges();
}

namespace {
const eTableAxis& axisOf(const eMemoryMapTblEntry& t, eTableAxisId axis) { return axis == tableAxisX ? t.xAxis : t.yAxis; }

int32_t channelLimitRaw(const eTableAxis& a, bool upper)
{
    // The limit is converted to raw units so that it can be compared with rawBin. Without a
    // channel entry, both limits start from 0.
    const double limit = a.hasChannelEntry ? (upper ? a.channelEntry.upperLimit : a.channelEntry.lowerLimit) : 0.0;
    return a.valueToRawBin(limit);
}
} // namespace

bool eTableCommands::canInsertAfter(eTableAxisId axis, int32_t i) const
{
    const eMemoryMapTblEntry* t = table();
    if (!t)
        return false;
    const eTableAxis& a = axisOf(*t, axis);
    if (i < 0 || i >= a.count)
        return false;
    // Past the last breakpoint there is no right neighbour, so the channel's upper limit decides
    // whether there is room.
    if (i == a.count - 1)
        return a.rawBin(i) < channelLimitRaw(a, true);
    // A new breakpoint needs a free raw value between its neighbours: 100 and 102 leave one, 100
    // and 101 do not. The subtraction is done in 64 bits so that it cannot overflow.
    return int64_t(a.rawBin(i + 1)) - a.rawBin(i) > 1;
}

bool eTableCommands::canInsertBefore(eTableAxisId axis, int32_t i) const
{
    const eMemoryMapTblEntry* t = table();
    if (!t)
        return false;
    const eTableAxis& a = axisOf(*t, axis);
    if (i < 0 || i >= a.count)
        return false;
    // Mirrors canInsertAfter, with the channel's lower limit bounding the first breakpoint.
    if (i == 0)
        return channelLimitRaw(a, false) < a.rawBin(0);
    return int64_t(a.rawBin(i)) - a.rawBin(i - 1) > 1;
}

// Needs a table, as it dereferences table() directly; insertBreakpoint gets here only after
// canInsertAfter or canInsertBefore has turned down a null one.
bool eTableCommands::extrapolatedFits(eTableAxisId axis, int32_t i, bool after) const
{
    // A breakpoint made past either end must stay in the axis word, or the device would see
    // it wrap and the axis stop rising.
    const eTableAxis& a = axisOf(*table(), axis);
    if (a.count < 2)
        return true;
    // The outer gap is repeated: ends of 800 and 900 give 1000, and a start of 100 and 250 gives
    // -50. An insert between two breakpoints needs no such test.
    int64_t next = 0;
    if (after && i == a.count - 1)
        next = 2 * int64_t(a.rawBin(i)) - a.rawBin(i - 1);
    else if (!after && i == 0)
        next = 2 * int64_t(a.rawBin(0)) - a.rawBin(1);
    else
        return true;
    return rawBinFitsAxis(a, next);
}

bool eTableCommands::checkGrowMemory(int32_t addColumns, int32_t addRows, const wxString& label)
{
    const eMemoryMapTblEntry* t = table();
    // Uses the record's width and height instead of columns() and rows(), because a 2D table would
    // otherwise be checked with one row too many.
    return t && checkTableMemory(*t, t->width() + addColumns, t->height() + addRows, t->getUserName(), label);
}

bool eTableCommands::insertBreakpoint(eTableAxisId axis, bool after, bool needChannels, const char* undoName)
{
    const bool x = axis == tableAxisX;
    if (!model || (!x && !is3D()) || (needChannels && !model->hasAxisChannels()))
        return false;
    // A reference, so moving the cursor below changes the selection itself.
    int32_t& cursor = x ? selection.cursorX : selection.cursorY;
    // All these checks come before beginUndo, so a refused insert leaves no undo step, an
    // unchanged table and an unmoved cursor.
    if ((x ? columns() >= maxColumns : rows() >= maxRows) ||
        !(after ? canInsertAfter(axis, cursor) : canInsertBefore(axis, cursor)) ||
        !extrapolatedFits(axis, cursor, after) || !checkGrowMemory(x ? 1 : 0, x ? 0 : 1, x ? "Insert Column" : "Insert Row"))
        return false;
    beginUndo(undoName);
    // After: the new one follows the cursor, which moves onto it; before: it takes the
    // cursor's index.
    if (after)
        cursor++;
    if (x)
        model->insertColumn(cursor);
    else
        model->insertRow(cursor);
    afterShapeChange();
    return true;
}

bool eTableCommands::insertColumnAfter() { return insertBreakpoint(tableAxisX, true, true, "Insert Column After in table "); }
bool eTableCommands::insertColumnBefore()
{
    return insertBreakpoint(tableAxisX, false, true, "Insert Column Before in table ");
}
// Rows count upwards, so the row above is the one after the cursor.
bool eTableCommands::insertRowAbove() { return insertBreakpoint(tableAxisY, true, true, "Insert Row Above in table "); }
// The one insert that does not ask for axis channels.
bool eTableCommands::insertRowBelow() { return insertBreakpoint(tableAxisY, false, false, "Insert Row Bellow in table "); }

// At least three breakpoints are required, so two are left after the deletion.
bool eTableCommands::deleteBreakpoint(eTableAxisId axis)
{
    const bool x = axis == tableAxisX;
    // A 2D table counts one row and never loses it.
    if (!model || (!x && !is3D()) || (x ? columns() : rows()) < 3)
        return false;
    beginUndo(x ? "Delete Column in table " : "Delete Row in table ");
    int32_t& cursor = x ? selection.cursorX : selection.cursorY;
    // Worked out before the deletion, because the counts change with it.
    const bool last = cursor == (x ? columns() : rows()) - 1;
    if (x)
        model->deleteColumn(cursor);
    else
        model->deleteRow(cursor);
    // Without this the cursor would point past the end: deleting column 7 of 8 moves it to 6.
    // Elsewhere it keeps its index and rests on the breakpoint that moved into the gap.
    if (last)
        cursor--;
    afterShapeChange();
    return true;
}

bool eTableCommands::deleteColumn() { return deleteBreakpoint(tableAxisX); }
bool eTableCommands::deleteRow() { return deleteBreakpoint(tableAxisY); }

bool eTableCommands::swapAxes()
{
    eMemoryMapTblEntry* t = table();
    if (!model || !t || !model->hasAxisChannels())
        return false;
    // The swap is made on a separate content object, so the memory check can refuse it before the
    // table or the undo list is touched.
    eTableContent content;
    content.readFromObject(*t);
    content.swapAxes();
    if (!checkTableContentMemory(*t, content, "Swap axes"))
        return false;
    beginUndo("Swap axes ");
    if (!content.writeToObject(*t))
        return false;
    eTableSelection& s = selection;
    // The selection is transposed with the table and keeps covering the same cells: x 1 to 3 and y
    // 0 to 2 become x 0 to 2 and y 1 to 3.
    std::swap(s.x0, s.y0);
    std::swap(s.x1, s.y1);
    std::swap(s.cursorX, s.cursorY);
    std::swap(s.anchorX, s.anchorY);
    uploadWholeTable();
    model->updateValueRange();
    return true;
}

bool eTableCommands::applyBinsWizard(eTableAxisId axis, const eAxisWizardValues& v)
{
    eMemoryMapTblEntry* t = table();
    if (!model || !t)
        return false;
    // Any type other than axisTable3D asks for zero breakpoints, which skips the checks on values
    // and removes this axis in the resize.
    const int32_t n = v.tableType == axisTable3D ? v.bins : 0;
    const std::vector<float> values = makeBinValues(v.creation, v.minValue, v.maxValue, v.step, n);
    std::vector<int32_t> raw;
    // The count must match and the values must still rise once stored as raw bins for the chosen
    // channel. A failure is reported before anything is changed.
    if (n > 0 && (int32_t(values.size()) != n || !binsStoreRising(v.channel, values, &raw))) {
        thePrompt().messageBox(binsWizardError, "Error", wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    beginUndo("Modify table's breakpoint by wizard in table ");
    // Keeps the old breakpoints and cells for resampleFromSnapshot, so it has to precede the
    // resize.
    model->takeSnapshot();
    eTableAxis& target = axis == tableAxisX ? t->xAxis : t->yAxis;
    if (n != target.count) {
        eTableAxis& other = axis == tableAxisX ? t->yAxis : t->xAxis;
        const uint16_t otherChannel = other.channel;
        // The other axis is saved as raw bins and put back after resizeTable, so its breakpoints
        // and channel survive without a round trip through converted values.
        std::vector<int32_t> otherBins;
        for (int i = 0; i < other.count; i++)
            otherBins.push_back(other.rawBin(i));
        // Only the edited axis changes size: 12 bins for X on an 8 by 8 table ask for 12 by 8.
        const int32_t w = axis == tableAxisX ? n : t->width();
        const int32_t h = axis == tableAxisY ? n : t->height();
        if (!g_memoryMap.resizeTable(*t, w, h, t->getUserName()))
            return false;
        eTableAxis& kept = axis == tableAxisX ? t->yAxis : t->xAxis;
        // A table without a second axis has nothing to restore.
        if (kept.present()) {
            kept.setChannel(otherChannel);
            for (int i = 0; i < kept.count && i < int(otherBins.size()); i++)
                kept.setRawBin(i, otherBins[size_t(i)]);
        }
    }
    eTableAxis& bound = axis == tableAxisX ? t->xAxis : t->yAxis;
    if (n > 0) {
        // The raw bins were computed for this channel, so the axis has to take it along with them.
        bound.setChannel(v.channel);
        for (int32_t i = 0; i < n && i < bound.count; i++)
            bound.setRawBin(i, raw[size_t(i)]);
    }
    selection.update(false, columns(), rows());
    // Resampling waits until the new channel and bins are set, because the cells are fitted to
    // them.
    model->resampleFromSnapshot();
    uploadWholeTable();
    model->updateValueRange();
    if (resized)
        resized();
    return true;
}

// Keeps higher rows from lying below the edited ones. In each selected column the value in the top
// selected row is the floor for the rows above: with 50 there, 40, 60 and 45 become 50, 60 and 50.
void eTableCommands::applyAutomodify()
{
    if (!automodifyAbove || !model)
        return;
    const eTableSelection& s = selection;
    for (int32_t x = s.x0; x <= s.x1; x++) {
        const float base = model->getCellValue(x, s.y1);
        for (int32_t y = s.y1 + 1; y < rows(); y++)
            if (model->getCellValue(x, y) < base)
                model->setCellValue(x, y, base);
    }
}
