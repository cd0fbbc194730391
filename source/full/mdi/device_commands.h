#pragma once
// The main frame's commands on the connected device: device choice, restart, name, clock,
// device web address, encryption, the capture of a pane and the online change log.
#include <wx/string.h>

class JqtFrame;

// The change log's address: the maker's pattern with the product code in both slots.
wxString changeLogAddress();

// Set device 1..5: nothing for an index past the list; else the switch, marked in the tool bar.
void selectDevice(JqtFrame& frame, unsigned index);
void rebootDevice(JqtFrame& frame);
void setDeviceName(JqtFrame& frame);
void setRealTimeClock(JqtFrame& frame);
void encryptDevice(JqtFrame& frame);
// The key phrase step of the encryption alone; true when the device took it.
bool programKeyPhraseStep();
// Reset track data: "Not connected" offline, else the reset item sent under the adapter lock.
void resetTrackData();
// Asks the supervisor-mode service; once the mode is on the panes are rebuilt and the menu
// item is disabled.
void enterSupervisorMode(JqtFrame& frame);
void captureActivePane(JqtFrame& frame);
void openChangeLog();

void bindDeviceCommands(JqtFrame& frame);
