#pragma once
// Codes from a DataMatrix scanner on a serial device: each code ends with a carriage return.
// Polled by its owner; a read never waits more than about 1 ms.
#include "platform/serial_port.h"

#include <wx/string.h>

#include <cstdint>

class wxWindow;

// The setting "barcodeScannerPort": the scanner's device path, empty when none is configured.
wxString barcodeScannerPortSetting();

class eBarcodeReader {
public:
    // Nothing when path is the current one; else closes and opens the new one.
    void setPort(const wxString& path, bool reportMissing);
    // Not configured: a warning when reportMissing. A port that cannot be opened asks the
    // operator to retry or ignore it.
    void open(bool reportMissing);
    void close();
    // Writes the activation byte; nothing while closed.
    void activate();
    // One complete code, or an empty text while none is complete.
    wxString readBarcode();
    // The bytes a read delivered, as many as the buffer has room for: the count taken.
    size_t takeBytes(const uint8_t* data, size_t count);
    // The next complete code of the buffered bytes (empty while none is); a full buffer
    // without a carriage return is dropped, and so is the rest of that scan up to its
    // carriage return: its tail is no code.
    wxString takeCode();
    // Index of the first carriage return among the first length buffered bytes, or -1.
    int findLineEnd(unsigned length) const;

    bool isOpen() const { return serial.isOpen(); }
    const wxString& port() const { return path; }
    unsigned bufferedLength() const { return buffered; }

    uint8_t activationByte = 0;
    wxWindow* parent = nullptr;

private:
    void openPort(bool reportMissing, bool askOnFailure);

    eSerialPort serial;
    wxString path;
    uint16_t buffered = 0;
    // A scan longer than the buffer is being dropped up to its carriage return.
    bool dropping = false;
    uint8_t buffer[256] = {};
};
