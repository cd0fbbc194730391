#pragma once
// The configuration writes the main frame's commands make: the device told to keep its
// configuration in flash, its name, and the web address it fetches updates from.
#include <wx/string.h>

#include <cstdint>

class eCommunication;
class eMemoryMap;
class eMemoryMapVarEntry;
class ePacketBuffer;
class eTransport;

// The address programmed when the settings name none.
extern const char* const defaultUpdateUrl;

// Command 8 under the adapter lock; while connected pane 0 shows "MAKE PERM." first.
bool makeMapsPermanent(eCommunication& comm);
// The 32-byte name field: ISO-8859-1 (others as '?'), cut at 32 and zero-padded; 32 x FF
// for an empty name.
void deviceNameField(const wxString& name, uint8_t out[32]);
// Item A6 with the field; also kept as bytes 32-63 of the current record's identity.
bool writeDeviceName(eCommunication& comm, eTransport& transport, const wxString& name);
// Item B3 with the address in UTF-8; more than 512 bytes are refused with a message.
bool writeCustomUrl(eTransport& transport, const wxString& address);
bool writeDefaultUrl(eTransport& transport);

// The changed variables in packets (each sent under the adapter lock). False when not
// connected or a packet was refused; true with nothing sent when nothing changed.
bool writeDirtyVariables(eMemoryMap& map, eCommunication& comm, eTransport& transport);
// One variable, or the one at that index of the map's variables; false when not connected,
// the index is none or the packet was refused.
bool writeSingleVariable(eMemoryMap& map, eCommunication& comm, eTransport& transport,
                         const eMemoryMapVarEntry& entry);
bool writeSingleVariableAt(eMemoryMap& map, eCommunication& comm, eTransport& transport, int32_t index);
// Sends without the lock (the caller holds it, or nothing streams), waits 50 ms and, when the
// names changed since the last time, records a names snapshot in the live log.
bool sendPacketAndSnapshot(eMemoryMap& map, eTransport& transport, ePacketBuffer& packet);
// Item 9D (a byte and a big-endian 16-bit value) and item 9E (no data); the send forms put
// the item alone in a packet under the adapter lock.
bool addItem9D(ePacketBuffer& packet, uint8_t byte, uint16_t value);
bool addItem9E(ePacketBuffer& packet);
bool sendItem9D(eTransport& transport, uint8_t byte, uint16_t value);
bool sendItem9E(eTransport& transport);
// Item AF with the byte FF alone in a packet under the adapter lock: the display forgets its
// recorded track.
bool sendResetTrackData(eTransport& transport);
// Item A7: bytes 24-31 of the current record's identity, then the 160 calibration bytes; sent
// without the lock (the caller holds it).
constexpr size_t calibrationDataSize = 160;
bool writeCalibrationData(eCommunication& comm, eTransport& transport, const uint8_t data[calibrationDataSize]);
