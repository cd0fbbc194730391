#pragma once
// The graph's channels as a VBO text file (a GPS data logger's format): position, speed,
// heading, height and satellites of the log map's GPS channels, then every graph channel,
// one row per step ticks.
#include "model/logview/log_export.h"

#include <wx/string.h>

#include <cstdint>
#include <ctime>

class eGraphPanelList;

// The time field of a data row: hours (not wrapped at 24), minutes, seconds, milliseconds.
std::string vboTimeField(int64_t tick);

// The GPS channels are looked up first: without one nothing is written and the message names
// it. createdAt is the local time the header shows.
eExportResult exportVbo(const wxString& path, const eGraphPanelList& list, int32_t start, int32_t end, int step,
                        bool interpolate, time_t createdAt = time(nullptr));
