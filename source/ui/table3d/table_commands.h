#pragma once
// The commands of the table grid on a model and a selection record, without a window: copy
// and paste, steps, typed values and breakpoints, interpolation, equalize, inserts and
// deletes, swapping the axes and the bins wizard's result. Each records its undo step before
// it changes the table and sends the change through the installed uploader.
#include "model/memorymap/undo_manager.h"
#include "ui/table3d/axis_bins.h"
#include "ui/table3d/table_geometry.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class eTableModel;
class eMemoryMapTblEntry;

// The program's one copy buffer: values [row][column], row 0 the top row of the block, kept
// at full precision.
struct eTableCopyBuffer {
    int32_t columns = 0;
    int32_t rows = 0;
    float values[32][32] = {};
};
extern eTableCopyBuffer tableCopyBuffer;

// The private clipboard block: 0xFF128866, columns, rows, 0, then 32 x 32 floats (value x 100).
std::vector<uint8_t> tableClipboardBlock(const eTableCopyBuffer& buffer);

// The pane's state a step keeps; the history restores the image itself.
class eTable3DContentUndo : public eCustomUndo {
public:
    explicit eTable3DContentUndo(int32_t subtable) : subtableIndex(subtable) {}
    void undo() override {}
    void redo() override {}
    int32_t subtableIndex;
};

enum eTableAxisId : int32_t { tableAxisX = 0, tableAxisY = 1 };
enum eTypedOperator : wchar_t { typedSet = 0, typedMultiply = L'*', typedAdd = L'+', typedSubtract = L'-', typedDivide = L'/' };

class eTableCommands {
public:
    eTableModel* model = nullptr;
    eTableSelection selection;
    bool liveUpload = true;
    bool automodifyAbove = false;
    int32_t maxColumns = 32;
    int32_t maxRows = 32;
    // The owner pane's subtable index recorded with each step.
    std::function<int32_t()> subtableIndex;
    // Told after a change of the column or row count.
    std::function<void()> resized;

    int32_t columns() const;
    int32_t rows() const;
    bool is3D() const;
    eMemoryMapTblEntry* table() const;
    // Integer cells: the model's divisor is 1, or the divider is 1 with no variable choosing
    // the decimals.
    bool integerTable() const;
    // The model's divisor, or the table's divider truncated when it is 0.
    int32_t effectiveDivisor() const;

    // Fills the buffer; the text of the block (rows from the top, tab after each cell,
    // "\r\n" after each row) in the user's locale.
    wxString copyCells();
    // From the buffer at the cursor (or the selection's top left); false when it is empty.
    bool pasteCells();
    bool copyValueTo(int32_t dx, int32_t dy);
    void stepSelection(int32_t rawSteps);
    void applyTypedValue(double x, wchar_t op);
    void applyTypedBreakpoint(int32_t editMode, double x);
    void resetToDefault();
    void interpolateHorizontally();
    void interpolateVertically();
    void interpolateDiagonally();
    void equalizeSelection();
    bool canInsertAfter(eTableAxisId axis, int32_t i) const;
    bool canInsertBefore(eTableAxisId axis, int32_t i) const;
    bool insertColumnAfter();
    bool insertColumnBefore();
    bool insertRowAbove();
    bool insertRowBelow();
    bool deleteColumn();
    bool deleteRow();
    bool swapAxes();
    // The wizard's accepted values onto the axis; false, with the error box, when the
    // breakpoints cannot be stored rising.
    bool applyBinsWizard(eTableAxisId axis, const eAxisWizardValues& values);
    void applyAutomodify();
    void selectAll();

    // The range of the selection (or the whole cells) to the device with live upload.
    void uploadChanges();
    void afterShapeChange();
    void uploadWholeTable();
    // With live upload: a step named text + the table's definition name.
    void beginUndo(const wxString& text);

private:
    void interpolateAlong(bool columnsAxis);
    bool insertBreakpoint(eTableAxisId axis, bool after, bool needChannels, const char* undoName);
    bool deleteBreakpoint(eTableAxisId axis);
    bool checkGrowMemory(int32_t addColumns, int32_t addRows, const wxString& label);
    bool extrapolatedFits(eTableAxisId axis, int32_t i, bool after) const;
};
