#pragma once
// The element-kind adapters of the project items as far as the memory map reads them: kind
// name, presence, array variable and capacity, used count. Not built yet: the adapters
// themselves (dialogs, uploads, channel references) belong to the project items.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;
class eMigrationReport;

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
    // The kind's own content of a written "item" and reading it back: nothing yet (not built yet).
    void writeItemsXml(wxXmlNode* item, int32_t element) const;
    void readItemsXml(wxXmlNode* array, eMigrationReport* report) const;
};

class eAdapterManager {
public:
    // The 18 kinds in kind order, bound to the loaded definition.
    void createAdapters();
    // True when the working image's project fits the firmware of the configuration version;
    // otherwise the reason has been shown.
    bool checkFirmwareCompatibility(uint16_t version) const;
    bool checkKeypadsFirmware(uint16_t version) const;
    // CAN message objects per bus: not built yet (every project fits).
    bool checkMessageObjectsFit(uint16_t version) const;
    // The element-kind arrays and the operation table are written by the kinds, not as plain
    // arrays of their scope.
    bool ownsVariable(int32_t variableIndex) const;
    eArray<eCustomAdapter> adapters;
};

constexpr int mobKind = 2;
constexpr int canInputKind = 3;
constexpr int keypadKind = 4;
constexpr int numberKind = 9;
constexpr int functionKind = 10;
constexpr int outputKind = 13;
constexpr int groupKind = 17;

// True when the configuration version supports the keypad type; otherwise its message.
bool checkKeypadFirmware(int32_t type, uint16_t version);

extern eAdapterManager g_adapterManager;

// The per-kind tables of functions, numbers and outputs, rebuilt after each replacement of
// the working image. Not built yet: counts its calls.
void rebuildOperationTables();
int32_t operationTableRebuilds();
