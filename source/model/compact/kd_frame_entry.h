#pragma once
// One row of the compact main window's Transmit list or All frames statistics, and the texts
// the lists show of it.
#include <wx/string.h>

#include <cstdint>

struct eKDFrameEntry {
    uint32_t id = 0;          // bit 29 set: extended (bits 0..28), else standard (bits 0..10)
    uint8_t data[8] = {};
    uint8_t length = 0;       // data length code; codes above 8 carry 8 bytes
    uint8_t remote = 0;       // 1 = remote request frame
    uint32_t count = 0;       // frames sent (Transmit) or seen (statistics)
    uint8_t enabled = 1;      // 0: shown grey (statistics: inactive; Transmit: cyclic and paused)
    uint64_t period = 0;      // statistics: microseconds between the last two frames
    uint64_t lastTime = 0;    // statistics: window time of the last frame, microseconds
    uint8_t age = 0;          // statistics: ticks since the last frame
    uint8_t received = 0;     // statistics: 0 for frames this program sent
    uint8_t cyclic = 1;       // Transmit: sent periodically, 0 = by hand
    uint8_t paused = 0;       // Transmit: periodic sending suspended
    uint8_t frequency = 10;   // Transmit: Hz
    uint8_t slot = 0;         // Transmit: number of its stored setting
    uint8_t tick = 0;         // Transmit: ticks since the last periodic send
    uint8_t selected = 0;     // Transmit: the row is selected
    wxString comment;         // Transmit: the user's comment
};

constexpr uint32_t extendedIdFlag = 0x20000000u;

inline bool isExtendedId(uint32_t id) { return (id & extendedIdFlag) != 0; }

// "%08X" of the 29 bits of an extended identifier, else "%03X" of the 11 bits.
wxString formatHexId(uint32_t id);

// Number of data bytes a length code carries (at most 8).
inline unsigned dataByteCount(uint8_t length) { return length > 8 ? 8u : length; }

// "RTR" for a remote frame, else the data bytes as "%02X" separated by one blank, with two
// blanks before byte 4.
wxString formatFrameBytes(const eKDFrameEntry& entry);

// The rate column of the statistics: empty for period 0, "> 1000 Hz", "< 1 Hz" or "%.1f Hz".
wxString formatFrameRate(uint64_t periodMicroseconds);

// The rate column of the Transmit list: "Manual", "%u Hz [X]" or, while paused, the brackets
// around a hair space.
wxString formatTransmitRate(const eKDFrameEntry& entry);

// The text of a list cell (columns 1..6; column 0 and others are empty).
wxString frameEntryCellText(const eKDFrameEntry& entry, long column, bool transmitMode);
