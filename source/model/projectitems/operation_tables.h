#pragma once
// The logic of numbers, functions and power outputs lives as rows of one shared array
// variable, "operations0" of the "functions" scope: the rows of every number, then of every
// function, then of every output driven by its own rows. The operation tables say which rows
// belong to which element; they are derived data, rebuilt after every change of the rows or
// of the element counts. GUI thread only.
#include "foundation/array.h"

#include <cstdint>
#include <vector>

class eMemoryMapEntry;
class ePacketBuffer;
struct eMemoryMapScope;

struct eOperationRow {
    uint16_t channel1 = 0;
    uint16_t channel2 = 0;
    uint16_t channel3 = 0;
    int16_t const1 = 0;
    uint16_t time1 = 0;
    uint16_t time2 = 0;
    uint8_t type = 0;
    uint8_t flags = 0;
    uint8_t edgeFlags = 0;
    uint8_t multiplier1 = 0;
    uint8_t multiplier2 = 0;
    uint8_t multiplier3 = 0;
};

// Row flags.
constexpr uint8_t rowIsReal = 1;
constexpr uint8_t rowStartsAlternative = 2;
constexpr uint8_t rowIsLast = 4;

// The tables serve at most this many elements with rows.
constexpr int32_t maxOperationElements = 202;
// Output channel families bound per output.
constexpr int outputFamilyCount = 11;
// A channel family that is not bound.
constexpr uint16_t unboundFamily = 0xC000;

struct eOperationTables {
    // The memory map's definition generation the bindings belong to; 0: none.
    uint32_t generation = 0;
    const eMemoryMapScope* functionsScope = nullptr;
    int32_t operationsVariable = -1;
    int32_t rowCapacity = 0;
    int32_t rowSize = 0;
    uint16_t usedRows = 0;
    // channel1, channel2, channel3, multiplier1..3, const1, time1, time2, type, flags, edgeFlags.
    eMemoryMapEntry* fields[12] = {};
    int32_t functionVariable = -1;
    int32_t functionCount = 0;
    int32_t numberVariable = -1;
    int32_t numberCount = 0;
    int32_t outputVariable = -1;
    int32_t outputCount = 0;
    int32_t elementCount = 0;
    int32_t firstRow[maxOperationElements + 1] = {};
    int32_t rowCount[maxOperationElements] = {};
    uint16_t deletedChannel = 0;
    uint16_t functionChannels = unboundFamily;
    uint16_t numberChannels = unboundFamily;
    uint16_t outputChannels[outputFamilyCount] = {};
    bool logRequestsDirty = false;
};

extern eOperationTables g_operationTables;

// Binds the scope, the row array, its fields and the channel families of the loaded
// configuration; the adapters of the element kinds are made first.
void bindFunctionTables();
void bindOperationFields(const eMemoryMapEntry& operations);
// Recomputes counts, first rows and row counts from the working image.
void rebuildOperationTables();
// Times the tables were rebuilt (for the callers' tests).
int32_t operationTableRebuilds();

// Rows outside the array read as the placeholder and are not written.
eOperationRow readOperationRow(uint16_t row);
void writeOperationRow(uint16_t row, const eOperationRow& value);
void writeEmptyOperationRow(uint16_t row);
void writeOperationRows(uint16_t first, const eArray<eOperationRow>& rows);
uint8_t getRowFlags(uint16_t row);
// The row's bytes in the working image, null outside the array.
const uint8_t* getRowData(uint16_t row);
eOperationRow placeholderRow();

// Element table index: numbers 0.., functions N.., outputs N + F...
eArray<eOperationRow> getOperationRows(int32_t element);
eArray<eOperationRow> getNumberRows(int32_t i);
eArray<eOperationRow> getFunctionRows(int32_t i);
eArray<eOperationRow> getOutputRows(int32_t i);
int32_t getFreeOperationBytes();

// Row-block operations: each adds its write commands to the caller's packet and leaves the
// tables for the caller to rebuild. False when the memory map refused a step.
bool insertOperationRows(ePacketBuffer& packet, int32_t element, const eArray<eOperationRow>& rows,
                         bool addPlaceholder);
bool replaceOperationRows(ePacketBuffer& packet, int32_t element, const eArray<eOperationRow>& rows,
                          bool addPlaceholder);
bool resizeOperationRows(ePacketBuffer& packet, int32_t element, int32_t count);
bool insertFreeRows(ePacketBuffer& packet, int32_t first, int32_t count);
bool removeOperationRows(ePacketBuffer& packet, int32_t first, int32_t count);
