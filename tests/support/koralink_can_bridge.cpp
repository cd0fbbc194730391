/*
 * Carries CAN frames between a stream socket and a simulated bus as text lines, each a leading
 * word followed by key=value fields. Inbound data goes from pump() through readSocket(), which
 * cuts the stream into lines, to handleLine(), which changes the node's settings or sends a frame
 * on the bus. Frames from the bus come in through onFrame() and leave through writeAll(). The
 * generation taken from the last rate line tags each outgoing frame, so lines must be handled in
 * the order they arrive.
 */
#include "support/koralink_can_bridge.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string hex(const uint8_t* data, int length)
{
    std::string out;
    char byte[3];
    for (int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        out += byte;
    }
    return out;
}

// The leading space in the search stops a key from matching the end of a longer one. In "frame
// id=0x12 ext=1" the key "ext" is found at 13, so its value starts at 13 + 3 + 2 = 18 and runs to
// the end of the line. A missing key gives an empty string, which the number parsers here read as
// 0.
std::string field(const std::string& line, const std::string& key)
{
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

} // namespace

eKoralinkCanBridge::eKoralinkCanBridge(int socketFd, eFrameLog frames, eRateLog rates)
    : eSimNode("koralink", -1), fd(socketFd), frameLog(std::move(frames)), rateLog(std::move(rates))
{
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int eKoralinkCanBridge::connectTo(const std::string& socketPath)
{
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close() may overwrite errno, so the reason for the failed connect is kept across it.
        const int error = errno;
        ::close(socketFd);
        errno = error;
        return -1;
    }
    return socketFd;
}

int eKoralinkCanBridge::speedCodeOfKbps(long kbps)
{
    switch (kbps) {
    case 1000: return 0;
    case 500: return 1;
    case 250: return 2;
    case 125: return 3;
    default: return -1;
    }
}

void eKoralinkCanBridge::onFrame(const eSimFrame& frame, uint64_t)
{
    if (frameLog)
        frameLog("bus", frame);
    char line[128];
    // Bit 29 of the id marks an extended frame and the 29 bits below it hold the identifier:
    // 0x20000123 goes out as id=0x123 ext=1.
    const bool extended = frame.id & (1u << 29);
    std::snprintf(line, sizeof line, "frame id=0x%x ext=%d rtr=%d data=%s gen=%s\n",
                  unsigned(frame.id & 0x1FFFFFFFu), extended ? 1 : 0, frame.remote ? 1 : 0,
                  hex(frame.data, std::min<int>(frame.length, 8)).c_str(), generation.c_str());
    writeAll(line);
}

bool eKoralinkCanBridge::readSocket()
{
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read of 0 bytes is the end of the stream and returns false; EAGAIN just means nothing is
    // waiting.
    if (n <= 0)
        return n < 0 && errno == EAGAIN;
    pending.append(buffer, size_t(n));
    // A read can stop in the middle of a line. After "silent on\nfra" the first line is handled
    // and "fra" stays in pending for the next read.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        handleLine(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return true;
}

bool eKoralinkCanBridge::pump(eVirtualClock& clock, std::chrono::steady_clock::time_point started, uint64_t startNs,
                              int waitMs)
{
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, waitMs);
    if ((p.revents & (POLLIN | POLLHUP)) && !readSocket())
        return false;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
    // The clock is only moved forward: with startNs 5000000, 3 ms elapsed and the clock at
    // 6000000, it advances by 2000000. Without the test below, the unsigned difference would wrap
    // when the clock is already ahead.
    const uint64_t target = startNs + uint64_t(elapsed.count());
    if (target > clock.nowNs())
        clock.advance(target - clock.nowNs());
    return true;
}

void eKoralinkCanBridge::handleLine(const std::string& line)
{
    if (line.rfind("rate ", 0) == 0) {
        const int code = speedCodeOfKbps(std::strtol(field(line, "kbps").c_str(), nullptr, 10));
        if (code >= 0)
            speedCode = code;
        generation = field(line, "gen");
        if (rateLog)
            rateLog(field(line, "kbps"));
    } else if (line.rfind("silent ", 0) == 0) {
        listenOnly = line == "silent on";
    } else if (line.rfind("frame ", 0) == 0) {
        eSimFrame frame;
        frame.id = uint32_t(std::strtoul(field(line, "id").c_str(), nullptr, 0));
        if (field(line, "ext") == "1")
            frame.id |= 1u << 29;
        frame.remote = field(line, "rtr") == "1";
        // Two hex digits make a byte and an odd last digit is dropped: "0A1B2" gives length 2,
        // bytes 0x0A and 0x1B.
        const std::string data = field(line, "data");
        // Checked before it indexes the frame: at most 8 bytes.
        const size_t length = std::min<size_t>(data.size() / 2, 8);
        frame.length = uint8_t(length);
        for (size_t i = 0; i < length; ++i)
            frame.data[i] = uint8_t(std::strtoul(data.substr(2 * i, 2).c_str(), nullptr, 16));
        if (frameLog)
            frameLog("adapter", frame);
        send(frame);
    }
}

void eKoralinkCanBridge::writeAll(const std::string& text)
{
    // A non-blocking socket may take only part of the text, so done tracks what went out, and a
    // full buffer is waited on rather than losing the rest of a line.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return;
        }
        done += size_t(n);
    }
}
