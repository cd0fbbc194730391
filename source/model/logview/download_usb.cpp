/*
 * Finds log files on removable drives and turns their headers into table rows. listUsbLogs drives
 * the work: findUsbLogFiles picks the drive, readUsbLogHeader checks each file and gathers its
 * header bytes, and the text helpers format the raw numbers. Multi-byte header values are
 * big-endian, and the eLogMap decides which counter and variable columns follow the fixed ones. A
 * file whose header fails is named in the trace and gets no row.
 */
#include "model/logview/download_usb.h"

#include "model/logview/download_directory.h"
#include "core/log/log_file_header.h"
#include "core/log_file.h"
#include "foundation/atomic_file.h"
#include "foundation/build_settings.h"
#include "platform/folders.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr size_t headerBytes = 128;
// The user area starts inside the 128 fixed bytes, so its first 96 bytes are there and the rest is
// in the reserved units after them.
constexpr size_t userAreaStart = 32;

bool readSysFlag(const std::string& path)
{
    std::ifstream in(path);
    int v = 0;
    // A missing file or one without a number reads as false.
    return in >> v && v == 1;
}

// "\040" and the like in /proc/self/mounts.
std::string unescapeMount(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit((unsigned char)s[i + 1])) {
            // Three octal digits give one byte: "\040" is 0 * 64 + 4 * 8 + 0 = 32, a space.
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The device of a partition: /sys/class/block/sdb1 is beside its disk's own removable flag.
bool isRemovableDevice(const std::string& device)
{
    if (device.rfind("/dev/", 0) != 0)
        return false;
    // Names with a further slash, such as those under /dev/mapper, are refused, as they are no
    // direct entry of /sys/class/block.
    const std::string name = device.substr(5);
    if (name.empty() || name.find('/') != std::string::npos)
        return false;
    const std::string base = "/sys/class/block/" + name;
    if (readSysFlag(base + "/removable"))
        return true;
    // The class entry is a symbolic link that the system follows before it applies "..", so for
    // sdb1 this reads the flag of sdb. A drive mounted without partitions has already matched
    // above.
    return readSysFlag(base + "/../removable");
}

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

} // namespace

std::vector<wxString> systemRemovableMounts()
{
    std::vector<wxString> out;
    std::ifstream in("/proc/self/mounts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mount;
        if (!(fields >> device >> mount))
            continue;
        // Unescaped only after the line was split: a space in a mount point is still "\040" until
        // then and can't break the field.
        if (isRemovableDevice(device))
            out.push_back(wxString::FromUTF8(unescapeMount(mount)));
    }
    // unique removes only neighbours, so the sort must come first. It also fixes which drive
    // findUsbLogFiles tries first, whatever the mount order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::function<std::vector<wxString>()> removableMountsSource = systemRemovableMounts;

wxString usbLogExtension() { return programFamilyBuild().zdx ? wxString(".zdxlog") : wxString(logFileExtension); }

// Returns the logs of the first mount that has any; later mounts are not looked at. Only the
// mount's top folder is searched, hidden files included, and the extension matches in either case.
// A file named just like the extension is passed over.
std::vector<wxString> findUsbLogFiles(wxString& trace)
{
    const wxString extension = usbLogExtension().Lower();
    const std::vector<wxString> mounts = removableMountsSource ? removableMountsSource() : std::vector<wxString>();
    for (const wxString& mount : mounts) {
        std::vector<wxString> found;
        {
            wxLogNull quiet;  // an unreadable mount lists nothing
            wxDir dir(mount);
            wxString name;
            if (dir.IsOpened())
                for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
                     more = dir.GetNext(&name))
                    if (name.length() > extension.length() && name.Lower().EndsWith(extension))
                        found.push_back(eFolders::join(mount, name));
        }
        trace += wxString::Format("%s %s, %u files\n", mount, "REMOVABLE", unsigned(found.size()));
        if (!found.empty()) {
            // Names that begin with the date come out oldest first, which listUsbLogs relies on
            // when it reverses them.
            std::sort(found.begin(), found.end());
            return found;
        }
    }
    return {};
}

eUsbHeaderResult readUsbLogHeader(const wxString& path, eUsbLogHeader& out)
{
    out = eUsbLogHeader();
    std::FILE* f = std::fopen(pathToNative(path).c_str(), "rb");
    if (!f)
        return eUsbHeaderResult::invalid;
    bool ok;
    {
        // The inner block ends the byte source's life before fclose closes the file it reads.
        eLogByteSource in(f);
        out.fileSize = in.length();
        ok = in.start() && checkLogFileHeader(out.header, in);
        // Byte 16 counts the 16-byte units after the fixed header. A file that ends early just
        // leaves fewer of them, and the size check below decides whether that is enough.
        if (ok)
            for (int unit = 0; unit < out.header[16]; ++unit) {
                uint8_t bytes[16];
                if (!in.read(bytes, sizeof bytes))
                    break;
                out.reserved.insert(out.reserved.end(), bytes, bytes + sizeof bytes);
            }
    }
    std::fclose(f);
    if (!ok)
        return eUsbHeaderResult::invalid;
    // The counter records and header variables must lie within the bytes read.
    const uint64_t need = userAreaStart + 8ull * out.header[17] + 2ull * out.header[18];
    // With 10 counters and 20 variables the need is 32 + 80 + 40 = 152 bytes, so two reserved
    // units (160) pass and one (144) does not. listUsbLogs reads the area without further checks
    // because of this.
    if (need > headerBytes + out.reserved.size())
        return eUsbHeaderResult::outsize;
    return eUsbHeaderResult::ok;
}

wxString usbDurationText(uint32_t n)
{
    if (n == 0xFFFFFFFFu)
        return "???";
    // 25 counts make a second, and a started second counts in full: 1501 gives 1525, shown as
    // "1:01". The 64-bit sum can't wrap for large counts.
    const uint64_t t = uint64_t(n) + 24;
    return wxString::Format("%u:%02u", unsigned(t / 1500), unsigned(t / 25 % 60));
}

wxString usbCounterDuration(uint32_t t)
{
    if (t <= 24)
        return "<1 sec";
    // Rounds to the nearest second, then to the nearest minute: 2240 becomes 90 seconds and shows
    // as "2 min".
    const uint64_t s = (uint64_t(t) + 12) / 25;
    if (s >= 60)
        return wxString::Format("%u min", unsigned((s + 30) / 60));
    return wxString::Format("%u sec", unsigned(s));
}

wxString usbSizeText(uint64_t bytes)
{
    // The floor of 131072 bytes makes a tiny file show "0.1 MB" instead of "0.0 MB".
    return wxString::Format("%.1f MB", double(std::max<uint64_t>(bytes, 131072)) / 1048576.0);
}

wxString usbDateText(const wxString& path, const wxDateTime& today)
{
    const wxString name = wxFileName(path).GetFullName();
    // Fields that sscanf doesn't reach keep these values, so a name without a date shows as 1
    // January 2000, 01:01.
    int year = 2000, month = 1, day = 1, hour = 1, minute = 1;
    std::sscanf(name.utf8_str().data(), "%04d%02d%02d_%02d%02d", &year, &month, &day, &hour, &minute);
    return logDateText(year, month, day, hour, minute, today, eOtherYearStyle::dayMonthYear);
}

wxString usbHeaderVariableText(uint16_t raw, const eLogHeaderVariable& v)
{
    const int value = v.isUnsigned ? int(raw) : int(int16_t(raw));
    // Dividers of 0 and 1 both mean the plain value, which also keeps zero out of the division
    // below.
    if (v.divider < 2)
        return wxString::Format("%i", value);
    const int d = v.divider;
    // Division drops the fraction towards zero and the step below lifts positive values, so the
    // result is rounded up: 21 by 10 gives 3, -21 by 10 gives -2.
    int q = value / d;
    if (value % d != 0 && value > 0)
        ++q;
    return wxString::Format("%i", q);
}

eUsbListing listUsbLogs(const eLogMap& map, const wxDateTime& today)
{
    eUsbListing out;
    out.trace = logSeparatorLine;
    out.paths = findUsbLogFiles(out.trace);
    const size_t counters = size_t(map.counters.getCount());
    const size_t variables = size_t(map.headerVariables.getCount());
    // An entry turns true once a listed file has a nonzero count for that counter.
    out.counterUsed.assign(counters, false);
    for (size_t i = 0; i < out.paths.size(); ++i) {
        const wxString& path = out.paths[i];
        eUsbLogHeader h;
        const eUsbHeaderResult r = readUsbLogHeader(path, h);
        if (r == eUsbHeaderResult::invalid) {
            out.trace += wxString::Format("LogFile: %s -- INVALID\n", path);
            continue;
        }
        if (r == eUsbHeaderResult::outsize) {
            out.trace += wxString::Format("LogFile: %s -- user area outsize header boundary\n", path);
            continue;
        }
        // Joined into one block so that offsets run on past byte 128 without a special case.
        std::vector<uint8_t> area(h.header, h.header + headerBytes);
        area.insert(area.end(), h.reserved.begin(), h.reserved.end());
        eUsbLogRow row;
        row.index = int(i);
        row.cells.assign(usbFixedColumns, wxString());
        row.cells[usbHidden] = "LABEL";
        row.cells[usbId] = wxString::Format("%i", int(i) + 1);
        row.cells[usbFile] = path;
        row.cells[usbDate] = usbDateText(path, today);
        row.cells[usbDuration] = usbDurationText(be32(h.header + 8));
        const uint16_t firmware = be16(h.header + 12);
        // The last decimal digit is the minor number: 123 shows as "12.3".
        row.cells[usbFirmware] = wxString::Format("%u.%u", unsigned(firmware / 10), unsigned(firmware % 10));
        row.cells[usbSize] = usbSizeText(h.fileSize);
        const size_t recordCount = h.header[17];
        const size_t valueCount = h.header[18];
        for (size_t c = 0; c < counters; ++c) {
            wxString cell;
            // The map may name more counters than the file holds; those cells stay blank but are
            // still added, so that the columns line up across rows.
            if (c < recordCount) {
                const uint8_t* rec = area.data() + userAreaStart + 8 * c;
                const uint32_t total = be32(rec);
                const uint16_t bits = be16(rec + 4);
                const uint16_t count = be16(rec + 6);
                if (count) {
                    out.counterUsed[c] = true;
                    cell = wxString::Format("%uX  %s", unsigned(count), usbCounterDuration(total));
                    const eLogCounter& counter = map.counters[int(c)];
                    if (!counter.bitNames.empty())
                        cell += " (" + counter.getSetBitNames(bits) + ")";
                }
            }
            row.cells.push_back(cell);
        }
        // The values follow all records the file declares, so this uses the file's count and not
        // the map's.
        const size_t valuesAt = userAreaStart + 8 * recordCount;
        for (size_t j = 0; j < variables; ++j) {
            wxString cell;
            if (j < valueCount)
                cell = usbHeaderVariableText(be16(area.data() + valuesAt + 2 * j), map.headerVariables[int(j)]);
            row.cells.push_back(cell);
        }
        // Inserted at the front, so three files appear as 3, 2, 1, while index still points into
        // paths.
        out.rows.insert(out.rows.begin(), row);
    }
    out.trace += logSeparatorLine;
    return out;
}
