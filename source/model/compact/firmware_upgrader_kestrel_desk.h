#pragma once
// The compact front end's firmware upgrader: the firmware file check of the base plus the
// compact device check (device name or device type must match), the verification block a
// running device checks before it leaves its firmware, and page-by-page programming through
// the device's bootloader over the buffer protocol. One object per upgrade.
#include "core/firmware_upgrader_base.h"

#include <wx/string.h>

#include <cstdint>

class eIProgress;
class eKDBufferProtocol;
class eKDDevice;
class wxWindow;

// Page sizes and verification block sizes a device may ask for.
constexpr unsigned kdFirmwareBlockMinimum = 8;
constexpr unsigned kdFirmwareBlockMaximum = 32768;
// Page numbers travel in 16 bits.
constexpr unsigned kdFirmwareMaximumPages = 65536;

// The device-type code of a type name that a firmware image or a device may carry; 255 when
// the name is not one of the maker's.
uint8_t kdDeviceTypeFromName(const wxString& name);

// What a firmware file must fit to be programmed into this device.
eFirmwareTarget kdFirmwareTarget(const eKDDevice& device);

class eFirmwareUpgraderKestrelDesk : public eFirmwareUpgraderBase {
public:
    explicit eFirmwareUpgraderKestrelDesk(const wxString& firmwareFile = wxString()) : fileName(firmwareFile) {}

    bool checkFirmware(wxString& error, const eFirmwareTarget& target) override;
    bool loadFirmware(wxString& error, const eFirmwareTarget& target);
    bool verifyFirmware(unsigned blockSize, eKDBufferProtocol& protocol, wxString& error);
    bool programFirmware(unsigned pageSize, eKDBufferProtocol& protocol, wxString& error, wxWindow* parent);
    void programTextPages(bool& ok, int& progressValue, eIProgress* progress, unsigned pages, unsigned pageSize,
                          eKDBufferProtocol& protocol, wxString& error);

    // The verification block and the jump into the bootloader when the firmware runs, then the
    // bootloader's descriptor ("Failed to get descriptor." when it does not come).
    bool enterBootloader(eKDDevice& device, bool runsFirmware, eKDBufferProtocol& protocol, wxString& error);

    // The whole upgrade of one device, in the order the main window runs it: load and check the
    // file, verification and the jump into the bootloader (when firmware runs), the
    // bootloader's descriptor with the page size, programming, then the device selected and
    // read again. True when every page and the final command were accepted.
    bool upgradeDevice(eKDDevice& device, eKDBufferProtocol& protocol, wxString& error, wxWindow* parent);

    wxString fileName;
};
