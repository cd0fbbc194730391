#pragma once
// The log base map: the groups of a log-map definition with their prefixes, and per group the
// variables (single channels and channel arrays) with type, unit, gauge range, scaling, link,
// precision, count, name, suffix and first channel number. Serialised as the log base buffer
// (blob kind 0xEB) that heads log files, travels in log streams and is exported as C source
// for the device firmware.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>

class wxXmlNode;

struct logBaseGroup {
    uint16_t firstVariable = 0;
    uint8_t variableCount = 0;
    uint8_t prefix = 0;
    char name[33] = {};  // 8-bit text, not terminated when full
};

struct logBaseVariable {
    uint8_t type = 0;  // bits 0-3 the type code, 0x10 array; 0xFF unknown type
    uint8_t unit = 0;
    int16_t gaugeMin = 0;
    int16_t gaugeMax = 0;
    uint16_t divider = 1;
    uint16_t multiplier = 1;
    int16_t offset = 0;
    uint16_t link = 0xFFFF;
    uint8_t precision = 0;
    uint8_t count = 1;
    char name[31] = {};    // not terminated when full
    char suffix[17] = {};  // not terminated when full
    uint16_t channelNumber = 0xFFFF;
};

// The 16 log variable types: names and default gauge ranges (32-bit).
constexpr int logVariableTypeCount = 16;
extern const char* const g_logVariableTypeNames[logVariableTypeCount];
extern const int32_t g_logVariableTypeMin[logVariableTypeCount];
extern const int32_t g_logVariableTypeMax[logVariableTypeCount];
// 0..15 for a known type name (exact, case-sensitive), 0xFF otherwise.
uint8_t findLogVariableType(const wxString& name);
// 8, 16, 32 or 128 by the low four bits of a type byte.
int logVariableWidthClass(uint8_t type);

constexpr uint8_t blobKindLogBase = 0xEB;
constexpr uint8_t blobKindNames = 0xE9;
// The common ten bytes of a blob: kind, 2, length 0, 25, 470, 0 (16-bit values big-endian).
void initBufferHeader(uint8_t* buffer, uint8_t kind);

class eLogBaseMap {
public:
    static constexpr int bufferSize = 8192;
    // Turns a definition's link text into the linked variable's symbol number (0xFFFF = none).
    using LinkResolver = std::function<uint16_t(const wxString&)>;

    eLogBaseMap();
    ~eLogBaseMap();

    // Rebuilds the map from a channel "variables" element, computes the layout CRC, builds the buffer.
    void load(const wxXmlNode* variablesNode, const LinkResolver& resolveLink);
    void parseVariables(const wxXmlNode* variablesNode, const LinkResolver& resolveLink);
    logBaseVariable parseVariable(const wxXmlNode* node, bool isArray, const LinkResolver& resolveLink);
    void assignChannelNumbers();
    void computeLayoutCrc();

    const logBaseGroup* findGroup(const char* name) const;
    const logBaseVariable* findVariable(const char* name, const logBaseGroup* group) const;
    uint8_t findOrAddUnit(const wxString& unit);

    // False (and the buffer of an empty map, traced) when the content does not fit 8192 bytes.
    bool buildBuffer();
    // Rebuilds the map from received bytes (kind byte first). Reads never pass the received
    // bytes nor the buffer area; false when the bytes end before what the counts announce
    // (what was read completely is kept).
    bool parseBuffer(const uint8_t* bytes, uint16_t length);

    // The generated sources as text ("\n" line ends).
    std::string bufferSourceText() const;
    std::string bufferHeaderText(uint16_t projectCrc) const;
    // Writes logBaseBuffer.cpp, logBaseBuffer.h and logBaseBuffer.txt at the folder prefix.
    void create_logBaseBuffer_cpp_h(const wxString& prefix, uint16_t projectCrc);
    void writeTextDump() const;

    eArray<wxString> units;
    eArray<wxString> prefixes;
    eArray<logBaseGroup> groups;
    eArray<logBaseVariable> variables;
    uint8_t buffer[bufferSize] = {};
    uint16_t bufferLength = 0;
    uint16_t layoutCrc = 0;
    // Why the last load could not describe the definition (its 8-bit fields would number
    // later variables differently from the log map); the map is then empty. Empty when whole.
    wxString refusal;

private:
    void clearTables();
    void refuse(const wxString& why);
    void parseGroup(const wxXmlNode* groupNode, const LinkResolver& resolveLink);
};
