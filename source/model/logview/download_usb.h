#pragma once
// Log files on removable drives (USB memory sticks the device wrote its logs to): the first
// removable mount whose root folder holds any, and the summary each file's header carries.
#include "model/logmap/log_map.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

// Mount points of removable block devices, from /proc/self/mounts and
// /sys/class/block/*/removable, in mount-point order.
std::vector<wxString> systemRemovableMounts();
// The mounts the listing looks at; the system's unless a test installed its own.
extern std::function<std::vector<wxString>()> removableMountsSource;

// "*.kvqlog" (".zdxlog" for the display family), case ignored, hidden files included, in the
// first listed mount that holds any; sorted ascending. The trace gets one line per mount seen.
std::vector<wxString> findUsbLogFiles(wxString& trace);
wxString usbLogExtension();

enum eUsbListColumn { usbHidden, usbId, usbFile, usbDate, usbDuration, usbFirmware, usbSize, usbFlags, usbFixedColumns };

struct eUsbLogRow {
    int index = 0;  // into the sorted path list
    std::vector<wxString> cells;  // the fixed columns, then one per counter and header variable
};

struct eUsbListing {
    std::vector<wxString> paths;
    std::vector<eUsbLogRow> rows;  // as the list shows them: the last path first
    std::vector<bool> counterUsed;  // a counter with a non-zero count in some listed file
    wxString trace;
};

// The header fields a device writes and the cells they give; false when the file is no log
// file, or its counter records and header variables do not fit in what was read.
struct eUsbLogHeader {
    uint8_t header[128] = {};
    std::vector<uint8_t> reserved;  // the reserved area after the header, as far as it was read
    uint64_t fileSize = 0;
};
enum class eUsbHeaderResult { ok, invalid, outsize };
eUsbHeaderResult readUsbLogHeader(const wxString& path, eUsbLogHeader& out);

wxString usbDurationText(uint32_t records);
wxString usbCounterDuration(uint32_t records);
wxString usbSizeText(uint64_t bytes);
wxString usbDateText(const wxString& path, const wxDateTime& today);
wxString usbHeaderVariableText(uint16_t raw, const eLogHeaderVariable& variable);

eUsbListing listUsbLogs(const eLogMap& map, const wxDateTime& today);
