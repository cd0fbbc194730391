#pragma once
// The checks after connecting as the main frame runs them: the frame's panes, title, device
// tool bar and definitions, the memory map's images and the device's configuration.
#include "full/deviceservices/connect_checks.h"
#include "full/deviceservices/frame_upgrade_host.h"

#include <memory>

class JqtFrame;

class eFrameConnectHost : public eIConnectHost {
public:
    eFrameConnectHost(JqtFrame& frame, eCommunication& communication, eTransport& transport);

    wxWindow* frame() override;
    void setRefreshEnabled(bool on) override;
    void clearCurrentDevice() override;
    void updateTitle() override;
    void setPane(int index, const wxString& text) override;
    void setPaneIcon(int index, const char* iconName) override;
    void checkDeviceIdentity() override;
    void offerSaveChanges() override;
    uint16_t openConfigurationVersion() override;
    bool setConfigurationVersion(uint16_t major) override;
    void loadDesktops() override;
    uint16_t layoutCrc() override;
    bool startFirmwareUpgrade() override;
    bool readAllDataToTransfer() override;
    bool workingEqualsReference() override;
    bool deviceDiffersFromWorking() override;
    wxString takeConversionReport() override;
    bool sendAllDataToDevice() override;
    void rebuildAllPanes() override;
    bool takeDeviceData() override;
    void clearUndo() override;
    bool openProject(const wxString& path) override;
    bool restoreToDefault() override;
    void takeReferenceImage() override;
    bool makeMapsPermanent() override;
    void success() override;
    void postRefresh() override;
    void updateDeviceButtons() override;
    wxString quickSaveFolder() override;
    wxString deviceName() override;

    bool isRefreshEnabled() const { return refreshEnabled; }

private:
    JqtFrame& main;
    eCommunication& comm;
    eTransport& transport;
    wxString deviceFolder;
    bool refreshEnabled = true;
};

// The frame's checks after connecting, set as the communication object's hook while they live.
class eFrameConnectChecks {
public:
    eFrameConnectChecks(JqtFrame& frame, eCommunication& communication, eTransport& transport);
    ~eFrameConnectChecks();
    eFrameConnectHost& host() { return frameHost; }
    eConnectChecks& checks() { return connectChecks; }
    eFrameUpgradeHost& upgrades() { return upgradeHost; }

private:
    eFrameUpgradeHost upgradeHost;
    eFrameConnectHost frameHost;
    eConnectChecks connectChecks;
};
