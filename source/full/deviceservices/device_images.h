#pragma once
// The configuration each device of the list keeps while another one is worked on.
#include <cstdint>
#include <functional>

class eCommunication;

// What switching configuration versions asks of the main frame.
struct eImageSwitchFrame {
    std::function<void()> storeDesktops;
    // True when another version was loaded.
    std::function<bool(uint16_t version)> setConfigurationVersion;
    std::function<void()> loadDesktops;
    std::function<void()> rebuildAllPanes;
};

// The record's image (or, when it holds none, the reference one) becomes the working image,
// under the record's configuration version and with its project path; the unpack's result.
bool loadStoredImage(eCommunication& comm, int index, const eImageSwitchFrame& frame);
// The working image, its version and project path into the record.
void storeCurrentImage(eCommunication& comm, int index);
