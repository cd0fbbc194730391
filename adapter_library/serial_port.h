#pragma once
// The library's one serial port: opens the adapter's tty, runs the worker thread that does all
// port I/O, sorts received messages into the frame and reply queues and paces the transmit
// stream in the way the adapter's firmware generation expects.
#include "adapter_message.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SerialPort {
public:
    // Credit the adapter is trusted with after every reset and flush.
    static constexpr int initialCredit = 2000;
    // Room kept free in the adapter's buffer: the longest frame.
    static constexpr int creditReserve = 54;
    // Without a status reply for this long, the newest pacing asks again.
    static constexpr int statusResendMs = 100;

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void reset();
    bool open(const std::string& portName);
    // Returns the bytes of output that were still queued and are discarded.
    size_t close();
    void stopWorker();
    bool isOpen() const { return fd >= 0; }
    // The worker found the port gone: nothing written reaches the adapter any more.
    bool isLost() const { return portLost.load(); }
    // Blocks until the worker has signalled that it runs.
    void waitStarted();

    std::string getFailedStep() const { return failedStep; }
    uint32_t getLastError() const { return lastError; }
    std::string getErrorText() const { return errorText; }
    const std::string& getPortName() const { return portName; }

    void selectProtocol(char mode, const uint8_t bootloader[3], const uint8_t firmware[3]);
    int generation() const { return protocol.load(); }

    void queueTx(const uint8_t* bytes, size_t count);
    void queueMessage(const AdapterMessage& message);
    void clearTxBuffers();

    void pushRxFrame(const eRxFrameRecord& record);
    bool popRxFrame(eRxFrameRecord& record);
    bool popReply(AdapterMessage& message);
    void clearRxQueue();
    void clearReplyQueue();

private:
    void workerMain();
    void readPort();
    void continueWrite();
    void startWrite();
    void pump();
    void pumpGeneration1();
    void pumpGeneration2();
    void pumpGeneration3();
    void moveFirstBytesToSend(size_t count);
    size_t frameBoundaryBefore(int limit) const;
    void dispatch();
    void fail(const char* step, int error);
    void clearState();
    void markPortLost();
    void takeStatusAnswer(const AdapterMessage& message, int generation);

    int fd = -1;
    std::string portName;
    int stopFd = -1;
    int wakeFd = -1;
    std::thread worker;

    // Pacing state: only the worker touches it, or the clearing while the idle mutex holds the worker off.
    int txCredit = initialCredit;
    std::atomic<bool> awaitingStatus{false};
    int lastCredit = 0xFFFF;
    long long awaitingSinceMs = 0;
    bool statusOutstanding = false;
    long long statusSentMs = 0;
    int equalAnswers = 0;
    std::vector<uint8_t> statusRequest;
    // Answers come in the order of the requests but carry nothing that names their request:
    // each unanswered request is kept with the count of bytes written up to its end, so that
    // an answer is charged with everything written after the request it may answer.
    std::deque<uint64_t> owedStatus;
    // Answers still owed when the queues were flushed: they describe a buffer that is gone.
    size_t staleStatusAnswers = 0;
    uint64_t bytesWritten = 0;
    bool statusInSend = false;

    uint8_t readBuffer[2048];
    std::vector<uint8_t> rxBytes;
    std::mutex idleMutex;

    std::vector<uint8_t> fillBuffer;
    std::vector<uint8_t> sendBuffer;
    size_t sendOffset = 0;
    std::mutex txMutex;
    std::atomic<bool> writing{false};
    std::atomic<bool> portLost{false};
    size_t discardedAtClose = 0;

    std::string failedStep;
    uint32_t lastError = 0;
    std::string errorText;

    std::atomic<int> protocol{1};

    std::mutex startedMutex;
    std::condition_variable startedCondition;
    bool started = false;

    std::mutex rxBytesMutex;
    std::deque<eRxFrameRecord> rxFrames;
    std::mutex rxFramesMutex;
    std::deque<AdapterMessage> replies;
    std::mutex repliesMutex;
};
