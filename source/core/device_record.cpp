#include "core/device_record.h"

#include <algorithm>
#include <cstring>

namespace {
struct eDefaultImage {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};
eDefaultImage& defaultImage()
{
    static eDefaultImage image;
    return image;
}
} // namespace

void setDefaultConfigImage(const uint8_t* bytes, size_t size)
{
    defaultImage() = {bytes, bytes ? size : 0};
}

namespace {
// Device texts are single-byte (ISO-8859-1): bytes and characters are one to one.
wxString fromDeviceBytes(const uint8_t* bytes, size_t count)
{
    wxString text;
    for (size_t i = 0; i < count; ++i)
        text += wxUniChar(unsigned(bytes[i]));
    return text;
}
} // namespace

eDeviceRecord::eDeviceRecord() : image(configImageSize, 0) {}

wxString eDeviceRecord::nameFromIdentity(const uint8_t block[64])
{
    uint8_t bytes[32];
    std::memcpy(bytes, block + 32, 32);
    size_t n = 0;
    while (n < 32 && bytes[n] != 0)
        ++n;
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] == 0xFF)
            bytes[i] = ' ';
    return fromDeviceBytes(bytes, n);
}

wxString eDeviceRecord::getNameText() const
{
    const uint8_t* bytes = identity + 32;
    if (std::all_of(bytes, bytes + 32, [](uint8_t b) { return b == 0xFF; }))
        return wxString();
    size_t n = 0;
    while (n < 32 && bytes[n] != 0)
        ++n;
    return fromDeviceBytes(bytes, n);
}

eSerialNumber eDeviceRecord::getSerialNumber() const
{
    eSerialNumber serial;
    const uint8_t s0 = identity[31];
    const uint8_t* s = identity + 24;
    if (s0 == 0) {
        wxString digits;
        for (int i = 0; i < 4; ++i) {
            digits += wxUniChar('0' + (s[i] >> 4));
            digits += wxUniChar('0' + (s[i] & 15));
        }
        serial.set(digits, false);  // nibbles above 9 make it invalid
    } else if (s0 >= 1 && s0 <= 232) {
        uint64_t v = s0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | s[i];
        if (v <= 999999999999ull)
            serial.set(wxString::Format("%012llu", static_cast<unsigned long long>(v)), false);
    }
    return serial;
}

wxString eDeviceRecord::getSerialText() const
{
    const eSerialNumber serial = getSerialNumber();
    return serial.valid ? serial.display : wxString();
}

void eDeviceRecord::setSerialAndRevision(const eSerialNumber& serial, int letterIndex, int subRevision)
{
    identity[30] = uint8_t(std::clamp(letterIndex, 0, 63) * 4 + std::clamp(subRevision, 0, 3));
    identity[28] = 0;
    if (!serial.valid)
        return;
    if (serial.isLong) {
        const uint64_t v = serial.number;
        identity[31] = uint8_t(v >> 32);
        for (int i = 0; i < 4; ++i)
            identity[24 + i] = uint8_t(v >> (24 - 8 * i));
    } else {
        identity[31] = 0;
        for (int i = 0; i < 4; ++i) {
            const int hi = serial.text[2 * i].GetValue() - '0';
            const int lo = serial.text[2 * i + 1].GetValue() - '0';
            identity[24 + i] = uint8_t(hi << 4 | lo);
        }
    }
}

wxString eDeviceRecord::revisionText(uint8_t code)
{
    const int letter = code / 4;
    const int sub = code % 4;
    wxString text;
    if (letter < 26)
        text = wxUniChar('A' + letter);
    else if (letter < 52)
        text = wxString("X") + wxUniChar('A' + letter - 26);
    else
        text = wxString("Y") + wxUniChar('A' + letter - 52);
    if (sub)
        text += wxUniChar('0' + sub);
    return text;
}

wxString eDeviceRecord::getRevisionText() const { return revisionText(identity[30]); }

void eDeviceRecord::getImage(uint8_t* destination) const
{
    if (imageValid) {
        std::memcpy(destination, image.data(), configImageSize);
        return;
    }
    const eDefaultImage& source = defaultImage();
    const size_t copied = std::min(source.size, size_t(configImageSize));
    if (copied)
        std::memcpy(destination, source.bytes, copied);
    std::memset(destination + copied, 0, size_t(configImageSize) - copied);
}

void eDeviceRecord::setImage(const uint8_t* source)
{
    std::memcpy(image.data(), source, configImageSize);
    imageValid = true;
}

wxString eDeviceRecord::identifierText(int which, bool spaced) const
{
    return formatHex8(identity + (which == 2 ? 8 : 0), spaced);
}

wxString eDeviceRecord::formatHex8(const uint8_t b[8], bool spaced)
{
    if (spaced)
        return wxString::Format("%02X %02X %02X %02X  %02X %02X %02X %02X", b[0], b[1], b[2], b[3], b[4], b[5], b[6],
                                b[7]);
    return wxString::Format("%02X%02X%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

bool eDeviceRecord::sameIdentity(const uint8_t other[64]) const
{
    return std::memcmp(identity, other, 16) == 0 && std::memcmp(identity + 24, other + 24, 8) == 0;
}
