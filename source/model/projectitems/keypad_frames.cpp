/*
 * Translates a keypad's type and CAN identifiers into its key layout, LED counts and frame
 * identifiers, and decodes the LED and brightness frames addressed to it. The family found from
 * the type decides which identifier rule applies. eKeypadFrameInbox uses these functions on each
 * incoming frame and keeps the latest payload with a changed flag, which the take methods collect
 * and clear. It matches frames against the values last given to configure.
 */
#include "model/projectitems/keypad_frames.h"

#include "model/projectitems/canbus_keyboard_adapter.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstring>

const uint8_t keyLedCounts[keypadKeyCount] = {1, 0, 0, 0, 1, 3, 2, 1, 1, 2, 2, 2, 1, 2, 1, 1, 1, 0, 1, 1};

namespace {
// First transmit PDO of node 10: the first of the sixteen identifier blocks.
constexpr int32_t firstBlockCanId = 0x18A;
constexpr uint16_t raceGradeKeys = 0x506;
constexpr uint16_t raceGradeLeds = 0x507;
constexpr uint16_t raceGradeBrightness = 0x508;
// A node's first and second receive PDOs, from its first transmit PDO.
constexpr int32_t firstReceivePdo = 0x80;
constexpr int32_t secondReceivePdo = 0x180;
// For canId 0x18A this gives 0x70A, the CANopen boot-up identifier of node 10.
constexpr int32_t bootUpFromTransmitPdo = 0x580;
} // namespace

eKeypadFamily keypadFamily(uint16_t type)
{
    if (type < 10)
        return eKeypadFamily::maker;
    if (type == 45)
        return eKeypadFamily::lifeRacing;
    if (type >= 101 && type <= 199)
        return eKeypadFamily::raceGrade;
    if (type >= 201 && type <= 299)
        return eKeypadFamily::grayhill;
    if (type >= 301 && type <= 399)
        return eKeypadFamily::emtron;
    return eKeypadFamily::other;
}

eKeypadLayout keypadLayout(uint16_t type)
{
    eKeypadLayout layout;
    if (type < 10) {
        const int columns = getKeypadColumns(type);
        layout.rows = 2;
        layout.columns = columns;
        layout.verticalGap = 6;
        // The second row starts at key 6 whatever the width, so four columns give keys 0-3 and
        // 6-9, with a gap between.
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < columns; ++c)
                layout.keys.push_back(row * 6 + c);
        return layout;
    }
    // The last digit is the rows and the tens digit the columns: type 45 has 5 rows of 4, 20 keys.
    // The cap below keeps larger products within the per-key tables.
    layout.rows = type % 10;
    layout.columns = (type / 10) % 10;
    layout.verticalGap = 3;
    const int keys = std::min(layout.rows * layout.columns, keypadKeyCount);
    for (int k = 0; k < keys; ++k)
        layout.keys.push_back(k);
    return layout;
}

int keyLedCount(uint16_t type, int key)
{
    if (key < 0 || key >= keypadKeyCount)
        return 0;
    return type >= 100 ? 3 : keyLedCounts[key];
}

uint16_t keyFrameId(uint16_t type, int32_t foreignCanId, uint16_t base)
{
    // This range ignores foreignCanId: 0x506 (1286) becomes 900, 0x507 becomes 901 and 0x508
    // becomes 902.
    if (type > 300)
        return uint16_t(base - 386);
    // Blocks lie 16 identifiers apart: 0x18C gives k = 2, so 0x506 becomes 0x526. Identifiers
    // outside the sixteen blocks fall to the nearest end. The 64-bit subtraction cannot overflow
    // for extreme ids.
    const int32_t k = std::clamp<int64_t>(int64_t(foreignCanId) - firstBlockCanId, 0, 15);
    return uint16_t(base + 16 * k);
}

uint32_t keyStateFrameId(uint16_t type, int32_t canId, int32_t foreignCanId)
{
    switch (keypadFamily(type)) {
    case eKeypadFamily::raceGrade:
    case eKeypadFamily::emtron: return keyFrameId(type, foreignCanId, raceGradeKeys);
    default: return uint32_t(canId);
    }
}

std::array<uint8_t, 3> keyStateBytes(int key, bool pressed)
{
    // Three bytes hold 24 keys; another key number gives all zeros instead of an invalid shift.
    // Key 9 pressed gives {0, 2, 0}.
    const uint32_t mask = pressed && key >= 0 && key < 24 ? 1u << key : 0u;
    return {uint8_t(mask & 0xFF), uint8_t((mask >> 8) & 0xFF), uint8_t((mask >> 16) & 0xFF)};
}

eKeypadFrameKind classifyKeypadFrame(uint16_t type, int32_t canId, int32_t foreignCanId, uint32_t identifier,
                                     int length)
{
    if (length != 8)
        return eKeypadFrameKind::none;
    switch (keypadFamily(type)) {
    case eKeypadFamily::grayhill:
        // Compared in 64 bits, so a negative canId cannot wrap round to a valid identifier. With
        // canId 0x18A, LEDs arrive on 0x20A and brightness on 0x30A.
        if (int64_t(identifier) == int64_t(canId) + firstReceivePdo)
            return eKeypadFrameKind::leds;
        if (int64_t(identifier) == int64_t(canId) + secondReceivePdo)
            return eKeypadFrameKind::brightness;
        return eKeypadFrameKind::none;
    case eKeypadFamily::raceGrade:
    case eKeypadFamily::emtron:
        if (identifier == keyFrameId(type, foreignCanId, raceGradeLeds))
            return eKeypadFrameKind::leds;
        if (identifier == keyFrameId(type, foreignCanId, raceGradeBrightness))
            return eKeypadFrameKind::brightness;
        return eKeypadFrameKind::none;
    default: return eKeypadFrameKind::none;
    }
}

uint64_t keypadLedValue(const uint8_t data[8])
{
    uint64_t v = 0;
    // Byte 0 ends up lowest, so a key's three bits stay adjacent even across a byte border: key 5
    // takes bits 15-17, from bytes 1 and 2.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | data[i];
    return v;
}

uint8_t keyLedBits(uint64_t leds, int key)
{
    if (key < 0 || key >= keypadKeyCount)
        return 0;
    return uint8_t((leds >> (3 * key)) & 7);
}

wxString keyLedText(int count, uint8_t bits)
{
    wxString text;
    // Lowest bit first, a filled square for a lit LED: count 3 with bits 5 gives filled, hollow,
    // filled.
    for (int j = 0; j < count; ++j)
        text += (bits >> j) & 1 ? wxUniChar(0x25A0) : wxUniChar(0x25A1);
    return text;
}

wxString formatBrightness(uint8_t value)
{
    if (value == 255)
        return "off";
    // Adding 127, half the divisor, rounds to the nearest percent; 254 is full brightness, 100%.
    return wxString::Format("%i%%", (int(value) * 100 + 127) / 254);
}

uint32_t keypadBootUpId(int32_t canId) { return uint32_t(canId + bootUpFromTransmitPdo); }

void eKeypadFrameInbox::configure(uint16_t newType, int32_t newCanId, int32_t newForeignCanId)
{
    type = newType;
    canId = newCanId;
    foreignCanId = newForeignCanId;
}

void eKeypadFrameInbox::onCanbusFrame(uint32_t identifier, int length, const uint8_t* data, int)
{
    // Short or null data leaves zeros in the rest, so the trace below can print all eight bytes.
    uint8_t b[8] = {};
    if (data && length > 0)
        std::memcpy(b, data, size_t(std::min(length, 8)));
    if (identifier > 0x40)
        tracePrintf("%03X: dlc=%i: %02X %02X %02X %02X   %02X %02X %02X %02X\n", identifier, length, b[0], b[1],
                    b[2], b[3], b[4], b[5], b[6], b[7]);
    switch (classifyKeypadFrame(type, canId, foreignCanId, identifier, length)) {
    case eKeypadFrameKind::leds:
        // The value is stored before its flag, so a reader that sees the flag finds this value or
        // a newer one.
        ledBytes.store(keypadLedValue(b));
        ledsChanged.store(true);
        break;
    case eKeypadFrameKind::brightness:
        // Both levels share one 16-bit value, so a reader cannot mix bytes from two frames.
        brightnessBytes.store(uint16_t(b[0] | (b[1] << 8)));
        brightnessChanged.store(true);
        break;
    case eKeypadFrameKind::none: break;
    }
}

bool eKeypadFrameInbox::takeLeds(uint64_t& leds)
{
    // The flag is cleared before the value is read. A frame arriving in between sets it again, so
    // at worst the same value is reported twice; the other order could lose an update. Of several
    // frames between calls, only the last is seen.
    if (!ledsChanged.exchange(false))
        return false;
    leds = ledBytes.load();
    return true;
}

bool eKeypadFrameInbox::takeBrightness(uint8_t& keys, uint8_t& backlight)
{
    if (!brightnessChanged.exchange(false))
        return false;
    const uint16_t both = brightnessBytes.load();
    keys = uint8_t(both & 0xFF);
    backlight = uint8_t(both >> 8);
    return true;
}
