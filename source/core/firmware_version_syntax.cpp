/*
 * Splits texts at single characters and turns the pieces into attribute fields, packed numbers or
 * lists of version ranges. parseVersionList cuts a text at commas and hands each end of a range to
 * parseVersion; contains later compares a packed number with the resulting bounds. The digits
 * wanted in the second part come from the two counts in eVersionSyntax, so setDigitsFromNumber has
 * to run before parsing where the default of three does not apply.
 */
#include "core/firmware_version_syntax.h"

#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/arrstr.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

namespace {

// The leading decimal digits as a number (at most 18 of them count).
uint64_t leadingNumber(const wxString& text)
{
    uint64_t v = 0;
    int digits = 0;
    for (wxUniChar c : text) {
        // Stopping at 18 digits keeps v below 10^18, which fits 64 bits, so the multiplication
        // cannot overflow.
        if (c < '0' || c > '9' || digits == 18)
            break;
        v = v * 10 + uint64_t(c.GetValue() - '0');
        ++digits;
    }
    return v;
}

// Empty pieces are kept: '1..2' gives three parts, and a comma at the end gives an empty last
// piece. The parsers rely on this to refuse such texts.
wxArrayString splitAt(const wxString& text, char separator)
{
    return wxStringTokenize(text, wxString(separator), wxTOKEN_RET_EMPTY_ALL);
}

// The sample's second part has as many digits as the rule asks for; a count other than 3 or 2 gets
// the one-digit sample.
const char* exampleOf(int digits, bool threePart)
{
    if (digits == 3)
        return threePart ? "'2.123.1'" : "'2.123'";
    if (digits == 2)
        return threePart ? "'1.12.1'" : "'1.12'";
    return threePart ? "'100.2.1'" : "'100.2'";
}

const char* listExamplesOf(int digits, bool threePart)
{
    if (digits == 3)
        return threePart ? "'2.123.1' lub '2.123.1+' lub '2.123.1-2.123.7'" : "'2.123' lub '2.123+' lub '2.123-2.127'";
    if (digits == 2)
        return threePart ? "'1.12.1' lub '1.12.1+' lub '1.12.1-1.12.7'" : "'1.12' lub '1.12+' lub '1.12-1.13'";
    return threePart ? "'100.2.1' lub '100.2.1+' lub '100.2.1-100.2.7'" : "'100.2' lub '100.2+' lub '100.2-100.7'";
}

void showFormatError(const wxString& message)
{
    thePrompt().messageBox(message, productTitle, wxOK | wxICON_ERROR, nullptr);
}

} // namespace

// Each piece is matched by its prefix and the rest of it is stored, even when that rest is empty.
// A prefix that comes twice keeps the later value, and a field whose prefix is absent stays empty.
eFirmwareVersionAttribute::eFirmwareVersionAttribute(const wxString& text)
{
    for (const wxString& piece : splitAt(text, ' ')) {
        if (piece.empty())
            continue;  // two blanks in a row
        if (piece.StartsWith("SFW:"))
            sfw = piece.Mid(4);
        else if (piece.StartsWith("FW:"))
            fw = piece.Mid(3);
        else if (piece.StartsWith("TW:"))
            tw = piece.Mid(3);
        else if (piece.StartsWith("TC:"))
            tc = piece.Mid(3);
        else
            reportWarningW(L"Unknown version sub-attribute '%s'.", piece.wc_str());
    }
}

wxString eFirmwareVersionAttribute::format() const
{
    wxString out;
    const auto add = [&out](const char* name, const wxString& value) {
        if (value.empty())
            return;
        if (!out.empty())
            out += ' ';
        out += name;
        out += value;
    };
    add("SFW:", sfw);
    add("FW:", fw);
    add("TW:", tw);
    add("TC:", tc);
    return out;
}

// b has to stay below 1000 for the packing to be unique: 1 and 1000 give 2000, the same as 2 and
// 0.
ePackedVersion packVersion2(uint32_t a, uint32_t b) { return ePackedVersion{true, a * 1000u + b}; }

// 2.123.1 packs to 2123001. With all three parts up to 999 the largest value is 999999999, which
// fits 32 bits.
ePackedVersion packVersion3(uint32_t a, uint32_t b, uint32_t c)
{
    return ePackedVersion{true, a * 1000000u + b * 1000u + c};
}

bool isDigitsUpTo(const wxString& text, size_t n)
{
    if (text.empty() || text.length() > n)
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Both bounds belong to the range. An invalid list matches nothing, even if it holds ranges read
// before the bad piece, and neither does a valid list without ranges.
bool eVersionRangeList::contains(const ePackedVersion& version) const
{
    if (!valid || !version.valid)
        return false;
    for (const eVersionRange& r : ranges)
        if (r.lowest <= version.value && version.value <= r.highest)
            return true;
    return false;
}

// Only the leading digits count, so '401b' acts as 401. A text that does not start with a digit
// reads as 0 and gives 3 and 3.
void eVersionSyntax::setDigitsFromNumber(const wxString& text)
{
    const uint64_t n = leadingNumber(text);
    if (n < 100)
        twoPartDigits = threePartDigits = 3;
    else if (n == 401)
        twoPartDigits = 2, threePartDigits = 1;
    else
        twoPartDigits = threePartDigits = 1;
}

// With the three-digit rule '2.123' gives 2 * 1000 + 123 = 2123, while '2.12' is refused. On
// failure the result is a default ePackedVersion, with valid false and value 0.
ePackedVersion eVersionSyntax::parseVersion(const wxString& text, bool threePart, bool showErrors) const
{
    const wxArrayString parts = splitAt(text, '.');
    const size_t wanted = threePart ? 3 : 2;
    const size_t rule = threePart ? threePartDigits : twoPartDigits;
    bool valid = parts.size() == wanted;
    // Each part at most three digits, the second exactly the rule's: the value then fits.
    for (size_t i = 0; valid && i < wanted; ++i)
        valid = isDigitsUpTo(parts[i], 3);
    // The part count was tested first, so parts[1] is read only when it exists.
    valid = valid && parts[1].length() == rule;
    ePackedVersion out;
    if (valid) {
        uint64_t v = leadingNumber(parts[0]) * 1000 + leadingNumber(parts[1]);
        if (threePart)
            v = v * 1000 + leadingNumber(parts[2]);
        out = ePackedVersion{true, uint32_t(v)};
    } else if (showErrors) {
        showFormatError(wxString::Format(wxString::FromUTF8("Wersja ma nieprawidłowy format: '%s'.\n \nPrzykładowa postać: %s"),
                                         text, exampleOf(int(rule), threePart)));
    }
    return out;
}

// An empty text is a valid list with no ranges. The first bad piece ends the parse with valid set
// to false.
eVersionRangeList eVersionSyntax::parseVersionList(const wxString& text, bool threePart, bool showErrors) const
{
    eVersionRangeList list;
    list.valid = true;
    if (text.empty())
        return list;
    // The largest value the packing can give, 999.999.999 or 999.999; it serves as the upper bound
    // of an open-ended version.
    const uint32_t top = threePart ? 999999999u : 999999u;
    for (const wxString& piece : splitAt(text, ',')) {
        eVersionRange range;
        bool ok = false;
        const int dash = piece.Find('-');
        if (dash == wxNOT_FOUND) {
            const bool open = piece.EndsWith("+");
            // parseVersion is kept silent here, so a bad piece brings up one message with the list
            // examples and not one for each end.
            const ePackedVersion v = parseVersion(open ? piece.Left(piece.length() - 1) : piece, threePart, false);
            ok = v.valid;
            range = eVersionRange{open ? 1 : 0, v.value, open ? top : v.value};
        } else {
            // The cut is at the first dash; a second one would land in the high end and fail its
            // digit check.
            const ePackedVersion low = parseVersion(piece.Left(size_t(dash)), threePart, false);
            const ePackedVersion high = parseVersion(piece.Mid(size_t(dash) + 1), threePart, false);
            // '2.123-2.127' gives 2123 to 2127. Equal ends are accepted, a falling range is not.
            ok = low.valid && high.valid && high.value >= low.value;
            range = eVersionRange{2, low.value, high.value};
        }
        if (!ok) {
            list.valid = false;
            if (showErrors)
                showFormatError(wxString::Format(
                    wxString::FromUTF8("Wersja ma nieprawidłowy format: '%s'.\n \nMożna użyć: %s.\nPo przecinku można podać parę wersji."),
                    piece, listExamplesOf(int(threePart ? threePartDigits : twoPartDigits), threePart)));
            return list;
        }
        list.ranges.push_back(range);
    }
    return list;
}
