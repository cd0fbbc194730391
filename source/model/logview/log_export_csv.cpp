/*
 * Writes the graph's channels as CSV, either one row per tick that has a sample or one row per
 * step of a fixed grid, and splits such text back into fields. Both writers emit the header, then
 * loop over chunks: fetch every column's values for the chunk, then format the rows through
 * appendRow, which drops rows without any value. They write to any eExportOutput, so the same code
 * can fill a text kept in memory or a file; the export functions wrap them with opening and
 * committing.
 */
#include "model/logview/log_export_csv.h"

#include "model/logview/graph_panel_list.h"
#include "model/logview/log_samples.h"

#include <algorithm>
#include <cfloat>
#include <charconv>

namespace {

// Marks an entry without a sample. appendRow compares for exact equality, so nothing may scale or
// round the values between the fetch and the row.
constexpr double missing = DBL_MAX;

// The writers format in C notation; the chosen decimal point goes in afterwards.
char decimalPointFor(const wxString& decimal)
{
    if (decimal.empty())
        return userDecimalPoint();
    wxString probe = "0.5";
    applyDecimalSeparator(probe, decimal);
    const wxScopedCharBuffer utf8 = probe.utf8_str();
    // Three bytes mean that the point became exactly one byte: "," gives "0,5" and returns ','. A
    // longer or non-ASCII text gives another length and falls back to '.'.
    return utf8.length() == 3 ? utf8.data()[1] : '.';
}

void appendWithPoint(std::string& out, size_t from, char point)
{
    if (point == '.')
        return;
    // Only the text from the given position on is touched, so earlier fields and separators of the
    // line keep their dots.
    std::replace(out.begin() + ptrdiff_t(from), out.end(), '.', point);
}

void appendTime(std::string& out, int64_t tick, char point)
{
    const size_t from = out.size();
    char buffer[64];
    // There are 500 ticks to a second, so a tick is 0.002 s and three decimals show it exactly:
    // tick 1234 gives "2.468".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(tick) / 500.0, std::chars_format::fixed, 3);
    out.append(buffer, r.ptr);
    appendWithPoint(out, from, point);
}

void appendHeader(std::string& out, const std::vector<eExportColumn>& columns, char separator)
{
    out += "TIME";
    for (const eExportColumn& c : columns) {
        out += separator;
        out += csvHeaderField(c.name, separator);
    }
    out += "\r\n";
}

// One row: the time and entry `index` of every column; added to the output only when some
// column has a value there. Missing values are "#####" when marked, else empty fields.
bool appendRow(eExportOutput& out, std::string& line, const std::vector<eExportColumn>& columns, size_t index,
               int64_t tick, char point, char separator, bool markMissing)
{
    // The caller's string is reused for each row to save allocations. The row is built here and
    // copied to the output only once a value is found, so a dropped row leaves nothing behind.
    line.clear();
    appendTime(line, tick, point);
    line += separator;
    bool hasValue = false;
    for (size_t k = 0; k < columns.size(); ++k) {
        const double v = columns[k].values[index];
        if (v != missing) {
            const size_t from = line.size();
            appendExportNumber(line, v, columns[k].divider);
            appendWithPoint(line, from, point);
            hasValue = true;
        } else if (markMissing) {
            line += "#####";
        }
        // No separator follows the last column, so a missing last value ends the line right after
        // a separator. At tick 500 with ';', a missing value and then 3.5 with divider 10 give
        // "1.000;;3.500".
        if (k + 1 < columns.size())
            line += separator;
    }
    if (!hasValue)
        return false;
    line += "\r\n";
    out.text += line;
    out.drainIfLarge();
    return true;
}

// Calls progress when the percentage of done over total changes.
class eProgressSteps {
public:
    // Only a reference to the callback is kept, so the callback must outlive this object.
    eProgressSteps(const eExportProgress& callback, int64_t total) : progress(callback), total(total) {}
    void at(int64_t done)
    {
        if (!progress || total <= 0)
            return;
        // Multiplied in 64 bits before the division, so long logs do not overflow. With a total of
        // 250, rows 0 to 2 give 0 and row 3 gives 1.
        const int percent = int(done * 100 / total);
        if (percent != last) {
            last = percent;
            progress(percent);
        }
    }

private:
    const eExportProgress& progress;
    int64_t total;
    // Starts outside 0..100 so that the first call reports 0.
    int last = -1;
};

} // namespace

std::string csvHeaderField(const wxString& name, char separator)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    const std::string text(utf8.data(), utf8.length());
    // The separator is part of the search, so the same name may be quoted for ',' and left bare
    // for ';'.
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled, which splitCsvLine undoes: the name a"b
        // becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

int writeCsvAtChannelRates(eExportOutput& out, const eGraphPanelList& list, int32_t start, int32_t end,
                           const wxString& decimal, char separator, int rowLimit, const eExportProgress& progress)
{
    std::vector<eExportColumn> columns = exportColumns(list, true);
    appendHeader(out.text, columns, separator);
    const char point = decimalPointFor(decimal);
    const int64_t chunk = exportChunkLength(columns.size());
    eProgressSteps steps(progress, int64_t(end) - start);
    int64_t written = 0;
    // The header is already in the output, so a limit of 0 gives the header alone. The return
    // value counts the time column as well.
    if (rowLimit == 0)
        return int(columns.size()) + 1;
    std::string line;
    for (int64_t first = start; first < end; first += chunk) {
        // The sum is taken in 64 bits, since the start plus a chunk can pass the int32_t range
        // near the end of a very long log.
        const int64_t last = std::min<int64_t>(end, first + chunk);
        for (eExportColumn& c : columns)
            fetchSampleSpan(c.reference, c.values, c.divider, int32_t(first), int32_t(last), c.byteIndex);
        for (int64_t i = first; i < last; ++i) {
            steps.at(i - start);
            if (!appendRow(out, line, columns, size_t(i - first), i, point, separator, false))
                continue;
            // Only rows really added count toward the limit. The count is at least 1 here, so a
            // negative limit is never met and means no limit.
            if (++written == rowLimit)
                return int(columns.size()) + 1;
        }
    }
    return int(columns.size()) + 1;
}

int writeCsvResampled(eExportOutput& out, const eGraphPanelList& list, int32_t start, int32_t end, int step,
                      bool interpolate, const wxString& decimal, char separator, int rowLimit,
                      const eExportProgress& progress)
{
    std::vector<eExportColumn> columns = exportColumns(list, true);
    appendHeader(out.text, columns, separator);
    const char point = decimalPointFor(decimal);
    // An empty decimal text does two things: it selects the locale's point and leaves missing
    // values as empty fields instead of "#####".
    const bool markMissing = !decimal.empty();
    // A step of zero or less becomes 1, which keeps the divisions below defined.
    const int64_t s = std::max(1, step);
    // From here on rows are grid indices, and a row's tick is its index times the step. A range
    // 105..1000 with step 50 gives rows 2 to 19, which are ticks 100 to 950.
    const int64_t rowStart = std::max(0, start) / s;
    int64_t rowEnd = std::max(0, end) / s;
    // The limit cuts the grid before anything is fetched, so rows that appendRow drops count
    // toward it, unlike in writeCsvAtChannelRates. Zero leaves the header alone.
    if (rowLimit >= 0)
        rowEnd = std::min(rowEnd, rowStart + rowLimit);
    const int64_t chunk = exportChunkLength(columns.size());
    eProgressSteps steps(progress, rowEnd - rowStart);
    std::string line;
    for (int64_t first = rowStart; first < rowEnd; first += chunk) {
        const int64_t last = std::min(rowEnd, first + chunk);
        // The chunk is passed as row indices together with the step, not as ticks as in
        // fetchSampleSpan.
        for (eExportColumn& c : columns)
            fetchResampledSpan(c.reference, c.values, c.divider, int(s), interpolate, c.byteIndex, first, last);
        for (int64_t r = first; r < last; ++r) {
            steps.at(r - rowStart);
            appendRow(out, line, columns, size_t(r - first), r * s, point, separator, markMissing);
        }
    }
    return int(columns.size()) + 1;
}

namespace {

template <typename Write>
eExportResult exportTo(const wxString& path, const eExportProgress& progress, Write write)
{
    eExportResult result;
    eExportOutput out;
    if (!out.open(path)) {
        result.message = wxString::Format("File '%s' could not be created.", path);
        return result;
    }
    write(out);
    // The writers report a row before it is done and so stop at 99 at most; 100 comes from here,
    // just before the commit, whose outcome is in the result.
    if (progress)
        progress(100);
    result.ok = out.finish(result.message);
    return result;
}

} // namespace

eExportResult exportCsvAtChannelRates(const wxString& path, const eGraphPanelList& list, int32_t start, int32_t end,
                                      const wxString& decimal, char separator, const eExportProgress& progress)
{
    // The -1 lifts the row limit, so the whole range is written.
    return exportTo(path, progress, [&](eExportOutput& out) {
        writeCsvAtChannelRates(out, list, start, end, decimal, separator, -1, progress);
    });
}

eExportResult exportCsvResampled(const wxString& path, const eGraphPanelList& list, int32_t start, int32_t end,
                                 int step, bool interpolate, const wxString& decimal, char separator,
                                 const eExportProgress& progress)
{
    return exportTo(path, progress, [&](eExportOutput& out) {
        writeCsvResampled(out, list, start, end, step, interpolate, decimal, separator, -1, progress);
    });
}

// Takes the first line off the text and returns its fields, so repeated calls walk through the
// document until the text is empty. Empty text gives no fields, while an empty line gives one
// empty field.
wxArrayString splitCsvLine(wxString& text, const wxString& separator)
{
    wxArrayString fields;
    if (text.empty())
        return fields;
    wxString line;
    const size_t end = text.find("\r\n");
    if (end == wxString::npos) {
        line = text;
        text.clear();
    } else {
        line = text.substr(0, end);
        text.erase(0, end + 2);
    }
    size_t at = 0;
    for (;;) {
        wxString field;
        // A quote opens a quoted part only as the first character of a field; elsewhere it is
        // ordinary text.
        if (at < line.length() && line[at] == '"') {
            // A quoted header name: doubled quotes stand for one, separators inside stay.
            size_t i = at + 1;
            while (i < line.length()) {
                if (line[i] == '"') {
                    if (i + 1 < line.length() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Parsing goes on behind the closing quote, so the search below cannot hit a separator
            // inside the quotes. For "a;b";c it resumes at position 5, finds the ';' there and
            // yields a;b and then c.
            at = i;
        }
        // An empty separator would match at every position without moving on, so it is treated as
        // not found and the rest of the line becomes one field.
        const size_t next = separator.empty() ? wxString::npos : line.find(separator, at);
        if (next == wxString::npos) {
            // The last field, kept when empty: a row whose last channel has no value.
            fields.push_back(field + line.substr(at));
            return fields;
        }
        fields.push_back(field + line.substr(at, next - at));
        at = next + separator.length();
    }
}
