#pragma once
// What the log map reads of its neighbours: the memory map (variable symbols, their names,
// the project's enumeration count, the log-frequency area of the configuration image) and
// the project-item adapters (owners' decimal places, quantity and unit; the enumeration
// adapter). The log map sits below both, so they lend these through one installed object.
#include <wx/string.h>

#include <cstdint>

// The kinds of project item that can own a channel, in the order the channel asks them.
enum class eChannelOwner : uint8_t { canbusInput, number, table, analogInput };

class eLogMapHost {
public:
    virtual ~eLogMapHost() = default;

    // Memory map: the symbol number of a variable of a scope (0xFFFF when none), its text.
    virtual uint16_t findVariableSymbol(const wxString& scope, const wxString& variable) = 0;
    virtual wxString getSymbolName(uint16_t symbol) = 0;
    // False while no memory map is loaded: links then resolve to none without a warning.
    virtual bool knowsVariables() = 0;
    // Elements of the array variable "enumerations0" of scope "functions" (0 without one).
    virtual int projectEnumerationCount() = 0;
    // Packed frequency words of a channel and of a log group slot (0x7777 = not logged).
    virtual uint16_t getChannelFrequency(uint16_t channel) = 0;
    virtual uint16_t getGroupFrequency(uint16_t slot) = 0;

    // Item adapters: an owning item's "decimalPlaces" (-1 when unknown) and its quantity and
    // unit (false when unknown).
    virtual int ownerDecimalPlaces(eChannelOwner kind, uint8_t index) = 0;
    virtual bool ownerQuantityUnit(eChannelOwner kind, uint8_t index, uint8_t& quantity, uint8_t& unit) = 0;

    // Enumeration adapter: project enumerations first, then the log map's paramlists.
    virtual bool isBitfieldAt(int enumeration) = 0;
    virtual int getItemCountAt(int enumeration) = 0;
    virtual wxString getItemTextAt(int item, int enumeration) = 0;
    // The enumeration's own name (empty where the host keeps none).
    virtual wxString getEnumerationNameAt(int) { return wxString(); }
    virtual int getEnumerationItemValue(int item, int enumeration) = 0;
};

// The host in use: by default g_memoryMap's variables and symbols, no item owners, the log
// map's own paramlists as the enumerations, every frequency not logged.
eLogMapHost& theLogMapHost();
// Installs a host (not owned); nullptr restores the default.
void installLogMapHost(eLogMapHost* host);
