#pragma once
// The rules of the CAN export dialog without its windows: where each of the eight values
// starts in the frame, which rows fit the DLC, the multiplier items, the frame budget of the
// buses, the identifiers the PC link uses, and the frame's CANX form.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <cstdint>

class wxXmlNode;

constexpr int exportRows = 8;

// Start byte of each row: the byte counts of the formats of the rows before it.
std::array<uint32_t, exportRows> exportRowStarts(const std::array<int32_t, exportRows>& formats);
struct eExportRowState {
    bool enabled = false;  // starts below the DLC
    bool beyond = false;   // ends beyond the DLC: its label is red
};
std::array<eExportRowState, exportRows> exportRowStates(const std::array<int32_t, exportRows>& formats, uint32_t dlc);
// "No space in CAN frame for channel '%s'." when a value at start does not end within the DLC.
wxString exportSpaceMessage(uint32_t start, int32_t format, uint32_t dlc, const wxString& channel);

// "*1", "*10", "*100", "*1000", "*custom", "raw".
wxArrayString exportMultiplierItems();
constexpr int multiplierCustomItem = 4;
constexpr int multiplierRawItem = 5;
// The item a stored multiplier selects (anything but 0, 1, 10, 100, 1000 is custom).
int exportMultiplierItem(int32_t stored);
// The stored value of an item; custom takes the custom field's value.
int32_t exportMultiplierValue(int item, int32_t custom);

// The frame budget: sums of the other exports on CAN1 and CAN2, the bus chosen (0, 1) and
// this frame's frequency. Per bus from version 64, both buses together below. Empty when it
// holds (500 frames a second at most).
wxString exportFrameLimitMessage(uint32_t otherOnCan1, uint32_t otherOnCan2, int bus, uint32_t frequency,
                                 uint16_t configVersion);
// 0x12..0x17 on CAN1 belong to the PC link; the refusal, empty where the identifier may be used.
wxString exportReservedIdMessage(uint32_t identifier, int bus);

// One row as the CANX writer takes it.
struct eExportCanxRow {
    int32_t format = 0;
    uint16_t channel = 2;
};
// The "mob" id of an export named name: "m_" with a leading "x_" dropped.
wxString exportCanxMobId(const wxString& name);
// The CANX "type" of a format, with "s" for a signed channel.
wxString exportCanxType(int32_t format, bool signedChannel);
// The document's root: one "mob", one "frame", a "channel" per plain channel (a channel
// written before with the same format is not written again).
wxXmlNode* makeExportCanx(const wxString& name, uint32_t identifier, int bus, bool extended, uint32_t frequency,
                          const std::array<eExportCanxRow, exportRows>& rows);
