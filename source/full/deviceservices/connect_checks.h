#pragma once
// The checks after connecting to a device of the full front end: key, bootloader, firmware
// version against the loaded definitions, the device's report on its flash, password, then
// whose configuration wins. They end connected (log stream on, timer 50 ms), disconnected
// (timer 191 or 500 ms) or, on "Quit", with the process.
#include <wx/string.h>

#include <cstdint>
#include <string>

class eCommunication;
class eCommTimer;
class eTransport;
class wxWindow;

// What the checks need of the main frame and the model.
class eIConnectHost {
public:
    virtual ~eIConnectHost() = default;
    virtual wxWindow* frame() = 0;
    virtual void setRefreshEnabled(bool on) = 0;
    virtual void clearCurrentDevice() = 0;
    virtual void updateTitle() = 0;
    virtual void setPane(int index, const wxString& text) = 0;  // black on pale grey, except pane 0
    virtual void setPaneIcon(int index, const char* iconName) = 0;  // empty name: no picture
    virtual void checkDeviceIdentity() = 0;
    virtual void offerSaveChanges() = 0;
    virtual uint16_t openConfigurationVersion() = 0;
    // True when other definitions were loaded.
    virtual bool setConfigurationVersion(uint16_t major) = 0;
    virtual void loadDesktops() = 0;
    virtual uint16_t layoutCrc() = 0;
    virtual bool startFirmwareUpgrade() = 0;
    virtual bool readAllDataToTransfer() = 0;
    virtual bool workingEqualsReference() = 0;
    virtual bool deviceDiffersFromWorking() = 0;
    virtual wxString takeConversionReport() = 0;
    virtual bool sendAllDataToDevice() = 0;
    virtual void rebuildAllPanes() = 0;
    // restoreDeviceImage and unpackImage.
    virtual bool takeDeviceData() = 0;
    virtual void clearUndo() = 0;
    virtual bool openProject(const wxString& path) = 0;
    virtual bool restoreToDefault() = 0;
    virtual void takeReferenceImage() = 0;
    virtual bool makeMapsPermanent() = 0;
    virtual void success() = 0;  // project tree, panes updated, version panes
    virtual void postRefresh() = 0;
    virtual void updateDeviceButtons() = 0;
    virtual wxString quickSaveFolder() = 0;
    virtual wxString deviceName() = 0;
};

class eConnectChecks {
public:
    eConnectChecks(eCommunication& communication, eTransport& transport, eIConnectHost& host)
        : comm(communication), transport(transport), host(host)
    {
    }
    // Sets the communication object's hook to these checks (and clears it again at the end).
    void install();
    void uninstall();

    bool afterConnect(eCommTimer* timer, bool compare);
    bool checkPassword();
    bool checkKeyProtection();
    // The newest quick-save copy (descending full paths, the first), or empty.
    wxString findLatestQuickSave();

    static constexpr int connectedPeriodMs = 50;
    static constexpr int failedPeriodMs = 191;
    static constexpr int invalidReplyPeriodMs = 500;

private:
    // The restore loop: true when a restore was sent to the device.
    bool restore(uint8_t state);
    void restart(eCommTimer* timer, int periodMs);
    void failure(eCommTimer* timer);

    eCommunication& comm;
    eTransport& transport;
    eIConnectHost& host;
    std::string lastUnanswered;  // the unanswered request already said, until a connection
};
