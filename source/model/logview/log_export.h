#pragma once
// What the graph log's exports share: the range of ticks they cover, the graph's channels as
// columns, the number format and the output, which streams into a temporary file beside the
// target and takes the target's name only when the whole file is written.
#include "model/logview/channel_reference.h"
#include "foundation/atomic_file.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class eGraphPanelList;

// Half-open range of store ticks, start .. end - 1.
struct eExportRange {
    int32_t start = 0;
    int32_t end = 0;
};

// A selection (its two positions in either order) clamped into the log and truncated; the whole
// log without one.
eExportRange exportRange(bool hasSelection, double first, double second, int32_t logLength);

// The value as the exports write it: a divider of exactly 1 gives the whole part, 10000000 and
// more seven decimals, anything else three. C notation ('.').
void appendExportNumber(std::string& out, double value, double divider);
std::string formatExportNumber(double value, double divider);

// Every "," becomes "."; then, unless the decimal text is ".", every "." becomes it.
void applyDecimalSeparator(wxString& text, const wxString& decimal);

// The decimal point of the user's locale (ASCII; '.' otherwise).
char userDecimalPoint();

// "%d%02d%02d_%02d%02d" of the local time: the exports' default file name.
wxString exportDateStamp();

// One column of an export: a graph channel, or one byte of a 16-byte one.
struct eExportColumn {
    eChannelReference reference;
    int byteIndex = 255;
    wxString name;
    double divider = 1;
    std::vector<double> values;  // the part of the range fetched last
};

// The graph's channels in list order, unresolved entries skipped; a 16-byte channel gives
// one column per byte ("name[1]" .. "name[16]") when splitWide.
std::vector<eExportColumn> exportColumns(const eGraphPanelList& list, bool splitWide);

// Ticks (or rows) fetched at a time: the columns together hold a few megabytes whatever the
// length of the log.
int64_t exportChunkLength(size_t columnCount);

// The text of an export, drained into the file as it grows (kept whole without one).
class eExportOutput {
public:
    eExportOutput() = default;
    // Text only: the preview.
    std::string text;

    // Opens a temporary file beside the path; false when it cannot be created.
    bool open(const wxString& path);
    // Writes what the text holds once it is large.
    void drainIfLarge()
    {
        if (file.isOpen() && text.size() >= (1u << 20))
            drain();
    }
    // Writes the rest and gives the file its name; the message names the file on failure.
    bool finish(wxString& message);

private:
    void drain();

    eAtomicFileWriter file;
    wxString target;
};

// The outcome of an export, with the text to show when it failed.
struct eExportResult {
    bool ok = false;
    wxString message;
};

// Progress in percent (0..100), called when it changes.
using eExportProgress = std::function<void(int)>;
