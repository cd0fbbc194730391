#include "foundation/number_functions.h"
#include "support/test_env.h"
#include "ui/emulator/firmware_functions.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
TEST(FirmwareFunctions, GpsToCartesianAndBack)
{
    const Vec3 origin = gpsToCartesian(0, 0);
    EXPECT_DOUBLE_EQ(origin.x, 6371000.0);
    EXPECT_NEAR(origin.y, 0.0, 1e-9);
    EXPECT_NEAR(origin.z, 0.0, 1e-9);
    const Vec3 pole = gpsToCartesian(900000000, 0);
    EXPECT_NEAR(pole.z, 6371000.0, 1e-6);
    EXPECT_NEAR(pole.x, 0.0, 1e-6);
    const eGpsPoint points[] = {{0, 0}, {473977000, 85417000}, {-338688000, 1512093000}, {-100, -1799999999}};
    for (const eGpsPoint& p : points) {
        const Vec3 v = gpsToCartesian(p.latitude, p.longitude);
        const eGpsPoint back = cartesianToGps(v.x, v.y, v.z);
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
    ASSERT_TRUE(resampleWords(source.data(), 8, 1, out.data(), 15, 1, true));
    for (uint32_t p : out)
        EXPECT_LE(p & 0xFF, 255u);
    uint32_t brightest = 0;
    for (uint32_t p : out)
        brightest = std::max(brightest, p & 0xFF);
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
    const int reds[3][5] = {{0, 99, 199, 149, 99}, {0, 50, 99, 75, 49}, {0, 0, 0, 0, 0}};
    const int blues[3][5] = {{0, 0, 0, 0, 0}, {127, 63, 0, 0, 0}, {254, 127, 0, 0, 0}};
    const int alphas[3][5] = {{254, 254, 254, 254, 254}, {254, 255, 254, 255, 254}, {254, 254, 254, 254, 254}};
    wxImage out(5, 3, false);
    ASSERT_TRUE(scaleImageBilinear(out, source));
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
        EXPECT_NEAR(fx, x, std::fabs(x) * 1e-5 + 1);
        EXPECT_NEAR(fy, y, std::fabs(y) * 1e-5 + 1);
    }
    eTestEnv::writeFile(folder + "/mercator.csv", csv);
    std::string out;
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
}  // namespace
