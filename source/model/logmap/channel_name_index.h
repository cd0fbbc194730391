#pragma once
// A hash index from channel names to channel numbers that keeps the first (lowest) number of
// a name, so lookups give what a scan in channel order would give.
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class eChannelNameIndex {
public:
    void clear() { numbers.clear(); }
    void reserve(size_t count) { numbers.reserve(count); }
    // Keeps an existing (lower) number of the same name.
    void add(const wxString& name, uint16_t number) { numbers.emplace(keyOf(name), number); }
    // The number, or notFound.
    uint16_t find(const wxString& name, uint16_t notFound) const
    {
        const auto it = numbers.find(std::wstring_view(name.wc_str(), name.length()));
        return it == numbers.end() ? notFound : it->second;
    }
    size_t size() const { return numbers.size(); }

private:
    struct eHash {
        using is_transparent = void;
        size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
    };
    struct eEqual {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const { return a == b; }
    };
    static std::wstring keyOf(const wxString& name) { return std::wstring(name.wc_str(), name.length()); }

    std::unordered_map<std::wstring, uint16_t, eHash, eEqual> numbers;
};
