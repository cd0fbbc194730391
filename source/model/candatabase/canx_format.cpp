/*
 * Converts the text attributes of CANX mob and channel elements into the numeric settings the
 * adapters use. readCanxMob and readCanxChannel handle whole elements: they fetch the attributes
 * as text and pass them to the small parsers, with defaults for missing ones. No state is kept and
 * the project is not changed; family facts come in as an argument, and an unknown channel type
 * leaves a trace line. Values are narrowed to 8 or 16 bits here, so a range check needs the raw
 * attributes.
 */
#include "model/candatabase/canx_format.h"

#include "foundation/number_functions.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

wxString attribute(const wxXmlNode* node, const char* name) { return node->GetAttribute(name, wxString()); }

// Hexadecimal without prefix as written; a prefix already there is taken as it stands.
int parseHex(const wxString& text, int defaultValue)
{
    const bool prefixed = text.StartsWith("0x") || text.StartsWith("0X");
    return parseIntOrDefault(prefixed ? text : "0x" + text, defaultValue);
}

struct eChannelTypeRow {
    const char* text;
    uint8_t dataFormat;
    uint8_t dataEndian;
    uint8_t bitCount;
};
// The 64-bit names are free bit fields whose default width is 8 bits.
constexpr eChannelTypeRow channelTypes[] = {
    {"u8", 0, 0, 8},      {"s8", 1, 0, 8},      {"u16-le", 2, 0, 16}, {"u16-be", 2, 1, 16}, {"s16-le", 3, 0, 16},
    {"s16-be", 3, 1, 16}, {"u64-le", 4, 0, 8},  {"u64-be", 4, 1, 8},  {"s64-le", 5, 0, 8},  {"s64-be", 5, 1, 8},
};

} // namespace

// Works in two steps: the type text picks a code and a multiplexer width, then the version that
// code needs is worked out and, for older configurations, the code may change again. With
// "compound8" and no other attributes, bitCount is 8, the position 64 - 8 = 56, the order
// big-endian and the start value 0. An unsupported type is reported only through the result, so
// the caller must compare requiredVersion with its own version.
eCanxMobTypeInfo parseCanxMobType(const wxString& type, const wxString& compoundOffset,
                                  const wxString& compoundBitPosition, const wxString& compoundEndian,
                                  const wxString& shift, const eCanxFamily& family)
{
    eCanxMobTypeInfo info;
    uint8_t bitCount = 0;
    if (type.empty())
        info.type = 0;
    else if (type.CmpNoCase("MotecM800Set1A") == 0)
        info.type = 32;
    else if (type.CmpNoCase("MotecM800Set1B") == 0)
        info.type = 33;
    else if (type.Lower().StartsWith("compound")) {
        info.type = 208;
        bitCount = uint8_t(parseIntOrDefault(type.Mid(8), 8));
    } else
        info.type = canxUnknownType;

    info.mux.endian = compoundEndian == "le" ? 0 : 1;
    info.mux.bitCount = bitCount;
    info.mux.bitPosition = uint8_t(parseIntOrDefault(compoundBitPosition, 64 - int(bitCount)));
    // Read as hexadecimal even without a prefix, unlike the bit position: a compoundOffset of 10
    // is 16.
    info.mux.startValue = uint16_t(parseHex(compoundOffset, 0));
    // The layouts that a type code alone can express. Anything else needs the stored multiplexer
    // settings and therefore canxMuxVersion.
    const bool fixedLayout = (bitCount == 4 || bitCount == 8 || bitCount == 16) &&
                             info.mux.bitPosition == 64 - bitCount && info.mux.endian == 1 &&
                             (info.mux.startValue == 0 || info.mux.startValue == 8);

    info.shift = uint8_t(parseIntOrDefault(shift, 0));
    info.requiredVersion = info.shift > 0 ? 35 : 0;
    switch (info.type) {
    case 0: break;
    case 32:
    case 33: info.requiredVersion = std::max<uint16_t>(info.requiredVersion, family.zdx ? 43 : 82); break;
    case canxUnknownType: info.requiredVersion = canxNotSupported; break;
    default:  // 208
        if (!fixedLayout)
            info.requiredVersion = canxMuxVersion;
        else
            info.requiredVersion = std::max<uint16_t>(info.requiredVersion, family.zdx ? 48 : 50);
        if (fixedLayout && family.configurationVersion < canxMuxVersion) {
            // Below canxMuxVersion the layout is folded into the code: the base stands for the
            // width and the low four bits hold startValue / 8, so compound8 starting at 8 becomes
            // 0xD0 + 1 = 0xD1.
            const uint8_t base = bitCount == 4 ? 0xC0 : bitCount == 8 ? 0xD0 : 0xE0;
            info.type = uint8_t(base + ((info.mux.startValue >> 3) & 0xF));
        }
        break;
    }
    return info;
}

eCanxChannelType parseCanxChannelType(const wxString& text)
{
    for (const eChannelTypeRow& row : channelTypes)
        if (text == row.text)
            return {row.dataFormat, row.dataEndian, row.bitCount, true};
    // The defaulted result is u8 with known false, which lets readCanxChannel warn about text such
    // as U8 that differs only in case.
    return {};
}

wxString canxChannelTypeText(uint8_t dataFormat, uint8_t dataEndian)
{
    const char* base = nullptr;
    switch (dataFormat) {
    case 1: return "s8";
    case 2: base = "u16"; break;
    case 3: base = "s16"; break;
    case 4: base = "u64"; break;
    case 5: base = "s64"; break;
    default: return "u8";
    }
    return wxString(base) + (dataEndian ? "-be" : "-le");
}

// The full width of the format, which for the 64-bit names differs from the 8 bits channelTypes
// gives as default.
uint32_t canxNaturalBits(uint8_t dataFormat)
{
    switch (dataFormat) {
    case 2:
    case 3: return 16;
    case 4:
    case 5: return 64;
    default: return 8;
    }
}

uint32_t parseCanxIdentifier(const wxString& canbusId, bool extended)
{
    const uint32_t id = uint32_t(parseHex(canbusId, 0));
    // Extended 18FF50E5 becomes 0x38FF50E5, with the flag in bit 29; standard 1234 is cut to
    // 0x234.
    return extended ? (id & 0x1FFFFFFF) | canxExtendedFlag : id & 0x7FF;
}

int parseCanxWidth(const wxString& width) { return parseIntOrDefault(width, 1); }

// The tolerance absorbs float rounding, so 999.6 still counts as 1000 and gives 3.
uint8_t canxDecimalsOfDivider(float divider, uint8_t otherwise)
{
    if (std::fabs(divider - 1000.0f) < 0.5f)
        return 3;
    if (std::fabs(divider - 100.0f) < 0.5f)
        return 2;
    if (std::fabs(divider - 10.0f) < 0.5f)
        return 1;
    if (std::fabs(divider - 1.0f) < 0.001f)
        return 0;
    return otherwise;
}

// As unsigned, -1 becomes a huge number, so one comparison catches both ends of the range.
uint8_t clampCanxDecimals(int decimals) { return unsigned(decimals) > 3 ? 3 : uint8_t(decimals); }

eCanxMob readCanxMob(const wxXmlNode* mob, const eCanxFamily& family)
{
    eCanxMob m;
    m.name = attribute(mob, "id");
    const bool extended = parseBoolOrDefault(attribute(mob, "ext"), false);
    m.identifier = parseCanxIdentifier(attribute(mob, "canbusID"), extended);
    m.width = parseCanxWidth(attribute(mob, "width"));
    m.type = parseCanxMobType(attribute(mob, "type"), attribute(mob, "compoundOffset"),
                              attribute(mob, "compoundBitPosition"), mob->GetAttribute("compoundEndian", "be"),
                              attribute(mob, "shift"), family);
    m.optimizedType = attribute(mob, "optimizedType");
    return m;
}

eCanxChannel readCanxChannel(const wxXmlNode* channel)
{
    eCanxChannel c;
    c.name = attribute(channel, "id");
    c.typeText = attribute(channel, "type");
    c.unit = attribute(channel, "unit");
    c.overrideName = attribute(channel, "override");
    c.details = attribute(channel, "details");
    c.min = parseIntOrDefault(attribute(channel, "min"), -32768);
    c.max = parseIntOrDefault(attribute(channel, "max"), 32767);
    eCanbusInputSettings& s = c.settings;
    const eCanxChannelType type = parseCanxChannelType(c.typeText);
    if (!type.known && !c.typeText.empty()) {
        const std::wstring name = c.name.ToStdWstring();
        const std::wstring text = c.typeText.ToStdWstring();
        tracePrintfWide("WARNING: channel '%ls' has type '%ls', read as u8\n", name.c_str(), text.c_str());
    }
    // This cast and those below drop high bits without notice: a byteOffset of 256 is kept as 0.
    // The import therefore checks the attributes as written in rangeProblem.
    s.byteOffset = uint8_t(parseIntOrDefault(attribute(channel, "byteOffset"), 0));
    s.dataFormat = type.dataFormat;
    s.dataEndian = type.dataEndian;
    s.bitCount = uint8_t(parseIntOrDefault(attribute(channel, "bitCount"), type.bitCount));
    s.bitPosition = uint8_t(parseIntOrDefault(attribute(channel, "bitPosition"), 0));
    s.multiplier = uint16_t(parseIntOrDefault(attribute(channel, "multiplier"), 1));
    // A missing, zero or negative divider is stored as 1.
    s.divider = uint16_t(std::max(1, parseIntOrDefault(attribute(channel, "divider"), 1)));
    s.offset = uint16_t(parseIntOrDefault(attribute(channel, "offset"), 0));
    s.decimalPlaces = clampCanxDecimals(parseIntOrDefault(attribute(channel, "decimalPlaces"), 0));
    s.holdPrevious = 1;
    s.defaultValue = 0;
    s.timeoutValue = 0;
    // Stands until readChannels puts in a resolved override code; without one, this value is also
    // what the duplicate search in findInput is given.
    s.overrideChannel = 2;
    return c;
}
