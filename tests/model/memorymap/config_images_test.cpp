/*
 * Checks how a configuration image gets its layout, its default contents and its check value, and
 * how two images are compared and restored, on small definitions built in code. A test describes
 * scopes, variables and tables through eTestDefinition, which writes them into the global
 * g_memoryMap, where they stay after the object is gone. layoutVariables or load must then run
 * before offsets and bytes are read, because they depend on the finished layout. The prompt, the
 * log link and g_memoryMap are shared state, so ConfigImages clears the prompt before and after
 * each test and leaves an empty definition behind.
 */
#include "model/projectitems/adapter_manager.h"
#include "model/memorymap/texture_bank.h"
#include "ui/emulator/ft812_state.h"
#include "image_test_support.h"
#include "memory_map_support.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <zlib.h>

#include <functional>
#include <sstream>

namespace {
using Bytes = std::vector<uint8_t>;

class ConfigImages : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().clear(); }
    void TearDown() override
    {
        eTestDefinition reset;
        testPrompt().clear();
    }
    eTestImageLogLink logLink;
};

// One definition with the layout expected of it. The offsets follow the order of declaration, not
// the order in the image, and a heading has an offset too, though storedCount leaves it out.
struct eLayoutCase {
    const char* name;
    std::function<void(eTestDefinition&)> build;
    std::vector<int32_t> offsets;  // by variable index
    uint32_t variablesUsed;
    uint32_t storedCount;
};

// A structure of a u32 and a u8: placement class 0, 8 bytes.
void addWordStructure()
{
    eEntryStructure s;
    s.name = "pair";
    eMemoryMapEntry word, byte;
    word.id = "word";
    word.setType(varTypeU32);
    byte.id = "byte";
    byte.setType(varTypeU8);
    // The u8 comes first in the list and second in storage, so a layout that merely followed the
    // list would fail the offset checks.
    s.fields.add(byte);
    s.fields.add(word);
    g_memoryMap.structures.add(s);
}

TEST_F(ConfigImages, VariableLayoutCases)
{
    const eLayoutCase cases[] = {
        {"u8 and u32",
         [](eTestDefinition& d) {
             // The u32 goes first, at 4 behind the header, and the u8 at 8. Since the scope holds
             // a u32, its end at 9 is rounded up to 12.
             d.scope("a");
             d.variable("small", varTypeU8);
             d.variable("large", varTypeU32);
         },
         {8, 4},
         12,
         2},
        {"three u8, next scope at 8",
         [](eTestDefinition& d) {
             d.scope("a");
             d.variable("x", varTypeU8);
             d.variable("y", varTypeU8);
             d.variable("z", varTypeU8);
             d.scope("b");
             d.variable("next", varTypeU8);
         },
         {4, 5, 6, 8},
         10,
         4},
        {"a u16 before the u8",
         [](eTestDefinition& d) {
             // The u16 takes 4 and 5 ahead of the bytes at 6, 7 and 8. The end at 9 is rounded up
             // to 10, as there is no u32 to ask for a whole word.
             d.scope("a");
             d.variable("x", varTypeU8);
             d.variable("y", varTypeU8);
             d.variable("z", varTypeU8);
             d.variable("word", varTypeU16);
             d.scope("b");
             d.variable("next", varTypeU8);
         },
         {6, 7, 8, 4, 10},
         12,
         5},
        // A colour is placed before the bytes but not on a word: 4-byte alignment is for class 0.
        {"a top-level colour variable",
         [](eTestDefinition& d) {
             d.scope("a");
             d.variable("x", varTypeU8);
             d.scope("b");
             d.variable("c", varTypeColor3);
             d.variable("y", varTypeU8);
         },
         {4, 6, 10},
         12,
         3},
        // The previous scope ends at 6: a scope holding a u32 starts on the next word and ends on one.
        {"a word-aligned scope after a scope ending at 2 mod 4",
         [](eTestDefinition& d) {
             d.scope("a");
             d.variable("w", varTypeU16);
             d.scope("b");
             d.variable("d", varTypeU32);
             d.variable("b", varTypeU8);
         },
         {4, 8, 12},
         16,
         3},
        {"class-0 structure and a heading",
         [](eTestDefinition& d) {
             // The 8-byte structure takes 4 to 11 and flag 12. The heading gets offset 13 but no
             // storage, so two of the three count as stored, and the end at 13 becomes 16.
             addWordStructure();
             d.scope("a");
             d.variable("flag", varTypeU8);
             d.variable("heading", varTypeCategory);
             const int32_t s = d.variable("pair", varTypeStructure);
             var(s).structure = 0;
         },
         {12, 13, 4},
         16,
         2},
    };
    for (const eLayoutCase& c : cases) {
        eTestDefinition d;
        c.build(d);
        wxString error;
        ASSERT_TRUE(g_memoryMap.layoutVariables(&error)) << c.name;
        std::vector<int32_t> offsets;
        for (const eMemoryMapVarEntry& v : g_memoryMap.variables)
            offsets.push_back(v.offset);
        EXPECT_EQ(offsets, c.offsets) << c.name;
        EXPECT_EQ(g_memoryMap.variablesUsed, c.variablesUsed) << c.name;
        EXPECT_EQ(g_memoryMap.storedVariableCount, c.storedCount) << c.name;
        EXPECT_EQ(uint32_t(g_memoryMap.imageOrder.getCount()), uint32_t(g_memoryMap.variables.getCount())) << c.name;
    }
    // The structure's own layout: the u32 first, the u8 behind it, 8 bytes.
    EXPECT_EQ(g_memoryMap.structures[0].size, 8);
    // The fields keep the order in which they were added, so index 1 is the u32. The u8 ends at 5
    // and the size is rounded up to 8, a whole number of words.
    EXPECT_EQ(g_memoryMap.structures[0].fields[1].offset, 0);
    EXPECT_EQ(g_memoryMap.structures[0].fields[0].offset, 4);
}

// 480 texts of 64 bytes are exactly the 30,720 bytes of the area, so it is the 4 header bytes that
// no longer fit; 479 texts would end at 30,660. Even after the failure variablesUsed must stay
// within the area.
TEST_F(ConfigImages, ALayoutPastTheVariablesAreaIsAnError)
{
    eTestDefinition d;
    d.scope("big");
    d.array("texts", varTypeString64, 480);  // 30,720 bytes behind the 4-byte header
    wxString error;
    EXPECT_FALSE(g_memoryMap.layoutVariables(&error));
    EXPECT_EQ(error, "The variables need more than the 30720 bytes of the variables area.");
    EXPECT_LE(g_memoryMap.variablesUsed, 30720u);
}

// Adds a definition with a password, a plain variable with default 300, a single table and an
// array of three tables. A test calls build itself, so that it can change values, quotas or rates
// between the layout and buildDefaultImage.
class DefaultImage : public ConfigImages {
protected:
    void build()
    {
        eTestDefinition d(84);
        g_memoryMap.symbolCount = 2;
        d.scope("general");
        password = d.variable("passwordStr", varTypeString16);
        enabled = d.variable("passwordEnabled", varTypeBool);
        speed = d.variable("speed", varTypeU16, 300);
        single = d.table("single", varTypeU8, 3, 2);
        for (int i = 0; i < 3; i++)
            d.table("maps", varTypeU16, 2, 0, i, 3);
        ASSERT_TRUE(g_memoryMap.layoutVariables());
    }
    int32_t password = -1, enabled = -1, speed = -1, single = -1;
};

TEST_F(DefaultImage, PasswordsKeptOrReset)
{
    build();
    var(password).setString(wxString("secret"));
    var(enabled).setRaw(1);
    var(speed).setRaw(7);
    // With false the two password variables are carried over into the new defaults, while speed
    // goes back to 300; with true they are reset as well.
    g_memoryMap.buildDefaultImage(false);
    EXPECT_EQ(var(password).getValueString(), "secret");
    EXPECT_EQ(var(enabled).getRaw(), 1);
    EXPECT_EQ(var(speed).getRaw(), 300);
    g_memoryMap.buildDefaultImage(true);
    EXPECT_EQ(var(password).getValueString(), "");
    EXPECT_EQ(var(enabled).getRaw(), 0);
}

TEST_F(DefaultImage, TablesFromOffsetTwoWithTheFirstArrayElementAtItsDefault)
{
    build();
    EXPECT_TRUE(g_memoryMap.buildDefaultImage(false));
    // single: 3 x 2 u8: 4 + 8 + 6 + 6 = 24 bytes at 2.
    EXPECT_EQ(tableBytes(2, 4), (Bytes{0xE3, 3, 2, 0x00}));
    EXPECT_EQ(table(single).blockOffset, 2);
    EXPECT_EQ(table(single).blockSize, 24);
    EXPECT_EQ(table(single).xAxis.rawBin(2), 20);
    EXPECT_EQ(table(single).yAxis.rawBin(1), 100);
    // maps[0]: 2 x 0 u16: 4 + 6 + 4 = 14 bytes; maps[1], maps[2]: empty blocks of 4 bytes.
    EXPECT_EQ(tableBytes(26, 4), (Bytes{0xE3, 2, 0, 0x04}));
    EXPECT_EQ(table(single + 1).blockSize, 14);
    EXPECT_EQ(tableBytes(40, 8), (Bytes{0xE3, 0, 0, 0x04, 0xE3, 0, 0, 0x04}));
    EXPECT_EQ(table(single + 3).blockOffset, 44);
    // The area begins with its used size, high byte first, and the size counts these two bytes: 2
    // + 24 + 14 + 4 + 4 = 48.
    EXPECT_EQ(tableBytes(0, 2), (Bytes{0x00, 48}));
    EXPECT_EQ(g_memoryMap.defaultTablesSize, 48u);
    EXPECT_EQ(table(single + 2).getUserName(), "");
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(DefaultImage, TablesOverTheQuotaAreWarnedAndKept)
{
    build();
    g_memoryMap.userTablesSize = 8000;
    g_memoryMap.tablesQuota = 8000;
    g_memoryMap.buildDefaultImage(false);
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Total tables size exceed quota (48+8000 > 8000)."}));
    EXPECT_EQ(tableBytes(0, 2), (Bytes{0x00, 48}));
}

TEST_F(DefaultImage, LogRatesNamesAndAnEmptyTextureBank)
{
    build();
    logLink.channelRates = {0, 3, 7, 5};
    // A rate index of 32 or more has no entry.
    logLink.groups = {{2, 4}, {32, 1}, {-1, 0}, {0, 6}};
    // The names area is filled with 0x55 first, so the zeros expected below must have been written
    // by the build.
    std::memset(g_memoryMap.working().names(), 0x55, 64);
    installEmulatorUserBank();
    g_ft812.userBankChanged = 0;
    g_memoryMap.buildDefaultImage(false);
    const eConfigImage& w = g_memoryMap.working();
    // Each entry is one rate repeated in four bytes. Channels past the four given ones get 7, up
    // to the last entry, 1023.
    EXPECT_EQ(imageBytes(w, imageLayout::channelRatesOffset, 20),
              (Bytes{0, 0, 0, 0, 3, 3, 3, 3, 7, 7, 7, 7, 5, 5, 5, 5, 7, 7, 7, 7}));
    EXPECT_EQ(imageBytes(w, imageLayout::channelRatesOffset + 4 * 1023, 4), (Bytes{7, 7, 7, 7}));
    // The groups are pairs of index and rate: 0 gets 6 and 2 gets 4, while 1 and 3, which are not
    // given, get 7. Index -1 is left out like 32, and entry 31 still holds 7.
    EXPECT_EQ(imageBytes(w, imageLayout::groupRatesOffset, 16), (Bytes{6, 6, 6, 6, 7, 7, 7, 7, 4, 4, 4, 4, 7, 7, 7, 7}));
    EXPECT_EQ(imageBytes(w, imageLayout::groupRatesOffset + 4 * 31, 4), (Bytes{7, 7, 7, 7}));
    // Names: the header and two empty names.
    EXPECT_EQ(imageBytes(w, imageLayout::namesOffset, 15),
              (Bytes{0xE9, 0x02, 0x00, 0x0E, 0x00, 0x19, 0x01, 0xD6, 0x00, 0x00, 0x00, 0x02, 0, 0, 0}));
    // The empty texture bank: magic, 30 textures, version 84, 32 bytes of contents.
    const uint8_t* bank = w.bytes + imageLayout::texturesOffset;
    EXPECT_EQ(Bytes(bank, bank + 4), (Bytes{0x7D, 30, 0x00, 84}));
    EXPECT_EQ(Bytes(bank + 8, bank + 12), (Bytes{0, 0, 0, 32}));
    const uint32_t compressed = uint32_t(bank[12]) << 24 | bank[13] << 16 | bank[14] << 8 | bank[15];
    EXPECT_EQ(compressed % 4, 0u);
    // 376 is where the contents start: 16 header bytes and 30 slots of 12.
    EXPECT_EQ(w.textureBankSize, 376 + compressed);
    uint8_t contents[64];
    uLongf length = sizeof contents;
    ASSERT_EQ(uncompress(contents, &length, bank + 376, compressed), Z_OK);
    EXPECT_EQ(Bytes(contents, contents + length), Bytes(32, 0));
    // Every slot at offset 32, format 0, 0 x 0.
    EXPECT_EQ(Bytes(bank + 16, bank + 24), (Bytes{0, 0, 0, 32, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(bank + 16 + 12 * 29, bank + 24 + 12 * 29), (Bytes{0, 0, 0, 32, 0, 0, 0, 0}));
    EXPECT_TRUE(g_userTextureBank.decompressUserBank(w));
    // The display's copy holds the same bank.
    EXPECT_EQ(g_ft812.userBankChanged, 1);
    EXPECT_EQ(g_ft812.userBankHeader.uncompressedSize, 32u);
    EXPECT_EQ(g_ft812.userBankHeader.compressedSize, compressed);
    EXPECT_EQ(Bytes(g_ft812.userBankData.get(), g_ft812.userBankData.get() + compressed),
              Bytes(bank + 376, bank + 376 + compressed));
}

void buildCrcDefinition(uint16_t version)
{
    eTestDefinition d(version);
    addWordStructure();
    d.scope("general");
    d.variable("speed", varTypeU16, 3);
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break the C would become part of \xB0.
    d.variable(wxString::FromUTF8("temp\xC2\xB0" "C"), varTypeS16);
    d.variable("heading", varTypeCategory);
    const int32_t s = d.variable("pair", varTypeStructure);
    var(s).structure = 0;
    d.scope("functions");
    d.array("outputs", varTypeU8, 3);
    d.table("boost", varTypeU8, 3, 2);
    d.table("curve", varTypeS16, 4, 0);
    g_memoryMap.userTablesSize = 1000;
    d.load();
}

// Walks the versions at which the rules change. From 54 on the header holds the layout's check
// value xored with the log map's 0x5A5A, and at 53 the layout's alone. At 72 the 1000 bytes of
// userTablesSize still change the value; at 73 they do not, so it equals that of 84.
TEST_F(ConfigImages, LayoutCrcEqualsThePythonPeersAndGatesTheHeader)
{
    logLink.crc = 0x5A5A;
    // The id with a degree sign counts one byte.
    buildCrcDefinition(84);
    EXPECT_EQ(var(1).id.length(), 6u);
    const uint16_t crc84 = g_memoryMap.layoutCrc;
    EXPECT_EQ(crc84, pythonLayoutCrc());
    EXPECT_EQ(imageBytes(g_memoryMap.working(), 0, 4),
              (Bytes{0x00, 84, uint8_t((crc84 ^ 0x5A5A) >> 8), uint8_t(crc84 ^ 0x5A5A)}));
    EXPECT_EQ(g_memoryMap.combinedCrc(), uint16_t(crc84 ^ 0x5A5A));
    // Working equals reference, and the reference holds the header.
    EXPECT_TRUE(g_memoryMap.compareWithReference());
    EXPECT_EQ(imageBytes(g_memoryMap.reference(), 0, 2), (Bytes{0x00, 84}));

    buildCrcDefinition(54);
    EXPECT_EQ(imageBytes(g_memoryMap.working(), 2, 2),
              (Bytes{uint8_t((g_memoryMap.layoutCrc ^ 0x5A5A) >> 8), uint8_t(g_memoryMap.layoutCrc ^ 0x5A5A)}));
    buildCrcDefinition(53);
    EXPECT_EQ(imageBytes(g_memoryMap.working(), 2, 2),
              (Bytes{uint8_t(g_memoryMap.layoutCrc >> 8), uint8_t(g_memoryMap.layoutCrc)}));

    // userTablesSize counts below 73 only.
    buildCrcDefinition(73);
    const uint16_t crc73 = g_memoryMap.layoutCrc;
    EXPECT_EQ(crc73, pythonLayoutCrc());
    EXPECT_EQ(crc73, crc84 ^ 0);  // the version itself is not part of it
    buildCrcDefinition(72);
    EXPECT_EQ(g_memoryMap.layoutCrc, pythonLayoutCrc());
    EXPECT_NE(g_memoryMap.layoutCrc, crc73);
}

class ImageLifeCycle : public ConfigImages {
protected:
    void SetUp() override
    {
        ConfigImages::SetUp();
        eTestDefinition d(84);
        g_memoryMap.symbolCount = 3;
        d.scope("general");
        password = d.variable("passwordStr", varTypeString16);
        enabled = d.variable("passwordEnabled", varTypeBool);
        speed = d.variable("speed", varTypeU16, 300);
        d.table("boost", varTypeU8, 2, 2);
        d.table("curve", varTypeU16, 3, 0);
        d.load();
    }
    int32_t password = -1, enabled = -1, speed = -1;
};

TEST_F(ImageLifeCycle, TakeReferenceImageKeepsTheProjectPasswordUnlessAsked)
{
    var(password).setString(wxString("pw"));
    var(enabled).setRaw(1);
    var(speed).setRaw(5);
    g_memoryMap.setSymbolName(1, "name");
    table(0).setRawCell(1, 1, 77);
    g_memoryMap.takeReferenceImage(false);
    EXPECT_EQ(var(password).getValueString(), "pw");
    EXPECT_EQ(var(enabled).getRaw(), 1);
    EXPECT_EQ(var(speed).getRaw(), 300);
    EXPECT_EQ(g_memoryMap.getSymbolName(1), "");
    // 12 header bytes and one zero byte for each of the 3 empty names.
    EXPECT_EQ(g_memoryMap.namesUsed, 15u);
    EXPECT_EQ(table(0).getRawCell(1, 1), 0);
    EXPECT_EQ(table(1).blockOffset, 2 + table(0).blockSize);
    EXPECT_EQ(testPrompt().count(), 0u);

    g_memoryMap.takeReferenceImage(true);
    EXPECT_EQ(var(password).getValueString(), "");
    EXPECT_EQ(var(enabled).getRaw(), 0);
    EXPECT_TRUE(g_memoryMap.compareWithReference());
}

TEST_F(ImageLifeCycle, RestoreDeviceImageTakesTheWholeBlock)
{
    eConfigImage& device = g_memoryMap.device();
    device = g_memoryMap.working();
    device.bytes[var(speed).offset + 1] = 9;  // 300 = 0x012C becomes 0x0109
    // These two fields lie outside the byte array; a restore that copied the bytes alone would
    // lose them.
    device.conversionPending = 1;
    device.textureBankSize = 1234;
    EXPECT_TRUE(g_memoryMap.deviceImageDiffers());
    g_memoryMap.restoreDeviceImage();
    EXPECT_EQ(var(speed).getRaw(), 265);
    EXPECT_EQ(g_memoryMap.working().conversionPending, 1);
    EXPECT_EQ(g_memoryMap.working().textureBankSize, 1234u);
    EXPECT_FALSE(g_memoryMap.deviceImageDiffers());
    EXPECT_FALSE(g_memoryMap.compareWithReference());
}

TEST_F(ImageLifeCycle, ImagesEqualIgnoresBytesPastTheUsedSizes)
{
    eConfigImage& a = g_memoryMap.working();
    const eConfigImage& b = g_memoryMap.reference();
    const uint32_t tablesUsed = a.tablesSize();
    struct eChange {
        const char* what;
        uint32_t offset;
        bool equal;
    };
    // The offsets come in pairs at the used sizes: the first byte past one may differ, the last
    // byte inside it may not. The rate areas have no used size and count to their last byte, 4 x
    // 1024 - 1 = 4095 and 4 x 32 - 1 = 127.
    const eChange changes[] = {
        {"variables past variablesUsed", g_memoryMap.variablesUsed, true},
        {"last used variable byte", g_memoryMap.variablesUsed - 1, false},
        {"header byte", 1, false},
        {"tables past the used size", imageLayout::tablesOffset + tablesUsed, true},
        {"last used table byte", imageLayout::tablesOffset + tablesUsed - 1, false},
        {"a channel rate", imageLayout::channelRatesOffset + 4095, false},
        {"a group rate", imageLayout::groupRatesOffset + 127, false},
        {"names past the used size", imageLayout::namesOffset + g_memoryMap.namesUsed, true},
        {"a used name byte", imageLayout::namesOffset + g_memoryMap.namesUsed - 1, false},
        {"textures without dashboards", imageLayout::texturesOffset, true},
    };
    for (const eChange& c : changes) {
        // Flipping the same bit twice restores the byte, so each case starts from equal images.
        a.bytes[c.offset] ^= 0x40;
        EXPECT_EQ(g_memoryMap.imagesEqual(a, b), c.equal) << c.what;
        a.bytes[c.offset] ^= 0x40;
    }
    // With a dashboard family set the textures count too, but up to textureBankSize and no
    // further.
    g_memoryMap.dashboardFamily = 1;
    a.bytes[imageLayout::texturesOffset] ^= 0x40;
    EXPECT_FALSE(g_memoryMap.imagesEqual(a, b));
    a.bytes[imageLayout::texturesOffset] ^= 0x40;
    a.bytes[imageLayout::texturesOffset + a.textureBankSize] ^= 0x40;
    EXPECT_TRUE(g_memoryMap.imagesEqual(a, b));
    // A used size read from an image never takes the comparison past its area.
    a.bytes[imageLayout::tablesOffset] = 0xFF;
    // With 0xFF as its high byte the size claims at least 65,280 bytes. The copy carries the same
    // size and bytes, so the answer must be equal.
    eConfigImage copy = a;
    EXPECT_TRUE(g_memoryMap.imagesEqual(a, copy));
}

wxXmlNode* parseProject(const std::string& text, wxXmlDocument& doc)
{
    wxStringInputStream in(wxString::FromUTF8(text));
    EXPECT_TRUE(doc.Load(in));
    // The node belongs to doc, so the document must outlive its use, and loading the same doc
    // again makes an earlier node invalid.
    return doc.GetRoot();
}

TEST_F(ConfigImages, CapacityCheckNamesTheKindThatDoesNotFit)
{
    eTestDefinition d(84);
    d.scope("functions");
    d.array("analogInputs", varTypeU8, 2);
    d.array("operations", varTypeU8, 3);
    d.load();
    g_adapterManager.createAdapters();
    wxXmlDocument doc;
    wxString message;
    // The limits are the array lengths of the loaded definition, here 2 analog inputs and 3
    // operations. The variables may be the root or lie inside a project element, as the calls
    // below show.
    EXPECT_FALSE(g_memoryMap.checkProjectCapacity(
        parseProject("<project><variables><scope id=\"functions\"><array id=\"analogInputs\">"
                     "<item/><item/><item/></array></scope></variables></project>",
                     doc),
        message, 85));
    EXPECT_EQ(message, "This project could not fit into existing firmware.\n(e.g. trying to load 3 Analog Inputs, but "
                       "only 2 possible in existing firmware)\n\nPlease upgrade to version 85.0 or newer.");
    message.clear();
    // Operations are summed over all programs of all inputs: 2 + 1 + 1 = 4 against 3, while the
    // two inputs themselves fit.
    EXPECT_FALSE(g_memoryMap.checkProjectCapacity(
        parseProject("<variables><scope id=\"functions\"><array id=\"analogInputs\"><item><program><item/><item/>"
                     "</program></item><item><program><item/></program><program><item/></program></item></array>"
                     "</scope></variables>",
                     doc),
        message, 84));
    EXPECT_EQ(message, "This project could not fit into existing firmware.\n(e.g. trying to load 4 Operationss, but "
                       "only 3 possible in existing firmware)\n\nPlease upgrade to version 84.0 or newer.");
    // Exactly as many items as the array holds still fit; so does a project that has no functions
    // scope, as in the next check.
    EXPECT_TRUE(g_memoryMap.checkProjectCapacity(
        parseProject("<variables><scope id=\"functions\"><array id=\"analogInputs\"><item/><item/></array></scope>"
                     "</variables>",
                     doc),
        message, 84));
    EXPECT_TRUE(g_memoryMap.checkProjectCapacity(parseProject("<variables><scope id=\"general\"/></variables>", doc),
                                                 message, 84));
}
} // namespace

