// The track data export over a store the tests fill: sample counts of tick ranges, the byte
// layout of a record (power unit by parity, GPS fix held, truncation), the header text, the
// companions read back by a Python reader with its own codec decoder, and failures reported.
#include "model/logview/log_store_fill.h"
#include "model/logview/track_log_export.h"
#include "core/log/log_store.h"
#include "foundation/text_export.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Every channel the export reads, with the names the device's log map gives them.
std::vector<std::string> intChannelNames()
{
    // Being listed gives a channel a code, not samples: fillTrack leaves gps.accY, ecu.injPW and
    // the outputs' voltages unfilled, so the export meets known channels without data as well.
    std::vector<std::string> names = {"ecu.rpm",      "ecu.tps",       "ecu.iat",     "ecu.map",     "ecu.injPW",
                                      "ecu.analog1",  "ecu.analog2",   "ecu.analog3", "ecu.analog4", "ecu.speed",
                                      "ecu.oilTemp",  "ecu.oilPress",  "ecu.fuelPress", "ecu.clt",   "ecu.lambda1",
                                      "ecu.gear",     "ecu.battery",   "ecu.errorFlags"};
    for (const char* unit : {"kvq1", "kvq2"}) {
        for (const char* s : {".status", ".totalCurrent", ".battery", ".boardTemperatureL", ".boardTemperatureR"})
            names.push_back(std::string(unit) + s);
        for (int n = 1; n <= 16; ++n) {
            for (const char* s : {"status", "active", "current", "voltage"})
                names.push_back(std::string(unit) + ".o" + std::to_string(n) + "." + s);
        }
    }
    for (const char* s : {"latitude", "longitude", "speed", "fusionStatus", "status", "accX", "accY", "accZ"})
        names.push_back(std::string("gps.") + s);
    return names;
}
const char* const tyreNames[] = {"qln.tireTempFL", "qln.tireTempFR", "qln.tireTempRL", "qln.tireTempRR"};

// Fixture that puts a test layout into the global log store, with its own map from channel names
// to codes. fill and fillWide write samples and keep a copy of them, so that writeValues can give
// the Python reader the inputs themselves and not something derived from the export.
class TrackLogExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = theLogStore.layout();
        theLogStore.clear();
        // 32-bit channels on even codes, the 16-byte ones each on a code of its own from 600.
        const std::vector<std::string> names = intChannelNames();
        // The list has 164 names, 18 + 2 x (5 + 16 x 4) + 8, so these codes run from 0 to 326 and
        // cannot meet the wide ones at 600, 608, 616 and 624. A longer list must stay below 600.
        for (size_t i = 0; i < names.size(); ++i)
            codes[names[i]] = uint16_t(2 * i);
        for (int t = 0; t < 4; ++t)
            codes[tyreNames[t]] = uint16_t(600 + 8 * t);
        eLogStoreLayout l = previous;
        // The lookup captures this and reads codes at each call, so the layout must not stay in
        // the store after the fixture is destroyed. A name without a code gives logNoChannel.
        l.findChannel = [this](const wxString& name) -> uint16_t {
            const auto it = codes.find(name.utf8_string());
            return it == codes.end() ? logNoChannel : it->second;
        };
        theLogStore.setLayout(l);
        folder = eTestEnv::freshFolder("track_export");
    }
    void TearDown() override
    {
        theLogStore.clear();
        theLogStore.setLayout(previous);
    }
    // One value a sample step (25 Hz) from tick 0; the store as long as the longest channel.
    void fill(const std::string& name, const std::vector<int32_t>& values)
    {
        addSamples(freshStoreSlot(codes.at(name), true, eLogSlotGroup::x32), 4, 0, values);
        values_[name] = values;
        grow(values.size());
    }
    void fillWide(const std::string& name, const std::vector<std::array<uint8_t, 16>>& values)
    {
        addWideSamples(freshStoreSlot(codes.at(name), false, eLogSlotGroup::x128), 4, 0, values);
        wide[name] = values;
        grow(values.size());
    }
    void grow(size_t steps)
    {
        // The length only grows: filling a channel of 3 steps after one of 300 must not cut the
        // store short for the longer one.
        theLogStore.tickCount = std::max<int32_t>(theLogStore.tickCount, int32_t(steps) * logTicksPerFrame);
    }

    // The fixture: an engine speed ramp, gears, signed ECU values, two power units that differ,
    // a GPS fix with a gap, tyre bytes.
    void fillTrack(int steps)
    {
        auto series = [steps](auto f) {
            std::vector<int32_t> v(static_cast<size_t>(steps));
            for (int s = 0; s < steps; ++s)
                v[size_t(s)] = f(s);
            return v;
        };
        fill("ecu.rpm", series([](int s) { return 900 + 113 * s; }));
        fill("ecu.gear", series([](int s) { return s / 8 % 7; }));
        // The values run from -600 to -8 over steps 0 to 16 and are positive from step 17, so both
        // signs go through the division and the narrowing to a byte.
        fill("ecu.tps", series([](int s) { return 37 * s - 600; }));  // negative at first
        fill("ecu.iat", series([](int s) { return 255 + s; }));
        fill("ecu.map", series([](int s) { return 1013 * (s + 1); }));
        fill("ecu.speed", series([](int s) { return -5 + 40 * s; }));
        fill("ecu.oilPress", series([](int s) { return 350 - 11 * s; }));
        fill("ecu.fuelPress", series([](int s) { return 300000 + s; }));
        fill("ecu.lambda1", series([](int s) { return 1000 - 7 * s; }));
        fill("ecu.battery", series([](int s) { return 1380 + s; }));
        fill("ecu.errorFlags", series([](int s) { return 0x8001 << (s % 3); }));
        fill("ecu.clt", series([](int s) { return -400 + 17 * s; }));
        // The units' values must differ at the same step, or a record taken from the wrong unit
        // would pass: status is 10 to 12 for kvq1 and 20 to 22 for kvq2.
        for (int u = 1; u <= 2; ++u) {
            const std::string unit = "kvq" + std::to_string(u);
            fill(unit + ".status", series([u](int s) { return u * 10 + s % 3; }));
            fill(unit + ".boardTemperatureL", series([u](int s) { return 200 + u + s; }));
            fill(unit + ".boardTemperatureR", series([u](int s) { return 251 + u; }));
            fill(unit + ".totalCurrent", series([u](int s) { return 300 * u + s; }));
            for (int n = 1; n <= 16; ++n) {
                const std::string o = unit + ".o" + std::to_string(n) + ".";
                fill(o + "status", series([n, u](int s) { return (n + s + u) % 4; }));
                fill(o + "active", series([n](int s) { return (n + s) % 2; }));
                // 29 is odd, so 29 * n has a different low byte for each of the 16 outputs, and a
                // current written to another output's place shows even though one byte is kept.
                fill(o + "current", series([n, u](int s) { return 1000 * u + 29 * n + s; }));
            }
        }
        // Latitude and longitude both fall to 0 for steps 10 to 13, which stands for a lost fix.
        // At step 0 the four latitude bytes 1E 6A 3B 20 all differ, so a wrong byte order shows.
        fill("gps.latitude", series([](int s) { return s >= 10 && s < 14 ? 0 : 0x1E6A3B20 + s; }));
        fill("gps.longitude", series([](int s) { return s >= 10 && s < 14 ? 0 : -0x00AB1234 - s; }));
        fill("gps.speed", series([](int s) { return 3000 + s; }));
        fill("gps.status", series([](int s) { return s % 8; }));
        fill("gps.fusionStatus", series([](int s) { return s % 4; }));
        fill("gps.accX", series([](int s) { return -300 + s; }));
        fill("gps.accZ", series([](int s) { return 981; }));
        for (int t = 0; t < 4; ++t) {
            std::vector<std::array<uint8_t, 16>> v(static_cast<size_t>(steps));
            // The sum is cut to a byte and wraps: tyre 3, byte 15 at step 3 is 120 + 45 + 3 + 101
            // = 269, stored as 13.
            for (int s = 0; s < steps; ++s)
                for (int b = 0; b < 16; ++b)
                    v[size_t(s)][size_t(b)] = uint8_t(40 * t + 3 * b + s + 101);
            fillWide(tyreNames[t], v);
        }
    }
    // The values as JSON for the Python reader.
    void writeValues(const std::string& path, int steps)
    {
        // The text is put together without escaping, which holds while channel names are letters,
        // digits and dots. The # keeps the step count apart from the channel names.
        std::string json = "{\"#steps\": " + std::to_string(steps);
        for (const auto& [name, v] : values_) {
            json += ",\n\"" + name + "\": [";
            for (size_t i = 0; i < v.size(); ++i)
                json += (i ? "," : "") + std::to_string(v[i]);
            json += "]";
        }
        for (const auto& [name, v] : wide) {
            json += ",\n\"" + name + "\": [";
            for (size_t i = 0; i < v.size(); ++i) {
                json += i ? ",[" : "[";
                for (size_t b = 0; b < 16; ++b)
                    json += (b ? "," : "") + std::to_string(v[i][b]);
                json += "]";
            }
            json += "]";
        }
        eTestEnv::writeFile(path, json + "}\n");
    }

    eLogStoreLayout previous;
    std::map<std::string, uint16_t> codes;
    std::map<std::string, std::vector<int32_t>> values_;
    std::map<std::string, std::vector<std::array<uint8_t, 16>>> wide;
    std::string folder;
};

} // namespace

// The first tick is rounded down to a step and the last one, which is exclusive, is rounded up,
// with 20 ticks to a step. 0 to 41 therefore touches steps 0, 1 and 2, while 39 to 40 touches step
// 1 alone and starts with 900 + 113 = 1013.
TEST_F(TrackLogExport, rangesGiveTheirSampleCounts)
{
    fillTrack(60);
    struct eCase {
        int32_t first, last;
        size_t samples;
        int firstRpm;  // engine speed of the first sample: its step
    };
    const eCase cases[] = {
        {0, 39, 2, 900},        {0, 40, 2, 900},   {0, 41, 3, 900},
        {100, 1000, 45, 900 + 113 * 5},  // steps 5 .. 49
        {0, 0, 0, 0},           {39, 40, 1, 900 + 113},
    };
    for (const eCase& c : cases) {
        const std::vector<eTrackLogSample> s = buildTrackLogSamples(theLogStore, c.first, c.last);
        ASSERT_EQ(s.size(), c.samples) << c.first << ".." << c.last;
        if (c.samples == 0)
            continue;
        // The shift binds tighter than the or, so this joins the low byte and the high byte: at
        // step 5 the engine speed is 1465, 0x05B9, stored as B9 05.
        EXPECT_EQ(s[0].bytes[0] | s[0].bytes[1] << 8, c.firstRpm) << c.first << ".." << c.last;
    }
}

TEST_F(TrackLogExport, recordBytesFollowTheLayout)
{
    fillTrack(20);
    const std::vector<eTrackLogSample> s = buildTrackLogSamples(theLogStore, 0, 400);
    ASSERT_EQ(s.size(), 20u);
    const auto& r0 = s[0].bytes;
    const auto& r3 = s[3].bytes;
    // ECU at step 3: rpm 1239 LE; tps (111 - 600) / 10 = -48 -> 0xD0; map 4052 / 10 = 405 LE.
    EXPECT_EQ(r3[0], 1239 & 0xFF);
    EXPECT_EQ(r3[1], 1239 >> 8);
    EXPECT_EQ(r3[2], 0xD0);
    EXPECT_EQ(r3[3], 25);  // 258 / 10
    EXPECT_EQ(r3[4], 405 & 0xFF);
    EXPECT_EQ(r3[5], 405 >> 8);
    EXPECT_EQ(r0[16], 0x00);  // speed -5 / 10 truncates to 0, not -1
    EXPECT_EQ(r0[17], 0x00);
    EXPECT_EQ(r3[20], uint8_t((350 - 33) * 16 / 100));  // 50
    EXPECT_EQ(r3[21], uint8_t(int64_t(300003) * 16 / 100));  // low byte of 48000
    EXPECT_EQ(r3[26], uint8_t((1000 - 21) * 128 / 1000));     // 125
    EXPECT_EQ(r3[22], uint8_t(-349 / 10));                    // -34 low byte 0xDE
    EXPECT_EQ(r3[23], 0xFF);
    EXPECT_EQ(r3[32], 0);
    EXPECT_EQ(s[17].bytes[32], 2);
    // The factor 10 is applied before the division: 13830 / 27 is 512, while dividing first would
    // give 51 * 10 = 510.
    EXPECT_EQ(r3[34], (1383 * 10 / 27) & 0xFF);
    EXPECT_EQ(r3[18], 0);
    EXPECT_EQ(r3[24], 0);
    // Power unit: even samples kvq1 (status 10 + s % 3), odd kvq2 (20 + s % 3).
    EXPECT_EQ(r0[56], 10);
    EXPECT_EQ(r3[56], 20);
    EXPECT_EQ(s[4].bytes[56], 11);
    EXPECT_EQ(r3[57], (600 + 3) & 0xFF);
    EXPECT_EQ(r3[59], 205);  // temperature L 202 + 3
    EXPECT_EQ(r3[60], 253);
    EXPECT_EQ(r3[61], (205 + 253) / 2);
    // Outputs 1 and 2 at step 3 of kvq2: status (1+3+2)%4 = 2, active 0; status 3, active 1.
    EXPECT_EQ(r3[64], (2 << 5) | (0 << 4) | (3 << 1) | 1);
    // One byte for each output's current, from 88 for output 1 to 103 for output 16: 2032 is
    // 0x07F0 and leaves F0, 2467 is 0x09A3 and leaves A3.
    EXPECT_EQ(r3[88], (2000 + 29 + 3) & 0xFF);
    EXPECT_EQ(r3[103], (2000 + 29 * 16 + 3) & 0xFF);
    for (int b = 62; b < 64; ++b)
        EXPECT_EQ(r3[size_t(b)], 0) << b;
    // GPS, big-endian.
    EXPECT_EQ(r3[120], 0x1E);
    EXPECT_EQ(r3[123], 0x23);
    EXPECT_EQ(r3[124], 0xFF);  // -0x00AB1237
    EXPECT_EQ(r3[125], 0x54);
    EXPECT_EQ(r3[128], (3003 >> 8));
    EXPECT_EQ(r3[129], 3003 & 0xFF);
    EXPECT_EQ(r3[135], (3 << 3) | 3);
    EXPECT_EQ(r3[146], 0xFE);  // -297 = 0xFED7
    EXPECT_EQ(r3[147], 0xD7);
    EXPECT_EQ(r3[148], 0);     // accY has no data
    EXPECT_EQ(r3[151], 981 & 0xFF);
    // Tyres: each byte halved.
    EXPECT_EQ(r3[152], (101 + 3) >> 1);
    // The byte has wrapped before it is halved: 269 is stored as 13 and gives 6, while halving the
    // full sum would give 134.
    EXPECT_EQ(r3[215], uint8_t(120 + 45 + 3 + 101) >> 1);
}

TEST_F(TrackLogExport, aLostGpsFixRepeatsTheLastOne)
{
    fillTrack(20);
    const std::vector<eTrackLogSample> s = buildTrackLogSamples(theLogStore, 0, 400);
    ASSERT_EQ(s.size(), 20u);
    for (int i = 10; i < 14; ++i) {
        // Bytes 120 to 127 hold the latitude and then the longitude, four bytes each, so both are
        // compared with sample 9, the last one before the gap.
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(s[size_t(i)].bytes[size_t(120 + b)], s[9].bytes[size_t(120 + b)]) << i << " " << b;
    }
    EXPECT_EQ(s[9].bytes[123], 0x29);
    EXPECT_EQ(s[14].bytes[123], 0x2E);
}

// With no earlier fix there is nothing to repeat, so the leading samples hold 0. The longitude has
// no samples here: a latitude other than 0 is enough for sample 2 to show its value.
TEST_F(TrackLogExport, noFixYetGivesZero)
{
    fill("gps.latitude", {0, 0, 5});
    const std::vector<eTrackLogSample> s = buildTrackLogSamples(theLogStore, 0, 60);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].bytes[123], 0);
    EXPECT_EQ(s[2].bytes[123], 5);
}

// An empty range counts as success: the header is still complete, with empty arrays and its
// closing guard.
TEST_F(TrackLogExport, emptyLogWritesEmptyArrays)
{
    const std::string path = folder + "/Empty.h";
    const eTrackLogResult r = writeTrackLogDataHeader(theLogStore, path, 0, 0);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.samples, 0u);
    const std::string header = eTestEnv::readFile(path);
    EXPECT_NE(header.find("const uint32_t TLD_SAMPLE_CNT = 0;\r\n"), std::string::npos);
    EXPECT_NE(header.find("[TLD_FRAME_CNT][8] = {\r\n};\r\n\r\n#endif /* TRACKLOGDATA_H_ */\r\n"), std::string::npos);
    EXPECT_EQ(eTestEnv::readFile(path + ".bin"), "");
    EXPECT_EQ(eTestEnv::readFile(path + ".cmpr"), "");
    EXPECT_EQ(eTestEnv::readFile(path + "h"), "const uint8_t g_compressedData[0] = {\n};\n");
}

TEST_F(TrackLogExport, filesReadBackByTheCompilerAndThePythonReader)
{
    fillTrack(300);  // 12 s, gaps and ramps: enough for long references in the codec
    const std::string kept = eTestEnv::buildDir() + "/test-output/track_export";
    // The folder stays after the run, so what an earlier run left is removed first; otherwise an
    // old file could pass for one that was not written.
    std::filesystem::remove_all(kept);
    std::filesystem::create_directories(kept);
    const std::string path = kept + "/TrackLogData.h";
    const eTrackLogResult r = writeTrackLogDataHeader(theLogStore, path, 0, theLogStore.tickCount);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.samples, 300u);

    const std::string header = eTestEnv::readFile(path);
    // rfind with position 0 matches at the start of the text or not at all. The list gives 7 + 8 +
    // 8 + 4 + 8 = 35 frames, but a record has 27, which is 216 bytes: ids 0x668 and 0x670 take
    // turns in the same eight frames, one for each power unit, as the sample's parity decides.
    EXPECT_EQ(header.rfind("#ifndef TRACKLOGDATA_H_\r\n#define TRACKLOGDATA_H_\r\n\r\n#include <stdint.h>\r\n\r\n"
                           "const uint32_t TLD_SAMPLE_CNT = 300;\r\nconst uint32_t TLD_FRAME_CNT = 27;\r\n"
                           "const uint32_t TLD_ID_CNT = 5;\r\n\r\nuint32_t TrackLogDataID[TLD_ID_CNT][2] = {\r\n"
                           "\t{ 7, 0x600 },\r\n\t{ 8, 0x668 },\r\n\t{ 8, 0x670 },\r\n\t{ 4, 0x400 },\r\n"
                           "\t{ 8, 0x420 },\r\n};\r\n\r\n",
                           0),
              0u);
    // The first sample's first frame: rpm 900, tps -60 -> 196, iat 25, map 101.
    EXPECT_NE(header.find("= {\r\n\t{\r\n\t\t{ 132, 3, 196, 25, 101, 0, 0, 0 },\r\n"), std::string::npos);

    // The compiler reads both C files.
    std::string output;
    EXPECT_EQ(eTestEnv::run("gcc -x c++ -fsyntax-only '" + path + "'", &output), 0) << output;
    // The array file has no include of its own, so a small source on standard input brings in
    // stdint.h first; gcc needs -x there, since standard input has no file suffix to go by.
    EXPECT_EQ(eTestEnv::run("printf '#include <stdint.h>\\n#include \"" + path + "h\"\\n' | gcc -x c++ -fsyntax-only -",
                            &output),
              0)
        << output;

    // The array file holds the same text writeBytesAsCArray gives for the compressed bytes.
    const std::string cmpr = eTestEnv::readFile(path + ".cmpr");
    ASSERT_FALSE(cmpr.empty());
    EXPECT_LT(cmpr.size(), size_t(300 * 216));
    wxString expectedArray;
    appendBytesAsCArray(expectedArray, "g_compressedData", reinterpret_cast<const uint8_t*>(cmpr.data()),
                        uint32_t(cmpr.size()));
    EXPECT_EQ(eTestEnv::readFile(path + "h"), expectedArray.utf8_string());

    writeValues(kept + "/values.json", 300);
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/track_data_reader.py '" +
                                path + "' '" + kept + "/values.json'",
                            &output),
              0)
        << output;
    EXPECT_EQ(output, "ok 300\n");
}

TEST_F(TrackLogExport, everyFileThatFailsIsNamedAndTheOthersAreWritten)
{
    fillTrack(5);
    // A folder where the raw companion should be: that file alone cannot be written.
    const std::string path = folder + "/Blocked.h";
    std::filesystem::create_directories(path + ".bin");
    // The file inside makes the folder one that cannot simply be replaced, and reading it at the
    // end shows that the export left it alone.
    eTestEnv::writeFile(path + ".bin/keep", "x");
    const eTrackLogResult r = writeTrackLogDataHeader(theLogStore, path, 0, theLogStore.tickCount);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.Find(wxString::FromUTF8(path + ".bin")), wxNOT_FOUND) << r.message;
    EXPECT_EQ(r.message.Find(wxString::FromUTF8(path + ".cmpr")), wxNOT_FOUND) << r.message;
    EXPECT_NE(eTestEnv::readFile(path).find("TLD_SAMPLE_CNT = 5;"), std::string::npos);
    EXPECT_FALSE(eTestEnv::readFile(path + ".cmpr").empty());
    EXPECT_EQ(eTestEnv::readFile(path + ".bin/keep"), "x");

    // A folder that does not exist: all four named.
    const std::string missing = folder + "/no/such/Track.h";
    const eTrackLogResult all = writeTrackLogDataHeader(theLogStore, missing, 0, theLogStore.tickCount);
    EXPECT_FALSE(all.ok);
    int lines = 0;
    for (const std::string& suffix : {std::string(), std::string(".bin"), std::string(".cmpr"), std::string("h")}) {
        // The closing quote is part of the search, since the bare header path is also the
        // beginning of the three companion paths and would be found in their lines.
        EXPECT_NE(all.message.Find(wxString::FromUTF8(missing + suffix + "'")), wxNOT_FOUND) << suffix;
        ++lines;
    }
    EXPECT_EQ(all.message.Freq('\n'), lines - 1);
}

TEST_F(TrackLogExport, anInterruptedExportLeavesTheOlderFilesWhole)
{
    fillTrack(40);
    const std::string path = folder + "/Track.h";
    const std::array<std::string, 4> files = {path, path + ".bin", path + ".cmpr", path + "h"};
    for (const std::string& f : files)
        eTestEnv::writeFile(f, "older " + f);
    // The header alone is far past the limit; the companions too.
    const int status = eTestEnv::runWithFileSizeLimit(1024, [&] {
        const eTrackLogResult r = writeTrackLogDataHeader(theLogStore, path, 0, theLogStore.tickCount);
        // The whole condition comes before the ?, so 0 means that the export failed and named the
        // header.
        return !r.ok && r.message.Find(wxString::FromUTF8("'" + path + "'")) != wxNOT_FOUND ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    for (const std::string& f : files)
        EXPECT_EQ(eTestEnv::readFile(f), "older " + f);
    // The listing has to be exactly the four names: a temporary file left by the failed export
    // would appear here.
    EXPECT_EQ(eTestEnv::folderListing(folder), "Track.h\nTrack.h.bin\nTrack.h.cmpr\nTrack.hh\n");
    // The same export without the limit succeeds and passes 1,024 bytes, which shows that the
    // limit was the cause of the failure above.
    const eTrackLogResult r = writeTrackLogDataHeader(theLogStore, path, 0, theLogStore.tickCount);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_GT(eTestEnv::readFile(path).size(), 1024u);
}

// Needs no fixture, since the names are made from the path alone. The last one takes an h without
// a dot, so TrackLogData.h becomes TrackLogData.hh.
TEST(TrackLogCompanions, areNamedAfterTheHeader)
{
    const std::array<wxString, 3> c = trackLogCompanions("/x/TrackLogData.h");
    EXPECT_EQ(c[0], "/x/TrackLogData.h.bin");
    EXPECT_EQ(c[1], "/x/TrackLogData.h.cmpr");
    EXPECT_EQ(c[2], "/x/TrackLogData.hh");
}
