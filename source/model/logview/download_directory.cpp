/*
 * Decodes the log directory of the device memory and presents it as list rows, trace text and file
 * names. parseLogDirectory only copies fields; whether a slot can be used is decided later by
 * isValid, which listLogDirectory asks through usedSlot. Slots work in pairs of an even and the
 * following odd one, and a pair gives at most one row. The remaining functions format times,
 * status flags and file stems and keep no state.
 */
#include "model/logview/download_directory.h"

namespace {

// The bytes are widened before the shift, as a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

const char* const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The slot a pair uses, or -1 when neither is valid.
int usedSlot(const eLogDirectory& d, int pair)
{
    // The even slot wins when both are valid.
    if (d[size_t(2 * pair)].isValid())
        return 2 * pair;
    if (d[size_t(2 * pair + 1)].isValid())
        return 2 * pair + 1;
    return -1;
}

} // namespace

const wxString logSeparatorLine = wxString('=', 102) + "\n";

bool eLogDirectorySlot::isValid() const
{
    // An end before the start, a range longer than the memory keeps, or sectors whose page
    // numbers (sector x 256) do not fit 32 bits are no log to read.
    return !isEmpty() && closingCopy == endSector && endSector >= startSector &&
           endSector - startSector < logMaxSectors && endSector < logSectorLimit;
}

// Numbers are stored high byte first, and the fields read here span bytes 0 to 19 of each slot.
eLogDirectory parseLogDirectory(const uint8_t bytes[logDirectoryBytes])
{
    eLogDirectory d;
    for (int i = 0; i < logDirectorySlots; ++i) {
        const uint8_t* p = bytes + i * logDirectorySlotBytes;
        eLogDirectorySlot& s = d[size_t(i)];
        s.endSector = be32(p);
        s.startSector = be32(p + 4);
        s.startTime = be32(p + 8);
        s.flagsYear = be16(p + 12);
        s.seconds = be16(p + 14);
        s.closingCopy = be32(p + 16);
    }
    return d;
}

wxString logTimeText(int hour, int minute)
{
    wxString t = wxString::Format("%d:%02d", hour, minute);
    // Four characters mean a one-digit hour; two spaces stand in for the missing digit, so 9:05
    // becomes "  9:05".
    if (t.length() == 4)
        t = "  " + t;
    return t;
}

wxString logDateText(int year, int month, int day, int hour, int minute, const wxDateTime& today,
                     eOtherYearStyle style)
{
    const wxString time = logTimeText(hour, minute);
    const int thisYear = today.GetYear();
    // wxDateTime counts months from 0, the directory from 1.
    if (year == thisYear && month == int(today.GetMonth()) + 1 && day == today.GetDay())
        return "today  " + time;
    // The month test guards the index into monthNames. A month outside 1 to 12 falls through to
    // the numeric forms, which print it as it is.
    if (year == thisYear && month >= 1 && month <= 12)
        return wxString::Format("%d %s   ", day, monthNames[month - 1]) + time;
    if (style == eOtherYearStyle::yearMonthDay)
        return wxString::Format("%d/%d/%02d ", year, month, day) + time;
    return wxString::Format("%02d/%02d/%04d   ", day, month, year) + time;
}

eLogListing listLogDirectory(const eLogDirectory& d, const wxDateTime& today)
{
    eLogListing out;
    constexpr int pairs = logDirectorySlots / 2;
    int newest = -1;
    uint32_t newestEnd = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        const int slot = usedSlot(d, pair);
        if (slot < 0)
            continue;
        // The newest pair is the one with the highest end sector; on a tie the later pair is
        // taken.
        if (newest < 0 || d[size_t(slot)].endSector >= newestEnd) {
            newest = pair;
            newestEnd = d[size_t(slot)].endSector;
        }
    }
    if (newest < 0) {
        out.trace = logSeparatorLine;
        return out;
    }
    // Logs whose start lies more than logMaxSectors behind this mark count as overwritten. The
    // newest end is rounded down to an even sector and 4 added: 1001 gives 1004.
    const uint32_t threshold = (newestEnd & ~1u) + 4u;
    int count = 0;
    // Starts at the pair after the newest and wraps round to finish on the newest itself. With 8
    // pairs and the newest at 5, the order is 6, 7, 0, 1, 2, 3, 4, 5.
    for (int step = 1; step <= pairs; ++step) {
        const int pair = (newest + step) % pairs;
        const int slot = usedSlot(d, pair);
        if (slot < 0) {
            // A pair with both slots empty is passed over silently; the trace names a bad pair by
            // its even slot.
            if (!(d[size_t(2 * pair)].isEmpty() && d[size_t(2 * pair + 1)].isEmpty()))
                out.trace += wxString::Format("LogFile#%i: INVALID\n", 2 * pair);
            continue;
        }
        const eLogDirectorySlot& s = d[size_t(slot)];
        if (s.startSector + logMaxSectors < threshold) {
            out.trace += wxString::Format("LogFile#%i: overwritten\n", slot);
            continue;
        }
        // A sector counts as 128 KB; the product is taken in 64 bits so that it cannot overflow.
        const uint64_t sizeKb = uint64_t(s.sectorCount()) * 128;
        out.trace += wxString::Format("LogFile #%3i sz=%4u, ez=%4u, size=%6llu KB, len=%2u:%02u, o_e_yyyyy=0x%04X\n",
                                      slot, s.startSector, s.endSector, (unsigned long long)sizeKb,
                                      unsigned(s.seconds / 60), unsigned(s.seconds % 60), unsigned(s.flagsYear));
        eLogListRow row;
        row.slot = slot;
        row.cells[colId] = wxString::Format("%i", ++count);
        row.cells[colFile] = wxString::Format("#%i", slot);
        row.cells[colDate] = logDateText(s.year(), s.month(), s.day(), s.hour(), s.minute(), today,
                                         eOtherYearStyle::yearMonthDay);
        row.cells[colLength] = wxString::Format("%u:%02u", unsigned(s.seconds / 60), unsigned(s.seconds % 60));
        row.cells[colSize] = wxString::Format("%llu KB", (unsigned long long)sizeKb);
        row.cells[colFlags] =
            wxString::Format("%c%c", (s.flagsYear & 0x8000) ? 'O' : ' ', (s.flagsYear & 0x4000) ? 'E' : ' ');
        row.cells[colRange] = wxString::Format("%u..%u", s.startSector, s.endSector);
        // Inserting at the front turns the walk round: the last pair visited is on top and has the
        // highest id, while the trace keeps the order of the walk.
        out.rows.insert(out.rows.begin(), row);
    }
    return out;
}

wxString logMemoryStatusText(uint32_t status)
{
    if (status < 256)
        return "Make sure you are connected to device with Internal Memory.";
    // The error flags start at bit 8, and the low byte is not reported. Status 0x1300 gives flags
    // 0x13: the first two texts, then 0x10 as unknown.
    uint32_t flags = status >> 8;
    wxString text;
    if (flags & 0x01)
        text += "  - (HARDWARE_NOT_FOUND)\n";
    if (flags & 0x02)
        text += "  - (FLASH_ERASE_FAILED)\n";
    if (flags & 0x04)
        text += "  - (INPUT_OVERFLOW)\n";
    flags &= ~0x07u;
    if (flags)
        text += wxString::Format("Unknown error code: 0x%02X.", flags);
    return text;
}

// Zero-padded fields from year down to second make the names sort by time while the years have
// equally many digits.
wxString logFileStem(const eLogDirectorySlot& s)
{
    return wxString::Format("%d%02d%02d_%02d%02d_%02d", s.year(), s.month(), s.day(), s.hour(), s.minute(),
                            s.second());
}
