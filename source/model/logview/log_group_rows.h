#pragma once
// The rows of a channel list pane (the variables inspector, a log-map group, a custom group):
// which channels a group shows, in which order, their bit rows, and the texts of their cells.
#include "model/logview/channel_reference.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// Stands for a row without a channel (a custom entry that does not resolve).
constexpr uint16_t logGroupNoChannel = 3;
constexpr uint8_t logGroupWholeChannel = 255;

struct eLogGroupRow {
    uint16_t channel = logGroupNoChannel;
    uint8_t itemIndex = logGroupWholeChannel;  // else the enumeration item of a bit row
    uint8_t sortKey = 0;
    wxString name;

    bool hasChannel() const { return channel != logGroupNoChannel; }
    bool isBitRow() const { return itemIndex != logGroupWholeChannel; }
};

// The used CAN inputs: their first log channel and each one's override operand. A used input
// whose override is not "no operand" (2) keeps its own channels out of the group panes.
struct eCanInputChannels {
    uint32_t firstChannel = 0;
    std::vector<uint16_t> overrideChannels;
};
// Read from the project's CAN input kind.
eCanInputChannels usedCanInputChannels();

// The inspector's groups, in the order it lists them.
extern const char* const inspectorGroupNames[11];

// The channel's shown name; a bit row is "+      ." and the item's text.
wxString makeLogGroupRowName(uint16_t channel, uint8_t itemIndex);
// <0, 0, >0: by the channel's definition order, then by sort key.
int compareLogGroupRows(const eLogGroupRow& a, const eLogGroupRow& b);

// Appends the rows of one log-map group, sorted; returns how many. Nothing for an unknown group.
int addGroupChannels(std::vector<eLogGroupRow>& rows, const wxString& groupName, const eCanInputChannels& can);
// The eleven inspector groups one after the other, each sorted by itself.
void buildInspectorRows(std::vector<eLogGroupRow>& rows, const eCanInputChannels& can);
// One row per entry, in list order; an entry that does not resolve has no channel.
void buildCustomRows(std::vector<eLogGroupRow>& rows, const std::vector<eChannelReference>& list);

// The Value column: "  ?" without a valid value; enumerations by item text and value,
// bitfields in hex, bit rows 0 or 1; otherwise the channel's own format. Empty without a channel.
wxString logGroupRowValue(const eLogGroupRow& row, bool valid, double value);
// The Unit column (a bit row shows its channel's); empty without a channel.
wxString logGroupRowUnit(const eLogGroupRow& row);
// The code findGraphLogChannel takes for the row: the channel, or for a bit row of an
// enumeration channel bit 14 and the bit number in bits 10 to 13.
uint16_t logGroupRowGraphCode(const eLogGroupRow& row);
