#include "platform/timer_resolution.h"

unsigned raiseTimerResolution() { return 1; }

void restoreTimerResolution(unsigned) {}
