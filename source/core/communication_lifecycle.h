#pragma once
// What start-up and the front ends' ends ask of the communication object: its lock, the
// connection at start, reconnects, the files it loads, adapter-arrival registration and its
// release. These forward to the single communication object once it is wired here.
#include <wx/string.h>

class wxEvtHandler;

// The communication lock; the compact front end holds it for its whole life.
void lockCommunication();
void unlockCommunication();
// Closes the communication layer and releases the communication object (the end of a front end).
void closeCommunication();
// Connects to the CAN adapter (the full front end's welcome step).
bool establishConnection();
// Carries out a pending reconnect request (or goes offline); nothing when none is pending.
bool handlePendingReconnect(int flag);
// Loads a log file into the live log store; false with the error text set when loading fails.
bool loadLog(const wxString& path, wxString& error, bool append);
// Loads a scope file; true when its header and block were read.
bool loadScope(const wxString& path);
// Registers the window for CAN adapter arrival and removal notifications.
void DoRegisterDeviceInterfaceToHwnd(wxEvtHandler* window);
