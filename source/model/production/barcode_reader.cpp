/*
 * Reads codes from a barcode scanner on a serial port, each ended by a carriage return. Bytes read
 * from the port or handed in through takeBytes collect in one buffer, from which takeCode cuts one
 * finished code per call. Opening a port discards what the buffer held, so parts of codes from two
 * connections never join. Callers poll readBarcode, where an empty string means that there is
 * nothing to use yet.
 */
#include "model/production/barcode_reader.h"

#include "foundation/configuration.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/config.h>
#include <wx/defs.h>

#include <algorithm>
#include <cstring>

// A missing setting leaves the string empty, which openPort takes as no scanner configured.
wxString barcodeScannerPortSetting()
{
    wxString value;
    theConfiguration.regConfig().Read("barcodeScannerPort", &value);
    return value.Strip(wxString::both);
}

void eBarcodeReader::setPort(const wxString& newPath, bool reportMissing)
{
    // An unchanged path does nothing, even if the port is closed; a new attempt on the same path
    // goes through open.
    if (newPath == path)
        return;
    close();
    path = newPath;
    open(reportMissing);
}

void eBarcodeReader::open(bool reportMissing) { openPort(reportMissing, true); }

// With askOnFailure false there is a single attempt and a failure is only traced. Otherwise the
// user is asked again after each failure until the port opens or wxCANCEL comes back, which leaves
// it closed.
void eBarcodeReader::openPort(bool reportMissing, bool askOnFailure)
{
    buffered = 0;
    dropping = false;
    serial.close();
    if (path.empty()) {
        if (reportMissing)
            reportWarningW(L"Skaner kodów DATAMATRIX nie jest skonfigurowany.\nProszę skonfigurować w Ustawieniach "
                           L"programu.");
        return;
    }
    for (;;) {
        const int error = serial.open(std::string(path.utf8_str()));
        if (!error)
            break;
        if (!askOnFailure) {
            tracePrintf("barcode scanner: cannot open %s again (error %d)\n", (const char*)path.utf8_str(), error);
            return;
        }
        wxArrayString labels;
        labels.Add(L"Ponów");
        labels.Add(L"Ignoruj");
        const wxString message =
            wxString::Format(L"Nie można połączyć się ze skanerem na %s (błąd %u).", path, unsigned(error));
        if (thePrompt().labelledMessage("barcodeScannerPort", message, productTitle,
                                        wxOK | wxCANCEL | wxICON_WARNING, labels, wxOK, parent) == wxCANCEL)
            return;
    }
    // A failure here only warns; the port stays open.
    if (const int error = serial.makeRaw())
        reportWarningW(L"Nie można ustawić parametrów portu COM skanera (błąd %u).", unsigned(error));
}

void eBarcodeReader::close() { serial.close(); }

void eBarcodeReader::activate()
{
    if (!serial.isOpen())
        return;
    int error = 0;
    if (serial.write(&activationByte, 1, error) != 1)
        reportWarningW(L"Nie można zaaktywować skanera (błąd %u).", unsigned(error));
}

int eBarcodeReader::findLineEnd(unsigned length) const
{
    // Bytes past the buffered count are leftovers of earlier codes and must not be searched.
    if (length > buffered)
        length = buffered;
    for (unsigned i = 0; i < length; ++i)
        if (buffer[i] == 13)
            return int(i);
    return -1;
}

wxString eBarcodeReader::readBarcode()
{
    if (!serial.isOpen())
        return wxString();
    const size_t room = sizeof buffer - buffered;
    int error = 0;
    // A full buffer skips the read, and takeCode below then makes room.
    const int got = room ? serial.read(buffer + buffered, room, error) : 0;
    if (got < 0) {
        tracePrintf("dwError=%i\n", error);
        if (error == serialDeviceGone) {
            // Polled every few milliseconds: a scanner pulled out must not raise a box each time.
            serial.close();
            // If this one attempt fails, later polls return at the isOpen check above until the
            // port is opened again.
            openPort(false, false);
        }
        return wxString();
    }
    if (got > 0) {
        tracePrintf("bResult=%i, dwError=%i, dwBytesRead=%i\n", 1, 0, got);
        buffered = uint16_t(buffered + got);
    }
    return takeCode();
}

// May accept fewer bytes than offered, even none. The caller has to pass the remainder again once
// takeCode has freed space.
size_t eBarcodeReader::takeBytes(const uint8_t* data, size_t count)
{
    const size_t taken = std::min(count, sizeof buffer - buffered);
    std::memcpy(buffer + buffered, data, taken);
    buffered = uint16_t(buffered + taken);
    return taken;
}

wxString eBarcodeReader::takeCode()
{
    // The start of an overlong code was already thrown away, so everything up to its carriage
    // return goes too. With 10 bytes buffered and the return at index 3, 6 bytes are kept.
    if (dropping) {
        const int tail = findLineEnd(buffered);
        if (tail < 0) {
            buffered = 0;
            return wxString();
        }
        const unsigned rest = buffered - unsigned(tail) - 1;
        std::memmove(buffer, buffer + tail + 1, rest);
        buffered = uint16_t(rest);
        dropping = false;
    }
    // A code already complete in the buffer is returned now, new bytes or not: a second quick
    // scan must not wait for a third.
    const int end = findLineEnd(buffered);
    if (end >= 0) {
        const char* bytes = reinterpret_cast<const char*>(buffer);
        wxString code = wxString::FromUTF8(bytes, size_t(end));
        // Bytes that are not valid UTF-8 convert to an empty string, so they are read as ISO
        // 8859-1, where every byte maps to a character. The length test leaves out a line that
        // really is empty.
        if (code.empty() && end > 0)
            code = wxString(bytes, wxConvISO8859_1, size_t(end));
        const unsigned rest = buffered - unsigned(end) - 1;
        // The ranges can overlap, which memmove allows. The bytes kept may already hold the next
        // code.
        std::memmove(buffer, buffer + end + 1, rest);
        buffered = uint16_t(rest);
        return code;
    }
    // A full buffer without a line end can never complete a code. Dropping stays on until the next
    // carriage return, so the tail is not returned as a code of its own.
    if (buffered >= sizeof buffer) {
        buffered = 0;
        dropping = true;
        tracePrintf("WARNING: eBarcodeReader::readBarcode(): buffer full, probably scanner does not send <CR> "
                    "endline character after scan.\n");
    }
    return wxString();
}
