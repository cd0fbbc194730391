#pragma once
// The password proof as the independent peer computes it, with the digest's default
// parameters (no settings written): device input and password as hex digits.
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> peerPasswordProof(const std::string& deviceInputHex, const std::string& passwordHex)
{
    std::string out;
    const int rc = eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() +
                                     "/tests/peers/blowfish_peer.py' digest 67452301EFCDAB8998BADCFE10325476C3D2E1F0 "
                                     "0123 " + deviceInputHex + " " + passwordHex,
                                 &out);
    EXPECT_EQ(rc, 0) << out;
    std::vector<uint8_t> block;
    for (size_t line = 0, at = 0; line < 8 && at + 8 <= out.size(); ++line, at += 9)
        for (size_t i = 0; i < 8; i += 2)
            block.push_back(uint8_t(std::stoi(out.substr(at + i, 2), nullptr, 16)));
    return block;
}
