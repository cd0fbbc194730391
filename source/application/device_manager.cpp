#include "application/device_manager.h"

#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/filename.h>

eDeviceManager theDeviceManager;

wxString eDeviceManager::registryPath() { return eFolders::join(eFolders::perUserFolder(), "devices.xml"); }

bool eDeviceManager::initialize()
{
    wxString path = registryPath();
    if (!wxFileName::FileExists(path)) {
        tracePrintfWide("XML file %ls not found! eDeviceManager initialization aborted\n", path.wc_str());
        return false;
    }
    // Reading the device entries: not built yet; the file's presence is all that is checked.
    return true;
}
