// The conversion report: lines and counts, version tests, channel references resolved through
// the operand parser, the summary text.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "support/ui/test_operand_parser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Saves the current definition version and puts it back, since g_memoryMap is global and some
// tests here overwrite it. GoogleTest calls TearDown even after a failed ASSERT, so a failing test
// does not pass its version on to the next one.
class MigrationReport : public ::testing::Test {
protected:
    void SetUp() override { saved = g_memoryMap.definitionVersion; }
    void TearDown() override { g_memoryMap.definitionVersion = saved; }
    uint16_t saved = 0;
};

TEST_F(MigrationReport, LinesAndCounts)
{
    // The first argument is the format version and the second the project version. Both are plain
    // numbers, so swapping them would still compile.
    eMigrationReport report(25, 2);
    report.addError("bad value");
    report.addNote("renamed");
    report.addError("x");
    EXPECT_EQ(report.reportText, "Error: bad value\nNote: renamed\nError: x\n");
    // An ASSERT, because the next line indexes the list and must not run if it is too short.
    ASSERT_EQ(report.lines.getCount(), 3);
    EXPECT_EQ(report.lines[1], "Note: renamed");
    EXPECT_EQ(report.errorCount, 2);
    EXPECT_EQ(report.noteCount, 1);
    EXPECT_EQ(report.formatVersion, 25);
    EXPECT_EQ(report.projectVersion, 2);
}

TEST_F(MigrationReport, UpgradeAndDowngradeAgainstTheCurrentVersion)
{
    struct Case {
        uint16_t project, current;
        bool up, down;
    };
    // Equal versions are neither an upgrade nor a downgrade. The pair 0 and 65535 checks that the
    // full unsigned 16-bit range is compared, where a signed 16-bit number would read 65535 as -1.
    const Case cases[] = {{40, 84, true, false}, {90, 84, false, true}, {84, 84, false, false}, {0, 65535, true, false}};
    for (const Case& c : cases) {
        g_memoryMap.definitionVersion = c.current;
        eMigrationReport report(2, c.project);
        EXPECT_EQ(report.isUpgrade(), c.up) << c.project;
        EXPECT_EQ(report.isDowngrade(), c.down) << c.project;
    }
}

// The entry points into the caller's buffer and owns nothing, so the image must live until the
// references are resolved.
eMemoryMapVarEntry u16Field(uint8_t* image, int32_t offset)
{
    eMemoryMapVarEntry e;
    e.type = varTypeU16;
    e.base = image;
    e.offset = offset;
    return e;
}

TEST_F(MigrationReport, ChannelReferencesAreResolvedThroughTheParser)
{
    eTestOperandParser parser;
    // The fill value 0xAA shows up stray writes: bytes 0 and 5 lie just outside the two fields and
    // must keep it.
    uint8_t image[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    eMemoryMapVarEntry field = u16Field(image, 1);
    eMigrationReport report;
    report.addChannelReference(&field, 0, "kvq.a1");
    report.addChannelReference(&field, 2, "kvq.nothing");
    report.resolveChannelReferences();
    const std::vector<uint8_t> got(image, image + 6);
    // The field offset 1 and the reference offsets 0 and 2 add up to bytes 1 and 3. The known name
    // is stored as 0x0005; the unknown one becomes 0x0003 and is noted.
    EXPECT_EQ(got, (std::vector<uint8_t>{0xAA, 0x00, 0x05, 0x00, 0x03, 0xAA}));
    EXPECT_EQ(report.reportText, "Note: Channel 'kvq.nothing' not found.\n");
    EXPECT_EQ(report.noteCount, 1);
    EXPECT_EQ(report.pendingReferences.size(), 0u);
}

// Without the project items' parser (as the program runs now) channel fields are written as
// their numbers: constants (bit 15) and member selectors (bits 10-14) are numbers too.
TEST_F(MigrationReport, WithoutAParserEverySixteenBitNumberReadsBack)
{
    // The test means nothing while a parser is registered, so it stops at once if an earlier test
    // left one behind.
    ASSERT_EQ(theOperandParser(), nullptr);
    struct Case {
        const char* text;
        uint16_t raw;
        bool noted;
    } cases[] = {
        {"0", 0, false},          {"1023", 1023, false},   {"1024", 1024, false},      {"32773", 32773, false},
        {"49152", 49152, false},  {"65535", 65535, false}, {"65536", 3, true},         {"-1", 3, true},
        {"12x", 3, true},         {"", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t image[2] = {0xAA, 0xAA};
        eMemoryMapVarEntry field = u16Field(image, 0);
        eMigrationReport report;
        report.addChannelReference(&field, 0, c.text);
        report.resolveChannelReferences();
        EXPECT_EQ(image[0] << 8 | image[1], c.raw);  // stored high byte first
        EXPECT_EQ(report.noteCount, c.noted ? 1 : 0);
    }
}

// The entries a reference was taken from live in a list that may grow (and move) before the
// references are resolved.
TEST_F(MigrationReport, ReferencesSurviveTheirListGrowing)
{
    uint8_t image[8] = {};
    std::vector<eMemoryMapVarEntry> entries;
    entries.push_back(u16Field(image, 0));
    entries.push_back(u16Field(image, 4));
    eMigrationReport report;
    report.addChannelReference(&entries[0], 0, "7");
    report.addChannelReference(&entries[1], 2, "1030");
    // So many additions force the vector to reallocate, which would leave a stored pointer to an
    // entry dangling.
    for (int i = 0; i < 1000; i++)
        entries.push_back(u16Field(image, 0));
    entries[0].offset = 6;  // what the entry says now does not matter: its place was taken
    report.resolveChannelReferences();
    // The 7 lands at byte 0, the offset entry 0 had when the reference was added, not at 6. The
    // second goes to 4 + 2 = 6, where 1030 is stored as 0x04 0x06.
    EXPECT_EQ(std::vector<uint8_t>(image, image + 8), (std::vector<uint8_t>{0x00, 0x07, 0, 0, 0, 0, 0x04, 0x06}));
    EXPECT_EQ(report.noteCount, 0);
}

TEST_F(MigrationReport, ManyReferencesAreResolvedInOrder)
{
    eTestOperandParser parser;
    std::vector<uint8_t> image(3000, 0xFF);
    eMemoryMapVarEntry field = u16Field(image.data(), 0);
    eMigrationReport report;
    for (int i = 0; i < 1500; i++)
        report.addChannelReference(&field, 2 * i, i % 2 ? "kvq.o2" : "kvq.a1");
    EXPECT_EQ(report.pendingReferences.size(), 1500u);
    report.resolveChannelReferences();
    EXPECT_EQ(report.pendingReferences.size(), 0u);
    EXPECT_EQ(report.reportText, "");
    // Even references must hold 5 and odd ones 9, so a swapped or shifted write is noticed. ASSERT
    // ends the test at the first wrong byte instead of printing up to 3000 failures.
    for (int i = 0; i < 1500; i++) {
        ASSERT_EQ(image[2 * i], 0x00) << i;
        ASSERT_EQ(image[2 * i + 1], i % 2 ? 0x09 : 0x05) << i;
    }
}

TEST_F(MigrationReport, SummaryTexts)
{
    struct Case {
        uint16_t project, current;
        int errors, notes;
        const char* summary;
        const char* headline;
    };
    // The verb follows the two versions and the headline follows the error count alone. A count of
    // zero gets no line, and one is written in the singular. With neither errors nor notes the
    // summary is empty, even for an upgrade.
    const Case cases[] = {
        {40, 84, 2, 1,
         "This project has been upgraded from version 40.x to firmware configuration 84.x.\n\n - 2 errors\n - 1 message",
         "Project has been loaded with errors."},
        {90, 84, 0, 1,
         "This project has been downgraded from version 90.x to firmware configuration 84.x.\nSome features of the "
         "loaded project were skipped because it's not available in your firmware configuration.\n\n - 1 message",
         "Project has been converted successfully."},
        {84, 84, 1, 3,
         "This project has been converted from version 84.x to firmware configuration 84.x.\n\n - 1 error\n - 3 messages",
         "Project has been loaded with errors."},
        {40, 84, 0, 0, "", "Project has been converted successfully."},
    };
    for (const Case& c : cases) {
        g_memoryMap.definitionVersion = c.current;
        eMigrationReport report(2, c.project);
        for (int i = 0; i < c.errors; i++)
            report.addError("e");
        for (int i = 0; i < c.notes; i++)
            report.addNote("n");
        EXPECT_EQ(report.summaryText(), c.summary) << c.project;
        EXPECT_EQ(report.headlineText(), c.headline) << c.project;
    }
}
}  // namespace
