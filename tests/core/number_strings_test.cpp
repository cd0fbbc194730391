// Number texts: recognising, parsing and padding.
#include "core/number_strings.h"
#include "foundation/trace.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

// Runs tables of literal texts through the recogniser and the parser, then checks padding and the
// hex trace against exact strings; the tests share no state. The parser accepts more than the
// recogniser: "1a" is no number text, yet "42abc" parses to 42, and "-12" parses although "-1" is
// not recognised.
TEST(eNumberStrings, isNumberString)
{
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"", true},      {"0", true},      {"017", true},    {"123", true},    {"0x", false},  {"0X1f", true},
        {"0x1F", true},  {"0xG1", false},  {"1a", false},    {"-1", false},    {" 1", false},  {"0xabcdef", true},
        {"x12", false},  {"0x12 ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isNumberString(c.text), c.number);
    }
}

// Input that does not start with a number gives 0, so the result alone can't tell "abc" from "0x"
// or an empty text. "017" is read as decimal 17, not octal 15, and "0xFFFFFFFF" fills all 32 bits
// and comes out as -1.
TEST(eNumberStrings, parseNumberString)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0x1F", 31},        {"0X1f", 31},     {"017", 17},        {"42", 42},  {"  42", 42},
        {"42abc", 42},       {"abc", 0},       {"", 0},            {"0x", 0},   {"-12", -12},
        {"0xFFFFFFFF", -1},  {"0x7fffffff", 2147483647},            {"0x1G", 1}, {"0x 1A", 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumberString(c.text), c.value);
    }
}

TEST(eNumberStrings, padWithSpaces)
{
    EXPECT_EQ(padWithSpaces("ab", 5), "ab   ");
    // The width is a minimum: longer text comes back uncut.
    EXPECT_EQ(padWithSpaces("abcdef", 3), "abcdef");
    EXPECT_EQ(padWithSpaces("", 0), "");
}

TEST(eNumberStrings, traceHexBytesGroupsByFour)
{
    const std::string path = eTestEnv::freshFolder("hex") + "/trace.txt";
    openTraceFile(path.c_str());
    const uint8_t bytes[] = {0x00, 0x01, 0xAB, 0xFF, 0x10, 0x20};
    traceHexBytes(bytes, sizeof bytes);
    // Moves the trace off the file before it is read back.
    openTraceFile(nullptr);
    EXPECT_EQ(eTestEnv::readFile(path), "00 01 AB FF    10 20 ");
}
