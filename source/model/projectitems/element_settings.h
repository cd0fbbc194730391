#pragma once
// The settings of one function, number or power output as a small record, their names, the
// texts that describe an output, default element names and 8-bit name buffers as text.
#include "model/memorymap/output_settings.h"

#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct eFunctionSettings {
    char name[33] = {};
    uint8_t nameLength = 0;
    uint8_t group = 0;  // 255: element not used
};

struct eNumberSettings {
    char name[33] = {};
    uint8_t nameLength = 0;
    uint8_t group = 0;
    uint8_t quantity = 0;
    uint8_t unit = 0;
    uint8_t decimalPlaces = 0;
};

// The name of a settings record as ISO-8859-1 bytes, cut to 32.
template <typename Record> void setSettingsName(Record& r, const wxString& name)
{
    const wxCharBuffer bytes = name.mb_str(wxConvISO8859_1);
    const size_t length = std::min<size_t>(bytes.data() ? std::strlen(bytes.data()) : 0, 32);
    std::memset(r.name, 0, sizeof r.name);
    if (length > 0)
        std::memcpy(r.name, bytes.data(), length);
    r.nameLength = uint8_t(length);
}

// Element i of the kind; an index outside the kind's elements reads an empty record and
// writes nothing.
eFunctionSettings readFunctionSettings(int32_t i);
void writeFunctionSettings(int32_t i, const eFunctionSettings& settings);
eNumberSettings readNumberSettings(int32_t i);
void writeNumberSettings(int32_t i, const eNumberSettings& settings);
eOutputSettings getOutputSettings(int32_t i);
void writeOutputSettings(int32_t i, const eOutputSettings& settings);

// The element's name while i is a used element, else the user name of the kind's channel i.
wxString getFunctionName(int32_t i);
wxString getNumberName(int32_t i);
wxString getOutputName(int32_t i);

// Tenths of an ampere: "15A", "12.5A". Hundredths of a second: "2s", "1.5s", "1.55s".
wxString formatCurrent(uint16_t tenths);
wxString formatTime(uint16_t hundredths);
// "max 15A: 0x", "min 1A, max 15A (inrush 30A 1s): 3x / 1s".
wxString formatOutputLimits(const eOutputSettings& settings);
// The project tree's details of output i: its pins, its limits, a soft start.
wxString formatOutputDetails(int32_t i);

// The prefix followed by the first number (or capital letter) that none of the leading named
// elements of the array at firstVariable bears. Letters run out after "Z": the number form
// goes on from there.
wxString makeDefaultElementName(const wxString& prefix, int32_t firstVariable, bool letters);
wxString makeDefaultNameForVariable(const wxString& prefix, const wxString& variableName, bool letters);

// The bytes without their trailing zeros, as ISO-8859-1 text.
wxString stringFromFixedBuffer(const uint8_t* bytes, size_t length);
