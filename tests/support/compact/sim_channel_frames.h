#pragma once
// The channel frames a simulated compact device sends: built from its own descriptor bytes and
// variable image (both in the device's byte order), read here with the simulator's own
// offsets, never the program's descriptor records or decoder.
//
// Slot s takes its identifier from the top-level variables: class 0x20, 0x60 or 0x70 the base
// (a slot without one sends nothing), 0x30 the offset, 0x40 the multiplexer base, 0x10 the
// channel set. Every value channel of the set (structures and arrays of structures expanded)
// goes into frame position / 8 of its slot; a slot with a multiplexer channel sends all its
// frames on one identifier with the multiplexer holding frame + base, the others on base +
// offset + frame. Values move with the step: each channel starts at bits of its own and counts
// up by its own small stride per step.
#include <cstdint>
#include <vector>

struct eSimChannelFrame {
    uint32_t id = 0;  // bit 29: extended
    uint8_t data[8] = {};
};

std::vector<eSimChannelFrame> simChannelFrames(const std::vector<uint8_t>& descriptor,
                                               const std::vector<uint8_t>& image, uint32_t step);
