#pragma once
// The one reader and checker of device firmware files (".bin"): a little-endian header
// ("fwh1", format version, extension blocks, CRCs, required program version, firmware version,
// image length, architecture, device type) followed by the image. The upgraders of both front
// ends derive from it and may add their own device check through checkFirmware.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// What a firmware file must fit; the caller fills it for each load, unset fields are 0.
struct eFirmwareTarget {
    uint8_t architecture = 0;
    uint8_t deviceTypeKnown = 0;
    uint8_t deviceType = 0;
    wxString deviceName;
    uint8_t minimumFirmwareMajor = 0;
    uint8_t informationPresent = 0;  // when clear, no program-version or device check
    uint8_t programMajor = 0;
    uint8_t programMinor = 0;
};

constexpr size_t firmwareHeaderFixedSize = 20;
constexpr size_t firmwareExtensionBlockSize = 16;
constexpr size_t firmwareHeaderRoom = firmwareHeaderFixedSize + 255 * firmwareExtensionBlockSize;  // 4100
constexpr size_t firmwareImageRoom = 1048576;
constexpr uint8_t firmwareAnyDeviceType = 255;

class eFirmwareUpgraderBase {
public:
    eFirmwareUpgraderBase();
    virtual ~eFirmwareUpgraderBase() = default;

    // The device-specific check, called during loadFirmwareFile after the architecture test.
    // On refusal the reason is left in error.
    virtual bool checkFirmware(wxString& error, const eFirmwareTarget& target);

    // Reads and checks the file. A file that cannot be opened gives false without a message
    // (callers report it); every other failure is shown in a message box. After a failure
    // version and imageLength are 0.
    bool loadFirmwareFile(const wxString& fileName, const eFirmwareTarget& target);

    // Header fields of the loaded file.
    uint8_t formatVersion() const { return header[4]; }
    uint8_t extensionBlockCount() const { return header[5]; }
    uint16_t headerCrc() const { return le16(6); }
    uint8_t requiredProgramMajor() const { return header[8]; }
    uint8_t requiredProgramMinor() const { return header[9]; }
    uint16_t firmwareVersionField() const { return le16(10); }
    uint32_t imageLengthField() const { return uint32_t(le16(12)) | uint32_t(le16(14)) << 16; }
    uint16_t imageCrc() const { return le16(16); }
    uint8_t architecture() const { return header[18]; }
    uint8_t deviceType() const { return header[19]; }
    const uint8_t* extension() const { return header.data() + firmwareHeaderFixedSize; }

    uint16_t version = 0xFFFF;  // firmware major of the loaded file
    uint8_t subVersion = 255;
    uint32_t imageLength = 0xFFFFFFFFu;
    std::vector<uint8_t> header;  // firmwareHeaderRoom bytes
    std::vector<uint8_t> image;   // firmwareImageRoom bytes, 0xFF beyond imageLength

private:
    uint16_t le16(size_t at) const { return uint16_t(header[at] | header[at + 1] << 8); }
    bool fail(const wxString& error);
};

// The version in a firmware file name ("KESTREL_53_2.bin" is 53 and 2, "KESTREL_1_234_5.bin"
// 1234 and 5); only the name counts, not the folders.
bool parseFirmwareVersionFromFileName(const wxString& fileName, uint16_t& version, uint8_t& subVersion);
