// The graph log's CSV and VBO writers over samples put into the store: the range, the columns,
// number formats and separators, rows left out, the files as python's csv module and our VBO
// peer read them, and failures that must keep the old file.
#include "model/logmap/log_map_test_support.h"
#include "model/logview/graph_panel_list.h"
#include "model/logview/log_export.h"
#include "model/logview/log_export_csv.h"
#include "model/logview/log_samples.h"
#include "model/logview/log_store_fill.h"
#include "model/logview/vbo_export.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/uilocale.h>

#include <cfloat>
#include <cstdio>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string str(const wxString& text) { return text.utf8_string(); }

// The end is exclusive: 9000.7 and 120.2 are put in order and truncated to 120 and 9000, so the
// last tick is 8999. Both ends are held within 0 and the log's length, and without a selection the
// two positions are ignored in favour of the whole log.
TEST(ExportRange, selectionIsOrderedClampedAndTruncated)
{
    struct eCase {
        bool selection;
        double first, second;
        int32_t length;
        int32_t start, end;
    };
    const eCase cases[] = {
        {true, 9000.7, 120.2, 10000, 120, 9000},  // ticks 120 .. 8999
        {true, 120.2, 9000.7, 10000, 120, 9000},
        {true, 50.9, 20000, 10000, 50, 10000},    // cut at the log's end
        {true, -30, 10.5, 10000, 0, 10},
        {false, 5, 7, 10000, 0, 10000},
        {false, 0, 0, 0, 0, 0},
    };
    for (const eCase& c : cases) {
        const eExportRange r = exportRange(c.selection, c.first, c.second, c.length);
        EXPECT_EQ(r.start, c.start) << c.first << " " << c.second;
        EXPECT_EQ(r.end, c.end) << c.first << " " << c.second;
    }
}

TEST(ExportNumbers, dividerRuleAndDecimalSeparator)
{
    struct eCase {
        double value, divider;
        const char* text;
    };
    // A divider of 1 cuts the fraction off toward zero, so 12.9 gives 12 and -12.9 gives -12. From
    // 10000000 up there are seven decimals, otherwise three. -0.0625 is exact in binary and so a
    // true tie, which goes to the even digit, -0.062. 4e19 is beyond a 64-bit integer and must
    // still print in full.
    const eCase cases[] = {
        {12.9, 1, "12"},           {-12.9, 1, "-12"},         {52.5, 10000000, "52.5000000"},
        {3.5, 10, "3.500"},        {-0.0625, 100, "-0.062"},  {21, 20000000, "21.0000000"},
        {4e19, 1, "40000000000000000000"},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(formatExportNumber(c.value, c.divider), c.text) << c.value;

    struct eSeparatorCase {
        const char* text;
        const char* decimal;
        const char* result;
    };
    // Points and commas alike become the wanted separator, and the other characters, such as the
    // semicolon, stay.
    const eSeparatorCase separators[] = {
        {"1,500", ".", "1.500"}, {"1.500", ",", "1,500"}, {"1,5;2.5", ",", "1,5;2,5"}, {"7", ",", "7"}};
    for (const eSeparatorCase& c : separators) {
        wxString text = c.text;
        applyDecimalSeparator(text, c.decimal);
        EXPECT_EQ(str(text), c.result);
    }
}

TEST(ExportNumbers, sameTextAsPrintfOverManyScaledSamples)
{
    // The C library's conversion is the yardstick: raw samples over several dividers, with
    // offsets and multipliers as the channels scale them.
    const double dividers[] = {10, 100, 1000, 10000000, 3, 7.5, 0.5, 20000000};
    int compared = 0;
    for (const double divider : dividers) {
        // Repeats the rule for the number of decimals, so the dividers 3, 7.5 and 0.5 are compared
        // with three.
        const char* format = divider >= 10000000 ? "%.7f" : "%.3f";
        for (int64_t raw = -300000; raw <= 300000; raw += 11) {
            // The three forms cover plain values, values with an offset, and large ones. In the
            // last, raw x 65536 reaches about 2 x 10^10, which is why raw is a 64-bit integer.
            for (const double value : {double(raw) / divider, double(raw) * 3 / divider - 40,
                                       double(raw * 65536 + 12345) / divider}) {
                // Large enough for the longest double in these formats, which has 309 digits
                // before the point.
                char expected[400];
                std::snprintf(expected, sizeof expected, format, value);
                ASSERT_EQ(formatExportNumber(value, divider), expected) << raw << " / " << divider;
                ++compared;
            }
        }
    }
    // Eight dividers with 54,546 raw values in three forms make about 1.3 million comparisons; the
    // limit shows that the loops really ran.
    EXPECT_GT(compared, 300000);
}

// A name is quoted when it holds the separator in use, a quote or a line break. "a,b" therefore
// stays bare between semicolons and is quoted between commas. Quotes inside a name are doubled.
TEST(ExportNumbers, headerNamesAreQuotedOnlyWhenTheyMustBe)
{
    EXPECT_EQ(csvHeaderField("ecu.rpm", ';'), "ecu.rpm");
    EXPECT_EQ(csvHeaderField("a,b", ';'), "a,b");
    EXPECT_EQ(csvHeaderField("a,b", ','), "\"a,b\"");
    EXPECT_EQ(csvHeaderField("a;b", ';'), "\"a;b\"");
    EXPECT_EQ(csvHeaderField("say \"hi\"", ','), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvHeaderField("two\nlines", ';'), "\"two\nlines\"");
}

TEST(CsvPreviewLines, fieldsKeepEmptyEndsAndQuotedNames)
{
    struct eCase {
        const char* text;
        const char* separator;
        std::vector<std::string> fields;
        const char* rest;
    };
    // A separator at the end of a line leaves an empty last field, and one at the start an empty
    // first. Empty text gives no field at all, which differs from a single empty one.
    const eCase cases[] = {
        {"0.000;1;\r\nnext", ";", {"0.000", "1", ""}, "next"},
        {";a\r\n", ";", {"", "a"}, ""},
        {"TIME,\"a,b\",\"say \"\"hi\"\"\"\r\n1,2,3\r\n", ",", {"TIME", "a,b", "say \"hi\""}, "1,2,3\r\n"},
        {"last line", ";", {"last line"}, ""},
        {"", ";", {}, ""},
    };
    for (const eCase& c : cases) {
        // Not const, because splitCsvLine takes the line and its line end off the front; what
        // remains in text is compared with rest.
        wxString text = wxString::FromUTF8(c.text);
        std::vector<std::string> fields;
        for (const wxString& f : splitCsvLine(text, c.separator))
            fields.push_back(str(f));
        EXPECT_EQ(fields, c.fields) << c.text;
        EXPECT_EQ(str(text), c.rest) << c.text;
    }
}

// Channels: "a" (divider 10), "whole" (divider 1), "b" (16 bytes), "fine" (divider 10000000).
class LogExports : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
            <symbol name="a" type="s32" divider="10"/>
            <symbol name="whole" type="s16"/>
            <symbol name="b" type="u8x16"/>
            <symbol name="fine" type="s32" divider="10000000"/></group>)")));
        // The channels' positions are looked up by name, so the tests do not depend on where the
        // definition puts them. The checks against 0xFFFF stop the setup when "a" or "b" was not
        // found.
        a = g_logMap.findChannel("a");
        whole = g_logMap.findChannel("whole");
        b = g_logMap.findChannel("b");
        fine = g_logMap.findChannel("fine");
        ASSERT_NE(a, 0xFFFF);
        ASSERT_NE(b, 0xFFFF);
        theLogStore.clear();
        folder = eTestEnv::freshFolder("log_export");
    }
    void TearDown() override
    {
        theLogStore.clear();
        eLogMapTest::TearDown();
    }
    // The order of the codes becomes the order of the columns in the file.
    eGraphPanelList listOf(const std::vector<uint16_t>& codes)
    {
        eGraphPanelList list("Tab");
        for (uint16_t c : codes)
            list.appendChannel(c);
        return list;
    }
    // Leaves the writer's column count in columns, which tests read after the call, so each
    // further call overwrites it. A limit of -1 means no limit on the rows.
    std::string csvAtRates(const eGraphPanelList& list, int32_t start, int32_t end, const wxString& decimal,
                           char separator, int limit = -1)
    {
        eExportOutput out;
        columns = writeCsvAtChannelRates(out, list, start, end, decimal, separator, limit);
        return out.text;
    }
    // Works like csvAtRates and shares columns with it, but writes one line per step of ticks.
    std::string csvResampled(const eGraphPanelList& list, int32_t start, int32_t end, int step,
                             const wxString& decimal, char separator, int limit = -1)
    {
        eExportOutput out;
        columns = writeCsvResampled(out, list, start, end, step, false, decimal, separator, limit);
        return out.text;
    }
    // Reads a CSV file with python's csv module; every row must have the header's field count.
    // Prints the rows with their fields joined by "|".
    std::string pythonRows(const std::string& file, char separator)
    {
        // A row with a different field count ends the script with an error text and a non-zero
        // status, which the check on run turns into a failure. Opening with newline='' leaves the
        // line ends to the csv module. The separator is quoted on the command line because a bare
        // semicolon would end the shell command.
        const std::string script = folder + "/rows.py";
        eTestEnv::writeFile(script, "import csv, sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                    "    rows = list(csv.reader(f, delimiter=sys.argv[2]))\n"
                                    "for r in rows:\n"
                                    "    if len(r) != len(rows[0]):\n"
                                    "        sys.exit('row %r has %d fields, header %d' % (r, len(r), len(rows[0])))\n"
                                    "    print('|'.join(r))\n");
        std::string output;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + script + " '" + file + "' '" + separator + "'", &output),
                  0)
            << output;
        return output;
    }

    uint16_t a = 0, whole = 0, b = 0, fine = 0;
    int columns = 0;
    std::string folder;
};

TEST_F(LogExports, headerSplitsSixteenByteChannels)
{
    theLogStore.tickCount = 10;
    const std::string text = csvAtRates(listOf({a, b}), 0, 10, "", ';');
    EXPECT_EQ(text, "TIME;a;b[1];b[2];b[3];b[4];b[5];b[6];b[7];b[8];b[9];b[10];b[11];b[12];b[13];b[14];b[15];"
                    "b[16]\r\n");
    // TIME counts as a column: 1 + 1 for "a" + 16 for the bytes of "b".
    EXPECT_EQ(columns, 18);
    // No channel at all: the header alone.
    EXPECT_EQ(csvAtRates(listOf({}), 0, 10, "", ';'), "TIME\r\n");
    EXPECT_EQ(columns, 1);
}

TEST_F(LogExports, spansHoldOnlyTheirTicks)
{
    theLogStore.tickCount = 12;
    addSamples(freshStoreSlot(a, true, eLogSlotGroup::x32), 1, 0, {10, 20, 30, 40, 50, 60});  // ticks 0, 2 .. 10
    eChannelReference reference;
    reference.setIndex(a);
    std::vector<double> column;
    double divider = 0;
    // The span covers ticks 3 to 8, with the end excluded. Samples lie on the even ticks, so 4, 6
    // and 8 give 3, 4 and 5, already divided by 10. The ticks between them are marked with DBL_MAX
    // and do not repeat the earlier value.
    fetchSampleSpan(reference, column, divider, 3, 9, 255);
    EXPECT_DOUBLE_EQ(divider, 10);
    EXPECT_EQ(column, (std::vector<double>{DBL_MAX, 3, DBL_MAX, 4, DBL_MAX, 5}));
    // Beyond the log: missing.
    fetchSampleSpan(reference, column, divider, 10, 14, 255);
    EXPECT_EQ(column, (std::vector<double>{6, DBL_MAX, DBL_MAX, DBL_MAX}));
    // The last two numbers are steps, not ticks: steps 1 and 2 of 4 ticks are ticks 4 and 8, which
    // hold 3 and 5.
    fetchResampledSpan(reference, column, divider, 4, false, 255, 1, 3);
    EXPECT_EQ(column, (std::vector<double>{3, 5}));
}

TEST_F(LogExports, rowsAtChannelRatesLeaveOutTicksWithoutValues)
{
    theLogStore.tickCount = 10000;
    // "a" at 50 Hz from tick 100: 3.5, 4.5; "whole" at 250 Hz from 120: -12, 7; "fine" at tick 100: 52.5.
    addSamples(freshStoreSlot(a, true, eLogSlotGroup::x32), 3, 100, {35, 45});
    // A tick is 2 ms, so tick 120 is written as 0.240 and the next 250 Hz sample, at tick 122, as
    // 0.244.
    addSamples(freshStoreSlot(whole, true, eLogSlotGroup::x16), 1, 120, {-12, 7});
    addSamples(freshStoreSlot(fine, true, eLogSlotGroup::x32), 6, 100, {525000000});
    const eGraphPanelList list = listOf({a, whole, fine});
    EXPECT_EQ(csvAtRates(list, 0, 10000, ".", ','),
              "TIME,a,whole,fine\r\n"
              "0.200,3.500,,52.5000000\r\n"
              "0.220,4.500,,\r\n"
              "0.240,,-12,\r\n"
              "0.244,,7,\r\n");
    EXPECT_EQ(columns, 4);
    // The row limit counts written rows; the range cuts ticks.
    EXPECT_EQ(csvAtRates(list, 0, 10000, ".", ',', 2), "TIME,a,whole,fine\r\n"
                                                        "0.200,3.500,,52.5000000\r\n"
                                                        "0.220,4.500,,\r\n");
    // The end is excluded, so the 7 at tick 122 is gone, and the row at tick 100 lies before the
    // start. Ticks on which no column has a value give no row.
    EXPECT_EQ(csvAtRates(list, 110, 122, "", ';'), "TIME;a;whole;fine\r\n"
                                                   "0.220;4.500;;\r\n"
                                                   "0.240;;-12;\r\n");
}

TEST_F(LogExports, sixteenByteChannelsGiveOneColumnPerByte)
{
    theLogStore.tickCount = 100;
    std::array<uint8_t, 16> bytes{};
    // Each byte gets its own value, 0 to 150, so swapped or shifted columns would show.
    for (int k = 0; k < 16; ++k)
        bytes[size_t(k)] = uint8_t(k * 10);
    addWideSamples(freshStoreSlot(b, false, eLogSlotGroup::x128), 0, 3, {bytes});
    const std::string text = csvAtRates(listOf({b}), 0, 100, "", ';');
    // Skips the header line. Tick 3 gives the time 0.006.
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), "0.006;0;10;20;30;40;50;60;70;80;90;100;110;120;130;140;150\r\n");
}

TEST_F(LogExports, resampledRowsFollowTheStep)
{
    theLogStore.tickCount = 3000;
    // "a" at 1 Hz from tick 0: six samples; "whole" one sample at tick 1000.
    addSamples(freshStoreSlot(a, true, eLogSlotGroup::x32), 6, 0, {10, 20, 30, 40, 50, 60});
    addSamples(freshStoreSlot(whole, true, eLogSlotGroup::x16), 6, 1000, {9});
    const eGraphPanelList list = listOf({a, whole});
    // 500 ticks are one second. The range ends before tick 2500, which leaves five steps, and the
    // sixth sample of "a" is not written. With the semicolon a missing value is an empty field.
    EXPECT_EQ(csvResampled(list, 0, 2500, 500, "", ';'), "TIME;a;whole\r\n"
                                                         "0.000;1.000;\r\n"
                                                         "1.000;2.000;\r\n"
                                                         "2.000;3.000;9\r\n"
                                                         "3.000;4.000;\r\n"
                                                         "4.000;5.000;\r\n");
    EXPECT_EQ(columns, 3);
    // The dot and comma option marks missing values; they are not values of their own.
    EXPECT_EQ(csvResampled(listOf({whole, a}), 0, 2500, 500, ".", ',', 3), "TIME,whole,a\r\n"
                                                                         "0.000,#####,1.000\r\n"
                                                                         "1.000,#####,2.000\r\n"
                                                                         "2.000,9,3.000\r\n");
    // A step in which every column is missing is dropped, although "#####" could be written for
    // it, so one row is left.
    EXPECT_EQ(csvResampled(listOf({whole}), 0, 3000, 500, ".", ','), "TIME,whole\r\n"
                                                                    "2.000,9\r\n");
    // The row limit counts steps, written or not.
    EXPECT_EQ(csvResampled(listOf({whole}), 0, 3000, 500, ".", ',', 2), "TIME,whole\r\n");
}

TEST_F(LogExports, systemDecimalPointFollowsTheUserLocale)
{
    theLogStore.tickCount = 1000;
    addSamples(freshStoreSlot(a, true, eLogSlotGroup::x32), 6, 750, {35});
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    wxUILocale::UseDefault();
    // The C library goes back to the point after wxWidgets has taken the German locale, so a comma
    // in the output can come from the user locale alone.
    std::setlocale(LC_NUMERIC, "C");
    const std::string system = csvAtRates(listOf({a}), 0, 1000, "", ';');
    const std::string dot = csvAtRates(listOf({a}), 0, 1000, ".", ',');
    const std::string resampled = csvResampled(listOf({a}), 0, 1000, 250, "", ';');
    // The three texts are made first and compared after the locale is restored, so the checks run
    // under the usual settings.
    setenv("LC_ALL", "C", 1);
    wxUILocale::UseDefault();
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(system, "TIME;a\r\n1,500;3,500\r\n");
    // A separator that is asked for explicitly wins over the user locale.
    EXPECT_EQ(dot, "TIME,a\r\n1.500,3.500\r\n");
    EXPECT_EQ(resampled, "TIME;a\r\n1,500;3,500\r\n");
}

TEST_F(LogExports, filesReadByPythonCsvHoldTheSamples)
{
    theLogStore.tickCount = 9500;
    addSamples(freshStoreSlot(a, true, eLogSlotGroup::x32), 5, 0, {-5, 15, 25});  // ticks 0, 100, 200
    addSamples(freshStoreSlot(whole, true, eLogSlotGroup::x16), 6, 0, {1, 2});   // ticks 0, 500
    const eGraphPanelList list = listOf({a, whole});
    struct eCase {
        bool resampled;
        const char* decimal;
        char separator;
        const char* rows;
    };
    // When resampled, a sample holds for its whole period: the 1 of "whole" lasts from tick 0 to
    // 499 and so fills five steps of 100, then the 2 fills the next five. "a" ends after three
    // steps and is missing from there on. At channel rates a value appears once, on its own tick.
    const eCase cases[] = {
        {false, "", ';', "TIME|a|whole\n0.000|-0.500|1\n0.200|1.500|\n0.400|2.500|\n1.000||2\n"},
        {false, ".", ',', "TIME|a|whole\n0.000|-0.500|1\n0.200|1.500|\n0.400|2.500|\n1.000||2\n"},
        {true, ".", ',', "TIME|a|whole\n0.000|-0.500|1\n0.200|1.500|1\n0.400|2.500|1\n0.600|#####|1\n"
                         "0.800|#####|1\n1.000|#####|2\n1.200|#####|2\n1.400|#####|2\n1.600|#####|2\n"
                         "1.800|#####|2\n"},
        {true, "", ';', "TIME|a|whole\n0.000|-0.500|1\n0.200|1.500|1\n0.400|2.500|1\n0.600||1\n0.800||1\n"
                        "1.000||2\n1.200||2\n1.400||2\n1.600||2\n1.800||2\n"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(std::string(c.resampled ? "resampled " : "rates ") + c.separator);
        const std::string file = folder + "/export.csv";
        const eExportResult result = c.resampled
                                         ? exportCsvResampled(wxString::FromUTF8(file), list, 0, 9500, 100, false,
                                                              c.decimal, c.separator)
                                         : exportCsvAtChannelRates(wxString::FromUTF8(file), list, 0, 9500,
                                                                   c.decimal, c.separator);
        ASSERT_TRUE(result.ok) << str(result.message);
        EXPECT_EQ(pythonRows(file, c.separator), c.rows);
        const std::string bytes = eTestEnv::readFile(file);
        // Checked on the raw bytes because the csv module accepts other line ends too, so its rows
        // could not show that the file has CR LF. The 14 bytes are the whole header line.
        EXPECT_EQ(bytes.substr(0, 14), std::string("TIME") + c.separator + "a" + c.separator + "whole\r\n");
    }
    // A selection from 9000.7 to 120.2 exports ticks 120 .. 8999.
    addSamples(freshStoreSlot(whole, true, eLogSlotGroup::x16), 0, 110, std::vector<int32_t>(9000, 4));
    // "whole" now has a sample on each tick from 110 to 9109, so the number of rows depends on the
    // range alone.
    const eExportRange range = exportRange(true, 9000.7, 120.2, theLogStore.tickCount);
    const std::string file = folder + "/range.csv";
    ASSERT_TRUE(exportCsvAtChannelRates(wxString::FromUTF8(file), listOf({whole}), range.start, range.end, ".", ',').ok);
    const std::string rows = pythonRows(file, ',');
    EXPECT_EQ(rows.substr(0, 21), "TIME|whole\n0.240|4\n0.");
    EXPECT_EQ(rows.substr(rows.size() - 9), "17.998|4\n");
    // One header line and 9000 - 120 = 8880 rows.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 8880);
}

TEST_F(LogExports, failuresNameTheFileAndKeepTheOldOne)
{
    theLogStore.tickCount = 20000;
    addSamples(freshStoreSlot(whole, true, eLogSlotGroup::x16), 0, 0, std::vector<int32_t>(20000, 1234));
    const eGraphPanelList list = listOf({whole});
    // A folder nobody may create files in, root included.
    eExportResult result = exportCsvAtChannelRates("/proc/kestrel_export.csv", list, 0, 20000, ".", ',');
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(str(result.message), "File '/proc/kestrel_export.csv' could not be created.");
    // /dev/full can be opened, but writes to it fail for lack of space. This reaches the message
    // for a failed save, where /proc above reaches the one for a failed create.
    result = exportCsvResampled("/dev/full", list, 0, 20000, 1, false, ".", ',');
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(str(result.message), "File '/dev/full' could not be saved.");

    // A write that fails part-way (a file size limit) leaves the old file whole, and no temporary.
    const std::string file = folder + "/kept.csv";
    eTestEnv::writeFile(file, "the old export");
    // The size limit lasts for the life of a process, so it is set in a child and the test program
    // itself stays unlimited.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored the write returns an error, which the exporter has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{};
        // 20000 rows of about a dozen bytes are far more than 4096, so the failure comes in the
        // middle of the file.
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        const eExportResult r = exportCsvAtChannelRates(wxString::FromUTF8(file), list, 0, 20000, ".", ',');
        // The child reports through its exit status, since its test results would be lost to the
        // parent. _exit skips the exit handlers and buffers it inherited, which would otherwise
        // run or be written twice.
        _exit(!r.ok && str(r.message) == "File '" + file + "' could not be saved." ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so this has to hold before the next
    // check.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(eTestEnv::readFile(file), "the old export");
    std::string listing;
    eTestEnv::run("ls -A '" + folder + "'", &listing);
    // The -A option lists hidden names as well, so a leftover temporary file would show under such
    // a name too.
    EXPECT_EQ(listing, "kept.csv\n");
}

// The GPS channels a VBO file needs, and "a" (divider 10) for the graph.
class VboExport : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        folder = eTestEnv::freshFolder("vbo_export");
    }
    void TearDown() override
    {
        theLogStore.clear();
        eLogMapTest::TearDown();
    }
    // The tests call this themselves, because one of them needs a map without the height channel.
    // It also clears the store, so samples must be added after it.
    void load(bool withHeight)
    {
        std::string symbols = R"(<group name="GPS">
            <symbol name="gps.latitude" type="s32" divider="10000000"/>
            <symbol name="gps.longitude" type="s32" divider="10000000"/>
            <symbol name="gps.speed" type="s16" divider="10"/>
            <symbol name="gps.headingVehicle" type="s16" divider="10"/>)";
        if (withHeight)
            symbols += R"(<symbol name="gps.height" type="s16"/>)";
        symbols += R"(<symbol name="gps.numSatelites" type="u8"/><symbol name="a" type="s16" divider="10"/></group>)";
        ASSERT_TRUE(loadDefinition(definitionWith(symbols)));
        theLogStore.clear();
    }
    // Makes the slot anew on each call, so a second fill of the same channel replaces its samples.
    // The samples are signed whatever the channel's type.
    void fill(const char* name, eLogSlotGroup group, int freqCode, int32_t start, const std::vector<int32_t>& values)
    {
        addSamples(freshStoreSlot(g_logMap.findChannel(name), true, group), freqCode, start, values);
    }
    // Reads the file with the separate Python reader; its summary of blocks, columns and rows
    // checks the structure independently of the exporter.
    std::string readWithPeer(const std::string& file)
    {
        std::string output;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/vbo_reader.py '" +
                                    file + "'",
                                &output),
                  0)
            << output;
        return output;
    }
    eGraphPanelList graphWithA()
    {
        eGraphPanelList list("Tab");
        list.appendChannel(g_logMap.findChannel("a"));
        return list;
    }
    std::string folder;
};

TEST(VboTime, hoursKeepCountingPastADay)
{
    // A tick is 2 ms: 1234567 ticks are 2469.134 s, or 41 minutes and 9.134 seconds. 45000000
    // ticks are 25 hours, which must not wrap to 1.
    const std::pair<int64_t, const char*> cases[] = {
        {1234567, "004109.134"}, {0, "000000.000"}, {50, "000000.100"}, {45000000, "250000.000"},
        {1799999, "005959.998"}};
    for (const auto& c : cases)
        EXPECT_EQ(vboTimeField(c.first), c.second) << c.first;
}

TEST_F(VboExport, blocksAndRowsAsTheFormatHasThem)
{
    load(true);
    theLogStore.tickCount = 300;
    // At 5 Hz (100 ticks) from tick 0; a row every 50 ticks from tick 75: rows at 50, 100 .. 250.
    fill("gps.latitude", eLogSlotGroup::x32, 5, 0, {525000000, 525000000, 525000000});
    fill("gps.longitude", eLogSlotGroup::x32, 5, 0, {210000000, 210000000, 210000000});
    fill("gps.speed", eLogSlotGroup::x16, 5, 0, {1234, 0, -15});
    fill("gps.headingVehicle", eLogSlotGroup::x16, 5, 0, {900, 900, 900});
    fill("gps.height", eLogSlotGroup::x16, 5, 0, {-3, 120, 5});
    fill("gps.numSatelites", eLogSlotGroup::x8, 5, 0, {40, 7, 31});
    fill("a", eLogSlotGroup::x16, 5, 100, {25});
    const std::string file = folder + "/track.vbo";
    // The start of 75 is moved down to the step grid at 50, and the end of 300 is excluded, which
    // gives five rows. A GPS sample lasts 100 ticks, so rows 100 and 150 share the second one, and
    // rows 200 and 250 the third.
    const eExportResult result = exportVbo(wxString::FromUTF8(file), graphWithA(), 75, 300, 50, false, 0);
    ASSERT_TRUE(result.ok) << str(result.message);
    const std::string text = eTestEnv::readFile(file);
    const std::string data = text.substr(text.find("[data]\r\n") + 8);
    // Positions are in minutes, 52.5 x 60 = 3150 and 21 x 60 = 1260, with the sign of the
    // longitude reversed. Positive values carry a plus, zero carries no sign. The satellite count
    // stops at 31, so 40 becomes 31. "a" has its one sample at ticks 100 to 199, and the other
    // rows show it as missing.
    EXPECT_EQ(data, "000000.100 +3150.0000000 -1260.0000000 +123.400 +90.000 -3 31 #####\r\n"
                    "000000.200 +3150.0000000 -1260.0000000 0.000 +90.000 +120 7 +2.500\r\n"
                    "000000.300 +3150.0000000 -1260.0000000 0.000 +90.000 +120 7 +2.500\r\n"
                    "000000.400 +3150.0000000 -1260.0000000 -1.500 +90.000 +5 31 #####\r\n"
                    "000000.500 +3150.0000000 -1260.0000000 -1.500 +90.000 +5 31 #####\r\n");
    // The line goes on with text that is not compared, so its fixed beginning is checked apart
    // from the data.
    EXPECT_EQ(text.substr(0, 16), "File created on ");
    const eExportResult full = exportVbo("/dev/full", graphWithA(), 75, 300, 50, false, 0);
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(str(full.message), "File '/dev/full' could not be saved.");
    EXPECT_EQ(readWithPeer(file), "blocks: header, channel units, comments, module Information, column names, data\n"
                                  "columns: time, latitude, longitude, velocity kmh, heading, height, satellites, a\n"
                                  "rows: 5 of 8 fields\n"
                                  "first: 000000.100\n");
}

TEST_F(VboExport, rowsWithoutAnyValueAreLeftOut)
{
    load(true);
    theLogStore.tickCount = 1000;
    // The one sample lasts a single tick, and tick 500 lies on the grid of 50. That row is kept
    // for its one value, with the GPS columns marked as missing.
    fill("a", eLogSlotGroup::x16, 0, 500, {7});
    const std::string file = folder + "/sparse.vbo";
    ASSERT_TRUE(exportVbo(wxString::FromUTF8(file), graphWithA(), 0, 1000, 50, true, 0).ok);
    const std::string text = eTestEnv::readFile(file);
    EXPECT_EQ(text.substr(text.find("[data]\r\n") + 8), "000001.000 ##### ##### ##### ##### ##### ##### +0.700\r\n");
    // Nothing in the range: the blocks with an empty data section.
    ASSERT_TRUE(exportVbo(wxString::FromUTF8(file), graphWithA(), 0, 400, 50, true, 0).ok);
    const std::string empty = eTestEnv::readFile(file);
    // The last 8 characters are the section's heading with its line end, so nothing follows it.
    // The same path is used twice, which also shows that the second export replaces the first.
    EXPECT_EQ(empty.substr(empty.size() - 8), "[data]\r\n");
    EXPECT_EQ(readWithPeer(file), "blocks: header, channel units, comments, module Information, column names, data\n"
                                  "columns: time, latitude, longitude, velocity kmh, heading, height, satellites, a\n"
                                  "rows: 0\n");
}

// A GPS channel that the map does not have stops the export, whereas one that is in the map but
// has no samples gives "#####", as in the test above.
TEST_F(VboExport, aMissingGpsChannelWritesNoFile)
{
    load(false);
    theLogStore.tickCount = 100;
    const std::string file = folder + "/none.vbo";
    const eExportResult result = exportVbo(wxString::FromUTF8(file), graphWithA(), 0, 100, 50, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(str(result.message), "Channel gps.height is necessary to properly export .VBO format");
    // access reports 0 for a file that exists, so any other result means that nothing was left at
    // the path.
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

} // namespace
