#pragma once
// What the configuration images read of the log map, which lies above the memory map: its
// CRC-16, the default log rates of its channels and groups and its log requests. The log map
// installs its link when it is built; without one the images see an empty map.
#include <wx/string.h>

#include <cstdint>

class ePacketBuffer;

class eImageLogLink {
public:
    virtual ~eImageLogLink() = default;
    virtual uint16_t crc16() const = 0;
    virtual int32_t channelCount() const = 0;
    virtual uint8_t channelDefaultRate(int32_t channel) const = 0;
    virtual int32_t groupCount() const = 0;
    // False when the group has no rate index.
    virtual bool groupDefaultRate(int32_t group, int32_t& rateIndex, uint8_t& code) const = 0;
    // Adds the log request items; true when it added any.
    virtual bool prepareLogRequests(ePacketBuffer& packet) = 0;
    // Writes the log map's firmware sources after the memory map's, behind the same folder prefix.
    virtual void createSourceFiles(const wxString& prefix, uint16_t projectCrc) = 0;
};

// Returns the link it replaces (tests restore it).
eImageLogLink* setImageLogLink(eImageLogLink* link);
eImageLogLink* imageLogLink();
