// The log base map: parsing a definition's channel variables, channel numbers, the layout
// CRC, the buffer bytes, reading them back, and the generated firmware sources.
#include "core/crc16.h"
#include "core/log/log_base_map.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct eParsedVariables {
    wxXmlDocument doc;
    explicit eParsedVariables(const std::string& xml)
    {
        wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
        EXPECT_TRUE(doc.Load(in));
    }
    const wxXmlNode* root() const { return doc.GetRoot(); }
};

// Links resolve to a table of our own: "functions.x0" is symbol 0x0102, anything else none.
uint16_t testLinks(const wxString& link)
{
    if (link == "functions.x0")
        return 0x0102;
    if (link == "functions.arr0")
        return 7;
    return 0xFFFF;
}

std::unique_ptr<eLogBaseMap> loadMap(const std::string& xml)
{
    auto map = std::make_unique<eLogBaseMap>();
    eParsedVariables parsed(xml);
    map->load(parsed.root(), testLinks);
    return map;
}

std::vector<uint8_t> bufferOf(const eLogBaseMap& map) { return {map.buffer, map.buffer + map.bufferLength}; }

const char* kLayout = R"(<variables>
  <group name="basic" prefix="kvq.">
    <symbol name="a" type="u8"/><symbol name="b" type="u8"/><symbol name="c" type="u8"/>
    <symbol name="d" type="u16"/><symbol name="e" type="u16"/>
    <symbol name="f" type="u32"/>
    <symbol name="g" type="u8x16"/>
  </group>
</variables>)";

} // namespace

TEST(eLogBaseMap, emptyVariablesGiveOneEmptyUnitAndPrefix)
{
    auto map = loadMap("<variables/>");
    EXPECT_EQ(map->groups.getCount(), 0);
    EXPECT_EQ(map->variables.getCount(), 0);
    ASSERT_EQ(map->units.getCount(), 1);
    ASSERT_EQ(map->prefixes.getCount(), 1);
    const uint8_t zeros[2] = {0, 0};
    EXPECT_EQ(map->layoutCrc, calculateCrc16(zeros, 2));
    const std::vector<uint8_t> expected = {0xEB, 0x02, 0x00, 0x12, 0x00, 0x19, 0x01, 0xD6, 0x00, 0x00, 1, 1,
                                           0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0};
    EXPECT_EQ(bufferOf(*map), expected);
    const std::string cpp = map->bufferSourceText();
    EXPECT_NE(cpp.find("// 24 bytes\n"), std::string::npos);
    EXPECT_NE(cpp.find("\t235,2,  0,  18, 0,  25, 1,  214,0,  0,  1,  1,  0,  0,  0,  0,  \n"
                       "\t0,  0,  0,  0,  0,  0,  0,  0   \n};\n"),
              std::string::npos)
        << cpp;
}

TEST(eLogBaseMap, channelNumbersFollowTheLogMapLayout)
{
    auto map = loadMap(kLayout);
    ASSERT_EQ(map->variables.getCount(), 7);
    const uint16_t expected[7] = {0, 1, 2, 522, 523, 520, 512};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(map->variables[i].channelNumber, expected[i]) << i;
    ASSERT_EQ(map->groups.getCount(), 1);
    EXPECT_EQ(map->groups[0].variableCount, 7);
    EXPECT_EQ(map->groups[0].prefix, 1);
    EXPECT_EQ(map->prefixes[1], "kvq.");
}

TEST(eLogBaseMap, arraysOccupyCountTimesWidth)
{
    auto map = loadMap(R"(<variables><group name="g">
        <array name="s$" type="s16" count="4"/>
        <array name="w$" type="u32" count="4"/>
        <array name="n$" type="s16"/>
        <symbol name="after" type="s16"/>
      </group></variables>)");
    ASSERT_EQ(map->variables.getCount(), 4);
    EXPECT_EQ(map->variables[0].type, 0x13);
    EXPECT_EQ(map->variables[0].count, 4);
    EXPECT_EQ(map->variables[1].count, 4);
    EXPECT_EQ(map->variables[2].count, 0);
    // 32-bit area 512..519 (4 x 2), 16-bit from 520: s$ 520..523, n$ none, after 524.
    EXPECT_EQ(map->variables[1].channelNumber, 512);
    EXPECT_EQ(map->variables[0].channelNumber, 520);
    EXPECT_EQ(map->variables[2].channelNumber, 524);
    EXPECT_EQ(map->variables[3].channelNumber, 524);
}

TEST(eLogBaseMap, clientEndsTheWalkAndUnitsPrefixesAreShared)
{
    auto map = loadMap(R"(<variables>
        <group name="one" prefix="p."><symbol name="t1" type="s16" unit="C"/></group>
        <group name="two" prefix="p."><symbol name="t2" type="s16" unit="C" radix="16" precision="2"/></group>
        <client/>
        <group name="three"><symbol name="late" type="u8"/></group>
      </variables>)");
    ASSERT_EQ(map->groups.getCount(), 2);
    EXPECT_EQ(map->findGroup("three"), nullptr);
    EXPECT_EQ(map->prefixes.getCount(), 2);
    ASSERT_EQ(map->units.getCount(), 2);
    EXPECT_EQ(map->units[1], wxString::FromUTF8("\xC2\xB0" "C"));
    EXPECT_EQ(map->variables[0].unit, 1);
    EXPECT_EQ(map->variables[1].unit, 1);
    EXPECT_EQ(map->variables[1].precision, 7);
}

TEST(eLogBaseMap, linksAndLookups)
{
    auto map = loadMap(R"(<variables>
        <group name="G"><symbol name="x" type="u8" link="functions.x0" suffix=".cur"/>
                        <array name="a$" type="u8" count="2" link="functions.arr$"/>
                        <symbol name="none" type="u8"/></group>
        <group name="H"><symbol name="y" type="u8"/></group>
      </variables>)");
    EXPECT_EQ(map->variables[0].link, 0x0102);
    EXPECT_EQ(map->variables[1].link, 7);
    EXPECT_EQ(map->variables[2].link, 0xFFFF);
    const logBaseGroup* g = map->findGroup("G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(map->findGroup("g"), nullptr);
    EXPECT_NE(map->findVariable("x", g), nullptr);
    EXPECT_EQ(map->findVariable("y", g), nullptr);
    EXPECT_NE(map->findVariable("y", map->findGroup("H")), nullptr);
}

TEST(eLogBaseMap, variableBytes)
{
    struct Case {
        const char* name;
        const char* symbol;
        std::vector<uint8_t> bytes;  // the variable's bytes after header, unit, prefix, group
    } cases[] = {
        {"defaults", R"(<symbol name="rpm" type="u8"/>)", {0x00, 0x00, 'r', 'p', 'm', 0}},
        {"s8 minimum", R"(<symbol name="t" type="s8" gaugeMin="-100"/>)", {0x01, 0x02, 0x9C, 't', 0}},
        {"link and suffix", R"(<symbol name="t" type="u8" link="functions.x0" suffix=".a"/>)",
         {0x00, 0x40, 0x02, 0x01, '.', 'a', 0, 't', 0}},
        {"u16 always carries its maximum", R"(<symbol name="w" type="u16"/>)", {0x02, 0x04, 0xFF, 0xFF, 'w', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = loadMap(std::string("<variables><group name=\"g\">") + c.symbol + "</group></variables>");
        // 16 header, "" unit, "" prefix, group: count, prefix, "g", 0.
        const size_t at = 16 + 1 + 1 + 4;
        std::vector<uint8_t> got(map->buffer + at, map->buffer + at + c.bytes.size());
        EXPECT_EQ(got, c.bytes);
        const size_t length = size_t(map->buffer[2]) << 8 | map->buffer[3];
        EXPECT_EQ(length, at + c.bytes.size());
        EXPECT_EQ(map->bufferLength % 8, 0);
    }
}

TEST(eLogBaseMap, sixteenByteContentIsNotPadded)
{
    // Header 16 + "" + "" + group (1, 0, "", 0) = 21; type, flags, 8 letters and zero -> 16 x 2 = 32.
    auto map = loadMap(R"(<variables><group><symbol name="abcdefgh" type="u8"/></group></variables>)");
    EXPECT_EQ(map->bufferLength, 32);
    EXPECT_EQ(size_t(map->buffer[3]), 32u);
    const std::string cpp = map->bufferSourceText();
    EXPECT_NE(cpp.find(" \n};\n"), std::string::npos);
    EXPECT_EQ(cpp.find(" \n\n};"), std::string::npos);
}

TEST(eLogBaseMap, parseBufferRoundTrip)
{
    auto map = loadMap(R"(<variables>
        <group name="basic" prefix="kvq."><symbol name="a" type="u8" unit="V" divider="100"/>
          <symbol name="b" type="s16" multiplier="3" offset="-40" gaugeMin="-400" gaugeMax="1200" precision="1"/>
          <array name="c$" type="u32" count="3" link="functions.x0" suffix=".sfx"/></group>
        <group name="other" prefix="gps."><symbol name="speed" type="u16" unit="kmh"/>
          <symbol name="weird" type="nosuch"/></group>
      </variables>)");
    eLogBaseMap back;
    ASSERT_TRUE(back.parseBuffer(map->buffer, map->bufferLength));
    ASSERT_EQ(back.variables.getCount(), map->variables.getCount());
    ASSERT_EQ(back.groups.getCount(), 2);
    EXPECT_EQ(back.units.getCount(), map->units.getCount());
    EXPECT_EQ(back.prefixes[2], "gps.");
    for (int i = 0; i < map->variables.getCount(); ++i) {
        SCOPED_TRACE(i);
        const logBaseVariable& a = map->variables[i];
        const logBaseVariable& b = back.variables[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.unit, b.unit);
        EXPECT_EQ(a.gaugeMin, b.gaugeMin);
        EXPECT_EQ(a.gaugeMax, b.gaugeMax);
        EXPECT_EQ(a.divider, b.divider);
        EXPECT_EQ(a.multiplier, b.multiplier);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.link, b.link);
        EXPECT_EQ(a.precision, b.precision);
        EXPECT_EQ(a.count, b.count);
        EXPECT_STREQ(a.name, b.name);
        EXPECT_STREQ(a.suffix, b.suffix);
        EXPECT_EQ(a.channelNumber, b.channelNumber);
    }
    EXPECT_EQ(back.variables[4].type, 0xFF);
    back.computeLayoutCrc();
    EXPECT_EQ(back.layoutCrc, map->layoutCrc);
    back.buildBuffer();
    EXPECT_EQ(bufferOf(back), bufferOf(*map));
}

TEST(eLogBaseMap, fullWidthTextsCarryNoTerminator)
{
    const std::string longName(40, 'n');
    auto map = loadMap("<variables><group name=\"" + std::string(40, 'g') + "\"><symbol name=\"" + longName +
                       "\" type=\"u8\"/></group></variables>");
    EXPECT_EQ(strnlen(map->groups[0].name, 33), 33u);
    EXPECT_EQ(strnlen(map->variables[0].name, 31), 31u);
    eLogBaseMap back;
    ASSERT_TRUE(back.parseBuffer(map->buffer, map->bufferLength));
    EXPECT_EQ(std::string(back.variables[0].name, 31), std::string(31, 'n'));
    EXPECT_NE(back.findVariable(std::string(31, 'n').c_str(), back.findGroup(std::string(33, 'g').c_str())), nullptr);
}

TEST(eLogBaseMap, truncatedAndOversizedBuffersStayInBounds)
{
    auto map = loadMap(kLayout);
    for (uint16_t cut : {uint16_t(0), uint16_t(5), uint16_t(15), uint16_t(20), uint16_t(map->bufferLength - 9)}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> bytes(map->buffer, map->buffer + cut);
        eLogBaseMap back;
        EXPECT_FALSE(back.parseBuffer(bytes.data(), cut));
        EXPECT_LT(back.variables.getCount(), 7);
    }
    // Counts announcing more than there is, and a buffer longer than the area.
    std::vector<uint8_t> big(9000, 0x41);
    memcpy(big.data(), map->buffer, 16);
    big[14] = 0xFF;
    big[15] = 0xFF;
    eLogBaseMap back;
    EXPECT_FALSE(back.parseBuffer(big.data(), uint16_t(big.size())));
    EXPECT_EQ(back.bufferLength, eLogBaseMap::bufferSize);
    // A group claiming more variables than were read is bounded by the array.
    const logBaseGroup* g = back.findGroup("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    (void)back.findVariable("x", g);
}

TEST(eLogBaseMap, generatedSourcesCompileAsCAndCxx)
{
    auto map = loadMap(kLayout);
    const std::string folder = eTestEnv::freshFolder("logbase-sources");
    eTestEnv::writeFile(folder + "/stdafx.h", "#include <stdint.h>\n");
    {
        eTraceCapture quiet;
        map->create_logBaseBuffer_cpp_h(wxString::FromUTF8(folder.c_str()) + "/", 0x1234);
    }
    const std::string header = eTestEnv::readTextFile(folder + "/logBaseBuffer.h");
    char expectedSize[64];
    snprintf(expectedSize, sizeof expectedSize, "enum { eLOG_BASE_BUFFER_SIZE = %d };", int(map->bufferLength));
    EXPECT_NE(header.find(expectedSize), std::string::npos);
    char crcLine[64];
    snprintf(crcLine, sizeof crcLine, "#define EXPORTED_LOG_CRC16 0x%04X\n", unsigned(map->layoutCrc));
    EXPECT_NE(header.find(crcLine), std::string::npos);
    EXPECT_NE(header.find("//#define EXPORTED_PROJECT_CRC16 0x1234\n"), std::string::npos);
    EXPECT_NE(eTestEnv::readFile(folder + "/logBaseBuffer.cpp").find("\r\n"), std::string::npos);
    for (const char* lang : {"c", "c++"}) {
        SCOPED_TRACE(lang);
        std::string out;
        const int rc = eTestEnv::run(std::string("cd '") + folder + "' && gcc -fsyntax-only -Wall -Werror -x " + lang +
                                         " logBaseBuffer.cpp",
                                     &out);
        EXPECT_EQ(rc, 0) << out;
    }
    const std::string listing = eTestEnv::readTextFile(folder + "/logBaseBuffer.txt");
    EXPECT_NE(listing.find("group 'basic', prefix='kvq.'\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\ta                              u8              []              min:      0 max:    255  "
                           "div:    1 mult:1 ofs:0\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("\tf                              u32"), std::string::npos);
}

TEST(eLogBaseMap, listingWritesSignedValuesUnsigned)
{
    auto map = loadMap(R"(<variables><group name="g"><symbol name="t" type="s8" link="functions.x0" suffix=".s"/></group></variables>)");
    eTraceCapture capture;
    map->writeTextDump();
    const std::string& text = capture.text();
    EXPECT_NE(text.find("min:  65408 max:    127"), std::string::npos) << text;
    EXPECT_NE(text.find(" link:258 suffix:'.s'\n"), std::string::npos) << text;
}
