#pragma once
// Stops live logging of the graph log window when it runs.
void pauseGraphLog();
