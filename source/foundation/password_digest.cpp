#include "foundation/password_digest.h"

#include "foundation/configuration.h"
#include "foundation/string_functions.h"

#include <wx/config.h>

namespace {

uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

const eDigestParameters placeholderParameters = {{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0},
                                                 {0, 1, 2, 3}};

} // namespace

eDigestParameters digestParametersFromSettings()
{
    eDigestParameters p = placeholderParameters;
    wxConfigBase& config = theConfiguration.regConfig();
    wxString state, order;
    config.Read("passwordDigestState", &state, wxString());
    config.Read("passwordDigestKeyOrder", &order, wxString());
    if (state.length() == 40) {
        eDigestParameters read = p;
        bool ok = true;
        for (int w = 0; w < 5 && ok; ++w) {
            uint32_t v = 0;
            for (int i = 0; i < 8 && ok; ++i) {
                const uint8_t d = hexDigitValue(state[size_t(8 * w + i)]);
                ok = d != 0xFF;
                v = v << 4 | d;
            }
            read.initialState[w] = v;
        }
        if (ok)
            std::copy(read.initialState, read.initialState + 5, p.initialState);
    }
    if (order.length() == 4) {
        uint8_t seen = 0;
        uint8_t read[4];
        for (int i = 0; i < 4; ++i) {
            const wxUniChar c = order[size_t(i)];
            read[i] = (c >= '0' && c <= '3') ? uint8_t(c.GetValue() - '0') : 0xFF;
            if (read[i] != 0xFF)
                seen |= uint8_t(1u << read[i]);
        }
        if (seen == 0x0F)
            std::copy(read, read + 4, p.keyOrder);
    }
    return p;
}

void digestCompress(uint32_t S[5], uint32_t R[16], const uint32_t I[8], const uint32_t key[4],
                    const eDigestParameters& parameters)
{
    for (int i = 0; i < 16; ++i)
        R[i] = I[i % 8] ^ key[parameters.keyOrder[i % 4] & 3];
    for (int i = 0; i < 5; ++i)
        S[i] = parameters.initialState[i];
    auto round = [&](uint32_t f, uint32_t k, uint32_t w) {
        const uint32_t t = rotl(S[0], 5) + f + S[4] + k + w;
        S[4] = S[3];
        S[3] = S[2];
        S[2] = rotl(S[1], 30);
        S[1] = S[0];
        S[0] = t;
    };
    for (int t = 0; t < 16; ++t)
        round((S[1] & S[2]) | (~S[1] & S[3]), 0x5A827999, R[t]);
    for (int g = 0; g < 8; ++g) {
        for (int i = 1; i < 5; ++i)
            S[i] = S[0];
        for (int r = 0; r < 5; ++r) {
            const int t = 16 + 5 * g + r;
            uint32_t& w = R[t % 16];
            w = rotl(R[(t - 3) % 16] ^ R[(t - 8) % 16] ^ R[(t - 14) % 16] ^ w, 1);
            if (g < 4)
                round(S[1] ^ S[2] ^ S[3], 0x6ED9EBA1, w);
            else
                round((S[1] & S[2]) | (S[1] & S[3]) | (S[2] & S[3]), 0x8F1BBCDC, w);
        }
    }
}

std::pair<uint32_t, uint32_t> passwordDigest(uint32_t block[8], const uint8_t password[16], const uint32_t key[4],
                                             const eDigestParameters& parameters)
{
    uint32_t input[8];
    for (int i = 0; i < 8; ++i)
        input[i] = uint32_t(password[2 * i]) << 8 | password[2 * i + 1];
    uint32_t S[5], R[16];
    digestCompress(S, R, input, key, parameters);
    const uint32_t out[8] = {S[0], S[1], S[2], S[3], S[4], R[8] ^ S[1] ^ S[0], R[9] ^ S[3] ^ S[2], R[10] ^ S[4] ^ S[0]};
    std::copy(out, out + 8, block);
    digestCompress(S, R, block, key, parameters);
    return {S[4] ^ S[1] ^ S[0], S[4] ^ S[3] ^ S[2]};
}

std::pair<uint32_t, uint32_t> passwordDigest(uint32_t block[8], const uint8_t password[16], const uint32_t key[4])
{
    return passwordDigest(block, password, key, digestParametersFromSettings());
}
