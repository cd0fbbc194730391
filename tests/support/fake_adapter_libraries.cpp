/*
 * Binds the test side to the fake CAN libraries at run time and forwards each call through a
 * function pointer. A pointer that could not be resolved turns its call into a no-op or an empty,
 * zero or false answer, so tests can construct these objects without the library. The reset
 * function is resolved last and only when the others were found, which makes it the mark of a
 * complete fake. The remaining functions start the test binary again with another library folder
 * and tell the child its variant through the environment.
 */
#include "support/fake_adapter_libraries.h"

#include "support/test_env.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace {

// Fn is deduced from the member passed in, and the symbol is cast to it unchecked, so the member's
// signature must match the exported function. A null module or an absent symbol gives null.
template <typename Fn>
void resolve(void* module, const char* name, Fn& fn)
{
    fn = module ? reinterpret_cast<Fn>(dlsym(module, name)) : nullptr;
}

// Null text counts as empty. A final newline adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> lines(const char* text)
{
    std::vector<std::string> out;
    std::istringstream in(text ? text : "");
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

} // namespace

// ---- PCAN-Basic ----------------------------------------------------------------------

eFakePcanBasic::eFakePcanBasic()
{
    // A library that cannot be loaded leaves module null, and every resolve below then gives null.
    module = dlopen("libpcanbasic.so", RTLD_NOW | RTLD_LOCAL);
    resolve(module, "fakePcanAddChannel", addChannelFn);
    resolve(module, "fakePcanForceResult", forceResultFn);
    resolve(module, "fakePcanSetBusStatus", setBusStatusFn);
    resolve(module, "fakePcanQueueFrame", queueFrameFn);
    resolve(module, "fakePcanQueueStatus", queueStatusFn);
    resolve(module, "fakePcanCalls", callsFn);
    resolve(module, "fakePcanReadCount", readCountFn);
    resolve(module, "fakePcanChannelInitialized", channelInitializedFn);
    resolve(module, "fakePcanChannelBitRate", channelBitRateFn);
    if (addChannelFn && forceResultFn && setBusStatusFn && queueFrameFn && queueStatusFn && callsFn && readCountFn &&
        channelInitializedFn && channelBitRateFn)
        resolve(module, "fakePcanReset", resetFn);
    if (resetFn)
        resetFn();
}

eFakePcanBasic::~eFakePcanBasic()
{
    // Reset must come before dlclose, since the pointer leads into the library's code, which may
    // be unmapped afterwards.
    if (resetFn)
        resetFn();
    if (module)
        dlclose(module);
}

bool eFakePcanBasic::exports(const char* name) const { return module && dlsym(module, name); }

void eFakePcanBasic::reset()
{
    if (resetFn)
        resetFn();
}

void eFakePcanBasic::addChannel(uint16_t channel, uint32_t condition)
{
    if (addChannelFn)
        addChannelFn(channel, condition);
}

void eFakePcanBasic::forceResult(const char* function, uint32_t status, int times)
{
    if (forceResultFn)
        forceResultFn(function, status, times);
}

void eFakePcanBasic::setBusStatus(uint32_t status)
{
    if (setBusStatusFn)
        setBusStatusFn(status);
}

void eFakePcanBasic::queueFrame(uint32_t id, uint8_t type, uint8_t length, std::vector<uint8_t> data,
                                uint32_t millis, uint16_t overflow, uint16_t micros, int repeat)
{
    // data is a copy, so padding does not touch the caller's vector. {1, 2} becomes 1, 2 and six
    // zeros, anything past eight bytes is cut, and length is passed on as given.
    data.resize(8);
    if (queueFrameFn)
        queueFrameFn(id, type, length, data.data(), millis, overflow, micros, repeat);
}

void eFakePcanBasic::queueStatus(uint32_t status, int repeat)
{
    if (queueStatusFn)
        queueStatusFn(status, repeat);
}

std::vector<std::string> eFakePcanBasic::calls() { return callsFn ? lines(callsFn()) : std::vector<std::string>{}; }

int eFakePcanBasic::readCount() { return readCountFn ? readCountFn() : 0; }

bool eFakePcanBasic::channelInitialized(uint16_t channel)
{
    return channelInitializedFn && channelInitializedFn(channel);
}

uint16_t eFakePcanBasic::channelBitRate(uint16_t channel) { return channelBitRateFn ? channelBitRateFn(channel) : 0; }

// ---- CANlib --------------------------------------------------------------------------

eFakeCanlib::eFakeCanlib()
{
    module = dlopen("libcanlib.so.1", RTLD_NOW | RTLD_LOCAL);
    resolve(module, "fakeCanlibSetChannels", setChannelsFn);
    resolve(module, "fakeCanlibForceResult", forceResultFn);
    resolve(module, "fakeCanlibQueueFrame", queueFrameFn);
    resolve(module, "fakeCanlibQueueStatus", queueStatusFn);
    resolve(module, "fakeCanlibCalls", callsFn);
    resolve(module, "fakeCanlibReadCount", readCountFn);
    resolve(module, "fakeCanlibBusOn", busOnFn);
    resolve(module, "fakeCanlibOpenHandles", openHandlesFn);
    if (setChannelsFn && forceResultFn && queueFrameFn && queueStatusFn && callsFn && readCountFn && busOnFn &&
        openHandlesFn)
        resolve(module, "fakeCanlibReset", resetFn);
    // The library's state is static and outlives one object while something else keeps the library
    // loaded, so each object starts by clearing it.
    if (resetFn)
        resetFn();
}

eFakeCanlib::~eFakeCanlib()
{
    if (resetFn)
        resetFn();
    if (module)
        dlclose(module);
}

bool eFakeCanlib::exports(const char* name) const { return module && dlsym(module, name); }

void eFakeCanlib::reset()
{
    if (resetFn)
        resetFn();
}

void eFakeCanlib::setChannels(int count, bool held)
{
    if (setChannelsFn)
        setChannelsFn(count, held ? 1 : 0);
}

void eFakeCanlib::forceResult(const char* function, int status, int times)
{
    if (forceResultFn)
        forceResultFn(function, status, times);
}

void eFakeCanlib::queueFrame(long id, std::vector<uint8_t> data, unsigned dlc, unsigned flags, unsigned long time,
                             int repeat)
{
    // The fake copies eight bytes whatever dlc says, so a shorter vector would be read past its
    // end.
    data.resize(8);
    if (queueFrameFn)
        queueFrameFn(id, data.data(), dlc, flags, time, repeat);
}

void eFakeCanlib::queueStatus(int status, int repeat)
{
    if (queueStatusFn)
        queueStatusFn(status, repeat);
}

std::vector<std::string> eFakeCanlib::calls() { return callsFn ? lines(callsFn()) : std::vector<std::string>{}; }

int eFakeCanlib::readCount() { return readCountFn ? readCountFn() : 0; }

bool eFakeCanlib::busOn() { return busOnFn && busOnFn(); }

int eFakeCanlib::openHandles() { return openHandlesFn ? openHandlesFn() : 0; }

// ---- Child runs ----------------------------------------------------------------------

namespace eFakeLibraries {

std::string folder(const std::string& variant)
{
    std::string base = eTestEnv::buildDir() + "/fakes";
    return variant.empty() ? base : base + "/" + variant;
}

int runTestsWithLibraryFolder(const std::string& libraryFolder, const std::string& variant,
                              const std::string& gtestFilter, std::string* output)
{
    char self[4096];
    // readlink writes no terminator, so one byte is kept back for the zero set below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = 0;
    // The assignments before the command apply to the child alone, and the folder replaces any
    // inherited LD_LIBRARY_PATH. Quoting the filter keeps the shell from expanding its * and ?
    // characters.
    std::string command = "LD_LIBRARY_PATH=" + shellQuoted(libraryFolder) +
                          " KESTREL_LIBRARY_VARIANT=" + shellQuoted(variant) + " " + shellQuoted(self) +
                          " --gtest_filter=" + shellQuoted(gtestFilter);
    return eTestEnv::run(command, output);
}

std::string childVariant()
{
    const char* v = std::getenv("KESTREL_LIBRARY_VARIANT");
    // A std::string must not be built from null, which getenv returns for an unset variable.
    return v ? v : "";
}

} // namespace eFakeLibraries
