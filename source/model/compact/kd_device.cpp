/*
 * Holds what is known about one device and reads its descriptor, variables and update address
 * through a buffer protocol. setIdentity() has to run before readFromDevice(), because the default
 * update address is built from the type name. The read moves through the states with setState(),
 * which also sets the status text, and stops at the first failure. The text getters decode the
 * identity bytes and the version numbers on each call.
 */
#include "model/compact/kd_device.h"

#include "model/compact/kd_buffer_protocol.h"
#include "model/compact/maker_server.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <cstring>

namespace {

// Indexed by the state code, so the order must follow the codes. setState() never shows the entry
// of kdStateNewerProgram.
const char* const stateTexts[] = {
    "enumerated",       "failed to read descriptor", "wrong descriptor",
    "got descriptor",   "",                          "No firmware in the device - please Upgrade",
    "failed to read variables", "wrong variables",   "okay",
};

} // namespace

wxString kdDeviceTypeName(uint8_t code)
{
    // Configuration of the maker's product line: the type codes its devices carry in the
    // enumeration reply when they have no type-name field.
    static const struct {
        uint8_t code;
        const char* name;
    } names[] = {
        {1, "KVQ16"}, {2, "KVQ16-DL"}, {3, "KVQ8"}, {4, "ZDX"}, {5, "KPAD"}, {6, "CANIO"}, {7, "CANGW"},
    };
    for (const auto& n : names)
        if (n.code == code)
            return n.name;
    // setIdentity() compares with this very word to detect a code without a name.
    return "unknown";
}

// The buffers get their full size once, so protocol reads can fill them in place. With all
// identity bytes at 0xFF an online device shows the serial number "EMPTY" until setIdentity() is
// called.
eKDDevice::eKDDevice()
    : descriptor(kdDescriptorRoom, 0), rawDescriptor(kdDescriptorRoom, 0), variableImage(kdVariableImageSize, 0),
      customUrlBuffer(kdCustomUrlRoom, 0)
{
    std::memset(identity, 0xFF, sizeof identity);
    std::memset(versionFrame, 0, sizeof versionFrame);
    std::memset(&info, 0, sizeof info);
}

void eKDDevice::setState(int code)
{
    state = code;
    // For other codes the previous text stays, while the state still changes.
    if (code >= 0 && code <= kdStateOkay && code != kdStateNewerProgram)
        statusText = stateTexts[code];
}

void eKDDevice::setIdentity(const eKDIdentityRecord& record)
{
    std::memcpy(identity, record.setDeviceFrame, 8);
    std::memcpy(versionFrame, record.versionFrame, 8);
    info = record.info;
    bool unknown = false;
    // A type name in the record wins. Without one, identity[5] is taken as a type code, but only
    // if identity[3] is 0; otherwise the device stays "unknown".
    if (info.typeName[0] == 0 || info.typeName[0] == 0xFF) {
        const wxString name = identity[3] != 0 ? wxString("unknown") : kdDeviceTypeName(identity[5]);
        if (name == "unknown") {
            unknown = true;
        } else {
            std::memset(info.typeName, 0, sizeof info.typeName);
            const std::string bytes = bytesFromString(name);
            std::memcpy(info.typeName, bytes.data(), std::min(bytes.size(), sizeof info.typeName));
            info.lowestFirmwareMajor = 0;
        }
    }
    if (unknown) {
        typeName = "unknown";
    } else {
        // At most 11 characters are taken so that the zero-filled buffer keeps its terminator. The
        // top bit is masked off because FromAscii() expects 7-bit characters.
        char name[12] = {};
        for (size_t i = 0; i < 11 && info.typeName[i]; ++i)
            name[i] = char(info.typeName[i] & 0x7F);
        typeName = wxString::FromAscii(name);
    }
    // The comment may fill its field without a closing zero, hence the bounded length.
    comment = stringFromUtf8(reinterpret_cast<const char*>(info.comment),
                             strnlen(reinterpret_cast<const char*>(info.comment), sizeof info.comment));
}

void eKDDevice::storeVersionFrame(const uint8_t frame[8]) { std::memcpy(versionFrame, frame, 8); }

void eKDDevice::setComment(const wxString& text)
{
    comment = text;
    // Clears what a longer earlier comment would leave behind a shorter one; the zeros also end
    // the text for setIdentity().
    std::memset(info.comment, 0, sizeof info.comment);
    const eByteBuffer bytes = toUtf8Buffer(text);
    if (bytes.length())  // an empty text has no buffer to copy from
        std::memcpy(info.comment, bytes.data(), std::min(bytes.length(), sizeof info.comment));
}

// Reads the descriptor only and tests just its first byte; readFromDevice() does the further
// checks and fetches the variables.
bool eKDDevice::fetchDescriptorAndVariables(eKDBufferProtocol& protocol, wxString& error)
{
    // A short-form reply fills only 8 bytes, so the counts of an earlier descriptor would
    // otherwise remain behind it.
    std::memset(descriptor.data(), 0, 144);
    const int length = protocol.getBuffer(KD_BUF_DESCRIPTOR, descriptor.data(), kdDescriptorRoom, 500, error);
    descriptorLength = length < 0 ? 0 : length;
    if (length < 0) {
        setState(kdStateDescriptorFailed);
        return false;
    }
    if (descriptor[0] == kdDescriptorMagic) {
        setState(kdStateGotDescriptor);
        return true;
    }
    const uint8_t m = descriptor[0];
    const char shown = (m >= 32 && m < 127) ? char(m) : '?';
    tracePrintf("fetchDescriptorAndVariables: wrong magic 0x%02X ('%c')\n", m, shown);
    error = wxString::Format("Wrong descriptor magic 0x%02X ('%c')", m, shown);
    setState(kdStateWrongDescriptor);
    return false;
}

bool eKDDevice::readFromDevice(eKDBufferProtocol& protocol, wxString& error)
{
    // A device that is not online has nothing to read, which counts as success and leaves the
    // state as it is.
    if (!online)
        return true;
    setState(kdStateEnumerated);
    // Comes before the custom address is read, which replaces it on success. If that read fails,
    // this default stays.
    setDefaultUpdateAddress();
    if (!fetchDescriptorAndVariables(protocol, error))
        return false;
    bool result = true;
    // A device without firmware has no variables to fetch, but it may still supply an update
    // address below.
    if (descriptorFlags() & KD_DESC_NO_FIRMWARE) {
        setState(kdStateNoFirmware);
    } else {
        if (!checkDescriptor(error))
            return false;
        const int length = protocol.getBuffer(KD_BUF_VARIABLES, variableImage.data(), kdVariableImageSize, 500, error);
        if (length < 0) {
            setState(kdStateVariablesFailed);
            return false;
        }
        if (length != variablesSize()) {
            setState(kdStateWrongVariables);
            error = statusText;
            return false;
        }
        // Zeroes the rest of the last 8-byte block: for 13 bytes read, end is 16 and bytes 13 to
        // 15 are cleared. A length that is a multiple of 8 clears nothing.
        const size_t end = (size_t(length) + 7) & ~size_t(7);
        std::memset(variableImage.data() + length, 0, std::min(end, variableImage.size()) - size_t(length));
        setState(kdStateOkay);
    }
    if (result && (descriptorFlags() & KD_DESC_CUSTOM_URL)) {
        const int length = protocol.getBuffer(KD_BUF_CUSTOM_URL, customUrlBuffer.data(), kdCustomUrlRoom, 50, error);
        if (length < 0 || length > int(kdCustomUrlRoom)) {
            customUrlLength = 0;
            statusText = "Update URL too long";
            return false;
        }
        customUrlLength = length;
        parseCustomUrl();
    }
    return result;
}

bool eKDDevice::writeVariables(eKDBufferProtocol& protocol, wxString& error)
{
    return protocol.sendSetBuffer(KD_BUF_WRITE_VARIABLES, variableImage.data(), variablesSize(), error, wxString());
}

wxString eKDDevice::getFirmwareText() const
{
    const int v = getFirmwareVersion();
    // Version 0 means that there is no firmware to name, so the bootloader version is shown
    // instead.
    if (v == 0)
        return getBootloaderText();
    return wxString::Format("FW %i.%i", getFirmwareMajor(), getFirmwareMinor());
}

// Versions below 26000 have one minor digit, the others two: 123 is 12.3 and 26012 is 260.12.
// getFirmwareMinor() must switch at the same limit.
int eKDDevice::getFirmwareMajor() const
{
    const int v = getFirmwareVersion();
    return v < 26000 ? v / 10 : v / 100;
}

int eKDDevice::getFirmwareMinor() const
{
    const int v = getFirmwareVersion();
    return v < 26000 ? v % 10 : v % 100;
}

wxString eKDDevice::getBootloaderText() const { return wxString::Format("BL%i", getBootloaderVersion()); }

wxString eKDDevice::getSerialNumberText() const
{
    if (!online)
        return "FILE";
    if (identity[3] == 255 && identity[4] == 255 && identity[5] == 255 && identity[6] == 255 && identity[7] == 255)
        return "EMPTY";
    // With identity[3] at 0 the other four bytes hold two decimal digits each: 0x12 0x34 0x56 0x78
    // becomes "1234-5678". A nibble above 9 is no digit and gives an empty text.
    if (identity[3] == 0) {
        wxString digits;
        for (int i = 4; i < 8; ++i) {
            for (int nibble : {identity[i] >> 4, identity[i] & 15}) {
                if (nibble > 9)
                    return wxString();
                digits += wxChar('0' + nibble);
            }
        }
        return digits.Left(4) + "-" + digits.Mid(4);
    }
    uint64_t n = uint64_t(identity[3]) << 32 | uint64_t(identity[4]) << 24 | uint64_t(identity[5]) << 16 |
                 uint64_t(identity[6]) << 8 | identity[7];
    // Keeps the number to 12 digits, which together with the terminator just fill d.
    if (n > 999999999999ull)
        return wxString();
    char d[13];
    std::snprintf(d, sizeof d, "%012llu", static_cast<unsigned long long>(n));
    int even = 0, odd = 0;  // d2, d4 ... d12 and d1, d3 ... d11 (1-based)
    for (int i = 0; i < 12; ++i)
        (i % 2 ? even : odd) += d[i] - '0';
    // The weighted digit sum must end in 3. For 100000000000 it is 0 + 3 * 1 = 3, so the text is
    // "100-0000-00000"; a number that does not match gives an empty text.
    if ((even + 3 * odd) % 10 != 3)
        return wxString();
    const wxString s(d);
    return s.Mid(0, 3) + "-" + s.Mid(3, 4) + "-" + s.Mid(7, 5);
}

wxString eKDDevice::getHardwareRevisionText() const
{
    const int c = identity[1] & 0x3F;
    const int r = identity[2] & 7;
    // All bits set in both fields means that no revision is stored, so this is tested before the
    // letters.
    if (c == 63 && r == 7)
        return "N/A";
    wxString text;
    // Codes 0 to 25 are A to Z, 26 to 51 get the prefix X and 52 to 63 the prefix Y. Code 27 with
    // revision 2 gives "XB2"; revision 0 adds no digit.
    if (c < 26)
        text = wxChar('A' + c);
    else if (c < 52)
        text = wxString("X") + wxChar('A' + (c - 26));
    else
        text = wxString("Y") + wxChar('A' + (c - 52));
    if (r != 0)
        text += wxChar('0' + r);
    return text;
}

bool eKDDevice::isUpgradable() const
{
    // Either flag is enough, so a device without firmware counts even if it is not marked
    // upgradable. An empty address, as parseCustomUrl() can leave it, rules an upgrade out.
    return online && !updateAddress.empty() && (descriptorFlags() & (KD_DESC_NO_FIRMWARE | KD_DESC_UPGRADABLE));
}

// Encodes a name for use as one path segment, byte by byte in UTF-8, so a slash becomes "%2F" and
// cannot split the path. Dots stay as in "v1.2", except when the whole name is "." or "..", which
// would read as a directory step.
wxString kdAddressSegment(const wxString& name)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    const std::string bytes(utf8.data(), utf8.length());
    const bool dots = bytes == "." || bytes == "..";
    wxString out;
    for (unsigned char c : bytes) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '~' || (c == '.' && !dots);
        if (unreserved)
            out += wxUniChar(c);
        else
            out += wxString::Format("%%%02X", unsigned(c));
    }
    return out;
}

void eKDDevice::setDefaultUpdateAddress()
{
    wxString server = makerServerAddress();
    // Removes all trailing slashes, so that the path appended below is joined by exactly one.
    while (server.EndsWith("/"))
        server.RemoveLast();
    updateAddress = server + "/files/devices/" + kdAddressSegment(typeName) + "/";
    updateServerLabel = makerSiteName() + " server";
}

void eKDDevice::parseCustomUrl()
{
    // Emptied first, so a device that announces an address but sends an empty one ends up with
    // none, not with the default.
    updateAddress.clear();
    updateServerLabel.clear();
    const size_t length = std::min<size_t>(size_t(std::max(customUrlLength, 0)), customUrlBuffer.size());
    if (length == 0 || customUrlBuffer[0] == 0)
        return;
    const char* bytes = reinterpret_cast<const char*>(customUrlBuffer.data());
    // The text ends at its first zero or at the length received, whichever comes first.
    updateAddress = stringFromUtf8(bytes, strnlen(bytes, length));
    if (!updateAddress.EndsWith("/"))
        updateAddress += "/";
    wxString label = updateAddress;
    if (label.StartsWith("http://"))
        label = label.Mid(7);
    const int slash = label.Find('/');
    if (slash != wxNOT_FOUND)
        label = label.Left(size_t(slash));
    updateServerLabel = label + " server";
}
