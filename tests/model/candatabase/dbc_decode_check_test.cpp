// Every corpus file converted to CANX (kept beside a copy of the DBC file under test-output):
// random frames decoded through the file's plain 8- and 16-bit channels by a decoder of the
// CANX channel table written here agree with canmatrix's physical values, decoded from the
// DBC file, within two units of the channel's last decimal for 99% of the values.
#include "model/candatabase/dbc_to_canx.h"
#include "model/candatabase/canx_writer.h"
#include "model/memorymap/memory_map.h"
#include "platform/folders.h"
#include "support/compact/canmatrix_reader.h"
#include "support/test_env.h"

#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// One channel as the CANX file states it.
struct eChannel {
    std::string name;
    uint32_t id = 0;
    bool extended = false;
    std::string type;
    int byteOffset = 0, bitCount = 0, bitPosition = 0;
    long multiplier = 1, divider = 1, offset = 0;
    int decimals = 0;
};

long attribute(const wxXmlNode* node, const char* name, long fallback)
{
    long value = fallback;
    wxString text;
    if (node->GetAttribute(name, &text))
        text.ToLong(&value);
    return value;
}

// The plain channels: "u8", "s8", "u16-le", "u16-be", "s16-le", "s16-be" in plain objects.
std::vector<eChannel> plainChannels(const wxXmlNode* root)
{
    std::vector<eChannel> out;
    for (const wxXmlNode* mob = root->GetChildren(); mob; mob = mob->GetNext()) {
        if (mob->GetType() != wxXML_ELEMENT_NODE || mob->GetName() != "mob" || mob->HasAttribute("type"))
            continue;
        unsigned long base = 0;
        mob->GetAttribute("canbusID").ToULong(&base, 16);
        const bool extended = mob->GetAttribute("ext") == "1";
        for (const wxXmlNode* frame = mob->GetChildren(); frame; frame = frame->GetNext()) {
            if (frame->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const long row = attribute(frame, "offset", 0);
            for (const wxXmlNode* c = frame->GetChildren(); c; c = c->GetNext()) {
                if (c->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                eChannel ch;
                ch.name = c->GetAttribute("id").utf8_string();
                ch.type = c->GetAttribute("type", "u8").utf8_string();
                const bool word = ch.type.find("16") != std::string::npos;
                if (ch.type != "u8" && ch.type != "s8" && !word)
                    continue;
                ch.id = uint32_t(base + unsigned(row));
                ch.extended = extended;
                ch.byteOffset = int(attribute(c, "byteOffset", 0));
                ch.bitCount = int(attribute(c, "bitCount", word ? 16 : 8));
                ch.bitPosition = int(attribute(c, "bitPosition", 0));
                ch.multiplier = attribute(c, "multiplier", 1);
                ch.divider = std::max(1L, attribute(c, "divider", 1));
                ch.offset = attribute(c, "offset", 0);
                ch.decimals = int(attribute(c, "decimalPlaces", 0));
                out.push_back(ch);
            }
        }
    }
    return out;
}

// The value the channel gives for the frame: the byte or bytes at the offset in the channel's
// byte order, the field above bitPosition, sign, then raw * multiplier / divider + offset,
// over 10 to the decimals.
double decode(const eChannel& c, const uint8_t data[8])
{
    const bool word = c.type.find("16") != std::string::npos;
    const bool bigEndian = c.type.size() > 3 && c.type.substr(c.type.size() - 2) == "be";
    uint32_t w = data[c.byteOffset & 7];
    if (word) {
        const uint32_t next = c.byteOffset + 1 < 8 ? data[c.byteOffset + 1] : 0;
        w = bigEndian ? (w << 8) | next : w | (next << 8);
    }
    int64_t raw = int64_t((w >> c.bitPosition) & ((1u << c.bitCount) - 1));
    if (c.type[0] == 's' && (raw & (int64_t(1) << (c.bitCount - 1))))
        raw -= int64_t(1) << c.bitCount;
    const int64_t scaled = raw * c.multiplier / c.divider + c.offset;
    return double(scaled) / std::pow(10.0, c.decimals);
}

std::string frameLine(uint32_t id, bool extended, const uint8_t data[8])
{
    char text[64];
    std::snprintf(text, sizeof text, "%u %d %02X%02X%02X%02X%02X%02X%02X%02X\n", unsigned(id), extended ? 1 : 0,
                  data[0], data[1], data[2], data[3], data[4], data[5], data[6], data[7]);
    return text;
}

TEST(DbcDecodeCheck, ConvertedChannelsDecodeAsCanmatrixDecodesTheDbcFile)
{
    const uint16_t previous = g_memoryMap.definitionVersion;
    g_memoryMap.definitionVersion = 84;
    const std::string output = eTestEnv::buildDir() + "/test-output/dbc_to_canx";
    eFolders::ensureFolder(wxString::FromUTF8(output));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(eTestEnv::sourceDir() + "/tests/fixtures/dbc"))
        if (e.path().extension() == ".dbc")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 50u);
    std::mt19937 random(86);
    size_t compared = 0, agreed = 0;
    std::string disagreements;
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(name);
        eDbcFile dbc;
        ASSERT_TRUE(dbc.load(wxString::FromUTF8(path)));
        eUnitMap units;
        eDbcCanxCounts counts;
        const std::string canx = output + "/" + name.substr(0, name.size() - 4) + ".canx";
        ASSERT_TRUE(saveCANXFile(wxString::FromUTF8(canx), makeCanxFromDbc(dbc, units, 84, counts)));
        std::filesystem::copy_file(path, output + "/" + name, std::filesystem::copy_options::overwrite_existing);

        wxXmlDocument document;
        ASSERT_TRUE(document.Load(wxString::FromUTF8(canx)));
        const std::vector<eChannel> channels = plainChannels(document.GetRoot());
        // Eight random frames for each message of eight bytes that has a plain channel.
        std::vector<std::pair<uint32_t, bool>> ids;
        for (const eDbcMessage& m : dbc.messages) {
            const uint32_t id = m.id & 0x1FFFFFFFu;
            const bool extended = (m.id & 0x20000000u) != 0;
            if (m.length == 8 && std::any_of(channels.begin(), channels.end(), [&](const eChannel& c) {
                    return c.id == id && c.extended == extended;
                }))
                ids.emplace_back(id, extended);
        }
        std::string lines;
        std::vector<std::array<uint8_t, 8>> frames;
        std::vector<std::pair<uint32_t, bool>> frameIds;
        for (const auto& [id, extended] : ids)
            for (int k = 0; k < 8; k++) {
                std::array<uint8_t, 8> data;
                for (uint8_t& b : data)
                    b = uint8_t(random());
                lines += frameLine(id, extended, data.data());
                frames.push_back(data);
                frameIds.emplace_back(id, extended);
            }
        if (frames.empty())
            continue;
        const std::string framesFile = output + "/" + name + ".frames.txt";
        eTestEnv::writeFile(framesFile, lines);
        const eCanmatrixFile theirs = readWithCanmatrix(path, framesFile, false);
        for (size_t f = 0; f < frames.size(); f++) {
            const auto decoded = theirs.decoded.find(int(f));
            ASSERT_NE(decoded, theirs.decoded.end()) << "frame " << f;
            for (const eChannel& c : channels) {
                if (c.id != frameIds[f].first || c.extended != frameIds[f].second)
                    continue;
                const auto value = decoded->second.find(c.name);
                ASSERT_NE(value, decoded->second.end()) << c.name;
                const double ours = decode(c, frames[f].data());
                const double tolerance = 2 * std::pow(10.0, -c.decimals) + 1e-9 * std::fabs(value->second);
                compared++;
                if (std::fabs(ours - value->second) <= tolerance)
                    agreed++;
                else
                    disagreements += name + " " + c.name + " ours " + std::to_string(ours) + " canmatrix " +
                                     std::to_string(value->second) + "\n";
            }
        }
    }
    g_memoryMap.definitionVersion = previous;
    eTestEnv::writeFile(output + "/disagreements.txt", disagreements);
    EXPECT_GT(compared, 10000u);
    EXPECT_GE(double(agreed), 0.99 * double(compared)) << agreed << " of " << compared;
}

} // namespace
