#pragma once
// The exchanges with which a device protected by a password or an encryption key is admitted,
// and the device's cipher context. The key material comes from settings whose defaults are
// placeholders until the devices' values are configured; none of it is traced or shown:
//  "keyHandshakeBlock"     64 hexadecimal digits, the handshake secret shared with the devices;
//  "keyHandshakeCipherKey" 56 hexadecimal digits, the key of the cipher the handshake uses;
//  "deviceCipherKey"       56 hexadecimal digits, the key of the device cipher context.
#include <wx/string.h>

#include <cstdint>

class eCommunication;
class eTransport;
struct eBlowfishContext;

// The 16 password bytes sent: the text in ISO-8859-1 (characters outside it as '?'),
// zero-padded or cut.
void passwordBytes(const wxString& password, uint8_t out[16]);
// Item A9 with the derived proof (acknowledgement under the lock); true when the device
// answered "accepted". A refusal clears the proof and the stream value.
bool checkPasswordWithDevice(eCommunication& comm, eTransport& transport, const wxString& password);
// Buffer 49 (64 bytes), the copyright and contact texts; "???" both when it failed. Takes the lock.
bool readCopyrightAndContact(eCommunication& comm, eTransport& transport, wxString& copyright, wxString& contact);
// Item B1; the caller holds the adapter lock.
bool sendKeyHandshake(eCommunication& comm, eTransport& transport);
// The handshake when the device asks for one (flag bit 6), else true. No lock, no message.
bool checkKeyQuietly(eCommunication& comm, eTransport& transport);
// Item B2 with the context's words big-endian (acknowledgement under the lock).
bool sendDeviceCipherContext(eCommunication& comm, eTransport& transport, eBlowfishContext context);
// The program's device cipher context (its enable byte set) sent to the device.
bool enableDeviceEncryption(eCommunication& comm, eTransport& transport);
void deviceCipherContextFromSettings(eBlowfishContext& context);
