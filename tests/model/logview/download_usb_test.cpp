// Log files on removable drives: which mount is listed, which files, and the cells their
// headers give, on files written by the log file peer into injected mount folders.
#include "model/logview/download_usb.h"
#include "core/log/log_packet_maker.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wxDateTime today(15, wxDateTime::Jun, 2024, 12, 0, 0);

// A 128-byte header as a device writes it, a reserved area, and a little body after it.
std::vector<uint8_t> deviceHeader(uint32_t records, uint16_t firmware, uint8_t reservedUnits,
                                  const std::vector<std::vector<uint8_t>>& counters,
                                  const std::vector<uint16_t>& values, size_t fileBytes = 0)
{
    std::vector<uint8_t> h = {0xEF, 0x65, 0x6D, 0x6C, 3, 2, 0x01, 0xD6};
    putBig32(h, records);
    putBig16(h, firmware);
    putBig16(h, 845);
    h.push_back(reservedUnits);
    h.push_back(uint8_t(counters.size()));
    h.push_back(uint8_t(values.size()));
    h.resize(32, 0);
    for (const auto& c : counters)
        h.insert(h.end(), c.begin(), c.end());
    for (uint16_t v : values)
        putBig16(h, v);
    h.resize(std::max<size_t>(h.size(), 128 + 16 * size_t(reservedUnits)), 0);
    h.resize(std::max(h.size(), fileBytes), 0);
    return h;
}

std::vector<uint8_t> counterRecord(uint32_t time, uint16_t bits, uint16_t count)
{
    std::vector<uint8_t> r;
    putBig32(r, time);
    putBig16(r, bits);
    putBig16(r, count);
    return r;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    eTestEnv::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

class UsbLogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = eTestEnv::freshFolder("usblogs");
        first = root + "/media/a";
        second = root + "/media/b";
        eTestEnv::run("mkdir -p '" + first + "' '" + second + "'");
        removableMountsSource = [this] { return std::vector<wxString>{first, second}; };
        eLogCounter hits;
        hits.name = "Hits";
        eLogCounter faults;
        faults.name = "Faults";
        faults.addBit("low", 0);
        faults.addBit("high", 2);
        eLogCounter idle;
        idle.name = "Idle";
        map.counters.add(hits);
        map.counters.add(faults);
        map.counters.add(idle);
        eLogHeaderVariable quarter;
        quarter.name = "Quarter";
        quarter.divider = 4;
        eLogHeaderVariable temperature;
        temperature.name = "Temp";
        eLogHeaderVariable raw;
        raw.name = "Raw";
        raw.isUnsigned = 1;
        map.headerVariables.add(quarter);
        map.headerVariables.add(temperature);
        map.headerVariables.add(raw);
    }
    void TearDown() override { removableMountsSource = systemRemovableMounts; }

    std::string root, first, second;
    eLogMap map;
};

TEST_F(UsbLogs, OnlyValidFilesOfTheFirstMountWithLogsAreListed)
{
    const auto valid = deviceHeader(1500 * 3 - 24 + 25 * 7, 193, 0,
                                    {counterRecord(1800, 0, 3), counterRecord(10, 5, 2), counterRecord(0, 0, 0)},
                                    {10, uint16_t(-7), 0xFFF0});
    writeBytes(first + "/20240312_0930_00.kvqlog", valid);
    writeBytes(first + "/LOG.KVQLOG", deviceHeader(0xFFFFFFFF, 200, 0, {}, {}));
    writeBytes(first + "/.hidden.kvqlog", deviceHeader(0, 10, 0, {}, {}));
    writeBytes(first + "/foreign.kvqlog", std::vector<uint8_t>(300, 0x41));
    // Sixteen counter records need 160 bytes from offset 32: one reserved unit is too little.
    writeBytes(first + "/outsize.kvqlog", deviceHeader(5, 1, 1, std::vector<std::vector<uint8_t>>(16, counterRecord(1, 1, 1)), {}));
    writeBytes(first + "/notes.txt", deviceHeader(5, 1, 0, {}, {}));
    writeBytes(second + "/20230101_0101_00.kvqlog", valid);

    eTraceCapture trace;
    const eUsbListing l = listUsbLogs(map, today);
    ASSERT_EQ(l.paths.size(), 5u);
    EXPECT_EQ(l.paths[0], wxString(first + "/.hidden.kvqlog"));
    ASSERT_EQ(l.rows.size(), 3u);
    // The last path in sort order first.
    EXPECT_EQ(l.rows[0].cells[usbFile], wxString(first + "/LOG.KVQLOG"));
    EXPECT_EQ(l.rows[1].cells[usbFile], wxString(first + "/20240312_0930_00.kvqlog"));
    EXPECT_EQ(l.rows[2].cells[usbFile], wxString(first + "/.hidden.kvqlog"));
    EXPECT_NE(l.trace.Find("LogFile: " + first + "/foreign.kvqlog -- INVALID\n"), wxNOT_FOUND);
    EXPECT_NE(l.trace.Find("LogFile: " + first + "/outsize.kvqlog -- user area outsize header boundary\n"),
              wxNOT_FOUND);
    EXPECT_NE(l.trace.Find(first + " REMOVABLE, 5 files\n"), wxNOT_FOUND);
    EXPECT_EQ(l.trace.Find(second), wxNOT_FOUND) << "the second mount is not looked at";

    const eUsbLogRow& row = l.rows[1];
    EXPECT_EQ(row.index, 1);
    const std::vector<std::string> expected = {"LABEL", "2", std::string(first + "/20240312_0930_00.kvqlog"),
                                               "12 Mar     9:30", "3:07", "19.3", "0.1 MB", "",
                                               "3X  1 min", "2X  <1 sec (low high)", "", "3", "-7", "65520"};
    ASSERT_EQ(row.cells.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::string(row.cells[i].utf8_str()), expected[i]) << "cell " << i;
    EXPECT_EQ(l.rows[0].cells[usbDuration], "???");
    EXPECT_EQ(l.rows[0].cells[usbDate], "01/01/2000     1:01");
    EXPECT_EQ(l.rows[0].cells[usbFirmware], "20.0");
    EXPECT_EQ(l.counterUsed, (std::vector<bool>{true, true, false}));
}

TEST_F(UsbLogs, LaterMountIsListedWhenTheFirstHoldsNone)
{
    writeBytes(second + "/x.kvqlog", deviceHeader(0, 10, 0, {}, {}));
    const eUsbListing l = listUsbLogs(map, today);
    ASSERT_EQ(l.rows.size(), 1u);
    EXPECT_EQ(l.rows[0].cells[usbFile], wxString(second + "/x.kvqlog"));
    EXPECT_NE(l.trace.Find(first + " REMOVABLE, 0 files\n"), wxNOT_FOUND);
}

TEST_F(UsbLogs, NoMountListsNothing)
{
    removableMountsSource = [] { return std::vector<wxString>(); };
    EXPECT_TRUE(listUsbLogs(map, today).rows.empty());
}

TEST(UsbLogCells, DurationsSizesDatesAndDividers)
{
    EXPECT_EQ(usbCounterDuration(24), "<1 sec");
    EXPECT_EQ(usbCounterDuration(25), "1 sec");
    EXPECT_EQ(usbCounterDuration(1487), "59 sec");
    EXPECT_EQ(usbCounterDuration(1488), "1 min");
    EXPECT_EQ(usbCounterDuration(1800), "1 min");
    EXPECT_EQ(usbCounterDuration(0xFFFFFFFF), "2863312 min");
    EXPECT_EQ(usbSizeText(40000), "0.1 MB");
    EXPECT_EQ(usbSizeText(3 * 1048576), "3.0 MB");
    EXPECT_EQ(usbDurationText(0), "0:00");
    EXPECT_EQ(usbDurationText(1476), "1:00");
    EXPECT_EQ(usbDurationText(0xFFFFFFFE), "2863311:32");
    EXPECT_EQ(usbDateText("/m/20240312_0930_00.kvqlog", today), "12 Mar     9:30");
    EXPECT_EQ(usbDateText("/m/20240615_1745.kvqlog", today), "today  17:45");
    EXPECT_EQ(usbDateText("/m/20221224_2305.kvqlog", today), "24/12/2022   23:05");
    eLogHeaderVariable v;
    v.divider = 4;
    EXPECT_EQ(usbHeaderVariableText(10, v), "3");
    EXPECT_EQ(usbHeaderVariableText(uint16_t(-10), v), "-2");
    v.divider = 1;
    EXPECT_EQ(usbHeaderVariableText(uint16_t(-10), v), "-10");
}

} // namespace
