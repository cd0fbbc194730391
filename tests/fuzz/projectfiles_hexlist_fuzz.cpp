// Arbitrary bytes as a hexadecimal axis list: no crash, and what comes out is "%i" numbers
// separated by single spaces.
#include "model/projectfiles/migration_chain.h"

#include <wx/init.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    const std::string out = convertHexListToDecimal(text).ToStdString();
    if (text.empty() && !out.empty())
        __builtin_trap();
    for (char c : out)
        if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9')))
            __builtin_trap();
    if (!out.empty() && (out.front() == ' ' || out.back() == ' ' || out.find("  ") != std::string::npos))
        __builtin_trap();
    return 0;
}
