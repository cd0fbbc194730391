#pragma once
// The Channels view without a window: one row per channel of the device's current channel
// set (structures and arrays expanded, headers between), the slots' frame counts and
// multiplexer flags, the live decoding of a received frame into the rows whose text changes,
// and the identifier ranges the device receives (In) and sends (Out) as its info text. The
// main window maps the rows onto its channel list.
#include "model/compact/kd_descriptor.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class eKDDevice;
class eKDPropertyModel;

// A value channel shown in the list: its list row and a copy of its entry whose position is
// the absolute byte position in the slot's frames.
struct eKDChannelRow {
    int32_t row = 0;
    eKDChannelEntry entry{};
};

// What one list row shows.
struct eKDChannelListRow {
    wxString name;
    std::string value;  // UTF-8; compared per frame, so kept narrow
    wxString unit;
    bool header = false;
};

// One identifier range: the first frame's identifier is base + offset.
struct eKDIdRange {
    uint8_t enabled = 0;
    uint32_t base = 0;
    uint32_t count = 0;
    uint32_t offset = 0;
};
using eKDIdRanges = std::array<eKDIdRange, eKDDescriptor::frameSlots>;

// The records sorted by base, each enabled one as "%03X" / "%03X-%03X" (standard) or "%08X" /
// "%08X-%08X" (bit 29 set), joined by ", " after the prefix; empty when none is enabled.
wxString formatIdRanges(const wxString& prefix, eKDIdRanges ranges);
// "In: " and "Out: " texts joined by three blanks when both are there.
wxString kdJoinInOut(const wxString& in, const wxString& out);
// The identifier text of a CANopen keypad at a node.
wxString kdKeypadInOutText(uint8_t node);

// Text of an enumeration value: bit sets for types 253-255 of at most 32 bits, else the
// number, after the name of the first item of that type with this value.
wxString formatEnumValue(const eKDDescriptor& descriptor, unsigned type, int32_t raw, bool isSigned, unsigned bits);

// "%.*f" in the C locale, decimals 0..9 (fast for most values).
std::string kdFixedText(double value, int decimals);

// The Value text of a channel for a raw value (not for arrays).
std::string kdChannelValueText(const eKDDescriptor& descriptor, const eKDChannelEntry& entry, int32_t raw);

// Header rows: the value rows' colour with red, green and blue times 15 / 16.
wxColour kdChannelHeaderColour(const wxColour& valueColour);

class eKDChannelModel {
public:
    explicit eKDChannelModel(eKDDescriptor& descriptor) : descriptor(descriptor) {}

    // Rows of the descriptor's current channel set (canGroup); frame counts and multiplexer
    // flags from them. An empty list when the set does not exist.
    void rebuild();
    void clear();
    // "NO DATA" for rows whose condition slot of group 0 is true, "N/A" for the others.
    // Returns the list rows whose text changed.
    std::vector<int> resetValues();

    // One received frame for a device in state deviceState: the list rows whose value text
    // changed (already stored in list). Remote frames and devices not in state 8 change nothing.
    const std::vector<int>& decode(uint32_t identifier, const uint8_t data[8], bool remote, int deviceState);

    // The device's In and Out ranges from its shown identifier variables and the channel rows.
    // Re-evaluates the conditions of the property rows first.
    void idRanges(eKDPropertyModel& properties, const eKDDevice& device, eKDIdRanges& in, eKDIdRanges& out) const;
    wxString inOutText(eKDPropertyModel& properties, const eKDDevice& device) const;

    std::vector<eKDChannelRow> rows;
    std::vector<eKDChannelListRow> list;
    eKDDescriptor& descriptor;

private:
    void addChannelRows(uint32_t first, uint32_t end, uint64_t baseOffset, int depth);
    void setValue(size_t channel, std::string text);

    // Per slot: indexes into rows of its value channels (categories have no row), list order;
    // for a slot without a multiplexer also per frame.
    std::array<std::vector<uint32_t>, eKDDescriptor::frameSlots> slotRows;
    std::array<std::vector<std::vector<uint32_t>>, eKDDescriptor::frameSlots> frameRows;
    // Last raw value per channel row; a frame with the same raw value writes nothing.
    std::vector<int32_t> lastRaw;
    std::vector<uint8_t> hasRaw;
    std::vector<int> changed;
    bool arrayReported = false;
};
