#include "foundation/string_functions.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

const wxString asciiSpace = " \t\n\v\f\r";

wxString trimmed(const wxString& s)
{
    size_t first = s.find_first_not_of(asciiSpace);
    if (first == wxString::npos)
        return wxString();
    size_t last = s.find_last_not_of(asciiSpace);
    return s.substr(first, last - first + 1);
}

// Length of the text to decode: all bytes, or up to the first 0 when the last byte is 0.
size_t decodedLength(const char* bytes, size_t length)
{
    if (length == 0 || bytes[length - 1] != 0)
        return length;
    return std::strlen(bytes);
}

size_t utf8Length(const wxString& s)
{
    const wxScopedCharBuffer b = s.utf8_str();
    return b.length();
}

} // namespace

eByteBuffer toUtf8Buffer(const wxString& text)
{
    eByteBuffer result;
    const wxScopedCharBuffer b = text.utf8_str();
    if (b.data() && b.length() > 0)
        result.bytes.assign(b.data(), b.data() + b.length());
    return result;
}

wxString stringFromUtf8(const char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return wxString();
    size_t n = decodedLength(bytes, length);
    if (n == 0)
        return wxString();
    wxString s = wxString::FromUTF8(bytes, n);
    return s;
}

wxString stringFromBytes(const char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return wxString();
    size_t n = decodedLength(bytes, length);
    wxString s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i)
        s += wxUniChar(static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    return s;
}

std::string bytesFromString(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        unsigned v = c.GetValue();
        out += v < 256 ? char(v) : '?';
    }
    return out;
}

wxString truncateToUtf8Bytes(const wxString& text, unsigned limit)
{
    if (utf8Length(text) <= limit)
        return text;
    wxString result;
    size_t bytes = 0;
    for (wxUniChar c : text) {
        wxString one(c);
        size_t add = utf8Length(one);
        if (bytes + add > limit)
            break;
        result += c;
        bytes += add;
    }
    return result;
}

eArray<wxString> splitString(const wxString& text, wxChar separator)
{
    eArray<wxString> pieces;
    wxString copy = trimmed(text);
    if (copy.empty())
        return pieces;
    size_t pos = 0;
    for (size_t found = copy.find(separator, pos); found != wxString::npos; found = copy.find(separator, pos)) {
        pieces.add(trimmed(copy.substr(pos, found - pos)));
        pos = found + 1;
    }
    pieces.add(trimmed(copy.substr(pos)));
    return pieces;
}

std::vector<wxString> splitByString(const wxString& text, const wxString& separator)
{
    std::vector<wxString> pieces;
    wxString copy = trimmed(text);
    if (copy.empty())
        return pieces;
    if (separator.empty()) {
        // An empty separator would never advance: the text stays whole.
        pieces.push_back(copy);
        return pieces;
    }
    size_t pos = 0;
    for (size_t found = copy.find(separator, pos); found != wxString::npos; found = copy.find(separator, pos)) {
        pieces.push_back(trimmed(copy.substr(pos, found - pos)));
        pos = found + separator.length();
    }
    pieces.push_back(trimmed(copy.substr(pos)));
    return pieces;
}

wxString joinStrings(const eArray<wxString>& items, wxChar separator)
{
    wxString result;
    for (const wxString& item : items) {
        if (!result.empty())
            result += separator;
        result += item;
    }
    return result;
}

bool endsWithNoCase(const wxString& text, const wxString& suffix)
{
    return text.Lower().EndsWith(suffix.Lower());
}

wxString pluralForm(int count, const wxString& one, const wxString& other)
{
    return count == 1 ? one : other;
}

wxString pluralFormPolish(unsigned count, const wxString& one, const wxString& few, const wxString& many)
{
    if (count == 1)
        return one;
    unsigned last = count % 10;
    if (last >= 2 && last <= 4 && !(count >= 10 && count <= 19))
        return few;
    return many;
}

uint8_t hexDigitValue(wxChar c)
{
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    if (c >= 'A' && c <= 'F')
        return uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return uint8_t(c - 'a' + 10);
    return 0xFF;
}

const char* skipSpaces(const char* text)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

wxString problemListText(const std::vector<wxString>& problems)
{
    wxString out;
    const size_t shown = std::min<size_t>(problems.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        out += (i ? "\n" : "") + problems[i];
    if (problems.size() > shown)
        out += wxString::Format("\n... and %zu more", problems.size() - shown);
    return out;
}
