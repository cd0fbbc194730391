#pragma once
// The commands of functions, numbers and power outputs (each owns a block of operation rows
// and channel families other entries refer to), the undo object every element command
// attaches to its step, and the channel bookkeeping deletions and swaps of any kind need:
// references rewired, log data and channel settings moved, per-channel log rates kept.
// GUI thread only.
#include "model/memorymap/undo_manager.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_tables.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

class ePacketBuffer;
class eEntryStructure;

// Undo and redo both refresh: the operation tables and the views that show elements.
class eFunctionUndoObj : public eCustomUndo {
public:
    explicit eFunctionUndoObj(int);
    ~eFunctionUndoObj() override;
    void undo() override;
    void redo() override;
};

// The views a refresh reaches; they live above this library and install themselves.
struct eOperationViews {
    std::function<void()> resolveChannelReferences;
    std::function<void()> refreshProjectTree;
    std::function<void()> refreshLogGroupWindows;
    std::function<void()> refreshDashboardPageDialog;
    std::function<void(int windowType)> rebuildPanesOfItem;
};
extern eOperationViews g_operationViews;

// The commands record their step first (the snapshot is the state before), send one packet
// at their end and keep their image change whatever the device answers. The callers check
// the indexes and that the rows fit.
int32_t addFunctionUndoable(const eFunctionSettings& settings, const eArray<eOperationRow>& rows, eCustomUndo* undo);
int32_t addNumberUndoable(const eNumberSettings& settings, const eArray<eOperationRow>& rows, eCustomUndo* undo);
int32_t addOutputUndoable(const eOutputSettings& settings, const eArray<eOperationRow>& rows, eCustomUndo* undo);
void modifyFunctionUndoable(int32_t i, const eFunctionSettings& settings, const eArray<eOperationRow>& rows,
                            eCustomUndo* undo);
void modifyNumberUndoable(int32_t i, const eNumberSettings& settings, const eArray<eOperationRow>& rows,
                          eCustomUndo* undo);
void modifyOutputUndoable(int32_t i, const eOutputSettings& settings, const eArray<eOperationRow>& rows,
                          eCustomUndo* undo);
void deleteFunctionsUndoable(int32_t first, int32_t count, eCustomUndo* undo);
void deleteNumbersUndoable(int32_t first, int32_t count, eCustomUndo* undo);
void deleteOutputsUndoable(int32_t first, int32_t count, eCustomUndo* undo);
void moveFunctionDownUndoable(int32_t i, eCustomUndo* undo);
void moveFunctionUpUndoable(int32_t i, eCustomUndo* undo);
void moveNumberDownUndoable(int32_t i, eCustomUndo* undo);
void moveNumberUpUndoable(int32_t i, eCustomUndo* undo);
void moveOutputDownUndoable(int32_t i, eCustomUndo* undo);
void moveOutputUpUndoable(int32_t i, eCustomUndo* undo);

// Numbers a family's channels take: two for 32-bit channels, else one.
uint32_t familyChannelWidth(uint16_t base);
// What a reference becomes when elements first .. first + count - 1 of the window
// [base, base + size) (in channel numbers) are deleted; constants never change.
uint16_t rewiredOperand(uint16_t code, uint32_t first, uint32_t count, uint32_t base, uint32_t end);
// Elements first .. first + count - 1 of the family at base (size elements) are gone; the
// following ones move down.
void rewireChannelsAfterDelete(ePacketBuffer& packet, int32_t first, int32_t count, uint16_t base, int32_t size);
// Elements a and b of the family at base exchange places.
void swapChannelReferences(ePacketBuffer& packet, uint16_t base, int32_t a, int32_t b);
void setChannelLogFrequencyFromGroup(uint16_t base, int32_t i);
// The field walks on one record of the structure (bytes long); true when a field changed.
// f, count, base and end are channel numbers.
bool rewireStructureFields(uint32_t f, uint32_t count, uint32_t base, uint32_t end, const eEntryStructure& structure,
                           uint8_t* bytes, size_t size);
bool swapStructureFields(uint16_t ca, uint16_t cb, const eEntryStructure& structure, uint8_t* bytes, size_t size);
void setChannelFrequencyIfChanged(uint16_t base, int32_t i, uint16_t word);
// New log requests into the packet when rates changed; always true.
bool queueChangedLogRequests(ePacketBuffer& packet);

// The function, number and output editors, installed by the dialogs above this library.
// Without one the commands answer Cancel.
struct eOperationEditorRequest {
    int kind = 0;        // the element kind (9 number, 10 function, 13 output)
    int32_t index = -1;  // the element edited; -1 for a new one
    bool isNew = false;  // New (a duplicate is not)
    wxString title;
    eFunctionSettings function;
    eNumberSettings number;
    eOutputSettings output;
    eArray<eOperationRow> rows;
};
using eOperationEditor = std::function<int(eOperationEditorRequest& request)>;
// Returns the editor it replaces.
eOperationEditor installOperationEditor(eOperationEditor editor);
int runOperationEditor(eOperationEditorRequest& request);
