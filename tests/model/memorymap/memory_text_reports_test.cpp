// The tables report and the symbol dump: their lines on the shipped definition, read
// against the table block peer and a reading of the names block of our own.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_text_reports.h"
#include "support/shipped_definition.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <wx/filename.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Empty lines inside the text are kept, which the checks for blank separator lines rely on. A
// newline at the very end does not produce another entry.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A missing key gives -1, so a peer line without the field cannot match a real table size. Blanks
// between key and number are skipped by atoi.
int numberAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

// Each test runs on the shipped definition, loaded afresh into the global map, and writes its
// files below the build folder.
class MemoryTextReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored before the load, because a failed load ends SetUp at once while TearDown still
        // runs and puts this value back.
        wasMuted = isTraceMuted();
        ASSERT_TRUE(loadShippedDefinitionFrom(eTestEnv::binDir() + "/Xml/KestrelDesk/"));
        setTraceMuted(false);
        folder = eTestEnv::buildDir() + "/test-output/memory_reports";
        // Creates missing parent folders as well and accepts a folder that is already there.
        wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    // The trace as the tests before found it: the reports need it on, the loader turns it off.
    void TearDown() override
    {
        g_memoryMap.resetDefinitions(0);
        // The shipped pictures stay in the textures area, which a reset keeps.
        std::memset(g_memoryMap.working().bytes + imageLayout::texturesOffset, 0, imageLayout::texturesSize);
        setTraceMuted(wasMuted);
    }
    std::string folder;
    bool wasMuted = false;
};

// Two independent readings of the same bytes are compared: the report gives a width and height per
// table, and the peer script gives columns and rows from a hex copy of the table area.
TEST_F(MemoryTextReports, TheTablesReportHoldsWhatTheBlockPeerReadsOfTheArea)
{
    const std::string report = folder + "/tables.txt";
    writeMemoryReport(g_memoryMap, wxString::FromUTF8(report));
    const std::string text = eTestEnv::readTextFile(report);

    const uint8_t* area = g_memoryMap.working().tables();
    // The area begins with its used size, high byte first. Only that many bytes go to the peer,
    // and the report's TOTAL line must state the same number.
    const int used = (area[0] << 8) | area[1];
    std::string hex;
    for (int i = 0; i < used; i++) {
        // Two hex digits and the closing zero that snprintf writes.
        char two[3];
        snprintf(two, sizeof two, "%02x", area[i]);
        hex += two;
    }
    eTestEnv::writeFile(folder + "/tables_area.hex", hex + "\n");
    std::string peer;
    // Ends the test if the peer fails, since sizes picked out of an error text would only blur the
    // cause; its output goes into the failure message.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/table_block.py' area '" +
                                folder + "/tables_area.hex'",
                            &peer),
              0)
        << peer;

    const std::vector<std::string> all = lines(text);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], "=============================================================");
    EXPECT_EQ(all[2], "TOTAL: " + std::to_string(used) + " bytes");
    EXPECT_EQ(all.back(), "=============================================================");
    std::vector<std::pair<int, int>> ours, theirs;
    for (const std::string& line : all) {
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a prefix test. The checks further down use it the same way.
        if (line.rfind("table", 0) != 0)
            continue;
        int w = 0, h = 0;
        // The size is looked for behind the closing quote, as the name itself may hold digits, as
        // in ignition[1]. The 3 steps over quote, colon and blank.
        const size_t colon = line.find("': ");
        ASSERT_NE(colon, std::string::npos) << line;
        ASSERT_EQ(sscanf(line.c_str() + colon + 3, "%dx%d", &w, &h), 2) << line;
        // The height decides the kind: 8x8 is a table3D, while 12x0 and 0x0 are table2D.
        EXPECT_EQ(line.rfind(h > 0 ? "table3D '" : "table2D '", 0), 0u) << line;
        ours.emplace_back(w, h);
    }
    for (const std::string& line : lines(peer))
        theirs.emplace_back(numberAfter(line, "\"cols\":"), numberAfter(line, "\"rows\":"));
    // Comparing whole lists checks the number and the order of the tables along with their sizes.
    EXPECT_EQ(ours, theirs);
    // Two empty lists would be equal as well, so a minimum number is asked for.
    EXPECT_GT(ours.size(), 5u);

    // The shipped Ignition map has three instances; a curve prints its x bins and one row.
    EXPECT_TRUE(contains(text, "table2D 'ignition[1]': 0x0  [s8]\n")) << text;
    EXPECT_TRUE(contains(text, "table3D 'ignition[0]': 8x8  [s8]\n  offset: ")) << text;
    const size_t curve = text.find("table2D 'coilDwell': 12x0  [u8]\n  offset: ");
    ASSERT_NE(curve, std::string::npos) << text;
    const std::vector<std::string> block = lines(text.substr(curve));
    // In order: heading, offset, x bins, "v:", the one row of values and a blank line that closes
    // the table.
    ASSERT_GE(block.size(), 6u);
    EXPECT_EQ(block[2].rfind("  x[12]: ", 0), 0u) << block[2];
    EXPECT_EQ(block[3], "  v:");
    EXPECT_EQ(block[4].rfind("    ", 0), 0u);
    EXPECT_TRUE(block[5].empty()) << block[5];
}

// The report is first written under a limit of 512 bytes per file, which it cannot keep, and then
// without one.
TEST_F(MemoryTextReports, AnInterruptedReportLeavesTheOlderOneWhole)
{
    const std::string kept = eTestEnv::freshFolder("tables-report-limit");
    const std::string report = kept + "/tables.txt";
    eTestEnv::writeFile(report, "the older report");
    const int status = eTestEnv::runWithFileSizeLimit(
        512, [&] { return writeMemoryReport(g_memoryMap, wxString::FromUTF8(report)) ? 1 : 0; });
    // The lambda turns success into 1, so 0 says that writeMemoryReport itself returned false.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(eTestEnv::readFile(report), "the older report");
    // The listing also shows that no half-written file stays behind next to the old report.
    EXPECT_EQ(eTestEnv::folderListing(kept), "tables.txt\n");
    // Without the limit it is written, larger than the limit was.
    ASSERT_TRUE(writeMemoryReport(g_memoryMap, wxString::FromUTF8(report)));
    // Proves that 512 bytes were too few, without which the first part would have tested nothing.
    EXPECT_GT(eTestEnv::readFile(report).size(), 512u);
}

// For 0x0 the x bins, the "v:" line and the rows are left out, so the blank line follows the
// offset directly.
TEST_F(MemoryTextReports, ATableOfNoWidthPrintsItsHeadingAndOffsetOnly)
{
    const std::string report = folder + "/no_width.txt";
    writeMemoryReport(g_memoryMap, wxString::FromUTF8(report));
    const std::string text = eTestEnv::readTextFile(report);
    // Found from the quoted name on, so the first line of the block is a heading without its
    // leading kind.
    const size_t at = text.find("'ignition[2]': 0x0  [s8]\n");
    ASSERT_NE(at, std::string::npos) << text;
    const std::vector<std::string> block = lines(text.substr(at));
    ASSERT_GE(block.size(), 4u);
    EXPECT_EQ(block[1].rfind("  offset: ", 0), 0u);
    EXPECT_TRUE(block[2].empty());
    EXPECT_TRUE(block[3].empty());
}

// The names block as a reader of its layout sees it: used size at 2, count at 10, then
// length-prefixed texts from 12.
std::string pythonDump(const std::string& namesFile)
{
    // The walk ends at the smaller of used size and file length, and a name that would cross that
    // end is not printed. Decoding as latin-1 gives one character for whatever byte value, so odd
    // names cannot stop the script.
    const std::string script = R"(import sys
data = open(sys.argv[1], "rb").read()
used = (data[2] << 8) | data[3]
count = (data[10] << 8) | data[11]
print("totalSize = %d" % used)
print("numSymbols = %d" % count)
ofs = 12
for i in range(count):
    if ofs >= min(used, len(data)):
        break
    n = data[ofs]
    if ofs + 1 + n > min(used, len(data)):
        break
    print("  #%d at ofs=%d: len=%d, '%s'" % (i, ofs, n, data[ofs + 1:ofs + 1 + n].decode("latin-1")))
    ofs += n + 1
)";
    const std::string path = eTestEnv::freshFolder("names-reader") + "/names.py";
    eTestEnv::writeFile(path, script);
    std::string output;
    // EXPECT and not ASSERT, as a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + path + "' '" + namesFile + "'", &output), 0) << output;
    return output;
}

// Puts raw bytes in place without updating nameOffsets or namesUsed, which suits dumpSymbols
// because it goes by the block itself. The rest is zeroed, so anything read behind the given bytes
// is a name of length 0. The bytes must fit into namesSize.
void setNamesBlock(const std::vector<uint8_t>& bytes)
{
    uint8_t* names = g_memoryMap.working().names();
    std::fill(names, names + imageLayout::namesSize, uint8_t(0));
    std::copy(bytes.begin(), bytes.end(), names);
}

TEST_F(MemoryTextReports, TheSymbolDumpEqualsAReadingOfTheNamesBlock)
{
    g_memoryMap.setSymbolName(0, "Oil pressure");
    g_memoryMap.setSymbolName(2, "Fan");
    // The whole area is saved, not just its used part, so that the script has to find the end from
    // the header on its own.
    const std::string names = folder + "/names.bin";
    eTestEnv::writeFile(names, std::string(reinterpret_cast<const char*>(g_memoryMap.working().names()),
                                           imageLayout::namesSize));
    const std::string report = folder + "/symbols.txt";
    dumpSymbols(g_memoryMap, wxString::FromUTF8(report));
    const std::string text = eTestEnv::readTextFile(report);
    EXPECT_EQ(text, pythonDump(names));
    // Equal texts could both lack the name, so it is looked for directly as well.
    EXPECT_TRUE(contains(text, ": len=12, 'Oil pressure'\n")) << text;
}

TEST_F(MemoryTextReports, SymbolWalkCases)
{
    struct eCase {
        const char* what;
        std::vector<uint8_t> block;
        const char* expected;
    };
    // Bytes 2 and 3 hold the used size, bytes 10 and 11 the count. In the third case 0x01F4
    // announces 500 symbols, but the used size of 15 ends after "xy" (12 + 1 + 2), so the 9 behind
    // it is never taken as a length.
    const eCase cases[] = {
        {"an empty block", {0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0}, "totalSize = 12\nnumSymbols = 0\n"},
        {"a symbol of no bytes advances one",
         {0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 'a', 'b'},
         "totalSize = 16\nnumSymbols = 2\n  #0 at ofs=12: len=0, ''\n  #1 at ofs=13: len=2, 'ab'\n"},
        {"a count past the used size stops there",
         {0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0x01, 0xF4, 2, 'x', 'y', 9, 'z'},
         "totalSize = 15\nnumSymbols = 500\n  #0 at ofs=12: len=2, 'xy'\n"},
        {"a used size past the block stops at its end",
         {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 'q'},
         nullptr},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.what);
        setNamesBlock(c.block);
        const std::string report = eTestEnv::freshFolder("symbol-walk") + "/symbols.txt";
        dumpSymbols(g_memoryMap, wxString::FromUTF8(report));
        const std::string text = eTestEnv::readTextFile(report);
        // A null text marks the case whose output is too long to spell out; it is checked by line
        // count, first symbol and last symbol.
        if (c.expected) {
            EXPECT_EQ(text, c.expected);
            continue;
        }
        // 9,204 bytes after the header: one symbol "q", then 9,202 of length 0 up to the end.
        const std::vector<std::string> all = lines(text);
        ASSERT_EQ(all.size(), 2u + 1u + 9202u);
        EXPECT_EQ(all[2], "  #0 at ofs=12: len=1, 'q'");
        // From symbol 1 on, each takes one byte and sits at 13 plus its number: 13 + 9202 = 9215,
        // the last byte of the 9,216.
        EXPECT_EQ(all.back(), "  #9202 at ofs=9215: len=0, ''");
    }
}

} // namespace
