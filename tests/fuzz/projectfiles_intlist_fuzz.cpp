// Arbitrary bytes as integer lists of a table: readIntList never fails, its numbers formatted and
// read again are the same numbers, and the half-step correction of a one-dimensional table with
// those points and values leaves as many points as it found.
#include "model/projectfiles/migration_chain.h"
#include "foundation/string_functions.h"
#include "foundation/xml_helpers.h"

#include <wx/init.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    // First half: the axis points, second half: the values (a '|' splits them when present).
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t bar = bytes.find('|');
    const size_t cut = bar == std::string::npos ? size / 2 : bar;
    const wxString points = wxString::FromUTF8(bytes.substr(0, cut).c_str());
    const wxString values = wxString::FromUTF8(bytes.substr(cut == size ? cut : cut + 1).c_str());

    wxXmlNode table(wxXML_ELEMENT_NODE, "table");
    table.AddAttribute("id", "tables");
    auto* x = new wxXmlNode(&table, wxXML_ELEMENT_NODE, "x");
    auto* v = new wxXmlNode(&table, wxXML_ELEMENT_NODE, "v");
    x->AddAttribute("data", points);
    v->AddAttribute("data", values);

    const std::vector<int> P = readIntList(x, "data");
    const std::vector<int> Q = readIntList(v, "data");
    const wxString canonical = joinStrings(formatIntList(P), ' ');
    wxXmlNode again(wxXML_ELEMENT_NODE, "x");
    again.AddAttribute("data", canonical);
    if (readIntList(&again, "data") != P)
        __builtin_trap();

    x->AddAttribute("size", wxString::Format("%zu", P.size()));
    x->AddAttribute("signed", size % 2 ? "1" : "0");
    // It changes the table exactly when the counts fit and the values run one way.
    const bool changed = migrateTableAxisTo50(&table);
    if (changed && (P.size() < 2 || Q.size() != P.size() || readIntList(x, "data").size() != P.size()))
        __builtin_trap();
    return 0;
}
