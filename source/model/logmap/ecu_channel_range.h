#pragma once
// The range of the engine control unit's channels (eEcuChannelRange, kept beside the rules
// that read it) from the log map.
#include "model/memorymap/control_rule.h"

// Every definition load: all back to unknown, then from "ecu.rpm" to "ecu.end" and the flags
// from "ecu.errorFlags" to "ecu.flags5" in the display family's build, and the rule bounds
// when the engine-control family is on; without those channels each stays unknown.
void resolveEcuChannelRange(bool engineControlFamily);
