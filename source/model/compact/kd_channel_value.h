#pragma once
// Values of a device's CAN channels in received frames: the raw value cut out of the 8 data
// bytes, and its scaled value.
#include "model/compact/kd_descriptor.h"

#include <cstdint>

// The raw value of a channel in a frame: from data byte (position AND 7), by its plain type
// (type AND 0xCF: 0 and 6 u8, 1 s8, 2 u16, 3 s16, 4 and 5 32 bits; others give 0) in the byte
// order of its flags (below 0x80 big-endian, 0x80 little-endian, 0xC0 little-endian with the
// halves of every byte exchanged), then its bit field: a channel whose whole type byte is 1, 3
// or 5 is shifted arithmetically and sign-extended from bitCount bits, every other one shifted
// logically and masked. Bytes beyond the eighth read as 0; the shift is taken modulo 32 and a
// field of 32 bits or more is not masked.
int32_t extractChannelValue(const eKDChannelEntry& channel, const uint8_t data[8]);

// multiplier x raw (a 64-bit product, unsigned for u32, signed otherwise) divided by the decoded
// divider (0 counts as 1), plus the offset; the offset is not divided.
double scaleChannelValue(const eKDChannelEntry& channel, int32_t raw);
