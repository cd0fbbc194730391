// Texts from devices, files and dialogs through the string and number helpers.
#include "foundation/number_functions.h"
#include "foundation/serial_number.h"
#include "foundation/string_functions.h"

#include <wx/init.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    const char* bytes = reinterpret_cast<const char*>(data);
    // The same bytes are read in two ways, so input that is not valid UTF-8 still reaches the
    // helpers through the second text.
    wxString utf8 = stringFromUtf8(bytes, size);
    wxString latin = stringFromBytes(bytes, size);
    for (const wxString& s : {utf8, latin}) {
        splitString(s, ',');
        splitByString(s, "::");
        truncateToUtf8Bytes(s, unsigned(size / 2));
        parseIntOrDefault(s, 0);
        int i = 0;
        parseInt(s, i);
        double d = 0;
        tryParseDouble(s, d);
        parseHexColour(s, 0, size % 2);
        eSerialNumber serial;
        serial.set(s, true);
        size_t half = s.length() / 2;
        // Swapping the arguments must give the exact negative, not just the opposite sign: 2
        // against -1 would abort. Five characters split into two and three.
        int a = compareNatural(s.Left(half), s.Mid(half));
        int b = compareNatural(s.Mid(half), s.Left(half));
        if (a != -b)
            std::abort();
    }
    std::string narrow(bytes, size);
    // The first NUL splits the input: "a2", NUL, "a10" compares "a2" with "a10". Without one,
    // substr takes the whole input as left and right stays empty.
    size_t cut = narrow.find('\0');
    std::string left = narrow.substr(0, cut);
    std::string right = cut == std::string::npos ? std::string() : narrow.substr(cut + 1);
    if (compareNaturalA(left.c_str(), right.c_str()) != -compareNaturalA(right.c_str(), left.c_str()))
        std::abort();
    skipSpaces(left.c_str());
    return 0;
}
