#pragma once
// A simulated CANopen keypad: a node on the simulated bus with an SDO server for its object
// dictionary (identity objects 0x1008-0x100B and 0x1018), NMT, the vendor-specific objects
// that change its node id and bit rate, and two receive PDOs for the key LEDs.
//
// - NMT (id 0): command 1 starts the node (byte 1 = its node id or 0 for all).
// - SDO on 0x600 + node, answered on 0x580 + node: uploads of up to 4 bytes are expedited
//   (0x43/0x47/0x4B/0x4F), longer ones segmented (0x41 with the size, then segments with the
//   toggle bit); an unknown object or a segment request with no upload running is aborted
//   (0x80 with the abort code). Downloads (0x2F/0x2B/0x27/0x23) are confirmed with 0x60.
// - Seven-colour keypad (vendor 994): 0x2013:0 = node id, 0x2010:0 = bit rate (0 = 1 Mbit/s,
//   2 = 500, 3 = 250, 4 = 125 kbit/s). Three-colour keypad (vendor 858): 0x6500:1, four bytes
//   0x70 id (node id) or 0x11 v (bit rate, 2 = 500, 1 = 250, 0 = 125 kbit/s). A change takes
//   effect after the confirmation has gone out at the old id and rate.
// - PDO 1 (0x200 + node) and PDO 2 (0x300 + node): the last 8 bytes of each are kept.
//
//     eSimCanopenKeypad pad("pad", 0x11, keypadVendorSevenColour);
//     pad.setText(0x1008, "KeyPad");
//     pad.setValue(0x1009, 0, 'V' << 24 | '1' << 16 | '.' << 8 | '2');
//     bus.attach(pad);
#include "support/simulated_bus.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class eSimCanopenKeypad : public eSimNode {
public:
    eSimCanopenKeypad(std::string name, uint8_t nodeId, uint32_t vendorId, int speedCode = canSpeed1M);

    // Object dictionary entries.
    void setText(uint16_t index, const std::string& text, uint8_t subindex = 0);
    void setValue(uint16_t index, uint8_t subindex, uint32_t value);
    void remove(uint16_t index, uint8_t subindex);

    uint8_t nodeId;
    uint32_t vendorId;
    bool started = false;
    bool answerSdo = true;
    uint64_t replyDelayUs = 150;
    std::vector<eSimFrame> heard;  // every frame addressed to this node or to all (NMT)
    std::vector<uint8_t> pdo1, pdo2;
    std::vector<std::pair<uint16_t, uint8_t>> uploads;  // objects uploaded, in order

    bool sevenColour() const { return vendorId == 994; }
    void onFrame(const eSimFrame& frame, uint64_t timeUs) override;

private:
    void reply(std::initializer_list<uint8_t> bytes);
    void abort(uint16_t index, uint8_t subindex, uint32_t code);
    void download(const eSimFrame& f);
    void changeLater(int newNode, int newSpeed);

    std::map<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>> objects;
    // The segmented upload running.
    std::vector<uint8_t> segmentData;
    size_t segmentOffset = 0;
    bool segmenting = false;
    bool toggle = false;
};
