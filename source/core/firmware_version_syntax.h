#pragma once
// Firmware version texts: an attribute naming the versions of a firmware's parts ("SFW:",
// "FW:", "TW:", "TC:"), packed version numbers, and single versions, open-ended versions and
// version ranges with their digit rules and messages.
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eFirmwareVersionAttribute {
    eFirmwareVersionAttribute() = default;
    explicit eFirmwareVersionAttribute(const wxString& text);
    // The parts set, as "SFW:1.2 TC:7".
    wxString format() const;

    wxString sfw, fw, tw, tc;
};

struct ePackedVersion {
    bool valid = false;
    uint32_t value = 0;
};

// a.b as a x 1,000 + b; a.b.c as a x 1,000,000 + b x 1,000 + c.
ePackedVersion packVersion2(uint32_t a, uint32_t b);
ePackedVersion packVersion3(uint32_t a, uint32_t b, uint32_t c);

// Not empty, at most n characters, all of them 0 to 9.
bool isDigitsUpTo(const wxString& text, size_t n);

struct eVersionRange {
    int kind = 0;  // 0 one version, 1 open-ended, 2 from-to
    uint32_t lowest = 0;
    uint32_t highest = 0;
};

struct eVersionRangeList {
    bool valid = false;
    std::vector<eVersionRange> ranges;
    bool contains(const ePackedVersion& version) const;
};

struct eVersionSyntax {
    uint8_t twoPartDigits = 3;    // digits of the second part of a.b
    uint8_t threePartDigits = 3;  // of the second part of a.b.c

    // Below 100: 3 and 3; 401: 2 and 1; any other: 1 and 1.
    void setDigitsFromNumber(const wxString& text);
    ePackedVersion parseVersion(const wxString& text, bool threePart, bool showErrors) const;
    eVersionRangeList parseVersionList(const wxString& text, bool threePart, bool showErrors) const;
};
