#include "ui/graph_log_laps.h"

// No graph log window exists before the log viewer is built.
void showLapsInGraphLog(int, int) {}
