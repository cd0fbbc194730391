#include "application/logpanes/graph_log_pause_standin.h"

#include "core/live_log.h"

// not built yet: the graph log window; its live recording flag stands for it.
void pauseGraphLog() { theLiveLog().logRunning = false; }
