#pragma once
// The user's display and alarm settings of every log channel, kept between runs in
// "logChannels.xml" of the per-user folder and overlaid on each freshly loaded log map.
#include "foundation/atomic_file.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

class eLogMap;

wxString logChannelsPath();

// False (and the map and the alarm list untouched) when the document is missing, unreadable,
// malformed or refused by the guarded loader. Unknown names are ignored; an attribute that is
// missing or does not parse keeps the setting the map has.
bool loadLogChannels(eLogMap& map, const void* data, size_t size);
bool loadLogChannels(eLogMap& map, const wxString& path);
// The program's log map and file.
void loadLogChannels();

// The document: every channel from 1 whose name does not begin with "placeholder".
std::string formatLogChannels(const eLogMap& map);
eSaveResult saveLogChannels(const eLogMap& map, const wxString& path);
// The program's log map and file; a failure is traced and shown as a warning.
bool saveLogChannels();

// The channels whose alarm is enabled, rebuilt from the map by updateAlarmChannelsList. The
// listener (the status bar's alarm banners) is told each new list; null: none.
const std::vector<uint16_t>& alarmChannels();
void setAlarmChannelsListener(std::function<void(const std::vector<uint16_t>&)> listener);
void updateAlarmChannelsList(const eLogMap& map);
void updateAlarmChannelsList();
