// The device selector's row texts, read from identity blocks written byte by byte here.
#include "model/service/device_identity_texts.h"
#include "core/device_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds device records from pairs of offset and value and compares the texts derived from them
// with literal strings. recordWith first fills bytes 32 to 63 with 0xFF, the blank name page, and
// then applies the pairs, so a pair may overwrite that fill. The cases list only the bytes that
// matter and count on the rest of a new record being 0.
eDeviceRecord recordWith(std::initializer_list<std::pair<int, uint8_t>> bytes)
{
    eDeviceRecord r;
    std::memset(r.identity + 32, 0xFF, 32);
    for (auto [at, value] : bytes)
        r.identity[at] = value;
    return r;
}

} // namespace

TEST(eDeviceIdentityTexts, firmwareBootloaderAndCrcColumns)
{
    struct eCase {
        const char* what;
        // The lists live as long as the cases array they are brace-initialised in. A copy of a
        // case would not extend that life.
        std::initializer_list<std::pair<int, uint8_t>> bytes;
        const char* firmware;
        const char* crc;
    };
    // The version is in tenths, high byte first: 0x007B is 123, shown as "12.3". The CRC is padded
    // with spaces to four places, so 0x00AB gives "0x  AB". For the bootloader, 0xF02A loses its
    // top four bits and leaves 0x02A, which is 42.
    const eCase cases[] = {
        {"version 123", {{18, 0x00}, {19, 0x7B}, {22, 0x00}, {23, 0xAB}}, "12.3", "0x  AB"},
        {"version 192, four-digit crc", {{18, 0x00}, {19, 0xC0}, {22, 0xBE}, {23, 0xEF}}, "19.2", "0xBEEF"},
        // Flag bit 0: the bootloader's version (low 12 bits of bytes 20-21) instead.
        {"bootloader", {{17, 0x01}, {18, 0x00}, {19, 0x7B}, {20, 0xF0}, {21, 0x2A}}, "BL42", "0x   0"},
        {"variant flag alone keeps the firmware", {{17, 0x02}, {19, 0x0A}}, "1.0", "0x   0"},
    };
    for (const eCase& c : cases) {
        const eDeviceIdentityTexts t = deviceIdentityTexts(recordWith(c.bytes), 0, {});
        EXPECT_EQ(t.firmware, c.firmware) << c.what;
        EXPECT_EQ(t.crc, c.crc) << c.what;
    }
}

TEST(eDeviceIdentityTexts, deviceTypeByFamilyAndVariantFlag)
{
    struct eCase {
        eFamilyBuild family;
        uint8_t flags;
        const char* type;
    };
    // Flag bit 1 picks the variant, and only the first two families show it. Flags 0x03 still give
    // the 5 inch text, so bit 0 has no say here.
    const eCase cases[] = {
        {{true, false, false}, 0x00, "KVQ-16"},   {{true, false, false}, 0x02, "KVQ-16DL"},
        {{false, true, false}, 0x00, "KESTREL 7\""}, {{false, true, false}, 0x03, "KESTREL 5\""},
        {{false, false, true}, 0x02, "KESTREL"},  {{false, false, false}, 0x00, "KESTREL"},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(deviceTypeText(c.flags, c.family), c.type) << int(c.flags) << c.family.kvq << c.family.zdx;
}

TEST(eDeviceIdentityTexts, idNameSerialAndHexColumns)
{
    eDeviceRecord r = recordWith({});
    for (int i = 0; i < 16; ++i)
        r.identity[i] = uint8_t(0x10 + i);
    const uint8_t user[8] = {0x12, 0x34, 0x56, 0x73, 0x00, 0x00, 0x00, 0x00};
    std::memcpy(r.identity + 24, user, 8);
    std::memcpy(r.identity + 32, "Pump", 4);
    // The zero ends the name, since the memcpy above brings no terminator and the 0xFF fill would
    // follow "Pump" directly.
    r.identity[36] = 0x00;

    // The index counts from 0 and the id text from 1, so index 1 reads "2".
    const eDeviceIdentityTexts t = deviceIdentityTexts(r, 1, {});
    EXPECT_EQ(t.id, "2");
    EXPECT_EQ(t.name, "Pump");
    EXPECT_EQ(t.processorId, "101112131415161718191A1B1C1D1E1F");
    EXPECT_EQ(t.userPageHex, "12 34 56 73  00 00 00 00");
    EXPECT_EQ(t.namePageHex, "50 75 6D 70  00 FF FF FF | FF FF FF FF  FF FF FF FF | "
                             "FF FF FF FF  FF FF FF FF | FF FF FF FF  FF FF FF FF");
    EXPECT_EQ(t.serial, "1234-5673");

    // A name page of 0xFF bytes only: no name.
    EXPECT_EQ(deviceIdentityTexts(recordWith({}), 0, {}).name, "");
}
