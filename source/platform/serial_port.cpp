#include "platform/serial_port.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int mapped(int error) { return (error == EIO || error == ENXIO || error == ENODEV) ? serialDeviceGone : error; }

}  // namespace

int eSerialPort::open(const std::string& path)
{
    close();
    const int handle = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return mapped(errno);
    // TIOCEXCL keeps other users out, but not root: the lock covers that.
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        return error;
    }
    ioctl(handle, TIOCEXCL);
    fd = handle;
    return 0;
}

int eSerialPort::makeRaw()
{
    if (fd < 0)
        return EBADF;
    termios attributes{};
    if (tcgetattr(fd, &attributes) != 0)
        return errno;
    cfmakeraw(&attributes);
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &attributes) == 0 ? 0 : errno;
}

void eSerialPort::close()
{
    if (fd < 0)
        return;
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

int eSerialPort::read(uint8_t* buffer, size_t capacity, int& error)
{
    error = 0;
    if (fd < 0) {
        error = EBADF;
        return -1;
    }
    if (capacity == 0)
        return 0;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, 1);
    if (ready < 0) {
        error = errno == EINTR ? 0 : mapped(errno);
        return error ? -1 : 0;
    }
    if (ready == 0)
        return 0;
    const ssize_t got = ::read(fd, buffer, capacity);
    if (got > 0)
        return int(got);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    error = got == 0 ? serialDeviceGone : mapped(errno);
    return -1;
}

int eSerialPort::write(const uint8_t* data, size_t length, int& error)
{
    error = 0;
    if (fd < 0) {
        error = EBADF;
        return -1;
    }
    const ssize_t put = ::write(fd, data, length);
    if (put < 0) {
        error = mapped(errno);
        return -1;
    }
    return int(put);
}
