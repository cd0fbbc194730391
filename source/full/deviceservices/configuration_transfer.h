#pragma once
// The device's configuration between program and device: every part of it read into the
// memory map's device image, and the whole working image sent (configuration_writes.h: the
// smaller writes and the device told to keep its configuration in flash).
#include "foundation/build_settings.h"

class eCommunication;
class eMemoryMap;
class eTransport;

// Largest piece of one buffer request (the connector may allow less).
constexpr int transferPieceLimit = 61440;
// Largest piece of a texture bank request, and the largest bank the device holds.
constexpr int texturePieceLimit = 4096;
constexpr unsigned maxTextureBankSize = 0x40400;

// Tables (code 0x41), log requests (0x42), variables (0x40), names (0x43) and, for the display
// family, the texture bank (0x4C), under the adapter lock. The parts are read into a scratch
// copy that becomes the device image only when every part succeeded: a failed read leaves the
// device image as it was. False on a failed read or a used size beyond the map's quotas.
bool readAllDataToTransfer(eMemoryMap& map, eCommunication& comm, eTransport& transport,
                           const eFamilyBuild& family = programFamilyBuild());
// Set by the last read: a power-distribution device of the AS variant is connected.
bool connectedDeviceIsAsVariant();
// The whole working image to the device; false when not connected or a packet failed.
bool sendAllDataToJQT(eMemoryMap& map, eCommunication& comm, eTransport& transport);
