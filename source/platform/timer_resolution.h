#pragma once
// The system timer resolution. Linux timers need no raising: raising reports a period of
// 1 ms and restoring does nothing.
unsigned raiseTimerResolution();
void restoreTimerResolution(unsigned periodMs);
