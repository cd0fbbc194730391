#include "foundation/serial_number.h"

#include "platform/folders.h"

bool isAllDigits(const wxString& text)
{
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int computeSerialCheckDigit(const wxString& text, unsigned count, uint8_t offset)
{
    unsigned sum = 0;
    for (unsigned i = 0; i < count && i < text.length(); ++i) {
        uint8_t digit = uint8_t(text[i].GetValue() - 48);
        sum += (i % 2 == 0 ? 3u : 1u) * digit;
    }
    // Large sums only come from non-digits, which validation refuses first.
    return int((offset + 1000u * (1 + sum / 1000) - sum) % 10u);
}

bool isValidSerialNumber(const wxString& text, bool useCheckDigit)
{
    size_t n = text.length();
    if (n != 8 && n != 12)
        return false;
    if (!isAllDigits(text))
        return false;
    if (!useCheckDigit)
        return true;
    int last = int(text[n - 1].GetValue() - '0');
    return last == computeSerialCheckDigit(text, unsigned(n - 1), n == 12 ? 3 : 0);
}

bool eSerialNumber::set(const wxString& value, bool useCheckDigit)
{
    if (!isValidSerialNumber(value, useCheckDigit)) {
        valid = false;
        isLong = false;
        text.clear();
        display.clear();
        return false;
    }
    valid = true;
    isLong = value.length() == 12;
    text = value;
    number = 0;
    for (wxUniChar c : value)
        number = number * 10 + uint64_t(c.GetValue() - '0');
    if (isLong)
        display = value.Mid(0, 3) + "-" + value.Mid(3, 4) + "-" + value.Mid(7, 5);
    else
        display = value.Mid(0, 4) + "-" + value.Mid(4, 4);
    return true;
}

uint64_t deviceIdValue(const uint8_t bytes[8])
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return v;
}

bool deviceRecordOrder(const eDeviceIds& a, const eDeviceIds& b)
{
    uint64_t a1 = deviceIdValue(a.first), b1 = deviceIdValue(b.first);
    if (a1 != b1)
        return a1 > b1;
    return deviceIdValue(a.second) > deviceIdValue(b.second);
}

int16_t powerOfTen(unsigned n)
{
    static const int16_t table[4] = {1, 10, 100, 1000};
    return n < 4 ? table[n] : table[3];
}

wxString getCustomSolutionDefaultPath()
{
    return eFolders::dataFolder() + "/CustomSolutions/PLUMEX/Documents/PLUMEX_default.zdx-plumex";
}
