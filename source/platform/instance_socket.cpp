#include "platform/instance_socket.h"

#include "platform/debug_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point until)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    debugOutput(line);
}

// A folder we made or own, holding nothing for other users.
bool safeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads what the peer sends until it ends its side, at most maxBytes and until the deadline;
// complete only when the peer ended within both.
std::string readRequest(int fd, size_t maxBytes, Clock::time_point until, bool& complete)
{
    std::string text;
    complete = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int left = msLeft(until);
        if (left == 0 || poll(&p, 1, left) <= 0)
            return text;
        char buffer[512];
        const size_t room = maxBytes + 1 - text.size();
        const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, room), 0);
        if (n < 0)
            return text;
        if (n == 0) {
            complete = true;
            return text;
        }
        text.append(buffer, size_t(n));
        if (text.size() > maxBytes)
            return text;
    }
}

} // namespace

eInstanceSocket::~eInstanceSocket() { stop(); }

std::string eInstanceSocket::folder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base;
    struct stat st {};
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
        base = std::string(runtime) + "/kestreldesk";
    else
        base = "/tmp/kestreldesk-" + std::to_string(getuid());
    return safeFolder(base) ? base : std::string();
}

std::string eInstanceSocket::socketPath(int pid)
{
    const std::string dir = folder();
    return dir.empty() ? std::string() : dir + "/" + std::to_string(pid) + ".sock";
}

bool eInstanceSocket::listen(const std::string& requestText, Handler requestHandler)
{
    stop();
    path = socketPath(getpid());
    sockaddr_un address;
    if (path.empty() || !fillAddress(path, address))
        return false;
    request = requestText;
    request.push_back('\0');
    handler = std::move(requestHandler);
    unlink(path.c_str());
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listenFd < 0 || stopFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || ::listen(listenFd, 8) != 0) {
        stop();
        return false;
    }
    try {
        worker = std::thread([this] { run(); });
    } catch (...) {
        stop();
        return false;
    }
    return true;
}

void eInstanceSocket::stop()
{
    if (worker.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(stopFd, &one, sizeof one);
        worker.join();
    }
    if (listenFd >= 0) {
        close(listenFd);
        unlink(path.c_str());
    }
    if (stopFd >= 0)
        close(stopFd);
    listenFd = stopFd = -1;
}

void eInstanceSocket::run()
{
    pthread_setname_np(pthread_self(), "instanceSocket");
    for (;;) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {listenFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN)
            return;
        if (!(fds[1].revents & POLLIN))
            continue;
        const int connection = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        serve(connection);
        close(connection);
    }
}

void eInstanceSocket::serve(int connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer ||
        peer.uid != getuid()) {
        trace("instance request refused: peer pid=%d uid=%d is not this user\n", int(peer.pid), int(peer.uid));
        return;
    }
    bool complete = false;
    const std::string text =
        readRequest(connection, maxRequestBytes, Clock::now() + std::chrono::milliseconds(receiveTimeoutMs), complete);
    std::string shown = text.substr(0, std::min<size_t>(text.size(), 200));
    for (char& c : shown)
        if (c < 0x20 && c >= 0)
            c = '?';
    trace("WM_COPYDATA: peer pid=%d, size=%zu%s, text='%s'\n", int(peer.pid), text.size(),
          complete ? "" : " (incomplete)", shown.c_str());
    if (complete && text == request && handler)
        handler();
    const char answer = '1';
    [[maybe_unused]] ssize_t n = send(connection, &answer, 1, MSG_NOSIGNAL);
}

int eInstanceSocket::sendToOthers(const std::string& text)
{
    const std::string dir = folder();
    if (dir.empty())
        return 0;
    trace("findAllWindows\n");
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0)
                names.push_back(name);
        }
        closedir(d);
    }
    const std::string own = std::to_string(getpid()) + ".sock";
    std::string message = text;
    message.push_back('\0');
    int answered = 0;
    for (const std::string& name : names) {
        if (name == own) {
            trace("found self, ignoring\n");
            continue;
        }
        const std::string target = dir + "/" + name;
        struct stat st {};
        sockaddr_un address;
        if (lstat(target.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || !fillAddress(target, address))
            continue;
        // Non-blocking: a copy whose queue is full must not hold this one up.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        trace("B zentravol\n");
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (errno == ECONNREFUSED || errno == ENOENT)
                unlink(target.c_str());  // nobody listens there any more
            close(fd);
            trace("L zentravol, res=0\n");
            continue;
        }
        const auto until = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
        int result = 0;
        size_t sent = 0;
        while (sent < message.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, msLeft(until)) <= 0)
                break;
            const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        if (sent == message.size()) {
            shutdown(fd, SHUT_WR);  // the request ends here
            pollfd p{fd, POLLIN, 0};
            char answer = 0;
            if (poll(&p, 1, msLeft(until)) > 0 && recv(fd, &answer, 1, MSG_DONTWAIT) == 1 && answer == '1')
                result = 1;
        }
        close(fd);
        trace("L zentravol, res=%i\n", result);
        answered += result;
    }
    return answered;
}
