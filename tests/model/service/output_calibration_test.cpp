// Output current calibration: the per-output checks of each hardware revision, and the two
// commands against the bench's device rule (read, dump, summary; restore and its failure).
#include "model/memorymap/output_settings.h"
#include "model/service/output_calibration.h"
#include "full/servicedialogs/output_calibration_commands.h"
#include "foundation/trace.h"
#include "support/core/bench_full_device.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the calibration limits with tables, then runs the read and restore commands against a
// simulated device. Button answers are queued in testPrompt before a command runs, because its
// message boxes take them from there, and the boxes are inspected afterwards. The fixture points
// the documents folder at a fresh directory, where linesOf reads back the CSV that the read
// command dumps. Tests that use the fixture call connect first, which names the device, attaches
// the bench service and opens the link.
std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class OutputCalibration : public ::testing::Test {
protected:
    void SetUp() override
    {
        documents = eTestEnv::freshFolder("output-calibration");
        const char* before = getenv("KESTREL_DOCUMENTS_DIR");
        // The text is copied before setenv, which may invalidate the pointer getenv returned.
        // hadPrevious keeps an unset variable apart from an empty one.
        previous = before ? before : "";
        hadPrevious = before != nullptr;
        setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
        testPrompt().clear();
    }
    void TearDown() override
    {
        // A variable that was unset has to be removed again, since an empty value would still
        // count as set for later tests in this process.
        if (hadPrevious)
            setenv("KESTREL_DOCUMENTS_DIR", previous.c_str(), 1);
        else
            unsetenv("KESTREL_DOCUMENTS_DIR");
        testPrompt().clear();
    }
    void connect(const std::string& name)
    {
        rig.device.setName(name);
        // The service is kept in the fixture so that tests can look at the calibration bytes the
        // device holds after a command.
        service = keepBenchService(rig.device);
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
    }
    std::string dumpFolder() const { return documents + "/KestrelDesk/KVQ_CALIBRATION"; }

    std::string documents, previous;
    bool hadPrevious = false;
    eFullDeviceRig rig;
    std::shared_ptr<eBenchService> service;
};

} // namespace

TEST(OutputCalibrationCheck, eachRevisionsRangesWithTheirBoundsPassing)
{
    struct eCase {
        int revision;
        int output;
        bool as;
        // The values stand in the order a1, b1, a2, b2, adcRef: two gains in units of 1/1024, each
        // followed by its offset.
        eOutputCalibration c;
        const char* code;
    };
    // Bounds are tried on the nearest whole raw value. A lower gain limit of 3.35 is 3430.4 raw,
    // so 3431 is the lowest that passes, and an upper limit of 4.2 is 4300.8, so 4300 is the
    // highest. "Ea " reports a gain and "Eb " an offset, with the gain winning if both are bad. A
    // pass gives three spaces, which keeps the dump's columns aligned.
    const eCase cases[] = {
        {1, 1, false, {4352, 0, 4352, 0, 0}, "   "},           // 4.25 x 1024 passes
        {1, 1, false, {4351, 0, 4352, 0, 0}, "Ea "},
        {1, 16, false, {5222, -150, 5222, 150, 0}, "   "},
        {1, 16, false, {5222, -151, 5222, 0, 0}, "Eb "},
        {1, 6, false, {4352, 0, 4352, 0, 0}, "Ea "},           // a 15 A output: 3.35-4.2
        {1, 6, false, {4300, 120, 3431, -120, 0}, "   "},
        {2, 6, false, {5786, 150, 7680, -150, 0}, "   "},      // 5.65-7.5, -150..150
        {2, 6, false, {5786, 151, 7680, 0, 0}, "Eb "},
        {2, 11, false, {5786, 0, 7681, 0, 0}, "Ea "},
        {2, 6, true, {5786, 0, 6300, 0, 0}, "Ea "},            // the AS variant: full-rated
        {2, 5, false, {9984, 700, 6247, -700, 0}, "   "},      // 6.07-9.75, 6.1-7.6, -700..700
        {2, 5, false, {6215, 0, 6247, 0, 0}, "Ea "},
        {2, 12, false, {6216, 0, 7783, 0, 0}, "Ea "},
        {1, 2, false, {4000, 0, 4352, -500, 0}, "Ea "},         // bad a1 and bad b2: "Ea " only
        {8, 1, false, {14336, 0, 7987, 0, 0}, "   "},          // revision 8 uses revision 3's
        {8, 1, false, {14337, 0, 7987, 0, 0}, "Ea "},
        {3, 7, false, {7680, 0, 5786, 0, 0}, "   "},
        {1, 1, false, {-1, -1, -1, -1, -1}, "Ea "},            // an erased record
    };
    for (const eCase& k : cases)
        EXPECT_STREQ(calibrationCode(k.c, isFullRatedOutputPin(uint8_t(k.output), k.as), calibrationLimits(k.revision)),
                     k.code)
            << "revision " << k.revision << " output " << k.output << " a1 " << k.c.a1;

    // The revision is bits 2 to 4 plus 1. 0x1C has all three set, 7 + 1 = 8, while 0x06 gives 1 +
    // 1 = 2. In 0xE3 only bits outside that field are set, so it is revision 1.
    EXPECT_EQ(hardwareRevision(0x00), 1);
    EXPECT_EQ(hardwareRevision(0x1C), 8);
    EXPECT_EQ(hardwareRevision(0x06), 2);
    EXPECT_EQ(hardwareRevision(0xE3), 1);
}

TEST(OutputCalibrationCheck, aReplyOfAnotherSizeIsNoBlock)
{
    // The block must be exactly 688 bytes: 687 is refused, as is an empty reply. The first 160 are
    // the records, 16 outputs with five 16-bit values each; the points and the four voltages take
    // the rest.
    std::vector<uint8_t> bytes(688, 0xFF);
    eCalibrationBlock block;
    EXPECT_FALSE(parseCalibrationBlock(bytes.data(), 687, block));
    EXPECT_FALSE(parseCalibrationBlock(bytes.data(), 0, block));
    ASSERT_TRUE(parseCalibrationBlock(bytes.data(), 688, block));
    // The last element of each part is looked at, to show that parsing reaches the end. 0xFF bytes
    // read as -1 in the signed fields and as the largest number in the unsigned voltages.
    EXPECT_EQ(block.outputs[15].adcRef, -1);
    EXPECT_EQ(block.points[15].y[3], -1);
    EXPECT_EQ(block.voltages[3], 0xFFFFFFFFu);
}

TEST_F(OutputCalibration, readingTheBenchDumpsItsPointsAndSummarisesSixErrors)
{
    connect("Bench device");
    // Noted before the read, because the command has to leave the trace file open or closed just
    // as it found it.
    const bool traceWasOpen = traceFileOpen();
    testPrompt().pushButton(wxOK);
    readOutputCalibration(rig.comm, rig.transport);
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord box = testPrompt().last();
    EXPECT_EQ(box.caption, "Zentravol Kestrel Desk");
    // The read itself succeeded. The error icon comes from the outputs that failed their check.
    EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(box.message.StartsWith("Device calibration retrieved (HW1), but found 6 error(s).\n\n"))
        << box.message;
    EXPECT_EQ(traceFileOpen(), traceWasOpen) << "the trace file is left as it was";

    const std::string path = dumpFolder() + "/Bench device.csv";
    const std::vector<std::string> lines = linesOf(path);
    // 32 point lines, an x and a y for each of 16 outputs; 4 empty lines; the heading and an empty
    // line; 16 output lines with 2 rulers; an empty line and the voltages. That makes 58.
    ASSERT_EQ(lines.size(), 32u + 4 + 2 + 18 + 2) << path;
    // The third decimal places aside, the points come out as 100, 103, 101, 102. This order is
    // part of the expected format and is not ascending.
    EXPECT_EQ(lines[0], "o1.x;100.000;103.000;101.000;102.000");
    EXPECT_EQ(lines[1], "o1.y;10.000;13.000;11.000;12.000");
    EXPECT_EQ(lines[31], "o16.y;160.000;163.000;161.000;162.000");
    for (int i = 32; i < 36; ++i)
        EXPECT_EQ(lines[size_t(i)], "") << i;
    EXPECT_EQ(lines[36], "Device calibration retrieved (HW1), but found 6 error(s).");
    EXPECT_EQ(lines[37], "");
    EXPECT_EQ(lines[38], "   o1: a1= 4.251 b1=1 | a2= 4.883 b2=-1 | adcRef=2001");
    // The rulers enclose o6 to o11, the 15 A outputs. Their gains may reach only 4.2, so o6 fails
    // with 4.256, while o12 passes with 4.262 because its range starts at 4.25. These six are the
    // errors counted in the heading.
    EXPECT_EQ(lines[43], "------------");
    EXPECT_EQ(lines[44], "Ea o6: a1= 4.256 b1=6 | a2= 4.883 b2=-6 | adcRef=2006");
    EXPECT_EQ(lines[49], "Ea o11: a1= 4.261 b1=11 | a2= 4.883 b2=-11 | adcRef=2011");
    EXPECT_EQ(lines[50], "------------");
    EXPECT_EQ(lines[51], "   o12: a1= 4.262 b1=12 | a2= 4.883 b2=-12 | adcRef=2012");
    EXPECT_EQ(lines[56], "");
    EXPECT_EQ(lines[57], "voltages: 0A=0.000, 4A=4.000, 12A=12.000, 24A=24.000");

    // A copy goes to the build folder for looking at after the run, replacing the one from the run
    // before.
    const std::string kept = eTestEnv::buildDir() + "/test-output/output_calibration";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(path, kept + "/Bench device.csv", std::filesystem::copy_options::overwrite_existing);
}

TEST_F(OutputCalibration, aShortReplyOfflineAndAHostileNameFailSafely)
{
    // Used unchanged in a path, this name would climb out of the dump folder and put x.csv one
    // level up, which is the place checked below.
    connect("../x");
    testPrompt().pushButton(wxOK);
    readOutputCalibration(rig.comm, rig.transport);
    const std::filesystem::path folder = dumpFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".csv");
    }
    EXPECT_EQ(files, 1) << "the file lies inside the folder";
    EXPECT_FALSE(std::filesystem::exists(documents + "/KestrelDesk/x.csv"));

    // A reply of 100 bytes instead of 688.
    rig.device.onBuffer(0x48, [](uint16_t, uint16_t, std::vector<uint8_t>& out) {
        out.assign(100, 0);
        return true;
    });
    // The folder left by the first read is removed, so that its absence later proves the failed
    // read created nothing.
    std::filesystem::remove_all(folder);
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    readOutputCalibration(rig.comm, rig.transport);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Timeout.\n\nFailed to get calibration data.");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "no file without a block";

    rig.comm.setConnected(false);
    // Both commands share one signature and must show the same warning when offline. For the
    // restore this means it stops before its question, as the single box shows.
    for (auto command : {readOutputCalibration, restoreOutputCalibration}) {
        testPrompt().clear();
        const size_t applied = rig.device.appliedPayloads.size();
        testPrompt().pushButton(wxOK);
        command(rig.comm, rig.transport);
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message, "KVQ not connected.");
        EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_WARNING);
        EXPECT_EQ(rig.device.appliedPayloads.size(), applied);
    }
}

TEST_F(OutputCalibration, restoreAsksSendsTheErasedRecordsAndReportsAFailedSend)
{
    connect("Bench device");
    const size_t before = rig.device.appliedPayloads.size();
    // No is also the default button of the question, so a careless Enter does not erase the
    // records.
    testPrompt().pushButton(wxNO);
    restoreOutputCalibration(rig.comm, rig.transport);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Are you sure to restore Calibration Data to default.");
    EXPECT_EQ(testPrompt().last().style, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    EXPECT_EQ(rig.device.appliedPayloads.size(), before) << "No sends nothing";

    testPrompt().clear();
    // The answers are used in order: Yes for the question, then OK for the result box.
    testPrompt().pushButton(wxYES);
    testPrompt().pushButton(wxOK);
    restoreOutputCalibration(rig.comm, rig.transport);
    ASSERT_EQ(rig.device.appliedPayloads.size(), before + 1);
    // This refers into appliedPayloads and is good only until another payload is added, so it is
    // not used after the next restore.
    const std::vector<uint8_t>& p = rig.device.appliedPayloads.back();
    // The length 0x00A8 is 168: the 8 identity bytes from offset 24, then 160 bytes of 0xFF, which
    // cover the 16 records of 10 bytes.
    std::vector<uint8_t> want = {0xA7, 0x00, 0xA8};
    want.insert(want.end(), rig.device.identity + 24, rig.device.identity + 32);
    want.insert(want.end(), 160, 0xFF);
    EXPECT_EQ(p, want);
    EXPECT_EQ(service->calibration[0], 0xFF);
    EXPECT_EQ(service->calibration[159], 0xFF);
    // Byte 160 is the first one behind the records. It would read 0xFF if the restore had erased
    // too far.
    EXPECT_EQ(service->calibration[160], 0x00) << "the points stay";
    ASSERT_EQ(testPrompt().count(), 2u);
    EXPECT_EQ(testPrompt().last().message, "Calibration Changed.");
    EXPECT_EQ(testPrompt().last().style, wxOK);

    // Now the erased records read back and fail the gain check on every output.
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    readOutputCalibration(rig.comm, rig.transport);
    EXPECT_TRUE(testPrompt().last().message.StartsWith("Device calibration retrieved (HW1), but found 16 error(s)."));

    // The device now answers with a failure result instead of going silent. The text of the
    // message is left open; it must only differ from the success text and carry the error icon.
    rig.device.ackResult = 1;
    testPrompt().clear();
    testPrompt().pushButton(wxYES);
    testPrompt().pushButton(wxOK);
    restoreOutputCalibration(rig.comm, rig.transport);
    ASSERT_EQ(testPrompt().count(), 2u);
    EXPECT_NE(testPrompt().last().message, "Calibration Changed.");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
}
