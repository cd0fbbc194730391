#include "core/shipped_firmware.h"

// The shipped firmware files are checked once the firmware upgrade knows their names.
void checkShippedFirmwareFiles() {}
