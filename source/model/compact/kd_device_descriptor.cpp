// Descriptor check, byte-order conversion and the developer feature report of eKDDevice.
#include "model/compact/compact_helpers.h"
#include "model/compact/developer_mode.h"
#include "model/compact/kd_canx_writer.h"
#include "model/compact/kd_device.h"

#include "foundation/trace.h"
#include "foundation/ui_utilities.h"


#include <cstring>
#include <string>
#include <vector>

namespace {

void swap16(uint8_t* p) { std::swap(p[0], p[1]); }
void swap32(uint8_t* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// Byte offsets of the header's u16 fields that hold counts and sizes.
constexpr int headerU16[] = {6, 62, 64, 66, 68, 70, 74};

} // namespace

void eKDDevice::convertDescriptorByteOrder()
{
    uint8_t* d = descriptor.data();
    for (int at : headerU16)
        swap16(d + at);
    const eKDDescriptorHeader& h = header();
    size_t p = kdDescriptorHeaderSize;
    const size_t room = descriptor.size();
    auto fits = [&](size_t bytes) { return p + bytes <= room; };
    for (unsigned i = 0; i < h.variableStructCount && fits(12); ++i, p += 12) {
        swap16(d + p);
        swap16(d + p + 2);
    }
    for (unsigned i = 0; i < h.variableCount && fits(44); ++i, p += 44) {
        for (int at : {20, 28, 30})
            swap16(d + p + at);
        for (int at : {32, 36, 40})
            swap32(d + p + at);
    }
    for (unsigned i = 0; i < h.ruleCount && fits(8); ++i, p += 8) {
        swap16(d + p);
        swap16(d + p + 2);
        swap32(d + p + 4);
    }
    for (unsigned i = 0; i < h.valueTextCount && fits(32); ++i, p += 32)
        swap32(d + p);
    for (unsigned i = 0; i < h.channelStructCount && fits(12); ++i, p += 12) {
        swap16(d + p);
        swap16(d + p + 2);
    }
    for (unsigned i = 0; i < h.channelCount && fits(32); ++i, p += 32)
        for (int at : {18, 26, 28, 30})
            swap16(d + p + at);
}

bool eKDDevice::checkDescriptor(wxString& error)
{
    const size_t received = size_t(std::max(descriptorLength, 0));
    std::memcpy(rawDescriptor.data(), descriptor.data(), std::min(received, rawDescriptor.size()));
    if (received < rawDescriptor.size())
        std::memset(rawDescriptor.data() + received, 0, rawDescriptor.size() - received);
    // Only what was received counts: a descriptor shorter than its header reads as zeros.
    if (received < kdDescriptorHeaderSize)
        std::memset(descriptor.data() + received, 0, kdDescriptorHeaderSize - std::min(received, kdDescriptorHeaderSize));

    const bool shortForm = descriptor[4] & KD_DESC_NO_FIRMWARE;
    if (!(descriptor[4] & KD_DESC_LITTLE_ENDIAN)) {
        if (shortForm)
            swap16(descriptor.data() + 6);
        else
            convertDescriptorByteOrder();
    }
    const size_t expected = kdExpectedDescriptorSize(header());
    const eKDDescriptorHeader& h = header();
    tracePrintf("checkDescriptor: requires kd %i.%i\n", h.requiredVersionMajor, h.requiredVersionMinor);
    if (h.requiredVersionMajor > 2 || (h.requiredVersionMajor == 2 && h.requiredVersionMinor >= 6)) {
        state = kdStateNewerProgram;
        statusText = wxString::Format("Kestrel Desk v%i.%i+ required.", h.requiredVersionMajor, h.requiredVersionMinor);
        error = statusText;
        return false;
    }
    bool valid = received == expected && received <= kdDescriptorRoom && descriptor[0] == kdDescriptorMagic;
    if (valid && !shortForm) {
        eKDDescriptor parsed;
        parseDescriptor(parsed);
        std::string reason;
        valid = parsed.validate(&reason);
        if (!valid)
            tracePrintf("checkDescriptor: %s\n", reason.c_str());
    }
    if (!valid) {
        setState(kdStateWrongDescriptor);
        error = "wrong descriptor";
        return false;
    }
    setState(kdStateGotDescriptor);
    if (developerMode)
        reportDescriptorFeatures();
    return true;
}

void eKDDevice::reportDescriptorFeatures()
{
    const eKDDescriptorHeader& h = header();
    if (h.flags & KD_DESC_NO_FIRMWARE)
        return;
    eKDDescriptor d;
    parseDescriptor(d);
    const int declared = h.requiredVersionMajor * 256 + h.requiredVersionMinor;
    std::vector<std::string> lines;
    auto feature = [&](const char* text, int major, int minor, auto found) {
        if (major < 0) {
            if (found())
                lines.push_back(std::string("  - ") + text + " is not supported by any version of Kestrel Desk.");
            return;
        }
        if (declared < major * 256 + minor && found())
            lines.push_back(wxString::Format("  - %s requires Kestrel Desk version %i.%i or later.", text, major, minor)
                                .ToStdString());
    };
    auto anyVariable = [&](auto test) {
        return [&, test] {
            for (unsigned i = 0; i < h.variableCount; ++i)
                if (test(d.variables[i]))
                    return true;
            return false;
        };
    };
    auto anyChannel = [&](auto test) {
        return [&, test] {
            for (unsigned i = 0; i < h.channelCount; ++i)
                if (test(d.channels[i]))
                    return true;
            return false;
        };
    };
    auto isEnumChannel = [](const eKDChannelEntry& c) { return c.type != 255 && (c.type & 0x20); };
    auto isPlain = [](const eKDVariableEntry& v) { return !v.isHeading() && v.role < 0x10; };

    feature("Hex-variable", 2, 4, anyVariable([](const eKDVariableEntry& v) {
                return !v.isHeading() && !v.isEnum() && v.format == 15;
            }));
    feature("Standard-enum-idx", 2, 4, anyChannel([&](const eKDChannelEntry& c) {
                return isEnumChannel(c) && c.decimals >= 253;
            }));
    feature("Bool-channel", 2, 4, anyChannel([](const eKDChannelEntry& c) { return c.type == 6; }));
    feature("Enum-with-custom-multiplier", 2, 4, anyChannel([&](const eKDChannelEntry& c) {
                return isEnumChannel(c) && c.multiplier != 1;
            }));
    feature("Little-nibble-endian", 2, 3, anyChannel([](const eKDChannelEntry& c) { return (c.flags & 0xC0) == 0xC0; }));
    feature("large dividers for variables", 2, 2, anyVariable([&](const eKDVariableEntry& v) {
                return isPlain(v) && v.divider > 50000;
            }));
    feature("Tools", 1, 8, [&] { return h.toolCount != 0; });
    feature("Compound streams", 1, 6, anyChannel([](const eKDChannelEntry& c) { return c.flags & 0x10; }));
    feature("u32/s32 32-bit constants", 1, 6, anyVariable([&](const eKDVariableEntry& v) {
                if (!isPlain(v))
                    return false;
                if (v.baseType() == kdTypeU32)
                    return uint32_t(v.minimum) > 0xFFFF || uint32_t(v.maximum) > 0xFFFF;
                if (v.baseType() == kdTypeS32)
                    return v.minimum < -32768 || v.minimum > 32767 || v.maximum < -32768 || v.maximum > 32767;
                return false;
            }));
    feature("Nonempty last rule item", 1, 5, [&] { return h.ruleCount != 0 && d.rules[h.ruleCount - 1].operation != 0; });
    feature("OUT/IN CAN ID semantic", 1, 4, anyVariable([](const eKDVariableEntry& v) { return (v.role >> 4) == 0x6; }));
    feature("Firmware verification", 1, 2, [&] { return h.verificationBlockSize != 0; });
    feature("Custom URL", 1, 2, [&] { return (h.flags & KD_DESC_CUSTOM_URL) != 0; });
    feature("Fixed bitrate", 1, 2, [&] { return (h.flags & KD_DESC_FIXED_BITRATE) != 0; });
    feature("eKD_ARCH_PACKAGED_BIT", 1, 2, [&] { return (h.architecture & eKD_ARCH_PACKAGED_BIT) != 0; });
    feature("Nonzero log2-size for IN CAN ID", 1, 1, anyVariable([](const eKDVariableEntry& v) {
                return (v.role >> 4) == 0x5 && v.format != 0;
            }));
    feature("Mob-offset (divider>1) for CAN ID", 1, 1, anyVariable([](const eKDVariableEntry& v) {
                return ((v.role >> 4) == 0x2 || (v.role >> 4) == 0x5) && decodeLargeNumber(v.divider) >= 2;
            }));
    feature("Multiple OUT CAN ID indices", 0, 1, anyVariable([](const eKDVariableEntry& v) {
                return (v.role >> 4) == 0x2 && (v.role & 15) != 0;
            }));
    feature("Enum-with-custom-divider", -1, 0, anyChannel([&](const eKDChannelEntry& c) {
                return isEnumChannel(c) && c.divider != 1;
            }));
    feature("Enum-with-custom-offset", -1, 0, anyChannel([&](const eKDChannelEntry& c) {
                return isEnumChannel(c) && c.offset != 0;
            }));
    // Not exportable: the CANX scaling cannot take all of the channel's decimals.
    feature("Channel-not-exportable-to-CANX", -1, 0, anyChannel([&](const eKDChannelEntry& c) {
                if (c.isEmpty() || c.type == 255 || isEnumChannel(c) || c.decimals < 1 || c.decimals > 9)
                    return false;
                return normaliseCanxScaling(c.multiplier, c.divider, c.offset, c.decimals).decimalPlaces < c.decimals;
            }));

    if (lines.empty())
        return;
    wxString text = "Developer notification:\n\n";
    text += wxString::Format("Device '%s' lies about required version %i.%i:", typeName, h.requiredVersionMajor,
                             h.requiredVersionMinor);
    for (const std::string& line : lines)
        text += "\n" + wxString::FromUTF8(line);
    showMessageBox(text, wxOK | wxICON_INFORMATION);
}
