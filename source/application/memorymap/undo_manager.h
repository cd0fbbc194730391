#pragma once
// The undo history of the project items: the exchanges that an undo step replays backwards.
// Not built yet: the history itself belongs to the project items; this keeps what it is told,
// and for the table steps the tables area as it was before the change.
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eUndoSwap {
    enum eKind : uint8_t { binary, names, table, variable };
    eKind kind = binary;
    int32_t first = 0;  // offset, symbol, table or variable
    int32_t at = 0;     // element of the variable (variable swaps only)
    uint16_t count1 = 0;
    uint16_t count2 = 0;
};

// One recorded step: its name, the caller's undo object and the tables area (used size first)
// before the change.
struct eUndoStep {
    wxString name;
    const void* object = nullptr;
    std::vector<uint8_t> tables;
};

class eUndoManager {
public:
    void record(const wxString& name, const void* object, const uint8_t* tablesArea, size_t used)
    {
        steps.push_back({name, object, std::vector<uint8_t>(tablesArea, tablesArea + used)});
    }
    void recordBinarySwap(uint16_t offset, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::binary, offset, 0, count1, count2});
    }
    void recordNameSwap(uint16_t symbol, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::names, symbol, 0, count1, count2});
    }
    void recordTableSwap(uint16_t table, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::table, table, 0, count1, count2});
    }
    void recordVariableSwap(uint16_t variable, uint16_t at, uint16_t count1, uint16_t count2)
    {
        pending.push_back({eUndoSwap::variable, variable, at, count1, count2});
    }
    void clear()
    {
        pending.clear();
        steps.clear();
    }

    std::vector<eUndoSwap> pending;
    std::vector<eUndoStep> steps;
};
