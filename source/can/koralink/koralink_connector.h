#pragma once
// The maker's USB-to-CAN adapter through the KORALINK library, bound at run time. Besides
// the CAN operations, opening looks after the adapter itself: the library's log file, the
// shipped adapter firmware image, the driver download offer and the firmware update offer.
#include "can/koralink/koralink_library.h"
#include "can/usb_interface.h"

#include <atomic>

class KoralinkConnector : public UsbInterface {
public:
    // Adapter firmware the program ships and expects.
    static constexpr int expectedMajor = 15;
    static constexpr int expectedMinor = 1;
    static constexpr int maxTransferSize = 0xF000;
    static constexpr uint32_t commandIdentifier = 0x012;

    // busStatusFlags bits.
    enum : uint16_t {
        busErrorWarning = 1u << 0,
        busErrorPassive = 1u << 1,
        busOff = 1u << 2,
        busNoErrorRecorded = 1u << 3,
        busStuffError = 1u << 4,
        busFormError = 1u << 5,
        busAckError = 1u << 6,
        busBitRecessiveError = 1u << 7,
        busBitDominantError = 1u << 8,
        busCrcError = 1u << 9,
    };

    KoralinkConnector();
    // Binds the library from this folder first (tests); the default constructor uses the
    // program folder.
    explicit KoralinkConnector(const wxString& libraryFolder);
    ~KoralinkConnector() override;

    int loadDLL() override;
    void uninitialize() override;
    int getMaxTransferSize() override;
    void setListenOnly(bool on) override;
    void setSpeed(int speedCode) override;
    bool writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId) override;
    bool writeCommand(int code) override;
    bool writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote) override;
    bool writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                    uint8_t b5, uint8_t b6, uint8_t b7) override;
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) override;
    void flush() override;
    bool isOpen() override;
    wxString getCANbusStatusText() override;
    wxString getName() override;
    void setFilter(uint32_t from, uint32_t to) override;

    // For the communication object while an adapter update may be running.
    void openUnlessUpdating();
    void closeUnlessUpdating();
    bool isUpdating() const { return updating; }
    // Set by a write the library refused (its port hung up: the adapter was unplugged or its
    // link ended); cleared when the port is open again.
    bool isPortLost() const { return portLost; }
    // Under the adapter lock: the port opened anew, without the offers of loadDLL (the
    // adapter was open before). True when an adapter answers on it.
    bool reopenLostPort();

    bool isBound() const { return binding.isBound(); }
    int librarySpeedCode() const { return speedCode; }
    uint16_t busStatus() const { return busStatusFlags; }

    // Library speed code of an interface speed code.
    static int librarySpeedOf(int interfaceSpeedCode);
    // busStatusFlags from the error byte of a received frame.
    static uint16_t busStatusOf(uint8_t errorByte);
    // "<data folder>/Resources/Firmware/Koralink/KORALINK_FW_v15.1.0.bin"
    static wxString firmwareImagePath();
    // The maker's driver download page (a value of the deliverable).
    static const wxString driverDownloadAddress;

private:
    void noteWriteFailure(int status, const char* where);
    void offerUpdate(const wxString& imagePath, uint8_t mode, const uint8_t firmware[3]);
    bool askToDownloadDriver();

    KoralinkLibrary binding;
    bool opened = false;
    uint32_t filterFrom = 0;
    uint32_t filterTo = 0xFFFFFFFFu;
    std::atomic<bool> updating{false};
    std::atomic<bool> portLost{false};
    int speedCode = 14;
    uint16_t busStatusFlags = 0;
    bool logPending = true;
    bool missingImageTraced = false;
    uint32_t lastTimestamp = 0;
    uint32_t timestampWraps = 0;
};
