#pragma once
// The element-kind adapters of the project items as far as the memory map reads them: kind
// name, presence, array variable and capacity, used count. Not built yet: the adapters
// themselves (dialogs, uploads, channel references) belong to the project items.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

struct eCustomAdapter {
    wxString menuLabel;
    wxString variableName;  // e.g. "analogInputs0"
    uint16_t minimumVersion = 0;
    uint8_t familyMask = 0;
    bool present = false;
    int32_t firstVariable = -1;
    uint16_t capacity = 0;

    wxString getDisplayName() const;
    // The variable name without its trailing "0".
    wxString getBaseVariableName() const;
    // Used elements: those before the first whose group byte ("groupId") is 255.
    int32_t getCount() const;
};

class eAdapterManager {
public:
    // The 18 kinds in kind order, bound to the loaded definition.
    void createAdapters();
    eArray<eCustomAdapter> adapters;
};

extern eAdapterManager g_adapterManager;

// The per-kind tables of functions, numbers and outputs, rebuilt after each replacement of
// the working image. Not built yet: counts its calls.
void rebuildOperationTables();
int32_t operationTableRebuilds();
