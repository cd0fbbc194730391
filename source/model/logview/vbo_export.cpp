/*
 * Builds the VBO text in three stages: it resolves the six GPS channels and adds the graph's
 * columns behind them, writes the header sections, then fetches and formats the data rows chunk by
 * chunk. The column order is shared state: appendValue recognises latitude, longitude and
 * satellites only by their index. Header and rows collect in the output object's text buffer,
 * which is drained between rows, and its finish call decides the result.
 */
#include "model/logview/vbo_export.h"

#include "model/logview/graph_panel_list.h"
#include "model/logview/log_samples.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr double missing = DBL_MAX;

struct eVboChannel {
    const char* channel;
    const char* column;
};

// The order is fixed: the column constants below index this table, and exportVbo places these
// entries ahead of the graph's columns.
constexpr eVboChannel gpsChannels[] = {
    {"gps.latitude", "latitude"},        {"gps.longitude", "longitude"}, {"gps.speed", "velocity kmh"},
    {"gps.headingVehicle", "heading"},   {"gps.height", "height"},       {"gps.numSatelites", "satellites"},
};
constexpr size_t latitudeColumn = 0;
constexpr size_t longitudeColumn = 1;
constexpr size_t satellitesColumn = 5;

std::string utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

void appendValue(std::string& line, size_t column, double v, double divider)
{
    // A latitude of 52.5 becomes 3150, a longitude of 1.5 becomes -90.
    if (column == latitudeColumn)
        v *= 60;
    else if (column == longitudeColumn)
        v *= -60;  // minutes, west positive
    // Satellites are a plain whole number: 32 and above is written as 31, and the early return
    // skips both the sign and the divider.
    if (column == satellitesColumn) {
        if (v >= 32)
            v = 31;
        // A double in fixed notation without decimals takes at most 309 digits and a sign, so the
        // conversion cannot run out of room.
        char buffer[400];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 0);
        line.append(buffer, r.ptr);
        return;
    }
    // Zero gets no plus sign.
    if (v > 0)
        line += '+';
    appendExportNumber(line, v, divider);
}

} // namespace

namespace {

// At least width digits of a non-negative number.
void appendDigits(std::string& out, int64_t value, int width)
{
    char text[24];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    const int length = int(end - text);
    // With width 2, 7 becomes 07 while 123 stays 123, which is why hours can grow past two digits.
    if (length < width)
        out.append(size_t(width - length), '0');
    out.append(text, end);
}

void appendTimeField(std::string& out, int64_t tick)
{
    // A tick is 2 ms, so 500 make a second. Tick 1834567 gives hour 1, minute 61 % 60 = 1, second
    // 3669 % 60 = 9 and 67 * 2 = 134 ms: 010109.134.
    appendDigits(out, tick / 1800000, 2);
    appendDigits(out, (tick / 30000) % 60, 2);
    appendDigits(out, (tick / 500) % 60, 2);
    out += '.';
    appendDigits(out, (tick % 500) * 2, 3);
}

} // namespace

std::string vboTimeField(int64_t tick)
{
    std::string text;
    appendTimeField(text, tick);
    return text;
}

eExportResult exportVbo(const wxString& path, const eGraphPanelList& list, int32_t start, int32_t end, int step,
                        bool interpolate, time_t createdAt)
{
    eExportResult result;
    std::vector<eExportColumn> columns;
    for (const eVboChannel& gps : gpsChannels) {
        eExportColumn c;
        c.reference.setName(gps.channel);
        c.reference.resolve();
        if (c.reference.getIndex() == eChannelReference::unresolved) {
            result.message = wxString::Format("Channel %s is necessary to properly export .VBO format", gps.channel);
            return result;
        }
        c.name = gps.column;
        columns.push_back(c);
    }
    // These start at index 6, so a GPS channel that is also on the graph appears a second time
    // without the conversion to minutes.
    for (eExportColumn& c : exportColumns(list, false))
        columns.push_back(std::move(c));

    eExportOutput out;
    if (!out.open(path)) {
        result.message = wxString::Format("File '%s' could not be created.", path);
        return result;
    }
    struct tm local{};
    localtime_r(&createdAt, &local);
    // An alias of the output's own buffer, so whatever is appended here is what drainIfLarge and
    // finish work on.
    std::string& text = out.text;
    char date[64];
    std::snprintf(date, sizeof date, "%02d/%02d/%d @ %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    text += std::string("File created on ") + date + "\r\n\r\n[header]\r\ntime\r\n";
    for (const eExportColumn& c : columns)
        text += utf8(c.name) + "\r\n";
    text += "\r\n";
    text += "[channel units]\r\n\r\n";
    text += "[comments] \r\nCF Version 2.1d \r\nLog Rate (Hz) : 10.00\r\n";
    text += "[module Information] \r\n\r\n";
    text += "[column names]\r\ntime ";
    for (const eExportColumn& c : columns)
        text += utf8(c.name) + " ";
    text += "\r\n[data]\r\n";

    // A step below 1 would divide by zero, and negative ticks count as 0. Step 50 with ticks 120
    // to 1000 gives rows 2 to 19, at ticks 100 to 950.
    const int64_t s = std::max(1, step);
    const int64_t rowStart = std::max(0, start) / s;
    const int64_t rowEnd = std::max(0, end) / s;
    const int64_t chunk = exportChunkLength(columns.size());
    std::string line;
    for (int64_t first = rowStart; first < rowEnd; first += chunk) {
        // All columns are fetched for the same rows, so values[r - first] is the same moment in
        // each of them.
        const int64_t last = std::min(rowEnd, first + chunk);
        for (eExportColumn& c : columns)
            fetchResampledSpan(c.reference, c.values, c.divider, int(s), interpolate, 255, first, last);
        for (int64_t r = first; r < last; ++r) {
            line.clear();
            appendTimeField(line, r * s);
            line += ' ';
            bool hasValue = false;
            for (size_t k = 0; k < columns.size(); ++k) {
                const double v = columns[k].values[size_t(r - first)];
                if (v == missing) {
                    line += "#####";
                } else {
                    appendValue(line, k, v, columns[k].divider);
                    hasValue = true;
                }
                if (k + 1 < columns.size())
                    line += ' ';
            }
            // The row is built in line first so that it can be dropped here; times in the file may
            // therefore skip.
            if (!hasValue)
                continue;
            line += "\r\n";
            text += line;
            out.drainIfLarge();
        }
    }
    result.ok = out.finish(result.message);
    return result;
}
