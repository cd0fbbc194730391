#include "full/deviceservices/frame_upgrade_host.h"

#include "full/childrenmanager/children_manager.h"
#include "full/deviceservices/device_selection.h"
#include "full/deviceservices/package_builder.h"
#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/undo_history.h"
#include "full/mdi/status_bar.h"
#include "core/communication.h"
#include "core/device_manager.h"
#include "core/device_record.h"
#include "foundation/prompt.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {
eFrameUpgradeHost* theFrameUpgradeHost = nullptr;
}

eFrameUpgradeHost* frameUpgradeHost() { return theFrameUpgradeHost; }

eFrameUpgradeHost::eFrameUpgradeHost(JqtFrame& frame, eCommunication& communication, eTransport& transport)
    : upgrader(frame.family()), main(frame), comm(communication), transport(transport)
{
    theFrameUpgradeHost = this;
    installUpgradeHost(this);
    theDeviceManager.saveDesktops = [this](const wxString& path) { saveDesktops(path); };
}

eFrameUpgradeHost::~eFrameUpgradeHost()
{
    if (upgradeHost() == this)
        installUpgradeHost(nullptr);
    if (theFrameUpgradeHost == this)
        theFrameUpgradeHost = nullptr;
    theDeviceManager.saveDesktops = nullptr;
}

wxWindow* eFrameUpgradeHost::frame() { return &main; }

void clearUndoHistory()
{
    // The history and the swaps made since its last step.
    if (eUndoHistory* history = theUndoHistory())
        history->clear();
    g_memoryMap.undoManager.clear();
}

void eFrameUpgradeHost::clearUndo() { clearUndoHistory(); }

void eFrameUpgradeHost::showUpgradePane()
{
    main.setStatusPane(0, "FW UPGRADE", 0x000000, 0xFFFFFF);
    if (wxWindow* bar = main.getStatusBar()) {
        bar->Refresh();
        bar->Update();
    }
}

bool eFrameUpgradeHost::saveDesktops(const wxString& path)
{
    eFolders::ensureFolder(wxFileName(path).GetPath());
    return theChildrenManager.saveDesktops(path);
}

void eFrameUpgradeHost::setConfigurationVersion(uint16_t version, uint8_t minor)
{
    main.setConfigurationVersion(version, minor);
}

void eFrameUpgradeHost::loadDesktops(const wxString& path)
{
    if (!wxFileName::FileExists(path) || !theChildrenManager.loadDesktops(path))
        main.loadDesktops();
}

void eFrameUpgradeHost::showVersionPanes() { ::showVersionPanes(comm, main.getStatusBar()); }

void eFrameUpgradeHost::repaint() { main.Update(); }

bool eFrameUpgradeHost::startFirmwareUpgrade(const wxString& fileName)
{
    eDeviceRecord* record = comm.currentDeviceRecord();
    if (!record || !comm.isConnected()) {
        thePrompt().messageBox("Not connected to device.", productTitle, wxOK | wxICON_ERROR, &main);
        return false;
    }
    comm.setBusy(true);
    const bool result = upgrader.upgradeFirmware(comm, transport, *record, &main, fileName);
    comm.setBusy(false);
    return result;
}

bool eFrameUpgradeHost::buildFirmwarePackage()
{
    const wxString folder = eFolders::join(eFolders::perUserFolder(), "PACKAGES");
    eFolders::ensureFolder(folder);
    const wxString path = thePrompt().fileDialog("Build package", folder, "", "Package file (*.package)|*.package",
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, &main);
    if (path.empty())
        return false;
    ePackageBuilder builder(upgrader.family);
    if (comm.isConnected())
        builder.deviceFirmwareMajor = comm.firmwareMajor;
    return builder.buildPackage(path, &main);
}
