#include "core/communication_lifecycle.h"

#include "core/adapter_notifications.h"
#include "core/communication.h"
#include "core/log_file.h"
#include "core/scope_file.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

namespace {

// Message boxes clear the communication object's prompts-enabled flag while they are open.
struct ePromptsFlagLink {
    ePromptsFlagLink()
    {
        registerPromptsEnabledFlag([] { return theCommunication.arePromptsEnabled(); },
                                   [](bool on) { theCommunication.setPromptsEnabled(on); });
    }
} promptsFlagLink;

} // namespace

void lockCommunication() { theCommunication.lock(); }

void unlockCommunication() { theCommunication.unlock(); }

void closeCommunication()
{
    theAdapterNotifications.stop();
    theCommunication.close();
}

bool eCommunication::sendUnfinalize()
{
    if (!connected || !active)
        return false;
    static const uint8_t command[16] = {0xF0, 0, 0, 0, 0, 0, 0, 0, 0x90, 0, 0, 0, 0, 0, 0, 0};
    lock();
    tracePrintf("sending unfinalize\n");
    const bool ok = active->writeBuffer(packetIdentifier, command, sizeof command, false);
    unlock();
    return ok;
}

bool establishConnection() { return theCommunication.establishConnection(); }

bool handlePendingReconnect(int) { return theCommunication.handlePendingReconnect(); }

bool loadLog(const wxString& path, wxString& error, bool append)
{
    return loadLogFile(path, error, append, theLogFileContext());
}

bool loadScope(const wxString& path)
{
    return loadScopeFile(path, theCommunication.scopeHeader(), theCommunication.scopeBlock);
}
