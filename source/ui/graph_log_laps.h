#pragma once
// Positions an open graph log window at the later of two laps; nothing when none is open.
void showLapsInGraphLog(int lapA, int lapB);
