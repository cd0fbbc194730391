/*
 * Holds the two hook pointers, null until something sets them.
 */
#include "model/projectitems/emulator_hooks.h"

void (*outputsChangedHook)() = nullptr;
void (*analogInputsChangedHook)() = nullptr;
