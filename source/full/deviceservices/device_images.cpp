/*
 * Parks a device's configuration in its list record and brings it back, so that one working image
 * can serve several devices. Both functions leave everything as it is when the index has no
 * record.
 */
#include "full/deviceservices/device_images.h"

#include "model/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/device_record.h"

#include <cstring>

static_assert(sizeof(eConfigImage) <= size_t(configImageSize), "a record keeps a whole image");

bool loadStoredImage(eCommunication& comm, int index, const eImageSwitchFrame& frame)
{
    eDeviceRecord* record = comm.deviceAt(index);
    if (!record)
        return false;
    // 0xFFFF marks a record without a version; the loaded definitions then stay. Otherwise the
    // desktops are stored first, while the old definitions still apply.
    if (record->configVersion != 0xFFFF) {
        if (frame.storeDesktops)
            frame.storeDesktops();
        const bool other = frame.setConfigurationVersion && frame.setConfigurationVersion(record->configVersion);
        if (other) {
            if (frame.loadDesktops)
                frame.loadDesktops();
            if (frame.rebuildAllPanes)
                frame.rebuildAllPanes();
        }
    }
    eConfigImage& working = g_memoryMap.working();
    if (record->imageValid)
        std::memcpy(&working, record->image.data(), sizeof working);
    else
        working = g_memoryMap.reference();
    g_memoryMap.setProjectPath(record->comment);
    return g_memoryMap.unpackImage();
}

void storeCurrentImage(eCommunication& comm, int index)
{
    eDeviceRecord* record = comm.deviceAt(index);
    if (!record)
        return;
    record->configVersion = g_memoryMap.definitionVersion;
    // The image may be shorter than configImageSize, so the buffer is zeroed to give the remaining
    // bytes a defined value.
    std::vector<uint8_t> bytes(size_t(configImageSize), 0);
    std::memcpy(bytes.data(), &g_memoryMap.working(), sizeof(eConfigImage));
    record->setImage(bytes.data());
    record->comment = g_memoryMap.projectPath;
}
