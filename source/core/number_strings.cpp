#include "core/number_strings.h"

#include "foundation/trace.h"

#include <cstdlib>
#include <string>

namespace {

bool isHexPrefixed(const wxString& text)
{
    return text.length() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// The single-byte form of a text; characters outside ISO-8859-1 become '?'.
std::string toSingleByte(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        out.push_back(code < 256 ? char(code) : '?');
    }
    return out;
}

} // namespace

bool isNumberString(const wxString& text)
{
    if (isHexPrefixed(text)) {
        for (size_t i = 2; i < text.length(); ++i) {
            const wxUniChar c = text[i];
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex)
                return false;
        }
        return true;
    }
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int32_t parseNumberString(const wxString& text)
{
    const std::string bytes = toSingleByte(text);
    if (bytes.size() >= 3 && bytes[0] == '0' && (bytes[1] == 'x' || bytes[1] == 'X')) {
        const char* rest = bytes.c_str() + 2;
        while (*rest == ' ' || *rest == '\t')
            ++rest;
        // Exactly the hexadecimal digits that follow; strtoul would also take a sign or blanks.
        uint32_t value = 0;
        for (const char* p = rest; *p; ++p) {
            int digit;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (*p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            else
                break;
            value = value * 16 + uint32_t(digit);
        }
        return int32_t(value);
    }
    const long long v = std::strtoll(bytes.c_str(), nullptr, 10);
    return int32_t(uint32_t(uint64_t(v)));
}

wxString padWithSpaces(const wxString& text, int width)
{
    wxString out = text;
    while (int(out.length()) < width)
        out += ' ';
    return out;
}

void traceHexBytes(const uint8_t* data, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && i % 4 == 0)
            tracePrintf("   ");
        tracePrintf("%02X ", data[i]);
    }
}
