#pragma once
// The log directory of a data-logging device's memory: 256 slots of 20 bytes in 128 pairs,
// each pair one log (its even slot when valid, else its odd one), and the rows the download
// dialog lists, newest first.
#include "core/log_memory_exchange.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

struct eLogDirectorySlot {
    uint32_t endSector = 0;
    uint32_t startSector = 0;
    uint32_t startTime = 0;  // month, day, hour, minute, second, hundredths packed
    uint16_t flagsYear = 0;  // bit 15 O, bit 14 E, year below
    uint16_t seconds = 0;
    uint32_t closingCopy = 0;

    bool isEmpty() const { return startSector == 0xFFFFFFFFu; }
    // Written and closed, with a sector range the memory can hold.
    bool isValid() const;
    uint32_t sectorCount() const { return endSector - startSector + 1; }
    int year() const { return flagsYear & 0x3FFF; }
    int month() const { return int(startTime / 276480000u); }
    int day() const { return int(startTime % 276480000u / 8640000u); }
    int hour() const { return int(startTime % 8640000u / 360000u); }
    int minute() const { return int(startTime % 360000u / 6000u); }
    int second() const { return int(startTime % 6000u / 100u); }
};

using eLogDirectory = std::array<eLogDirectorySlot, logDirectorySlots>;
eLogDirectory parseLogDirectory(const uint8_t bytes[logDirectoryBytes]);

// Sectors a log spans at most: more reach into what newer logs overwrite.
constexpr uint32_t logMaxSectors = 2048;
// Sectors from here on have page numbers beyond 32 bits.
constexpr uint32_t logSectorLimit = 1u << 24;

enum eLogListColumn { colHidden, colId, colFile, colDate, colLength, colSize, colFlags, colRange, logListColumns };

struct eLogListRow {
    int slot = 0;
    wxString cells[logListColumns];
};

struct eLogListing {
    std::vector<eLogListRow> rows;  // as the list shows them: the newest log first
    wxString trace;                 // the lines traced while listing
};
// today: the date the "today" and current-year texts compare with.
eLogListing listLogDirectory(const eLogDirectory& directory, const wxDateTime& today);

// "%d:%02d" with two leading blanks when it has 4 characters.
wxString logTimeText(int hour, int minute);
// "today  " + time, "%d %s   " + time in the current year, else otherYear + time.
enum class eOtherYearStyle { yearMonthDay, dayMonthYear };
wxString logDateText(int year, int month, int day, int hour, int minute, const wxDateTime& today,
                     eOtherYearStyle style);

// The lines of a status word that is not "ready", after "Unable to enter Receive Log Mode.\n".
wxString logMemoryStatusText(uint32_t status);

// The file name of a log started at that slot's time: "%d%02d%02d_%02d%02d_%02d".
wxString logFileStem(const eLogDirectorySlot& slot);

extern const wxString logSeparatorLine;  // 102 '='
