/*
 * Divides one shared array of operation rows among numbers, functions and outputs, and reads,
 * writes and shifts those rows in the memory map. bindFunctionTables must run first: it finds the
 * array, its fields and the channels, then has rebuildOperationTables cut the used rows into
 * blocks at their last flags and deal them out in the order numbers, functions, outputs. The
 * results sit in g_operationTables, which the readers and editors consult. The editors change rows
 * but do not refresh these tables, so another rebuild has to follow before element indices are
 * used again.
 */
#include "model/projectitems/operation_tables.h"

#include "model/logmap/ecu_channel_range.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/element_kinds.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "foundation/build_settings.h"
#include "foundation/trace.h"

#include <algorithm>

eOperationTables g_operationTables;

namespace {
// Counts each call of rebuildOperationTables, including those that stop early on replaced
// definitions.
int32_t rebuilds = 0;

enum eRowField { fChannel1, fChannel2, fChannel3, fMul1, fMul2, fMul3, fConst1, fTime1, fTime2, fType, fFlags, fEdge };

// Indexed like outputChannels, so the order must match the numbering of the output families.
constexpr const char* outputSuffixes[outputFamilyCount] = {"",         ".active",      ".fault",      ".status",
                                                           ".load",    ".current",     ".peakCurrent", ".numRetries",
                                                           ".dc",      ".trip",        ".timeAboveMax"};

eOperationTables& t() { return g_operationTables; }

// Checks the row against both the array's capacity and the variable list; rowDisplacement and the
// field accessors rely on it and check neither.
bool rowInArray(int64_t row)
{
    const eOperationTables& o = t();
    return o.operationsVariable >= 0 && row >= 0 && row < o.rowCapacity &&
           int64_t(o.operationsVariable) + row < g_memoryMap.variables.getCount();
}

int32_t rowDisplacement(uint16_t row) { return g_memoryMap.variables[t().operationsVariable + row].offset; }

// A field the structure lacks reads as 0, and setFieldRaw ignores writes to it.
int32_t fieldRaw(eRowField f, int32_t displacement)
{
    const eMemoryMapEntry* e = t().fields[f];
    return e ? e->getRaw(displacement) : 0;
}

void setFieldRaw(eRowField f, int32_t value, int32_t displacement)
{
    if (eMemoryMapEntry* e = t().fields[f])
        e->setRaw(value, displacement);
}

const eCustomAdapter* presentKind(int kind)
{
    if (kind >= g_adapterManager.adapters.getCount())
        return nullptr;
    const eCustomAdapter* a = g_adapterManager.adapters[kind];
    return a && a->present && a->firstVariableIndex >= 0 ? a : nullptr;
}

// Element j's first row and the rows up to the next element's first row.
bool elementSpan(int32_t j, int32_t& first, int32_t& span)
{
    const eOperationTables& o = t();
    if (j < 0 || j >= o.elementCount)
        return false;
    // firstRow has one entry more than there are elements, so j + 1 is valid for the last one too.
    // The span counts rows occupied, not operations: an element holding only a placeholder has
    // rowCount 0 but span 1.
    first = o.firstRow[j];
    span = o.firstRow[j + 1] - first;
    return span >= 0;
}

// Makes the element's run of rows n long, from first row r, leaving the rows unwritten.
bool resizeRun(ePacketBuffer& packet, int32_t r, int32_t old, int32_t n)
{
    eOperationTables& o = t();
    const int32_t used = o.usedRows;
    if (old < n) {
        // With 10 used rows, growing the run at row 4 from 1 to 3 passes the 6 rows from row 4 on
        // and 2 free rows behind them. The run's old rows move as well, so its contents must be
        // written afterwards.
        if (int64_t(used) + (n - old) > o.rowCapacity)
            return false;
        return g_memoryMap.swapAdjacentVariables(packet, o.operationsVariable, r, used - r, n - old, true);
    }
    if (n < old)
        return g_memoryMap.removeArrayElements(packet, o.operationsVariable, r, old - n, n + used - old - r);
    return true;
}

bool writeRun(ePacketBuffer& packet, int32_t r, const eArray<eOperationRow>& rows, bool addPlaceholder)
{
    // An element without operations still occupies one row, whose last flag keeps the blocks
    // behind it matched to their elements.
    if (addPlaceholder)
        writeEmptyOperationRow(uint16_t(r));
    else
        writeOperationRows(uint16_t(r), rows);
    const int32_t n = rows.getCount() + (addPlaceholder ? 1 : 0);
    return g_memoryMap.prepareMultipleVariables(packet, t().operationsVariable, r, n);
}
} // namespace

void bindOperationFields(const eMemoryMapEntry& operations)
{
    eOperationTables& o = t();
    // Cleared before the structure is looked up, so if none is found all fields read as 0 and
    // nothing is written, instead of old entries being used.
    for (eMemoryMapEntry*& f : o.fields)
        f = nullptr;
    eMemoryMap& m = g_memoryMap;
    eEntryStructure* s = nullptr;
    if (operations.structure >= 0 && operations.structure < m.structures.getCount())
        s = &m.structures[operations.structure];
    else if (!operations.typeName.empty())
        s = m.findStructure(operations.typeName);
    if (!s)
        return;
    o.fields[fChannel1] = s->findFieldEntry("channel1");
    o.fields[fChannel2] = s->findFieldEntry("channel2");
    // Below version 9 the third channel is the constant 2, the same value a new record has there,
    // and below 31 the multipliers are 0. writeOperationRow tests the same two versions, so both
    // places must change together.
    o.fields[fChannel3] = s->findFieldOrConstant("channel3", 9, 2);
    o.fields[fMul1] = s->findFieldOrConstant("multiplier1", 31, 0);
    o.fields[fMul2] = s->findFieldOrConstant("multiplier2", 31, 0);
    o.fields[fMul3] = s->findFieldOrConstant("multiplier3", 31, 0);
    o.fields[fConst1] = s->findFieldEntry("const1");
    o.fields[fTime1] = s->findFieldEntry("time1");
    o.fields[fTime2] = s->findFieldEntry("time2");
    o.fields[fType] = s->findFieldEntry("type");
    o.fields[fFlags] = s->findFieldEntry("flags");
    o.fields[fEdge] = s->findFieldEntry("edgeFlags");
}

void bindFunctionTables()
{
    eOperationTables& o = t();
    // Starting from fresh tables keeps bindings of earlier definitions from surviving; the
    // generation stored next is what lets the rebuild at the end go ahead.
    o = eOperationTables();
    eMemoryMap& m = g_memoryMap;
    o.generation = m.definitionGeneration;
    o.functionsScope = m.findScope("functions");
    o.deletedChannel = g_logMap.findChannel("deleted");
    o.functionChannels = g_logMap.findChannelBySource("functions.functions0", "");
    o.numberChannels = g_logMap.findChannelBySource("functions.numbers0", "");
    // The power outputs' families exist where the adapters take the power units' family bit
    // (the kvq program, or a test that sets it before the adapters are made).
    const bool powerUnits = (adapterFamilyBits & powerUnitElementFamilyBit) != 0;
    for (int k = 0; k < outputFamilyCount; k++)
        o.outputChannels[k] =
            powerUnits ? g_logMap.findChannelBySource("functions.outputs0", outputSuffixes[k]) : unboundFamily;
    o.operationsVariable = o.functionsScope ? m.findVarIndexInScope(o.functionsScope, "operations0") : -1;
    if (o.operationsVariable < 0 || o.operationsVariable >= m.variables.getCount()) {
        o.operationsVariable = -1;
    } else {
        // An array count of 0 is taken as one row. With 100 rows declared but only 60 variables
        // left from the first row on, the capacity is 60.
        eMemoryMapVarEntry& v = m.variables[o.operationsVariable];
        // Rows past the variable list would be read from other variables.
        o.rowCapacity = int32_t(std::min<int64_t>(std::max<uint16_t>(v.arrayCount, 1),
                                                  int64_t(m.variables.getCount()) - o.operationsVariable));
        o.rowSize = v.getSize();
        v.flags |= adapterOwnedFlag;
        bindOperationFields(v);
    }
    resolveEcuChannelRange(g_memoryMap.engineControlFamily != 0);
    // Comes last because it needs the array, its capacity, the bound fields and the generation.
    rebuildOperationTables();
}

void rebuildOperationTables()
{
    rebuilds++;
    eOperationTables& o = t();
    // Definitions replaced since the bindings (and the adapters) were made: nothing to read
    // until the kinds are bound again.
    if (o.generation != g_memoryMap.definitionGeneration) {
        // The old generation is put back into the emptied tables, so later rebuilds also stop here
        // until bindFunctionTables takes the new one.
        const uint32_t stale = o.generation;
        o = eOperationTables();
        o.generation = stale;
        return;
    }
    // Row numbers are passed as uint16_t, so the used length is limited to 0xFFFF as well as to
    // the capacity.
    o.usedRows = o.operationsVariable >= 0
                     ? uint16_t(std::clamp<int32_t>(g_memoryMap.getUsedArrayLength(o.operationsVariable), 0,
                                                    std::min(o.rowCapacity, 0xFFFF)))
                     : 0;
    const eCustomAdapter* functions = presentKind(functionKind);
    const eCustomAdapter* numbers = presentKind(numberKind);
    const eCustomAdapter* outputs = presentKind(outputKind);
    o.functionVariable = functions ? functions->firstVariableIndex : -1;
    o.functionCount = functions ? int32_t(functions->getCount()) : 0;
    o.numberVariable = numbers ? numbers->firstVariableIndex : -1;
    o.numberCount = numbers ? int32_t(numbers->getCount()) : 0;
    o.outputVariable = outputs ? outputs->firstVariableIndex : -1;
    o.outputCount = outputs ? int32_t(outputs->getCount()) : 0;

    // Blocks of rows, each ended by a row flagged last.
    static int32_t blockStart[maxOperationElements + 1];
    // Both arrays are static and shared by all calls, so two rebuilds must not overlap. Entries
    // left from an earlier call are not read, since lookups stop at the current block count.
    static int32_t blockRows[maxOperationElements];
    int32_t k = 0;
    int32_t s = 0;
    int32_t c = 0;
    bool full = false;
    // Flags 1, 5, 4, 1, 0 give two blocks: rows 0 and 1 with two operations, and row 2, a
    // placeholder, with none. Row 3 has no last flag after it and belongs to no block.
    for (int32_t r = 0; r < o.usedRows; r++) {
        const uint8_t flags = getRowFlags(uint16_t(r));
        if (flags == 0)
            break;
        // Tested only when another used row turns up, so exactly maxOperationElements blocks give
        // no warning.
        if (k >= maxOperationElements) {
            full = true;
            break;
        }
        c++;
        if (flags & rowIsLast) {
            blockStart[k] = s;
            // A closing row without the real flag is a placeholder: the block keeps its row but
            // reports no operations.
            blockRows[k] = flags & rowIsReal ? c : 0;
            k++;
            s = r + 1;
            c = 0;
        }
    }
    // The end of the last complete block, used as the start for elements that have no block of
    // their own.
    blockStart[k] = s;
    const int32_t blocks = k;

    const int64_t wanted = int64_t(o.numberCount) + o.functionCount + o.outputCount;
    if (full || wanted > maxOperationElements)
        reportWarning("More than %i numbers, functions and outputs have operation rows: the rest get none.",
                      int(maxOperationElements));
    const int32_t elements = int32_t(std::min<int64_t>(wanted, maxOperationElements));
    int32_t b = 0;
    // Once the blocks run out, each further element starts at that end row with no rows, which
    // gives it a span of 0.
    const auto nextStart = [&]() { return blockStart[std::min(b, blocks)]; };
    int32_t j = 0;
    for (; j < elements && j < o.numberCount + o.functionCount; j++) {
        o.firstRow[j] = nextStart();
        o.rowCount[j] = b < blocks ? blockRows[b] : 0;
        if (b < blocks)
            b++;
    }
    const eMemoryMapEntry* channel = outputs && outputs->structure ? outputs->structure->findField("channel") : nullptr;
    for (int32_t i = 0; j < elements; i++, j++) {
        // Where outputs have a channel field, only those with the value 2 own a block; others take
        // none and share the next start. For channels 2, 40, 2 the first and third output get
        // consecutive blocks and the second has span 0.
        const bool ownRows = !channel || channel->getRaw(outputs->getElementData(i)) == 2;
        o.firstRow[j] = nextStart();
        o.rowCount[j] = ownRows && b < blocks ? blockRows[b] : 0;
        if (ownRows && b < blocks)
            b++;
    }
    // The entry past the last element closes its span and is where insertOperationRows puts the
    // rows of an element added at the end.
    o.firstRow[elements] = nextStart();
    o.elementCount = elements;
}

int32_t operationTableRebuilds() { return rebuilds; }

// Has the last flag but not the real one, so a rebuild gives it a block of its own that counts as
// empty.
eOperationRow placeholderRow()
{
    eOperationRow r;
    r.type = 1;
    r.flags = rowIsLast;
    return r;
}

// A row outside the array reads as a placeholder, so no data of neighbouring variables gets in.
eOperationRow readOperationRow(uint16_t row)
{
    if (!rowInArray(row))
        return placeholderRow();
    const int32_t d = rowDisplacement(row);
    eOperationRow r;
    r.channel1 = uint16_t(fieldRaw(fChannel1, d));
    r.channel2 = uint16_t(fieldRaw(fChannel2, d));
    r.channel3 = uint16_t(fieldRaw(fChannel3, d));
    r.multiplier1 = uint8_t(fieldRaw(fMul1, d));
    r.multiplier2 = uint8_t(fieldRaw(fMul2, d));
    r.multiplier3 = uint8_t(fieldRaw(fMul3, d));
    r.const1 = int16_t(fieldRaw(fConst1, d));
    r.time1 = uint16_t(fieldRaw(fTime1, d));
    r.time2 = uint16_t(fieldRaw(fTime2, d));
    r.type = uint8_t(fieldRaw(fType, d));
    r.flags = uint8_t(fieldRaw(fFlags, d));
    r.edgeFlags = uint8_t(fieldRaw(fEdge, d));
    return r;
}

void writeOperationRow(uint16_t row, const eOperationRow& r)
{
    if (!rowInArray(row))
        return;
    const int32_t d = rowDisplacement(row);
    setFieldRaw(fChannel1, r.channel1, d);
    setFieldRaw(fChannel2, r.channel2, d);
    // Below the versions that added them these are constants and keep their value.
    if (g_memoryMap.definitionVersion >= 9)
        setFieldRaw(fChannel3, r.channel3, d);
    if (g_memoryMap.definitionVersion >= 31) {
        setFieldRaw(fMul1, r.multiplier1, d);
        setFieldRaw(fMul2, r.multiplier2, d);
        setFieldRaw(fMul3, r.multiplier3, d);
    }
    setFieldRaw(fConst1, r.const1, d);
    setFieldRaw(fTime1, r.time1, d);
    setFieldRaw(fTime2, r.time2, d);
    setFieldRaw(fType, r.type, d);
    setFieldRaw(fFlags, r.flags, d);
    setFieldRaw(fEdge, r.edgeFlags, d);
}

void writeEmptyOperationRow(uint16_t row) { writeOperationRow(row, placeholderRow()); }

void writeOperationRows(uint16_t first, const eArray<eOperationRow>& rows)
{
    for (int32_t i = 0; i < rows.getCount(); i++)
        if (int64_t(first) + i <= 0xFFFF)
            writeOperationRow(uint16_t(first + i), rows[i]);
}

// Outside the array the result is 0, the same value that ends the scan in rebuildOperationTables.
uint8_t getRowFlags(uint16_t row) { return rowInArray(row) ? uint8_t(fieldRaw(fFlags, rowDisplacement(row))) : 0; }

// Returns a pointer into the working image, or null unless the whole row lies inside the variables
// area.
const uint8_t* getRowData(uint16_t row)
{
    if (!rowInArray(row))
        return nullptr;
    const int32_t offset = rowDisplacement(row);
    if (offset < 0 || int64_t(offset) + t().rowSize > int64_t(imageLayout::variablesSize))
        return nullptr;
    return g_memoryMap.working().bytes + offset;
}

// Here j counts across all kinds: with 4 numbers and 3 functions, function 0 is element 4 and
// output 0 is element 7. It reads rowCount rows rather than the span, so a placeholder gives an
// empty array.
eArray<eOperationRow> getOperationRows(int32_t j)
{
    eArray<eOperationRow> rows;
    const eOperationTables& o = t();
    if (j < 0 || j >= o.elementCount)
        return rows;
    for (int32_t i = 0; i < o.rowCount[j]; i++)
        rows.add(readOperationRow(uint16_t(o.firstRow[j] + i)));
    return rows;
}

// i must be below numberCount, as higher indices belong to functions and outputs.
eArray<eOperationRow> getNumberRows(int32_t i) { return i < 0 ? eArray<eOperationRow>() : getOperationRows(i); }

eArray<eOperationRow> getFunctionRows(int32_t i)
{
    // Without the test a negative i would land on a number: with 4 numbers, function -1 would be
    // element 3.
    return i < 0 ? eArray<eOperationRow>() : getOperationRows(t().numberCount + i);
}

eArray<eOperationRow> getOutputRows(int32_t i)
{
    return i < 0 ? eArray<eOperationRow>() : getOperationRows(t().numberCount + t().functionCount + i);
}

int32_t getFreeOperationBytes() { return (t().rowCapacity - t().usedRows) * t().rowSize; }

// Makes room for a new element in front of element j, whose rows move back with all later ones; j
// equal to elementCount adds behind the last. Nothing is moved unless the rows fit.
bool insertOperationRows(ePacketBuffer& packet, int32_t j, const eArray<eOperationRow>& rows, bool addPlaceholder)
{
    eOperationTables& o = t();
    if (o.operationsVariable < 0 || j < 0 || j > o.elementCount)
        return false;
    const int32_t r = o.firstRow[j];
    const int32_t n = rows.getCount() + (addPlaceholder ? 1 : 0);
    if (int64_t(o.usedRows) + n > o.rowCapacity || r > o.usedRows)
        return false;
    if (!g_memoryMap.swapAdjacentVariables(packet, o.operationsVariable, r, o.usedRows - r, n, true))
        return false;
    return writeRun(packet, r, rows, addPlaceholder);
}

// The old length is the span, so a placeholder row is reused: giving an empty element its first
// operation moves nothing. If resizing fails, no rows are written.
bool replaceOperationRows(ePacketBuffer& packet, int32_t j, const eArray<eOperationRow>& rows, bool addPlaceholder)
{
    int32_t r = 0;
    int32_t old = 0;
    if (t().operationsVariable < 0 || !elementSpan(j, r, old))
        return false;
    const int32_t n = rows.getCount() + (addPlaceholder ? 1 : 0);
    return resizeRun(packet, r, old, n) && writeRun(packet, r, rows, addPlaceholder);
}

// Only makes or removes room; the run's contents are for the caller to write.
bool resizeOperationRows(ePacketBuffer& packet, int32_t j, int32_t count)
{
    int32_t r = 0;
    int32_t old = 0;
    if (t().operationsVariable < 0 || count < 0 || !elementSpan(j, r, old))
        return false;
    return resizeRun(packet, r, old, count);
}

// Works by row number instead of element. first may equal usedRows, in which case no used rows
// have to move.
bool insertFreeRows(ePacketBuffer& packet, int32_t first, int32_t count)
{
    eOperationTables& o = t();
    if (o.operationsVariable < 0 || first < 0 || first > o.usedRows || count < 0 ||
        int64_t(o.usedRows) + count > o.rowCapacity)
        return false;
    return g_memoryMap.swapAdjacentVariables(packet, o.operationsVariable, first, o.usedRows - first, count, true);
}

bool removeOperationRows(ePacketBuffer& packet, int32_t first, int32_t count)
{
    eOperationTables& o = t();
    if (o.operationsVariable < 0 || first < 0 || count < 0 || int64_t(first) + count > o.usedRows)
        return false;
    // The last argument is the number of used rows behind the gap: removing 2 of 10 rows at row 4
    // leaves 4 to close up.
    return g_memoryMap.removeArrayElements(packet, o.operationsVariable, first, count, o.usedRows - first - count);
}
