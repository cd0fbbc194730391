/*
 * Checks the firmware's arithmetic against values worked by hand: position conversion, date
 * packing, fixed-point image scaling, generated test signals and lap times, and text dumps.
 * Scaling goes from tap tables, which hold a first source position and four weights per output
 * pixel, to packed colour words and then to images. One test drives the same steps through shared
 * source, table and destination buffers, where a source must be loaded before it is resampled and
 * the destination filled before it is stored. The signal and lap tests run on records of their own
 * and only read the global ones.
 */
#include "foundation/number_functions.h"
#include "foundation/trace.h"
#include "support/test_env.h"
#include "ui/emulator/firmware_functions.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Angles are whole numbers of 1e-7 degree, so 900000000 is 90 degrees. The model is a sphere of
// radius 6,371,000 m with x through latitude and longitude 0 and z through the pole.
TEST(FirmwareFunctions, GpsToCartesianAndBack)
{
    const Vec3 origin = gpsToCartesian(0, 0);
    EXPECT_DOUBLE_EQ(origin.x, 6371000.0);
    EXPECT_NEAR(origin.y, 0.0, 1e-9);
    EXPECT_NEAR(origin.z, 0.0, 1e-9);
    const Vec3 pole = gpsToCartesian(900000000, 0);
    EXPECT_NEAR(pole.z, 6371000.0, 1e-6);
    // The cosine of 90 degrees is not exactly 0 in doubles, and the radius magnifies the
    // remainder, hence a tolerance instead of equality.
    EXPECT_NEAR(pole.x, 0.0, 1e-6);
    // The last point lies one step from the 180 degree meridian, where an error across the line
    // would flip the longitude's sign.
    const eGpsPoint points[] = {{0, 0}, {473977000, 85417000}, {-338688000, 1512093000}, {-100, -1799999999}};
    for (const eGpsPoint& p : points) {
        const Vec3 v = gpsToCartesian(p.latitude, p.longitude);
        const eGpsPoint back = cartesianToGps(v.x, v.y, v.z);
        // One step of rounding is allowed, about 1.1 cm along a meridian.
        EXPECT_LE(std::abs(back.latitude - p.latitude), 1) << p.latitude;
        EXPECT_LE(std::abs(back.longitude - p.longitude), 1) << p.longitude;
    }
}

TEST(FirmwareFunctions, PackDateTime)
{
    eDateTimeRecord r;
    r.year = 2017, r.month = 1, r.day = 25, r.hour = 12, r.minute = 34, r.second = 56;
    const uint64_t v = packDateTime(r);
    EXPECT_EQ((v >> 16) & 0xFF, 56u);
    EXPECT_EQ((v >> 24) & 0xFF, 34u);
    EXPECT_EQ((v >> 32) & 0xFF, 12u);
    EXPECT_EQ((v >> 40) & 0xFF, 25u);
    // The month has only six bits, 48 to 53, because the year starts at bit 54; that leaves ten
    // bits for the year up to bit 63.
    EXPECT_EQ((v >> 48) & 0x3F, 1u);
    // The year's ten bits that fit above the month: 2017 - 1024.
    EXPECT_EQ(v >> 54, 993u);
}

TEST(FirmwareFunctions, ResamplerTables)
{
    // Lanczos at g = 0: first position 0, the weights shifted, the last 0.
    const std::vector<eResampleTap> l = lanczosTaps(10, 20);
    EXPECT_EQ(l[0].first, 0);
    EXPECT_EQ(l[0].weight[3], 0);
    // Weights are Q15 numbers: 32767, the largest signed 16-bit value, stands for 1 and 16384 for
    // one half.
    EXPECT_EQ(l[0].weight[0], 32767);
    // Bilinear 3 -> 5: positions 0, 0.5, 1, 1.5, 2.
    const std::vector<eResampleTap> b = bilinearTaps(5, 3);
    EXPECT_EQ(b[1].first, 0);
    EXPECT_EQ(b[1].weight[0], 16384);
    EXPECT_EQ(b[1].weight[1], 16384);
    EXPECT_EQ(b[4].first, 2);
    // An output of one pixel takes source position 0.
    const std::vector<eResampleTap> one = bilinearTaps(1, 800);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, 0);
    EXPECT_EQ(one[0].weight[0], 32767);
}

TEST(FirmwareFunctions, SumsAbove255AreStoredAs255)
{
    // A white pixel beside black ones: Lanczos overshoots next to the edge.
    std::vector<uint32_t> source(8 * 1, 0xFF000000u);
    for (int i = 4; i < 8; i++)
        source[size_t(i)] = 0xFFFFFFFFu;
    std::vector<uint32_t> out(15, 0);
    // The last argument picks the filter: true for Lanczos, false for bilinear.
    ASSERT_TRUE(resampleWords(source.data(), 8, 1, out.data(), 15, 1, true));
    for (uint32_t p : out)
        EXPECT_LE(p & 0xFF, 255u);
    uint32_t brightest = 0;
    for (uint32_t p : out)
        brightest = std::max(brightest, p & 0xFF);
    // Without the limit, a sum just past 255 would lose its upper bits and turn dark: 256 would be
    // stored as 0.
    EXPECT_EQ(brightest, 255u);
    // Sizes past the limit are refused.
    EXPECT_FALSE(resampleWords(source.data(), 8, 1, out.data(), 4001, 1, false));
}

TEST(FirmwareFunctions, BilinearScalingOfAnImage)
{
    wxImage source(2, 1);
    source.SetRGB(0, 0, 0, 0, 0);
    source.SetRGB(1, 0, 200, 100, 40);
    wxImage out(3, 1);
    // The destination's own size sets the scale: 2 to 3 pixels puts the middle one at position
    // 0.5.
    ASSERT_TRUE(scaleImageBilinear(out, source));
    // The middle is half of each: 100 (less the truncations of the fixed point).
    EXPECT_NEAR(out.GetRed(1, 0), 100, 1);
    EXPECT_NEAR(out.GetGreen(1, 0), 50, 1);
    EXPECT_NEAR(out.GetRed(2, 0), 200, 1);
    EXPECT_EQ(out.GetRed(0, 0), 0);
}

// The fixed point worked by hand: across, (v x 128 x w) >> 16 per tap with Q15 weights; down,
// the same on those sums, then >> 5. Source reds 0, 200, 100 over a row with one blue pixel;
// 5 x 3 takes positions 0, 0.5, 1, 1.5, 2 across and 0, 0.5, 1 down. An opaque alpha comes
// out as 254 (16,319 across, 8,159 down), 255 only where both blends are halves (16,320 and
// 8,160).
TEST(FirmwareFunctions, BilinearFixedPointExactly)
{
    wxImage source(3, 2, true);
    source.SetRGB(1, 0, 200, 0, 0);
    source.SetRGB(2, 0, 100, 0, 0);
    source.SetRGB(0, 1, 0, 0, 255);
    // Red 200 at full weight: (200 x 128 x 32767) >> 16 = 12799 across, (12799 x 32767) >> 16 =
    // 6399 down, and >> 5 gives 199. Halfway between 0 and 200 the sum across is 6400, then 3199
    // down and 99. Each shift drops its fraction, which is why the results sit just below the
    // exact blend.
    const int reds[3][5] = {{0, 99, 199, 149, 99}, {0, 50, 99, 75, 49}, {0, 0, 0, 0, 0}};
    const int blues[3][5] = {{0, 0, 0, 0, 0}, {127, 63, 0, 0, 0}, {254, 127, 0, 0, 0}};
    const int alphas[3][5] = {{254, 254, 254, 254, 254}, {254, 255, 254, 255, 254}, {254, 254, 254, 254, 254}};
    wxImage out(5, 3, false);
    ASSERT_TRUE(scaleImageBilinear(out, source));
    // Neither image had an alpha channel; the source counts as opaque and the scaling adds the
    // channel to the output.
    ASSERT_TRUE(out.HasAlpha());
    // The same through 0xAARRGGBB words.
    std::vector<uint32_t> words(6, 0xFF000000u), scaled(15, 0);
    words[1] |= 200u << 16;
    words[2] |= 100u << 16;
    words[3] |= 255u;
    ASSERT_TRUE(resampleWords(words.data(), 3, 2, scaled.data(), 5, 3, false));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(out.GetRed(x, y), reds[y][x]);
            EXPECT_EQ(out.GetGreen(x, y), 0);
            EXPECT_EQ(out.GetBlue(x, y), blues[y][x]);
            EXPECT_EQ(out.GetAlpha(x, y), alphas[y][x]);
            EXPECT_EQ(scaled[size_t(y * 5 + x)],
                      uint32_t(alphas[y][x]) << 24 | uint32_t(reds[y][x]) << 16 | uint32_t(blues[y][x]));
        }
}

// Writes the projected points to a CSV file and has a separate Python calculation check them, so
// that the formula is not tested against itself.
TEST(FirmwareFunctions, MercatorIsKeptForAnOutsideReader)
{
    const std::string folder = eTestEnv::buildDir() + "/test-output/dashboard_preview";
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "'"), 0);
    std::string csv = "latitude;longitude;x;y\n";
    const eGpsPoint points[] = {{0, 0}, {473977000, 85417000}, {-338688000, 1512093000}, {600000000, -1200000000}};
    for (const eGpsPoint& p : points) {
        double x = 0, y = 0;
        gpsToMercatorDouble(p, x, y);
        csv += std::to_string(p.latitude) + ";" + std::to_string(p.longitude) + ";" + std::to_string(x) + ";" +
               std::to_string(y) + "\n";
        float fx = 0, fy = 0;
        gpsToMercator(p, fx, fy);
        // Floats above 16,777,216 step by 2, and longitude 151.2 projects to about 16.8 million,
        // so an allowance of 1 alone would be too tight; the relative part adds about 168.
        EXPECT_NEAR(fx, x, std::fabs(x) * 1e-5 + 1);
        EXPECT_NEAR(fy, y, std::fabs(y) * 1e-5 + 1);
    }
    eTestEnv::writeFile(folder + "/mercator.csv", csv);
    std::string out;
    // The script skips the heading and recomputes both coordinates from the angles. The half
    // circumference is 20037508.34 for x but 20037508 for y; at latitude 60 that difference moves
    // y by about 0.14, well over the 0.01 allowed, so the two must not be unified. A failed
    // assertion ends the script with an error code, and its message reaches the test output
    // through the redirected error stream.
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " -c \"\nimport math,sys\nrows=open(sys.argv[1]).read().split()[1:]\n"
                                                 "for r in rows:\n"
                                                 " la,lo,x,y=map(float,r.split(';'))\n"
                                                 " ex=lo/1e7*20037508.34/180\n"
                                                 " ey=math.log(math.tan((90+la/1e7)*math.pi/360))/(math.pi/180)*20037508/180\n"
                                                 " assert abs(ex-x)<0.01 and abs(ey-y)<0.01,(r,ex,ey)\n"
                                                 "print('ok')\" '" +
                                folder + "/mercator.csv' 2>&1",
                            &out),
              0)
        << out;
    EXPECT_EQ(out, "ok\n");
}

// The ring's sample at running time t and the wave table's entry j, as the firmware defines them.
int ringSample(int t) { return int(std::cos(3.2 * M_PI * t / 50) * (std::sin(4 * M_PI * t / 50) * 100)); }
// The conversion to int truncates toward zero. Entry 1 is 0.675 x 0.249 x 50 = 8.4, stored as 8.
int waveEntry(int j) { return int(std::cos(13.2 * M_PI * j / 50) * (std::sin(4 * M_PI * j / 50) * 50)); }

TEST(FirmwareTestData, TheSignalAsItStartsAndAfterCalls)
{
    eTestSignal s;
    s.ring[7] = 99;  // the initialiser starts afresh
    initTestSignal(s);
    EXPECT_EQ(s.writeIndex, 0);
    // The ring counts as full from the start although it holds only zeros.
    EXPECT_EQ(s.fillCount, 50);
    EXPECT_EQ(s.ring[7], 0);
    EXPECT_EQ(s.wave[0], 0);
    EXPECT_EQ(s.wave[1], 8);
    for (int j = 0; j < 50; j++)
        EXPECT_EQ(s.wave[j], waveEntry(j)) << j;
    for (const eTestSignalRecord* set : {s.first, s.second})
        for (int i = 0; i < 64; i++) {
            EXPECT_EQ(set[i].value[0], 0.0f);
            EXPECT_EQ(set[i].value[1], 0.0f);
        }
    for (const eTestLapRecord& lap : s.laps) {
        EXPECT_EQ(lap.time, 11939u);
        EXPECT_EQ(lap.sector, 0u);
        // Year in the upper 16 bits, then month and day in a byte each: 0x07E1 is 2017, 0x01 is
        // January and 0x19 is 25.
        EXPECT_EQ(lap.date, 0x07E10119u);
        EXPECT_EQ(lap.date & 255, 25u);
        EXPECT_EQ(lap.date >> 8 & 255, 1u);
        EXPECT_EQ(lap.date >> 16, 2017u);
        EXPECT_EQ(lap.best, 3000u);
        EXPECT_EQ(lap.flags, 199);
    }
    // The global one is the same before anything runs.
    EXPECT_EQ(std::memcmp(testSignal().wave, s.wave, sizeof s.wave), 0);
    EXPECT_EQ(testSignal().fillCount, 50);

    struct eCase {
        int calls;
        uint16_t writeIndex;
        uint16_t counter;
        int filledThrough;  // ring entries 0 .. filledThrough - 1 hold t = 1 ..
    };
    // Only every fourth call stores a sample; the calls between just advance the counter. Nine
    // calls give two samples and a counter of 1, and 200 calls give 50 samples, which brings the
    // write index back to 0.
    const eCase cases[] = {{3, 0, 3, 0}, {4, 1, 0, 1}, {8, 2, 0, 2}, {9, 2, 1, 2}, {200, 0, 0, 50}};
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.calls);
        eTestSignal t;
        initTestSignal(t);
        for (int i = 0; i < c.calls; i++)
            updateTestSignal(t);
        EXPECT_EQ(t.writeIndex, c.writeIndex);
        EXPECT_EQ(t.calls, c.counter);
        EXPECT_EQ(t.fillCount, 50);
        EXPECT_EQ(t.time, c.calls / 4);
        for (int j = 0; j < 50; j++)
            EXPECT_EQ(t.ring[j], j < c.filledThrough ? ringSample(j + 1) : 0) << j;
    }
    // Worked by hand: t = 1 and t = 2.
    EXPECT_EQ(ringSample(1), 24);
    EXPECT_EQ(ringSample(2), 44);

    // 204 calls wrap: t = 51 overwrites the first entry.
    eTestSignal w;
    initTestSignal(w);
    // 204 / 4 = 51 samples, one more than the ring holds, so only entry 0 is replaced and the
    // write index ends at 1.
    for (int i = 0; i < 204; i++)
        updateTestSignal(w);
    EXPECT_EQ(w.ring[0], ringSample(51));
    EXPECT_EQ(w.ring[1], ringSample(2));
    EXPECT_EQ(w.writeIndex, 1);

    // A count below 50 grows by one a sample, to 50 at most.
    eTestSignal g;
    initTestSignal(g);
    g.fillCount = 48;
    for (int i = 0; i < 4; i++)
        updateTestSignal(g);
    EXPECT_EQ(g.fillCount, 49);
    // Eight more calls add two samples; the first brings the count from 49 to 50 and the second
    // must leave it there.
    for (int i = 0; i < 8; i++)
        updateTestSignal(g);
    EXPECT_EQ(g.fillCount, 50);
}

TEST(FirmwareTestData, LapTimesFromARandomSequence)
{
    // r1, r2 -> the time worked by hand: fraction of (r1 + r2) / 32768 x 500 + 10750, truncated.
    struct eCase {
        int r1, r2;
        uint16_t time;
    };
    // The first pair gives 16384 / 32768 = 0.5, and 0.5 x 500 + 10750 = 11000. Two draws of 32767
    // come to 1.99994, whose fraction gives 11249, the highest possible time. A sum of exactly
    // 32768 has fraction 0 and falls back to 10750.
    const eCase worked[] = {{16384, 0, 11000}, {100, 200, 10754}, {32767, 32767, 11249},
                            {8192, 0, 10875},  {0, 1, 10750},     {16384, 16384, 10750}};
    std::vector<int> sequence;
    std::vector<double> expected;
    for (const eCase& c : worked) {
        sequence.push_back(c.r1);
        sequence.push_back(c.r2);
        expected.push_back(c.time);
    }
    // Fills up the remaining laps with arbitrary but repeatable draws below 32768, with the
    // expected time taken from the same formula in doubles.
    for (int i = int(expected.size()); i < testLapTimeCount; i++) {
        const int r1 = (i * 7919) % 32768, r2 = (i * 104729) % 32768;
        sequence.push_back(r1);
        sequence.push_back(r2);
        const double q = (r1 + r2) / 32768.0;
        expected.push_back(std::trunc((q - std::floor(q)) * 500 + 10750));
    }
    size_t next = 0;
    eTestLapTimes r;
    // A wrong starting index shows that the fastest lap is worked out anew.
    r.fastest = 9;
    // The checked access throws if more numbers are drawn than were prepared, and the count below
    // confirms exactly two draws per lap. The returned reference is the record passed in, not a
    // copy.
    const eTestLapTimes& back = makeTestLapTimes(r, [&] { return sequence.at(next++); });
    EXPECT_EQ(&back, &r);
    EXPECT_EQ(next, size_t(2 * testLapTimeCount));
    EXPECT_EQ(r.count, 27);
    for (int i = 0; i < testLapTimeCount; i++)
        EXPECT_EQ(r.times[i], uint16_t(expected[size_t(i)])) << i;
    // The first of the smallest: 10750 at lap 4 (lap 5 ties it).
    EXPECT_EQ(r.fastest, 4);

    // The set made before start-up draws from the firmware's sequence seeded 1: 41, 18467, 6334,
    // 26500 ... gives 11032 and 10751 first.
    EXPECT_EQ(testLapTimes().count, 27);
    // 41 + 18467 = 18508, and 18508 / 32768 x 500 = 282.4, so 11032. The next pair sums to 32834,
    // just over one whole, and its small fraction adds only 1.
    EXPECT_EQ(testLapTimes().times[0], 11032);
    EXPECT_EQ(testLapTimes().times[1], 10751);
    EXPECT_EQ(testLapTime(0), 11032);
    // Lap numbers outside 0 to 26 give 0, which no generated lap can have, since the times start
    // at 10750.
    EXPECT_EQ(testLapTime(27), 0);
    EXPECT_EQ(testLapTime(-1), 0);
    int fastest = 0;
    for (int i = 1; i < 27; i++)
        if (testLapTimes().times[i] < testLapTimes().times[fastest])
            fastest = i;
    EXPECT_EQ(testLapTimes().fastest, fastest);
}

TEST(FirmwareTestData, AccessorsAndResets)
{
    EXPECT_EQ(testLapFlags(0), 199);
    EXPECT_EQ(testLapFlags(7), 199);
    // Eight laps have flags, numbers 0 to 7; the number after them gives 0.
    EXPECT_EQ(testLapFlags(8), 0);
    EXPECT_STREQ(trackName(), "Track name");
    EXPECT_LE(std::strlen(trackName()), size_t(trackNameMaxLength));
    EXPECT_EQ(trackNameMaxLength, 20);
    EXPECT_EQ(firmwareTimeoutLimit(), 4999);
    eSplitRecord split;
    // Some fields get other values first, so that the reset has something to undo. Unset splits
    // are -1, not 0, which keeps them apart from a split of zero length.
    split.start = 5, split.splits[3] = 7, split.state = 1;
    resetSplitRecord(split);
    EXPECT_EQ(split.start, 0);
    for (int32_t v : split.splits)
        EXPECT_EQ(v, -1);
    EXPECT_EQ(split.state, 255);
    eIntPoint p{3, -4};
    resetPoint(p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    eDateTimeRecord d;
    setDateTime(d, 2017, 1, 25, 12, 34, 56, 7);
    EXPECT_EQ(d.year, 2017);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 25);
    EXPECT_EQ(d.hour, 12);
    EXPECT_EQ(d.minute, 34);
    EXPECT_EQ(d.second, 56);
    EXPECT_EQ(d.tenths, 7);
    EXPECT_EQ(firmwareHooks::readButtons(), 0);
    EXPECT_EQ(firmwareHooks::writeFlash(0, nullptr, 0), 0);
}

TEST(FirmwareDumps, CoefficientTableLines)
{
    // Bilinear 3 -> 5 worked by hand, then taps with negative weights.
    std::vector<eResampleTap> taps = bilinearTaps(5, 3);
    // These weights add up to 32768, so the sum column reads 1.000; -1638 / 32768 is -0.04999 and
    // prints as -0.050. The full weight 32767 likewise rounds to 1.000.
    taps.push_back({7, {-1638, 18022, 18022, -1638}});
    const std::string lines = "0: 0 --  1.000,  0.000,  0.000,  0.000 --  1.000\n"
                              "1: 0 --  0.500,  0.500,  0.000,  0.000 --  1.000\n"
                              "2: 1 --  1.000,  0.000,  0.000,  0.000 --  1.000\n"
                              "3: 1 --  0.500,  0.500,  0.000,  0.000 --  1.000\n"
                              "4: 2 --  1.000,  0.000,  0.000,  0.000 --  1.000\n"
                              "5: 7 -- -0.050,  0.550,  0.550, -0.050 --  1.000\n";
    EXPECT_EQ(coefficientTableText(taps.data(), int(taps.size())), lines);
    EXPECT_EQ(coefficientTableText(taps.data(), 0), "");

    testing::internal::CaptureStdout();
    dumpCoefficientTableToStdout(taps.data(), int(taps.size()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), lines);

    // The trace file stores each line end as CR LF.
    const std::string path = eTestEnv::freshFolder("coefficients") + "/coefficients.trace";
    // A muted trace would leave the file without lines, so muting is lifted for the dump and the
    // earlier state put back afterwards.
    const bool muted = isTraceMuted();
    setTraceMuted(false);
    openTraceFile(path.c_str());
    dumpCoefficientTable(taps.data(), int(taps.size()));
    // Ends the trace to this file before it is read back, and keeps later trace output from going
    // into it.
    openTraceFile(nullptr);
    setTraceMuted(muted);
    std::string crlf;
    for (char c : lines)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(eTestEnv::readFile(path), crlf);
}

TEST(FirmwareDumps, VectorLanes)
{
    eVector128 v;
    // Lanes are little-endian: FE FF FF FF is -2 as one 32-bit lane but -2 and -1 as two 16-bit
    // ones. The final 0x80 sets the sign bit, which gives the smallest value in either width.
    const uint8_t bytes[16] = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0, 0, 0, 0, 0x80};
    std::memcpy(v.bytes, bytes, 16);
    EXPECT_EQ(vector32Text(v, "a"), "a: 1, -2, 4660, -2147483648, \n");
    EXPECT_EQ(vector16Text(v, "b"), "b: 1, 0, -2, -1, 4660, 0, 0, -32768, \n");
    // Numbers are padded to six characters, just enough for -32768, so that columns line up across
    // dumps.
    EXPECT_EQ(vector16WideText(v, "c"), "c:      1,      0,     -2,     -1,   4660,      0,      0, -32768, \n");
    // Bytes appear in memory order, low byte first, so 4660 or 0x1234 reads 34,12.
    EXPECT_EQ(vector16BytesText(v, "d"), "d: 01,00,  00,00,  FE,FF,  FF,FF,  34,12,  00,00,  00,00,  00,80,  \n");
    testing::internal::CaptureStdout();
    dumpVector32(v, "a");
    dumpVector16(v, "b");
    dumpVector16Wide(v, "c");
    dumpVector16Bytes(v, "d");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              vector32Text(v, "a") + vector16Text(v, "b") + vector16WideText(v, "c") + vector16BytesText(v, "d"));
}

TEST(FirmwareFunctions, ResamplerBuffers)
{
    wxImage plain(2, 1);
    plain.SetRGB(0, 0, 1, 2, 3);
    plain.SetRGB(1, 0, 250, 128, 0);
    // Pixels become 0xAARRGGBB words, and an image without an alpha channel is loaded as opaque.
    ASSERT_TRUE(loadResamplerSource(plain));
    ASSERT_EQ(resamplerSource().size(), 2u);
    EXPECT_EQ(resamplerSource()[0], 0xFF010203u);
    EXPECT_EQ(resamplerSource()[1], 0xFFFA8000u);
    wxImage withAlpha(2, 1);
    withAlpha.InitAlpha();
    withAlpha.SetRGB(1, 0, 9, 8, 7);
    // Pixel 0 stays black with alpha 7, which leaves only the alpha byte in its word; 200 is 0xC8.
    withAlpha.SetAlpha(0, 0, 7);
    withAlpha.SetAlpha(1, 0, 200);
    ASSERT_TRUE(loadResamplerSource(withAlpha));
    EXPECT_EQ(resamplerSource()[0], 0x07000000u);
    EXPECT_EQ(resamplerSource()[1], 0xC8090807u);
    // A refused load keeps the previous source: the resampling below still works on the two pixels
    // with alpha.
    EXPECT_FALSE(loadResamplerSource(wxImage(4001, 1)));

    // Tables only, then the buffers: 2 -> 3 takes positions 0, 0.5, 1.
    ASSERT_TRUE(buildBilinearTables(3, 1, 2, 1));
    ASSERT_EQ(resamplerXTable().size(), 3u);
    EXPECT_EQ(resamplerXTable()[1].weight[0], 16384);
    // Replaces the tables just built, as both filters share them.
    ASSERT_TRUE(buildLanczosTables(10, 1, 20, 1));
    EXPECT_EQ(resamplerXTable()[0].weight[3], 0);
    // Sizes the loaded source does not hold are refused.
    EXPECT_FALSE(resampleBilinearBuffers(3, 1, 2, 2));
    ASSERT_TRUE(resampleBilinearBuffers(3, 1, 2, 1));
    ASSERT_EQ(resamplerDestination().size(), 3u);
    // Alpha 7 through the fixed point: (7 x 128 x 32767) >> 16 = 447 across, 223 down, >> 5.
    EXPECT_EQ(resamplerDestination()[0] >> 24, 6u);

    // This is the shared destination itself, not a copy, so filling it by hand stands in for a
    // resampling of 16 x 16 = 256 words.
    std::vector<uint32_t>& out = resamplerDestination();
    out.assign(256, 0);
    out[0] = 0x80112233u;
    out[255] = 0xFF445566u;
    wxImage icon(16, 16);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(storeResamplerResult(icon));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "test\n");
    ASSERT_TRUE(icon.HasAlpha());
    EXPECT_EQ(icon.GetRed(0, 0), 0x11);
    EXPECT_EQ(icon.GetGreen(0, 0), 0x22);
    EXPECT_EQ(icon.GetBlue(0, 0), 0x33);
    EXPECT_EQ(icon.GetAlpha(0, 0), 0x80);
    // Word 255 belongs to the last pixel, 15 x 16 + 15, which confirms the row by row order.
    EXPECT_EQ(icon.GetBlue(15, 15), 0x66);
    wxImage other(8, 2);
    testing::internal::CaptureStdout();
    // An image smaller than the buffer is accepted: 8 x 2 needs only 16 of the 256 words. Nothing
    // is printed this time, unlike for the 16 x 16 image.
    ASSERT_TRUE(storeResamplerResult(other));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Fewer words than pixels: refused, the image untouched.
    wxImage large(17, 16);
    EXPECT_FALSE(storeResamplerResult(large));
    EXPECT_FALSE(large.HasAlpha());
}
}  // namespace
