#pragma once
// A device that drives a CAN keypad, as the keypad sees it: it reads the keypad's key-state
// frames (a 24-bit little-endian mask, bit n = key n held) and its CANopen boot-up frame
// (0x700 + node, one byte 00), and sends it LED frames (8 bytes, LED j of key k on bit 3k + j
// of the 64-bit little-endian value) and brightness frames (byte 0 keys, byte 1 backlight,
// 0..254 for 0..100 %, 255 off). Written from the wire format; the identifiers come from the
// test, as a configured device would have them.
#include "foundation/canbus_listener.h"
#include "support/simulated_bus.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class eSimKeypadMaster : public eSimNode {
public:
    struct eIds {
        uint32_t keys;
        uint32_t leds;
        uint32_t brightness;
    };

    // A device configured for a keypad of that type at CAN ID 0x18C (node 12): Emtron on
    // 0x384..0x386, Grayhill on the node's PDOs 0x18C, 0x20C, 0x30C, RaceGrade/MoTeC in block 2
    // (0x526..0x528); other types send key states on 0x18C and take nothing.
    static eIds idsForType(int type)
    {
        if (type >= 301 && type <= 399)
            return {0x384, 0x385, 0x386};
        if (type >= 201 && type <= 299)
            return {0x18C, 0x20C, 0x30C};
        if (type >= 101 && type <= 199)
            return {0x526, 0x527, 0x528};
        return {0x18C, 0, 0};
    }

    explicit eSimKeypadMaster(eIds ids, std::string name = "keypad-master", int speedCode = canSpeed1M)
        : eSimNode(std::move(name), speedCode), ids(ids)
    {
    }

    // The scripted answer of the bench: each key press lights LED 0 of that key and sets the
    // key brightness to 50 % with the backlight off.
    bool answerPresses = false;

    struct eKeyState {
        bool valid = false;  // exactly three bytes
        uint32_t mask = 0;
    };
    std::vector<eKeyState> keyStates;
    std::vector<uint32_t> bootUps;  // identifiers of boot-up frames heard

    void onFrame(const eSimFrame& f, uint64_t) override
    {
        if (f.id >= 0x701 && f.id <= 0x77F && f.length == 1 && f.data[0] == 0x00) {
            bootUps.push_back(f.id);
            return;
        }
        if (f.id != ids.keys)
            return;
        eKeyState s;
        s.valid = f.length == 3;
        s.mask = uint32_t(f.data[0]) | uint32_t(f.data[1]) << 8 | uint32_t(f.data[2]) << 16;
        keyStates.push_back(s);
        if (answerPresses && s.valid && s.mask != 0) {
            int key = 0;
            while (!(s.mask & (1u << key)))
                ++key;
            send(ledFrame({{key, 0}}));
            send(brightnessFrame(0x7F, 0xFF));
        }
    }

    // Lights the LEDs given as (key, led) pairs, all others dark.
    eSimFrame ledFrame(std::initializer_list<std::pair<int, int>> lit) const
    {
        uint64_t v = 0;
        for (auto [key, led] : lit)
            v |= uint64_t(1) << (3 * key + led);
        eSimFrame f;
        f.id = ids.leds;
        f.length = 8;
        for (int i = 0; i < 8; ++i)
            f.data[i] = uint8_t(v >> (8 * i));
        return f;
    }
    eSimFrame brightnessFrame(uint8_t keys, uint8_t backlight) const
    {
        return eSimFrame::make(ids.brightness, {keys, backlight, 0, 0, 0, 0, 0, 0});
    }
    void sendFrame(const eSimFrame& f) { send(f); }

    eIds ids;
};

// The Koralink connector's read path on a simulated bus: every frame it hears goes to the
// frame listener, as the connector hands over each frame it reads.
class eFrameListenerTap : public eSimNode {
public:
    eFrameListenerTap() : eSimNode("read-path") {}
    void onFrame(const eSimFrame& f, uint64_t) override { notifyCanFrameListener(f.id, f.length, f.data, 0); }
};
