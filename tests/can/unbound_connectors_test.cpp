// The PEAK and Kvaser connectors with their library missing or lacking a function: both
// must behave exactly as the unbound connector, calling nothing of a loaded library.
// The loader reads LD_LIBRARY_PATH only at process start, so each case runs this test
// binary again with another library folder; the child tests skip in an ordinary run.
#include "can/kvaser/kvaser_connector.h"
#include "can/pcan/peak_connector.h"

#include "support/fake_adapter_libraries.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

TEST(UnboundConnectors, MissingOrIncompleteLibrariesLeaveThemUnbound)
{
    for (const char* variant : {"none", "lacking"}) {
        SCOPED_TRACE(variant);
        std::string output;
        int status = eFakeLibraries::runTestsWithLibraryFolder(eFakeLibraries::folder(variant), variant,
                                                               "UnboundChild.*", &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("[       OK ] UnboundChild.Peak"), std::string::npos) << output;
        EXPECT_NE(output.find("[       OK ] UnboundChild.Kvaser"), std::string::npos) << output;
        EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    }
}

namespace {

// In the child: checks that the folder holds what the variant says.
void expectVariantLibraries(const std::string& variant, bool loaded, bool lacksFunction)
{
    if (variant == "none") {
        EXPECT_FALSE(loaded);
    } else {
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(lacksFunction);
    }
}

} // namespace

TEST(UnboundChild, Peak)
{
    const std::string variant = eFakeLibraries::childVariant();
    if (variant.empty())
        GTEST_SKIP() << "runs in a child process of UnboundConnectors";
    eScopedVirtualClock clock;
    eFakePcanBasic fake;
    expectVariantLibraries(variant, fake.loaded(), !fake.exports("CAN_GetErrorText"));
    fake.addChannel(pcanUsbBus1);

    PeakConnector peak;
    {
        eTraceCapture trace;
        EXPECT_EQ(peak.loadDLL(), loadNoAdapter);
        EXPECT_EQ(trace.text(), "Initializing PCAN:\n"
                                "   availability(USBBUS1): status=0x10000, isAvailable=0\n"
                                "   availability(LANBUS1): status=0x10000, isAvailable=0\n"
                                "pcan.Initialize: 0x00010000: PCAN_ERROR_UNKNOWN \n");
    }
    EXPECT_FALSE(peak.isOpen());
    uint8_t bytes[9] = {};
    EXPECT_FALSE(peak.writeBuffer(0x50, bytes, 9, true));
    EXPECT_FALSE(peak.writeCommand(1));
    EXPECT_FALSE(peak.writeDataN(0x50, 8, 0, 0, 0, 0, 0, 0, 0, 0));
    uint8_t data[8];
    int count = -1;
    int16_t error = 0;
    EXPECT_FALSE(peak.read(data, 1, false, 500, &count, nullptr, nullptr, &error));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 1);
    peak.setListenOnly(true);
    peak.setSpeed(canSpeed250k);
    peak.setFilter(0x50, 0x53);
    peak.flush();
    peak.uninitialize();
    EXPECT_EQ(peak.getCANbusStatusText(), "OK");
    EXPECT_EQ(peak.getName(), "PCAN-USB");
    EXPECT_EQ(peak.getMaxTransferSize(), 0xF000);
    // Nothing of an incomplete library was called.
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_EQ(fake.readCount(), 0);
}

TEST(UnboundChild, Kvaser)
{
    const std::string variant = eFakeLibraries::childVariant();
    if (variant.empty())
        GTEST_SKIP() << "runs in a child process of UnboundConnectors";
    eScopedVirtualClock clock;
    eFakeCanlib fake;
    expectVariantLibraries(variant, fake.loaded(), !fake.exports("canFlushTransmitQueue"));
    fake.setChannels(1);

    KvaserConnector kvaser;
    {
        eTraceCapture trace;
        EXPECT_EQ(kvaser.loadDLL(), loadNoAdapter);
        EXPECT_EQ(trace.text(), "kvaser.Initialize, canOpenChannel, canERR_DYNALOAD (-16)\n");
    }
    EXPECT_FALSE(kvaser.isOpen());
    EXPECT_EQ(kvaser.getCANbusStatusText(), "OK");
    uint8_t bytes[9] = {};
    {
        eTraceCapture trace;
        EXPECT_FALSE(kvaser.writeBuffer(0x50, bytes, 9, true));
        EXPECT_EQ(trace.text(), "kvaser.writeBuffer, canERR_DYNALOAD (-16)\n");
    }
    EXPECT_EQ(kvaser.getCANbusStatusText(), "Error");
    EXPECT_EQ(kvaser.getCANbusStatusText(), "OK");
    EXPECT_FALSE(kvaser.writeCommand(1));
    EXPECT_FALSE(kvaser.writeDataN(0x50, 8, 0, 0, 0, 0, 0, 0, 0, 0));
    uint8_t data[8];
    int count = -1;
    int16_t error = -1;
    const uint64_t start = clockNowMs();
    EXPECT_FALSE(kvaser.read(data, 1, false, 100, &count, nullptr, nullptr, &error));
    EXPECT_GE(clockNowMs() - start, 100u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 0);
    kvaser.setListenOnly(true);
    kvaser.setSpeed(canSpeed250k);
    kvaser.setFilter(0x50, 0x53);
    kvaser.flush();
    kvaser.uninitialize();
    EXPECT_EQ(kvaser.getName(), "Kvaser");
    EXPECT_EQ(kvaser.getMaxTransferSize(), 256);
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_EQ(fake.readCount(), 0);
}
