#include "foundation/string_functions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<wxString> toVector(const eArray<wxString>& a)
{
    return std::vector<wxString>(a.begin(), a.end());
}
} // namespace

TEST(SplitString, PiecesAreTrimmedAndEmptyFieldsKept)
{
    struct Case {
        const char* text;
        std::vector<wxString> pieces;
    } cases[] = {
        {" a , b ,, c ", {"a", "b", "", "c"}},
        {"   ", {}},
        {"a", {"a"}},
        {",", {"", ""}},
        {"\tx;y\n", {"x;y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toVector(splitString(c.text, ',')), c.pieces);
    }
}

TEST(SplitByString, SeparatorStringAndEmptySeparator)
{
    EXPECT_EQ(splitByString(" a :: b ::::c", "::"), (std::vector<wxString>{"a", "b", "", "c"}));
    EXPECT_EQ(splitByString("   ", "::"), std::vector<wxString>{});
    // An empty separator never advances: the text comes back whole.
    EXPECT_EQ(splitByString(" a,b ", ""), std::vector<wxString>{"a,b"});
}

TEST(JoinStrings, LeadingEmptyElementsLeaveNoSeparator)
{
    struct Case {
        std::vector<wxString> items;
        const char* joined;
    } cases[] = {{{}, ""}, {{"", "b"}, "b"}, {{"a", "", "b"}, "a,,b"}, {{"a"}, "a"}};
    for (const Case& c : cases) {
        eArray<wxString> a;
        for (const wxString& s : c.items)
            a.add(s);
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(joinStrings(a, ','), c.joined);
    }
}

TEST(StringFromUtf8, TerminatorRuleAndStrictDecoding)
{
    EXPECT_EQ(stringFromUtf8("ab", 2), "ab");
    EXPECT_EQ(stringFromUtf8("ab\0", 3), "ab");
    EXPECT_EQ(stringFromUtf8("a\0b\0", 4), "a");
    EXPECT_EQ(stringFromUtf8("x", 0), "");
    EXPECT_EQ(stringFromUtf8("\xC2\xB0" "C", 3), wxString(L"\u00b0C"));
    EXPECT_EQ(stringFromUtf8("a\xC3", 2), "");      // cut sequence
    EXPECT_EQ(stringFromUtf8("\xE9t\xE9", 3), "");  // Latin-1, not UTF-8
}

TEST(StringFromBytes, Latin1ByteIsOneCharacter)
{
    EXPECT_EQ(stringFromBytes("\xE9", 1), wxString(L"\u00e9"));
    EXPECT_EQ(stringFromBytes("a\0b\0", 4), "a");
    EXPECT_EQ(stringFromBytes("ab", 2), "ab");
    EXPECT_EQ(bytesFromString(wxString(L"\u00b0C\u20ac")), std::string("\xB0" "C?"));
}

TEST(ToUtf8Buffer, BytesAndLength)
{
    eByteBuffer b = toUtf8Buffer(wxString(L"\u00b0C"));
    EXPECT_EQ(std::string(b.data(), b.length()), "\xC2\xB0" "C");
    EXPECT_EQ(toUtf8Buffer("").length(), 0u);
}

TEST(TruncateToUtf8Bytes, StopsBeforeAPartialCharacter)
{
    wxString twoByte(L"\u00e9\u00e9\u00e9\u00e9");  // 8 bytes
    struct Case {
        unsigned limit;
        size_t chars;
    } cases[] = {{8, 4}, {9, 4}, {7, 3}, {5, 2}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(truncateToUtf8Bytes(twoByte, c.limit), twoByte.Left(c.chars));
    }
    EXPECT_EQ(truncateToUtf8Bytes(L"a\u20acb", 3), "a");
    EXPECT_EQ(truncateToUtf8Bytes(L"a\u20acb", 4), wxString(L"a\u20ac"));
}

TEST(SmallStringFunctions, SuffixPluralHexSpaces)
{
    EXPECT_TRUE(endsWithNoCase("Trace.KVQLOG", ".kvqlog"));
    EXPECT_TRUE(endsWithNoCase("anything", ""));
    EXPECT_FALSE(endsWithNoCase("log", "a.log"));
    EXPECT_EQ(pluralForm(1, "file", "files"), "file");
    EXPECT_EQ(pluralForm(0, "file", "files"), "files");
    struct Case {
        unsigned n;
        const char* form;
    } polish[] = {{0, "many"}, {1, "one"}, {2, "few"}, {5, "many"}, {12, "many"}, {22, "few"}, {112, "few"},
                  {14, "many"}, {24, "few"}, {11, "many"}};
    for (const Case& c : polish) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(pluralFormPolish(c.n, "one", "few", "many"), c.form);
    }
    struct Hex {
        wxChar c;
        int value;
    } hex[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 0xFF}, {' ', 0xFF}, {0x100 + 'a', 0xFF}};
    for (const Hex& h : hex) {
        SCOPED_TRACE(int(h.c));
        EXPECT_EQ(hexDigitValue(h.c), h.value);
    }
    EXPECT_STREQ(skipSpaces(" \t\r\n x y"), "x y");
    EXPECT_STREQ(skipSpaces("   "), "");
}

TEST(Array, GrowsToThreeTimesCountPlus35)
{
    eArray<int> a;
    EXPECT_EQ(a.getCapacity(), 0);
    a.add(1);
    EXPECT_EQ(a.getCapacity(), 35);
    for (int i = 1; i < 35; ++i)
        a.add(i + 1);
    EXPECT_EQ(a.getCapacity(), 35);
    a.add(36);
    EXPECT_EQ(a.getCapacity(), 3 * 35 + 35);
    EXPECT_EQ(a.getCount(), 36);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(a[i], i + 1);
    eArray<int> copy = a;
    a.clear();
    EXPECT_EQ(copy.getCount(), 36);
    EXPECT_EQ(copy[35], 36);
    EXPECT_EQ(a.getCount(), 0);
}
