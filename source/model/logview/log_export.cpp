/*
 * Supplies the steps an export is made of: clamping a selection to ticks, turning graph channels
 * into columns, formatting numbers and streaming text to a file. An exporter fixes the range and
 * columns, fetches values in passes of exportChunkLength rows, and appends text to an
 * eExportOutput that drains into its file as it grows. The output must be opened before it is
 * filled and finished last, since only finish commits the file.
 */
#include "model/logview/log_export.h"

#include "model/logmap/log_map.h"
#include "model/logview/graph_panel_list.h"
#include "core/log/log_store.h"

#include <wx/uilocale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

eExportRange exportRange(bool hasSelection, double first, double second, int32_t logLength)
{
    eExportRange range;
    const double length = double(std::max(0, logLength));
    // A negative log length counts as zero, giving the empty range 0..0.
    range.end = int32_t(length);
    if (!hasSelection)
        return range;
    double s = std::min(first, second), e = std::max(first, second);
    // NaN positions count as the log's start.
    s = std::isnan(s) ? 0 : std::clamp(s, 0.0, length);
    e = std::isnan(e) ? 0 : std::clamp(e, 0.0, length);
    // Both ends are cut to whole ticks: positions 7.9 and 3.2 in a log of 100 give start 3 and end
    // 7, so tick 7 is left out. Positions 3.2 and 3.9 give an empty range.
    range.start = int32_t(s);
    range.end = int32_t(e);
    return range;
}

namespace {

// Most values are a whole number of 10^-digits (a raw sample over a decimal divider): when
// the double is the one nearest that number, the text is the number's digits with the point
// put in, which is what the correctly rounded conversion gives, at a fraction of the work.
bool appendFixedShortcut(std::string& out, double value, int digits)
{
    static constexpr double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    // The test below is written as a negated "less than" so that NaN, which fails every
    // comparison, is refused together with infinities and large values.
    const double scaled = value * scale[digits];
    // Below 2^50 a double's spacing is under a quarter of the last digit.
    if (!(std::fabs(scaled) < 1125899906842624.0))
        return false;
    const int64_t n = std::llround(scaled);
    // Dividing back proves that value is the double nearest to n / 10^digits; otherwise the full
    // conversion must round it. Negative zero is refused too, because the integer n has lost its
    // sign.
    if (double(n) / scale[digits] != value || (n == 0 && std::signbit(value)))
        return false;
    char text[32];
    const uint64_t magnitude = n < 0 ? uint64_t(-n) : uint64_t(n);
    char* end = std::to_chars(text, text + sizeof text, magnitude).ptr;
    int length = int(end - text);
    if (n < 0)
        out += '-';
    // Too few digits to reach the point are padded with zeros: 0.05 with three digits has n = 50
    // and gives "0." + "0" + "50". Longer ones are split, so 12.345 has n = 12345 and gives "12" +
    // "." + "345".
    if (length <= digits) {
        out += "0.";
        out.append(size_t(digits - length), '0');
        out.append(text, size_t(length));
        return true;
    }
    out.append(text, size_t(length - digits));
    out += '.';
    out.append(text + (length - digits), size_t(digits));
    return true;
}

} // namespace

void appendExportNumber(std::string& out, double value, double divider)
{
    // Room for the longest fixed text: the largest double has 309 digits before the point, plus a
    // sign, the point and seven decimals.
    char buffer[400];
    std::to_chars_result r;
    if (divider == 1) {
        // Whole part; values outside 64 bits saturate rather than overflow the conversion.
        const double t = std::trunc(value);
        // The limit lies just under 2^63, which keeps the int64_t cast in the other branch
        // defined. The cast also drops the sign of a negative zero, so -0.5 is written as "0".
        if (t >= 9.2e18 || t <= -9.2e18 || std::isnan(t))
            r = std::to_chars(buffer, buffer + sizeof buffer, t, std::chars_format::fixed, 0);
        else
            r = std::to_chars(buffer, buffer + sizeof buffer, int64_t(t));
    } else {
        const int digits = divider >= 10000000 ? 7 : 3;
        if (appendFixedShortcut(out, value, digits))
            return;
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    }
    if (r.ec != std::errc())
        return;
    out.append(buffer, r.ptr);
}

std::string formatExportNumber(double value, double divider)
{
    std::string text;
    appendExportNumber(text, value, divider);
    return text;
}

void applyDecimalSeparator(wxString& text, const wxString& decimal)
{
    // Going through "." first makes "1,5" and "1.5" come out the same whatever the decimal text
    // is.
    text.Replace(",", ".");
    if (decimal != ".")
        text.Replace(".", decimal);
}

char userDecimalPoint()
{
    const wxString point = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    // A longer or non-ASCII point cannot be held in the single char the writers put in, so it
    // falls back to '.'.
    return (point.length() == 1 && point[0] < 128) ? char(point[0]) : '.';
}

wxString exportDateStamp()
{
    const time_t now = time(nullptr);
    struct tm local{};
    localtime_r(&now, &local);
    // The fields run from year to minute with zero padding, so names sort by time; two exports
    // within one minute get the same stamp.
    return wxString::Format("%d%02d%02d_%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour, local.tm_min);
}

std::vector<eExportColumn> exportColumns(const eGraphPanelList& list, bool splitWide)
{
    std::vector<eExportColumn> columns;
    for (const eChannelReference& reference : list.graphs) {
        const uint16_t code = reference.getIndex();
        // Tested before the code is used to look up the channel in the log map.
        if (code == eChannelReference::unresolved)
            continue;
        eExportColumn column;
        column.reference = reference;
        column.name = reference.getName();
        if (splitWide && g_logMap.channel(code).type == varTypeU8x16) {
            for (int k = 0; k < 16; ++k) {
                // The index counts from 0 while the name counts from 1: byteIndex 0 is "name[1]".
                // Other columns keep the default 255.
                column.byteIndex = k;
                column.name = wxString::Format("%s[%u]", reference.getName(), unsigned(k + 1));
                columns.push_back(column);
            }
            continue;
        }
        columns.push_back(column);
    }
    return columns;
}

int64_t exportChunkLength(size_t columnCount)
{
    // About 8 MB of doubles over all columns, and never fewer than 256 rows a pass.
    const int64_t budget = int64_t(1) << 20;
    // Ten columns give 104857 rows a pass; 5000 columns would give 209 and are raised to 256. The
    // inner maximum avoids dividing by zero for a graph without channels.
    return std::max<int64_t>(256, budget / int64_t(std::max<size_t>(1, columnCount)));
}

bool eExportOutput::open(const wxString& path)
{
    // Kept even when opening fails, because finish names it in its message.
    target = path;
    return file.open(path);
}

void eExportOutput::drain()
{
    file.write(text.data(), text.size());
    text.clear();
}

bool eExportOutput::finish(wxString& message)
{
    if (!file.isOpen()) {
        message = wxString::Format("File '%s' could not be created.", target);
        return false;
    }
    // The text still held must reach the file before the commit, which gives the file its final
    // name.
    drain();
    if (file.commit() != eSaveResult::ok) {
        message = wxString::Format("File '%s' could not be saved.", target);
        return false;
    }
    return true;
}
