#pragma once
// The state behind the exported functions: one adapter per process.
#include "adapter_message.h"
#include "koralink_log.h"
#include "port_discovery.h"
#include "serial_port.h"

#include <string>

// In a namespace of its own: the program's binding of the exported functions has a class of the
// same name, and a binary that links both must not mix their members.
namespace koralink {

class KoralinkLibrary {
public:
    KoralinkLibrary();
    ~KoralinkLibrary();

    int createLogFile(const wchar_t* path);
    int initialize(int speedCode, int apiVersion);
    int uninitialize();
    int getVersion(uint8_t* mode, uint8_t* bootloaderVersion, uint8_t* firmwareVersion);
    int setSpeed(int speedCode);
    int setParameter(unsigned parameterId, int value);
    int getParameter(int parameterId, int* value);
    int flush();
    int read(KoralinkCanMessage* message, uint32_t* timeStamp, uint8_t* errorByte);
    int write(const KoralinkCanMessage* message);
    int waitWriteFinish(int polls);
    int startBootloader();
    int updateSoftware(const wchar_t* path, KoralinkProgressFunction progress, int userValue);

    static const char* statusName(int status);
    static const char* speedName(int speedCode);
    static const char* parameterName(unsigned parameterId);

private:
    int queryVersion(uint8_t* mode, uint8_t* bootloaderVersion, uint8_t* firmwareVersion);
    int setParameterExchange(unsigned parameterId, int value, bool testInitialised);
    int setSpeedExchange(int speedCode, bool testInitialised);
    void flushQueues();
    bool oldFirmware() const;
    void send(uint8_t command, const uint8_t* payload = nullptr, uint8_t length = 0);
    bool waitReply(uint8_t command, uint8_t length, int polls, AdapterMessage* reply = nullptr);
    void closePort();
    int reconnect();
    int waitUpdateAck(uint8_t command, int attempts, bool firstAtOnce);

    KoralinkLog log;
    SerialPort port;
    PortDiscovery discovery;
    std::string logPath;
    bool initialised = false;
    char mode = 'F';
    uint8_t bootloader[3] = {};
    uint8_t firmware[3] = {};
    bool silent = false;
    int currentSpeed = 0;
};

} // namespace koralink
