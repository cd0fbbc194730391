#pragma once
// The swap queues of the undo history and the history as the memory map and the
// configuration tree reach it. The history itself lives with the project items, above
// them, and installs itself here.
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eTransport;

struct eUndoSwap {
    enum eKind : uint8_t { binary, names, table, variable };
    eKind kind = binary;
    int32_t first = 0;  // offset, symbol, table or variable
    int32_t at = 0;     // element of the variable (variable swaps only)
    uint16_t count1 = 0;
    uint16_t count2 = 0;
    // A names swap made by a variable swap of named elements: replaying the variable swap
    // swaps the names again.
    bool byVariable = false;
};

// State of an editor that the image does not hold; owned by the step it is recorded with.
class eCustomUndo {
public:
    virtual ~eCustomUndo() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
};

class eUndoHistory {
public:
    virtual ~eUndoHistory() = default;
    // A step of the image as it is now (record before changing it); custom passes to the step.
    virtual void record(const wxString& name, eCustomUndo* custom) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void clear() = 0;
    virtual int stepCount() const = 0;
    virtual int position() const = 0;
    virtual wxString stepName(int i) const = 0;
    // The transport the restores send through (theTransport for null); the one it replaces.
    virtual eTransport* setTransport(eTransport* transport) = 0;
};

// Null while none is installed: steps are then not kept.
eUndoHistory* theUndoHistory();
void installUndoHistory(eUndoHistory* history);

// The live queues: the run swaps the memory map made since the last recorded step.
class eUndoManager {
public:
    void record(const wxString& name, eCustomUndo* custom)
    {
        if (eUndoHistory* h = theUndoHistory())
            h->record(name, custom);
        else
            delete custom;
    }
    void recordBinarySwap(uint16_t offset, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::binary, offset, 0, count1, count2});
    }
    void recordNameSwap(uint16_t symbol, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::names, symbol, 0, count1, count2, inVariableSwap});
    }
    void recordTableSwap(uint16_t table, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::table, table, 0, count1, count2});
    }
    void recordVariableSwap(uint16_t variable, uint16_t at, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::variable, variable, at, count1, count2});
    }
    // Empties the live queues only.
    void clear() { pending.clear(); }

    std::vector<eUndoSwap> pending;
    bool inVariableSwap = false;
};
