#include "full/servicedialogs/connected_dialog.h"

#include "core/communication.h"
#include "foundation/ui_utilities.h"

#include <wx/msgdlg.h>

void runWhileConnected(const std::function<void()>& body)
{
    if (!theCommunication.isConnected()) {
        showMessageBox("Not connected", wxOK | wxCENTRE);
        return;
    }
    theCommunication.setPromptsEnabled(false);
    body();
    theCommunication.setPromptsEnabled(true);
}
