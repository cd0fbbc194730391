#pragma once
// The configuration writes the main frame's commands make: the device told to keep its
// configuration in flash, its name, and the web address it fetches updates from.
#include <wx/string.h>

#include <cstdint>

class eCommunication;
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
