#pragma once
// The element kinds of a configuration (analog inputs, CAN inputs, keypads, functions ...):
// one adapter per kind binding the kind's array variable of the memory map. Only what the
// project files need is here: the kind table, which kinds the loaded definition offers, the
// elements in use, the keypad firmware check; the adapters' own project content, the project
// tree, dialogs, naming and upload are not built yet.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxXmlNode;
class eMigrationReport;

constexpr int elementKindCount = 18;
constexpr int keypadKind = 4;
constexpr int numberKind = 9;
constexpr int functionKind = 10;
constexpr int outputKind = 13;

class eCustomAdapter {
public:
    eCustomAdapter(int kind, const wxString& menuLabel, const wxString& variableName, uint16_t minimumVersion,
                   uint8_t familyMask);
    virtual ~eCustomAdapter() = default;

    // The kind's array variable without its trailing "0".
    wxString getBaseVariableName() const;
    wxString getDisplayName() const;
    // Elements in use: from element 0 up to the first one that holds its defaults.
    int32_t getCount() const;
    // The kind's own content of a written "item", and reading it back: nothing yet (not built yet).
    virtual void writeItemsXml(wxXmlNode* item, int32_t element) const;
    virtual void readItemsXml(wxXmlNode* array, eMigrationReport* report);

    int kind;
    wxString menuLabel;
    wxString variableName;
    uint16_t minimumVersion;
    uint8_t familyMask;
    bool offered = false;        // the loaded definition and the program's family have the kind
    int32_t variableIndex = -1;  // the kind's array variable in the memory map, -1 when none
    int32_t capacity = 0;        // its element count
};

class eAdapterManager {
public:
    // The 18 adapters of the loaded definitions, in kind order.
    void createAdapters();
    void deleteAdapters();
    eCustomAdapter* adapter(int kind) const;
    int count() const { return int(adapters.size()); }

    // True when the working image's project fits the firmware of the version; otherwise the
    // reason was shown.
    bool checkFirmwareCompatibility(uint16_t version) const;
    bool checkKeypadsFirmware(uint16_t version) const;
    // CAN message objects per bus: not built yet (fits).
    bool checkMessageObjectsFit(uint16_t version) const;
    // The element-kind arrays and the operation table are written by the kinds, not as
    // plain arrays of their scope.
    bool ownsVariable(int32_t variableIndex) const;

    int32_t operationsVariable = -1;

private:
    std::vector<std::unique_ptr<eCustomAdapter>> adapters;
};

extern eAdapterManager g_adapterManager;

// True when the configuration version supports the keypad type; otherwise its message.
bool checkKeypadFirmware(int32_t type, uint16_t version);
// The per-kind tables of functions, numbers and outputs from the working image: not built yet.
void rebuildOperationTables();
