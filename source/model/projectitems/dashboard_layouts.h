#pragma once
// The attribute layout of the dashboard control records: for each control type and each
// attribute the program itself interprets, whether the loaded definition has the member,
// where it lies in the record, and the value that stands in when it does not. Built once per
// loaded definition by the page adapter; every read afterwards is one flag test and one
// offset, no name lookup.
#include <cstddef>
#include <cstdint>

// type number, structure name without "eUI", member, how it is read, default (colours as
// 0xRRGGBBAA). Read kinds: U8, U16, S16 (the program's own widths), Definition (the width
// the definition declares), Colour, Text, Gradient (variable-length members).
#define KESTREL_CONTROL_ATTRIBUTES(X) \
    X(0, Base, posX, S16, 100) \
    X(0, Base, posY, S16, 100) \
    X(0, Base, type, U8, 255) \
    X(0, Base, flags, U8, 0) \
    X(1, Group, colorBorder, Colour, 0x8D8D8DFFu) \
    X(1, Group, colorFill, Colour, 0x00254AFFu) \
    X(1, Group, colorFill2, Colour, 0x001B35FFu) \
    X(1, Group, width, U16, 0) \
    X(1, Group, height, U16, 0) \
    X(1, Group, spacing, Definition, 0) \
    X(1, Group, thickness, Definition, 16) \
    X(1, Group, count, U8, 0) \
    X(1, Group, isOpen, U8, 0) \
    X(1, Group, orientation, Definition, 0) \
    X(1, Group, border, Definition, 0) \
    X(1, Group, filled, Definition, 0) \
    X(1, Group, alternatingFillColor, Definition, 0) \
    X(1, Group, syncRendering, Definition, 0) \
    X(1, Group, name, Text, 0) \
    X(2, Rectangle, color, Colour, 0xFFFFFFFFu) \
    X(2, Rectangle, colorFill, Colour, 0xFFFFFFFFu) \
    X(2, Rectangle, width, U16, 80) \
    X(2, Rectangle, height, U16, 40) \
    X(2, Rectangle, thickness, Definition, 16) \
    X(2, Rectangle, visibleChannel, Definition, 1) \
    X(2, Rectangle, rectangleType, Definition, 0) \
    X(3, Line, color, Colour, 0xFFFFFFFFu) \
    X(3, Line, width, S16, 80) \
    X(3, Line, height, S16, 40) \
    X(3, Line, thickness, Definition, 16) \
    X(3, Line, visibleChannel, Definition, 1) \
    X(3, Line, style, U8, 0) \
    X(4, Circle, color, Colour, 0xFFFFFFFFu) \
    X(4, Circle, colorFill, Colour, 0xFFFFFFFFu) \
    X(4, Circle, thickness, Definition, 16) \
    X(4, Circle, radius, U16, 50) \
    X(4, Circle, visibleChannel, Definition, 1) \
    X(4, Circle, circleType, Definition, 0) \
    X(5, Image, colorDefault, Colour, 0xFFFFFFFFu) \
    X(5, Image, colorFunction, Colour, 0xFF0000FFu) \
    X(5, Image, scale, U16, 100) \
    X(5, Image, colorChannel, Definition, 0) \
    X(5, Image, visibleChannel, Definition, 1) \
    X(5, Image, texture, U8, 0) \
    X(5, Image, repeatMode, Definition, 0) \
    X(5, Image, mirrorX, Definition, 0) \
    X(5, Image, mirrorY, Definition, 0) \
    X(5, Image, mode, Definition, 0) \
    X(6, ValueBase, channel, Definition, 2) \
    X(6, ValueBase, min, Definition, 0) \
    X(6, ValueBase, max, Definition, 120) \
    X(6, ValueBase, channelAlarm, Definition, 2) \
    X(6, ValueBase, decimalPlaces, Definition, 0) \
    X(6, ValueBase, displayValue, Definition, 1) \
    X(6, ValueBase, updateFrequency, Definition, 1) \
    X(6, ValueBase, displayUnit, Definition, 1) \
    X(6, ValueBase, unitOverride, Definition, 0) \
    X(6, ValueBase, useIcon, Definition, 0) \
    X(6, ValueBase, icon, Definition, 0) \
    X(6, ValueBase, iconScale, Definition, 100) \
    X(6, ValueBase, unit, Text, 0) \
    X(6, ValueBase, text, Text, 0) \
    X(7, Gauge, color, Colour, 0x0064C8FFu) \
    X(7, Gauge, colorValue, Colour, 0xFFFFFFFFu) \
    X(7, Gauge, colorText, Colour, 0xFF8040FFu) \
    X(7, Gauge, colorUnit, Colour, 0xFF8000FFu) \
    X(7, Gauge, colorAlarm, Colour, 0xFF0000FFu) \
    X(7, Gauge, colorBackground, Colour, 0x00000000u) \
    X(7, Gauge, radius, U16, 90) \
    X(7, Gauge, lineWidth, Definition, 24) \
    X(7, Gauge, angleOffset, Definition, 0) \
    X(7, Gauge, angleSpan, Definition, 270) \
    X(7, Gauge, valueFont, Definition, 7) \
    X(7, Gauge, textFont, Definition, 4) \
    X(7, Gauge, unitFont, Definition, 3) \
    X(7, Gauge, legendFont, Definition, 3) \
    X(7, Gauge, unit, Text, 0) \
    X(7, Gauge, text, Text, 0) \
    X(8, ClassicGauge, color, Colour, 0xFFFFFFFFu) \
    X(8, ClassicGauge, borderColor, Colour, 0x0064C8FFu) \
    X(8, ClassicGauge, highlightColor, Colour, 0x003264FFu) \
    X(8, ClassicGauge, indicatorColor, Colour, 0xFF0000FFu) \
    X(8, ClassicGauge, backgroundColor, Colour, 0x001932FFu) \
    X(8, ClassicGauge, colorAlarm, Colour, 0xFF0000FFu) \
    X(8, ClassicGauge, colorText, Colour, 0xFF8040FFu) \
    X(8, ClassicGauge, colorUnit, Colour, 0xFF8000FFu) \
    X(8, ClassicGauge, radius, U16, 120) \
    X(8, ClassicGauge, angleSpan, Definition, 270) \
    X(8, ClassicGauge, angleOffset, Definition, 0) \
    X(8, ClassicGauge, redlineStart, Definition, 1000) \
    X(8, ClassicGauge, borderSize, Definition, 16) \
    X(8, ClassicGauge, highlightPercent, Definition, 56) \
    X(8, ClassicGauge, numTicks, Definition, 7) \
    X(8, ClassicGauge, numSubTicks, Definition, 5) \
    X(8, ClassicGauge, indicatorWidth, Definition, 32) \
    X(8, ClassicGauge, tickFontSize, Definition, 3) \
    X(8, ClassicGauge, textFontSize, Definition, 2) \
    X(8, ClassicGauge, unitFontSize, Definition, 2) \
    X(8, ClassicGauge, valueFontSize, Definition, 5) \
    X(8, ClassicGauge, redlineWhen, Definition, 1) \
    X(8, ClassicGauge, unit, Text, 0) \
    X(8, ClassicGauge, text, Text, 0) \
    X(9, BarGraph, color, Colour, 0xFFFFFFFFu) \
    X(9, BarGraph, colorBkg, Colour, 0x000000FFu) \
    X(9, BarGraph, colorBar, Colour, 0x00FF00FFu) \
    X(9, BarGraph, colorBarLeft, Colour, 0xFF8000FFu) \
    X(9, BarGraph, colorRedline, Colour, 0xFF0000FFu) \
    X(9, BarGraph, colorIcon, Colour, 0xFFFFFFFFu) \
    X(9, BarGraph, colorValue, Colour, 0xFFFFFFFFu) \
    X(9, BarGraph, colorText, Colour, 0xFF8040FFu) \
    X(9, BarGraph, colorUnit, Colour, 0xFF8000FFu) \
    X(9, BarGraph, center, Definition, 0) \
    X(9, BarGraph, length, U16, 200) \
    X(9, BarGraph, width, U16, 20) \
    X(9, BarGraph, redlineStart, Definition, 0) \
    X(9, BarGraph, visibleChannel, Definition, 1) \
    X(9, BarGraph, barType, U8, 0) \
    X(9, BarGraph, barStyle, U8, 1) \
    X(9, BarGraph, borderWidth, Definition, 1) \
    X(9, BarGraph, numTicks, Definition, 3) \
    X(9, BarGraph, decimalPlacesTick, Definition, 0) \
    X(9, BarGraph, transparent, Definition, 0) \
    X(9, BarGraph, tickFont, Definition, 1) \
    X(9, BarGraph, valueFont, Definition, 2) \
    X(9, BarGraph, textFont, Definition, 2) \
    X(9, BarGraph, unitFont, Definition, 1) \
    X(9, BarGraph, redlineWhen, Definition, 0) \
    X(9, BarGraph, unit, Text, 0) \
    X(9, BarGraph, text, Text, 0) \
    X(9, BarGraph, gradient, Gradient, 0) \
    X(10, RpmBar, color, Colour, 0xFFCD07FFu) \
    X(10, RpmBar, colorRedline, Colour, 0xFF0000FFu) \
    X(10, RpmBar, colorBackground, Colour, 0xABABABFFu) \
    X(10, RpmBar, colorRound, Colour, 0xFFCD07FFu) \
    X(10, RpmBar, colorRoundRedline, Colour, 0xFF0000FFu) \
    X(10, RpmBar, w, U16, 800) \
    X(10, RpmBar, mainColorChannel, Definition, 2) \
    X(10, RpmBar, backgroundColorChannel, Definition, 2) \
    X(10, RpmBar, redlineStart, Definition, 39268) \
    X(10, RpmBar, maxRPM, Definition, 40768) \
    X(10, RpmBar, channelRPM, Definition, 612) \
    X(10, RpmBar, visibility, Definition, 1) \
    X(10, RpmBar, type, U8, 2) \
    X(10, RpmBar, h, U8, 80) \
    X(10, RpmBar, font, Definition, 2) \
    X(10, RpmBar, showRedlineOnBar, Definition, 0) \
    X(10, RpmBar, colorPreset, Definition, 0) \
    X(10, RpmBar, customTexture, Definition, 0) \
    X(10, RpmBar, rpmX100, Definition, 0) \
    X(10, RpmBar, displayTicks, Definition, 1) \
    X(10, RpmBar, centerRPMNumber, Definition, 1) \
    X(10, RpmBar, nonlinearFactor, Definition, 0) \
    X(11, Text, color, Colour, 0xFFFFFFFFu) \
    X(11, Text, textWidth, U16, 0) \
    X(11, Text, variableChannel, U16, 2) \
    X(11, Text, variableWidth, U16, 0) \
    X(11, Text, colorChannel, Definition, 2) \
    X(11, Text, visibleChannel, Definition, 1) \
    X(11, Text, font, U8, 4) \
    X(11, Text, italic, Definition, 0) \
    X(11, Text, twoLines, U8, 0) \
    X(11, Text, secondFont, U8, 4) \
    X(11, Text, textAlign, Definition, 0) \
    X(11, Text, valueSource, Definition, 0) \
    X(11, Text, decimalPlaces, U8, 2) \
    X(11, Text, variableAlign, Definition, 0) \
    X(11, Text, unitOverride, U8, 0) \
    X(11, Text, displayUnit, U8, 1) \
    X(11, Text, updateFrequency, Definition, 1) \
    X(11, Text, text, Text, 0) \
    X(11, Text, unit, Text, 0) \
    X(12, Timer, color, Colour, 0xFFFFFFFFu) \
    X(12, Timer, visibleChannel, Definition, 1) \
    X(12, Timer, font, U8, 4) \
    X(12, Timer, timeSource, U8, 0) \
    X(13, Tyres, w, U16, 300) \
    X(13, Tyres, spacingX, U16, 50) \
    X(13, Tyres, spacingY, U16, 50) \
    X(13, Tyres, style, U8, 0) \
    X(13, Tyres, scale, U8, 100) \
    X(13, Tyres, h, U8, 80) \
    X(13, Tyres, rotate, U8, 0) \
    X(14, ColorStrip, color, Colour, 0xFFFFFFFFu) \
    X(14, ColorStrip, scale, U8, 100) \
    X(15, MessageBox, color, Colour, 0xFF8000FFu) \
    X(15, MessageBox, timeOnScreen, Definition, 0) \
    X(15, MessageBox, text, Text, 0) \
    X(16, GForce, color, Colour, 0xFFFFFFFFu) \
    X(16, GForce, size, U16, 200) \
    X(17, Indicator, colorBkgDefault, Colour, 0x505050FFu) \
    X(17, Indicator, colorBkgActive, Colour, 0xFF0000FFu) \
    X(17, Indicator, colorTextDefault, Colour, 0x000000FFu) \
    X(17, Indicator, colorTextActive, Colour, 0xFFFFFFFFu) \
    X(17, Indicator, colorBorder, Colour, 0xFFFFFFFFu) \
    X(17, Indicator, width, U16, 80) \
    X(17, Indicator, height, U16, 40) \
    X(17, Indicator, channelActive, Definition, 2) \
    X(17, Indicator, channelVisible, Definition, 1) \
    X(17, Indicator, border, Definition, 0) \
    X(17, Indicator, style, Definition, 0) \
    X(17, Indicator, texture, Definition, 0) \
    X(17, Indicator, font, Definition, 3) \
    X(17, Indicator, text, Text, 0) \
    X(17, Indicator, textActive, Text, 0) \
    X(18, GearIndicator, color, Colour, 0xFFFFFFFFu) \
    X(18, GearIndicator, valueChannel, Definition, 613) \
    X(18, GearIndicator, visibleChannel, Definition, 1) \
    X(18, GearIndicator, font, U8, 11) \
    X(19, Table, firstColumBkgd, Colour, 0xFFFF00FFu) \
    X(19, Table, firstColumnText, Colour, 0x000000FFu) \
    X(19, Table, tableBkgnd1, Colour, 0x0000FFFFu) \
    X(19, Table, tableBkgnd2, Colour, 0x0000B0FFu) \
    X(19, Table, tableText, Colour, 0xFFFFFFFFu) \
    X(19, Table, firstRowBkgd, Colour, 0xEEEEEEFFu) \
    X(19, Table, firstRowText, Colour, 0x000000FFu) \
    X(20, DeltaGraph, gainColor, Colour, 0x00FF00FFu) \
    X(20, DeltaGraph, lossColor, Colour, 0xFF0000FFu) \
    X(20, DeltaGraph, linesColor, Colour, 0xFFFFFFFFu) \
    X(20, DeltaGraph, width, U16, 400) \
    X(20, DeltaGraph, height, U16, 100) \
    X(20, DeltaGraph, fontSize, Definition, 2) \
    X(20, DeltaGraph, timeRange, Definition, 0) \
    X(21, ChannelList, defaultTextColor, Colour, 0xFFFFFFFFu) \
    X(21, ChannelList, colorFill, Colour, 0x00254AFFu) \
    X(21, ChannelList, colorFill2, Colour, 0x001B35FFu) \
    X(21, ChannelList, indexWidth, U16, 400) \
    X(21, ChannelList, descWidth, U16, 400) \
    X(21, ChannelList, oneWidth, U16, 400) \
    X(21, ChannelList, oneChannels0, Definition, 2) \
    X(21, ChannelList, twoWidth, U16, 400) \
    X(21, ChannelList, twoChannels0, Definition, 2) \
    X(21, ChannelList, threeWidth, U16, 400) \
    X(21, ChannelList, threeChannels0, Definition, 2) \
    X(21, ChannelList, colorChannels0, Definition, 2) \
    X(21, ChannelList, indexPrefix, Definition, 0) \
    X(21, ChannelList, indexSuffix, Definition, 0) \
    X(21, ChannelList, descNames0, Definition, 0) \
    X(21, ChannelList, rowCount, U8, 16) \
    X(21, ChannelList, font, U8, 3) \
    X(21, ChannelList, indexActive, U8, 1) \
    X(21, ChannelList, startIndex, Definition, 1) \
    X(21, ChannelList, descActive, U8, 1) \
    X(21, ChannelList, oneActive, U8, 1) \
    X(21, ChannelList, oneDecimalPlaces, Definition, 1) \
    X(21, ChannelList, oneTextAlign, Definition, 0) \
    X(21, ChannelList, twoActive, U8, 1) \
    X(21, ChannelList, twoDecimalPlaces, Definition, 1) \
    X(21, ChannelList, twoTextAlign, Definition, 0) \
    X(21, ChannelList, threeActive, U8, 1) \
    X(21, ChannelList, threeDecimalPlaces, Definition, 1) \
    X(21, ChannelList, threeTextAlign, Definition, 0) \
    X(21, ChannelList, alternatingFillColor, Definition, 1) \
    X(22, LapList, color, Colour, 0xFFFFFFFFu) \
    X(22, LapList, bestLapColor, Colour, 0xFFFF00FFu)


enum class eControlAttribute : uint16_t {
#define KESTREL_ATTRIBUTE_ENUM(type, structure, member, kind, value) structure##_##member,
    KESTREL_CONTROL_ATTRIBUTES(KESTREL_ATTRIBUTE_ENUM)
#undef KESTREL_ATTRIBUTE_ENUM
    count
};
constexpr size_t controlAttributeCount = size_t(eControlAttribute::count);

enum class eAttributeKind : uint8_t { U8, U16, S16, Definition, Colour, Text, Gradient };

// What the program knows of an attribute before any definition is loaded.
struct eControlAttributeInfo {
    uint8_t type;
    const char* structure;
    const char* member;
    eAttributeKind kind;
    uint32_t fallback;
};
extern const eControlAttributeInfo controlAttributes[controlAttributeCount];

// One attribute's entry: present = the definition has the member; value = its offset in the
// record, else the default (a colour as its four record bytes red, green, blue, alpha); for a
// text or gradient the member's variable-field index (0 when absent).
struct eLayoutEntry {
    uint8_t present = 0;
    // Bytes read and whether they are signed: the program's width, or the definition's.
    uint8_t width = 0;
    uint8_t isSigned = 0;
    uint32_t value = 0;
    // What an integer read gives without the member.
    int32_t fallback = 0;
};

struct eControlLayout {
    uint16_t baseSize[23] = {};
    uint8_t variableCount[23] = {};
    eLayoutEntry entries[controlAttributeCount];

    const eLayoutEntry& operator[](eControlAttribute a) const { return entries[size_t(a)]; }
};
extern eControlLayout g_controlLayout;

// The table as it stands with no definition loaded: every attribute absent, at its default.
void resetControlLayouts();

// A record as the readers see it: its bytes inside the page buffer (size: the bytes that
// belong to it, never past the buffer).
struct eControlRecord {
    const uint8_t* data = nullptr;
    int32_t size = 0;
};

// The attribute's value: the record's member (big-endian, by the attribute's width) when the
// definition has it and it lies inside the record, else the default.
inline int32_t readAttribute(const eControlRecord& r, eControlAttribute a)
{
    const eLayoutEntry& e = g_controlLayout.entries[size_t(a)];
    if (!e.present || int64_t(e.value) + e.width > r.size)
        return e.fallback;
    const uint8_t* p = r.data + e.value;
    switch (e.width) {
    case 1: return e.isSigned ? int32_t(int8_t(p[0])) : int32_t(p[0]);
    case 2: {
        const uint16_t v = uint16_t(p[0] << 8 | p[1]);
        return e.isSigned ? int32_t(int16_t(v)) : int32_t(v);
    }
    default: return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
}
// The colour as 0xRRGGBBAA, from the record's four bytes or the default's.
uint32_t readColourAttribute(const eControlRecord& r, eControlAttribute a);

// The variable-length member an entry names in a record of that base size and variable-field
// count: its length and the start of its bytes. An absent entry gives length 0 and the start
// of the variable part; lengths that would pass the record give 0.
uint8_t getVariableFieldLength(const eControlRecord& r, const eLayoutEntry& e, uint16_t baseSize, uint8_t count);
const uint8_t* getVariableFieldData(const eControlRecord& r, const eLayoutEntry& e, uint16_t baseSize, uint8_t count);
// The text attribute of the record's type as its bytes (empty when absent).
struct eRecordText {
    const uint8_t* data = nullptr;
    uint8_t length = 0;
};
eRecordText readTextAttribute(const eControlRecord& r, eControlAttribute a);

struct eControlType;
#include <vector>
// Fills the table from the control types the page adapter numbered.
void buildControlLayouts(const std::vector<eControlType>& types);
