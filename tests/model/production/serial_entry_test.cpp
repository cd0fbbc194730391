// Serial numbers typed by the operator: separators dropped, the check digit added to 7 or 11
// digits and checked on 8 or 12. Check digits below are worked out by hand (weights 3,1,3,...,
// (offset - sum) mod 10, offset 0 for 8 digits and 3 for 12).
#include "model/production/serial_entry.h"

#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

namespace {

const wchar_t* const lengthMessage = L"Numer Seryjny musi składać się z 8 lub 12 cyfr (ewentualnie 7 lub 11).";

struct eEntryCase {
    const char* typed;
    bool valid;
    const char* digits;        // the accepted number's digits
    const wchar_t* message;    // the box shown, nullptr: none
};

// For 1234567 the weighted sum is 3+2+9+4+15+6+21 = 60, so the check digit is 0 and the final 8 in
// "123-456 78" is refused. For 12345678901 the sum is 98 and (3 - 98) mod 10 is 5, so a final 2 is
// refused. A letter or any other count of digits gets the length message before a check digit
// matters.
const eEntryCase entryCases[] = {
    {"12345670", true, "12345670", nullptr},
    {"1234567", true, "12345670", nullptr},  // the check digit of 1234567 is 0
    {"123-456 70", true, "12345670", nullptr},
    {"123_4567_0", true, "12345670", nullptr},
    {"123456789015", true, "123456789015", nullptr},
    {"12345678901", true, "123456789015", nullptr},
    {"123-456 78", false, "", L"Number Seryjny ma nieprawidłową cyfrę kontrolną.\nWpisz pierwsze 7 cyfr."},
    {"123456789012", false, "", L"Number Seryjny ma nieprawidłową cyfrę kontrolną.\nWpisz pierwsze 11 cyfr."},
    {"1234A670", false, "", lengthMessage},
    {"123456789", false, "", lengthMessage},
    {"123456", false, "", lengthMessage},
    {"1234567890123", false, "", lengthMessage},
};

} // namespace

TEST(SerialEntry, TypedNumbers)
{
    for (const eEntryCase& c : entryCases) {
        SCOPED_TRACE(c.typed);
        // Records of the case before would otherwise shift the indexes used below.
        testPrompt().clear();
        testPrompt().pushText(c.typed);
        const eSerialNumber n = askSerialNumber("", nullptr, "Numer:");
        EXPECT_EQ(n.valid, c.valid);
        EXPECT_EQ(n.text, wxString(c.digits));
        const auto seen = testPrompt().records();
        // An accepted number leaves only the text prompt; a refused one adds exactly one warning.
        // Being an assertion, it also keeps the loop below from running with a null message.
        ASSERT_EQ(seen.size(), c.message ? 2u : 1u);
        EXPECT_EQ(seen[0].kind, "text");
        EXPECT_EQ(seen[0].caption, "Zentravol Kestrel Desk");
        EXPECT_EQ(seen[0].message, "Numer:");
        for (size_t i = 1; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].kind, "message");
            EXPECT_EQ(seen[i].message, wxString(c.message));
            EXPECT_EQ(seen[i].caption, "Zentravol Kestrel Desk");
            EXPECT_EQ(seen[i].style, wxOK | wxICON_WARNING);
        }
    }
}

// Seven digits are completed before the number is built, so value and display already contain the
// check digit and nothing tells the two ways of typing apart.
TEST(SerialEntry, SevenDigitsGiveTheSameNumberAsEight)
{
    testPrompt().pushText("1234567");
    const eSerialNumber seven = askSerialNumber("", nullptr, "Numer:");
    testPrompt().pushText("12345670");
    const eSerialNumber eight = askSerialNumber("", nullptr, "Numer:");
    EXPECT_EQ(testPrompt().count(), 2u);
    ASSERT_TRUE(seven.valid);
    EXPECT_EQ(seven.number, 12345670u);
    EXPECT_EQ(seven.number, eight.number);
    EXPECT_EQ(seven.display, "1234-5670");
    EXPECT_FALSE(seven.isLong);
}

// Nothing typed counts as giving up, not as a number of the wrong length: unlike "123456" in the
// table above, it brings no warning.
TEST(SerialEntry, EmptyOrCancelledAsksNothingMore)
{
    testPrompt().pushText("");
    EXPECT_FALSE(askSerialNumber("", nullptr, "Numer:").valid);
    ePromptAnswer cancel;
    cancel.accept = false;
    // The cancelled prompt holds a number that would pass, so the invalid result can come only
    // from the cancel.
    cancel.text = "12345670";
    testPrompt().push(cancel);
    EXPECT_FALSE(askSerialNumber("", nullptr, "Numer:").valid);
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, "text");
    EXPECT_EQ(seen[1].kind, "text");
}

TEST(SerialEntry, CompleteAndFormat)
{
    // Only texts of exactly 7 or 11 digits grow. "123456A" has seven characters but not seven
    // digits, and a full number gets no second check digit.
    const std::pair<const char*, const char*> completed[] = {
        {"1234567", "12345670"}, {"12345678901", "123456789015"}, {"123456", "123456"},
        {"123456A", "123456A"},  {"12345670", "12345670"},
    };
    for (const auto& [in, out] : completed)
        EXPECT_EQ(completeSerialNumber(in), wxString(out)) << in;
    // Eight digits are grouped 4-4 and twelve 3-4-5. Grouping happens only for a number whose
    // check digit fits, so a text that comes back without dashes was not accepted as one.
    const std::pair<const char*, const char*> formatted[] = {
        {"12345670", "1234-5670"}, {"123456789015", "123-4567-89015"},
        {"12345678", "12345678"},  // wrong check digit: unchanged
        {"abc", "abc"},
    };
    for (const auto& [in, out] : formatted)
        EXPECT_EQ(formatSerialNumber(in), wxString(out)) << in;
}
