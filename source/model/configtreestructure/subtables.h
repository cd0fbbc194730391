#pragma once
// The subtables of a table group (a parameter block owning consecutive table records): new,
// duplicate, delete, rename and reorder in the working image, each sent to the device at once
// as one packet with the switch tables that refer to the group kept in step; their default
// names; and the checks that refuse a table change the tables area has no room for.
#include <wx/string.h>

#include <cstdint>
#include <utility>

class eParamBlock;
class eMemoryMapTblEntry;
class eTableContent;
class eTransport;
// The table pane's undo object (tables/child_table.h); the steps carry it.
class eChildTable3DUndo;

// The memory checks: false, after a warning box naming the label, when the block would not fit
// into the bytes the target slot holds plus the free table bytes.
bool checkTableMemory(const eMemoryMapTblEntry& table, int32_t columns, int32_t rows, const wxString& name,
                      const wxString& label);
bool checkNewSubtableMemory(const eParamBlock& group, const wxString& label);
bool checkDuplicateSubtableMemory(const eParamBlock& group, int32_t source, const wxString& label);
// Also refuses a name of more than 31 characters.
bool checkRenameSubtable(const eParamBlock& group, int32_t index, const wxString& name, const wxString& label);
bool checkTableContentMemory(const eMemoryMapTblEntry& table, const eTableContent& content, const wxString& label);

// -1 when every subtable is in use (the undo step is recorded all the same).
int32_t newSubTable(eParamBlock& group, const wxString& name, eChildTable3DUndo* undo);
int32_t duplicateSubTable(eParamBlock& group, int32_t source, const wxString& name, eChildTable3DUndo* undo);
void deleteSubTable(eParamBlock& group, int32_t index, eChildTable3DUndo* undo);
void renameSubTable(eParamBlock& group, int32_t index, const wxString& name, eChildTable3DUndo* undo, bool record);
int32_t moveSubTableLeft(eParamBlock& group, int32_t index, eChildTable3DUndo* undo);
int32_t moveSubTableRight(eParamBlock& group, int32_t index, eChildTable3DUndo* undo);
// Adjacent subtables a and b = a + 1; no bounds tested (the tab strip offers only valid moves).
void swapSubTables(eParamBlock& group, int32_t a, int32_t b, eChildTable3DUndo* undo);

int32_t countSubtablesInUse(const eParamBlock& group);
// The table record of subtable index; null outside the group or the memory map.
eMemoryMapTblEntry* subtableRecord(const eParamBlock& group, int32_t index);
// Trailing decimal digits: no digits or all zeros count as 1.
std::pair<wxString, int32_t> splitTrailingNumber(const wxString& name);
wxString makeUniqueSubtableName(const eParamBlock& group, const wxString& base, int32_t start);
wxString makeDefaultSubtableName(const eParamBlock& group);
wxString makeDuplicateSubtableName(const eParamBlock& group, int32_t index);

// Undoes the last recorded table step: our tables area as it was, and the tables that differ
// sent to the device. False when there is no step.
bool undoLastTableStep();

// The transport the operations send through (theTransport unless replaced); returns the one
// it replaces.
eTransport* setSubtableTransport(eTransport* transport);

// The start-up's table self-test ("-t"): nothing to test.
void tableSelfTestHook();
