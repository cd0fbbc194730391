#include "foundation/number_functions.h"

#include <wx/intl.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <wchar.h>
#include <string>

namespace {

// strtol-style read of the whole text; 'end' tells whether anything followed.
bool readLong(const wxString& text, int base, long& value, bool& readSomething)
{
    const std::wstring w = text.ToStdWstring();
    const wchar_t* begin = w.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    value = std::wcstol(begin, &end, base);
    readSomething = end != begin;
    if (!readSomething)
        return false;
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        readSomething = false;
        return false;
    }
    return *end == 0;
}

bool readDouble(const wxString& text, double& value, bool& readSomething)
{
    const std::wstring w = text.ToStdWstring();
    const wchar_t* begin = w.c_str();
    wchar_t* end = nullptr;
    // Numbers in files and typed numbers read the same under every LC_NUMERIC.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    value = wcstod_l(begin, &end, cLocale);
    readSomething = end != begin;
    return readSomething && *end == 0;
}

// Fixed-point with the given decimals, always '.' as the separator.
wxString fixedPoint(double value, int decimals)
{
    char buffer[1100];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return wxString();
    return wxString(buffer, wxConvLibc, size_t(r.ptr - buffer));
}

bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

// Compares two digit runs by value without accumulating them: leading zeros skipped, then
// the longer run is the greater, then digit by digit. Advances both positions past the runs.
template <typename Char>
int compareDigitRuns(const Char*& l, const Char*& r)
{
    while (*l == '0' && isDigit(unsigned(l[1])))
        ++l;
    while (*r == '0' && isDigit(unsigned(r[1])))
        ++r;
    const Char* ls = l;
    const Char* rs = r;
    while (isDigit(unsigned(*l)))
        ++l;
    while (isDigit(unsigned(*r)))
        ++r;
    ptrdiff_t ln = l - ls, rn = r - rs;
    if (ln != rn)
        return ln < rn ? -1 : 1;
    for (ptrdiff_t i = 0; i < ln; ++i)
        if (ls[i] != rs[i])
            return ls[i] < rs[i] ? -1 : 1;
    return 0;
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The case-insensitive order of two remainders whose first characters differ in lower case:
// the case-insensitive comparison decides at that character, so it is compared alone rather
// than through two strings made for the rest.
int remainderNoCase(const wchar_t* l, const wchar_t* r)
{
    const wint_t a = std::towlower(wint_t(*l)), b = std::towlower(wint_t(*r));
    if (a == b)
        return sign(wxString(l).CmpNoCase(wxString(r)));
    return a < b ? -1 : 1;
}

template <typename Char, typename Upper, typename Differ>
int compareNaturalImpl(const Char* l, const Char* r, Upper upper, Differ differ)
{
    for (;;) {
        if (isDigit(unsigned(*l)) && isDigit(unsigned(*r))) {
            int c = compareDigitRuns(l, r);
            if (c != 0)
                return c;
        }
        auto lc = upper(*l), rc = upper(*r);
        if (lc == 0)
            return rc == 0 ? 0 : -1;
        // A text that goes on is greater than one that ended, also when its next byte is
        // above 0x7F (negative as a signed byte): otherwise both would be less than the other.
        if (rc == 0)
            return 1;
        if (lc != rc)
            return differ(l, r);
        ++l;
        ++r;
    }
}

} // namespace

int parseIntOrDefault(const wxString& text, int defaultValue)
{
    long value = 0;
    bool read = false;
    if (text.StartsWith(L"0x") || text.StartsWith(L"0X")) {
        wxString rest = text.Mid(2);
        if (rest.empty() || !std::iswxdigit(wint_t(rest[0].GetValue())))
            return defaultValue;
        return readLong(rest, 16, value, read) ? int(value) : defaultValue;
    }
    return readLong(text, 10, value, read) ? int(value) : defaultValue;
}

bool parseInt(const wxString& text, int& out)
{
    long value = 0;
    bool read = false;
    bool ok = readLong(text, 10, value, read);
    out = read ? int(value) : 0;
    return ok;
}

bool parseBoolOrDefault(const wxString& text, bool defaultValue)
{
    // Wide literals: definition files read flags by the hundred thousand.
    if (text == L"0")
        return false;
    if (text == L"1")
        return true;
    return defaultValue;
}

bool parseBool(const wxString& text, bool& out)
{
    out = text == "1";
    return text == "0" || text == "1";
}

bool tryParseDouble(const wxString& text, double& out)
{
    double value = 0;
    bool read = false;
    if (readDouble(text, value, read)) {
        out = value;
        return true;
    }
    if (read)
        out = value;
    // A decimal comma typed by a user: the reader takes the C locale's point only.
    wxString point = text;
    point.Replace(L",", L".");
    if (readDouble(point, value, read)) {
        out = value;
        return true;
    }
    if (read)
        out = value;
    return false;
}

namespace {
bool parseLocaleDecimal(const wxString& text, wchar_t separator, double& out)
{
    wxString c = text;
    if (separator != L'.') {
        // The point is no decimal mark here.
        if (c.Find(L'.') != wxNOT_FOUND)
            return false;
        c.Replace(wxString(separator), L".");
    }
    c.Trim(false);
    double value = 0;
    if (c.empty() || !c.ToCDouble(&value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
} // namespace

bool parseDecimal(const wxString& text, double& out)
{
    const wxString info = wxLocale::GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    const wchar_t separator = info.empty() ? L'.' : wchar_t(info[0].GetValue());
    if (parseLocaleDecimal(text, separator, out))
        return true;
    wxString comma = text;
    comma.Replace(L".", L",");
    return parseLocaleDecimal(comma, separator, out);
}

double parseDoubleOrDefault(const wxString& text, double defaultValue)
{
    double value = 0;
    return tryParseDouble(text, value) ? value : defaultValue;
}

float parseFloatOrDefault(const wxString& text, float defaultValue)
{
    double value = 0;
    return tryParseDouble(text, value) ? float(value) : defaultValue;
}

uint32_t parseHexColour(const wxString& text, uint32_t defaultValue, bool opaque)
{
    if (text.empty())
        return defaultValue;
    wxString s = text.StartsWith("#") ? text.Mid(1) : text;
    if (opaque)
        s = s.Left(6) + "FF";
    else if (s.length() <= 6)
        s += "FF";
    if (s.empty() || !std::iswxdigit(wint_t(s[0].GetValue())))
        return defaultValue;
    const std::wstring w = s.ToStdWstring();
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long v = std::wcstoul(w.c_str(), &end, 16);
    if (errno == ERANGE || *end != 0 || v > 0xFFFFFFFFul)
        return defaultValue;
    return uint32_t(v);
}

wxString formatDouble(double value, uint8_t decimals)
{
    return fixedPoint(value, decimals);
}

wxString formatShortest(double value)
{
    int n = 0;
    for (; n <= 8; ++n) {
        double scale = std::pow(10.0, n);
        if (std::fabs(value - std::round(value * scale) / scale) < 1e-9)
            break;
    }
    wxString s = fixedPoint(value, n > 8 ? 9 : n);
    s.Replace(",", ".");
    return s;
}

wxString formatInt(int value) { return wxString::Format("%i", value); }
wxString formatBool(bool value) { return wxString::Format("%i", value ? 1 : 0); }

int compareNatural(const wchar_t* left, const wchar_t* right)
{
    // Characters are matched with the same folding that orders the remainders (lower case,
    // as CmpNoCase does): with upper-case matching, letters such as U+017F that share an upper
    // but not a lower case would make the order cyclic. For ASCII both are the same.
    return compareNaturalImpl(
        left, right, [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); },
        [](const wchar_t* l, const wchar_t* r) { return remainderNoCase(l, r); });
}

int compareNatural(const wxString& left, const wxString& right)
{
    const std::wstring l = left.ToStdWstring(), r = right.ToStdWstring();
    return compareNatural(l.c_str(), r.c_str());
}

int compareNaturalA(const char* left, const char* right)
{
    auto upper = [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes above 0x7F are left as they are.
        return u < 0x80 && u >= 'a' && u <= 'z' ? char(u - 32) : c;
    };
    return compareNaturalImpl(left, right, upper, [&](const char* l, const char* r) {
        int d = int(static_cast<signed char>(upper(*l))) - int(static_cast<signed char>(upper(*r)));
        return sign(d);
    });
}

double Vec3::dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Vec3::cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

double Vec3::inverseLength() const
{
    double sq = x * x + y * y + z * z;
    return sq > 1e-6 ? 1.0 / std::sqrt(sq) : 1000.0;
}

Vec3 Vec3::normalized() const
{
    double f = inverseLength();
    return Vec3{x * f, y * f, z * f};
}

Vec3 gpsToCartesian(int32_t latitude, int32_t longitude)
{
    constexpr double toRadians = 1.7453292519943295e-9;  // pi / 180 / 1e7
    constexpr double radius = 6371000.0;
    const double lat = latitude * toRadians;
    const double lon = longitude * toRadians;
    return Vec3{std::cos(lon) * std::cos(lat) * radius, std::sin(lon) * std::cos(lat) * radius,
                std::sin(lat) * radius};
}
