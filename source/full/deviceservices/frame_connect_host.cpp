#include "full/deviceservices/frame_connect_host.h"

#include "full/childrenmanager/children_manager.h"
#include "full/monitors/channel_simulator_window.h"
#include "core/device_manager.h"
#include "full/deviceservices/configuration_transfer.h"
#include "model/memorymap/configuration_writes.h"
#include "full/deviceservices/device_selection.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/main_tree_view.h"
#include "full/mdi/project_commands.h"
#include "model/memorymap/memory_map.h"
#include "full/mdi/status_bar.h"
#include "core/communication.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "platform/folders.h"

eFrameConnectHost::eFrameConnectHost(JqtFrame& frame, eCommunication& communication, eTransport& transport)
    : main(frame), comm(communication), transport(transport)
{
}

wxWindow* eFrameConnectHost::frame() { return &main; }

// The checks keep the panes' refresh from running meanwhile; a refresh already queued stays
// pending until the frame handles it, so no second one is queued beside it.
void eFrameConnectHost::setRefreshEnabled(bool on)
{
    refreshEnabled = on;
    theChildrenManager.setRefreshEnabled(on);
}

void eFrameConnectHost::clearCurrentDevice()
{
    deviceFolder.clear();
    theDeviceManager.clearCurrent();
}

void eFrameConnectHost::updateTitle() { main.updateTitle(); }

void eFrameConnectHost::setPane(int index, const wxString& text)
{
    if (index == 0)
        main.setStatusPane(0, text, 0x000000, 0x00FF00);
    else
        main.setStatusPane(index, text, 0x000000, 0xD0D0D0);
}

void eFrameConnectHost::setPaneIcon(int index, const char* iconName)
{
    if (eStatusBar* bar = main.getStatusBar())
        bar->setPaneBitmap(index, iconName && *iconName ? theIconRegistry.getBitmap(iconName) : wxNullBitmap);
}

void eFrameConnectHost::checkDeviceIdentity() { deviceFolder = ::checkDeviceIdentity(comm); }

void eFrameConnectHost::offerSaveChanges() { confirmSaveOnFirmwareChange(&main); }

uint16_t eFrameConnectHost::openConfigurationVersion() { return main.loadedConfigurationVersion(); }

bool eFrameConnectHost::setConfigurationVersion(uint16_t major) { return main.setConfigurationVersion(major, 255); }

void eFrameConnectHost::loadDesktops() { main.loadDesktops(); }

uint16_t eFrameConnectHost::layoutCrc() { return g_memoryMap.layoutCrc; }

bool eFrameConnectHost::startFirmwareUpgrade()
{
    eFrameUpgradeHost* upgrades = frameUpgradeHost();
    return upgrades && upgrades->startFirmwareUpgrade(wxString());
}

bool eFrameConnectHost::readAllDataToTransfer()
{
    return ::readAllDataToTransfer(g_memoryMap, comm, transport, main.family());
}

bool eFrameConnectHost::workingEqualsReference() { return g_memoryMap.compareWithReference(); }

bool eFrameConnectHost::deviceDiffersFromWorking() { return g_memoryMap.deviceImageDiffers(); }

wxString eFrameConnectHost::takeConversionReport() { return g_memoryMap.takeConversionReport(); }

bool eFrameConnectHost::sendAllDataToDevice() { return sendAllDataToJQT(g_memoryMap, comm, transport); }

void eFrameConnectHost::rebuildAllPanes() { theChildrenManager.rebuildAllPanes(); }

bool eFrameConnectHost::takeDeviceData()
{
    g_memoryMap.restoreDeviceImage();
    return g_memoryMap.unpackImage();
}

void eFrameConnectHost::clearUndo() { clearUndoHistory(); }

bool eFrameConnectHost::openProject(const wxString& path) { return g_memoryMap.openProject(path, true); }

bool eFrameConnectHost::restoreToDefault()
{
    g_memoryMap.takeReferenceImage(false);
    const bool sent = sendAllDataToJQT(g_memoryMap, comm, transport);
    rebuildAllPanes();
    return sent;
}

void eFrameConnectHost::takeReferenceImage() { g_memoryMap.takeReferenceImage(false); }

bool eFrameConnectHost::makeMapsPermanent() { return ::makeMapsPermanent(comm); }

// The device's data may have changed the configuration: the tree and every pane follow it.
void eFrameConnectHost::success()
{
    if (eMainTreeView* tree = main.getTreeView())
        tree->rebuild();
    theChildrenManager.updateAllPanes(true);
    showVersionPanes(comm, main.getStatusBar());
    // A reconnected device gets the simulated channels back.
    resendChannelSimulation();
}

void eFrameConnectHost::postRefresh() { main.postRefresh(); }

void eFrameConnectHost::updateDeviceButtons()
{
    ::updateDeviceButtons(comm, [this](int slot, const wxString& text, bool enabled) {
        main.setToolbarDeviceEntry(slot, text, enabled);
    });
}

wxString eFrameConnectHost::quickSaveFolder()
{
    const wxString folder = deviceFolder.empty()
                                ? eFolders::join(eFolders::join(eFolders::documentsFolder(), "KestrelDesk"),
                                                 safeDeviceFolderName(theDeviceManager.getCurrentDeviceName()))
                                : deviceFolder;
    return eFolders::join(folder, "QuickSave");
}

wxString eFrameConnectHost::deviceName() { return productShortName; }

eFrameConnectChecks::eFrameConnectChecks(JqtFrame& frame, eCommunication& communication, eTransport& transport)
    : upgradeHost(frame, communication, transport), frameHost(frame, communication, transport),
      connectChecks(communication, transport, frameHost)
{
    connectChecks.install();
    // The firmware advice follows every run of the checks, once the frame is free again.
    JqtFrame* main = &frame;
    communication.connectChecks = [this, main](eCommTimer* timer, bool compare) {
        const bool result = connectChecks.afterConnect(timer, compare);
        wxQueueEvent(main, new wxCommandEvent(wxEVT_MENU, cmdFirmwareCheck));
        return result;
    };
}

eFrameConnectChecks::~eFrameConnectChecks() { connectChecks.uninstall(); }
