#include "ui/docking/pane_settings.h"

#include <wx/xml/xml.h>

#include <cstdio>
#include <cstdlib>
#include <string>

wxString ePaneSettings::get(const wxString& key) const
{
    auto found = entries.find(key);
    return found == entries.end() ? wxString() : found->second;
}

wxString ePaneSettings::getString(const wxString& key, const wxString& defaultValue) const
{
    wxString value = get(key);
    return value.empty() ? defaultValue : value;
}

int ePaneSettings::getInt(const wxString& key, int defaultValue) const
{
    wxString value = get(key);
    if (value.empty())
        return defaultValue;
    // Leading blanks, an optional sign and decimal digits; the value is clamped to int rather
    // than overflowing on a long run of digits.
    const wxScopedCharBuffer narrow = value.mb_str();
    const char* text = narrow.data() ? narrow.data() : "";
    long long result = std::strtoll(text, nullptr, 10);
    if (result > INT32_MAX)
        return INT32_MAX;
    if (result < INT32_MIN)
        return INT32_MIN;
    return int(result);
}

bool ePaneSettings::getBool(const wxString& key, bool defaultValue) const
{
    if (get(key).empty())
        return defaultValue;
    return getInt(key, 0) != 0;
}

namespace {

// The whole text as a number in the current locale (trailing blanks allowed).
bool parseDouble(const wxString& text, double& result)
{
    const wxScopedCharBuffer narrow = text.mb_str();
    if (!narrow.data() || !*narrow.data())
        return false;
    char* end = nullptr;
    double value = std::strtod(narrow.data(), &end);
    if (end == narrow.data())
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return false;
    result = value;
    return true;
}

} // namespace

double ePaneSettings::getDouble(const wxString& key, double defaultValue) const
{
    wxString value = get(key);
    if (value.empty())
        return defaultValue;
    double result = 0;
    if (parseDouble(value, result))
        return result;
    wxString comma = value;
    comma.Replace(".", ",");
    if (parseDouble(comma, result))
        return result;
    // A value written with a comma read where the locale wants a point ("0,25" in "C").
    wxString point = value;
    point.Replace(",", ".");
    if (point.ToCDouble(&result))
        return result;
    return defaultValue;
}

float ePaneSettings::getFloat(const wxString& key, float defaultValue) const
{
    return float(getDouble(key, double(defaultValue)));
}

void ePaneSettings::setInt(const wxString& key, int value)
{
    set(key, wxString::Format("%i", value));
}

void ePaneSettings::setDouble(const wxString& key, double value, uint8_t decimals)
{
    // "%.<decimals>f"; up to 255 decimals of a large number, so the buffer takes what it needs.
    const int precision = decimals;
    int needed = std::snprintf(nullptr, 0, "%.*f", precision, value);
    if (needed < 0)
        return;
    std::string text(size_t(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", precision, value);
    text.resize(size_t(needed));
    wxString stored(text.c_str(), wxConvLibc);
    stored.Replace(",", ".");
    set(key, stored);
}

void ePaneSettings::writeAttributes(wxXmlNode* element) const
{
    if (!element)
        return;
    for (const auto& [key, value] : entries)
        element->AddAttribute("s." + key, value);
}
