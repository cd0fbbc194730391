#pragma once
// A pane's own settings: text keys to text values, in code-unit order of the keys. The layout
// keeps one map per placed pane and the desktops file stores it as "s."-prefixed attributes.
#include <wx/string.h>

#include <cstdint>
#include <map>

class wxXmlNode;

class ePaneSettings {
public:
    using Map = std::map<wxString, wxString>;

    // A missing key and a key with empty text behave alike wherever a default is given.
    wxString get(const wxString& key) const;
    wxString getString(const wxString& key, const wxString& defaultValue) const;
    // A leading decimal integer ("  -12abc" is -12); text without one gives 0.
    int getInt(const wxString& key, int defaultValue) const;
    bool getBool(const wxString& key, bool defaultValue) const;
    // The current locale first, then again with every "." replaced by ",", then with every
    // "," read as a point.
    double getDouble(const wxString& key, double defaultValue) const;
    float getFloat(const wxString& key, float defaultValue) const;

    void set(const wxString& key, const wxString& value) { entries[key] = value; }
    void setString(const wxString& key, const wxString& value) { set(key, value); }
    void setInt(const wxString& key, int value);
    void setBool(const wxString& key, bool value) { setInt(key, value ? 1 : 0); }
    // Always stored with a "." as decimal separator, whatever the locale.
    void setDouble(const wxString& key, double value, uint8_t decimals);
    void setFloat(const wxString& key, float value, uint8_t decimals) { setDouble(key, double(value), decimals); }

    // Adds "s.<key>" = value to the element for every entry, in key order.
    void writeAttributes(wxXmlNode* element) const;

    // The map itself, for the layout and the desktops file.
    wxString& operator[](const wxString& key) { return entries[key]; }
    Map::const_iterator begin() const { return entries.begin(); }
    Map::const_iterator end() const { return entries.end(); }
    Map::const_iterator find(const wxString& key) const { return entries.find(key); }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear() { entries.clear(); }
    bool operator==(const ePaneSettings& other) const { return entries == other.entries; }

private:
    Map entries;
};
