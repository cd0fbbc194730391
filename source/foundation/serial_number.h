#pragma once
// Device serial numbers (8 or 12 decimal digits, optionally with a check digit) and a few
// small utilities shared across the program.
#include <wx/string.h>

#include <cstdint>

bool isAllDigits(const wxString& text);
// Weighted 3,1,3,... over the first count characters; (offset + 1000 - sum) mod 10.
int computeSerialCheckDigit(const wxString& text, unsigned count, uint8_t offset);
bool isValidSerialNumber(const wxString& text, bool useCheckDigit);

class eSerialNumber {
public:
    // False (and everything cleared but number) when the text is no valid serial number.
    bool set(const wxString& text, bool useCheckDigit);

    bool isLong = false;   // 12 digits (else 8)
    bool valid = false;
    uint64_t number = 0;   // meaningful only while valid
    wxString text;
    wxString display;      // 123-4567-89015 or 1234-5678
};

// The two 8-byte device identifiers of a device record, compared as little-endian numbers.
struct eDeviceIds {
    uint8_t first[8] = {};
    uint8_t second[8] = {};
};
uint64_t deviceIdValue(const uint8_t bytes[8]);
// True when a comes before b: descending by (first id, second id). A strict weak ordering.
bool deviceRecordOrder(const eDeviceIds& a, const eDeviceIds& b);

// 1, 10, 100, 1000 for n = 0..3.
int16_t powerOfTen(unsigned n);

// Default document of the PLUMEX customer solution, below the data folder.
wxString getCustomSolutionDefaultPath();
