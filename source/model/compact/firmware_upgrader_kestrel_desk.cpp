/*
 * Takes one device from its running firmware through its bootloader to new firmware. upgradeDevice
 * drives the steps: the file is checked against a target built from the device, enterBootloader
 * switches the device over and fetches the bootloader's descriptor, and programFirmware sends the
 * image in pages of the size that descriptor gives. The order matters, because the page size is
 * known only after the switch, and a file that does not fit must be refused before it. Failures
 * come back as false, mostly with a text in the error argument.
 */
#include "model/compact/firmware_upgrader_kestrel_desk.h"

#include "model/compact/kd_buffer_protocol.h"
#include "model/compact/kd_device.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <wx/defs.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <vector>

namespace {

// The 8-bit bytes of a text (ISO-8859-1; other characters become "?").
std::string latin1(const wxString& text)
{
    std::string bytes;
    for (wxUniChar c : text)
        bytes += c.GetValue() < 256 ? char(c.GetValue()) : '?';
    return bytes;
}

void traceDuration(uint64_t startMs)
{
    const std::string colons(54, ':');
    tracePrintf("%s\n", colons.c_str());
    tracePrintf("             %.1f seconds\n", double(clockNowMs() - startMs) / 1000.0);
    tracePrintf("%s\n", colons.c_str());
}

} // namespace

uint8_t kdDeviceTypeFromName(const wxString& name)
{
    // The one table of the maker's device types, read backwards.
    for (int code = 0; code < firmwareAnyDeviceType; ++code) {
        const wxString known = kdDeviceTypeName(uint8_t(code));
        // The text "unknown" is never matched, so a device with that name gives 255 instead of the
        // first code that happens to carry it.
        if (known != "unknown" && known == name)
            return uint8_t(code);
    }
    return firmwareAnyDeviceType;
}

eFirmwareTarget kdFirmwareTarget(const eKDDevice& device)
{
    eFirmwareTarget t;
    t.architecture = device.descriptor[1];
    // Identity byte 5 is taken as the type code only when byte 3 is zero. Otherwise the type stays
    // 0 and is marked as not known, which sends checkFirmware to the device name instead.
    t.deviceTypeKnown = device.identity[3] == 0 ? 1 : 0;
    t.deviceType = device.identity[3] == 0 ? device.identity[5] : 0;
    t.deviceName = device.typeName;
    t.minimumFirmwareMajor = device.info.lowestFirmwareMajor;
    t.informationPresent = 1;
    t.programMajor = uint8_t(programVersionMajor);
    t.programMinor = uint8_t(programVersionMinor);
    return t;
}

// The first rule that applies decides: a target without information or an image for any device
// type passes, an image that requires program major 2 or later is matched by device name, and an
// older one by type code.
bool eFirmwareUpgraderKestrelDesk::checkFirmware(wxString& error, const eFirmwareTarget& target)
{
    error.clear();
    if (!target.informationPresent)
        return true;
    if (deviceType() == firmwareAnyDeviceType)
        return true;
    if (requiredProgramMajor() >= 2) {
        const std::string name = latin1(target.deviceName);
        // The 33rd byte stays zero, so an extension that fills all 32 bytes is still terminated.
        // Only the first 32 characters count: of a 40-character device name the last eight are
        // ignored.
        char field[33] = {};
        std::memcpy(field, extension(), 32);
        if (std::strncmp(name.c_str(), field, 32) != 0) {
            error = "This firmware is not compatible with such device (deviceName mismatch)";
            return false;
        }
        return true;
    }
    if (!target.deviceTypeKnown) {
        // A name missing from the table becomes 255 here. The image's type cannot be 255 at this
        // point, since that case has already passed above, so an unlisted name is refused.
        if (kdDeviceTypeFromName(target.deviceName) != deviceType()) {
            error = "This firmware is not compatible with such device (deviceType from deviceName mismatch)";
            return false;
        }
        return true;
    }
    if (deviceType() != target.deviceType) {
        error = "This firmware is not compatible with such device (deviceType mismatch)";
        return false;
    }
    return true;
}

bool eFirmwareUpgraderKestrelDesk::loadFirmware(wxString& error, const eFirmwareTarget& target)
{
    error.clear();
    // The base does not receive this error argument, so a false result leaves it empty and the
    // caller has to supply a text.
    return loadFirmwareFile(fileName, target);
}

bool eFirmwareUpgraderKestrelDesk::verifyFirmware(unsigned blockSize, eKDBufferProtocol& protocol, wxString& error)
{
    // A block size of zero means that there is nothing to verify, and the upgrade goes on.
    if (blockSize == 0)
        return true;
    if (blockSize < kdFirmwareBlockMinimum || blockSize > kdFirmwareBlockMaximum) {
        error = "Wrong verification block size";
        return false;
    }
    // Sends the first blockSize bytes of the image for the running firmware to judge. The limit of
    // 32768 checked above keeps the cast to 16 bits exact.
    return protocol.sendSetBuffer(KD_BUF_VERIFY_FIRMWARE, image.data(), uint16_t(blockSize), error,
                                  "Verification failed.");
}

// Reports through ok and progressValue, which the caller must initialise: ok is only ever set to
// false here, and progressValue continues from the value passed in. The first page that fails ends
// the transfer.
void eFirmwareUpgraderKestrelDesk::programTextPages(bool& ok, int& progressValue, eIProgress* progress,
                                                    unsigned pages, unsigned pageSize, eKDBufferProtocol& protocol,
                                                    wxString& error)
{
    tracePrintf(" --- progremTextFlash(): numTextPages:%4i\n", int(pages));
    // Two bytes of page number precede the data. The largest body, 32768 + 2 bytes, still fits the
    // 16-bit length of a packet.
    std::vector<uint8_t> body(size_t(pageSize) + 2);
    // The device takes a page at most every millisecond, each after its reply to the one
    // before. The millisecond runs from the page's first frame: a page whose frames take longer
    // on the bus goes out as soon as the last is acknowledged, so the bus stays busy.
    constexpr uint64_t pagePauseNs = 1000000;
    for (unsigned i = 0; i < pages; ++i) {
        if (progress)
            progress->update(++progressValue);
        // High byte first: page 300 is sent as 0x01 0x2C.
        body[0] = uint8_t(i >> 8);
        body[1] = uint8_t(i);
        // Beyond the image the page is 0xFF, as erased flash is.
        const size_t offset = size_t(i) * pageSize;
        // With an image of 1000 bytes and pages of 256, page 3 starts at 768 and takes the last
        // 232 bytes; its other 24 keep the fill value.
        const size_t available = offset < image.size() ? std::min<size_t>(pageSize, image.size() - offset) : 0;
        std::fill(body.begin() + 2, body.end(), 0xFF);
        std::copy_n(image.begin() + long(offset), available, body.begin() + 2);
        const uint64_t sentNs = clockNowNs();
        if (!protocol.sendSetBuffer(KD_BUF_FIRMWARE_PAGE, body.data(), uint16_t(body.size()), error,
                                    "The device has rejected the upgrade.")) {
            ok = false;
            return;
        }
        const uint64_t nowNs = clockNowNs();
        // A page acknowledged after 0.4 ms waits the remaining 0.6 ms; one that took longer than a
        // millisecond does not wait.
        if (nowNs < sentNs + pagePauseNs)
            theClock().sleepNs(sentNs + pagePauseNs - nowNs);
    }
}

bool eFirmwareUpgraderKestrelDesk::programFirmware(unsigned pageSize, eKDBufferProtocol& protocol, wxString& error,
                                                   wxWindow* parent)
{
    if (pageSize < kdFirmwareBlockMinimum || pageSize > kdFirmwareBlockMaximum) {
        error = "Wrong page size.";
        return false;
    }
    // Rounds up so that a partial last page is sent too: 1000 bytes in pages of 256 give 4. The
    // sum is formed in 64 bits so that it cannot wrap for a 32-bit length.
    const unsigned pages = unsigned((uint64_t(imageLength) + pageSize - 1) / pageSize);
    if (pages > kdFirmwareMaximumPages) {
        error = "The firmware image has too many pages for the device's page size.";
        return false;
    }
    const uint64_t startMs = clockNowMs();
    // The range is one step for each page plus the 20 steps of the waiting loop below; the two
    // must change together.
    std::unique_ptr<eIProgress> progress =
        thePrompt().progress(productTitle, "Firmware of your device is upgrading.\nDo not turn off your computer nor device!",
                             int(pages) + 20, promptProgressAppModal | promptProgressAutoHide, parent);
    bool ok = true;
    int progressValue = 0;
    programTextPages(ok, progressValue, progress.get(), pages, pageSize, protocol, error);
    // The closing command goes out only after every page was accepted. It has no refusal text of
    // its own, so a refusal reads "ack failed: 5".
    if (ok)
        ok = protocol.sendSetBuffer(KD_BUF_FIRMWARE_DONE, nullptr, 0, error, wxString());
    // About one second for the device to start its new firmware.
    for (int i = 0; i < 20; ++i) {
        // 20 rounds of 50 ms. They run after an aborted transfer as well, so the progress value
        // still advances by 20.
        clockSleepMs(50);
        if (progress)
            progress->update(++progressValue);
    }
    tracePrintf(ok ? "Firmware upgrade COMPLETE.\n" : "Firmware upgrade ABORTED.\n");
    progress.reset();
    traceDuration(startMs);
    return ok;
}

bool eFirmwareUpgraderKestrelDesk::enterBootloader(eKDDevice& device, bool runsFirmware, eKDBufferProtocol& protocol,
                                                   wxString& error)
{
    // Verification has to come before the jump: if the device refuses the block, its firmware is
    // still running and nothing has been changed.
    if (runsFirmware) {
        if (!verifyFirmware(device.header().verificationBlockSize, protocol, error))
            return false;
        if (!protocol.gotoBootloader(device, error))
            return false;
    }
    // Needed on both paths, because upgradeDevice takes the bootloader flag and the page size from
    // this descriptor. The protocol's own error text is replaced by the shorter one.
    if (!device.fetchDescriptorAndVariables(protocol, error)) {
        error = "Failed to get descriptor.";
        tracePrintf("Failed to get descriptor\n");
        return false;
    }
    return true;
}

bool eFirmwareUpgraderKestrelDesk::upgradeDevice(eKDDevice& device, eKDBufferProtocol& protocol, wxString& error,
                                                 wxWindow* parent)
{
    error.clear();
    // The target is built from what was read earlier, before the bootloader's descriptor replaces
    // it.
    if (!loadFirmware(error, kdFirmwareTarget(device))) {
        // The base shows every reason but a file it could not open.
        if (!wxFileName(fileName).IsFileReadable())
            error = "Cannot open the firmware file " + fileName;
        return false;
    }
    // A device already without firmware skips verification and jump, and only its descriptor is
    // fetched.
    if (!enterBootloader(device, device.state != kdStateNoFirmware, protocol, error))
        return false;
    if (!device.checkDescriptor(error)) {
        if (device.state == kdStateNewerProgram)
            thePrompt().messageBox(error, productTitle, wxOK | wxICON_ERROR, parent);
        return false;
    }
    // Last guard before pages are sent: the descriptor must show that the bootloader is answering
    // and not the firmware.
    if (!(device.descriptorFlags() & KD_DESC_NO_FIRMWARE)) {
        error = "Not connected to the Bootloader.";
        tracePrintf("Not connected to the Bootloader.\n");
        return false;
    }
    device.setState(kdStateNoFirmware);
    // In the bootloader's descriptor the variables size is the page size; programFirmware refuses
    // values outside 8 to 32768.
    const bool programmed = programFirmware(device.variablesSize(), protocol, error, parent);
    // A separate text, so that trouble while reconnecting does not overwrite the reason why
    // programming failed.
    wxString readError;
    // The device has to be selected again before it can be read. If it stays silent for 500 ms,
    // only the status text changes and the result of programming still stands.
    if (!protocol.sendSetDevice(device, readError, 500)) {
        device.statusText = "Device disconnected";
        return programmed;
    }
    device.readFromDevice(protocol, readError);
    // Set after the read so that the read cannot replace it.
    if (!programmed)
        device.statusText = "Upgrade failed";
    return programmed;
}
