#pragma once
// The main frame's log download commands: from the connected device's own memory, and from
// log files on a USB memory stick.
class eLogMemorySession;
class wxWindow;

void downloadLogsFromDeviceMemory(wxWindow* parent);
// The same on a session of another communication object.
void downloadLogsFromDeviceMemory(wxWindow* parent, eLogMemorySession& session);
void openLogsOnUsbMemory(wxWindow* parent);
