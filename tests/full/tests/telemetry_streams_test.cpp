// The telemetry stream tables from a hand-written DBC file: rates and masks from comments, the
// tables against what canmatrix reads from the same file, the totals, the Java class and the
// C++ pair compiled against stub Frame and Signal types, escaping, missing folders and outputs
// that cannot be created.
#include "model/candatabase/dbc_file.h"
#include "full/tests/telemetry_streams.h"
#include "support/compact/canmatrix_reader.h"
#include "support/scripted_prompt.h"
#include "support/trace_capture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An extended frame with a big-endian signed signal in degrees, and a standard one.
const char* const fixtureDbc = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: ECU\n\n"
                               "BO_ 2364540158 EngineData: 8 ECU\n"
                               " SG_ EngineSpeed : 0|16@1+ (0.125,0) [0|8031.875] \"rpm\" Vector__XXX\n"
                               " SG_ CoolantTemp : 23|12@0- (0.1,-40) [-40|200] \"\xC2\xB0" "C\" Vector__XXX\n\n"
                               "BO_ 256 Wheels: 6 ECU\n"
                               " SG_ WheelFL : 0|16@1+ (0.01,0) [0|655.35] \"km/h\" Vector__XXX\n"
                               " SG_ Gear : 16|4@1+ (1,0) [0|15] \"\" Vector__XXX\n"
                               " SG_ Flags : 24|8@1+ (1,0) [0|255] \"\" Vector__XXX\n"
                               " SG_ Mode : 32|3@1+ (1,0) [0|7] \"\" Vector__XXX\n\n"
                               "CM_ SG_ 2364540158 EngineSpeed \"10X\";\n"
                               "CM_ SG_ 2364540158 CoolantTemp \"\";\n"
                               "CM_ SG_ 256 WheelFL \"0x14x\";\n"
                               "CM_ SG_ 256 Gear \"fastx\";\n";

// One signal line of a generated table, parsed back. The members stand in the order in which
// signalLines() fills them by aggregate initialisation, so moving one means changing its push_back
// as well.
struct eSignalLine {
    int multiplier, bits, start;
    bool bigEndian, isSigned;
    unsigned mask;
    double factor, offset;
    std::string unit, name;
};

// Collects the signal lines of a generated file in the file's order. A line whose layout differs
// from the pattern is passed over without an error, so the caller has to check how many came back
// before indexing them.
std::vector<eSignalLine> signalLines(const std::string& text, bool java)
{
    // The patterns differ in the wrapping, new Signal( ) or braces, and in the F suffix of the C++
    // literals. Groups 5 and 7 are the BE/LE and S/U remarks, which are matched but not compared
    // with the flags in groups 4 and 6. The greedy unit and name groups cannot run past their
    // line, because the dot does not match a line feed.
    const std::regex line(java ? R"re(\tnew Signal\( +(\d+), +(\d+), +(\d+), +(true|false)/\*(BE|LE)\*/, +(true|false)/\*(S|U)\*/,  0x([0-9A-F]{3}), +(-?[0-9.]+),\s*(-?[0-9.]+),  "(.*)", "(.*)" \),?)re"
                                 : R"re(\t\{ +(\d+), +(\d+), +(\d+), +(true|false)/\*(BE|LE)\*/, +(true|false)/\*(S|U)\*/,  0x([0-9A-F]{3}), +(-?[0-9.]+)F,\s*(-?[0-9.]+)F,  "(.*)", "(.*)" \},?)re");
    std::vector<eSignalLine> out;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), m[4] == "true", m[6] == "true",
                       unsigned(std::stoul(m[8], nullptr, 16)), std::stod(m[9]), std::stod(m[10]), m[11], m[12]});
    }
    return out;
}

// Stub Frame and Signal types for the C++ pair, in <folder>/stubs; the folder.
std::string writeCppStubs(const std::string& folder)
{
    const std::string stubs = folder + "/stubs";
    fs::create_directories(stubs);
    // The generated stream.cpp includes stdafx.h first, and the stub Frame.h relies on that for
    // uint32_t, as it includes nothing itself.
    eTestEnv::writeFile(stubs + "/stdafx.h", "#pragma once\n#include <cstdint>\n");
    eTestEnv::writeFile(stubs + "/Frame.h", "#pragma once\nstruct Frame { uint32_t id; int dlc; int signals; const "
                                            "char* name; };\n");
    // The members follow the columns of the generated table, since braces fill an aggregate by
    // position. Swapping two of a like type would still compile and go unnoticed.
    eTestEnv::writeFile(stubs + "/Signal.h",
                        "#pragma once\nstruct Signal { int multiplier, bitCount, startBit; bool isBE, isSigned; "
                        "unsigned mask; float factor, offset; const char* unit; const char* name; };\n");
    return stubs;
}

// Gives a test a fresh folder with one DBC file to read. The generator is handed the folder above
// DBC and writes Java and Converter/Source next to it, so inputs and outputs of a test stay
// together.
class TelemetryStreams : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = eTestEnv::buildDir() + "/test-output/telemetry";
        // Outputs left by an earlier test would otherwise pass for files that this one failed to
        // write.
        fs::remove_all(folder);
        fs::create_directories(folder + "/DBC/below");
        eTestEnv::writeFile(folder + "/DBC/car.dbc", fixtureDbc);
        // Not listed: another suffix, and a file in a subfolder.
        eTestEnv::writeFile(folder + "/DBC/notes.txt", "BO_ 300 Other: 8 ECU\n");
        // If this file or the one with the other suffix were read, the count of 2 frames and the
        // totals checked below would change.
        eTestEnv::writeFile(folder + "/DBC/below/more.dbc", "BO_ 301 Below: 8 ECU\n");
    }
    std::string folder;
};

} // namespace

TEST(TelemetryRate, commentsGiveRatesAndMasks)
{
    struct eCase {
        const char* comment;
        int rate;
        unsigned mask;
    };
    // The rate is the number before a closing x or X, in decimal or with a 0x prefix: 0x14x is 20
    // and 0X0Ax is 10. Without that x ("10") or without a number ("fastx", "x", "") it is 2. The
    // masks are ten bits wide: rate 20 sets all ten, 10 sets five, 4 sets two and 2 sets one. Rate
    // 5 stays 5 but shares the one-bit mask of rate 2.
    const eCase cases[] = {{"10X", 10, 0x2AA}, {"", 2, 0x200},     {"fastx", 2, 0x200}, {"0x14x", 20, 0x3FF},
                           {"4x", 4, 0x210},   {"20x", 20, 0x3FF}, {"5x", 5, 0x200},    {"10", 2, 0x200},
                           {"0X0Ax", 10, 0x2AA}, {"x", 2, 0x200}};
    for (const eCase& c : cases) {
        EXPECT_EQ(telemetryRate(c.comment), c.rate) << c.comment;
        EXPECT_EQ(telemetryMask(telemetryRate(c.comment)), c.mask) << c.comment;
    }
}

TEST_F(TelemetryStreams, tablesMatchWhatCanmatrixReads)
{
    // Called with a trailing slash here and without one in the other tests; both forms have to
    // work.
    const eTelemetryResult result = generateTelemetryStreams(folder + "/");
    EXPECT_EQ(result.status, 0);
    // 10 x 16 + 2 x 12 + 20 x 16 + 2 x 4 + 2 x 8 + 2 x 3 bits a second.
    EXPECT_EQ(result.streamBits, 534);
    // Stops the test if no prompt was shown, because last() below needs one.
    ASSERT_GE(testPrompt().count(), 1u);
    // 534 bits are 66 times 8 and 6 left over.
    EXPECT_EQ(testPrompt().last().message, "66 bytes + 6 bits (per second)");
    EXPECT_TRUE(testPrompt().last().style & wxCENTRE);

    // The outputs are text files of the trace (CR LF): read with plain line feeds.
    const std::string cpp = eTestEnv::readTextFile(folder + "/Converter/Source/stream.cpp");
    const std::string header = eTestEnv::readTextFile(folder + "/Converter/Source/stream.h");
    const std::string java = eTestEnv::readTextFile(folder + "/Java/Stream.java");
    ASSERT_FALSE(cpp.empty());
    ASSERT_FALSE(java.empty());

    // rfind with position 0 can match just at the very start, so this pins down how the file
    // begins.
    EXPECT_EQ(cpp.rfind("#include \"stdafx.h\"\n#include \"stream.h\"\n\n\n// 2 frames\n"
                        "Frame g_frames[NUM_FRAMES] = {\n\t// ID, dlc, numSignals, name\n",
                        0),
              0u);
    // Messages by identifier, signals by name, as the loader keeps them; names padded to 30
    // characters with their quotes.
    EXPECT_NE(cpp.find("\t{ 0x100, 6,  4, \"Wheels\"" + std::string(22, ' ') + " }, // 3 bytes + 7 bits\n"),
              std::string::npos);
    // The file's 2364540158 is 0x8CF004FE, with bit 31 marking an extended frame. The table drops
    // that bit and sets bit 29 instead, which gives 0x2CF004FE. As the last frame it has no comma.
    EXPECT_NE(cpp.find("\t{ 0x2CF004FE, 8,  2, \"EngineData\"" + std::string(18, ' ') + " }  // 3 bytes + 4 bits\n};\n"),
              std::string::npos);
    EXPECT_NE(cpp.find("// 6 signals\nSignal g_signals[NUM_SIGNALS] = {\n\n"
                       "\t// multiplier, bitCount, startBit, isBE, isSigned, factor, offset, mask, name\n\n"
                       "\t// message ID=0x100 -- \"Wheels\"\n"),
              std::string::npos);
    // The last signal of all: no comma.
    EXPECT_NE(cpp.find("\t{  5, 16,  0, false/*LE*/, false/*U*/,  0x2AA,   0.1250000F,  0.0000000F,  \"rpm\", "
                       "\"EngineSpeed\" }\n\n};\n\n\n"),
              std::string::npos);
    EXPECT_NE(cpp.find("\"Mode\" },\n"), std::string::npos);
    // Half of the 534 bits a second: the widths times the multipliers are 5 x 16 + 12 + 10 x 16 +
    // 4 + 8 + 3 = 267.
    EXPECT_NE(header.find("const static uint16_t NUM_STREAM_BITS = 267; // 33 bytes + 3 bits\n"), std::string::npos);
    EXPECT_NE(header.find("const static uint16_t NUM_FRAMES = 2;\nconst static uint16_t NUM_SIGNALS = 6;\n"),
              std::string::npos);
    EXPECT_NE(java.find("\tnew Frame( 0x100, 6,  4, \"Wheels\"" + std::string(22, ' ') + " ), // 3 bytes + 7 bits\n"),
              std::string::npos);
    EXPECT_NE(java.find("\"\\u00B0C\", \"CoolantTemp\" ),\n"), std::string::npos);
    EXPECT_NE(cpp.find("\"\xC2\xB0" "C\", \"CoolantTemp\" },\n"), std::string::npos);
    EXPECT_NE(java.find("public static final int NUM_STREAM_BITS = 267; // 33 bytes + 3 bits\n\n\n};\n"),
              std::string::npos);

    // Every signal as canmatrix reads the same file.
    const eCanmatrixFile theirs = readWithCanmatrix(folder + "/DBC/car.dbc", std::string(), false);
    EXPECT_TRUE(theirs.errors.empty());
    ASSERT_EQ(theirs.frames.size(), 2u);
    const uint32_t engine = 0x80000000u | 0x0CF004FEu;  // canmatrix's key: bit 31 extended
    EXPECT_EQ(theirs.sizes.at(engine), 8);
    EXPECT_EQ(theirs.sizes.at(256), 6);
    // Every frame line against canmatrix's frame: identifier (bit 29 for extended) and length.
    for (const bool isJava : {false, true}) {
        const std::string& text = isJava ? java : cpp;
        const std::regex frameLine(isJava ? R"re(\tnew Frame\( 0x([0-9A-F]+), (\d+), +(\d+), "(\w+)")re"
                                          : R"re(\t\{ 0x([0-9A-F]+), (\d+), +(\d+), "(\w+)")re");
        size_t frames = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), frameLine), end; it != end; ++it, ++frames) {
            const uint32_t written = uint32_t(std::stoul((*it)[1], nullptr, 16));
            // Turns the written identifier back into canmatrix's key: 0x2CF004FE has bit 29 set,
            // so the lower 29 bits, 0x0CF004FE, are joined with bit 31 to 0x8CF004FE. A standard
            // identifier such as 0x100 passes unchanged.
            const uint32_t key = (written & 0x20000000u) ? (0x80000000u | (written & 0x1FFFFFFFu)) : written;
            SCOPED_TRACE((*it)[4].str());
            // The at() calls below throw on an unknown key, so the key is checked first.
            ASSERT_EQ(theirs.sizes.count(key), 1u) << std::hex << written;
            EXPECT_EQ(std::stoi((*it)[2]), theirs.sizes.at(key));
            EXPECT_EQ(theirs.names.at(key), (*it)[4].str());
            EXPECT_EQ(size_t(std::stoi((*it)[3])), theirs.frames.at(key).size());
        }
        // If the pattern matched nothing, the loop would run no checks and pass; the count rules
        // that out.
        EXPECT_EQ(frames, 2u) << isJava;
    }
    // Listed in the order of the output, by identifier and then by name, because the loop compares
    // by index. The multiplier is the number of bits set in the mask: 0x3FF has ten, 0x2AA has
    // five.
    const struct {
        uint32_t frame;
        const char* name;
        int multiplier;
        unsigned mask;
    } expected[] = {{256, "Flags", 1, 0x200},         {256, "Gear", 1, 0x200},
                    {256, "Mode", 1, 0x200},          {256, "WheelFL", 10, 0x3FF},
                    {engine, "CoolantTemp", 1, 0x200}, {engine, "EngineSpeed", 5, 0x2AA}};
    for (const bool isJava : {false, true}) {
        const std::vector<eSignalLine> lines = signalLines(isJava ? java : cpp, isJava);
        // An ASSERT, since the loop below indexes six lines, and signalLines() drops what it
        // cannot parse.
        ASSERT_EQ(lines.size(), 6u) << isJava;
        for (size_t i = 0; i < 6; ++i) {
            const eSignalLine& l = lines[i];
            SCOPED_TRACE(l.name + (isJava ? " java" : " c++"));
            EXPECT_EQ(l.name, expected[i].name);
            EXPECT_EQ(l.multiplier, expected[i].multiplier);
            EXPECT_EQ(l.mask, expected[i].mask);
            const eCanmatrixSignal& c = theirs.frames.at(expected[i].frame).at(expected[i].name);
            EXPECT_EQ(l.bits, c.length);
            EXPECT_EQ(l.bigEndian, c.little == 0);
            EXPECT_EQ(l.isSigned, c.isSigned != 0);
            // The tables print seven decimals, so a value may differ from canmatrix's by the
            // rounding of the last one.
            EXPECT_NEAR(l.factor, c.factor, 1e-7);
            EXPECT_NEAR(l.offset, c.offset, 1e-7);
            // The loader's lowest bit: big-endian signals counted from the top of byte 0 down.
            const int start = c.little ? c.start : ((c.start & 7) - (c.start & ~7) + 57 - c.length) & 0xFF;
            EXPECT_EQ(l.start, start);
        }
    }

    // Both outputs compile against stub types.
    const std::string stubs = writeCppStubs(folder);
    std::string output;
    // Checks syntax and types without producing an object file, which is enough because the stubs
    // have nothing to link.
    EXPECT_EQ(eTestEnv::run("g++ -std=c++17 -fsyntax-only -Wall -I" + stubs + " " + folder +
                                "/Converter/Source/stream.cpp",
                            &output),
              0)
        << output;
    // A folder of its own for javac, with a copy of the output, so that the stubs and class files
    // do not mix with what the generator wrote.
    const std::string javaStubs = folder + "/javac";
    fs::create_directories(javaStubs);
    eTestEnv::writeFile(javaStubs + "/Frame.java",
                        "public class Frame { public Frame(int id, int dlc, int signals, String name) {} }\n");
    eTestEnv::writeFile(javaStubs + "/Signal.java",
                        "public class Signal { public Signal(int multiplier, int bitCount, int startBit, boolean "
                        "isBE, boolean isSigned, int mask, double factor, double offset, String unit, String name) "
                        "{} }\n");
    fs::copy_file(folder + "/Java/Stream.java", javaStubs + "/Stream.java");
    // The encoding is named so that the result does not depend on the locale of the machine.
    EXPECT_EQ(eTestEnv::run("cd " + javaStubs + " && javac -encoding UTF-8 -d classes Frame.java Signal.java "
                                                "Stream.java",
                            &output),
              0)
        << output;
    EXPECT_TRUE(fs::exists(javaStubs + "/classes/Stream.class"));
}

TEST_F(TelemetryStreams, namesAndUnitsAreEscapedInBothOutputs)
{
    // Built by hand and passed straight to the writer, so that the names can hold characters
    // without any DBC parser in between.
    eDbcMessage m;
    m.id = 0x123;
    m.length = 8;
    m.name = "Quote\"Back\\";
    eDbcSignal s;
    s.name = "Tab\tSig";
    s.unit = wxString::FromUTF8("\xC2\xB5" "A\"");
    s.bitCount = 8;
    s.factor = 1;
    m.signals.push_back(s);
    const std::string out = folder + "/escaped";
    // The folders below out do not exist yet; the writer has to create them itself.
    ASSERT_TRUE(writeTelemetryStream({m}, true, out + "/Java"));
    ASSERT_TRUE(writeTelemetryStream({m}, false, out + "/Source"));
    const std::string java = eTestEnv::readTextFile(out + "/Java/Stream.java");
    const std::string cpp = eTestEnv::readTextFile(out + "/Source/stream.cpp");
    EXPECT_NE(java.find("\"Quote\\\"Back\\\\\""), std::string::npos) << java;
    // The tab becomes a three-digit octal escape. Both languages read at most three octal digits,
    // so a digit following it in a name could not be taken into the escape.
    EXPECT_NE(java.find("\"\\u00B5A\\\"\", \"Tab\\011Sig\""), std::string::npos) << java;
    EXPECT_NE(cpp.find("\"\xC2\xB5" "A\\\"\", \"Tab\\011Sig\""), std::string::npos) << cpp;
    // Still valid Java.
    eTestEnv::writeFile(out + "/Java/Frame.java", "class Frame { Frame(int a, int b, int c, String d) {} }\n");
    eTestEnv::writeFile(out + "/Java/Signal.java", "class Signal { Signal(int a, int b, int c, boolean d, boolean e, "
                                                   "int f, double g, double h, String i, String j) {} }\n");
    std::string output;
    EXPECT_EQ(eTestEnv::run("cd " + out + "/Java && javac -d classes Frame.java Signal.java Stream.java", &output), 0)
        << output;
}

TEST_F(TelemetryStreams, emptyFolderAndAnOutputThatCannotBeCreated)
{
    const std::string empty = folder + "/empty";
    fs::create_directories(empty);
    // There is not even a DBC folder in here. That is no error: the outputs are still written,
    // with zero counts, and the total is still shown.
    eTelemetryResult result = generateTelemetryStreams(empty);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.streamBits, 0);
    EXPECT_EQ(testPrompt().last().message, "0 bytes + 0 bits (per second)");
    const std::string cpp = eTestEnv::readTextFile(empty + "/Converter/Source/stream.cpp");
    EXPECT_NE(cpp.find("// 0 frames\n"), std::string::npos);
    EXPECT_NE(cpp.find("// 0 signals\n"), std::string::npos);
    EXPECT_NE(eTestEnv::readFile(empty + "/Converter/Source/stream.h").find("NUM_FRAMES = 0;"), std::string::npos);

    // "Java" is a file: that output cannot be made, the other still is.
    const std::string blocked = folder + "/blocked";
    fs::create_directories(blocked);
    // A plain file in the place of the output folder makes creating that folder fail, whatever
    // rights the test runs with.
    eTestEnv::writeFile(blocked + "/Java", "not a folder");
    result = generateTelemetryStreams(blocked);
    // One failed output makes the whole status 1, but it neither stops the other output nor the
    // closing message.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(fs::exists(blocked + "/Converter/Source/stream.h"));
    EXPECT_EQ(testPrompt().last().message, "0 bytes + 0 bits (per second)");
}

// The five largest DBC files of the fixtures, then all of them: the C++ pair compiles for
// both, its counts 16-bit constants while they fit and the stream bits a 32-bit one past
// 65,535. A file whose factor has no finite literal is left out, the run fails naming it.
TEST_F(TelemetryStreams, countsPastSixteenBitsWidenAndAFactorPastADoubleFails)
{
    const std::string fixtures = eTestEnv::sourceDir() + "/tests/fixtures/dbc";
    std::vector<fs::directory_entry> dbcs;
    for (const auto& e : fs::directory_iterator(fixtures))
        if (e.path().extension() == ".dbc")
            dbcs.push_back(e);
    // Largest first, so that the first five entries of the list are the five largest files.
    std::sort(dbcs.begin(), dbcs.end(), [](const auto& a, const auto& b) { return a.file_size() > b.file_size(); });
    ASSERT_GE(dbcs.size(), 5u);
    const std::string stubs = writeCppStubs(folder);
    std::string output;
    // The type belongs to the size of the fixtures: the five largest have to stay within 65,535
    // stream bits and the whole set has to exceed them. Adding or removing fixture files can shift
    // either.
    const std::pair<size_t, const char*> sets[] = {{5, "uint16_t"}, {dbcs.size(), "uint32_t"}};
    for (const auto& [count, bitsType] : sets) {
        SCOPED_TRACE(count);
        const std::string big = folder + "/big" + std::to_string(count);
        fs::create_directories(big + "/DBC");
        for (size_t i = 0; i < count; ++i)
            fs::copy_file(dbcs[i].path(), big + "/DBC/" + dbcs[i].path().filename().string());
        const eTelemetryResult result = generateTelemetryStreams(big);
        EXPECT_EQ(result.status, 0);
        // The header counts half of the bits a second, as with 534 and 267 for the small file.
        const long long bits = result.streamBits / 2;
        const std::string header = eTestEnv::readTextFile(big + "/Converter/Source/stream.h");
        // The number of frames keeps its 16-bit type in both sets; just the stream bits widen.
        EXPECT_NE(header.find("const static uint16_t NUM_FRAMES = "), std::string::npos) << header;
        EXPECT_NE(header.find(std::string("const static ") + bitsType + " NUM_STREAM_BITS = " + std::to_string(bits) + ";"),
                  std::string::npos)
            << header;
        EXPECT_EQ(eTestEnv::run("g++ -std=c++17 -fsyntax-only -I" + stubs + " " + big + "/Converter/Source/stream.cpp",
                                &output),
                  0)
            << output.substr(0, 2000);
    }

    const std::string huge = folder + "/huge";
    fs::create_directories(huge + "/DBC");
    eTestEnv::writeFile(huge + "/DBC/a_good.dbc", fixtureDbc);
    // 1e999 is valid DBC syntax but lies past the largest double, about 1.8e308, so it has no
    // finite value to write as a literal.
    eTestEnv::writeFile(huge + "/DBC/b_huge.dbc", "VERSION \"\"\n\nBU_: ECU\n\nBO_ 300 Far: 8 ECU\n"
                                                   " SG_ Boom : 0|8@1+ (1e999,0) [0|1] \"\" Vector__XXX\n");
    // Has to exist before the generator runs, so that it catches the message naming the file.
    eTraceCapture trace;
    const eTelemetryResult result = generateTelemetryStreams(huge);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(trace.text().find(huge + "/DBC/b_huge.dbc: signal 'Boom' of message 'Far' has a factor or offset that is "
                                       "no finite number; file left out"),
              std::string::npos);
    const std::string cpp = eTestEnv::readTextFile(huge + "/Converter/Source/stream.cpp");
    // Both frames come from a_good.dbc: the bad file is dropped whole, and the good one is still
    // written out.
    EXPECT_NE(cpp.find("// 2 frames\n"), std::string::npos);
    // Built from the result and not from a fixed number; the point is that the total is shown
    // although the run failed.
    EXPECT_EQ(testPrompt().last().message, wxString::Format("%lli bytes + %lli bits (per second)",
                                                            (long long)(result.streamBits / 8),
                                                            (long long)(result.streamBits % 8)));
    EXPECT_EQ(eTestEnv::run("g++ -std=c++17 -fsyntax-only -I" + stubs + " " + huge + "/Converter/Source/stream.cpp",
                            &output),
              0)
        << output.substr(0, 2000);
}

TEST_F(TelemetryStreams, anInterruptedRunLeavesTheOlderFilesWhole)
{
    const std::vector<std::string> outputs = {"/Java/Stream.java", "/Converter/Source/stream.cpp",
                                              "/Converter/Source/stream.h"};
    fs::create_directories(folder + "/Java");
    fs::create_directories(folder + "/Converter/Source");
    // Short, recognisable contents in place of an earlier run's outputs, so that even a partial
    // overwrite would show.
    for (const std::string& o : outputs)
        eTestEnv::writeFile(folder + o, "older " + o);
    // No file may grow past 128 bytes during this call, so writing an output breaks off midway, as
    // on a full disk. The older file may be replaced just after its successor is complete.
    const int status = eTestEnv::runWithFileSizeLimit(128, [&] { return generateTelemetryStreams(folder).status; });
    EXPECT_EQ(status, 1);
    for (const std::string& o : outputs)
        EXPECT_EQ(eTestEnv::readFile(folder + o), "older " + o);
    // The exact listing also rules out a leftover partial or temporary file beside the outputs.
    EXPECT_EQ(eTestEnv::folderListing(folder + "/Java"), "Stream.java\n");
    EXPECT_EQ(eTestEnv::folderListing(folder + "/Converter/Source"), "stream.cpp\nstream.h\n");
    // Unlimited, each is written in full, CR LF and no byte order mark.
    ASSERT_EQ(generateTelemetryStreams(folder).status, 0);
    EXPECT_TRUE(testPrompt().last().message.EndsWith(" bits (per second)")) << testPrompt().last().message;
    for (const std::string& o : outputs) {
        const std::string bytes = eTestEnv::readFile(folder + o);
        // Shows that the limit above was really in the way of each output; a file that fitted into
        // 128 bytes would have proved nothing.
        EXPECT_GT(bytes.size(), 128u) << o;
        EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), std::string::npos) << o;
        // The first CR LF has to sit right at the first line feed, so the first line does not end
        // in a bare one. A file without line feeds fails as well.
        EXPECT_EQ(bytes.find("\r\n"), bytes.find('\n') - 1) << o;
        // A doubled CR would mean that line ends were converted twice.
        EXPECT_EQ(bytes.find("\r\r"), std::string::npos) << o;
    }
}
