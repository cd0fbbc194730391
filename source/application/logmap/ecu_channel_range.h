#pragma once
// The range of the engine control unit's channels in the log map, for the display family:
// the configuration tree's rules and the display emulation tell ECU channels by it.
#include <cstdint>

struct eEcuChannelRange {
    // Channel numbers; 1024 while unknown.
    uint16_t firstChannel = 1024;
    uint16_t endChannel = 1024;
    uint16_t firstFlagChannel = 1024;
    uint16_t lastFlagChannel = 1024;
    // endChannel - firstChannel, 0 while unknown.
    uint16_t count = 0;
};
extern eEcuChannelRange g_ecuChannelRange;

// From "ecu.rpm" to "ecu.end", the flags from "ecu.errorFlags" to "ecu.flags5", in the display
// family's build only; otherwise (or without those channels) the range stays unknown.
void resolveEcuChannelRange();
