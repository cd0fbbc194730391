#include "serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr size_t reservedBytes = 128 * 1024;
constexpr int workerWaitMs = 10;
constexpr size_t generation1WriteBytes = 2000;

long long nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void signalEvent(int eventFd)
{
    if (eventFd < 0)
        return;
    const uint64_t one = 1;
    ssize_t r = ::write(eventFd, &one, sizeof(one));
    (void)r;
}

void drainEvent(int eventFd)
{
    uint64_t value = 0;
    ssize_t r = ::read(eventFd, &value, sizeof(value));
    (void)r;
}

} // namespace

SerialPort::SerialPort()
{
    rxBytes.reserve(reservedBytes);
    fillBuffer.reserve(reservedBytes);
    sendBuffer.reserve(reservedBytes);
}

SerialPort::~SerialPort()
{
    stopWorker();
}

void SerialPort::reset()
{
    // A second open must never leave two ports or two workers behind.
    stopWorker();
    clearState();
    AdapterMessage request;
    request.command = adapterCmdBufferStatus;
    statusRequest = encodePacketToVector(request);
}

void SerialPort::fail(const char* step, int error)
{
    failedStep = step;
    lastError = uint32_t(error);
    if (error == 0)
        errorText = "(0) no error code";
    else
        errorText = "(" + std::to_string(error) + ") " + std::strerror(error);
    stopWorker();
}

bool SerialPort::open(const std::string& name)
{
    stopWorker();
    portName = name;
    fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail("CreateFile", errno);
        return false;
    }
    // No sharing: flock also holds against root, for whom TIOCEXCL does not count.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        fail("CreateFile", errno);
        return false;
    }
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        fail("GetCommState", errno);
        return false;
    }
    settings.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    settings.c_oflag &= ~tcflag_t(OPOST);
    settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B115200);
    cfsetospeed(&settings, B115200);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        fail("SetCommState", errno);
        return false;
    }
    int rts = TIOCM_RTS;
    if (ioctl(fd, TIOCMBIC, &rts) != 0 && errno != ENOTTY && errno != EINVAL) {
        fail("SetCommState", errno);
        return false;
    }
    stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stopFd < 0 || wakeFd < 0) {
        fail("CreateEvent", errno);
        return false;
    }
    try {
        worker = std::thread([this] { workerMain(); });
    } catch (const std::system_error& e) {
        fail("CreateThread", e.code().value());
        return false;
    }
    return true;
}

void SerialPort::waitStarted()
{
    std::unique_lock<std::mutex> lock(startedMutex);
    startedCondition.wait(lock, [this] { return started || !worker.joinable(); });
}

void SerialPort::stopWorker()
{
    if (worker.joinable()) {
        signalEvent(stopFd);
        worker.join();
    }
    if (stopFd >= 0)
        ::close(stopFd);
    if (wakeFd >= 0)
        ::close(wakeFd);
    stopFd = wakeFd = -1;
    if (fd >= 0) {
        // Output still queued would hold close() for the driver's closing wait (30 s on USB
        // ACM) when the adapter has stopped reading: it is given up.
        int driverQueued = 0;
        if (ioctl(fd, TIOCOUTQ, &driverQueued) != 0 || driverQueued < 0)
            driverQueued = 0;
        {
            std::lock_guard<std::mutex> lock(txMutex);
            discardedAtClose = size_t(driverQueued) + fillBuffer.size() +
                               (sendOffset < sendBuffer.size() ? sendBuffer.size() - sendOffset : 0);
        }
        tcflush(fd, TCOFLUSH);
        // The exclusive flag outlives our descriptor while others keep the tty open.
        ioctl(fd, TIOCNXCL);
        flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
    writing = false;
}

void SerialPort::clearState()
{
    portName.clear();
    {
        std::lock_guard<std::mutex> lock(rxBytesMutex);
        rxBytes.clear();
    }
    {
        std::lock_guard<std::mutex> lock(txMutex);
        fillBuffer.clear();
        sendBuffer.clear();
        sendOffset = 0;
    }
    writing = false;
    portLost = false;
    failedStep.clear();
    lastError = 0;
    errorText.clear();
    {
        std::lock_guard<std::mutex> lock(startedMutex);
        started = false;
    }
    txCredit = initialCredit;
    lastCredit = 0xFFFF;
    awaitingStatus = false;
    statusOutstanding = false;
    equalAnswers = 0;
    protocol = 1;
    statusRequest.clear();
    owedStatus.clear();
    staleStatusAnswers = 0;
    bytesWritten = 0;
    statusInSend = false;
}

size_t SerialPort::close()
{
    discardedAtClose = 0;
    stopWorker();
    const size_t discarded = discardedAtClose;
    clearState();
    return discarded;
}

void SerialPort::selectProtocol(char mode, const uint8_t bootloader[3], const uint8_t firmware[3])
{
    int generation = 3;
    if (mode == 'B') {
        if (bootloader[0] > 0)
            generation = 3;
        else if (bootloader[1] <= 2)
            generation = 1;
        else if (bootloader[1] == 3)
            generation = 2;
        else
            generation = 3;
    } else if (mode == 'F') {
        if (firmware[0] == 0 && firmware[1] <= 4)
            generation = 1;
        else if (firmware[0] < 15)
            generation = 2;
        else
            generation = 3;
    }
    protocol = generation;
}

void SerialPort::queueTx(const uint8_t* bytes, size_t count)
{
    std::lock_guard<std::mutex> lock(txMutex);
    // Nothing reads a lost port: queueing would only grow the buffer until the next close.
    if (portLost)
        return;
    fillBuffer.insert(fillBuffer.end(), bytes, bytes + count);
    if (!writing && !awaitingStatus)
        signalEvent(wakeFd);
}

void SerialPort::queueMessage(const AdapterMessage& message)
{
    uint8_t frame[maxFrameBytes];
    const size_t n = encodePacket(message, frame);
    queueTx(frame, n);
}

void SerialPort::clearTxBuffers()
{
    std::unique_lock<std::mutex> idle(idleMutex);
    for (int attempt = 0; attempt < 200 && writing; ++attempt) {
        idle.unlock();
        sleepMs(1);
        idle.lock();
    }
    {
        std::lock_guard<std::mutex> rx(rxBytesMutex);
        std::lock_guard<std::mutex> tx(txMutex);
        rxBytes.clear();
        fillBuffer.clear();
        // A write still stuck in the port is abandoned with its bytes.
        sendBuffer.clear();
        sendOffset = 0;
        writing = false;
    }
    staleStatusAnswers += owedStatus.size();
    owedStatus.clear();
    statusInSend = false;
    awaitingStatus = false;
    statusOutstanding = false;
    equalAnswers = 0;
    txCredit = initialCredit;
    lastCredit = 0xFFFF;
}

void SerialPort::pushRxFrame(const eRxFrameRecord& record)
{
    std::lock_guard<std::mutex> lock(rxFramesMutex);
    rxFrames.push_back(record);
}

bool SerialPort::popRxFrame(eRxFrameRecord& record)
{
    std::lock_guard<std::mutex> lock(rxFramesMutex);
    if (rxFrames.empty())
        return false;
    record = rxFrames.front();
    rxFrames.pop_front();
    return true;
}

bool SerialPort::popReply(AdapterMessage& message)
{
    std::lock_guard<std::mutex> lock(repliesMutex);
    if (replies.empty())
        return false;
    message = replies.front();
    replies.pop_front();
    return true;
}

void SerialPort::clearRxQueue()
{
    std::lock_guard<std::mutex> lock(rxFramesMutex);
    rxFrames.clear();
}

void SerialPort::clearReplyQueue()
{
    std::lock_guard<std::mutex> lock(repliesMutex);
    replies.clear();
}

void SerialPort::workerMain()
{
    pthread_setname_np(pthread_self(), "KORALINK_Serial");
    {
        std::lock_guard<std::mutex> lock(startedMutex);
        started = true;
    }
    startedCondition.notify_all();

    for (;;) {
        pollfd fds[3] = {{stopFd, POLLIN, 0}, {wakeFd, POLLIN, 0}, {fd, 0, 0}};
        nfds_t count = 2;
        // After a hang-up the port is left alone until it is closed: no busy loop on POLLHUP.
        if (!portLost) {
            fds[2].events = short(POLLIN | (writing ? POLLOUT : 0));
            count = 3;
        }
        poll(fds, count, workerWaitMs);

        std::lock_guard<std::mutex> idle(idleMutex);
        if (fds[0].revents)
            break;
        if (fds[1].revents)
            drainEvent(wakeFd);
        if (count == 3) {
            const short events = fds[2].revents;
            if (events & POLLIN)
                readPort();
            if (events & (POLLERR | POLLHUP | POLLNVAL))
                portLost = true;
            if ((events & POLLOUT) && writing && !portLost)
                continueWrite();
        }
        // What arrived is sorted first, so the pump never asks again for a status whose
        // answer is already here.
        dispatch();
        if (portLost) {
            // What was queued for a lost port can never go out.
            std::lock_guard<std::mutex> lock(txMutex);
            fillBuffer.clear();
        } else if (!writing) {
            pump();
        }
    }
}

void SerialPort::readPort()
{
    const ssize_t n = ::read(fd, readBuffer, sizeof(readBuffer));
    if (n > 0) {
        std::lock_guard<std::mutex> lock(rxBytesMutex);
        rxBytes.insert(rxBytes.end(), readBuffer, readBuffer + n);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        portLost = true;
    }
}


// Starts writing the send buffer; a write that cannot start drops its bytes.
void SerialPort::startWrite()
{
    sendOffset = 0;
    writing = true;
    continueWrite();
}

void SerialPort::continueWrite()
{
    while (sendOffset < sendBuffer.size()) {
        const ssize_t n = ::write(fd, sendBuffer.data() + sendOffset, sendBuffer.size() - sendOffset);
        if (n > 0) {
            sendOffset += size_t(n);
            bytesWritten += uint64_t(n);
            // Only what reached the port uses the adapter's space.
            txCredit = std::max(0, txCredit - int(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return; // the rest goes when the port can take it
        if (n < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV))
            portLost = true;
        break;
    }
    // A status request counts as asked only when it went out whole, at the end of this write.
    if (statusInSend && sendOffset == sendBuffer.size() && !sendBuffer.empty()) {
        owedStatus.push_back(bytesWritten);
        // Answers lost for good must not pile up without end.
        if (owedStatus.size() > 64)
            owedStatus.pop_front();
    }
    statusInSend = false;
    sendBuffer.clear();
    sendOffset = 0;
    writing = false;
}

void SerialPort::moveFirstBytesToSend(size_t count)
{
    std::swap(fillBuffer, sendBuffer);
    fillBuffer.clear();
    fillBuffer.insert(fillBuffer.end(), sendBuffer.begin() + long(count), sendBuffer.end());
    sendBuffer.resize(count);
}

size_t SerialPort::frameBoundaryBefore(int limit) const
{
    if (limit < 8)
        return 0;
    for (size_t i = std::min(size_t(limit - 1), fillBuffer.size() - 1); i >= 1; --i)
        if (fillBuffer[i] == frameDelimiter && fillBuffer[i - 1] == frameDelimiter)
            return i;
    return 0;
}

void SerialPort::pump()
{
    switch (protocol.load()) {
    case 1:
        pumpGeneration1();
        break;
    case 2:
        pumpGeneration2();
        break;
    default:
        pumpGeneration3();
        break;
    }
}

void SerialPort::pumpGeneration1()
{
    std::lock_guard<std::mutex> lock(txMutex);
    if (fillBuffer.empty() || fd < 0)
        return;
    if (fillBuffer.size() <= generation1WriteBytes)
        std::swap(fillBuffer, sendBuffer);
    else
        moveFirstBytesToSend(generation1WriteBytes);
    const size_t n = sendBuffer.size();
    startWrite();
    if (portLost)
        return;
    // The oldest firmware has no flow control: give it time to put the bytes on the bus.
    sleepMs(n >= 100 ? int(n / 70) : 1);
}

void SerialPort::pumpGeneration2()
{
    std::lock_guard<std::mutex> lock(txMutex);
    if (fd < 0)
        return;
    if (awaitingStatus) {
        // One status request at a time: a second answer would arrive after the next frames
        // and report space they have already taken.
        if (statusOutstanding && nowMs() - statusSentMs < statusResendMs)
            return;
        // An adapter whose space stops changing (its buffer is empty) never reports more than
        // the pump last saw: after two equal answers the credit is current.
        if (lastCredit < txCredit || (lastCredit == txCredit && ++equalAnswers >= 3)) {
            awaitingStatus = false;
            lastCredit = 0xFFFF;
            equalAnswers = 0;
        } else if (lastCredit == txCredit) {
            sleepMs(10);
            sendBuffer = statusRequest;
            statusInSend = true;
            statusOutstanding = true;
            statusSentMs = nowMs();
            startWrite();
            return;
        } else {
            lastCredit = txCredit;
            equalAnswers = 0;
            return;
        }
    }
    if (fillBuffer.empty())
        return;
    // Signed: a credit below the reserve sends nothing instead of wrapping round.
    const int limit = txCredit - creditReserve;
    if (int(fillBuffer.size()) < limit) {
        std::swap(fillBuffer, sendBuffer);
    } else {
        const size_t i = frameBoundaryBefore(limit);
        moveFirstBytesToSend(i);
        awaitingStatus = true;
        if (i == 0)
            return;
    }
    startWrite();
}

void SerialPort::pumpGeneration3()
{
    std::lock_guard<std::mutex> lock(txMutex);
    if (fd < 0)
        return;
    if (awaitingStatus) {
        // A lost status reply must not stall the stream until the next flush: ask again.
        if (nowMs() - awaitingSinceMs >= statusResendMs) {
            awaitingSinceMs = nowMs();
            sendBuffer = statusRequest;
            statusInSend = true;
            startWrite();
        }
        return;
    }
    if (fillBuffer.empty())
        return;
    const int limit = txCredit - creditReserve;
    if (int(fillBuffer.size()) <= limit) {
        std::swap(fillBuffer, sendBuffer);
    } else {
        moveFirstBytesToSend(frameBoundaryBefore(limit));
        sendBuffer.insert(sendBuffer.end(), statusRequest.begin(), statusRequest.end());
        statusInSend = true;
        awaitingStatus = true;
        awaitingSinceMs = nowMs();
    }
    startWrite();
}

void SerialPort::dispatch()
{
    for (;;) {
        AdapterMessage message;
        bool decoded = false;
        {
            std::lock_guard<std::mutex> lock(rxBytesMutex);
            if (!extractMessage(rxBytes, message, decoded))
                return;
        }
        if (!decoded)
            continue;
        const int generation = protocol.load();
        if (message.command == adapterCmdRxFrame) {
            eRxFrameRecord record;
            if (decodeRxFrame(message, record))
                pushRxFrame(record);
        } else if (message.command == adapterCmdBufferStatus && generation != 1) {
            takeStatusAnswer(message, generation);
        } else {
            std::lock_guard<std::mutex> lock(repliesMutex);
            replies.push_back(message);
        }
    }
}

void SerialPort::takeStatusAnswer(const AdapterMessage& message, int generation)
{
    statusOutstanding = false;
    if (message.length != 2)
        return;
    // Owed from before a flush: it reports space the flush has changed since.
    if (staleStatusAnswers > 0) {
        --staleStatusAnswers;
        return;
    }
    // Not asked for (or asked for before the last port reset).
    if (owedStatus.empty())
        return;
    // Taken as the answer to the oldest request still owed: when an earlier answer was lost it
    // answers a newer one, and charging it with more bytes than it saw errs on the safe side.
    const uint64_t sentSince = bytesWritten - owedStatus.front();
    owedStatus.pop_front();
    if (!awaitingStatus)
        return;
    const int reported = (int(message.data[0]) << 8) | int(message.data[1]);
    txCredit = int(std::max<int64_t>(0, int64_t(reported) - int64_t(std::min<uint64_t>(sentSince, 0xFFFF))));
    if (generation == 3)
        awaitingStatus = false;
}
