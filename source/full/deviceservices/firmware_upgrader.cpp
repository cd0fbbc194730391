#include "full/deviceservices/firmware_upgrader.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/compact/maker_server.h"
#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/device_access.h"
#include "core/device_manager.h"
#include "core/live_log.h"
#include "core/transport.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"
#include "platform/folders.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <cstring>

namespace {

eIUpgradeHost* installedHost = nullptr;

const char* const imageNames[dataImageCount] = {"variables", "tables", "log requests", "names", "engine channels"};

uint32_t pagesOf(uint64_t bytes, uint32_t pageSize) { return uint32_t((bytes + pageSize - 1) / pageSize); }

void advance(eIProgress* dialog, uint16_t& progress)
{
    if (dialog)
        dialog->update(progress);
    ++progress;
}

bool validChannel(uint16_t channel) { return channel < 1024; }

} // namespace

void installUpgradeHost(eIUpgradeHost* host) { installedHost = host; }
eIUpgradeHost* upgradeHost() { return installedHost; }

// ---- the worker that sends ------------------------------------------------------------------

eFirmwareUpgraderWorker::eFirmwareUpgraderWorker(eTransport& transport, const eFamilyBuild& family,
                                                 uint16_t configurationVersion)
    : transport(transport), family(family), version(configurationVersion), page(dataImageRoom, 0)
{
}

uint16_t eFirmwareUpgraderWorker::begin(uint16_t textPages, uint16_t dataPages)
{
    return uint16_t(std::min<uint32_t>(uint32_t(textPages) + dataPages, 0xFFFF));
}

void eFirmwareUpgraderWorker::progremTextFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* image,
                                               uint16_t textPages)
{
    tracePrintf(" --- progremTextFlash(): numTextPages:%4i\n", int(textPages));
    for (uint32_t i = 0; ok && i < textPages; ++i) {
        advance(dialog, progress);
        if (installedHost)
            installedHost->repaint();
        ePacketBuffer packet;
        packet.beginItem(0x90);
        packet.addU16(uint16_t(i));
        packet.addBytes(image + textPageSize * i, textPageSize);
        packet.endItem();
        ok = transport.sendPacket(packet, 1);
    }
}

void eFirmwareUpgraderWorker::progremTextureFlash(bool& ok, uint16_t& progress, eIProgress* dialog,
                                                  const uint8_t* data, uint32_t size)
{
    if (version < 43 || !family.zdx || size == 0)
        return;
    tracePrintf(" --- programTextureFlash(): size:%4i\n", int(size));
    const uint32_t pages = pagesOf(size, dataPageSize);
    for (uint32_t i = 0; ok && i < pages; ++i) {
        advance(dialog, progress);
        // The last page holds the end of the textures and zeros: nothing past them is read.
        uint8_t bytes[dataPageSize] = {};
        const uint32_t from = dataPageSize * i;
        std::memcpy(bytes, data + from, std::min(dataPageSize, size - from));
        ePacketBuffer packet;
        packet.beginItem(0xAC);
        packet.addU32(from);
        packet.addBytes(bytes, dataPageSize);
        packet.endItem();
        ok = transport.sendPacket(packet, 1);
    }
}

void eFirmwareUpgraderWorker::programDataFlash(bool& ok, uint16_t& progress, eIProgress* dialog, uint16_t offset,
                                               uint16_t areaSize, const uint8_t* data, uint16_t size,
                                               uint16_t quota)
{
    tracePrintf(" --- programDataFlash(): flashOffset:%4i K, flashSize:%4i K, size:%4i, quota:%4i\n",
                int(offset / 1024), int(areaSize / 1024), int(size), int(quota));
    // The walk refuses larger images before any packet; this keeps the buffer whole anyway.
    if (quota > dataImageRoom || size > quota) {
        ok = false;
        return;
    }
    std::memcpy(page.data(), data, size);
    std::memset(page.data() + size, 0, quota - size);
    for (uint32_t i = 0; ok && i < quota / dataPageSize; ++i) {
        advance(dialog, progress);
        ePacketBuffer packet;
        packet.beginItem(0x91);
        packet.addU8(uint8_t(offset / dataPageSize + i));
        packet.addBytes(page.data() + dataPageSize * i, dataPageSize);
        packet.endItem();
        ok = transport.sendPacket(packet, 1);
    }
}

// ---- the walk over the images ---------------------------------------------------------------

uint16_t eFirmwareUpgrader::workingVersion() const
{
    return configurationVersion ? configurationVersion : g_memoryMap.definitionVersion;
}

bool eFirmwareUpgrader::setFlashLayout()
{
    std::fill(std::begin(flashSize), std::end(flashSize), uint16_t(0));
    std::fill(std::begin(flashOffset), std::end(flashOffset), uint16_t(0));
    auto set = [this](int image, uint16_t size, uint16_t offset) {
        flashSize[image] = size;
        flashOffset[image] = offset;
    };
    if (family.kvq) {
        const bool from80 = workingVersion() >= 80;
        set(dataVariables, from80 ? 0x7000 : 0x3000, 0x0000);
        set(dataTables, from80 ? 0x4000 : 0x8000, from80 ? 0x7000 : 0x3000);
        set(dataLogRequests, 0x1000, 0xB000);
        set(dataNames, 0x4000, 0xC000);
    } else if (family.zdx) {
        set(dataVariables, 0x8000, 0x0000);
        set(dataTables, 0x3000, 0x8000);
        set(dataLogRequests, 0x1000, 0xB000);
        set(dataNames, 0x2800, 0xC000);
        set(dataEngineChannels, 0x1000, 0xF000);
    } else if (family.jqt) {
        set(dataVariables, 0x3000, 0x0000);
        set(dataTables, 0x8000, 0x3000);
        set(dataLogRequests, 0x1000, 0xB000);
        set(dataNames, 0x4000, 0xC000);
    } else {
        thePrompt().messageBox("This platform does not support firmware upgrade.", productTitle, wxOK | wxCENTRE,
                               nullptr);
        return false;
    }
    return true;
}

uint32_t eFirmwareUpgrader::buildEcuChannelBlock(uint8_t* block) const
{
    std::memset(block, 0, engineChannelBlockSize);
    if (family.kvq || !family.zdx)
        return 0;
    const uint16_t first = g_logMap.findChannel("ecu.rpm");
    const uint16_t end = g_logMap.findChannel("ecu.end");
    const uint16_t flagsFirst = g_logMap.findChannel("ecu.errorFlags");
    const uint16_t flagsLast = g_logMap.findChannel("ecu.flags5");
    if (!validChannel(first) || !validChannel(end) || !validChannel(flagsFirst) || !validChannel(flagsLast) ||
        flagsLast < flagsFirst || end < first)
        return 0;
    const uint32_t bytes = 4u * uint32_t(end - first);
    if (bytes > engineChannelBlockSize)
        return 0;
    for (uint32_t channel = first; channel < end; ++channel) {
        uint8_t* entry = block + 4 * (channel - first);
        const bool flag = channel >= flagsFirst && channel <= flagsLast;
        const uint8_t word[4] = {uint8_t(flag ? 0xFF : 0x7F), 0xFF, uint8_t(flag ? 0x00 : 0x80), 0x00};
        std::memcpy(entry, word, 4);
    }
    return pagesOf(bytes, dataPageSize) * dataPageSize;
}

void eFirmwareUpgrader::buildLogRequestBlock(uint8_t* block) const
{
    uint16_t words[logRequestBlockSize / 2];
    std::memset(words, 0xFF, sizeof words);
    uint32_t ranges = 0, groups = 0;
    wxString message;
    if (!g_logMap.prepareLogRequestsToJQT(ranges, groups, words, &message)) {
        tracePrintfWide("Log requests left out of the upgrade: %ls\n", message.wc_str());
        std::memset(words, 0xFF, sizeof words);
    }
    std::memcpy(block, words, logRequestBlockSize);
}

bool eFirmwareUpgrader::checkImagesFit(const uint32_t sizes[dataImageCount],
                                       const uint32_t quotas[dataImageCount]) const
{
    for (int k = 0; k < dataImageCount; ++k) {
        if (quotas[k] <= flashSize[k] && quotas[k] <= dataImageRoom && sizes[k] <= quotas[k] &&
            uint32_t(flashOffset[k]) + flashSize[k] <= dataFlashSize)
            continue;
        const wxString text = wxString::Format(
            "The %s image (%u bytes, room %u bytes) does not fit its flash area of %u bytes.", imageNames[k],
            unsigned(sizes[k]), unsigned(quotas[k]), unsigned(flashSize[k]));
        tracePrintf("%s\n", static_cast<const char*>(text.utf8_str()));
        thePrompt().messageBox(text, productTitle, wxOK | wxCENTRE | wxICON_ERROR, nullptr);
        return false;
    }
    return true;
}

namespace {

struct eDataImages {
    uint32_t sizes[dataImageCount];
    uint32_t quotas[dataImageCount];
};

eDataImages dataImagesOf(uint32_t ecuSize)
{
    eMemoryMap& map = g_memoryMap;
    const eConfigImage& working = map.working();
    return {{std::min<uint32_t>(map.variablesUsed, imageLayout::variablesSize), working.tablesSize(),
             logRequestBlockSize, std::min<uint32_t>(map.namesUsed, imageLayout::namesSize), ecuSize},
            {map.variableQuota, map.tablesQuota, logRequestBlockSize, map.namesQuota, ecuSize}};
}

} // namespace

bool eFirmwareUpgrader::imagesFit()
{
    if (imageLength > firmwareImageRoom || image.size() < firmwareImageRoom) {
        const wxString text = wxString::Format("The firmware image (%u bytes) does not fit its flash area of %u bytes.",
                                               unsigned(imageLength), unsigned(firmwareImageRoom));
        tracePrintf("%s\n", static_cast<const char*>(text.utf8_str()));
        thePrompt().messageBox(text, productTitle, wxOK | wxCENTRE | wxICON_ERROR, nullptr);
        return false;
    }
    uint8_t ecuBlock[engineChannelBlockSize];
    const eDataImages images = dataImagesOf(buildEcuChannelBlock(ecuBlock));
    return checkImagesFit(images.sizes, images.quotas);
}

bool eFirmwareUpgrader::programFirmware(eIFirmwareUpgraderWorker& worker, const wxString& message, wxWindow* parent)
{
    if (imageLength > firmwareImageRoom || image.size() < firmwareImageRoom)
        return false;
    const uint16_t textPages = uint16_t(pagesOf(imageLength, textPageSize));
    uint8_t ecuBlock[engineChannelBlockSize];
    const uint32_t ecuSize = buildEcuChannelBlock(ecuBlock);
    uint8_t logBlock[logRequestBlockSize];
    buildLogRequestBlock(logBlock);

    eMemoryMap& map = g_memoryMap;
    eConfigImage& working = map.working();
    const uint32_t textureSize = std::min<uint32_t>(working.textureBankSize, imageLayout::texturesSize);
    const uint64_t dataPages = uint64_t(pagesOf(textureSize, dataPageSize)) + pagesOf(ecuSize, dataPageSize) +
                               pagesOf(map.namesQuota, dataPageSize) + pagesOf(map.tablesQuota, dataPageSize) +
                               pagesOf(map.variableQuota, dataPageSize) + 4;
    const uint16_t range = worker.begin(textPages, uint16_t(std::min<uint64_t>(dataPages, 0xFFFF)));
    std::unique_ptr<eIProgress> dialog =
        thePrompt().progress(productTitle, message, range, wxPD_APP_MODAL | wxPD_AUTO_HIDE, parent);

    if (!setFlashLayout())
        return false;
    const eDataImages images = dataImagesOf(ecuSize);
    const uint32_t* sizes = images.sizes;
    const uint32_t* quotas = images.quotas;
    if (!checkImagesFit(sizes, quotas))
        return false;
    const uint8_t* data[dataImageCount] = {working.variables(), working.tables(), logBlock, working.names(),
                                           ecuBlock};

    bool ok = true;
    uint16_t counter = 0;
    worker.progremTextFlash(ok, counter, dialog.get(), image.data(), textPages);
    worker.progremTextureFlash(ok, counter, dialog.get(), working.bytes + imageLayout::texturesOffset, textureSize);
    for (int k = 0; k < dataImageCount; ++k)
        worker.programDataFlash(ok, counter, dialog.get(), flashOffset[k], flashSize[k], data[k], uint16_t(sizes[k]),
                                uint16_t(quotas[k]));
    return ok;
}

// ---- the upgrade ----------------------------------------------------------------------------

eFirmwareTarget eFirmwareUpgrader::upgradeTarget()
{
    eFirmwareTarget target;
    target.architecture = 2;
    return target;
}

bool eFirmwareUpgrader::checkVersionGates(const eCommunication& comm)
{
    auto refuse = [](const wxString& text) {
        thePrompt().messageBox(text, productTitle, wxOK | wxICON_WARNING, nullptr);
        return false;
    };
    const int v = version;
    if (v > newestSupportedFirmware)
        return refuse(wxString::Format("Firmware v%i is not supported by this software.\nDownload latest software "
                                       "version from ",
                                       v) +
                      makerServerAddress());
    if (comm.bootloaderVersion >= 10) {
        if (family.zdx) {
            if (v < 53)
                return refuse(wxString::Format(
                    "Your device has bootloader BL%i, that requires firmware v53.0 or later.", comm.bootloaderVersion));
        } else if (family.kvq) {
            return refuse(wxString::Format("Your device has bootloader BL%i, that is not supported by this "
                                           "software.\nDownload latest software version from ",
                                           comm.bootloaderVersion) +
                          makerServerAddress());
        } else {
            return g_adapterManager.checkFirmwareCompatibility(uint16_t(v));
        }
    }
    if (family.kvq) {
        if ((comm.variant & 1) && v < 52)
            return refuse("Your KVQ-16 AS requires firmware v52.3 or later.");
        if (!(comm.variant & 1) && ((comm.flags >> 2) & 7) >= 2 && v < 31)
            return refuse("Your KVQ-16 hardware version is HW3.\nIt requires firmware v31.0 or later.");
    }
    return g_adapterManager.checkFirmwareCompatibility(uint16_t(v));
}

bool eFirmwareUpgrader::upgradeFirmware(eCommunication& comm, eTransport& transport, eDeviceRecord& device,
                                        wxWindow* parent, const wxString& fileName)
{
    // A program of no family upgrades nothing: said before a file is asked for.
    if (!family.kvq && !family.zdx && !family.jqt)
        return setFlashLayout();
    wxString path = fileName;
    if (path.empty()) {
        path = thePrompt().fileDialog("Load Firmware", eFolders::join(eFolders::perUserFolder(), "FIRMWARE"), "",
                                      "Firmware File (*.bin)|*.bin", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                      installedHost ? installedHost->frame() : parent);
        if (path.empty())
            return false;
    }
    const bool result = upgradeFirmware2(comm, transport, device, path, parent);
    if (!result && !deviceAddressed) {
        // Nothing was sent: the link is as it was, and the status bar says so again (a refusal
        // after the upgrade pane was shown leaves "FW UPGRADE" there otherwise).
        comm.updateConnectionStatus(comm.isConnected());
        return false;
    }
    comm.updateConnectionStatus(result);
    if (!result)
        showMessageBox("Firmware upgrade failed", wxOK | wxICON_ERROR);
    else
        showMessageBox(wxString::Format("Firmware upgrade finished: %s runs firmware v%i.%i.", productShortName,
                                        int(version), int(subVersion)),
                       wxOK | wxICON_INFORMATION);
    return result;
}

bool eFirmwareUpgrader::upgradeFirmware2(eCommunication& comm, eTransport& transport, eDeviceRecord& device,
                                         const wxString& fileName, wxWindow* parent)
{
    deviceAddressed = false;
    if (!loadFirmwareFile(fileName, upgradeTarget())) {
        // An unreadable file has no message of the reader's own.
        if (!wxFileName::FileExists(fileName))
            showMessageBox(wxString::Format("Failed to open the firmware file '%s'.", fileName), wxOK | wxICON_ERROR);
        return false;
    }
    if (!checkVersionGates(comm))
        return false;
    // Without a layout nothing could be programmed: the device is not restarted into a
    // bootloader it would then stay in.
    if (!setFlashLayout())
        return false;

    comm.lock();
    comm.pauseCommThread();
    const wxString deviceFolder = theDeviceManager.getCurrentDeviceDirectory();
    const wxString desktopsPath = deviceFolder + "desktops.kvqlayout";
    eIUpgradeHost* host = installedHost;
    const bool inBootloader = (comm.flags & 1) != 0;
    bool result = true;

    if (host) {
        host->clearUndo();
        host->showUpgradePane();
        wxString projectPath;
        if (!inBootloader) {
            projectPath = g_memoryMap.projectPath;
            // Reopening the temporary file would name the project after it.
            const wxString projectName = g_memoryMap.getProjectName();
            wxLogStatus("Save temporary project");
            const wxString temporary = eFolders::join(eFolders::perUserFolder(), "tempProject.kvq");
            const wxDateTime now = wxDateTime::Now();
            eFolders::ensureFolder(deviceFolder);
            wxFileName backup(deviceFolder + wxString::Format("%d%02d%02d_%02d%02d_%02d_FIRMWARE_UPGRADE.kvq",
                                                              now.GetYear(), int(now.GetMonth()) + 1, now.GetDay(),
                                                              now.GetHour(), now.GetMinute(), now.GetSecond()));
            backup.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            // The work is secured before anything changes: a failed save stops the upgrade.
            if (!g_memoryMap.saveProjectFile(temporary, true) ||
                !g_memoryMap.saveProjectFile(backup.GetFullPath(), true)) {
                tracePrintf("FirmwareUpgrade: project not saved, upgrade not started\n");
                result = false;
            }
            if (result) {
                host->saveDesktops(desktopsPath);
                host->setConfigurationVersion(version, subVersion);
                g_memoryMap.openProject(temporary, false);
                g_memoryMap.setProjectName(projectName);
            }
        } else {
            host->saveDesktops(desktopsPath);
            host->setConfigurationVersion(version, subVersion);
            g_memoryMap.takeReferenceImage(false);
        }
        if (result)
            g_memoryMap.setProjectPath(projectPath);
    } else {
        g_memoryMap.takeReferenceImage(false);
    }

    // The images are checked in the new configuration before the device leaves its firmware:
    // a refusal leaves it running.
    if (result && !imagesFit()) {
        tracePrintf("FirmwareUpgrade: the images do not fit, upgrade not started\n");
        result = false;
    }
    if (result) {
        deviceAddressed = true;
        wxLogStatus("Entering bootloader");
        if (eCommThread* thread = comm.commThread())
            thread->clearLogStreamData();
        theLiveLog().logRunning = true;
        if (!comm.sendBootloaderCommand()) {
            tracePrintf("Could not send gotoBootLoader message.\n");
            showMessageBox("Could not send gotoBootLoader message.", wxOK | wxICON_ERROR);
            result = false;
        }
    }
    if (result) {
        clockSleepMs(uint64_t(bootloaderWaitMs));
        wxLogStatus("waitForCANbus");
        if (!comm.selectAfterUpgrade(device)) {
            tracePrintf("Can't connect to the bootloader\n");
            result = false;
        } else if (!checkKeyQuietly(comm, transport)) {
            tracePrintf("Can't unlock the bootloader protection\n");
            result = false;
        }
    }
    if (result) {
        const bool traceWas = eTransport::sendTraceOn.load();
        eTransport::sendTraceOn = false;
        wxLogStatus("Sync success");
        const wxString message =
            wxString::Format("Firmware of your %s device is upgrading.\nDo not turn off your computer nor %s device!",
                             productShortName, productShortName);
        eFirmwareUpgraderWorker worker(transport, family, workingVersion());
        if (programFirmware(worker, message, parent)) {
            result = transport.sendCommandItem(0x01, 1);
            if (!result)
                tracePrintf("FirmwareUpgrade: can't send upgrade end command\n");
        } else {
            tracePrintf("FirmwareUpgrade: upgrade worker failed\n");
            result = false;
        }
        clockSleepMs(uint64_t(endWaitMs));
        eTransport::sendTraceOn = traceWas;
        wxLogStatus("Firmware updated.");
        if (result) {
            if (!comm.selectAfterUpgrade(device)) {
                tracePrintf("Can't connect to the new firmware\n");
                result = false;
            } else {
                if (host)
                    host->showVersionPanes();
                if (!checkKeyQuietly(comm, transport)) {
                    tracePrintf("Can't unlock the new firmware protection\n");
                    result = false;
                }
            }
        }
    }

    comm.unlock();
    comm.resumeCommThread();
    comm.flushAdapter(false);
    if (host)
        host->loadDesktops(desktopsPath);
    theDeviceManager.setUpgradePromptHandled();
    return result;
}
