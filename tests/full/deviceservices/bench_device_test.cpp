// The bench's full-front-end device against the program's shipped definition: the same layout
// check value, and factory state until a whole configuration has been sent.
#include "model/projectitems/element_kinds_fixture.h"
#include "core/device_access.h"
#include "support/core/bench_full_device.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {
class BenchFullDevice : public ElementKinds {};
} // namespace

TEST_F(BenchFullDevice, CarriesTheShippedLayoutValueAndLeavesFactoryStateAfterAWholeUpload)
{
    loadShipped();
    EXPECT_EQ(g_memoryMap.layoutCrc, benchLayoutCheckValue);

    eFullDeviceRig rig;
    describeBenchFullDevice(rig.device);
    ASSERT_TRUE(rig.connect());
    EXPECT_EQ(rig.comm.deviceState, 1);
    EXPECT_EQ(rig.comm.getVersionText(), "84.5");
    EXPECT_EQ(rig.comm.firmwareCrc, g_memoryMap.layoutCrc);
    ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    ASSERT_TRUE(rig.comm.selectDevice(0, 100));
    EXPECT_EQ(rig.comm.deviceState, 0);
}

TEST_F(BenchFullDevice, PasswordProtectedBenchAdmitsItsPassword)
{
    eFullDeviceRig rig;
    describeBenchFullDevice(rig.device);
    // What sim_bench --password bench computes, from the peer.
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() +
                                "/tests/peers/blowfish_peer.py' digest 67452301EFCDAB8998BADCFE10325476C3D2E1F0 0123 "
                                "03100000000000000320000000000000 62656E63680000000000000000000000 | head -8 | tr -d '\\n'",
                            &out),
              0);
    std::vector<uint8_t> password;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        password.push_back(uint8_t(std::stoi(out.substr(i, 2), nullptr, 16)));
    ASSERT_EQ(password.size(), 32u);
    protectBenchFullDevice(rig.device, password, {});
    ASSERT_TRUE(rig.connect());
    EXPECT_EQ(rig.comm.flags & 0x60, 0x20);
    EXPECT_TRUE(checkPasswordWithDevice(rig.comm, rig.transport, "bench")) << "the program's placeholder digest";
    EXPECT_FALSE(checkPasswordWithDevice(rig.comm, rig.transport, "Bench"));
}
