#pragma once
// The keyed digest of a device password: SHA-1's rounds, constants and schedule, 56 rounds,
// from an initial state shared with the device firmware, applied twice. The initial state and
// the order in which the key words enter are settings ("passwordDigestState": 40 hexadecimal
// digits, "passwordDigestKeyOrder": a permutation of "0123"); their defaults are placeholders
// until the device's values are configured. Neither is traced or shown.
#include <cstdint>
#include <utility>

struct eDigestParameters {
    uint32_t initialState[5];
    uint8_t keyOrder[4];
};

// The parameters from the settings (placeholders where a setting is absent or malformed).
eDigestParameters digestParametersFromSettings();

// One pass of 56 rounds over eight input words; state and ring as they stand afterwards.
void digestCompress(uint32_t state[5], uint32_t ring[16], const uint32_t input[8], const uint32_t key[4],
                    const eDigestParameters& parameters);
// Reads exactly 16 password bytes; fills block[8]; returns (low, high).
std::pair<uint32_t, uint32_t> passwordDigest(uint32_t block[8], const uint8_t password[16], const uint32_t key[4],
                                             const eDigestParameters& parameters);
std::pair<uint32_t, uint32_t> passwordDigest(uint32_t block[8], const uint8_t password[16], const uint32_t key[4]);
