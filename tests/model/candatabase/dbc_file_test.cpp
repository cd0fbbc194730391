// DBC files read into records: fields of message and signal lines, identifiers, bit positions,
// multiplexing, numbers, comments, order, text encodings, hostile files, and the public DBC
// corpus read as canmatrix reads it.
#include "model/candatabase/dbc_file.h"
#include "platform/folders.h"
#include "support/compact/canmatrix_reader.h"
#include "support/prompt_records.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The size is passed along with the pointer, so text holding zero bytes, such as the binary case
// below, reaches the reader whole instead of ending at the first zero.
eDbcFile readText(const std::string& text)
{
    eDbcFile file;
    file.read(text.data(), text.size());
    return file;
}

// Takes the identifier in its stored form, where an extended one is its 29 bits plus bit 29. The
// name must match in case, and null means that either the message or the signal is absent. The
// result points into the file's own records, so the file must outlive it; never pass a temporary.
const eDbcSignal* findSignal(const eDbcFile& file, uint32_t id, const char* name)
{
    for (const eDbcMessage& m : file.messages)
        if (m.id == id)
            for (const eDbcSignal& s : m.signals)
                if (s.name == name)
                    return &s;
    return nullptr;
}

// Looks through all the warnings of the file, whichever line they belong to. To tie a warning to
// its line, put the "line N:" prefix into the part searched for.
bool warned(const eDbcFile& file, const char* part)
{
    return std::any_of(file.warnings.begin(), file.warnings.end(),
                       [part](const wxString& w) { return w.Contains(part); });
}

const char* const header = "VERSION \"\"\n\nBU_: ECU\n\n";

struct ePositionCase {
    const char* layout;  // start|count@order
    // Shift of the field's lowest bit: in the 64-bit word with byte 0 lowest for little-endian,
    // with byte 0 highest for big-endian. The expected values wrap at 256.
    int position;
    int bitCount;
    bool bigEndian;
};

TEST(DbcFile, BitPositions)
{
    // A big-endian start bit names the field's highest bit. 7|16@0 starts at bit 7 of byte 0,
    // which is word bit 63, and runs down 16 bits to 48. 56|8@0 starts at word bit 0 and would end
    // at -7, which wraps to 249. 300|8@1 wraps to 300 - 256 = 44. Both reach outside the 8-byte
    // message, yet the reader still keeps them.
    const ePositionCase cases[] = {
        {"7|8@0+", 56, 8, true},  {"7|16@0+", 48, 16, true}, {"0|1@0+", 56, 1, true},
        {"63|1@0+", 7, 1, true},  {"56|8@0+", 249, 8, true}, {"8|16@1+", 8, 16, false},
        {"0|64@1+", 0, 64, false}, {"300|8@1+", 44, 8, false},
    };
    for (const ePositionCase& c : cases) {
        const eDbcFile file = readText(std::string(header) + "BO_ 256 M: 8 ECU\n SG_ S : " + c.layout +
                                       " (1,0) [0|0] \"\" ECU\n");
        // The size checks are ASSERTs because the lines after them index the vectors; an EXPECT
        // would carry on into an empty one.
        ASSERT_EQ(file.messages.size(), 1u) << c.layout;
        ASSERT_EQ(file.messages[0].signals.size(), 1u) << c.layout;
        const eDbcSignal& s = file.messages[0].signals[0];
        EXPECT_EQ(s.position, c.position) << c.layout;
        EXPECT_EQ(s.bitCount, c.bitCount) << c.layout;
        EXPECT_EQ(s.isBigEndian, c.bigEndian ? 1 : 0) << c.layout;
    }
}

TEST(DbcFile, MessageLines)
{
    // Three of these records become messages. 4096 has bit 31 clear but exceeds the 11-bit limit,
    // 99999999999 exceeds 32 bits, and a length of 300 is refused. BO_TX_BU_ starts with the
    // letters of BO_ and must not be taken for a second message 256, while the lower-case bo_ is
    // accepted.
    const eDbcFile file = readText(std::string(header) +
                                   "BO_ 256 Speedo: 8 ECU\n"
                                   " SG_ Speed : 0|16@1+ (0.01,0) [0|655.35] \"km/h\" ECU\n"
                                   "BO_ 2147484000 Ext: 64 ECU\n"
                                   " SG_ E : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   "BO_ 4096 TooHigh: 8 ECU\n"
                                   " SG_ Lost : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   "bo_ 17 lower: 2 ECU\n"
                                   "BO_TX_BU_ 256 : ECU;\n"
                                   "BO_ 99999999999 Wide: 8 ECU\n"
                                   "BO_ 2147484001 Huge: 300 ECU\n");
    ASSERT_EQ(file.messages.size(), 3u);
    // Messages come out ordered by stored identifier, not by place in the text: 17 is written
    // after 256 but comes first. Bit 29 puts the extended message behind the standard ones.
    EXPECT_EQ(file.messages[0].id, 17u);
    EXPECT_EQ(file.messages[0].name, "lower");
    EXPECT_EQ(file.messages[0].length, 2);
    EXPECT_EQ(file.messages[1].id, 0x100u);
    EXPECT_EQ(file.messages[1].name, "Speedo");
    ASSERT_EQ(file.messages[1].signals.size(), 1u);
    // 2147484000 = 0x80000160: bit 31 marks it extended, stored as 29 bits with bit 29.
    EXPECT_EQ(file.messages[2].id, 0x20000160u);
    EXPECT_EQ(file.messages[2].length, 64);
    EXPECT_TRUE(warned(file, "above 64 bytes")) << "a length of 300 is no frame";
    // Lost follows the refused message 4096 in the text. It has to go with that message and not be
    // appended to Ext, the last one accepted before it.
    ASSERT_EQ(file.messages[2].signals.size(), 1u);
    EXPECT_EQ(findSignal(file, 0, "Lost"), nullptr);
    EXPECT_TRUE(warned(file, "above 0x7FF"));
    EXPECT_TRUE(warned(file, "wider than 32 bits"));
    EXPECT_EQ(dbcIdToCanId(0x80000000u | 0x1ABCDEF0u), 0x3ABCDEF0u);
    // Bits 29 and 30 of the raw number are dropped before the extended mark is set: 0xFFFFFFFF
    // leaves 0x1FFFFFFF, and bit 29 makes it 0x3FFFFFFF.
    EXPECT_EQ(dbcIdToCanId(0xFFFFFFFFu), 0x3FFFFFFFu);
    EXPECT_EQ(dbcIdToCanId(0x123u), 0x123u);
}

TEST(DbcFile, SignalFieldsAndMultiplexing)
{
    // The numbers cover the spellings the reader must take: a three-digit exponent, a leading plus
    // and a negative factor. Orphan has no message to belong to, and m1M is both switch and
    // multiplexed; each is dropped with a warning, which leaves three signals.
    const eDbcFile file = readText(std::string(header) +
                                   " SG_ Orphan : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   "BO_ 300 Mux: 8 ECU\n"
                                   " SG_ Switch M : 0|4@1+ (1,0) [0|15] \"\" ECU\n"
                                   " SG_ Twelve m12 : 8|8@1- (1E+02,-3.4E+038) [0|4.29497e+09] \"rpm\" ECU\n"
                                   " SG_ Extended m1M : 16|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   " SG_ Plain : 24|8@0+ (-0.5,+2) [-1.5e-3|+7] \"\" ECU\n");
    ASSERT_EQ(file.messages.size(), 1u);
    const eDbcMessage& m = file.messages[0];
    ASSERT_EQ(m.signals.size(), 3u);
    const eDbcSignal* sw = findSignal(file, 300, "Switch");
    const eDbcSignal* twelve = findSignal(file, 300, "Twelve");
    const eDbcSignal* plain = findSignal(file, 300, "Plain");
    ASSERT_TRUE(sw && twelve && plain);
    // muxKind is 0 for a plain signal, 1 for the switch (M) and 2 for a signal present only at one
    // switch value (m12), which muxValue then holds.
    EXPECT_EQ(sw->muxKind, 1);
    EXPECT_EQ(sw->muxValue, 0);
    EXPECT_EQ(twelve->muxKind, 2);
    EXPECT_EQ(twelve->muxValue, 12);
    EXPECT_EQ(twelve->isSigned, 1);
    EXPECT_EQ(twelve->factor, 100.0);
    EXPECT_EQ(twelve->offset, -3.4e38);
    EXPECT_EQ(twelve->minimum, 0.0);
    EXPECT_EQ(twelve->maximum, 4.29497e9);
    EXPECT_EQ(twelve->unit, "rpm");
    EXPECT_EQ(plain->muxKind, 0);
    EXPECT_EQ(plain->factor, -0.5);
    EXPECT_EQ(plain->offset, 2.0);
    EXPECT_EQ(plain->minimum, -1.5e-3);
    EXPECT_EQ(plain->maximum, 7.0);
    EXPECT_EQ(plain->isSigned, 0);
    EXPECT_EQ(findSignal(file, 300, "Extended"), nullptr);
    EXPECT_TRUE(warned(file, "extended multiplexing"));
    EXPECT_TRUE(warned(file, "before the first message"));
}

TEST(DbcFile, CommentsOrderAndPseudoMessage)
{
    // 3221225472 is 0xC0000000, the pseudo message that collects signals without a frame; it is
    // dropped together with Free. The same name under 257 is an ordinary message, so the name
    // alone must not decide. The comment for Temp10 spans lines that look like records and holds
    // an escaped quote that must not end it.
    const eDbcFile file = readText(std::string(header) +
                                   "BO_ 256 A: 8 ECU\n"
                                   " SG_ Temp10 : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   " SG_ temp2 : 8|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   " SG_ Alpha : 16|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   " SG_ Speed : 24|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   "BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n"
                                   " SG_ Free : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
                                   "BO_ 257 VECTOR__INDEPENDENT_SIG_MSG: 8 ECU\n"
                                   "CM_ SG_ 256 Speed \"first\";\n"
                                   "CM_ SG_ 256 Speed \"second \\\"quoted\\\" text\";\n"
                                   "CM_ SG_ 256 alpha \"wrong case\";\n"
                                   "CM_ BO_ 256 \"message comment\";\n"
                                   "CM_ SG_ 256 Temp10 \"runs on\n"
                                   " SG_ Hidden : 0|8@1+ (1,0) [0|0] ECU\n"
                                   "BO_ 258 HiddenToo: 8 ECU\n"
                                   "still \\\" the comment\";\n"
                                   "CM_ SG_ 256 temp2 \"after\";\n");
    // Just 256 and 257 remain, so HiddenToo, inside the comment, was not read as a message.
    ASSERT_EQ(file.messages.size(), 2u);
    EXPECT_EQ(file.messages[1].id, 257u);  // same name, other identifier: kept
    const eDbcMessage& a = file.messages[0];
    ASSERT_EQ(a.signals.size(), 4u);
    // Signals are sorted without regard to case and with digits compared as numbers: temp2 comes
    // before Temp10, though a comparison by character would put the 1 of 10 first.
    EXPECT_EQ(a.signals[0].name, "Alpha");
    EXPECT_EQ(a.signals[1].name, "Speed");
    EXPECT_EQ(a.signals[2].name, "temp2");
    EXPECT_EQ(a.signals[3].name, "Temp10");
    // The later of two comments for one signal wins, and its backslashes stay in the text as
    // written.
    EXPECT_EQ(a.signals[1].comment, "second \\\"quoted\\\" text");
    EXPECT_EQ(a.signals[0].comment, "");
    // Of a comment over several lines the first line is kept. The comment for temp2 behind it is
    // still found, so reading goes on after the true closing quote.
    EXPECT_EQ(a.signals[3].comment, "runs on");
    EXPECT_EQ(a.signals[2].comment, "after");
    EXPECT_EQ(findSignal(file, 256, "Hidden"), nullptr);

    eDbcFile edited = file;
    edited.setSignalComment(256, "Alpha", "set");
    edited.setSignalComment(256, "ALPHA", "not set");
    edited.setSignalComment(999, "Alpha", "not set");
    // One check covers all three calls: had the name in another case or the unknown identifier 999
    // matched Alpha, the text would now be "not set".
    EXPECT_EQ(edited.messages[0].signals[0].comment, "set");
}

TEST(DbcFile, LongLinesEncodingsAndLineEnds)
{
    // The padding puts the unit about 1500 characters into its line, so a reader with a short line
    // buffer would lose it. The line ends are CR LF here, and the CR must not end up in a field.
    const std::string spaces(1480, ' ');
    const eDbcFile longLine =
        readText(std::string(header) + "BO_ 256 A: 8 ECU\r\n SG_ S : 0|8@1+ (2,1) [0|0]" + spaces + "\"km/h\" ECU\r\n");
    const eDbcSignal* s = findSignal(longLine, 256, "S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->unit, "km/h");
    EXPECT_EQ(longLine.messages[0].name, "A");

    // The literal is split before the C because C is a hex digit and would otherwise be read as
    // part of the \xB0 escape.
    const std::string utf8 = std::string(header) + "BO_ 256 A: 8 ECU\n SG_ T : 0|8@1+ (1,0) [0|0] \"\xC2\xB0" "C\" ECU\n";
    const std::string latin1 = std::string(header) + "BO_ 256 A: 8 ECU\n SG_ T : 0|8@1+ (1,0) [0|0] \"\xB0" "C\" ECU\n";
    // A lone B0 byte is not valid UTF-8, so the second text has to be taken as Latin-1; both must
    // give the same degree sign.
    for (const std::string& text : {utf8, latin1}) {
        const eDbcFile file = readText(text);
        const eDbcSignal* t = findSignal(file, 256, "T");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->unit, wxString::FromUTF8("\xC2\xB0" "C"));
    }
}

TEST(DbcFile, Load)
{
    // The prompt record is shared between tests, so it is emptied before each load whose messages
    // are counted.
    testPrompt().clear();
    eDbcFile missing;
    const std::string path = eTestEnv::freshFolder("dbc_load") + "/none.dbc";
    EXPECT_FALSE(missing.load(wxString::FromUTF8(path)));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{wxString::FromUTF8("Failed to open file '" + path + "'")});

    const std::string folderPath = eTestEnv::freshFolder("dbc_load_folder");
    testPrompt().clear();
    EXPECT_FALSE(missing.load(wxString::FromUTF8(folderPath)));
    EXPECT_EQ(promptMessages().size(), 1u);

    const std::string empty = eTestEnv::freshFolder("dbc_load_empty") + "/empty.dbc";
    eTestEnv::writeFile(empty, "VERSION \"\"\n");
    eDbcFile none;
    // Finding no message is not a failure of load: false is expected here for a path that cannot
    // be read, true for a readable file without records.
    EXPECT_TRUE(none.load(wxString::FromUTF8(empty)));
    EXPECT_TRUE(none.messages.empty());
}

// Hostile files: nothing crashes, bounds hold, what fits is kept.
TEST(DbcFile, HostileFiles)
{
    // The identifiers start again after 2047, the highest standard one, since larger ones would be
    // refused and never count towards the limit. Repeated identifiers are therefore kept as
    // separate messages.
    std::string many = header;
    for (int i = 0; i < 70000; ++i)
        many += "BO_ " + std::to_string(i % 2048) + " M: 8 E\n";
    EXPECT_EQ(readText(many).messages.size(), eDbcFile::maxMessages);

    std::string signals = std::string(header) + "BO_ 1 M: 8 E\n";
    // The loop runs to maxSignals inclusive, one record more than fits, so that the limit and its
    // warning are both reached. The records also lack factor, range and unit, which the reader
    // accepts.
    for (size_t i = 0; i <= eDbcFile::maxSignals; ++i)
        signals += "SG_ s:0|1@1+\n";
    const eDbcFile full = readText(signals);
    ASSERT_EQ(full.messages.size(), 1u);
    EXPECT_EQ(full.messages[0].signals.size(), eDbcFile::maxSignals);
    EXPECT_TRUE(warned(full, "too many signals"));

    const std::string longName(100000, 'n');
    const std::string longComment(200000, 'c');
    // Overlong names and overlong texts are treated differently: a message or signal with such a
    // name is dropped, because a cut name could no longer identify it, while a unit or comment is
    // cut to its limit.
    const eDbcFile cut = readText(std::string(header) + "BO_ 1 " + longName + ": 8 E\nBO_ 2 M: 8 E\n SG_ " + longName +
                                  " : 0|8@1+ (1,0) [0|0] \"\" E\n SG_ s : 0|8@1+ (1,0) [0|0] \"" + longComment +
                                  "\" E\nCM_ SG_ 2 s \"" + longComment + "\";\n");
    ASSERT_EQ(cut.messages.size(), 1u);
    ASSERT_EQ(cut.messages[0].signals.size(), 1u);
    EXPECT_EQ(cut.messages[0].signals[0].unit.length(), eDbcFile::maxUnitLength);
    EXPECT_EQ(cut.messages[0].signals[0].comment.length(), eDbcFile::maxCommentLength);

    const char* const fragments[] = {"BO_ ", "SG_ ", "CM_ SG_ ", "\"", "\\\"", "(", "[", "|", "@0-", "m", "M", ":",
                                     "999999999999999999999", "1e99999", "-", "\n", "\r\n", "\xFF", "\xC2"};
    // A fixed seed with a plain modulo gives the same 200 texts on every run, so a round that
    // fails can be repeated.
    std::mt19937 random(86);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = 0; i < 400; ++i)
            text += fragments[random() % std::size(fragments)];
        const eDbcFile file = readText(text);
        for (const eDbcMessage& m : file.messages)
            EXPECT_TRUE((m.id & 0x20000000u) ? m.id <= 0x3FFFFFFFu : m.id <= 0x7FFu);
    }
}

// Lines that cannot be read as they stand: each skipped or cut with a warning on its line, the
// rest of the file read as if it were not there.
TEST(DbcFile, ProblemsAreWarnedOnTheirLine)
{
    const struct {
        const char* what;
        std::string line;      // line 6, after the header and a message on line 5
        const char* warning;   // part of the warning on line 6
        size_t signals;        // of the message on line 5
    } cases[] = {
        {"bad numbers", " SG_ S : 0|8@1+ (1.2.3,4..5) [0|0] \"\" E", "bad number", 0},
        {"bad range", " SG_ S : 0|8@1+ (1,0) [0|1x] \"\" E", "bad number", 0},
        {"no factor", " SG_ S : 0|8@1+ (,0) [0|0] \"\" E", "bad number", 0},
        {"length 0", " SG_ S : 0|0@1+ (1,0) [0|0] \"\" E", "length 0", 0},
        {"length 65", " SG_ S : 0|65@1+ (1,0) [0|0] \"\" E", "length 65", 0},
        {"no length", " SG_ S : 0|@1+ (1,0) [0|0] \"\" E", "missing", 0},
        {"start past 64 bytes", " SG_ S : 512|8@1+ (1,0) [0|0] \"\" E", "start bit", 0},
        {"control bytes", std::string(" SG_ S\x01\x7F : 0|8@1+ (1,0) [0|0] \"\" E"), "control bytes", 1},
        {"open unit quote", " SG_ S : 0|8@1+ (1,0) [0|0] \"km E", "closing quote", 1},
        {"message length 65", "BO_ 257 B: 65 E", "above 64 bytes", 0},
        {"message length 0", "BO_ 257 B: 0 E", "length 0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(header) + "BO_ 256 A: 8 E\n" + c.line +
                                 "\n SG_ Next : 8|8@1+ (2,1) [0|0] \"\" E\n";
        const eDbcFile file = readText(text);
        ASSERT_FALSE(file.messages.empty());
        // Next is written after the line under test. Behind a signal line it joins message A and
        // adds one: the control-byte row expects 1 + 1 = 2. Behind a BO_ line it must not fall
        // back to A, so A has none.
        EXPECT_EQ(file.messages[0].signals.size(), c.signals + (c.line.find("BO_") == 0 ? 0 : 1));
        EXPECT_TRUE(std::any_of(file.warnings.begin(), file.warnings.end(), [&](const wxString& w) {
            return w.StartsWith("line 6: ") && w.Contains(c.warning);
        })) << (file.warnings.empty() ? std::string("no warning") : file.warnings[0].utf8_string());
    }
    // Control bytes are removed and the rest of the name is kept. Line numbers count from 1: the
    // header fills 1 to 4, the message is on 5 and the signal on 6.
    const eDbcFile cleaned = readText(std::string(header) + "BO_ 256 A: 8 E\n SG_ S\x01t : 0|8@1+ (1,0) [0|0] \"\" E\n");
    ASSERT_EQ(cleaned.messages.size(), 1u);
    EXPECT_EQ(cleaned.messages[0].signals[0].name, "St");
    EXPECT_EQ(cleaned.messages[0].signals[0].line, 6u);
    EXPECT_EQ(cleaned.messages[0].line, 5u);

    // A comment's open quote ends where the next record begins, not at the next quote far on.
    const eDbcFile quote = readText(std::string(header) + "BO_ 256 A: 8 E\nCM_ SG_ 256 S \"open\nBO_ 512 B: 8 E\n"
                                    " SG_ T : 0|8@1+ (1,0) [0|0] \"\" E\nCM_ \"x\";\n");
    ASSERT_EQ(quote.messages.size(), 2u);
    EXPECT_EQ(quote.messages[1].signals.size(), 1u);
    EXPECT_TRUE(warned(quote, "line 6: comment without a closing quote"));
    // One that closes on a later line still reads as a comment over several lines.
    const eDbcFile multiLine = readText(std::string(header) + "BO_ 256 A: 8 E\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" E\n"
                                        "CM_ SG_ 256 S \"first\nsecond\";\n");
    EXPECT_TRUE(multiLine.warnings.empty());
}

// A file that gives no message says why; one with CR-only line ends is read.
TEST(DbcFile, ALoadThatFindsNothingSaysWhy)
{
    const std::string records = std::string(header) + "BO_ 256 A: 8 E\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" E\n";
    std::string crOnly = records;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    const eDbcFile cr = readText(crOnly);
    ASSERT_EQ(cr.messages.size(), 1u);
    EXPECT_EQ(cr.messages[0].signals.size(), 1u);
    EXPECT_TRUE(warned(cr, "CR only"));

    // Since 7 is odd, i * 7 runs through all 256 byte values, zeros and line ends included. Good
    // records are then laid over part of it without changing the length: they must not be read,
    // because the file as a whole is binary.
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); i++)
        binary[i] = char(i * 7);
    binary.replace(100, records.size(), records);
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"binary", binary, "not a DBC file"},
        {"no line ends", std::string(300, 'x') + " BO_ 256 A: 8 E", "no line ends"},
        {"text without messages", "VERSION \"\"\nNS_ :\n", "not a DBC file"},
        {"empty", "", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const eDbcFile file = readText(c.text);
        EXPECT_TRUE(file.messages.empty());
        ASSERT_FALSE(file.warnings.empty());
        // The reason is expected as the last warning; warnings about single lines may come before
        // it.
        EXPECT_TRUE(file.warnings.back().Contains(c.reason)) << file.warnings.back();
    }
}

// Returns bare file names, sorted because readdir promises no order. A folder that cannot be
// opened is recorded as a failure and gives an empty list; EXPECT is used since ASSERT cannot
// stand in a function that returns a value.
std::vector<std::string> corpusFiles()
{
    std::vector<std::string> out;
    const std::string folder = eTestEnv::sourceDir() + "/tests/fixtures/dbc";
    DIR* dir = opendir(folder.c_str());
    EXPECT_NE(dir, nullptr);
    if (!dir)
        return out;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".dbc")
            out.push_back(name);
    }
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

void writeDump(const eDbcFile& file, const std::string& path) { eTestEnv::writeFile(path, dbcFileToJson(file)); }

// Every corpus file: each signal we keep equals canmatrix's record of the same message and
// name; the signals canmatrix has beyond ours belong to messages we skip, with a warning.
TEST(DbcFile, CorpusReadsAsCanmatrix)
{
    const std::string output = eTestEnv::buildDir() + "/test-output/dbc";
    eFolders::ensureFolder(wxString::FromUTF8(output));
    const std::vector<std::string> files = corpusFiles();
    // Guards against a pass on nothing: with an empty or partly missing corpus the loop below
    // would compare little and still succeed.
    ASSERT_GE(files.size(), 50u);
    size_t compared = 0;
    for (const std::string& name : files) {
        const std::string path = eTestEnv::sourceDir() + "/tests/fixtures/dbc/" + name;
        eDbcFile file;
        ASSERT_TRUE(file.load(wxString::FromUTF8(path))) << name;
        // Written before the comparison, so the records can be looked at when a file differs.
        writeDump(file, output + "/" + name + ".json");
        const eCanmatrixFile theirs = readWithCanmatrix(path, std::string(), false);
        size_t ours = 0;
        EXPECT_EQ(differencesFromCanmatrix(file, theirs, &ours), std::vector<std::string>()) << name;
        // Signals of messages we skip (standard identifiers above 0x7FF), found in the text.
        std::set<std::string> skipped;
        {
            std::istringstream text(eTestEnv::readFile(path));
            // Holds from one BO_ line to the next, since signal lines do not repeat their
            // message's identifier.
            bool inSkipped = false;
            for (std::string line; std::getline(text, line);) {
                std::istringstream words(line);
                std::string keyword, value;
                words >> keyword >> value;
                if (keyword == "BO_") {
                    const unsigned long long id = std::stoull(value);
                    // 4096 has bit 31 clear and is above 0x7FF, so its signals are noted;
                    // 0x80000160 is extended and is not. This repeats the reader's rule on the raw
                    // text, independently of the reader.
                    inSkipped = !(id & 0x80000000ull) && id > 0x7FF;
                } else if (keyword == "SG_" && inSkipped) {
                    skipped.insert(value);
                }
            }
        }
        size_t theirCount = 0;
        for (const auto& [key, signals] : theirs.frames) {
            // canmatrix's key marks an extended identifier with bit 31, our records with bit 29:
            // 0x80000160 becomes 0x20000160.
            const uint32_t id = (key & 0x80000000u) ? ((key & 0x1FFFFFFFu) | 0x20000000u) : key;
            const bool kept = std::any_of(file.messages.begin(), file.messages.end(),
                                          [id](const eDbcMessage& m) { return m.id == id; });
            if (kept) {
                for (const auto& [signal, record] : signals)
                    theirCount += skipped.count(signal) && !findSignal(file, id, signal.c_str()) ? 0 : 1;
            }
            else if (theirs.names.at(key) != "VECTOR__INDEPENDENT_SIG_MSG") {
                EXPECT_FALSE(file.warnings.empty()) << name << ": message " << key << " missing without a warning";
            }
        }
        // differencesFromCanmatrix checks the signals we have; equal totals show that we also lack
        // none that canmatrix reads in the kept messages.
        EXPECT_EQ(ours, theirCount) << name;
        compared += ours;
    }
    EXPECT_GT(compared, 10000u);
}

} // namespace
