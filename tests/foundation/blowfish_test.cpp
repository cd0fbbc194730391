// The Blowfish core: published vectors and Debian's implementations at 16 rounds, the
// program's 8-round context against the Python peer, the context's fills and swap, exports.
#include "foundation/blowfish.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hexOf(const uint8_t* bytes, size_t n)
{
    std::string out;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, "%02X", bytes[i]);
        out += b;
    }
    return out;
}

std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n)
{
    std::vector<uint8_t> v(n);
    for (auto& x : v)
        x = uint8_t(rng());
    return v;
}

// Published Blowfish: 16 rounds, key bytes read cyclically into the 18 P words.
struct ePublished {
    uint32_t P[18];
    uint32_t S[4][256];
    eBlowfishTables tables() { return {P, S, 16}; }
    explicit ePublished(const std::vector<uint8_t>& key)
    {
        uint32_t words[18];
        blowfishKeyWordsFromBytes(key.data(), key.size(), words, 18);
        blowfishKeySchedule(tables(), words, 18);
    }
    std::string encrypt(std::vector<uint8_t> block)
    {
        blowfishEncryptBuffer(tables(), block.data(), block.size());
        return hexOf(block.data(), block.size());
    }
};

std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string peer(const std::string& args)
{
    std::string out;
    const int rc = eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/blowfish_peer.py' " + args,
                                 &out);
    EXPECT_EQ(rc, 0) << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string keyText(const uint32_t key[7])
{
    char text[64];
    snprintf(text, sizeof text, "%08X%08X%08X%08X%08X%08X%08X", key[0], key[1], key[2], key[3], key[4], key[5], key[6]);
    return text;
}

} // namespace

TEST(Blowfish, initialWordsArePi)
{
    EXPECT_EQ(g_blowfishInitialWords[0], 0x243F6A88u);
    EXPECT_EQ(g_blowfishInitialWords[17], 0x8979FB1Bu);    // last word of the published P-array
    EXPECT_EQ(g_blowfishInitialWords[18], 0xD1310BA6u);    // first word of the published S-box 0
    EXPECT_EQ(g_blowfishInitialWords[1041], 0x3AC372E6u);  // last word of S-box 3
}

TEST(Blowfish, publishedVectorsAtSixteenRounds)
{
    EXPECT_EQ(ePublished(std::vector<uint8_t>(8, 0)).encrypt(std::vector<uint8_t>(8, 0)), "4EF997456198DD78");
    EXPECT_EQ(ePublished(fromHex("0123456789ABCDEF")).encrypt(fromHex("1111111111111111")), "61F9C3802281B096");
    EXPECT_EQ(ePublished(std::vector<uint8_t>(8, 0xFF)).encrypt(std::vector<uint8_t>(8, 0xFF)), "51866FD5B85ECB8A");
}

TEST(Blowfish, sixteenRoundsEqualPycryptodomeAndOpenssl)
{
    std::mt19937 rng(30);
    std::ostringstream script;
    script << "from Cryptodome.Cipher import Blowfish\n";
    std::vector<std::string> expected;
    for (size_t length : {4u, 5u, 8u, 13u, 16u, 31u, 32u, 55u, 56u}) {
        const std::vector<uint8_t> key = randomBytes(rng, length);
        const std::vector<uint8_t> data = randomBytes(rng, 32);
        script << "print(Blowfish.new(bytes.fromhex('" << hexOf(key.data(), key.size())
               << "'), Blowfish.MODE_ECB).encrypt(bytes.fromhex('" << hexOf(data.data(), data.size()) << "')).hex().upper())\n";
        expected.push_back(ePublished(key).encrypt(data));
    }
    const std::string folder = eTestEnv::freshFolder("blowfish");
    eTestEnv::writeFile(folder + "/check.py", script.str());
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " " + folder + "/check.py", &out), 0) << out;
    std::istringstream lines(out);
    for (const std::string& e : expected) {
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, e);
    }
    for (int k = 0; k < 3; ++k) {
        const std::vector<uint8_t> key = randomBytes(rng, 16);
        const std::vector<uint8_t> data = randomBytes(rng, 24);
        eTestEnv::writeFile(folder + "/plain.bin", std::string(data.begin(), data.end()));
        std::string err;
        ASSERT_EQ(eTestEnv::run("openssl enc -bf-ecb -nopad -provider legacy -provider default -K " +
                                    hexOf(key.data(), key.size()) + " -in " + folder + "/plain.bin -out " + folder +
                                    "/cipher.bin",
                                &err),
                  0)
            << err;
        const std::string cipher = eTestEnv::readFile(folder + "/cipher.bin");
        EXPECT_EQ(hexOf(reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size()), ePublished(key).encrypt(data));
    }
}

TEST(Blowfish, eightRoundContextsAndBlocksEqualThePeer)
{
    std::mt19937 rng(8);
    auto context = std::make_unique<eBlowfishContext>();
    for (int k = 0; k < 3; ++k) {
        uint32_t key[7];
        for (uint32_t& w : key)
            w = rng();
        memset(context.get(), 0, sizeof *context);
        blowfishSetKey(*context, key);
        std::istringstream tables(peer("tables 8 " + keyText(key)));
        std::string line;
        for (int i = 0; i < 10; ++i) {
            std::getline(tables, line);
            EXPECT_EQ(std::stoul(line, nullptr, 16), context->blowfish_P[i]) << "P" << i;
        }
        int mismatches = 0;
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 256; ++i) {
                std::getline(tables, line);
                mismatches += std::stoul(line, nullptr, 16) != context->blowfish_S[s][i];
            }
        EXPECT_EQ(mismatches, 0);
        std::vector<uint8_t> data = randomBytes(rng, 40);
        const std::string plain = hexOf(data.data(), data.size());
        blowfishEncryptBuffer(*context, data.data(), data.size());
        EXPECT_EQ(hexOf(data.data(), data.size()), peer("encrypt 8 " + keyText(key) + " " + plain));
        blowfishDecryptBuffer(*context, data.data(), data.size());
        EXPECT_EQ(hexOf(data.data(), data.size()), plain);
    }
    // The hexadecimal key text gives the same context as its seven words.
    const uint32_t key[7] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 0x0F1E2D3C, 0x4B5A6978, 0x8796A5B4};
    auto fromText = std::make_unique<eBlowfishContext>();
    memset(fromText.get(), 0, sizeof *fromText);
    setKeyFromHexText(*fromText, wxString(keyText(key)).Lower());
    memset(context.get(), 0, sizeof *context);
    blowfishSetKey(*context, key);
    EXPECT_EQ(memcmp(fromText.get(), context.get(), sizeof *context), 0);
}

TEST(Blowfish, zeroContextSwapsHalvesAndKeyWordsAllCount)
{
    auto zero = std::make_unique<eBlowfishContext>();
    memset(zero.get(), 0, sizeof *zero);
    std::vector<uint8_t> block = fromHex("0102030405060708");
    blowfishEncryptBuffer(*zero, block.data(), 8);
    EXPECT_EQ(hexOf(block.data(), 8), "0506070801020304");
    blowfishDecryptBuffer(*zero, block.data(), 8);
    EXPECT_EQ(hexOf(block.data(), 8), "0102030405060708");

    uint32_t base[7] = {1, 2, 3, 4, 5, 6, 7};
    auto a = std::make_unique<eBlowfishContext>();
    auto b = std::make_unique<eBlowfishContext>();
    memset(a.get(), 0, sizeof *a);
    blowfishSetKey(*a, base);
    for (int w = 3; w < 7; ++w) {
        SCOPED_TRACE(w);
        uint32_t other[7];
        memcpy(other, base, sizeof other);
        other[w] ^= 0x80000000;
        memset(b.get(), 0, sizeof *b);
        blowfishSetKey(*b, other);
        EXPECT_NE(memcmp(a->blowfish_P, b->blowfish_P, sizeof a->blowfish_P), 0);
    }
    // Seven words and no eighth: the key bytes 28 on do not exist, byte keys of 28 and 56 bytes
    // that repeat the same 28 are the same key.
    std::vector<uint8_t> key28(28);
    for (size_t i = 0; i < key28.size(); ++i)
        key28[i] = uint8_t(i * 7 + 1);
    std::vector<uint8_t> key56 = key28;
    key56.insert(key56.end(), key28.begin(), key28.end());
    memset(a.get(), 0, sizeof *a);
    memset(b.get(), 0xAA, sizeof *b);
    b->blowfish_isEncrypted = true;
    blowfishSetKeyBytes(*a, key28.data(), key28.size());
    blowfishSetKeyBytes(*b, key56.data(), key56.size());
    EXPECT_EQ(memcmp(a->blowfish_P, b->blowfish_P, sizeof a->blowfish_P), 0);
    EXPECT_EQ(memcmp(a->blowfish_S, b->blowfish_S, sizeof a->blowfish_S), 0);
    // The fills, whatever was there before; the flag byte untouched.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(b.get());
    EXPECT_EQ(raw[4136], 1);
    for (int i = 4137; i < 4160; ++i)
        EXPECT_EQ(raw[i], 0) << i;
    for (int i = 4160; i < 4224; ++i)
        EXPECT_EQ(raw[i], 0xFF) << i;
    EXPECT_EQ(memcmp(raw + 4224, g_blowfishInitialWords, 384), 0);
    // Swap: words reversed, the four bytes from 4136 kept; twice is the identity.
    auto copy = std::make_unique<eBlowfishContext>(*b);
    swapBlowfishContext(*copy);
    EXPECT_EQ(copy->blowfish_P[0], __builtin_bswap32(b->blowfish_P[0]));
    EXPECT_EQ(copy->blowfish_piTable[0], 0x886A3F24u);
    EXPECT_EQ(memcmp(reinterpret_cast<uint8_t*>(copy.get()) + 4136, raw + 4136, 4), 0);
    swapBlowfishContext(*copy);
    EXPECT_EQ(memcmp(copy.get(), b.get(), sizeof *b), 0);
}

TEST(Blowfish, contextHeaderExportCompiles)
{
    auto context = std::make_unique<eBlowfishContext>();
    memset(context.get(), 0, sizeof *context);
    const uint32_t key[7] = {1, 2, 3, 4, 5, 6, 7};
    blowfishSetKey(*context, key);
    const std::string folder = eTestEnv::freshFolder("blowfish-header");
    const std::string path = folder + "/blowfishContext.h";
    exportBlowfishContextHeader(*context, path.c_str());
    const std::string text = eTestEnv::readTextFile(path);
    char pLines[200];
    snprintf(pLines, sizeof pLines,
             "\t// uint32_t blowfish_P[BLOWFISH_N + 2]\n\t{\n\t\t0x%08X,0x%08X,0x%08X,0x%08X,\n\t\t0x%08X,0x%08X,0x%08X,"
             "0x%08X,\n\t\t0x%08X,0x%08X\n\t},\n",
             context->blowfish_P[0], context->blowfish_P[1], context->blowfish_P[2], context->blowfish_P[3],
             context->blowfish_P[4], context->blowfish_P[5], context->blowfish_P[6], context->blowfish_P[7],
             context->blowfish_P[8], context->blowfish_P[9]);
    EXPECT_NE(text.find(pLines), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\t// bool blowfish_isEncrypted\n\tfalse,\n"), std::string::npos);
    EXPECT_NE(text.find("\t// uint32_t blowfish_zeros2[5]\n\t{\n\t\t0x00000000,0x00000000,0x00000000,0x00000000,0x00000000\n\t},"),
              std::string::npos);
    EXPECT_NE(text.find("\t\t\t0x" ), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 14), "};\n\n\n\n\n#endif\n");
    // A small header of our own, as the firmware's would declare the record.
    eTestEnv::run("mkdir -p '" + folder + "/Dashboard/Shared'");
    eTestEnv::writeFile(folder + "/Dashboard/Shared/blowfish.h",
                        "#include <stdint.h>\n#include <stdbool.h>\n#define BLOWFISH_N 8\n#define eSECTION_BLOWFISH_CONTEXT\n"
                        "typedef struct { uint32_t blowfish_S[4][256]; uint32_t blowfish_P[BLOWFISH_N + 2];\n"
                        " bool blowfish_isEncrypted; uint8_t blowfish_zeros1[3]; uint32_t blowfish_zeros2[5];\n"
                        " uint32_t blowfish_ones[16]; uint32_t blowfish_piTable[96]; } eBlowfishContext;\n");
    for (const char* lang : {"c", "c++"}) {
        std::string out;
        EXPECT_EQ(eTestEnv::run(std::string("gcc -fsyntax-only -Wall -I'") + folder + "' -x " + lang + " '" + path + "'", &out), 0)
            << lang << out;
    }
}

TEST(Blowfish, tableExport)
{
    const std::string dataDir = eTestEnv::freshFolder("blowfish-data");
    setenv("KESTREL_DATA_DIR", dataDir.c_str(), 1);
    std::string bytes(4608, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i & 0xFF);
    eTestEnv::writeFile(dataDir + "/blowfish.dat", bytes);
    {
        eTraceCapture trace;
        exportBlowfishTable();
        const std::string& text = trace.text();
        std::istringstream lines(text);
        std::string line;
        int count = 0, words = 0;
        std::getline(lines, line);
        EXPECT_EQ(line, "uint32_t g_blowfishTable[4*256 + 128] = {");
        while (std::getline(lines, line) && line != "};") {
            ++count;
            EXPECT_EQ(line.size(), 1 + 16 * 11 + 1u) << line;
        }
        EXPECT_EQ(count, 72);
        (void)words;
        EXPECT_NE(text.find("\t0x00010203,0x04050607,"), std::string::npos);
    }
    // A short file prints nothing of the table and says why.
    eTestEnv::writeFile(dataDir + "/blowfish.dat", bytes.substr(0, 100));
    {
        eTraceCapture trace;
        exportBlowfishTable();
        EXPECT_EQ(trace.text(), "exportBlowfishTable: blowfish.dat holds 100 bytes, 4608 needed\n");
    }
    unsetenv("KESTREL_DATA_DIR");
}
