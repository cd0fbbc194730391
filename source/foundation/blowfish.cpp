/*
 * Runs the Blowfish block cipher over tables kept in a context, and prints such tables as C++
 * source through the trace output. The core functions work on an eBlowfishTables view, and the
 * overloads taking an eBlowfishContext build that view and forward to them. A key given as words,
 * hexadecimal text or bytes ends in blowfishSetKey, whose schedule fills the P and S tables that
 * encryption and decryption then read, so a key has to be set, or filled tables supplied, before
 * any data is processed.
 */
#include "foundation/blowfish.h"

#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The bytes are combined by shifts, so the result is the same on any host and p needs no
// alignment: 01 02 03 04 gives 0x01020304.
uint32_t readBigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void writeBigEndian(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t swapWord(uint32_t v) { return __builtin_bswap32(v); }

// Words 16 to a line, a comma after each but the table's last, a space before the 9th of a line.
void printWordTable(const char* prefix, const uint32_t* words, int count)
{
    for (int i = 0; i < count; i += 16) {
        std::string line = prefix;
        for (int k = i; k < i + 16 && k < count; ++k) {
            if (k - i == 8)
                line += " ";
            char word[16];
            // The longest text, "0x%08X," filled in, is 11 characters and the terminator, which
            // fits the 16 bytes.
            snprintf(word, sizeof word, k + 1 < count ? "0x%08X," : "0x%08X", words[k]);
            line += word;
        }
        tracePrintf("%s\n", line.c_str());
    }
}

} // namespace

// Each byte of x, highest first, picks a word from its own S table: 0x01020304 uses S[0][1],
// S[1][2], S[2][3] and S[3][4]. The sums wrap at 32 bits, and the order add, exclusive-or, add
// must stay, since mixing the two operations is not associative.
uint32_t blowfishF(const eBlowfishTables& t, uint32_t x)
{
    return ((t.S[0][x >> 24] + t.S[1][(x >> 16) & 0xFF]) ^ t.S[2][(x >> 8) & 0xFF]) + t.S[3][x & 0xFF];
}

void blowfishEncryptBlock(const eBlowfishTables& t, uint32_t& L, uint32_t& R)
{
    uint32_t l = L, r = R;
    for (int i = 0; i < t.rounds; ++i) {
        l ^= t.P[i];
        r ^= blowfishF(t, l);
        std::swap(l, r);
    }
    // The loop swaps after its last round too; this undoes that swap, so that the last two P words
    // meet the right halves.
    std::swap(l, r);
    r ^= t.P[t.rounds];
    l ^= t.P[t.rounds + 1];
    L = l;
    R = r;
}

// The same rounds with the P words taken backwards: with 16 rounds the loop uses P[17] down to
// P[2], then P[1] and P[0] close it. F itself needs no inverse, because the exclusive-or with the
// same F value cancels it.
void blowfishDecryptBlock(const eBlowfishTables& t, uint32_t& L, uint32_t& R)
{
    uint32_t l = L, r = R;
    for (int i = t.rounds + 1; i > 1; --i) {
        l ^= t.P[i];
        r ^= blowfishF(t, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= t.P[1];
    l ^= t.P[0];
    L = l;
    R = r;
}

// Writes through t although it is const, as the view holds pointers to the tables. keyCount must
// be above zero because it is a divisor; a short key repeats over the P words, and key words
// beyond rounds + 2 are not used.
void blowfishKeySchedule(const eBlowfishTables& t, const uint32_t* key, int keyCount)
{
    const int pWords = t.rounds + 2;
    for (int i = 0; i < pWords; ++i)
        t.P[i] = g_blowfishInitialWords[i] ^ key[i % keyCount];
    // The initial S words follow directly after the rounds + 2 initial P words. P and S must both
    // be filled before the first encryption below, which reads them.
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 256; ++k)
            t.S[s][k] = g_blowfishInitialWords[pWords + 256 * s + k];
    // L and R are never reset: each encryption takes the previous output and already uses the
    // words replaced so far, so the order of both loops determines the result. Words are stored in
    // pairs, which needs an even number of rounds.
    uint32_t L = 0, R = 0;
    for (int i = 0; i < pWords; i += 2) {
        blowfishEncryptBlock(t, L, R);
        t.P[i] = L;
        t.P[i + 1] = R;
    }
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 256; k += 2) {
            blowfishEncryptBlock(t, L, R);
            t.S[s][k] = L;
            t.S[s][k + 1] = R;
        }
}

namespace {

// Each whole 8-byte block alone, halves big-endian, in place.
template <typename Cipher> void forEachBlock(const eBlowfishTables& t, uint8_t* bytes, size_t length, Cipher cipher)
{
    // A tail shorter than 8 bytes stays unchanged: of 20 bytes, the first 16 are processed.
    // Writing the test as i + 8 <= length avoids the wraparound that length - 8 would have for
    // short buffers.
    for (size_t i = 0; i + 8 <= length; i += 8) {
        uint32_t L = readBigEndian(bytes + i), R = readBigEndian(bytes + i + 4);
        cipher(t, L, R);
        writeBigEndian(bytes + i, L);
        writeBigEndian(bytes + i + 4, R);
    }
}

} // namespace

void blowfishEncryptBuffer(const eBlowfishTables& t, uint8_t* bytes, size_t length)
{
    forEachBlock(t, bytes, length, [](const eBlowfishTables& c, uint32_t& L, uint32_t& R) { blowfishEncryptBlock(c, L, R); });
}

void blowfishDecryptBuffer(const eBlowfishTables& t, uint8_t* bytes, size_t length)
{
    forEachBlock(t, bytes, length, [](const eBlowfishTables& c, uint32_t& L, uint32_t& R) { blowfishDecryptBlock(c, L, R); });
}

// Packs the bytes big-endian and starts again at the first when they run out, also in the middle
// of a word: 01 02 03 gives 0x01020301, then 0x02030102. With a length of zero, bytes is not read
// and the words are zero.
void blowfishKeyWordsFromBytes(const uint8_t* bytes, size_t length, uint32_t* words, int count)
{
    size_t at = 0;
    for (int w = 0; w < count; ++w) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            word = word << 8 | (length ? bytes[at] : 0);
            if (length && ++at == length)
                at = 0;
        }
        words[w] = word;
    }
}

// The view points into the context, so it must not outlive it, and what is written through it
// changes the context.
eBlowfishTables blowfishTables(eBlowfishContext& context)
{
    return {context.blowfish_P, context.blowfish_S, BLOWFISH_N};
}

uint32_t blowfishF(eBlowfishContext& context, uint32_t x) { return blowfishF(blowfishTables(context), x); }

void blowfishEncryptBlock(eBlowfishContext& context, uint32_t& L, uint32_t& R)
{
    blowfishEncryptBlock(blowfishTables(context), L, R);
}

void blowfishDecryptBlock(eBlowfishContext& context, uint32_t& L, uint32_t& R)
{
    blowfishDecryptBlock(blowfishTables(context), L, R);
}

void blowfishEncryptBuffer(eBlowfishContext& context, uint8_t* bytes, size_t length)
{
    blowfishEncryptBuffer(blowfishTables(context), bytes, length);
}

void blowfishDecryptBuffer(eBlowfishContext& context, uint8_t* bytes, size_t length)
{
    blowfishDecryptBuffer(blowfishTables(context), bytes, length);
}

void blowfishSetKey(eBlowfishContext& context, const uint32_t key[blowfishKeyWords])
{
    blowfishKeySchedule(blowfishTables(context), key, blowfishKeyWords);
    memset(context.blowfish_zeros1, 0, sizeof context.blowfish_zeros1);
    memset(context.blowfish_zeros2, 0, sizeof context.blowfish_zeros2);
    for (uint32_t& w : context.blowfish_ones)
        w = 0xFFFFFFFF;
    // These are the initial words without the key mixed in, unlike blowfish_P.
    memcpy(context.blowfish_piTable, g_blowfishInitialWords, sizeof context.blowfish_piTable);
}

// Each key word has its own 8 characters of the text, so a bad character ends only its word and
// the next still starts at its own column. Fewer digits are right-aligned: "1234" gives
// 0x00001234, and words past the end of the text are zero.
void setKeyFromHexText(eBlowfishContext& context, const wxString& text)
{
    const std::string bytes = bytesFromString(text);
    uint32_t key[blowfishKeyWords] = {};
    for (int w = 0; w < blowfishKeyWords; ++w) {
        uint32_t value = 0;
        for (size_t i = size_t(8 * w); i < size_t(8 * w + 8) && i < bytes.size(); ++i) {
            const uint8_t d = hexDigitValue(wxUniChar(uint8_t(bytes[i])));
            if (d == 0xFF)
                break;  // the leading hexadecimal digits make the number
            value = value << 4 | d;
        }
        key[w] = value;
    }
    blowfishSetKey(context, key);
}

void blowfishSetKeyBytes(eBlowfishContext& context, const uint8_t* bytes, size_t length)
{
    uint32_t key[blowfishKeyWords];
    blowfishKeyWordsFromBytes(bytes, length, key, blowfishKeyWords);
    blowfishSetKey(context, key);
}

// Reverses the byte order of every 32-bit word, so a second call restores the context.
// blowfish_zeros1 and the flag are left out, being single bytes or no words. While swapped, the
// tables do not give the cipher's results on this host.
void swapBlowfishContext(eBlowfishContext& context)
{
    for (auto& box : context.blowfish_S)
        for (uint32_t& w : box)
            w = swapWord(w);
    for (uint32_t& w : context.blowfish_P)
        w = swapWord(w);
    for (uint32_t& w : context.blowfish_zeros2)
        w = swapWord(w);
    for (uint32_t& w : context.blowfish_ones)
        w = swapWord(w);
    for (uint32_t& w : context.blowfish_piTable)
        w = swapWord(w);
}

// The values are printed as a positional initializer, so their order here must follow the member
// order of eBlowfishContext, and the literal sizes 5, 16 and 96 must agree with its arrays.
void exportBlowfishContextHeader(const eBlowfishContext& context, const char* path)
{
    openTraceFile(path);
    for (const char* line : {"#ifndef __blowfishContext_h__", "#define __blowfishContext_h__", "#pragma once", "",
                             "#include \"Dashboard/Shared/blowfish.h\"", "", "",
                             "eBlowfishContext g_blowfishContext eSECTION_BLOWFISH_CONTEXT = {", "",
                             "\t// uint32_t blowfish_S[4][256]", "\t{"})
        tracePrintf("%s\n", line);
    for (int s = 0; s < 4; ++s) {
        tracePrintf("\t\t{\n");
        printWordTable("\t\t\t", context.blowfish_S[s], 256);
        tracePrintf("\t\t}%s\n", s < 3 ? "," : "");
    }
    tracePrintf("\t},\n\n");
    tracePrintf("\t// uint32_t blowfish_P[BLOWFISH_N + 2]\n\t{");
    for (int i = 0; i < BLOWFISH_N + 2; ++i) {
        if (i == 0 || i == 4 || i == 8)
            tracePrintf("\n\t\t");
        tracePrintf(i + 1 < BLOWFISH_N + 2 ? "0x%08X," : "0x%08X", context.blowfish_P[i]);
    }
    tracePrintf("\n\t},\n\n");
    tracePrintf("\t// bool blowfish_isEncrypted\n\t%s,\n\n", context.blowfish_isEncrypted ? "true" : "false");
    tracePrintf("\t// uint8_t blowfish_zeros1[3]\n\t{ 0x%02X, 0x%02X, 0x%02X },\n\n", context.blowfish_zeros1[0],
                context.blowfish_zeros1[1], context.blowfish_zeros1[2]);
    tracePrintf("\t// uint32_t blowfish_zeros2[%i]\n\t{\n", 5);
    printWordTable("\t\t", context.blowfish_zeros2, 5);
    tracePrintf("\t},\n\n");
    tracePrintf("\t// uint32_t blowfish_ones[%i]\n\t{\n", 16);
    printWordTable("\t\t", context.blowfish_ones, 16);
    tracePrintf("\t},\n\n");
    tracePrintf("\t// uint32_t blowfish_piTable[%i]\n\t{\n", 96);
    printWordTable("\t\t", context.blowfish_piTable, 96);
    tracePrintf("\t}\n\n");
    tracePrintf("};\n\n\n\n\n#endif\n");
    openTraceFile(nullptr);
}

void exportBlowfishTable()
{
    const std::string path = bytesFromString(eFolders::join(eFolders::dataFolder(), "blowfish.dat"));
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return;
    // 4608 bytes are 1152 words, the 4*256 + 128 of the printed declaration, in 72 lines of 16.
    uint8_t bytes[4608];
    const size_t got = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    if (got < sizeof bytes) {
        // Words past the end have no content to print.
        tracePrintf("exportBlowfishTable: blowfish.dat holds %u bytes, 4608 needed\n", unsigned(got));
        return;
    }
    tracePrintf("uint32_t g_blowfishTable[4*256 + 128] = {\n");
    for (int line = 0; line < 72; ++line) {
        std::string text = "\t";
        for (int k = 0; k < 16; ++k) {
            if (k == 8)
                text += " ";
            char word[16];
            snprintf(word, sizeof word, "0x%08X,", readBigEndian(bytes + 4 * (16 * line + k)));
            text += word;
        }
        tracePrintf("%s\n", text.c_str());
    }
    tracePrintf("};\n");
}
