#include "model/logmap/log_frequency.h"

namespace {
constexpr int rates[7] = {500, 250, 125, 50, 25, 5, 1};
}

uint8_t parseLogFrequency(const wxString& text)
{
    int64_t value = 0;
    size_t i = 0;
    // Digits beyond the largest rate cannot name one; stop before the value could overflow.
    while (i < text.length() && text[i] >= '0' && text[i] <= '9' && value <= 1000)
        value = value * 10 + (text[i++] - '0');
    if (i == 0)
        return 7;
    if (i < text.length() && text[i] >= '0' && text[i] <= '9')
        return 7;
    for (uint8_t code = 0; code < 7; code++)
        if (value == rates[code])
            return code;
    return 7;
}

wxString logFrequencyName(uint8_t code) { return code < 7 ? wxString::Format("%i", rates[code]) : wxString(); }
