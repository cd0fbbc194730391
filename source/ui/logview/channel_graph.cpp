#include "ui/logview/channel_graph.h"

#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "model/logview/log_samples.h"
#include "foundation/configuration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

int paintLineCount = 0;
int paintRectCount = 0;
bool showSamplePoints = false;

namespace {

constexpr int batchSize = 256;
constexpr int32_t noLimit = std::numeric_limits<int32_t>::max();

const char* const frequencyNames[8] = {"500", "250", "125", "50", "25", "5", "1", ""};

wxColour scaled(const wxColour& c, float factor)
{
    return wxColour((unsigned char)(float(c.Red()) * factor), (unsigned char)(float(c.Green()) * factor),
                    (unsigned char)(float(c.Blue()) * factor));
}

// One curve being drawn: everything the buffer loops need.
struct eCurve {
    const eLogChannelData* slot = nullptr;
    uint16_t code = 0;
    wxRect plot;
    int panelY = 0;
    int panelHeight = 0;
    double lo = 0, hi = 1, plotHeight = 1;
    eChannelScaling scaling;
    bool isSigned = false;
    double zoom = 1;
    int filter = 0;
    int64_t first = 0;
    int64_t limit = noLimit;
    int side = 2;
    bool byDistance = false;
    const std::vector<int32_t>* axis = nullptr;  // distance per tick (by distance)
    const eParamList* bits = nullptr;
    wxColour colour;

    double axisAt(int64_t tick) const
    {
        if (!axis || axis->empty())
            return 0;
        return double((*axis)[size_t(std::clamp<int64_t>(tick, 0, int64_t(axis->size()) - 1))]);
    }
    double scale() const { return byDistance ? zoom * 0.01 : zoom; }
    // x of sample k of a buffer; a sample is drawn one period after its start.
    double xOf(const eLogBuffer& b, int64_t k) const
    {
        const int64_t p = b.period();
        if (byDistance)
            return plot.x + (axisAt(b.startTick + k * p) - axisAt(first)) * scale();
        return plot.x + double(int64_t(b.startTick) + (k + 1) * p - first) * zoom;
    }
    int yOfRaw(double raw) const { return yOfPhysical(scaling.toPhysical(raw)); }
    int yOfPhysical(double physical) const
    {
        const float v = float((physical - lo) / (hi - lo));
        float y = float(20 + plotHeight) - float(plotHeight) * v;
        y = std::clamp(y, 0.0f, float(panelHeight - 1));
        return int(y) + panelY;
    }
};

// Points batched into one polyline call per 256.
class ePolyline {
public:
    ePolyline(wxDC& dc, bool marks) : dc(dc), marks(marks) {}
    ~ePolyline() { finish(); }
    void add(int x, int y)
    {
        if (count > 0 && points[count - 1].x == x && points[count - 1].y == y && !marks)
            return;
        points[count++] = wxPoint(x, y);
        if (count == batchSize) {
            flush();
            points[0] = points[batchSize - 1];
            count = 1;
        }
    }
    void finish()
    {
        if (count >= 2)
            flush();
        count = 0;
    }

private:
    void flush()
    {
        flushPolyline(dc, points, count, marks);
        paintLineCount += count - 1;
    }
    wxDC& dc;
    bool marks;
    wxPoint points[batchSize];
    int count = 0;
};

struct eVisible {
    int64_t k0 = 0;
    int64_t n = 0;
};

eVisible visibleSamples(const eCurve& c, const eLogBuffer& b)
{
    eVisible v;
    const int64_t p = b.period();
    if (c.byDistance) {
        // Distance does not map linearly onto samples: walk the buffer from its first sample.
        v.k0 = 0;
        v.n = b.count + 2;
    } else {
        const int64_t offset = c.first - b.startTick;
        v.k0 = offset > 0 ? offset / p : 0;
        v.n = int64_t(std::trunc(double(c.plot.width) / (c.scale() * double(p)) + 2));
    }
    if (c.limit != noLimit) {
        const int64_t reach = (c.limit - int64_t(b.startTick) + p - 1) / p;
        v.n = std::min(v.n, std::max<int64_t>(0, reach - v.k0));
    }
    return v;
}

// Raw samples from..to - 1 of one buffer: the first, smallest, largest and last, read page by
// page (the many samples of one pixel column).
struct eColumnValues {
    int32_t first = 0, min = 0, max = 0, last = 0;
};

template <typename Cell>
int32_t cellAt(const eLogBuffer& b, int64_t k, unsigned shift)
{
    const int64_t perPage = int64_t(1) << shift;
    Cell raw;
    std::memcpy(&raw, reinterpret_cast<const Cell*>(b.pages[size_t(k >> shift)]) + (k & (perPage - 1)), sizeof raw);
    return int32_t(raw);
}

template <typename Cell>
void scanCells(const eLogBuffer& b, int64_t from, int64_t to, unsigned shift, uint16_t code, eColumnValues& out)
{
    const bool bit = (code & 0xC000) == 0x4000;
    const unsigned bitNumber = (code >> 10) & 15;
    if (from >= to) {
        out = {0, INT32_MAX, INT32_MIN, 0};
        return;
    }
    // Smallest and largest cell from the buffer's summary; a bit's extremes follow from the
    // cells' bits.
    using Bits = std::make_unsigned_t<Cell>;
    const eLogRangeSummary range = b.summariseRange(from, to, std::is_signed_v<Cell>, bit);
    const auto value = [&](int32_t v) { return bit ? (v >> bitNumber) & 1 : v; };
    out.first = value(cellAt<Cell>(b, from, shift));
    out.last = value(cellAt<Cell>(b, to - 1, shift));
    if (bit) {
        // Bits above the cell's width repeat its sign bit (or are 0).
        const auto widen = [](Bits v) { return uint32_t(int32_t(Cell(v))); };
        out.min = (~widen(Bits(~Bits(range.zeros))) >> bitNumber) & 1 ? 0 : 1;
        out.max = (widen(Bits(range.ones)) >> bitNumber) & 1 ? 1 : 0;
    } else {
        out.min = range.min;
        out.max = range.max;
    }
}

void scanColumn(const eLogBuffer& b, int64_t from, int64_t to, bool isSigned, uint16_t code, eColumnValues& out)
{
    switch (b.group) {
    case eLogSlotGroup::x8:
        if (isSigned)
            scanCells<int8_t>(b, from, to, 12, code, out);
        else
            scanCells<uint8_t>(b, from, to, 12, code, out);
        break;
    case eLogSlotGroup::x16:
        if (isSigned)
            scanCells<int16_t>(b, from, to, 11, code, out);
        else
            scanCells<uint16_t>(b, from, to, 11, code, out);
        break;
    case eLogSlotGroup::x32: scanCells<int32_t>(b, from, to, 10, code, out); break;
    case eLogSlotGroup::x128: out = {}; break;
    }
}

// Rectangles on whole pixels filled as one path: the toolkit fills a path of boxes far faster
// than it strokes a line through the same pixels or fills the boxes one call at a time.
class eBoxFill {
public:
    eBoxFill(wxDC& dc, const wxColour& colour) : dc(dc), colour(colour) {}
    ~eBoxFill() { flush(); }
    void add(int x, int y, int width, int height)
    {
        if (width > 0 && height > 0)
            boxes.emplace_back(x, y, width, height);
    }
    void flush()
    {
        if (boxes.empty())
            return;
        const wxBrush previousBrush = dc.GetBrush();
        dc.SetBrush(wxBrush(colour));
        if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
            wxGraphicsPath path = gc->CreatePath();
            for (const wxRect& r : boxes)
                path.AddRectangle(r.x, r.y, r.width, r.height);
            // Boxes may overlap: every one counts.
            gc->FillPath(path, wxWINDING_RULE);
        } else {
            const wxPen previousPen = dc.GetPen();
            dc.SetPen(*wxTRANSPARENT_PEN);
            for (const wxRect& r : boxes)
                dc.DrawRectangle(r);
            dc.SetPen(previousPen);
        }
        dc.SetBrush(previousBrush);
        boxes.clear();
    }

private:
    wxDC& dc;
    wxColour colour;
    std::vector<wxRect> boxes;
};

// A one-pixel step of d rows from one column to the next, as the toolkit strokes it unsmoothed
// at width 1: the pixels whose centres lie within half a pixel of the step. The left column
// takes the half of the rows nearest it; the right one those plainly within (a row whose centre
// lies on the edge falls either way in the toolkit's fixed-point arithmetic, and is left out).
int leftReach(int d)
{
    return std::abs(d) / 2;
}

int rightReach(int d)
{
    const int reach = int(std::hypot(1.0, double(d)) * (0.5 - 1.0 / 256));
    return std::min(reach, std::abs(d) / 2);
}

// At most one pixel column a sample: the line through every sample fills in each column the
// rows between its smallest and largest sample, and the steps to the neighbours' first and last
// sample add rows next to them. So each column is one run of rows, found from its first,
// smallest, largest and last sample, and the runs are filled as boxes.
void drawDenseLine(wxDC& dc, const eCurve& c, const eLogBuffer& b, int64_t from, int64_t to)
{
    struct eColumnRows {
        int x, first, top, bottom, last;
    };
    std::vector<eColumnRows> columns;
    columns.reserve(size_t(std::max(0, c.plot.width)) + 8);
    const double p = double(b.period());
    // x(k) = plot.x + (start + (k + 1) p - first) zoom
    const double base = double(b.startTick) + p - double(c.first);
    int64_t k = from;
    while (k < to) {
        const int x = int(c.plot.x + (base + double(k) * p) * c.zoom);
        // The first sample of the next column, from the formula and checked against it.
        int64_t next = int64_t(std::ceil(((double(x + 1) - c.plot.x) / c.zoom - base) / p));
        next = std::clamp<int64_t>(next, k + 1, to);
        while (next > k + 1 && int(c.plot.x + (base + double(next - 1) * p) * c.zoom) > x)
            --next;
        while (next < to && int(c.plot.x + (base + double(next) * p) * c.zoom) == x)
            ++next;
        eColumnValues v;
        scanColumn(b, k, next, c.isSigned, c.code, v);
        // A larger value sits higher.
        columns.push_back({x, c.yOfRaw(v.first), c.yOfRaw(v.max), c.yOfRaw(v.min), c.yOfRaw(v.last)});
        k = next;
    }
    // Each column's rows: its own run and the halves of the steps to its neighbours.
    std::vector<std::pair<int, int>> rows(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const eColumnRows& col = columns[i];
        int top = col.top, bottom = col.bottom;
        if (i > 0 && columns[i - 1].x + 1 == col.x) {
            const int d = col.first - columns[i - 1].last;
            if (d > 0)
                top = std::min(top, col.first - rightReach(d));
            else
                bottom = std::max(bottom, col.first + rightReach(d));
        }
        if (i + 1 < columns.size()) {
            const eColumnRows& right = columns[i + 1];
            if (right.x == col.x + 1) {
                const int d = right.first - col.last;
                if (d > 0)
                    bottom = std::max(bottom, col.last + leftReach(d));
                else
                    top = std::min(top, col.last - leftReach(d));
            } else {
                // Columns apart (never at the zooms drawn here): the step as a line of its own.
                dc.DrawLine(col.x, col.last, right.x, right.first);
                ++paintLineCount;
            }
        }
        rows[i] = {top, bottom};
    }
    eBoxFill fill(dc, c.colour);
    int spanX = 0, spanEnd = 0, spanTop = 0, spanBottom = 0;
    bool open = false;
    auto put = [&](int x, int top, int bottom) {
        if (open && x == spanEnd && top == spanTop && bottom == spanBottom) {
            ++spanEnd;
            return;
        }
        if (open)
            fill.add(spanX, spanTop, spanEnd - spanX, spanBottom - spanTop + 1);
        spanX = x;
        spanEnd = x + 1;
        spanTop = top;
        spanBottom = bottom;
        open = true;
    };
    const int plotRight = c.plot.x + c.plot.width;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int x = columns[i].x;
        int top = rows[i].first, bottom = rows[i].second;
        // The toolkit fills a gap of one pixel between two parts of a row of one line: where
        // both neighbour columns (inside the clip) have a row, this column has it too.
        if (i > 0 && i + 1 < columns.size() && columns[i - 1].x == x - 1 && columns[i + 1].x == x + 1 &&
            x - 1 >= c.plot.x && x + 1 < plotRight) {
            const int gapTop = std::max(rows[i - 1].first, rows[i + 1].first);
            const int gapBottom = std::min(rows[i - 1].second, rows[i + 1].second);
            if (gapTop <= gapBottom) {
                if (gapTop <= bottom + 1 && gapBottom >= top - 1) {
                    top = std::min(top, gapTop);
                    bottom = std::max(bottom, gapBottom);
                } else {
                    fill.add(x, gapTop, 1, gapBottom - gapTop + 1);
                }
            }
        }
        put(x, top, bottom);
    }
    if (open)
        fill.add(spanX, spanTop, spanEnd - spanX, spanBottom - spanTop + 1);
    paintLineCount += int(columns.size());
}

void drawSampleLine(wxDC& dc, const eCurve& c, const eLogBuffer& b)
{
    if (b.startTick >= c.limit || b.count < 2)
        return;
    const eVisible v = visibleSamples(c, b);
    const bool marks = showSamplePoints;
    if (!marks && !c.byDistance && c.zoom * b.period() <= 1) {
        drawDenseLine(dc, c, b, std::max<int64_t>(0, v.k0 - 2), std::min<int64_t>(b.count, v.k0 + v.n));
        return;
    }
    ePolyline line(dc, marks);
    // Several samples in one pixel column: their first, smallest, largest and last value draw
    // the same pixels as all of them.
    bool open = false;
    int columnX = 0, count = 0;
    int32_t firstRaw = 0, minRaw = 0, maxRaw = 0, lastRaw = 0;
    auto emit = [&] {
        if (!open)
            return;
        line.add(columnX, c.yOfRaw(firstRaw));
        if (count > 2) {
            // Upward or downward: the order between first and last does not change the pixels.
            line.add(columnX, c.yOfRaw(minRaw));
            line.add(columnX, c.yOfRaw(maxRaw));
        }
        if (count > 1)
            line.add(columnX, c.yOfRaw(lastRaw));
        open = false;
    };
    const int64_t from = std::max<int64_t>(0, v.k0 - 2);
    const int64_t to = std::min<int64_t>(b.count, v.k0 + v.n);
    int64_t previousRaw = std::numeric_limits<int64_t>::min();
    for (int64_t k = from; k < to; ++k) {
        int32_t raw = readLogSample(b, c.code, c.isSigned, int32_t(k));
        if (!marks && raw == previousRaw) {
            // A flat stretch costs two points: skip to the last equal sample.
            while (k + 1 < to && readLogSample(b, c.code, c.isSigned, int32_t(k + 1)) == raw)
                ++k;
        }
        previousRaw = raw;
        const int x = int(c.xOf(b, k));
        if (marks) {
            line.add(x, c.yOfRaw(raw));
            continue;
        }
        if (open && x == columnX) {
            ++count;
            minRaw = std::min(minRaw, raw);
            maxRaw = std::max(maxRaw, raw);
            lastRaw = raw;
            continue;
        }
        emit();
        open = true;
        columnX = x;
        count = 1;
        firstRaw = minRaw = maxRaw = lastRaw = raw;
    }
    emit();
}

void drawFilteredLine(wxDC& dc, const eCurve& c, const eLogBuffer& b)
{
    if (b.startTick >= c.limit || b.count < 2)
        return;
    const int n = c.filter;
    const eVisible v = visibleSamples(c, b);
    std::vector<int64_t> ring(size_t(n), 0);
    int64_t sum = 0;
    size_t oldest = 0;
    ePolyline line(dc, false);
    const int64_t start = v.k0 - n - 2;
    const int64_t steps = v.n + n + 2;
    for (int64_t i = 0; i < steps; ++i) {
        const int64_t k = start + i;
        // Before the first sample read the first, past the last the last.
        if (k >= b.count)
            break;
        const int32_t raw = readLogSample(b, c.code, c.isSigned, int32_t(std::max<int64_t>(0, k)));
        sum += raw - ring[oldest];
        ring[oldest] = raw;
        oldest = (oldest + 1) % size_t(n);
        if (i < 1)
            continue;
        const double mean = double(sum) * c.scaling.multiplier / (c.scaling.divider * n) + c.scaling.offset;
        line.add(int(c.plot.x + double(int64_t(b.startTick) + (k + 1) * b.period() - c.first) * c.zoom),
                 c.yOfPhysical(mean));
    }
}

// What the samples of one pixel column say of every bit at once: the first and last value and
// the bits that began a run in it (once, or twice and more).
struct eColumnBits {
    uint32_t first = 0, last = 0, rises = 0, risesTwice = 0;
};

// The column's cells from the buffer's summary where it covers them: the rises inside it and
// the one from the column before, at the cell's width.
template <typename Cell>
void columnBits(const eLogBuffer& b, int64_t from, int64_t to, uint32_t& previous, eColumnBits& out)
{
    using Bits = std::make_unsigned_t<Cell>;
    // Bits above the cell's width repeat its sign bit (or are 0).
    const auto widen = [](uint32_t v) { return uint32_t(int32_t(Cell(Bits(v)))); };
    const eLogRangeSummary s = b.summariseRange(from, to, std::is_signed_v<Cell>, true);
    if (s.empty) {
        out = {};
        return;
    }
    const uint32_t junction = uint32_t(Bits(~Bits(previous) & Bits(s.first)));
    out.first = widen(s.first);
    out.last = widen(s.last);
    out.rises = widen(s.rises | junction);
    out.risesTwice = widen(s.risesTwice | (junction & s.rises));
    previous = out.last;
}

void scanColumnBits(const eLogBuffer& b, int64_t from, int64_t to, bool isSigned, uint32_t& previous, eColumnBits& out)
{
    switch (b.group) {
    case eLogSlotGroup::x8:
        if (isSigned)
            columnBits<int8_t>(b, from, to, previous, out);
        else
            columnBits<uint8_t>(b, from, to, previous, out);
        break;
    case eLogSlotGroup::x16:
        if (isSigned)
            columnBits<int16_t>(b, from, to, previous, out);
        else
            columnBits<uint16_t>(b, from, to, previous, out);
        break;
    case eLogSlotGroup::x32: columnBits<int32_t>(b, from, to, previous, out); break;
    case eLogSlotGroup::x128: out = {}; break;
    }
}

// The runs of one bit lane, [x0, x1) each. All rows of a lane are alike: with many runs one
// row of pixels is made and repeated down the lane as a pattern, one fill for all of them
// instead of a rectangle a run (the toolkit's cost is per rectangle, hardly per pixel).
class eLaneFill {
public:
    eLaneFill(wxDC& dc, const wxRect& clip, int y0, int y1, const wxColour& colour)
        : dc(dc), clip(clip), y0(y0), y1(y1), colour(colour)
    {
    }
    ~eLaneFill() { flush(); }
    void add(int x0, int x1)
    {
        ++paintRectCount;
        // Only what the clip lets through is drawn anyway.
        x0 = std::max(x0, clip.x);
        x1 = std::min(x1, clip.x + clip.width);
        if (x1 > x0)
            runs.emplace_back(x0, x1);
    }

private:
    void flush()
    {
        if (runs.empty() || y1 <= y0)
            return;
        const wxPen previousPen = dc.GetPen();
        const wxBrush previousBrush = dc.GetBrush();
        dc.SetPen(*wxTRANSPARENT_PEN);
        int left = runs.front().first, right = runs.front().second;
        for (const auto& [x0, x1] : runs) {
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        if (runs.size() <= 16 || left < 0) {
            dc.SetBrush(wxBrush(colour));
            for (const auto& [x0, x1] : runs)
                dc.DrawRectangle(x0, y0, x1 - x0, y1 - y0);
        } else {
            // The pattern repeats from x 0: pixel x of the row is pixel x of the lane.
            wxImage row(right, 1);
            row.SetAlpha();
            unsigned char* rgb = row.GetData();
            unsigned char* alpha = row.GetAlpha();
            for (int x = 0; x < right; ++x) {
                rgb[3 * x] = colour.Red();
                rgb[3 * x + 1] = colour.Green();
                rgb[3 * x + 2] = colour.Blue();
            }
            std::memset(alpha, 0, size_t(right));
            for (const auto& [x0, x1] : runs)
                std::memset(alpha + x0, 255, size_t(x1 - x0));
            dc.SetBrush(wxBrush(wxBitmap(row)));
            dc.DrawRectangle(left, y0, right - left, y1 - y0);
        }
        dc.SetBrush(previousBrush);
        dc.SetPen(previousPen);
        runs.clear();
    }

    wxDC& dc;
    wxRect clip;
    int y0, y1;
    wxColour colour;
    std::vector<std::pair<int, int>> runs;
};

// Bit lanes with many samples to a pixel column. A run from column a to column b fills a..b-1,
// one within a single column b fills b-1: so pixel x is filled when a run crosses from column
// x into x+1, or a run lies wholly inside column x+1. Both follow from each column's first and
// last value and the runs begun in it, whatever the number of samples.
void drawDenseBitLanes(wxDC& dc, const eCurve& c, const eLogBuffer& b, int64_t from, int64_t to, int m,
                       const std::vector<std::pair<int, int>>& laneRows)
{
    struct eColumn {
        int x;
        eColumnBits bits;
    };
    std::vector<eColumn> columns;
    const double p = double(b.period());
    const double base = double(b.startTick) + p - double(c.first);
    auto xAt = [&](int64_t k) { return int(c.plot.x + (base + double(k) * p) * c.zoom); };
    uint32_t previous = 0;
    for (int64_t k = from; k < to;) {
        const int x = xAt(k);
        int64_t next = int64_t(std::ceil(((double(x + 1) - c.plot.x) / c.zoom - base) / p));
        next = std::clamp<int64_t>(next, k + 1, to);
        while (next > k + 1 && xAt(next - 1) > x)
            --next;
        while (next < to && xAt(next) == x)
            ++next;
        eColumn column{x, {}};
        scanColumnBits(b, k, next, c.isSigned, previous, column.bits);
        columns.push_back(column);
        k = next;
    }
    for (int j = 0; j < m; ++j) {
        const uint32_t mask = 1u << (c.bits->values[j] & 31);
        const int y0 = laneRows[size_t(j)].first, y1 = laneRows[size_t(j)].second;
        eLaneFill lane(dc, c.plot, y0, y1, c.colour);
        int spanStart = 0, spanEnd = 0;
        bool open = false;
        auto fill = [&](int x) {
            if (open && x <= spanEnd) {
                spanEnd = std::max(spanEnd, x + 1);
                return;
            }
            if (open)
                lane.add(spanStart, spanEnd);
            spanStart = x;
            spanEnd = x + 1;
            open = true;
        };
        for (size_t i = 0; i < columns.size(); ++i) {
            const eColumnBits& col = columns[i].bits;
            const int x = columns[i].x;
            const bool hasNext = i + 1 < columns.size();
            const bool crossesRight = (col.last & mask) && hasNext && (columns[i + 1].bits.first & mask);
            // A run within this column: one begun here that does not go on into the next.
            const bool begun = col.rises & mask;
            const bool single = begun && ((col.risesTwice & mask) || !crossesRight);
            if (single)
                fill(x - 1);
            if (crossesRight)
                for (int px = x; px < columns[i + 1].x; ++px)
                    fill(px);
        }
        if (open)
            lane.add(spanStart, spanEnd);
    }
}

void drawBitLanes(wxDC& dc, const eCurve& c, const eLogBuffer& b)
{
    if (b.startTick >= c.limit || b.count < 1 || !c.bits)
        return;
    const int m = c.bits->itemCount();
    if (m <= 0)
        return;
    const eVisible v = visibleSamples(c, b);
    const double hb = c.panelHeight - 19;
    const int yb = c.panelY + 12;
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int64_t lastIndex = b.count - 1;
    const int64_t from = std::clamp<int64_t>(v.k0 - 2, 0, lastIndex);
    const int64_t to = std::clamp<int64_t>(v.k0 + v.n, 0, lastIndex);
    const bool dense = !c.byDistance && c.zoom * b.period() < 0.5;
    std::vector<std::pair<int, int>> laneRows;
    for (int j = 0; j < m; ++j) {
        const double f = 9.0 * (j + 1);
        double top = 3 + hb * (f - 7) / (9.0 * m), bottom = 3 + hb * f / (9.0 * m);
        if (c.side == 1)
            top = 3 + hb * (f - 3) / (9.0 * m);
        else if (c.side == 0)
            bottom = 3 + hb * (f - 4) / (9.0 * m);
        const int y0 = yb + int(top), y1 = yb + int(bottom);
        laneRows.emplace_back(y0, y1);
        if (c.side != 1) {
            dc.SetBrush(wxBrush(wxColour(238, 238, 238)));
            const int x0 = int(c.xOf(b, from)), x1 = int(c.xOf(b, to));
            dc.DrawRectangle(x0, y0, std::max(1, x1 - x0), y1 - y0);
            ++paintRectCount;
        }
        if (dense)
            continue;
        const int bit = c.bits->values[j] & 31;
        int64_t runStart = -1;
        eLaneFill lane(dc, c.plot, y0, y1, c.colour);
        // Runs whose pixels touch become one rectangle: the same pixels, far fewer calls.
        int spanStart = 0, spanEnd = 0;
        bool spanOpen = false;
        auto flushSpan = [&] {
            if (spanOpen)
                lane.add(spanStart, spanEnd);
            spanOpen = false;
        };
        auto closeRun = [&](int64_t lastSet) {
            int x0 = int(c.xOf(b, runStart)), x1 = int(c.xOf(b, lastSet));
            if (x1 <= x0) {
                x0 = x1 - 1;
                x1 = x0 + 1;
            }
            if (spanOpen && x0 <= spanEnd) {
                spanEnd = std::max(spanEnd, x1);
            } else {
                flushSpan();
                spanStart = x0;
                spanEnd = x1;
                spanOpen = true;
            }
            runStart = -1;
        };
        for (int64_t k = from; k <= to; ++k) {
            const bool set = ((readLogSample(b, c.code, c.isSigned, int32_t(k)) >> bit) & 1) != 0;
            if (set && runStart < 0)
                runStart = k;
            else if (!set && runStart >= 0)
                closeRun(k - 1);
        }
        if (runStart >= 0)
            closeRun(to);
        flushSpan();
    }
    if (dense)
        drawDenseBitLanes(dc, c, b, from, to + 1, m, laneRows);
}

// The readout at the cursor tick, and every buffer of the slot drawn.
eCursorLabel paintChannelCurve(wxDC& dc, eCurve& c, int64_t cursorTick, const eLogMapEntry& entry, bool wide,
                               const eParamList* list)
{
    eCursorLabel label;
    if (cursorTick >= c.limit)
        cursorTick = c.limit - 1;
    const int32_t tick = int32_t(std::clamp<int64_t>(cursorTick, INT32_MIN, INT32_MAX));
    if (wide) {
        for (auto it = c.slot->buffers.rbegin(); it != c.slot->buffers.rend(); ++it) {
            const eLogBuffer& b = **it;
            if (b.count < 1 || b.startTick > tick)
                continue;
            int64_t k = (int64_t(tick) - b.startTick) / b.period();
            if (k > 0)
                --k;
            const auto bytes = getWideSample(b, int32_t(std::min<int64_t>(k, b.count - 1)));
            const auto [lo, hi] = std::minmax_element(bytes.begin(), bytes.end());
            label.text.Printf("%.1f - %.1f", *lo * c.scaling.multiplier / c.scaling.divider,
                              *hi * c.scaling.multiplier / c.scaling.divider);
            break;
        }
    } else if (!c.bits) {
        double raw = 0;
        if (findSampleAtTick(*c.slot, c.code, tick, c.filter, raw)) {
            const double value = (c.code & 0x4000) ? raw : c.scaling.toPhysical(raw);
            if (list)
                label.text = list->getItemName(int32_t(std::trunc(value)), wxString());
            else
                label.text = formatReadout(value, c.scaling.divider);
            const double v = (value - c.lo) / (c.hi - c.lo);
            label.y = int32_t(std::trunc(20 + c.plotHeight - c.plotHeight * v));
        }
    }
    (void)entry;
    for (const eLogBuffer* b : c.slot->buffers) {
        if (wide)
            break;
        if (c.bits)
            drawBitLanes(dc, c, *b);
        else if (c.filter >= 2)
            drawFilteredLine(dc, c, *b);
        else
            drawSampleLine(dc, c, *b);
    }
    return label;
}

// The toolkit's dotted pen of width 1: two pixels on, two off, from the line's start. Stroking
// its dashes one by one cost most of a paint; a rectangle one pixel thick filled with the same
// pattern is the same pixels. The brushes are kept per colour, phase and direction.
const wxBrush& dottedBrush(const wxColour& colour, int phase, bool vertical)
{
    struct ePattern {
        wxColour colour;
        int phase;
        bool vertical;
        wxBrush brush;
    };
    static std::vector<ePattern> patterns;
    auto it = std::find_if(patterns.begin(), patterns.end(), [&](const ePattern& p) {
        return p.colour == colour && p.phase == phase && p.vertical == vertical;
    });
    if (it == patterns.end()) {
        // The pattern repeats from 0: pixel i is on when (i - phase) mod 4 is 0 or 1.
        wxImage image(vertical ? 1 : 4, vertical ? 4 : 1);
        image.SetAlpha();
        for (int i = 0; i < 4; ++i) {
            const int x = vertical ? 0 : i, y = vertical ? i : 0;
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            image.SetAlpha(x, y, ((i - phase + 4) % 4) < 2 ? 255 : 0);
        }
        patterns.push_back({colour, phase, vertical, wxBrush(wxBitmap(image))});
        it = patterns.end() - 1;
    }
    return it->brush;
}

void fillDotted(wxDC& dc, const wxBrush& brush, int x, int y, int width, int height)
{
    const wxPen previousPen = dc.GetPen();
    const wxBrush previousBrush = dc.GetBrush();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(brush);
    dc.DrawRectangle(x, y, width, height);
    dc.SetBrush(previousBrush);
    dc.SetPen(previousPen);
}

// From x0 to x1, both included.
void drawDottedLine(wxDC& dc, int x0, int x1, int y, const wxColour& colour)
{
    if (x1 < x0)
        return;
    fillDotted(dc, dottedBrush(colour, ((x0 % 4) + 4) % 4, false), x0, y, x1 - x0 + 1, 1);
}

void paintValueAxis(wxDC& dc, const eLogMapEntry& entry, const wxRect& panel, int pass, double lo, double hi,
                    const eParamList* list, bool dividerIsOne)
{
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(*wxWHITE);
    const double plotHeight = plotHeightOf(panel.height);
    if (list && list->bitSet) {
        if (pass == 0) {
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            const int m = list->itemCount();
            const double hb = panel.height - 19;
            for (int j = 0; j < m; ++j) {
                const double f = 9.0 * (j + 1);
                const double top = 3 + hb * (f - 7) / (9.0 * m), bottom = 3 + hb * f / (9.0 * m);
                const int y = int(std::trunc((top + bottom) * 0.5 - 7)) + panel.y + 12;
                drawAxisLabel(dc, y, wxString::Format("0x%02X", 1u << (list->values[j] & 31)));
                dc.DrawText(list->texts[j], panel.x + 50, y);
            }
        }
        dc.SetPen(*wxBLACK_PEN);
        return;
    }
    const double range = hi - lo;
    const eValueAxis axis = valueAxisSteps(lo, hi, plotHeight, dividerIsOne);
    for (int64_t i = axis.firstIndex; i <= axis.lastIndex; ++i) {
        const double v = double(i) * axis.step;
        const int y = int(std::trunc((hi - v) * plotHeight / range + panel.y + 20));
        if (pass == 1) {
            drawDottedLine(dc, panel.x + 45, panel.GetRight() + 1, y,
                           i == 0 ? wxColour(192, 192, 192) : wxColour(224, 224, 224));
        } else {
            drawAxisLabel(dc, y - 7, wxString::Format(axis.format, v));
            if (list && v == std::floor(v)) {
                const wxString item = list->getItemName(int32_t(v), wxString());
                if (!item.empty())
                    dc.DrawText(item, panel.x + 50, y - 7);
            }
        }
    }
    (void)entry;
    dc.SetPen(*wxBLACK_PEN);
}

const eParamList* paramListOf(const eLogMapEntry& entry)
{
    if (entry.paramList < 0 || entry.paramList >= g_logMap.paramlists.getCount())
        return nullptr;
    return &g_logMap.paramlists[entry.paramList];
}

} // namespace

void flushPolyline(wxDC& dc, const wxPoint* points, int count, bool marks)
{
    dc.DrawLines(count, points);
    if (!marks)
        return;
    const wxPen previous = dc.GetPen();
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < count; ++i)
        dc.DrawRectangle(points[i].x - 2, points[i].y - 2, 4, 4);
    dc.SetPen(previous);
}

void drawDottedColumn(wxDC& dc, int x, int y0, int y1, const wxColour& colour)
{
    if (y1 < y0)
        return;
    if (y1 - y0 > 16384) {
        // Taller than any screen: not worth a column of its own.
        const wxPen previous = dc.GetPen();
        dc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
        dc.DrawLine(x, y0, x, y1);
        dc.SetPen(previous);
        return;
    }
    // The pen's own stroke of that length and smoothing, drawn once into a column with alpha and
    // laid over each line's place: the same pixels without dashing every column anew.
    wxGraphicsContext* target = dc.GetGraphicsContext();
    const wxAntialiasMode smoothing = target ? target->GetAntialiasMode() : wxANTIALIAS_NONE;
    struct eColumn {
        wxColour colour;
        int length;
        wxAntialiasMode smoothing;
        wxBitmap bitmap;
    };
    static std::vector<eColumn> columns;
    const int length = y1 - y0;
    auto it = std::find_if(columns.begin(), columns.end(), [&](const eColumn& c) {
        return c.colour == colour && c.length == length && c.smoothing == smoothing;
    });
    if (it == columns.end()) {
        wxImage clear(1, length + 1);
        clear.SetAlpha();
        std::memset(clear.GetAlpha(), 0, size_t(length) + 1);
        wxBitmap bitmap(clear);
        {
            wxMemoryDC column(bitmap);
            if (wxGraphicsContext* gc = column.GetGraphicsContext())
                gc->SetAntialiasMode(smoothing);
            column.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
            column.DrawLine(0, 0, 0, length);
        }
        // A few lengths and colours in a session; a resize makes a new length.
        if (columns.size() >= 16)
            columns.erase(columns.begin());
        columns.push_back({colour, length, smoothing, bitmap});
        it = columns.end() - 1;
    }
    dc.DrawBitmap(it->bitmap, x, y0, true);
}

void drawAxisLabel(wxDC& dc, int y, const wxString& text)
{
    const int mode = dc.GetBackgroundMode();
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawText(text, 41 - dc.GetTextExtent(text).x, y);
    dc.SetBackgroundMode(mode);
}

void drawCursorValueLabel(wxDC& dc, const eCursorLabel& label, const wxColour& colour, int cursorX, int panelTop,
                          int panelHeightLess1, bool left, const wxRect& keepClear)
{
    if (label.text.empty())
        return;
    dc.SetTextForeground(scaled(colour, 0.8f));
    const wxSize size = dc.GetTextExtent(label.text);
    const int64_t y = int64_t(label.y) - size.y / 2;
    int top = y > 0 ? panelTop + int(std::min<int64_t>(panelHeightLess1 - 16, y)) : panelTop + 1;
    int x = left ? 45 + cursorX - size.x - 4 : 45 + cursorX + 4;
    if (!keepClear.IsEmpty() && wxRect(x, top, size.x, size.y).Intersects(keepClear)) {
        const int below = keepClear.GetBottom() + 2;
        if (below + size.y <= panelTop + panelHeightLess1)
            top = below;
        else
            x = keepClear.x - size.x - 4;
    }
    dc.DrawText(label.text, x, top);
}

wxString formatReadout(double value, double divider)
{
    if (divider == 1)
        return wxString::Format("%i", int(std::trunc(value)));
    if (divider == 2 || divider == 5 || divider == 10)
        return wxString::Format("%.1f", value);
    if (divider >= 1000000)
        return wxString::Format("%.6f", value);
    return wxString::Format("%.2f", value);
}

wxString channelCaption(const eChannelReference& reference, wxColour& colour)
{
    wxString text = reference.getName();
    if (!reference.isChannel()) {
        colour = wxColour(255, 0, 0);
        return text;
    }
    const uint16_t channel = reference.getIndex() & 0x3FF;
    const eLogMapEntry& entry = g_logMap.channel(channel);
    const wxString& unit = entry.getUnit();
    if (!unit.empty())
        text << " [" << unit << "]";
    const int code = theLogMapHost().getChannelFrequency(channel) & 0xF;
    if (code == 7 && !entry.clientFlag) {
        text << " (-)";
        colour = wxColour(160, 160, 160);
        return text;
    }
    colour = scaled(theConfiguration.getGraphColour(entry.color), 0.6f);
    if (entry.clientFlag)
        text << " (client)";
    else
        text << " (" << frequencyNames[std::clamp(code, 0, 7)] << " Hz)";
    return text;
}

void paintChannelGraph(const eChannelReference& reference, wxDC& dc, const wxRect& panel, const eGraphPaintView& view)
{
    // Whole pixels as the geometry gives them; smoothing costs most of a paint.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc)
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    eCursorLabel labelA, labelB;
    const bool isChannel = reference.isChannel();
    const uint16_t code = reference.getIndex();
    const uint16_t channel = code & 0x3FF;
    const eLogMapEntry& entry = g_logMap.channel(channel);
    const eLogChannelData* slot = isChannel ? theLogStore.slot(channel) : nullptr;
    const eParamList* list = isChannel ? paramListOf(entry) : nullptr;
    const eParamList* bits = list && list->bitSet ? list : nullptr;
    const eParamList* enumeration = list && !list->bitSet ? list : nullptr;
    const eChannelScaling scaling = channelScaling(entry);
    const bool dividerIsOne = scaling.divider == 1;
    const wxColour graphColour = theConfiguration.getGraphColour(entry.color);
    std::pair<double, double> range{0, 1};
    if (isChannel) {
        range = panelValueRange(code, entry, slot);
        paintValueAxis(dc, entry, panel, 1, range.first, range.second, list, dividerIsOne);
    }
    const bool comparing = theLogStore.comparing != 0;
    if (slot) {
        wxRect previousClip;
        const bool hadClip = dc.GetClippingBox(previousClip), restoreClip = hadClip && !previousClip.IsEmpty();
        const wxRect plot(panel.x + 45, panel.y, panel.width - 45, panel.height);
        dc.SetClippingRegion(plot);
        const bool wide = entry.type == 8;
        eCurve c;
        c.slot = slot;
        c.code = code;
        c.plot = plot;
        c.panelY = panel.y;
        c.panelHeight = panel.height;
        c.lo = range.first;
        c.hi = range.second;
        c.plotHeight = plotHeightOf(panel.height);
        c.scaling = scaling;
        c.isSigned = slot->isSigned != 0;
        c.bits = bits;
        c.filter = (enumeration || wide) ? 0 : std::min<int>(entry.filterSamples, 1000);
        if (!comparing) {
            c.colour = graphColour;
            dc.SetPen(wxPen(graphColour, 1));
            dc.SetBrush(wxBrush(graphColour));
            c.zoom = float(view.zoom);
            c.first = view.firstTick;
            labelA = paintChannelCurve(dc, c, view.cursorTick, entry, wide, enumeration);
        } else {
            const std::vector<eLogLap>& laps = theLogStore.laps;
            const size_t a = theLogStore.lapA, b = theLogStore.lapB;
            if (a < laps.size() && b < laps.size()) {
                const bool byDistance = theLogStore.xAxis == 1;
                const std::vector<int32_t>& axis = theLogStore.distanceTable;
                auto axisAt = [&](int64_t t) {
                    return axis.empty() ? double(t)
                                        : double(axis[size_t(std::clamp<int64_t>(t, 0, int64_t(axis.size()) - 1))]);
                };
                const double lenA = double(uint32_t(int64_t(axisAt(laps[a].endTick)) - int64_t(axisAt(laps[a].startTick))));
                const double lenB = double(uint32_t(int64_t(axisAt(laps[b].endTick)) - int64_t(axisAt(laps[b].startTick))));
                for (int which = 0; which < 2; ++which) {
                    const eLogLap& lap = laps[which == 0 ? a : b];
                    const wxColour colour = which == 0 ? wxColour(255, 0, 0) : wxColour(0, 0, 255);
                    dc.SetPen(wxPen(colour, 1));
                    dc.SetBrush(wxBrush(colour));
                    c.colour = colour;
                    c.side = which;
                    c.filter = 0;
                    c.zoom = float(view.zoom);
                    int64_t f = view.firstTick, cur = view.cursorTick;
                    if (which == 1 && lenB > 0 && lenA > 0) {
                        c.zoom = c.zoom * lenA / lenB;
                        f = int64_t(std::trunc(double(f) * lenB / lenA));
                        cur = int64_t(std::trunc(double(cur) * lenB / lenA));
                    }
                    if (byDistance) {
                        c.first = theLogStore.findSampleIndex(uint32_t(std::trunc(double(f) * 100 + axisAt(lap.startTick))));
                        cur = theLogStore.findSampleIndex(uint32_t(std::trunc(double(cur) * 100 + axisAt(lap.startTick))));
                        c.byDistance = true;
                        c.axis = &axis;
                    } else {
                        c.first = view.firstTick + lap.startTick;
                        cur = view.cursorTick + lap.startTick;
                    }
                    c.limit = lap.endTick;
                    (which == 0 ? labelA : labelB) = paintChannelCurve(dc, c, cur, entry, wide, enumeration);
                }
            }
        }
        dc.DestroyClippingRegion();
        if (restoreClip)
            dc.SetClippingRegion(previousClip);
    }
    wxFont font = view.font.IsOk() ? view.font : *wxNORMAL_FONT;
    font.SetPointSize(std::max(1, 864 / std::max(1, view.dpi)));
    dc.SetFont(font);
    if (isChannel)
        paintValueAxis(dc, entry, panel, 0, range.first, range.second, list, dividerIsOne);
    font.SetPointSize(std::max(1, 960 / std::max(1, view.dpi)));
    dc.SetFont(font);
    wxColour captionColour;
    const wxString caption = channelCaption(reference, captionColour);
    dc.SetTextForeground(captionColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(caption, panel.x + 60, panel.y + 1);
    if (comparing) {
        drawCursorValueLabel(dc, labelA, wxColour(255, 0, 0), view.cursorX, panel.y, panel.height - 1, true,
                             view.keepClear);
        drawCursorValueLabel(dc, labelB, wxColour(0, 0, 255), view.cursorX, panel.y, panel.height - 1, false,
                             view.keepClear);
    } else {
        drawCursorValueLabel(dc, labelA, graphColour, view.cursorX, panel.y, panel.height - 1, true, view.keepClear);
    }
    dc.SetTextForeground(*wxBLACK);
}
