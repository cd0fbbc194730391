#pragma once
// The full front end's firmware upgrade: a firmware file checked against this program and the
// connected device, the user's work secured, the device restarted into its bootloader, the
// program ("text") image and the configuration's data images written page by page, the device
// restarted on the new firmware and selected again. The same walk over the images feeds the
// upgrade package builder (package_builder.h) through another worker.
#include "core/firmware_upgrader_base.h"
#include "foundation/build_settings.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class eCommunication;
class eDeviceRecord;
class eIProgress;
class eTransport;
class wxWindow;

// Where the images go: one worker sends them to a device in bootloader mode, another collects
// them into a package. Every operation does nothing once ok is false.
class eIFirmwareUpgraderWorker {
public:
    virtual ~eIFirmwareUpgraderWorker() = default;
    // The progress range for the pages counted.
    virtual uint16_t begin(uint16_t textPages, uint16_t dataPages) = 0;
    virtual void programDataFlash(bool& ok, uint16_t& progress, eIProgress* dialog, uint16_t flashOffset,
                                  uint16_t flashSize, const uint8_t* data, uint16_t size, uint16_t quota) = 0;
    virtual void progremTextFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* image,
                                  uint16_t textPages) = 0;
    virtual void progremTextureFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* data,
                                     uint32_t size) = 0;
};

// What the upgrade asks of the main frame; the frame installs it, and without one the upgrade
// runs as without a main frame.
class eIUpgradeHost {
public:
    virtual ~eIUpgradeHost() = default;
    virtual wxWindow* frame() = 0;
    virtual void clearUndo() = 0;
    // Pane 0 "FW UPGRADE", black on white, the status bar repainted at once.
    virtual void showUpgradePane() = 0;
    virtual bool saveDesktops(const wxString& path) = 0;
    virtual void setConfigurationVersion(uint16_t version, uint8_t minor) = 0;
    virtual void loadDesktops(const wxString& path) = 0;
    virtual void showVersionPanes() = 0;
    // Lets the frame repaint while the GUI thread is busy.
    virtual void repaint() = 0;
};
void installUpgradeHost(eIUpgradeHost* host);
eIUpgradeHost* upgradeHost();

// Data images in the order the walk writes them.
enum eDataImage { dataVariables, dataTables, dataLogRequests, dataNames, dataEngineChannels, dataImageCount };

constexpr uint32_t dataPageSize = 256;
constexpr uint32_t textPageSize = 512;
constexpr uint32_t dataFlashSize = 0x10000;
// The largest quota a data image may have: the sending worker's page buffer.
constexpr uint32_t dataImageRoom = 32768;
constexpr uint32_t engineChannelBlockSize = 4096;
constexpr uint32_t logRequestBlockSize = 1024;
// The newest firmware configuration version this program runs with.
constexpr uint16_t newestSupportedFirmware = 84;

// Sends every page to a device in bootloader mode: items 90 (text), AC (texture), 91 (data).
class eFirmwareUpgraderWorker : public eIFirmwareUpgraderWorker {
public:
    eFirmwareUpgraderWorker(eTransport& transport, const eFamilyBuild& family, uint16_t configurationVersion);
    uint16_t begin(uint16_t textPages, uint16_t dataPages) override;
    void programDataFlash(bool& ok, uint16_t& progress, eIProgress* dialog, uint16_t flashOffset, uint16_t flashSize,
                          const uint8_t* data, uint16_t size, uint16_t quota) override;
    void progremTextFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* image,
                          uint16_t textPages) override;
    void progremTextureFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* data,
                             uint32_t size) override;

private:
    eTransport& transport;
    eFamilyBuild family;
    uint16_t version;
    std::vector<uint8_t> page;
};

class eFirmwareUpgrader : public eFirmwareUpgraderBase {
public:
    explicit eFirmwareUpgrader(const eFamilyBuild& family = programFamilyBuild()) : family(family) {}

    // The loaded firmware and the working configuration's images through the worker; the final
    // ok flag. False before any transfer without a family, or when an image does not fit its
    // flash area.
    bool programFirmware(eIFirmwareUpgraderWorker& worker, const wxString& message, wxWindow* parent);
    // The layout for the family; without one a message, and the table stays zero.
    bool setFlashLayout();
    // The engine-channel block of the display family into the 4,096-byte buffer; its size.
    uint32_t buildEcuChannelBlock(uint8_t* block) const;
    // The log requests of the engine-control unit, 0xFF where none.
    void buildLogRequestBlock(uint8_t* block) const;
    // The size, quota and flash area of each image fit; else the message is shown.
    bool checkImagesFit(const uint32_t sizes[dataImageCount], const uint32_t quotas[dataImageCount]) const;
    // The loaded program image and the working configuration's images fit their flash areas
    // (the layout set); else the message is shown. Runs before anything goes to the device.
    bool imagesFit();

    // The firmware version rules for the file just loaded and the connected device.
    bool checkVersionGates(const eCommunication& comm);
    // The whole upgrade, a file dialog first when the name is empty; shows "Firmware upgrade
    // failed" on a false result once the device was addressed. A file or device refused
    // before that keeps the link as it was, with the refusal's own message.
    bool upgradeFirmware(eCommunication& comm, eTransport& transport, eDeviceRecord& device, wxWindow* parent,
                         const wxString& fileName);
    bool upgradeFirmware2(eCommunication& comm, eTransport& transport, eDeviceRecord& device,
                          const wxString& fileName, wxWindow* parent);

    static eFirmwareTarget upgradeTarget();

    eFamilyBuild family;
    // Per image: flash area size and offset, in bytes.
    uint16_t flashSize[dataImageCount] = {};
    uint16_t flashOffset[dataImageCount] = {};
    // The configuration version the layout and the images are for; 0: the loaded definitions'.
    uint16_t configurationVersion = 0;
    // Set by upgradeFirmware2 once it starts on the device (after the file and every check
    // that can refuse).
    bool deviceAddressed = false;
    // Pauses of the procedure, in ms (tests on the virtual clock keep them).
    int bootloaderWaitMs = 300;
    int endWaitMs = 500;

private:
    uint16_t workingVersion() const;
};
