/*
 * Tests the trace recorder from the formatting of a single frame up to whole files read back by a
 * Python program. Frames enter through addFrame() and either wait in a ring that a buffered save
 * writes out, or go to a direct trace file while they arrive. The recorder takes its file format
 * and save method from the shared configuration, so tests write those settings before they build a
 * recorder, and the fixture resets them. Direct tests call drain() or stop the trace before they
 * read the file, and flush timing runs on a virtual clock.
 */
#include "compact/kd_trace_recorder.h"

#include "foundation/configuration.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/uilocale.h>

#include <csignal>
#include <clocale>
#include <filesystem>
#include <random>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A negative length means the number of bytes given. An explicit one lets the length differ from
// the data, as in a remote frame with length 4 and no bytes, or length 12 with 8 bytes. The bytes
// must fit f.data, since the copy loop does not check.
eKDTraceFrame frameOf(uint32_t id, std::initializer_list<uint8_t> bytes, uint64_t time, bool received = true,
                      bool remote = false, int length = -1)
{
    eKDTraceFrame f;
    f.id = id;
    f.length = uint8_t(length >= 0 ? length : int(bytes.size()));
    f.remote = remote;
    f.received = received;
    size_t i = 0;
    for (uint8_t b : bytes)
        f.data[i++] = b;
    f.time = time;
    return f;
}

void add(eKDTraceRecorder& r, const eKDTraceFrame& f)
{
    r.addFrame(f.id, f.data, f.length, f.remote, f.received, f.time);
}

// Call this before constructing the recorder that is to work with the values. The configuration
// outlives the test, which is why the fixture writes zeros again at the end.
void setSettings(long extension, long method)
{
    wxConfigBase& config = theConfiguration.regConfig();
    config.Write("traceExtension", extension);
    config.Write("traceSaveMethod", method);
    config.Flush();
}

// The lines of a file the recorder wrote, without CR LF; the header lines dropped.
std::vector<std::string> bodyLines(const std::string& path)
{
    std::string text = eTestEnv::readFile(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // A last piece without CR LF still counts as a line, so a file cut off in the middle of a
        // line shows its fragment to the test.
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Header lines start with a semicolon, except the CSV column row, which starts with
        // "Number;" and needs its own test. Empty lines are dropped too.
        if (!line.empty() && line[0] != ';' && line.rfind("Number;", 0) != 0)
            lines.push_back(line);
        // Without a closing CR LF, end is the text size, so start passes it and the loop ends.
        start = end + 2;
    }
    return lines;
}

// A file written under a temporary name beside the named one.
std::string writingFile(const std::string& folder, const std::string& name)
{
    // The name is compared as a prefix, so whatever follows ".tmp" does not matter. The first
    // match is returned, and an empty string when there is none.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(name + ".tmp", 0) == 0)
            return e.path().string();
    return std::string();
}

// Each test gets a new folder and a virtual clock that moves when the test advances it, so the 5
// second flush rule can be checked without waiting.
class TraceRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setSettings(0, 0);
        folder = eTestEnv::freshFolder("trace-recorder");
    }
    void TearDown() override { setSettings(0, 0); }

    eScopedVirtualClock clock;
    std::string folder;
};

} // namespace

// Times are in microseconds and are printed in milliseconds with one decimal: 1500 gives 1.5. The
// text form pads the number to 6 characters and the offset to 12, while CSV pads nothing and
// always writes eight data columns, leaving unused ones empty.
TEST(TraceLines, TextAndCsvColumns)
{
    struct Case {
        const char* name;
        // Bit 0x20000000 of the id marks an extended frame. For 0x38FF1234 the text line drops the
        // bit and shows 18FF1234; the CSV line keeps it and shows 38FF1234.
        eKDTraceFrame frame;
        // Standard ids are filled to three digits here, so id 1 reads 001; the CSV column has
        // plain 1.
        const char* text;
        // The offset wraps at 10000000000 ms so that it fits its 12 characters: 10000000000000 +
        // 1234567 us leaves 1234567 us, printed as 1234.6. Just below the limit, 9999999999949 us
        // still prints in full as 9999999999.9.
        const char* csv;
    } cases[] = {
        {"standard", frameOf(0x123, {0x0A, 0x0B}, 1500), "     1:         1.5  Rx          123  2  0A 0B\r\n",
         "1;1.5;Rx;123;2;0A;0B;;;;;;\r\n"},
        {"extended sent", frameOf(0x38FF1234, {1, 2, 3, 4, 5, 6, 7, 8}, 0, false),
         "     1:         0.0  Tx     18FF1234  8  01 02 03 04 05 06 07 08\r\n",
         "1;0.0;Tx;38FF1234;8;01;02;03;04;05;06;07;08\r\n"},
        {"remote", frameOf(0x7FF, {}, 2000000, true, true, 4), "     1:      2000.0  Rx          7FF  4  RTR\r\n",
         "1;2000.0;Rx;7FF;4;RTR;;;;;;;\r\n"},
        {"no data", frameOf(0x1, {}, 100), "     1:         0.1  Rx          001  0  \r\n", "1;0.1;Rx;1;0;;;;;;;;\r\n"},
        {"length above 8 carries 8 bytes", frameOf(0x10, {1, 2, 3, 4, 5, 6, 7, 8}, 0, true, false, 12),
         "     1:         0.0  Rx          010  12  01 02 03 04 05 06 07 08\r\n",
         "1;0.0;Rx;10;12;01;02;03;04;05;06;07;08\r\n"},
        {"offset wraps at the column width", frameOf(0x1, {}, 10000000000000ull + 1234567), "     1:      1234.6  Rx          001  0  \r\n",
         "1;1234.6;Rx;1;0;;;;;;;;\r\n"},
        {"large offset stays exact", frameOf(0x1, {}, 9999999999949ull), "     1:9999999999.9  Rx          001  0  \r\n",
         "1;9999999999.9;Rx;1;0;;;;;;;;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eKDTraceRecorder::formatTextLine(c.frame, 1), c.text);
        EXPECT_EQ(eKDTraceRecorder::formatCsvLine(c.frame, 1, '.'), c.csv);
    }
    // The caller passes the decimal separator. A comma cannot split a field, because fields are
    // divided by semicolons.
    EXPECT_EQ(eKDTraceRecorder::formatCsvLine(frameOf(0x123, {0x0A}, 1500), 7, ','), "7;1,5;Rx;123;1;0A;;;;;;;\r\n");
    // 999999 fills the six characters of the number column, the largest number that keeps the
    // columns aligned.
    EXPECT_EQ(eKDTraceRecorder::formatTextLine(frameOf(0x123, {}, 0), 999999).substr(0, 7), "999999:");
}

// In the text form each header line is a comment starting with a semicolon. In CSV the column row
// is not, so that a spreadsheet or CSV reader sees it as column titles.
TEST(TraceLines, Headers)
{
    EXPECT_EQ(eKDTraceRecorder::formatHeader(false, "2026-01-02 03:04:05"),
              ";\r\n;Start time: 2026-01-02 03:04:05\r\n;Program:    ZENTRAVOL Kestrel Desk v2.5\r\n;\r\n"
              ";Number  Offset[ms]  Type   ID (hex) DLC    Data bytes (hex)\r\n"
              ";------  ----------  -----  --------  -  -----------------------\r\n");
    EXPECT_EQ(eKDTraceRecorder::formatHeader(true, "2026-01-02 03:04:05"),
              ";\r\n;Start time: 2026-01-02 03:04:05\r\n;Program:    ZENTRAVOL Kestrel Desk v2.5\r\n;\r\n"
              "Number;Offset[ms];Type;ID(hex);DLC;Data0(hex);Data1(hex);Data2(hex);Data3(hex);Data4(hex);"
              "Data5(hex);Data6(hex);Data7(hex)\r\n");
}

// The number goes before the last dot of the file name. A dot in a folder name does not count as
// an extension, so /a.b/trace becomes /a.b/trace_3.
TEST(TracePaths, NewTraceNumbersBeforeTheExtension)
{
    EXPECT_EQ(numberedTracePath("/a/run.csv", 1), "/a/run_1.csv");
    EXPECT_EQ(numberedTracePath("/a/trace", 2), "/a/trace_2");
    EXPECT_EQ(numberedTracePath("/a.b/trace", 3), "/a.b/trace_3");
    EXPECT_EQ(numberedTracePath("/a/x.y.trace", 4), "/a/x.y_4.trace");
}

TEST_F(TraceRecorderTest, RingKeepsTheLast999999Frames)
{
    eKDTraceRecorder r;
    // One frame more than the ring holds: times 0 to 999999 are a million frames, so the frame
    // with time 0 falls out and time 1 becomes the front. A null data pointer goes with length 0
    // here.
    for (uint64_t t = 0; t < 1000000; ++t)
        r.addFrame(0x100, nullptr, 0, false, true, t);
    ASSERT_EQ(r.queuedFrames().size(), 999999u);
    EXPECT_EQ(r.queuedFrames().front().time, 1u);
    EXPECT_EQ(r.queuedFrames().back().time, 999999u);
}

TEST_F(TraceRecorderTest, SettingsLabelsAndOtherValues)
{
    // The getters give back unknown values unchanged, while the labels treat them as 0. In direct
    // mode the new button stays disabled until a file is open.
    struct Case {
        long extension, method;
        const char* save;
        const char* newLabel;
        bool newEnabled;
    } cases[] = {
        {0, 0, "&Save trace", "&Clear trace", true},
        {1, 1, "&Start trace", "&New trace", false},
        {7, 5, "&Save trace", "&Clear trace", true},  // other values act as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        setSettings(c.extension, c.method);
        eKDTraceRecorder r;
        EXPECT_EQ(r.getExtension(), c.extension);
        EXPECT_EQ(r.getSaveMethod(), c.method);
        EXPECT_EQ(r.saveButtonLabel(), c.save);
        EXPECT_EQ(r.newButtonLabel(), c.newLabel);
        EXPECT_EQ(r.isNewButtonEnabled(), c.newEnabled);
        ASSERT_EQ(r.extensionChoices.size(), 2u);
        EXPECT_EQ(r.extensionChoices[1].first, "*.csv");
        EXPECT_EQ(r.extensionChoices[1].second, 1);
        EXPECT_EQ(r.saveMethodChoices[0].first, "Buffered");
        EXPECT_EQ(r.saveMethodChoices[1].first, "Direct");
    }
    // "7" acts as text: a saved buffer holds text lines.
    setSettings(7, 0);
    eKDTraceRecorder r;
    add(r, frameOf(0x123, {0x0A, 0x0B}, 1500));
    // The setting decides the format and the file name does not: a .csv name still receives text
    // lines.
    ASSERT_TRUE(r.saveBuffered(folder + "/other.csv"));
    EXPECT_EQ(bodyLines(folder + "/other.csv"), std::vector<std::string>{"     1:         1.5  Rx          123  2  0A 0B"});

    r.setExtension(1);
    r.setSaveMethod(1);
    // The setters store into the configuration at once, so a recorder built later sees the same
    // values.
    EXPECT_EQ(theConfiguration.regConfig().ReadLong("traceExtension", -1), 1);
    EXPECT_EQ(theConfiguration.regConfig().ReadLong("traceSaveMethod", -1), 1);
    EXPECT_EQ(r.saveButtonLabel(), "&Start trace");
    ASSERT_TRUE(r.openDirect(wxString::FromUTF8(folder + "/d.csv")));
    EXPECT_EQ(r.saveButtonLabel(), "&Stop trace");
    // With a file open there is something to continue in a new file, so the button becomes
    // available.
    EXPECT_TRUE(r.isNewButtonEnabled());
    r.setExtension(0);  // a setting change stops the trace
    EXPECT_FALSE(r.isDirectOpen());
    EXPECT_TRUE(fs::exists(folder + "/d.csv"));
}

TEST_F(TraceRecorderTest, SaveDialogAndBufferedSaves)
{
    setSettings(1, 0);
    eKDTraceRecorder r;
    add(r, frameOf(0x123, {0x0A, 0x0B}, 1500));
    const std::string path = folder + "/x.trace";  // CSV whatever the name says
    // The path is queued as the answer to the file dialog, so it has to be pushed before
    // startStopSave() opens it.
    testPrompt().pushText(wxString::FromUTF8(path));
    r.startStopSave(nullptr);
    ePromptRecord dialog = testPrompt().last();
    EXPECT_EQ(dialog.kind, "file");
    EXPECT_EQ(dialog.message, "Save trace file");
    // The filter of the configured format comes first; the recorder with extension 0 at the end of
    // this test shows the reverse order.
    EXPECT_EQ(dialog.caption, "CSV files|*.csv|Trace files|*.trace");
    EXPECT_TRUE(dialog.style & wxFD_SAVE);
    EXPECT_TRUE(dialog.style & wxFD_OVERWRITE_PROMPT);
    ASSERT_EQ(dialog.choices.size(), 2u);
    // The second choice is the suggested file name, made of date and time to the minute, in the
    // form 20260102_0304. The first choice is the starting folder.
    EXPECT_TRUE(std::regex_match(dialog.choices[1].ToStdString(), std::regex("20[0-9]{6}_[0-9]{4}")))
        << dialog.choices[1];
    EXPECT_EQ(bodyLines(path), std::vector<std::string>{"1;1.5;Rx;123;2;0A;0B;;;;;;"});
    EXPECT_TRUE(std::regex_search(eTestEnv::readFile(path),
                                  std::regex("^;\r\n;Start time: 20[0-9]{2}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"
                                             "\r\n;Program:    ZENTRAVOL Kestrel Desk v2.5\r\n")));

    // A second save holds the frames again, and the newer ones; the queue stays.
    add(r, frameOf(0x124, {}, 2500));
    // The same path again: the save rewrites the file from the whole queue, so two lines are
    // expected and not three.
    testPrompt().pushText(wxString::FromUTF8(path));
    r.startStopSave(nullptr);
    EXPECT_EQ(bodyLines(path), (std::vector<std::string>{"1;1.5;Rx;123;2;0A;0B;;;;;;", "2;2.5;Rx;124;0;;;;;;;;"}));
    EXPECT_EQ(r.queuedFrames().size(), 2u);
    // The next dialog starts in the folder of the file chosen.
    testPrompt().pushText(wxString());
    r.startStopSave(nullptr);
    EXPECT_EQ(testPrompt().last().choices[0], wxString::FromUTF8(folder));

    setSettings(0, 0);
    // A new recorder is built here because the settings were changed directly in the configuration
    // and not through the setters.
    eKDTraceRecorder text;
    testPrompt().pushText(wxString());
    text.startStopSave(nullptr);
    EXPECT_EQ(testPrompt().last().caption, "Trace files|*.trace|CSV files|*.csv");
}

// A sent frame is held between the nearest received frames before and after it in the queue.
// Before the first received frame there is just an upper bound, after the last just a lower one.
// Received times and the queue order stay as they are.
TEST_F(TraceRecorderTest, SentTimesAreClampedToTheReceivedOnesAround)
{
    eKDTraceRecorder r;
    // Tx before the first received frame, a run between two, and Tx after the last.
    const eKDTraceFrame input[] = {
        frameOf(1, {}, 900, false), frameOf(2, {}, 100, false),  // before Rx at 500
        frameOf(3, {}, 500),
        frameOf(4, {}, 400, false), frameOf(5, {}, 700, false), frameOf(6, {}, 1200, false),
        frameOf(7, {}, 1000),
        frameOf(8, {}, 50, false), frameOf(9, {}, 5000, false),
    };
    for (const eKDTraceFrame& f : input)
        add(r, f);
    r.clampSentTimes();
    // 900 drops to 500 and 100 stays, as nothing bounds it from below. Between 500 and 1000, 400
    // rises to 500, 700 stays and 1200 drops to 1000. After the last received frame 50 rises to
    // 1000 and 5000 stays.
    const uint64_t expected[] = {500, 100, 500, 500, 700, 1000, 1000, 1000, 5000};
    ASSERT_EQ(r.queuedFrames().size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(r.queuedFrames()[i].time, expected[i]) << i;
}

TEST_F(TraceRecorderTest, DirectTraceLinesFlushesAndNumberedFiles)
{
    setSettings(1, 1);
    eKDTraceRecorder r;
    add(r, frameOf(0x300, {}, 1));  // queued before the start: emptied by it
    const std::string first = folder + "/run.csv";
    eTestEnv::writeFile(first, "the old run\n");
    testPrompt().pushText(wxString::FromUTF8(first));
    r.startStopSave(nullptr);
    ASSERT_TRUE(r.isDirectOpen());
    EXPECT_TRUE(r.queuedFrames().empty());
    {
        // The capture collects trace output within its scope, so each block counts the flushes of
        // its own frames.
        eTraceCapture trace;
        add(r, frameOf(0x100, {1}, 0));  // a first time stamp 0 is the start
        // Lines are written apart from addFrame(); without the drain the message and the line
        // might not be there yet.
        r.drain();
        EXPECT_EQ(trace.text(), "Direct trace: tactical flush\n");
    }
    // Flushed: the line is in the named file itself while the trace runs (the old run is
    // replaced), and no other file is written beside it.
    EXPECT_TRUE(writingFile(folder, "run.csv").empty());
    // Direct lines are numbered from 0 and buffered ones from 1. The offset counts from the first
    // frame of the file.
    EXPECT_EQ(bodyLines(first), std::vector<std::string>{"0;0.0;Rx;100;1;01;;;;;;;"});
    // Another program reads the growing file as CSV.
    eTestEnv::writeFile(folder + "/read.py",
                        "import csv, sys\n"
                        "rows = [r for r in csv.reader(open(sys.argv[1], newline=''), delimiter=';') if r and r[0].isdigit()]\n"
                        "print(len(rows), rows[-1][2], rows[-1][3], rows[-1][5])\n");
    std::string csvRead;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + folder + "/read.py " + first, &csvRead), 0) << csvRead;
    EXPECT_EQ(csvRead, "1 Rx 100 01\n");
    {
        eTraceCapture trace;
        add(r, frameOf(0x123, {0x0A, 0x0B}, 1500));
        // A flush needs more than 5000 ms since the last one. At exactly 5000 the frame 0x124
        // causes none; 1 ms later 0x125 does, so the captured text holds a single message.
        clock.clock.advanceMs(5000);
        add(r, frameOf(0x124, {}, 2000, false));  // not yet 5 s: no flush
        r.drain();
        clock.clock.advanceMs(1);
        add(r, frameOf(0x125, {}, 3000));
        r.drain();
        EXPECT_EQ(trace.text(), "Direct trace: tactical flush\n");
    }
    // Closes the running file and goes on in a numbered one. The number is added to the name
    // chosen in the dialog, so the second call makes run_2.csv and not run_1_2.csv.
    r.newTrace();  // run_1.csv
    add(r, frameOf(0x126, {}, 10000));
    // Its time lies 1000 us before the file's first frame. The unsigned difference would wrap to a
    // huge value, so the offset is held at 0.0.
    add(r, frameOf(0x127, {}, 9000, false));  // stamped before the start
    r.newTrace();  // run_2.csv
    add(r, frameOf(0x128, {}, 20000));
    // Clears the earlier dialog record, so a count of 0 below means that stopping asked nothing.
    testPrompt().clear();
    r.startStopSave(nullptr);  // stop: no dialog
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_FALSE(r.isDirectOpen());
    EXPECT_EQ(bodyLines(first), (std::vector<std::string>{"0;0.0;Rx;100;1;01;;;;;;;", "1;1.5;Rx;123;2;0A;0B;;;;;;",
                                                          "2;2.0;Tx;124;0;;;;;;;;", "3;3.0;Rx;125;0;;;;;;;;"}));
    EXPECT_EQ(bodyLines(folder + "/run_1.csv"),
              (std::vector<std::string>{"0;0.0;Rx;126;0;;;;;;;;", "1;0.0;Tx;127;0;;;;;;;;"}));
    EXPECT_EQ(bodyLines(folder + "/run_2.csv"), std::vector<std::string>{"0;0.0;Rx;128;0;;;;;;;;"});
    EXPECT_TRUE(writingFile(folder, "run").empty());

    // A new path starts the numbering again.
    const std::string other = folder + "/next.csv";
    testPrompt().pushText(wxString::FromUTF8(other));
    r.startStopSave(nullptr);
    r.newTrace();
    r.startStopSave(nullptr);
    EXPECT_TRUE(fs::exists(folder + "/next.csv"));
    EXPECT_TRUE(fs::exists(folder + "/next_1.csv"));
}

TEST_F(TraceRecorderTest, DirectTextNumbersWrapAfter999999)
{
    setSettings(0, 1);
    eKDTraceRecorder r;
    const std::string path = folder + "/wrap.trace";
    ASSERT_TRUE(r.openDirect(wxString::FromUTF8(path)));
    for (uint64_t t = 0; t < 1000001; ++t)
        r.addFrame(0x100, nullptr, 0, false, true, t * 100);
    r.startStopSave(nullptr);
    std::vector<std::string> lines = bodyLines(path);
    ASSERT_EQ(lines.size(), 1000001u);
    // 19 characters cover the number (6), the colon (1) and the offset (12).
    EXPECT_EQ(lines[0].substr(0, 19), "     0:         0.0");
    EXPECT_EQ(lines[999999].substr(0, 19), "999999:     99999.9");
    EXPECT_EQ(lines[1000000].substr(0, 19), "     0:    100000.0");
}

TEST_F(TraceRecorderTest, HeldWriterLosesNothing)
{
    setSettings(0, 1);
    eKDTraceRecorder r;
    const std::string path = folder + "/held.trace";
    ASSERT_TRUE(r.openDirect(wxString::FromUTF8(path)));
    // While the writer is held, 200000 frames pile up in memory. The hold is lifted before drain()
    // and the stop, so the backlog can reach the file.
    r.holdWriter(true);
    for (uint32_t i = 0; i < 200000; ++i) {
        // The data bytes carry the low 16 bits of the counter, so a lost, doubled or swapped frame
        // shows in the content as well as in the line number.
        const uint8_t data[2] = {uint8_t(i >> 8), uint8_t(i)};
        r.addFrame(i & 0x7FF, data, 2, false, true, uint64_t(i) * 100);
    }
    r.holdWriter(false);
    r.drain();
    r.startStopSave(nullptr);
    std::vector<std::string> lines = bodyLines(path);
    ASSERT_EQ(lines.size(), 200000u);
    // Checks 201 samples. The step 997 is odd, so the samples do not keep landing on the same id
    // or data byte. The offset of line i is i * 100 us, or i * 0.1 ms.
    for (uint32_t i = 0; i < 200000; i += 997) {
        char expected[96];
        snprintf(expected, sizeof expected, "%6u:%12.1f  Rx          %03X  2  %02X %02X", i, i * 0.1, i & 0x7FF,
                 (i >> 8) & 0xFF, i & 0xFF);
        EXPECT_EQ(lines[i], expected);
    }
}

// The parent folder does not exist, so opening fails. A direct start that fails must leave the
// recorder stopped and its queue untouched, unlike a successful start, which empties the queue.
TEST_F(TraceRecorderTest, FileThatCannotBeOpened)
{
    setSettings(0, 1);
    eKDTraceRecorder r;
    add(r, frameOf(0x100, {}, 5));
    const std::string missing = folder + "/no/such/run.trace";
    testPrompt().pushText(wxString::FromUTF8(missing));
    r.startStopSave(nullptr);
    EXPECT_FALSE(r.isDirectOpen());
    EXPECT_EQ(r.saveButtonLabel(), "&Start trace");
    ePromptRecord box = testPrompt().last();
    EXPECT_EQ(box.kind, "message");
    EXPECT_EQ(box.message, wxString::Format("Cannot open file '%s' for writing.", wxString::FromUTF8(missing)));
    EXPECT_TRUE(box.style & wxICON_ERROR);
    EXPECT_EQ(r.queuedFrames().size(), 1u);

    // Buffered: nothing written, the queue and an existing file stay.
    setSettings(0, 0);
    eKDTraceRecorder buffered;
    add(buffered, frameOf(0x100, {}, 5));
    EXPECT_FALSE(buffered.saveBuffered(wxString::FromUTF8(missing)));
    EXPECT_EQ(buffered.queuedFrames().size(), 1u);
    EXPECT_EQ(testPrompt().last().message, wxString::Format("Cannot open file '%s' for writing.", wxString::FromUTF8(missing)));
}

TEST_F(TraceRecorderTest, WriteFailureIsReportedOnceAndStopsTheTrace)
{
    const std::string path = folder + "/big.trace";
    eTestEnv::writeFile(path, "old");
    // The file size limit applies to the whole process, so a child takes it on; in the test
    // process it would hit later tests too.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the recorder can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{};
        // 64 KiB is well below what the loop produces: a line here has 43 bytes, so 5000 lines
        // need about 215000 and the limit strikes after roughly 1500.
        limit.rlim_cur = limit.rlim_max = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        int failures = 0;
        {
            eKDTraceRecorder r;
            r.setSaveMethod(1);
            if (!r.openDirect(wxString::FromUTF8(path)))
                _exit(10);
            // The loop ends early once the recorder has closed the file. The drain after every 100
            // frames gives the writer's failure time to show while frames still arrive.
            for (int i = 0; i < 5000 && r.isDirectOpen(); ++i) {
                r.addFrame(0x100, nullptr, 0, false, true, uint64_t(i));
                if (i % 100 == 99)
                    r.drain();
            }
            if (r.isDirectOpen())
                failures |= 1;  // not stopped
            // Each matching message adds 16, and a trace that did not stop sets bit 0. The total
            // 16 therefore means reported once and stopped; two reports would give 32.
            for (const ePromptRecord& p : testPrompt().records())
                if (p.message == wxString::Format("Cannot write to file '%s'.", wxString::FromUTF8(path)))
                    failures += 16;
            r.addFrame(0x100, nullptr, 0, false, true, 0);  // recording goes on in the ring
        }
        // _exit() skips the exit handlers and test framework code inherited from the parent. The
        // block above has ended by then, so the recorder's destructor has run.
        _exit(failures == 16 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case its exit status would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> lines = bodyLines(path);
    // The limit may cut the last line in the middle, so the loop stops one short of it and checks
    // the number of each line before.
    ASSERT_GT(lines.size(), 100u);
    // The lines before the failure are whole and in order.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i].substr(0, 7), wxString::Format("%6u:", unsigned(i)).ToStdString()) << i;
    // The child switched the recorder to direct saving, which stores the setting.
    setSettings(0, 0);
}

namespace {

// Extension 1 selects CSV and 0 text; method 1 writes directly and 0 saves the buffer.
struct InteropCase {
    int extension, method;
    const char* locale;
};

// Random frames with ids, lengths, RTR and Tx mixed in; expected values as JSON for the peer's check.
std::string interopExpectation(const std::vector<eKDTraceFrame>& frames, bool direct)
{
    std::string json = "[";
    // Direct offsets count from the first frame, buffered ones from zero. A direct call needs at
    // least one frame, because front() is read.
    const uint64_t base = direct ? frames.front().time : 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const eKDTraceFrame& f = frames[i];
        char item[256];
        // Mirrors the recorder's rule that a frame stamped before the start gets offset 0, and
        // avoids the unsigned wrap.
        const uint64_t offset = direct ? (f.time >= base ? f.time - base : 0) : f.time;
        std::string data;
        if (!f.remote)
            for (unsigned k = 0; k < f.length; ++k)
                data += (k ? "," : "") + std::to_string(f.data[k]);
        // The number starts at 0 for direct files and at 1 for buffered ones. The id is sent
        // without the extended bit, which goes into its own field. A remote frame has an empty
        // data list but keeps its length.
        snprintf(item, sizeof item,
                 "%s{\"number\":%zu,\"offset_us\":%llu,\"type\":\"%s\",\"id\":%u,\"extended\":%s,\"dlc\":%u,"
                 "\"remote\":%s,\"data\":[%s]}",
                 i ? "," : "", direct ? i : i + 1, static_cast<unsigned long long>(offset), f.received ? "Rx" : "Tx",
                 f.id & 0x1FFFFFFF, (f.id & 0x20000000) ? "true" : "false", unsigned(f.length),
                 f.remote ? "true" : "false", data.c_str());
        json += item;
    }
    return json + "]";
}

// Arguments are the expectation, the reader script, the trace file and the expected format name.
// The exit code tells the failure: 2 reader failed, 3 format, 4 frame count, 5 a field, 6 the
// offset. Files keep one decimal of a millisecond, so rounding may move an offset by 50 us; the
// extra 0.001 absorbs floating point error.
const char* const compareScript = R"(
import json, subprocess, sys
expected = json.load(open(sys.argv[1]))
out = subprocess.run([sys.executable, sys.argv[2], sys.argv[3]], capture_output=True, text=True)
if out.returncode != 0:
    print(out.stderr); sys.exit(2)
got = json.loads(out.stdout)
if got["format"] != sys.argv[4]:
    print("format", got["format"]); sys.exit(3)
frames = got["frames"]
if len(frames) != len(expected):
    print("count", len(frames), len(expected)); sys.exit(4)
for e, g in zip(expected, frames):
    for key in ("number", "type", "id", "extended", "dlc", "remote", "data"):
        if e[key] != g[key]:
            print("mismatch", key, e, g); sys.exit(5)
    if abs(g["offset"] * 1000 - e["offset_us"]) > 50.001:
        print("offset", e, g); sys.exit(6)
)";

} // namespace

TEST_F(TraceRecorderTest, TraceReaderReadsEveryFrameBack)
{
    // The fixed seed gives the same frames on each run, so a failure can be repeated.
    std::mt19937 random(19);
    std::vector<eKDTraceFrame> frames;
    uint64_t time = 123456;
    // 100000 frames stay below the ring size and the number wrap, so no frame is dropped and the
    // expected numbers need no wrapping.
    for (int i = 0; i < 100000; ++i) {
        eKDTraceFrame f;
        const bool extended = random() % 3 == 0;
        f.id = extended ? (uint32_t(random()) & 0x1FFFFFFF) | 0x20000000 : uint32_t(random()) & 0x7FF;
        f.length = uint8_t(random() % 9);
        f.remote = random() % 10 == 0;
        f.received = random() % 5 != 0;
        for (uint8_t& b : f.data)
            b = uint8_t(random());
        time += random() % 3000;
        // A sent frame lies up to 1999 us before the running time and may thus precede a received
        // frame queued ahead of it, which gives the clamping work to do.
        f.time = f.received ? time : time - (random() % 2000);  // sent frames timed apart
        frames.push_back(f);
    }
    const std::string script = folder + "/compare.py";
    eTestEnv::writeFile(script, compareScript);
    const std::string reader = eTestEnv::sourceDir() + "/tests/peers/trace_reader.py";
    const InteropCase cases[] = {{0, 0, "C"}, {1, 0, "C"}, {0, 1, "C"}, {1, 1, "C"}, {1, 0, "de_DE.UTF-8"},
                                 {1, 1, "de_DE.UTF-8"}};
    for (const InteropCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extension << c.method << c.locale);
        // The variable has to be set before UseDefault(), which takes the locale from the
        // environment.
        setenv("LC_ALL", c.locale, 1);
        wxUILocale::UseDefault();
        // The C library's number format goes back to a decimal point, so the comma expected in the
        // German CSV files cannot come from plain printf formatting.
        std::setlocale(LC_NUMERIC, "C");
        setSettings(c.extension, c.method);
        eKDTraceRecorder r;
        const std::string path = folder + "/interop" + std::to_string(c.extension) + std::to_string(c.method) +
                                 c.locale + (c.extension ? ".csv" : ".trace");
        // A direct file must be open before the frames arrive; a buffered one is written after
        // them.
        if (c.method == 1)
            ASSERT_TRUE(r.openDirect(wxString::FromUTF8(path)));
        for (const eKDTraceFrame& f : frames)
            add(r, f);
        // Direct files hold the times as recorded, so the input itself is the expectation for
        // them.
        std::vector<eKDTraceFrame> expected = frames;
        if (c.method == 1) {
            r.startStopSave(nullptr);
        } else {
            ASSERT_TRUE(r.saveBuffered(wxString::FromUTF8(path)));
            // The saved buffer holds the clamped times: compare with the clamped queue.
            expected.assign(r.queuedFrames().begin(), r.queuedFrames().end());
        }
        if (std::string(c.locale) != "C" && c.extension == 1)
            EXPECT_NE(eTestEnv::readFile(path).find(";Rx;"), std::string::npos);
        if (std::string(c.locale) != "C" && c.extension == 1) {
            std::vector<std::string> lines = bodyLines(path);
            ASSERT_FALSE(lines.empty());
            // Fields are separated by semicolons and the other columns hold no comma, so one found
            // here is the decimal comma of the offset.
            EXPECT_NE(lines[0].find(','), std::string::npos) << lines[0];
        }
        const std::string expectation = path + ".json";
        eTestEnv::writeFile(expectation, interopExpectation(expected, c.method == 1));
        std::string output;
        int rc = eTestEnv::run(eTestEnv::python() + " '" + script + "' '" + expectation + "' '" + reader + "' '" +
                                   path + "' " + (c.extension ? "csv" : "trace"),
                               &output);
        EXPECT_EQ(rc, 0) << output;
    }
    // Environment and locale belong to the whole process and would otherwise stay German for the
    // tests that follow.
    setenv("LC_ALL", "C", 1);
    wxUILocale::UseDefault();
    std::setlocale(LC_NUMERIC, "C");
}
