#pragma once
// A serial device (a barcode scanner on a USB serial adapter) in raw mode, held exclusively.
// Reads wait at most about 1 ms. Errors are errno values, except that a device that went away
// (EIO, ENXIO, ENODEV, or the end of the stream) reports serialDeviceGone.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int serialDeviceGone = 22;

class eSerialPort {
public:
    eSerialPort() = default;
    ~eSerialPort() { close(); }
    eSerialPort(const eSerialPort&) = delete;
    eSerialPort& operator=(const eSerialPort&) = delete;

    // 0 when open; else the error (the port stays closed). A port another program holds
    // (flock) gives EWOULDBLOCK.
    int open(const std::string& path);
    // Raw mode (cfmakeraw); 0 or the error. The line speed is left as the port has it.
    int makeRaw();
    void close();
    bool isOpen() const { return fd >= 0; }

    // Bytes read (0 when none came within about 1 ms), or -1 with error set.
    int read(uint8_t* buffer, size_t capacity, int& error);
    // Bytes written, or -1 with error set.
    int write(const uint8_t* data, size_t length, int& error);

private:
    int fd = -1;
};
