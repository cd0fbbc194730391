#pragma once
// Test-side handles on the fake PCAN-Basic and CANlib of tests/support/fakes. Each opens
// the fake by the same name the connector uses (so it is the very library the connector
// bound) and resolves the fake's script-and-record functions with dlsym.
//
// The fakes live in <build>/fakes; ctest puts that folder into LD_LIBRARY_PATH of unit_can.
// runTestsWithLibraryFolder runs the test binary again with another folder there
// (<build>/fakes/lacking, <build>/fakes/none) for the unbound cases, since the loader
// reads LD_LIBRARY_PATH only at process start.
#include <cstdint>
#include <string>
#include <vector>

class eFakePcanBasic {
public:
    eFakePcanBasic();
    ~eFakePcanBasic();
    eFakePcanBasic(const eFakePcanBasic&) = delete;
    eFakePcanBasic& operator=(const eFakePcanBasic&) = delete;

    // True when "libpcanbasic.so" was found and is one of our fakes.
    bool loaded() const { return resetFn != nullptr; }
    // True when the loaded library exports the named function.
    bool exports(const char* name) const;

    void reset();
    // condition 1: available; 2: occupied by another application.
    void addChannel(uint16_t channel, uint32_t condition = 1);
    void forceResult(const char* function, uint32_t status, int times = -1);
    void setBusStatus(uint32_t status);
    void queueFrame(uint32_t id, uint8_t type, uint8_t length, std::vector<uint8_t> data, uint32_t millis = 0,
                    uint16_t overflow = 0, uint16_t micros = 0, int repeat = 1);
    void queueStatus(uint32_t status, int repeat = 1);

    std::vector<std::string> calls();
    int readCount();
    bool channelInitialized(uint16_t channel);
    uint16_t channelBitRate(uint16_t channel);

private:
    void* module = nullptr;
    void (*resetFn)() = nullptr;
    void (*addChannelFn)(uint16_t, uint32_t) = nullptr;
    void (*forceResultFn)(const char*, uint32_t, int) = nullptr;
    void (*setBusStatusFn)(uint32_t) = nullptr;
    void (*queueFrameFn)(uint32_t, uint8_t, uint8_t, const uint8_t*, uint32_t, uint16_t, uint16_t, int) = nullptr;
    void (*queueStatusFn)(uint32_t, int) = nullptr;
    const char* (*callsFn)() = nullptr;
    int (*readCountFn)() = nullptr;
    int (*channelInitializedFn)(uint16_t) = nullptr;
    uint16_t (*channelBitRateFn)(uint16_t) = nullptr;
};

class eFakeCanlib {
public:
    eFakeCanlib();
    ~eFakeCanlib();
    eFakeCanlib(const eFakeCanlib&) = delete;
    eFakeCanlib& operator=(const eFakeCanlib&) = delete;

    bool loaded() const { return resetFn != nullptr; }
    bool exports(const char* name) const;

    void reset();
    // count channels present; held: channel 0 is open in another program.
    void setChannels(int count, bool held = false);
    void forceResult(const char* function, int status, int times = -1);
    void queueFrame(long id, std::vector<uint8_t> data, unsigned dlc, unsigned flags, unsigned long time,
                    int repeat = 1);
    void queueStatus(int status, int repeat = 1);

    std::vector<std::string> calls();
    int readCount();
    bool busOn();
    int openHandles();

private:
    void* module = nullptr;
    void (*resetFn)() = nullptr;
    void (*setChannelsFn)(int, int) = nullptr;
    void (*forceResultFn)(const char*, int, int) = nullptr;
    void (*queueFrameFn)(long, const uint8_t*, unsigned, unsigned, unsigned long, int) = nullptr;
    void (*queueStatusFn)(int, int) = nullptr;
    const char* (*callsFn)() = nullptr;
    int (*readCountFn)() = nullptr;
    int (*busOnFn)() = nullptr;
    int (*openHandlesFn)() = nullptr;
};

namespace eFakeLibraries {

// <build>/fakes, <build>/fakes/lacking, <build>/fakes/none.
std::string folder(const std::string& variant = "");

// Runs this test binary again with LD_LIBRARY_PATH = libraryFolder and
// KESTREL_LIBRARY_VARIANT = variant, running only the tests matching gtestFilter.
// Returns the exit status; output receives what the child printed.
int runTestsWithLibraryFolder(const std::string& libraryFolder, const std::string& variant,
                              const std::string& gtestFilter, std::string* output);

// The variant a child run was started for; empty in an ordinary run.
std::string childVariant();

} // namespace eFakeLibraries
