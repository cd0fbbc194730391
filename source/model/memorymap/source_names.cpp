/*
 * Builds generated-source names and number texts character by character. Letter tests and case
 * changes cover ASCII alone, so other characters act as separators in identifiers.
 */
#include "model/memorymap/source_names.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
bool isAsciiLetter(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(wxUniChar c) { return c >= '0' && c <= '9'; }
bool isAsciiUpper(wxUniChar c) { return c >= 'A' && c <= 'Z'; }
wxUniChar asciiUpper(wxUniChar c) { return c >= 'a' && c <= 'z' ? wxUniChar(c.GetValue() - 'a' + 'A') : c; }

wxString decimalPoint(wxString text)
{
    // Format may write a decimal comma under some locales.
    text.Replace(",", ".");
    return text;
}
} // namespace

wxString formatFloatLiteral(double x)
{
    // Infinity equals its own truncation, so it has to be excluded before the integral branch.
    if (std::isfinite(x) && x == std::trunc(x)) {
        if (x >= double(INT32_MIN) && x <= double(INT32_MAX))
            return wxString::Format("%i.0F", int(x));
        // Integral but beyond 32 bits: its digits, never a wrapped integer.
        return decimalPoint(wxString::Format("%.0f.0F", x));
    }
    return decimalPoint(wxString::Format("%.6fF", x));
}

wxString formatFloatField(float x) { return decimalPoint(wxString::Format("%9.3f", double(x))); }

wxString makeCIdentifier(const wxString& text)
{
    wxString out;
    wxUniChar previous = 0;
    for (wxUniChar c : text) {
        // A leading digit is not allowed in an identifier and becomes '_': "2nd" gives "_ND".
        if (isAsciiLetter(c) || (isAsciiDigit(c) && !out.empty())) {
            // Code 91 follows 'Z', so a capital gets an underscore after a lower-case letter but
            // not after a capital or digit: "rpm2Max" gives "RPM2MAX".
            if (isAsciiUpper(c) && !out.empty() && !out.EndsWith("_") && previous >= wxUniChar(91))
                out += '_';
            out += c;
        } else if (!out.EndsWith("_")) {
            out += '_';
        }
        previous = c;
    }
    wxString upper;
    for (wxUniChar c : out)
        upper += asciiUpper(c);
    return upper;
}

wxString makeJoinedIdentifier(const wxString& prefix, const wxString& name)
{
    return makeCIdentifier(prefix + "_" + name);
}

wxString makeTypeIdentifier(const wxString& structureName) { return makeCIdentifier(structureName.Mid(3)); }

wxString prefixCapitalized(const wxString& prefix, const wxString& name)
{
    // An empty name has no first character to raise.
    if (name.empty())
        return prefix;
    return prefix + asciiUpper(name[0]) + name.Mid(1);
}

wxString makeCamelCaseName(const wxString& prefix, const wxString& text)
{
    wxString out = prefix;
    bool raise = true;
    for (wxUniChar c : text) {
        // Separators are dropped and raise the next character, even several in a row.
        if (c == ' ' || c == '.' || c == '_') {
            raise = true;
            continue;
        }
        out += raise ? asciiUpper(c) : c;
        raise = false;
    }
    return out;
}

wxString makeNumberedName(const wxString& text, int index)
{
    // Widened before adding 1, so the largest int does not overflow.
    const wxString number = wxString::Format("%lld", (long long)index + 1);
    if (text.Find('$') == wxNOT_FOUND)
        return text + number;
    wxString out = text;
    out.Replace("$", number);
    return out;
}
