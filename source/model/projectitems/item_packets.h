#pragma once
// Sending what the enumeration and dashboard kinds queue for the device, through the element
// commands' transport, under the communication lock.
class ePacketBuffer;

// Sends the packet when it holds anything, then empties it.
void sendItemPacket(ePacketBuffer& packet);
