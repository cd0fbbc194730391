#pragma once
// The dictionary of physical quantities and their units, refilled from the "units" element
// of each log map definition. Units are referred to by (quantity, unit) number pairs. The
// flat tables are the copy that the value-conversion routines read.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class wxXmlNode;
class wxFFile;
class wxPGChoices;

struct eUnit {
    wxString name;
    wxString displayName;
    wxString xmlName;
    bool displayOnly = false;
    int8_t exponent = 0;
    uint16_t multiplier = 1;
    uint16_t offset = 0;
};

struct eQuantity {
    wxString name;
    std::vector<eUnit> units;
    uint8_t defaultUnit = 0;
};

using eUnitPair = std::pair<uint8_t, uint8_t>;  // (quantity, unit)

struct eFlatUnit {
    char name[16];  // 8-bit text, zero-padded, not terminated when full
    int8_t exponent;
    uint16_t multiplier;
    uint16_t offset;
};
struct eFlatQuantity {
    uint8_t start;
    uint8_t count;
};
constexpr int flatQuantityRows = 64;
constexpr int flatUnitRows = 256;
extern eFlatUnit g_flatUnits[flatUnitRows];
extern eFlatQuantity g_flatQuantities[flatQuantityRows];

class eUnitTable {
public:
    static constexpr uint8_t noQuantity = 0;
    static constexpr uint8_t enumerationQuantity = 24;

    void clear();
    void parseUnits(const wxXmlNode* units);
    void parseQuantity(const wxXmlNode* quantity);
    // Rewrites the flat tables; rows past their room are left out with a warning.
    int buildFlatTables();

    eUnitPair findByXmlName(const wxString& xmlName, bool ignoreCaseFallback) const;
    eUnitPair findByXmlNameOrWarn(const wxString& xmlName) const;
    const wxString& getUnit(eUnitPair pair) const;
    const wxString& getUnitName(eUnitPair pair) const;
    void getQuantityChoices(wxPGChoices& choices) const;
    void getUnitChoices(wxPGChoices& choices, uint8_t quantity, bool includeDisplayOnly) const;
    // The same choices as (name, value) pairs, for callers without a property grid.
    std::vector<std::pair<wxString, int>> unitChoices(uint8_t quantity, bool includeDisplayOnly) const;

    // Appends the firmware's unit tables as C source at the file's end (8-bit text, CR LF
    // lines as in the rest of that file). False, with a warning and nothing written, when a
    // display name does not fit the 7-byte field or a start passes 255.
    bool writeUnitTablesSource(wxFFile& file) const;
    // The same text, as bytes.
    bool unitTablesSource(std::string& out) const;

    const std::vector<eQuantity>& quantities() const { return table; }

    // Facts of the loaded firmware configuration and project that the table needs but does
    // not own: set by the memory map and the project's enumeration adapter.
    int firmwareConfigVersion = 0;
    std::function<bool()> enumerationsAvailable;
    std::function<std::vector<wxString>()> enumerationNames;

private:
    std::vector<eQuantity> table;
};

extern eUnitTable theUnitTable;
