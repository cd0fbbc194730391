#pragma once
// PEAK's PCAN-Basic, bound at run time so that the program runs without it. The
// declarations are our own, with fixed-width types; while the library is missing or lacks
// one of the ten entry points every wrapper answers pcanErrorUnknown and calls nothing.
#include <cstdint>

using TPCANStatus = uint32_t;
using TPCANHandle = uint16_t;
using TPCANBaudrate = uint16_t;
using TPCANType = uint8_t;
using TPCANParameter = uint8_t;
using TPCANMessageType = uint8_t;
using TPCANMode = uint8_t;

struct TPCANMsg {
    uint32_t ID;
    TPCANMessageType MSGTYPE;
    uint8_t LEN;
    uint8_t DATA[8];
};

struct TPCANTimestamp {
    uint32_t millis;
    uint16_t millis_overflow;
    uint16_t micros;
};

// PEAK's published values that the connector uses.
constexpr TPCANHandle pcanUsbBus1 = 0x51;
constexpr TPCANHandle pcanLanBus1 = 0x801;

constexpr TPCANBaudrate pcanBaud1M = 0x0014;
constexpr TPCANBaudrate pcanBaud500K = 0x001C;
constexpr TPCANBaudrate pcanBaud250K = 0x011C;
constexpr TPCANBaudrate pcanBaud125K = 0x031C;

constexpr TPCANParameter pcanBusOffAutoReset = 7;
constexpr TPCANParameter pcanListenOnly = 8;
constexpr TPCANParameter pcanChannelCondition = 13;
constexpr uint32_t pcanChannelAvailable = 1;

constexpr TPCANMessageType pcanMessageStandard = 0;
constexpr TPCANMessageType pcanMessageRtr = 1;
constexpr TPCANMessageType pcanMessageExtended = 2;
constexpr TPCANMode pcanModeStandard = 0;

constexpr TPCANStatus pcanErrorOk = 0;
constexpr TPCANStatus pcanErrorOverrun = 0x2;
constexpr TPCANStatus pcanErrorBusLight = 0x4;
constexpr TPCANStatus pcanErrorBusHeavy = 0x8;
constexpr TPCANStatus pcanErrorBusOff = 0x10;
constexpr TPCANStatus pcanErrorQueueReceiveEmpty = 0x20;
constexpr TPCANStatus pcanErrorIllHardware = 0x1400;
constexpr TPCANStatus pcanErrorUnknown = 0x10000;
constexpr TPCANStatus pcanErrorInitialize = 0x4000000;
// Bus states that CAN_Read reports instead of a frame.
constexpr TPCANStatus pcanBusStates = 0x1E;

class PcanBasicLibrary {
public:
    PcanBasicLibrary();
    ~PcanBasicLibrary();
    PcanBasicLibrary(const PcanBasicLibrary&) = delete;
    PcanBasicLibrary& operator=(const PcanBasicLibrary&) = delete;

    // Loads "libpcanbasic.so" by name and looks up the ten entry points; a missing library
    // or entry point leaves the binding unbound, silently.
    void load();
    void unload();
    bool isBound() const { return bound; }

    TPCANStatus initialize(TPCANHandle channel, TPCANBaudrate bitRate, TPCANType hardwareType, uint32_t ioPort,
                           uint16_t interrupt);
    TPCANStatus uninitialize(TPCANHandle channel);
    TPCANStatus reset(TPCANHandle channel);
    TPCANStatus getStatus(TPCANHandle channel);
    TPCANStatus read(TPCANHandle channel, TPCANMsg* message, TPCANTimestamp* timeStamp);
    TPCANStatus write(TPCANHandle channel, TPCANMsg* message);
    TPCANStatus filterMessages(TPCANHandle channel, uint32_t fromId, uint32_t toId, TPCANMode mode);
    TPCANStatus getValue(TPCANHandle channel, TPCANParameter parameter, void* buffer, uint32_t bufferLength);
    TPCANStatus setValue(TPCANHandle channel, TPCANParameter parameter, void* buffer, uint32_t bufferLength);
    TPCANStatus getErrorText(TPCANStatus error, uint16_t language, char* buffer);

private:
    using InitializeFn = TPCANStatus (*)(TPCANHandle, TPCANBaudrate, TPCANType, uint32_t, uint16_t);
    using ChannelFn = TPCANStatus (*)(TPCANHandle);
    using ReadFn = TPCANStatus (*)(TPCANHandle, TPCANMsg*, TPCANTimestamp*);
    using WriteFn = TPCANStatus (*)(TPCANHandle, TPCANMsg*);
    using FilterFn = TPCANStatus (*)(TPCANHandle, uint32_t, uint32_t, TPCANMode);
    using ValueFn = TPCANStatus (*)(TPCANHandle, TPCANParameter, void*, uint32_t);
    using ErrorTextFn = TPCANStatus (*)(TPCANStatus, uint16_t, char*);

    void* module = nullptr;
    InitializeFn canInitialize = nullptr;
    ChannelFn canUninitialize = nullptr;
    ChannelFn canReset = nullptr;
    ChannelFn canGetStatus = nullptr;
    ReadFn canRead = nullptr;
    WriteFn canWrite = nullptr;
    FilterFn canFilterMessages = nullptr;
    ValueFn canGetValue = nullptr;
    ValueFn canSetValue = nullptr;
    ErrorTextFn canGetErrorText = nullptr;
    bool bound = false;
};
