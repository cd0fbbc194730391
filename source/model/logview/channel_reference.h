#pragma once
// One log channel as a viewer keeps it: its code, the symbol of the element it belongs to and
// the name the user sees. References are re-resolved by name after the channel dictionary
// changes, so a viewer keeps showing the same channel when its number moved.
#include <wx/string.h>

#include <cstdint>

class eChannelReference {
public:
    static constexpr uint16_t unresolved = 0xC000;
    static constexpr uint16_t noSource = 0xFFFF;

    eChannelReference() = default;
    // Unresolved, by name (desktop loading).
    explicit eChannelReference(const wxString& channelName) { setName(channelName); }

    // Unresolved until resolve runs.
    void setName(const wxString& channelName);
    // The code as given (member bits included); the name and source follow from the log map.
    void setIndex(uint16_t code);
    // Keeps the code while the channel still has the name; otherwise looks the name up, and
    // follows an element that only changed its name.
    void resolve();
    // Always a fresh lookup by name.
    void resolveByName();
    // Name plus hair space and "[unit]" when the channel has a unit.
    wxString getNameWithUnit() const;

    const wxString& getName() const { return name; }
    uint16_t getIndex() const { return index; }
    uint16_t getSourceId() const { return sourceId; }
    // Something a graph can show: neither unresolved nor "no operand".
    bool isChannel() const { return index != unresolved && index != 2; }

private:
    void clearIndex()
    {
        index = unresolved;
        sourceId = noSource;
    }

    uint16_t index = unresolved;
    uint16_t sourceId = noSource;
    wxString name;
};
