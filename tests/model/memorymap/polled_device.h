#pragma once
// A rig's device connected and holding the whole image, with the communication thread polling
// its log stream: the start of the tests of device exchanges beside the thread.
#include "model/memorymap/memory_map.h"
#include "core/comm_thread.h"
#include "support/core/full_device_rig.h"

inline bool connectSendAndPoll(eFullDeviceRig& rig)
{
    if (!rig.connect())
        return false;
    rig.comm.afterConnect(nullptr, true);
    if (!g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm))
        return false;
    return rig.comm.commThread() != nullptr && rig.comm.startCommThread();
}
