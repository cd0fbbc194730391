// 3D table files: written through the atomic writer and read back by xmllint and Python's
// ElementTree, opened into another subtable on the simulated device (one 0x95 item with the
// table's index, one undo step, the device's tables equal to ours), another table's file
// ignored, and broken files that change nothing and send nothing.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/subtables.h"
#include "full/deviceservices/table_transfer.h"
#include "full/tables/child_table_file.h"
#include "model/memorymap/image_test_support.h"
#include "model/projectitems/undo_history.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/subtable_definition.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Runs a shell command and returns its output, standard error included, followed by "rc=" and the
// status. A silent success is therefore exactly "rc=0", and any warning breaks the comparison. The
// number is what pclose returns, a wait status, so on Linux an exit code of 1 reads "rc=256".
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return "popen failed";
    char buffer[512];
    // fread returns 0 at the end of the output, which ends the loop. The count is passed on
    // because the buffer has no terminator.
    while (size_t n = fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    const int rc = pclose(p);
    return out + "rc=" + std::to_string(rc);
}

// Starts each test with the device's tables equal to ours and an empty history, so every later
// difference, item or undo step comes from the test itself. Subtable 0 is the source of the files
// and subtable 1 the target.
class TableFile : public ::testing::Test {
public:
    void SetUp() override
    {
        testPrompt().clear();
        ASSERT_TRUE(eSubtableDefinition::load(16));
        fuel = g_configTree.findParamBlock("Engine", "Fuel");
        ASSERT_NE(fuel, nullptr);
        ASSERT_TRUE(rig.connect());
        // The setters return the transport they replace. Both are kept because TearDown has to put
        // them back.
        previousTransport = setSubtableTransport(&rig.transport);
        ASSERT_TRUE(g_memoryMap.initSubTable(fuel->tableIndex + 1, "second"));
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                sub(0).setRawCell(x, y, 40 + 10 * y + x);
        // Sent after the cells are filled, since the raw writes above change our image and the
        // test needs the device to hold the same values.
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        rig.comm.setConnected(true);  // as the checks after connecting end
        previousUndoTransport = g_undoManager.setTransport(&rig.transport);
        // Cleared last, so that the preparation leaves no steps and the tests can expect exact
        // step counts.
        g_memoryMap.undoManager.clear();
        g_undoManager.clear();
        ASSERT_EQ(deviceTables(), ourTables());
        folder = eTestEnv::freshFolder("table_file");
    }
    // The global managers outlive the fixture while the transport lives inside rig, so the
    // pointers to it are replaced before the members are destroyed.
    void TearDown() override
    {
        setSubtableTransport(previousTransport);
        g_undoManager.setTransport(previousUndoTransport);
        g_undoManager.clear();
        g_configTree.clear();
        eTestDefinition reset;
        testPrompt().clear();
    }
    // Takes an index within the Fuel block, not within the whole table list: sub(1) is
    // tables[fuel->tableIndex + 1].
    eMemoryMapTblEntry& sub(int i) { return g_memoryMap.tables[fuel->tableIndex + i]; }
    // Copies the used part of our table area. Its first two bytes hold the length, high byte
    // first: 0x01 0x20 gives 288 bytes.
    Bytes ourTables() const
    {
        const uint8_t* a = g_memoryMap.working().tables();
        return Bytes(a, a + (a[0] << 8 | a[1]));
    }
    // The same area as the simulated device holds it, cut to the length the device reports.
    // Comparing it with ourTables() checks length and content at once.
    Bytes deviceTables() const
    {
        const uint32_t used = device.tablesUsed();
        return Bytes(device.image.begin() + eSimDeviceImage::tables,
                     device.image.begin() + eSimDeviceImage::tables + used);
    }
    // Lists the raw cells row by row with x running fastest, the order of the data attribute in
    // the file's v element.
    std::vector<int> cells(int i)
    {
        std::vector<int> out;
        for (int y = 0; y < sub(i).rows(); y++)
            for (int x = 0; x < sub(i).width(); x++)
                out.push_back(sub(i).getRawCell(x, y));
        return out;
    }
    // Feeds text straight to the reader without a file on disk. The uploader is passed along, so
    // an applied table also goes to the device.
    eTableFileResult read(const std::string& text, int index)
    {
        return readTableFile(text.data(), text.size(), *fuel, index, &uploader);
    }

    eTestImageLogLink logLink;
    // Members are initialised in the order of declaration, and device and uploader are built from
    // parts of rig, so rig has to stand before them.
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eDeviceTableUploader uploader{g_memoryMap, rig.comm, rig.transport};
    eTransport* previousTransport = nullptr;
    eTransport* previousUndoTransport = nullptr;
    eParamBlock* fuel = nullptr;
    std::string folder;
};

// Checks the file with two independent parsers, so an error shared by our own writer and reader
// can't hide.
TEST_F(TableFile, SavedFileIsXmlThatOtherReadersUnderstand)
{
    const std::string path = folder + "/Fuel.kvqt";
    ASSERT_EQ(saveTableFile(wxString::FromUTF8(path.c_str()), sub(0)), eSaveResult::ok);
    EXPECT_EQ(run("xmllint --noout '" + path + "'"), "rc=0");
    const std::string script =
        "import xml.etree.ElementTree as E,sys\n"
        "r=E.parse(sys.argv[1]).getroot()\n"
        "t=r.find('tables').findall('table')\n"
        "print(r.tag,r.get('version'),len(t),t[0].get('id'),t[0].get('type'),"
        "t[0].find('x') is not None,t[0].find('y') is not None,t[0].find('v').get('data'))\n";
    eTestEnv::writeFile(folder + "/check.py", script);
    // The script prints one line, and run() adds the status after its line break. The expected
    // text covers the root, the version, a single table, its id and type, both axes and the cells
    // in row order.
    EXPECT_EQ(run("/usr/bin/python3 '" + folder + "/check.py' '" + path + "'"),
              "project 1.0 1 fuel u8 True True 40 41 42 50 51 52\nrc=0");
    const std::string text = tableFileText(sub(0));
    EXPECT_NE(text.find("\n  <tables>"), std::string::npos) << text;  // indent step 2
}

TEST_F(TableFile, OpenedIntoAnotherSubtableReplacesItAndSendsIt)
{
    const std::string path = folder + "/Fuel.kvqt";
    ASSERT_EQ(saveTableFile(wxString::FromUTF8(path.c_str()), sub(0)), eSaveResult::ok);
    // Taken after saving, so the difference below counts the items sent by opening alone.
    const size_t itemsBefore = device.items.size();
    const eTableFileResult r = openTableFile(wxString::FromUTF8(path.c_str()), *fuel, 1, &uploader);
    EXPECT_EQ(r.outcome, eTableFileResult::applied);
    EXPECT_EQ(r.tablesRead, 1);
    EXPECT_EQ(cells(1), (std::vector<int>{40, 41, 42, 50, 51, 52}));
    EXPECT_EQ(sub(1).getDisplayName(), "second");  // the user name is not taken
    ASSERT_EQ(device.items.size(), itemsBefore + 1);
    EXPECT_EQ(device.items.back().code, 0x95);
    ASSERT_GE(device.items.back().data.size(), 2u);
    // The item's data starts with the table's index, high byte first. It has to be the target's
    // index, not that of the subtable the file was saved from.
    EXPECT_EQ(device.items.back().data[0] << 8 | device.items.back().data[1], fuel->tableIndex + 1);
    EXPECT_EQ(deviceTables(), ourTables());
    EXPECT_EQ(device.refusedItems, 0);
    EXPECT_EQ(g_undoManager.stepCount(), 1);

    g_undoManager.undo();
    // 1 to 6 are the cells the second subtable held before the file was opened.
    EXPECT_EQ(cells(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Still equal after the undo, so the old cells went back to the device as well and not just
    // into our image.
    EXPECT_EQ(deviceTables(), ourTables());
}

// Both "fuel" elements are read, hence the count of 2, and the cells of the later one remain. The
// "spark" element between the same tags is passed over without spoiling the result.
TEST_F(TableFile, LastMatchingElementWinsAndOtherIdsAreIgnored)
{
    const std::string text = "<project><tables>"
                             "<table id=\"spark\" type=\"s16\"><x size=\"2\" data=\"0 50\"/><v data=\"9 9\"/></table>"
                             "<table id=\"fuel\" type=\"u8\"><x size=\"3\" data=\"0 10 20\"/><y size=\"2\" data=\"0 100\"/>"
                             "<v data=\"7 7 7 7 7 7\"/></table>"
                             "<table id=\"fuel\" type=\"u8\"><x size=\"3\" data=\"0 10 20\"/><y size=\"2\" data=\"0 100\"/>"
                             "<v data=\"8 8 8 8 8 9\"/></table>"
                             "</tables></project>";
    const eTableFileResult r = read(text, 1);
    EXPECT_EQ(r.outcome, eTableFileResult::applied);
    EXPECT_EQ(r.tablesRead, 2);
    EXPECT_EQ(cells(1), (std::vector<int>{8, 8, 8, 8, 8, 9}));
    EXPECT_EQ(deviceTables(), ourTables());

    const Bytes before = ourTables();
    const size_t itemsBefore = device.items.size();
    const int steps = g_undoManager.stepCount();
    const eTableFileResult other =
        read("<project version=\"1.0\"><tables><table id=\"spark\" type=\"s16\"><x size=\"2\" data=\"0 50\"/>"
             "<v data=\"9 9\"/></table></tables></project>",
             1);
    // A well-formed file for another table has its own outcome, apart from refused: the report
    // stays empty and no prompt is shown.
    EXPECT_EQ(other.outcome, eTableFileResult::noMatch);
    EXPECT_TRUE(other.report.empty());
    EXPECT_EQ(ourTables(), before);
    EXPECT_EQ(device.items.size(), itemsBefore);
    EXPECT_EQ(g_undoManager.stepCount(), steps);
    EXPECT_TRUE(testPrompt().records().empty());
}

TEST_F(TableFile, BadFilesChangeNothingAndSendNothing)
{
    // Axis channels make the file's sizes count.
    sub(1).xAxis.setChannel(5);
    sub(1).yAxis.setChannel(6);
    ASSERT_TRUE(sub(1).hasAxisChannels());
    // The channels were set directly in our image, so everything is sent again to bring the device
    // level before the comparisons start.
    ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    g_undoManager.clear();
    // The good pieces form a complete file. Most cases replace or drop one piece, so the outcome
    // can be put down to that piece.
    const std::string head = "<project version=\"1.0\"><tables><table id=\"fuel\" type=\"u8\">";
    const std::string tail = "</table></tables></project>";
    const std::string goodX = "<x size=\"3\" channel=\"5\" data=\"0 10 20\"/>";
    const std::string goodY = "<y size=\"2\" channel=\"6\" data=\"0 100\"/>";
    const std::string goodV = "<v data=\"1 1 1 1 1 1\"/>";
    const struct {
        const char* what;
        std::string text;
        eTableFileResult::eOutcome outcome;
    } cases[] = {
        {"not XML", "this is not a table", eTableFileResult::unreadable},
        {"unclosed", head + goodX, eTableFileResult::unreadable},
        {"too deep", std::string(300, '<') , eTableFileResult::unreadable},
        {"no tables", "<project version=\"1.0\"><table id=\"fuel\"/></project>", eTableFileResult::noTables},
        {"broken x", head + "<x size=\"3\" channel=\"5\" data=\"0 ten 20\"/>" + goodY + goodV + tail,
         eTableFileResult::refused},
        {"broken v", head + goodX + goodY + "<v data=\"1 1 zz 1 1 1\"/>" + tail, eTableFileResult::refused},
        {"no v", head + goodX + goodY + tail, eTableFileResult::refused},
        {"width above 32", head + "<x size=\"33\" channel=\"5\" data=\"0\"/>" + goodY + goodV + tail,
         eTableFileResult::refused},
        {"height above 32", head + goodX + "<y size=\"40\" channel=\"6\" data=\"0\"/>" + goodV + tail,
         eTableFileResult::refused},
        {"huge size", head + "<x size=\"99999999999999\" data=\"0\"/>" + goodY + goodV + tail,
         eTableFileResult::refused},
    };
    // The cases share one subtable with no reset between them. This works because each must leave
    // it unchanged at 3 by 2 cells; a case that was applied would also upset the ones after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = ourTables();
        const size_t itemsBefore = device.items.size();
        const eTableFileResult r = read(c.text, 1);
        EXPECT_EQ(r.outcome, c.outcome);
        // Unlike a file for another table, each of these has to come with a report.
        EXPECT_FALSE(r.report.empty());
        EXPECT_EQ(ourTables(), before);
        EXPECT_EQ(device.items.size(), itemsBefore);
        EXPECT_EQ(g_undoManager.stepCount(), 0);
        EXPECT_EQ(sub(1).width(), 3);
        EXPECT_EQ(sub(1).rows(), 2);
    }
    // A clean file of other sizes resizes the subtable.
    const eTableFileResult r = read(head + "<x size=\"4\" channel=\"5\" data=\"0 10 20 30\"/>"
                                           "<y size=\"3\" channel=\"6\" data=\"0 100 200\"/>"
                                           "<v data=\"1 2 3 4 5 6 7 8 9 10 11 12\"/>" + tail,
                                    1);
    EXPECT_EQ(r.outcome, eTableFileResult::applied) << r.report;
    EXPECT_EQ(sub(1).width(), 4);
    EXPECT_EQ(sub(1).rows(), 3);
    // The last of the twelve values sits in the last cell of the 4 by 3 table, so the resize came
    // before the cells were filled and none was dropped.
    EXPECT_EQ(cells(1).back(), 12);
    // The resize changes the length of the table area, which this comparison includes.
    EXPECT_EQ(deviceTables(), ourTables());
    EXPECT_EQ(device.refusedItems, 0);
}

} // namespace
