#pragma once
// What the children manager keeps for the graph log: a channel known by name and number, and
// one record per graph tab with its graphs and the split positions between them.
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eChannelReference {
public:
    static constexpr uint16_t unresolved = 0xC000;

    eChannelReference() = default;
    explicit eChannelReference(const wxString& channelName) : name(channelName) {}

    // By name: the number is looked up on the next resolve.
    void setName(const wxString& channelName)
    {
        name = channelName;
        index = unresolved;
    }
    // Keeps the number while that channel still has the name; otherwise looks the name up.
    void resolve();
    // Always looks the name up.
    void resolveAfresh()
    {
        index = unresolved;
        resolve();
    }

    const wxString& getName() const { return name; }
    uint16_t getIndex() const { return index; }

private:
    wxString name;
    uint16_t index = unresolved;
};

struct eGraphTabRecord {
    explicit eGraphTabRecord(const wxString& tabName) : name(tabName) {}
    void addGraph(const wxString& channelName, double position)
    {
        graphs.emplace_back(channelName);
        positions.push_back(position);
    }

    wxString name;
    std::vector<eChannelReference> graphs;
    std::vector<double> positions;
};
