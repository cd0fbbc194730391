#pragma once
// Rules that translate the free unit texts of DBC signals into units of the units table, with
// an optional linear rescaling; kept in a unit mapping file ("UnitMap" XML). Units that could
// not be converted are collected for a report after an import.
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eUnitMapRule {
    wxString from;  // the DBC unit text
    wxString to;    // XML name of a unit of the table
    bool caseSensitive = true;
    double scale = 1;
    double offset = 0;
};

struct eUnitMapResult {
    wxString unitName;  // XML name as the table holds it; empty for none
    double scale = 1;
    double offset = 0;
    uint8_t quantity = 0;
    uint8_t unit = 0;
};

class eUnitMap {
public:
    bool load(const wxString& path);
    bool save(const wxString& path);
    void addRule(const eUnitMapRule& rule);
    void setRule(size_t index, const eUnitMapRule& rule);
    void removeRule(size_t index);
    void clear();
    void clearNotConverted() { notConverted.clear(); }
    void sortRules();
    void clearModified() { modified = false; }
    // True when a unit was found (an empty text counts as found, as no unit).
    bool convert(eUnitMapResult& result, const wxString& dbcUnit);
    wxString notConvertedReport() const;
    void showNotConvertedUnits() const;

    std::vector<eUnitMapRule> rules;
    std::vector<wxString> notConverted;
    bool modified = false;
    wxString path;
};
