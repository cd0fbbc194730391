#pragma once
// Choosing a device of the list, its identity, and what the main frame shows of the list and
// of the connected device.
#include "core/current_device.h"

#include <wx/string.h>

#include <functional>

class eCommunication;
class eStatusBar;

// Sets one device button: slot 0..4, text, enabled.
using eDeviceButtonSetter = std::function<void(int slot, const wxString& text, bool enabled)>;

// "#n: name" for the devices of the list, enabled; "#n: -", disabled, for the other slots.
void updateDeviceButtons(const eCommunication& comm, const eDeviceButtonSetter& setButton);
// Pane 14 the version, pane 15 the variant, black on pale grey.
void showVersionPanes(const eCommunication& comm, eStatusBar* bar);
// Refuses an invalid serial number with a message; makes the current device's folder
// (documents, "KestrelDesk", the device's name) when it is missing. Returns the folder.
wxString checkDeviceIdentity(const eCommunication& comm);
// The main frame's choice of a device: select under the lock, then the identity with the
// thread's log intake paused, then the title; remembers the device as "lastUsedDevice".
bool switchToDevice(eCommunication& comm, int index, int timeoutMs, const std::function<void()>& updateTitle);
