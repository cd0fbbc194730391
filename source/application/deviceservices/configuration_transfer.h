#pragma once
// The least configuration transfer the checks after connecting need: the device's tables,
// variables and names read into the memory map's device image and the whole working image sent
// (configuration_writes.h: the device told to keep its configuration in flash).
class eCommunication;
class eMemoryMap;
class eTransport;

// Tables (code 0x41), variables (0x40), names (0x43) into the device image under the adapter
// lock; false on a failed read or a used size beyond the map's quotas.
bool readAllDataToTransfer(eMemoryMap& map, eCommunication& comm, eTransport& transport);
// The whole working image to the device; false when not connected or a packet failed.
bool sendAllDataToJQT(eMemoryMap& map, eCommunication& comm, eTransport& transport);
