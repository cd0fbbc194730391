#pragma once
// What the element command tests compare: the used variables of the working image and of a
// simulated device's image, and the names of the undo history's steps; and the device they
// send to.
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_commands.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes workingVariables()
{
    const uint8_t* p = g_memoryMap.working().variables();
    return Bytes(p, p + g_memoryMap.variablesUsed);
}

inline Bytes variablesOf(const eSimDeviceImage& device)
{
    return Bytes(device.image.begin(), device.image.begin() + g_memoryMap.variablesUsed);
}

// Codes of the items the device applied from the first-th on.
inline std::vector<int> itemCodesFrom(const eSimDeviceImage& device, size_t first)
{
    std::vector<int> out;
    for (size_t k = first; k < device.items.size(); k++)
        out.push_back(device.items[k].code);
    return out;
}

inline std::vector<wxString> undoStepNames()
{
    std::vector<wxString> out;
    for (int i = 0; i < g_undoManager.stepCount(); i++)
        out.push_back(g_undoManager.stepName(i));
    return out;
}

// A simulated device that the element commands and the undo history send to while routed.
struct eRoutedDevice {
    void routeCommands()
    {
        previousHistory = g_undoManager.setTransport(&rig.transport);
        previousCommands = setElementCommandTransport(&rig.transport);
    }
    void unrouteCommands()
    {
        setElementCommandTransport(previousCommands);
        g_undoManager.setTransport(previousHistory);
    }
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eTransport* previousHistory = nullptr;
    eTransport* previousCommands = nullptr;
    size_t sent = 0;  // the device's items before the test's own
};
