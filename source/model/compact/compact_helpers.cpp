/*
 * Decodes compact numbers, splits name fields and classifies roles and names, in functions that
 * keep no state.
 */
#include "model/compact/compact_helpers.h"

#include "foundation/string_functions.h"

#include <cstring>

uint32_t decodeLargeNumber(uint16_t code)
{
    if (code <= 50000)
        return code;
    const unsigned r = code - 50000u;
    uint64_t value = r / 10;
    // Code 50123 gives r = 123, so 12 is multiplied by ten three times to 12000. The test after
    // each step keeps the 64-bit product from wrapping.
    for (unsigned i = 0; i < r % 10; ++i) {
        value *= 10;
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return uint32_t(value);
}

std::pair<wxString, wxString> splitFirstLine(const char* bytes, size_t length)
{
    const char* lineFeed = static_cast<const char*>(std::memchr(bytes, '\n', length));
    // Applied to each part on its own, so a zero byte inside the first line ends that line without
    // hiding the text after the line feed.
    auto untilZero = [](const char* p, size_t n) {
        const void* zero = std::memchr(p, 0, n);
        return zero ? size_t(static_cast<const char*>(zero) - p) : n;
    };
    if (!lineFeed)
        return {stringFromUtf8(bytes, untilZero(bytes, length)), wxString()};
    const size_t firstLength = size_t(lineFeed - bytes);
    const char* rest = lineFeed + 1;
    const size_t restLength = length - firstLength - 1;
    return {stringFromBytes(bytes, untilZero(bytes, firstLength)), stringFromUtf8(rest, untilZero(rest, restLength))};
}

bool isCanIdRole(uint8_t role) { return (role >= 0x20 && role <= 0x2F) || (role >= 0x50 && role <= 0x7F); }

bool isExperimentalName(const wxString& text)
{
    for (const char* suffix : {"-experimental", "_experimental", "-beta", "_beta"})
        if (text.EndsWith(suffix))
            return true;
    return false;
}
