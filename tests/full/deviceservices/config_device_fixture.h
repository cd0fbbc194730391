#pragma once
// The shipped definition of configuration version 84 on a connected simulated device that
// keeps its whole configuration (image, log requests, calibration, flash).
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_config.h"
#include "support/core/sim_device_image.h"

#include <gtest/gtest.h>

class eConfigDeviceTest : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
    }

    eFullDeviceRig rig;
    eSimDeviceImage image{rig.device};
    eSimDeviceConfig config{rig.device, image};
};
