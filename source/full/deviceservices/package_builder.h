#pragma once
// Upgrade packages (".package"): what a firmware upgrade would send (the firmware image of a
// file from the per-user "FIRMWARE" folder with the current configuration's textures and data
// images) collected into one buffer, enciphered with the program's cipher context and written
// behind a firmware file header of architecture 0x82.
#include "full/deviceservices/firmware_upgrader.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class wxWindow;

class eBuildPackageWorker : public eIFirmwareUpgraderWorker {
public:
    uint16_t begin(uint16_t textPages, uint16_t dataPages) override;
    void programDataFlash(bool& ok, uint16_t& progress, eIProgress* dialog, uint16_t flashOffset, uint16_t flashSize,
                          const uint8_t* data, uint16_t size, uint16_t quota) override;
    void progremTextFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* image,
                          uint16_t textPages) override;
    void progremTextureFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* data,
                             uint32_t size) override;
    // Header CRC, cipher, outer header; false (with the message) when the file cannot be made.
    bool writePackage(const wxString& path, uint16_t versionValue);

    const std::vector<uint8_t>& buffer() const { return bytes; }
    // Each image step's pause, in ms.
    int stepPauseMs = 100;

private:
    // False when the bytes would pass the buffer's end (ok is then cleared).
    bool put(bool& ok, const uint8_t* data, uint32_t size, uint32_t room);
    void step(uint16_t& progress, eIProgress* dialog);

    std::vector<uint8_t> bytes;
    uint8_t imageCount = 0;
    uint32_t position = 512;
};

class ePackageBuilder {
public:
    explicit ePackageBuilder(const eFamilyBuild& family = programFamilyBuild()) : upgrader(family) {}
    // Builds and writes the package; false when it was refused or not written.
    bool buildPackage(const wxString& outputPath, wxWindow* parent);
    // Sub-version 0..9, or 255 when cancelled or no file was found.
    uint8_t chooseFirmwareForPackage(uint16_t configurationVersion, wxWindow* parent);

    static wxString firmwareFolder();
    static wxString firmwarePath(uint16_t version, int subVersion);

    eFirmwareUpgrader upgrader;
    // The connected device's firmware major number, preferred when listed (-1: none).
    int deviceFirmwareMajor = -1;
    // Shows the written file in the file manager (tests leave it off).
    bool showInFileManager = true;
    int stepPauseMs = 100;
};
