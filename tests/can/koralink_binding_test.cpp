// The KORALINK binding and the Koralink connector without a usable library: the library
// missing, and a library that exports only twelve of the thirteen names.
#include "can/koralink/koralink_connector.h"
#include "can/koralink/koralink_library.h"

#include "support/fake_adapter_libraries.h"
#include "support/scripted_prompt.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <cstring>

#include <dlfcn.h>

namespace {

struct eUnboundCase {
    const char* name;
    std::string folder;
};

std::vector<eUnboundCase> unboundCases()
{
    return {{"library missing", eFakeLibraries::folder("none")},
            {"twelve of thirteen names", eFakeLibraries::folder("lacking")}};
}

// Calls made into the fake twelve-name library so far (it counts every entry).
int fakeLibraryCalls()
{
    void* module = dlopen((eFakeLibraries::folder("lacking") + "/libKORALINK.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return -1;
    auto calls = reinterpret_cast<int (*)()>(dlsym(module, "fake_koralink_calls"));
    const int n = calls ? calls() : -1;
    dlclose(module);
    return n;
}

} // namespace

TEST(KoralinkBinding, EveryWrapperAnswersFourAndClearsItsOutputsWhileUnbound)
{
    for (const auto& c : unboundCases()) {
        SCOPED_TRACE(c.name);
        KoralinkLibrary library;
        library.load(c.folder);
        EXPECT_FALSE(library.isBound());

        EXPECT_EQ(library.initialize(14, KORALINK_API_VERSION), 4);
        EXPECT_EQ(library.uninitialize(), 4);
        EXPECT_EQ(library.createLogFile(L"/tmp/x.log"), 4);
        uint8_t mode = 0xAA, bootloader[3] = {1, 2, 3}, firmware[3] = {4, 5, 6};
        EXPECT_EQ(library.getVersion(&mode, bootloader, firmware), 4);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(std::memcmp(bootloader, "\0\0\0", 3), 0);
        EXPECT_EQ(std::memcmp(firmware, "\0\0\0", 3), 0);
        EXPECT_EQ(library.getVersion(nullptr, nullptr, nullptr), 4);
        EXPECT_EQ(library.setSpeed(14), 4);
        EXPECT_EQ(library.setParameter(1, 1), 4);
        int value = 77;
        EXPECT_EQ(library.getParameter(1, &value), 4);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(library.flush(), 4);
        KoralinkCanMessage message;
        std::memset(&message, 0xAA, sizeof message);
        uint32_t stamp = 0xAAAAAAAA;
        uint8_t error = 0xAA;
        EXPECT_EQ(library.read(&message, &stamp, &error), 4);
        const KoralinkCanMessage zero{};
        EXPECT_EQ(std::memcmp(&message, &zero, sizeof message), 0);
        EXPECT_EQ(stamp, 0u);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(library.read(nullptr, nullptr, nullptr), 4);
        EXPECT_EQ(library.write(&message), 4);
        EXPECT_EQ(library.waitWriteFinish(50), 4);
        EXPECT_EQ(library.startBootloader(), 4);
        EXPECT_EQ(library.updateSoftware(L"/tmp/none.bin", nullptr, 0), 4);
        library.unload();
    }
    EXPECT_EQ(fakeLibraryCalls(), 0) << "nothing of an incomplete library may be called";
}

TEST(KoralinkBinding, TheCompleteLibraryBesideTheProgramBinds)
{
    KoralinkLibrary library;
    library.load(eTestEnv::binDir());
    EXPECT_TRUE(library.isBound());
    // Without an adapter the real library answers for itself.
    EXPECT_EQ(library.read(nullptr, nullptr, nullptr), 3);
}

TEST(KoralinkBinding, StatusNames)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "KORALINK_STAT_OK"},          {4, "KORALINK_STAT_DLL_LOAD_ERROR"}, {7, "KORALINK_STAT_NOT_RECOGNIZED"},
        {16, "KORALINK_STAT_WRONG_CS"},   {23, "KORALINK_STAT_DRIVER_ERR"},     {33, "KORALINK_STAT_XFER_ERR"},
        {224, "KORALINK_STAT_GET_VER_ERR"}, {232, "KORALINK_STAT_START_BL_ERR"}, {243, "KORALINK_STAT_UPD_NO_ACK_ERR"},
        {244, "KORALINK_STAT_NOT_RECOGNIZED"}, {-1, "KORALINK_STAT_NOT_RECOGNIZED"},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(getKoralinkStatusName(code), name);
    }
    eTraceCapture trace;
    traceKoralinkStatus(18, "koralink.writeDataN");
    EXPECT_EQ(trace.text(), "koralink.writeDataN: KORALINK_STAT_CREATE_FILE_ERR\n");
}

TEST(KoralinkConnectorUnbound, OpensNothingAndRefusesEveryWrite)
{
    for (const auto& c : unboundCases()) {
        SCOPED_TRACE(c.name);
        eScopedVirtualClock clock;
        KoralinkConnector connector(c.folder);
        EXPECT_FALSE(connector.isBound());
        {
            eTraceCapture trace;
            EXPECT_EQ(connector.loadDLL(), loadNoAdapter);
            EXPECT_EQ(trace.text(), "Koralink: failed\nkoralink.initialize: KORALINK_STAT_DLL_LOAD_ERROR\n");
        }
        EXPECT_FALSE(connector.isOpen());
        {
            eTraceCapture trace;
            const uint8_t bytes[9] = {};
            EXPECT_FALSE(connector.writeBuffer(0x12, bytes, 9, true));
            EXPECT_FALSE(connector.writeCommand(1));
            EXPECT_FALSE(connector.writeDataN(0x50, 8, 0, 0, 0, 0, 0, 0, 0, 0));
            EXPECT_EQ(trace.text(), "koralink.writeBuffer: KORALINK_STAT_DLL_LOAD_ERROR\n"
                                    "koralink.writeCommand: KORALINK_STAT_DLL_LOAD_ERROR\n"
                                    "koralink.writeDataN: KORALINK_STAT_DLL_LOAD_ERROR\n");
        }
        uint8_t data[8];
        int count = -1;
        int16_t error = 5;
        const uint64_t start = clockNowMs();
        EXPECT_FALSE(connector.read(data, 1, false, 500, &count, nullptr, nullptr, &error));
        EXPECT_GE(clockNowMs() - start, 500u);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(connector.getCANbusStatusText(), "OK");
        EXPECT_EQ(connector.getName(), "Koralink");
        EXPECT_EQ(connector.getMaxTransferSize(), 0xF000);
        // The image check comes before the library is asked: with the image present (the test
        // build's data folder has one) no box is shown.
        EXPECT_EQ(testPrompt().count(), 0u);
    }
    EXPECT_EQ(fakeLibraryCalls(), 0);
}

TEST(KoralinkConnectorUnbound, SpeedCodesMapToTheLibrarysCodes)
{
    const std::vector<std::pair<int, int>> cases = {{0, 14}, {1, 10}, {2, 7}, {3, 4}, {4, 14}, {-1, 14}, {99, 14}};
    KoralinkConnector connector(eFakeLibraries::folder("none"));
    EXPECT_EQ(connector.librarySpeedCode(), 14);
    for (const auto& [code, library] : cases) {
        SCOPED_TRACE(code);
        connector.setSpeed(code);
        EXPECT_EQ(connector.librarySpeedCode(), library);
    }
}

TEST(KoralinkConnectorUnbound, ErrorBytesMapOnlyDefinedErrorCodes)
{
    struct eCase {
        uint8_t errorByte;
        uint16_t flags;
    };
    const std::vector<eCase> cases = {
        {0x00, 0x008}, {0x01, 0x009}, {0x21, 0x081}, {0x0C, 0x014}, {0x32, 0x202},
        {0x38, 0x000},  // code 7: undefined, no error bit
        {0xFF, 0x007},  // code 31: undefined, only the bus state
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.errorByte));
        EXPECT_EQ(KoralinkConnector::busStatusOf(c.errorByte), c.flags);
    }
}
