#include "core/firmware_upgrader_base.h"

#include "core/crc16.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/defs.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr uint8_t firmwareMagic[4] = {'f', 'w', 'h', '1'};

// Closes the file on every way out of the load.
struct eFileCloser {
    std::FILE* file;
    ~eFileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

bool allDigits(const wxString& text)
{
    if (text.empty())
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A whole decimal number that fits the 16-bit version.
bool readNumber(const wxString& text, unsigned& value)
{
    if (!allDigits(text))
        return false;
    value = 0;
    for (wxUniChar c : text) {
        value = value * 10 + unsigned(c.GetValue() - '0');
        if (value > 0xFFFF)
            return false;
    }
    return true;
}

// The leading digits of text, modulo 10 (0 when there are none).
uint8_t leadingDigitsMod10(const wxString& text)
{
    uint8_t last = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            break;
        last = uint8_t(c.GetValue() - '0');
    }
    return last;
}

} // namespace

bool parseFirmwareVersionFromFileName(const wxString& fileName, uint16_t& version, uint8_t& subVersion)
{
    // Only the file's own name: an underscore in a folder name must not count.
    const wxString name = wxFileName(fileName).GetFullName();
    const size_t p1 = name.find('_');
    if (p1 == wxString::npos)
        return false;
    const size_t p2 = name.find('_', p1 + 1);
    if (p2 == wxString::npos)
        return false;
    const size_t p3 = name.find('_', p2 + 1);
    unsigned major = 0;
    if (p3 == wxString::npos) {
        if (!readNumber(name.substr(p1 + 1, p2 - p1 - 1), major))
            return false;
        version = uint16_t(major);
        subVersion = leadingDigitsMod10(name.substr(p2 + 1));
        return true;
    }
    unsigned high = 0;
    unsigned low = 0;
    if (!readNumber(name.substr(p1 + 1, 1), high) || !readNumber(name.substr(p2 + 1, 3), low) ||
        name.substr(p2 + 1, 3).length() != 3)
        return false;
    version = uint16_t(high * 1000 + low);
    subVersion = leadingDigitsMod10(name.substr(p3 + 1));
    return true;
}

eFirmwareUpgraderBase::eFirmwareUpgraderBase() : header(firmwareHeaderRoom, 0), image(firmwareImageRoom, 0xFF) {}

bool eFirmwareUpgraderBase::checkFirmware(wxString& error, const eFirmwareTarget&)
{
    error.clear();
    return true;
}

bool eFirmwareUpgraderBase::fail(const wxString& error)
{
    thePrompt().messageBox(error, productTitle, wxOK | wxICON_ERROR, nullptr);
    version = 0;
    imageLength = 0;
    return false;
}

bool eFirmwareUpgraderBase::loadFirmwareFile(const wxString& fileName, const eFirmwareTarget& target)
{
    version = 0;
    imageLength = 0;
    eFileCloser file{std::fopen(fileName.fn_str(), "rb")};
    std::fill(image.begin(), image.end(), 0xFF);
    std::fill(header.begin(), header.end(), 0);
    if (!file.file)
        return false;

    struct stat info {};
    if (fstat(fileno(file.file), &info) != 0 || !S_ISREG(info.st_mode))
        return fail("Read file error.");
    const uint64_t fileSize = uint64_t(info.st_size);
    if (fileSize <= firmwareHeaderFixedSize)
        return fail("File corrupted.");

    if (std::fread(header.data(), 1, firmwareHeaderFixedSize, file.file) != firmwareHeaderFixedSize)
        return fail("Read file error.");
    if (std::memcmp(header.data(), firmwareMagic, 4) != 0)
        return fail("Wrong file header.");
    const size_t headerSize = firmwareHeaderFixedSize + firmwareExtensionBlockSize * extensionBlockCount();
    const size_t extensionSize = headerSize - firmwareHeaderFixedSize;
    if (extensionSize &&
        std::fread(header.data() + firmwareHeaderFixedSize, 1, extensionSize, file.file) != extensionSize)
        return fail("Read file error.");

    if (formatVersion() >= 2) {
        const uint16_t stored = headerCrc();
        header[6] = header[7] = 0;
        if (calculateCrc16(header.data(), headerSize) != stored)
            return fail("Wrong CRC of the firmware file header.");
    }

    const int required = requiredProgramMajor() * 256 + requiredProgramMinor();
    if (target.informationPresent && target.programMajor * 256 + target.programMinor < required)
        return fail(wxString::Format("This firmware requires Kestrel Desk version %i.%i or newer.\nPlease download it "
                                     "from ",
                                     requiredProgramMajor(), requiredProgramMinor()) +
                    makerWebAddress);
    if (formatVersion() > 2)
        return fail(wxString::Format("The firmware file format V%i is not supported by the application.\nPlease "
                                     "download the latest version from ",
                                     formatVersion()) +
                    makerWebAddress);
    if (architecture() != target.architecture)
        return fail("This firmware is not compatible with such device (arch mismatch).");
    wxString error;
    if (!checkFirmware(error, target))
        return fail(error);

    const uint64_t imageBytes = fileSize - headerSize;
    if (imageBytes < imageLengthField())
        return fail("Firmware file is truncated.");
    if (imageBytes > imageLengthField())
        return fail("Firmware file has junk at the end.");
    if (imageBytes > firmwareImageRoom)
        return fail("Firmware file too large.");
    // Nothing to program: verifying and starting an empty image would only look like success.
    if (imageBytes == 0)
        return fail("Firmware file contains no image.");

    if (firmwareVersionField() != 0) {
        version = uint16_t(firmwareVersionField() / 10);
        subVersion = uint8_t(firmwareVersionField() % 10);
    } else if (!parseFirmwareVersionFromFileName(fileName, version, subVersion)) {
        return fail("Could not parse firmware version from the file name.");
    }
    if (version < target.minimumFirmwareMajor)
        return fail(wxString::Format("This device requires firmware version %i.0 or later.",
                                     target.minimumFirmwareMajor));

    if (std::fread(image.data(), 1, size_t(imageBytes), file.file) != imageBytes)
        return fail("Read file error.");
    if (calculateCrc16(image.data(), size_t(imageBytes)) != imageCrc())
        return fail("Wrong CRC of the firmware file.");
    imageLength = uint32_t(imageBytes);
    return true;
}
