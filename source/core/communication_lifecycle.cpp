#include "core/communication_lifecycle.h"

#include "foundation/trace.h"

void lockCommunication() {}

void unlockCommunication() {}

void closeCommunication() {}

bool establishConnection() { return false; }

bool handlePendingReconnect(int) { return false; }

bool loadLog(const wxString& path, wxString& error, bool)
{
    error = wxString::Format("Cannot load log file '%s'.", path);
    return false;
}

bool loadScope(const wxString&) { return false; }

void DoRegisterDeviceInterfaceToHwnd(wxEvtHandler*) {}
