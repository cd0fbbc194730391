#pragma once
// Blowfish with the round count as a parameter. The program's cipher has 8 rounds, a key of
// seven 32-bit words and the record eBlowfishContext, whose layout the device firmware shares;
// 16 rounds with the key bytes read cyclically is published Blowfish. Blocks are two
// big-endian 32-bit halves; every block is handled alone.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

constexpr int blowfishInitialWordCount = 1042;
// The fractional hexadecimal digits of pi: P-array and S-boxes of the key set-up start here.
extern const uint32_t g_blowfishInitialWords[blowfishInitialWordCount];

constexpr int BLOWFISH_N = 8;
constexpr int blowfishKeyWords = 7;

struct eBlowfishContext {
    uint32_t blowfish_S[4][256];
    uint32_t blowfish_P[BLOWFISH_N + 2];
    bool blowfish_isEncrypted;
    uint8_t blowfish_zeros1[3];
    uint32_t blowfish_zeros2[5];
    uint32_t blowfish_ones[16];
    uint32_t blowfish_piTable[96];
};
static_assert(sizeof(eBlowfishContext) == 4608);
static_assert(offsetof(eBlowfishContext, blowfish_isEncrypted) == 4136);
static_assert(offsetof(eBlowfishContext, blowfish_zeros2) == 4140);
static_assert(offsetof(eBlowfishContext, blowfish_ones) == 4160);
static_assert(offsetof(eBlowfishContext, blowfish_piTable) == 4224);

// The cipher core for any round count: P has rounds + 2 words.
struct eBlowfishTables {
    uint32_t* P;
    uint32_t (*S)[256];
    int rounds;
};
uint32_t blowfishF(const eBlowfishTables& t, uint32_t x);
void blowfishEncryptBlock(const eBlowfishTables& t, uint32_t& L, uint32_t& R);
void blowfishDecryptBlock(const eBlowfishTables& t, uint32_t& L, uint32_t& R);
// P from initial words 0 .. rounds + 1, S-boxes from word rounds + 2; P[i] ^= key[i % keyCount].
void blowfishKeySchedule(const eBlowfishTables& t, const uint32_t* key, int keyCount);
// Whole 8-byte blocks from the start, in place.
void blowfishEncryptBuffer(const eBlowfishTables& t, uint8_t* bytes, size_t length);
void blowfishDecryptBuffer(const eBlowfishTables& t, uint8_t* bytes, size_t length);
// Key words from key bytes read cyclically, four to a word, most significant first.
void blowfishKeyWordsFromBytes(const uint8_t* bytes, size_t length, uint32_t* words, int count);

// The program's 8-round cipher on its context.
eBlowfishTables blowfishTables(eBlowfishContext& context);
uint32_t blowfishF(eBlowfishContext& context, uint32_t x);
void blowfishEncryptBlock(eBlowfishContext& context, uint32_t& L, uint32_t& R);
void blowfishDecryptBlock(eBlowfishContext& context, uint32_t& L, uint32_t& R);
void blowfishEncryptBuffer(eBlowfishContext& context, uint8_t* bytes, size_t length);
void blowfishDecryptBuffer(eBlowfishContext& context, uint8_t* bytes, size_t length);
// Leaves blowfish_isEncrypted alone; fills the zero, ones and pi-table members.
void blowfishSetKey(eBlowfishContext& context, const uint32_t key[blowfishKeyWords]);
void setKeyFromHexText(eBlowfishContext& context, const wxString& text);
void blowfishSetKeyBytes(eBlowfishContext& context, const uint8_t* bytes, size_t length);
// Reverses every 32-bit word except the four bytes from offset 4136.
void swapBlowfishContext(eBlowfishContext& context);

// Firmware-source exports for developers.
void exportBlowfishContextHeader(const eBlowfishContext& context, const char* path);
// Reads "blowfish.dat" from the data folder and prints it through the current trace output.
void exportBlowfishTable();
