#pragma once
// What a keypad of a given type code says on the bus and how its keys are laid out: the
// families of type codes, the key-state frames a keypad sends, the LED and brightness frames
// a device sends it, and the CANopen boot-up frame it announces itself with.
#include "foundation/canbus_listener.h"

#include <wx/string.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

enum class eKeypadFamily {
    maker,       // 0..9, the maker's own keypads
    lifeRacing,  // 45
    raceGrade,   // 101..199
    grayhill,    // 201..299
    emtron,      // 301..399
    other        // every other code from 10 up
};
eKeypadFamily keypadFamily(uint16_t type);

// Key cells of a keypad window.
constexpr int keypadKeyCount = 20;

// The keys a type shows, in grid order: the maker's keypads two rows of getKeypadColumns with
// keys 0.. and 6..; the others rows = code mod 10 and columns = (code / 10) mod 10, numbered row
// by row, at most keypadKeyCount of them.
struct eKeypadLayout {
    int rows = 0;
    int columns = 0;
    int verticalGap = 0;
    std::vector<int> keys;
};
eKeypadLayout keypadLayout(uint16_t type);

// LEDs of key k of a keypad below code 100 (the keypads from 100 up have 3 on every key).
extern const uint8_t keyLedCounts[keypadKeyCount];
int keyLedCount(uint16_t type, int key);

// The identifier block of a keypad: for codes above 300 base - 386, otherwise base + 16 x k with
// k = foreignCanId - 0x18A limited to 0..15, in 16 bits.
uint16_t keyFrameId(uint16_t type, int32_t foreignCanId, uint16_t base);
// The identifier the keypad sends its key states on.
uint32_t keyStateFrameId(uint16_t type, int32_t canId, int32_t foreignCanId);
// The 24-bit key mask, little-endian: the key's bit when pressed, zero when released. Keys
// outside 0..23 give zero.
std::array<uint8_t, 3> keyStateBytes(int key, bool pressed);

enum class eKeypadFrameKind { none, leds, brightness };
// What a received frame is to a keypad of this type: only 8-byte frames on the family's LED
// or brightness identifier count.
eKeypadFrameKind classifyKeypadFrame(uint16_t type, int32_t canId, int32_t foreignCanId, uint32_t identifier,
                                     int length);

// The eight LED bytes as one little-endian value, and the three LED bits of a key in it.
uint64_t keypadLedValue(const uint8_t data[8]);
uint8_t keyLedBits(uint64_t leds, int key);
// One filled square per lit LED, an empty one per dark LED.
wxString keyLedText(int count, uint8_t bits);

// "off" for 255, else the share of 254 in percent, rounded.
wxString formatBrightness(uint8_t value);

// The CANopen boot-up identifier of a keypad whose key states go on canId (0x180 + node).
uint32_t keypadBootUpId(int32_t canId);

// The frames a device sends an emulated keypad, handed from whichever thread reads the adapter
// to the GUI thread. The listener only stores (one atomic per value, then its flag), so the
// GUI thread never sees half a frame; LED frames between two takes are not queued: the last
// one counts. configure runs on the GUI thread while frames may arrive.
class eKeypadFrameInbox : public eICanbusListener {
public:
    void configure(uint16_t type, int32_t canId, int32_t foreignCanId);
    // Traces every frame above 0x40, then keeps the LED and brightness frames of the keypad.
    void onCanbusFrame(uint32_t identifier, int length, const uint8_t* data, int flags) override;
    // True, with the value, when an LED frame came since the last take.
    bool takeLeds(uint64_t& leds);
    // True, with byte 0 (keys) and byte 1 (backlight), when a brightness frame came.
    bool takeBrightness(uint8_t& keys, uint8_t& backlight);

private:
    std::atomic<uint16_t> type{0};
    std::atomic<int32_t> canId{0};
    std::atomic<int32_t> foreignCanId{0};
    std::atomic<uint64_t> ledBytes{0};
    std::atomic<bool> ledsChanged{false};
    std::atomic<uint16_t> brightnessBytes{0};
    std::atomic<bool> brightnessChanged{false};
};
