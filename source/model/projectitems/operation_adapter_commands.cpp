// The element commands of functions, numbers and power outputs: their editor on a settings
// record and rows, then the kind's own command.
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/operation_commands.h"

#include <algorithm>
#include <cstring>

namespace {
// The kind follows from the variable name alone, and every name other than these two counts as an
// output. The request's kind then selects which of its settings records is in use.
int operationKindOf(const eCustomAdapter& a)
{
    if (a.variableName == "functions0")
        return functionKind;
    if (a.variableName == "numbers0")
        return numberKind;
    return outputKind;
}

uint8_t nameLengthOf(const eOperationEditorRequest& r)
{
    switch (r.kind) {
    case functionKind:
        return r.function.nameLength;
    case numberKind:
        return r.number.nameLength;
    default:
        return r.output.nameLength;
    }
}

void setRequestName(eOperationEditorRequest& r, const wxString& name)
{
    switch (r.kind) {
    case functionKind:
        setSettingsName(r.function, name);
        break;
    case numberKind:
        setSettingsName(r.number, name);
        break;
    default:
        setSettingsName(r.output, name);
        break;
    }
}

// Settings and rows of element i into the request.
void loadRequest(eOperationEditorRequest& r, int32_t i)
{
    switch (r.kind) {
    case functionKind:
        r.function = readFunctionSettings(i);
        r.rows = getFunctionRows(i);
        break;
    case numberKind:
        r.number = readNumberSettings(i);
        r.rows = getNumberRows(i);
        break;
    default:
        r.output = getOutputSettings(i);
        r.rows = getOutputRows(i);
        break;
    }
}

int32_t addFromRequest(const eOperationEditorRequest& r)
{
    // The command receives this undo object and records the step with it, so a fresh one is made
    // per call.
    auto* undo = new eFunctionUndoObj(0);
    switch (r.kind) {
    case functionKind:
        return addFunctionUndoable(r.function, r.rows, undo);
    case numberKind:
        return addNumberUndoable(r.number, r.rows, undo);
    default:
        return addOutputUndoable(r.output, r.rows, undo);
    }
}

void modifyFromRequest(int32_t i, const eOperationEditorRequest& r)
{
    auto* undo = new eFunctionUndoObj(0);
    switch (r.kind) {
    case functionKind:
        modifyFunctionUndoable(i, r.function, r.rows, undo);
        break;
    case numberKind:
        modifyNumberUndoable(i, r.number, r.rows, undo);
        break;
    default:
        modifyOutputUndoable(i, r.output, r.rows, undo);
        break;
    }
}

// The refresh the undo object's redo makes, run once after each command.
void refreshAfterCommand() { eFunctionUndoObj(0).redo(); }
} // namespace

int32_t eOperationAdapter::newItem(int32_t pin)
{
    // The new element goes into the slot just past the used ones, so the count is both its index
    // and the test for a full array. The pin matters only for outputs.
    const int32_t i = int32_t(getCount());
    if (!present || i >= int32_t(capacity))
        return -1;
    eOperationEditorRequest r;
    r.kind = operationKindOf(*this);
    r.isNew = true;
    if (r.kind == outputKind) {
        // The output starts from what the free slot holds, so fields not set below keep their
        // stored values.
        r.output = getOutputSettings(i);
        r.output.output1 = uint8_t(pin);
        // The free slot reads as unused (group 255): the new output must be a used one.
        r.output.group = 0;
        r.title = "New Power Output";
    } else {
        r.title = "New " + displayName;
    }
    setRequestName(r, r.kind == outputKind ? makeDefaultElementName(namePrefix, firstVariableIndex, false)
                                           : makeDefaultName());
    // The editor runs first because the user may change the name there; the old length is 0 since
    // a new element frees no name space. Nothing has been written yet, so giving up here needs no
    // undo.
    if (runOperationEditor(r) != itemDialogOk || !g_memoryMap.checkNameBufferSpace(0, nameLengthOf(r)))
        return -1;
    const int32_t added = addFromRequest(r);
    refreshAfterCommand();
    return added;
}

bool eOperationAdapter::editItem(int32_t i)
{
    if (i < 0 || i >= int32_t(getCount()))
        return false;
    eOperationEditorRequest r;
    r.kind = operationKindOf(*this);
    r.index = i;
    r.title = r.kind == outputKind ? wxString("Edit Power Output") : "Edit " + displayName;
    loadRequest(r, i);
    // The old length must be taken before the editor runs, because the editor works on the same
    // request. The buffer check needs both lengths: a name going from 5 to 8 characters replaces
    // its old one.
    const uint8_t oldLength = nameLengthOf(r);
    // The editor shows at least one row.
    if (r.kind != outputKind && r.rows.getCount() == 0)
        r.rows.add(placeholderRow());
    if (runOperationEditor(r) != itemDialogOk || !g_memoryMap.checkNameBufferSpace(oldLength, nameLengthOf(r)))
        return false;
    modifyFromRequest(i, r);
    refreshAfterCommand();
    return true;
}

int32_t eOperationAdapter::duplicateItem(int32_t i)
{
    // The copy is appended after the last element, not placed beside its source, so one free slot
    // is required.
    const int32_t n = int32_t(getCount());
    if (i < 0 || i >= n || n >= int32_t(capacity))
        return -1;
    eOperationEditorRequest r;
    r.kind = operationKindOf(*this);
    r.title = "Duplicate " + displayName;
    loadRequest(r, i);
    // The proposed name is cut to 32 characters before the editor shows it.
    setRequestName(r, makeDuplicateName(i).Left(32));
    if (runOperationEditor(r) != itemDialogOk || !g_memoryMap.checkNameBufferSpace(0, nameLengthOf(r)))
        return -1;
    // The request holds the source's settings and rows as edited, so from here on a duplicate is
    // added just like a new element.
    const int32_t added = addFromRequest(r);
    refreshAfterCommand();
    return added;
}

namespace {
// The three kinds' delete and move commands.
struct eKindMoves {
    void (*remove)(int32_t, int32_t, eCustomUndo*);
    void (*up)(int32_t, eCustomUndo*);
    void (*down)(int32_t, eCustomUndo*);
};

// Returning the three commands together lets the delete and move methods share one choice of kind.
eKindMoves movesOf(int kind)
{
    switch (kind) {
    case functionKind:
        return {deleteFunctionsUndoable, moveFunctionUpUndoable, moveFunctionDownUndoable};
    case numberKind:
        return {deleteNumbersUndoable, moveNumberUpUndoable, moveNumberDownUndoable};
    default:
        return {deleteOutputsUndoable, moveOutputUpUndoable, moveOutputDownUndoable};
    }
}
} // namespace

bool eOperationAdapter::deleteItems(int32_t at, int32_t count, eCustomUndo* undo)
{
    // This method takes over the undo object: a refused call deletes it, an accepted one passes it
    // on. The sum is made in 64 bits so that a huge count cannot wrap past the test.
    if (at < 0 || count <= 0 || int64_t(at) + count > int64_t(getCount())) {
        delete undo;
        return false;
    }
    // A caller that passes no undo object gets one that only refreshes the views.
    movesOf(operationKindOf(*this)).remove(at, count, undo ? undo : new eFunctionUndoObj(0));
    refreshAfterCommand();
    return true;
}

bool eOperationAdapter::moveUp(int32_t i, eCustomUndo* undo)
{
    // The first element has nothing above it, so 0 is refused as well. As in deleteItems, the undo
    // object is freed on refusal.
    if (i < 1 || i >= int32_t(getCount())) {
        delete undo;
        return false;
    }
    movesOf(operationKindOf(*this)).up(i, undo ? undo : new eFunctionUndoObj(0));
    refreshAfterCommand();
    return true;
}

bool eOperationAdapter::moveDown(int32_t i, eCustomUndo* undo)
{
    // The last element has no neighbour below to change places with, and the move command does not
    // test this itself.
    if (i < 0 || i + 1 >= int32_t(getCount())) {
        delete undo;
        return false;
    }
    movesOf(operationKindOf(*this)).down(i, undo ? undo : new eFunctionUndoObj(0));
    refreshAfterCommand();
    return true;
}
