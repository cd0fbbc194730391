// DBC files converted to CANX, checked against canmatrix's decode of the same frame bytes by a
// decoder of the CANX channel table written here: every channel the converter writes reads what
// canmatrix reads, or its signal is named, with its line, in a warning. A table of generated
// signals (CAN FD inside and past byte 7 in both byte orders, wide signals, tiny factors, large
// offsets, signals leaving their frame, control bytes in names, bad numbers, an open quote),
// and every file of the public corpus (kept beside its CANX under test-output).
#include "model/candatabase/dbc_to_canx.h"
#include "model/candatabase/canx_writer.h"
#include "model/memorymap/memory_map.h"
#include "platform/folders.h"
#include "support/compact/canmatrix_reader.h"
#include "support/test_env.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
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

// The channels of plain objects: 8- and 16-bit windows and free bit fields.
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
                const int natural = ch.type.find("16") != std::string::npos ? 16 : ch.type.find("64") != std::string::npos ? 64 : 8;
                ch.id = uint32_t(base + unsigned(row));
                ch.extended = extended;
                ch.byteOffset = int(attribute(c, "byteOffset", 0));
                ch.bitCount = int(attribute(c, "bitCount", natural == 16 ? 16 : 8));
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

// The value the channel gives for the frame, as a CAN input reads its first eight bytes: the
// byte, the two bytes at the offset or the 64-bit word in the channel's byte order, the field
// above bitPosition, sign, then raw * multiplier / divider + offset, over 10 to the decimals.
double decode(const eChannel& c, const std::vector<uint8_t>& frame)
{
    uint8_t data[8] = {};
    std::copy_n(frame.begin(), std::min<size_t>(8, frame.size()), data);
    const bool bigEndian = c.type.size() > 3 && c.type.substr(c.type.size() - 2) == "be";
    uint64_t w = 0;
    if (c.type.find("64") != std::string::npos) {
        for (int i = 0; i < 8; i++)
            w |= uint64_t(data[i]) << (bigEndian ? 8 * (7 - i) : 8 * i);
    } else {
        w = data[c.byteOffset & 7];
        if (c.type.find("16") != std::string::npos) {
            const uint64_t next = c.byteOffset + 1 < 8 ? data[c.byteOffset + 1] : 0;
            w = bigEndian ? (w << 8) | next : w | (next << 8);
        }
    }
    int64_t raw = int64_t((w >> c.bitPosition) & ((uint64_t(1) << c.bitCount) - 1));
    if (c.type[0] == 's' && (raw & (int64_t(1) << (c.bitCount - 1))))
        raw -= int64_t(1) << c.bitCount;
    const int64_t scaled = raw * c.multiplier / c.divider + c.offset;
    return double(scaled) / std::pow(10.0, c.decimals);
}

std::string frameLine(uint32_t id, bool extended, const std::vector<uint8_t>& data)
{
    std::string line = std::to_string(id) + (extended ? " 1 " : " 0 ");
    for (const uint8_t b : data) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line + "\n";
}

std::string withoutControls(const std::string& name)
{
    std::string out;
    std::copy_if(name.begin(), name.end(), std::back_inserter(out),
                 [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
    return out;
}

struct eChecked {
    std::vector<eChannel> channels;
    std::vector<std::string> warnings;  // reader's and converter's, UTF-8
    size_t compared = 0;
    std::string disagreements;  // one line each: file, channel, ours, canmatrix
};

// Converts the file at version 84, keeps the CANX under output, and decodes eight random frames
// of each message that has a plain channel, through every channel, beside canmatrix.
// canmatrixPath: the file canmatrix reads, when it is not path itself.
eChecked convertAndDecode(const std::string& path, const std::string& output, std::mt19937& random,
                          const std::string& canmatrixPath = std::string())
{
    eChecked result;
    const std::string name = std::filesystem::path(path).filename().string();
    eDbcFile dbc;
    EXPECT_TRUE(dbc.load(wxString::FromUTF8(path)));
    eUnitMap units;
    eDbcCanxCounts counts;
    const std::string canx = output + "/" + name.substr(0, name.size() - 4) + ".canx";
    eCanxXmlStream stream;
    streamCanxFromDbc(stream, dbc, units, 84, counts);
    EXPECT_TRUE(saveCANXFile(wxString::FromUTF8(canx), stream));
    for (const wxString& w : dbc.warnings)
        result.warnings.push_back(w.utf8_string());
    for (const wxString& w : counts.warnings)
        result.warnings.push_back(w.utf8_string());
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + canx + "' 2>&1", nullptr), 0) << canx << " is no XML";

    wxXmlDocument document;
    if (!document.Load(wxString::FromUTF8(canx))) {
        ADD_FAILURE() << canx;
        return result;
    }
    // The file holds the bytes the toolkit writes for the elements read from it.
    wxMemoryOutputStream saved;
    EXPECT_TRUE(document.Save(saved, 2)) << canx;
    std::string toolkit(saved.GetLength(), '\0');
    saved.CopyTo(toolkit.data(), toolkit.size());
    EXPECT_TRUE(toolkit == eTestEnv::readFile(canx)) << canx << " differs from the toolkit's form";
    result.channels = plainChannels(document.GetRoot());
    std::string lines;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::pair<uint32_t, bool>> frameIds;
    for (const eDbcMessage& m : dbc.messages) {
        const uint32_t id = m.id & 0x1FFFFFFFu;
        const bool extended = (m.id & 0x20000000u) != 0;
        if (m.length == 0 || std::none_of(result.channels.begin(), result.channels.end(), [&](const eChannel& c) {
                return c.id == id && c.extended == extended;
            }))
            continue;
        for (int k = 0; k < 8; k++) {
            std::vector<uint8_t> data(m.length);
            for (uint8_t& b : data)
                b = uint8_t(random());
            lines += frameLine(id, extended, data);
            frames.push_back(data);
            frameIds.emplace_back(id, extended);
        }
    }
    if (frames.empty())
        return result;
    const std::string framesFile = output + "/" + name + ".frames.txt";
    eTestEnv::writeFile(framesFile, lines);
    const eCanmatrixFile theirs = readWithCanmatrix(canmatrixPath.empty() ? path : canmatrixPath, framesFile, false);
    for (size_t f = 0; f < frames.size(); f++) {
        const auto decoded = theirs.decoded.find(int(f));
        if (decoded == theirs.decoded.end())
            continue;  // canmatrix refused the frame (a signal of its message outside its bytes)
        std::map<std::string, double> values;
        for (const auto& [signal, value] : decoded->second)
            values[withoutControls(signal)] = value;
        for (const eChannel& c : result.channels) {
            if (c.id != frameIds[f].first || c.extended != frameIds[f].second)
                continue;
            const auto value = values.find(c.name);
            if (value == values.end())
                continue;  // a signal canmatrix does not read (its name, say)
            const double ours = decode(c, frames[f]);
            // The channel's last decimal, integer division, the factor within 0.1%.
            const double tolerance = 2 * std::pow(10.0, -c.decimals) + 0.0011 * std::fabs(value->second);
            result.compared++;
            if (std::fabs(ours - value->second) > tolerance)
                result.disagreements += name + " " + c.name + " ours " + std::to_string(ours) + " canmatrix " +
                                        std::to_string(value->second) + "\n";
        }
    }
    return result;
}

bool warnedAt(const eChecked& checked, size_t line, const std::string& part)
{
    const std::string prefix = "line " + std::to_string(line) + ":";
    return std::any_of(checked.warnings.begin(), checked.warnings.end(), [&](const std::string& w) {
        return w.compare(0, prefix.size(), prefix) == 0 && w.find(part) != std::string::npos;
    });
}

bool hasChannel(const eChecked& checked, const std::string& name)
{
    return std::any_of(checked.channels.begin(), checked.channels.end(),
                       [&](const eChannel& c) { return c.name == name; });
}

struct eSignalCase {
    const char* what;
    int length;             // of its message
    std::string signal;     // the SG_ line's name and layout
    const char* channel;    // the channel it must become, nullptr: a warning on its line names it
    const char* warnedName; // what that warning names
};

class DbcDecodeCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = g_memoryMap.definitionVersion;
        g_memoryMap.definitionVersion = 84;
    }
    void TearDown() override { g_memoryMap.definitionVersion = previous; }
    uint32_t previous = 0;
};

TEST_F(DbcDecodeCheck, GeneratedSignalsConvertExactlyOrAreWarnedAboutOnTheirLine)
{
    const eSignalCase cases[] = {
        {"CAN FD, little-endian inside byte 7", 64, "FdLeIn : 16|12@1+ (0.5,0) [0|0]", "FdLeIn", nullptr},
        {"CAN FD, little-endian at byte 32", 64, "FdLePast : 256|14@1+ (1,0) [0|0]", nullptr, "FdLePast"},
        {"CAN FD, big-endian inside byte 7", 32, "FdBeIn : 7|16@0+ (1,0) [0|0]", "FdBeIn", nullptr},
        {"CAN FD, big-endian azimuth at byte 32", 32, "Azimuth : 263|14@0+ (0.1,0) [0|0]", nullptr, "Azimuth"},
        {"CAN FD, big-endian across bytes 7 and 8", 16, "FdBeCross : 63|16@0+ (1,0) [0|0]", nullptr, "FdBeCross"},
        {"CAN FD, little-endian across bytes 7 and 8", 12, "FdLeCross : 60|8@1+ (1,0) [0|0]", nullptr, "FdLeCross"},
        {"24-bit odometer", 8, "Odometer : 0|24@1+ (1,0) [0|0]", nullptr, "Odometer"},
        {"32-bit signed", 8, "Wide32 : 32|32@1- (0.01,0) [0|0]", nullptr, "Wide32"},
        {"factor too small for the divider", 8, "Tiny : 0|16@1+ (1e-8,0) [0|0]", nullptr, "Tiny"},
        {"factor 12x off once clamped", 8, "Small : 0|16@1+ (0.0000000025,0) [0|0]", nullptr, "Small"},
        {"offset outside 16 bits", 8, "BigOffset : 0|16@1+ (1,-98304) [0|0]", nullptr, "BigOffset"},
        {"start bit past the frame", 8, "StartPast : 70|4@1+ (1,0) [0|0]", nullptr, "StartPast"},
        {"length past a 4-byte message", 4, "LengthPast : 24|16@1+ (1,0) [0|0]", nullptr, "LengthPast"},
        {"big-endian start bit 56 leaving the frame", 8, "BeOut : 56|8@0+ (1,0) [0|0]", nullptr, "BeOut"},
        {"message of length 0", 0, "InEmpty : 0|8@1+ (1,0) [0|0]", nullptr, "InEmpty"},
        {"bad numbers", 8, "BadNumber : 0|8@1+ (1.2.3,4..5) [0|0]", nullptr, "BadNumber"},
        {"length 0", 8, "NoBits : 0|0@1+ (1,0) [0|0]", nullptr, "NoBits"},
        {"length past 64", 64, "TooLong : 0|65@1+ (1,0) [0|0]", nullptr, "TooLong"},
        {"12 bits at bit 6: a free field", 8, "Free12 : 6|12@1+ (0.25,-10) [0|0]", "Free12", nullptr},
        {"big-endian 12 bits across bytes", 8, "Be12 : 3|12@0+ (1,0) [0|0]", "Be12", nullptr},
        {"signed big-endian 0.1 and -40", 8, "Temp : 23|16@0- (0.1,-40) [0|0]", "Temp", nullptr},
        {"classic 8-bit 0.05", 8, "Ratio : 8|8@1+ (0.05,0) [0|0]", "Ratio", nullptr},
        {"classic 16-bit 1/256", 8, "Fine : 16|16@1+ (0.00390625,0) [0|0]", "Fine", nullptr},
    };
    std::string text = "VERSION \"\"\n\nBU_: E\n\n";
    // canmatrix reads the same layouts from a file of the signals that must convert only.
    std::string clean = text;
    const auto lineNow = [&text] { return size_t(std::count(text.begin(), text.end(), '\n')) + 1; };
    std::vector<size_t> lines;
    for (size_t k = 0; k < std::size(cases); k++) {
        const std::string message = "BO_ " + std::to_string(0x100 + 8 * k) + " M" + std::to_string(k) + ": " +
                                    std::to_string(cases[k].length) + " E\n";
        text += message;
        lines.push_back(lineNow());
        text += " SG_ " + cases[k].signal + " \"\" E\n";
        if (cases[k].channel)
            clean += message + " SG_ " + cases[k].signal + " \"\" E\n";
    }
    clean += "BO_ 1552 AfterQuote: 8 E\n SG_ AfterQuote : 0|8@1+ (2,0) [0|0] \"\" E\n";
    // A message too long to be a frame, control bytes in names, and a comment whose quote stays
    // open: the record after it is read, and the open quote is named.
    const size_t tooLongMessage = lineNow();
    text += "BO_ 1536 Long: 65 E\n SG_ InLong : 0|8@1+ (1,0) [0|0] \"\" E\n";
    const size_t controlMessage = lineNow();
    text += std::string("BO_ 1544 Ctl") + '\0' + "Msg: 8 E\n";
    const size_t controlSignal = lineNow();
    text += std::string(" SG_ Ctl\x01Name<&\"> : 0|8@1+ (1,0) [0|0] \"km\x02/h\" E\n");
    const size_t openQuote = lineNow();
    text += "CM_ SG_ 256 FdLeIn \"an open quote\n";
    text += "BO_ 1552 AfterQuote: 8 E\n SG_ AfterQuote : 0|8@1+ (2,0) [0|0] \"\" E\n";

    const std::string output = eTestEnv::freshFolder("dbc_decode_cases");
    const std::string path = output + "/cases.dbc";
    eTestEnv::writeFile(path, text);
    eTestEnv::writeFile(output + "/clean.dbc", clean);
    std::mt19937 random(121);
    const eChecked checked = convertAndDecode(path, output, random, output + "/clean.dbc");
    EXPECT_EQ(checked.disagreements, "");
    EXPECT_GE(checked.compared, 8u * 8u);
    for (size_t k = 0; k < std::size(cases); k++) {
        const eSignalCase& c = cases[k];
        SCOPED_TRACE(c.what);
        if (c.channel) {
            EXPECT_TRUE(hasChannel(checked, c.channel));
            EXPECT_FALSE(warnedAt(checked, lines[k], c.channel)) << "converted exactly";
        } else {
            EXPECT_FALSE(hasChannel(checked, c.warnedName));
            EXPECT_TRUE(warnedAt(checked, lines[k], std::string("'") + c.warnedName + "'"));
        }
    }
    EXPECT_TRUE(warnedAt(checked, tooLongMessage, "above 64 bytes"));
    EXPECT_FALSE(hasChannel(checked, "InLong"));
    EXPECT_TRUE(warnedAt(checked, controlMessage, "control bytes"));
    EXPECT_TRUE(warnedAt(checked, controlSignal, "control bytes"));
    EXPECT_TRUE(hasChannel(checked, "CtlName<&\">")) << "escaped, not dropped";
    EXPECT_TRUE(warnedAt(checked, openQuote, "closing quote"));
    EXPECT_TRUE(hasChannel(checked, "AfterQuote")) << "the open quote swallowed the next message";
}

TEST_F(DbcDecodeCheck, EveryCorpusChannelDecodesAsCanmatrixOrItsSignalIsWarnedAbout)
{
    const std::string output = eTestEnv::buildDir() + "/test-output/dbc_to_canx";
    eFolders::ensureFolder(wxString::FromUTF8(output));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(eTestEnv::sourceDir() + "/tests/fixtures/dbc"))
        if (e.path().extension() == ".dbc")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 50u);
    std::mt19937 random(86);
    size_t compared = 0;
    std::string disagreements;
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(name);
        std::filesystem::copy_file(path, output + "/" + name, std::filesystem::copy_options::overwrite_existing);
        const eChecked checked = convertAndDecode(path, output, random);
        compared += checked.compared;
        disagreements += checked.disagreements;
    }
    eTestEnv::writeFile(output + "/disagreements.txt", disagreements);
    EXPECT_GT(compared, 10000u);
    EXPECT_EQ(disagreements, "") << "none silently different";
}

} // namespace
