// Channel graph painting at zooms where samples share a pixel column or have one each: the curve
// and the bit lanes cover the same pixels as drawing every sample, and the caption of a panel without
// a channel is red.
#include "model/logmap/log_map.h"
#include "model/logview/channel_reference.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"
#include "ui/logview/channel_graph.h"
#include "support/x_display.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint16_t kLine = 3, kBits = 4;  // channel 2 is the code of no operand
constexpr int kWidth = 600, kHeight = 200, kLeft = 100;

class DenseGraphs : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_logMap.entries.clear();
        g_logMap.paramlists.clear();
        eParamList bits;
        bits.bitSet = 1;
        for (int b = 0; b < 3; ++b)
            bits.addItem(b, wxString::Format("b%i", b));
        g_logMap.paramlists.add(bits);
        for (int c = 0; c <= kBits; ++c) {
            eLogMapEntry e;
            e.name = e.userName = wxString::Format("c%i", c);
            e.type = 0;
            e.graphMin = 0;
            e.graphMax = 255;
            e.color = 2;
            e.paramList = c == kBits ? 0 : -1;
            g_logMap.entries.add(e);
        }
        fill(40000);
        colour = theConfiguration.getGraphColour(2);
    }
    // The store with this many samples of each channel, one a tick, in cells of the given kind;
    // the line's cells hold its value times scale plus offset, its range stretched alike.
    void fill(int32_t samples, eLogSlotGroup group = eLogSlotGroup::x8, bool isSigned = false, int32_t scale = 1,
              int32_t offset = 0)
    {
        count = samples;
        g_logMap.entries[kLine].graphMin = offset;
        g_logMap.entries[kLine].graphMax = 255.0 * scale + offset;
        theLogStore.clear();
        theLogStore.tickCount = count;
        eLogChannelData* slots[logStoreChannelCount] = {};
        for (uint16_t c : {kLine, kBits}) {
            auto* slot = new eLogChannelData(c, isSigned, group);
            eLogBuffer* b = slot->newBuffer(0, 0);
            for (int32_t i = 0; i < count; ++i)
                slot->appendValue(*b, c == kLine ? value(c, i) * scale + offset : value(c, i));
            slots[c] = slot;
        }
        theLogStore.copySlotsFrom(slots);
    }
    void TearDown() override
    {
        theLogStore.clear();
        g_logMap.entries.clear();
        g_logMap.paramlists.clear();
    }
    // Spikes, flat stretches and noise; the bits toggle at many rates.
    static int32_t value(uint16_t channel, int32_t i)
    {
        if (channel == kBits)
            return ((i / 7) & 1) | (((i / 50) & 1) << 1) | ((i % 97 == 0) ? 4 : 0);
        if (i % 500 < 100)
            return 40;
        return (i * 37 + (i >> 6)) % 200 + (i % 311 == 0 ? 55 : 0);
    }
    static void noSmoothing(wxDC& dc)
    {
        if (wxGraphicsContext* gc = dc.GetGraphicsContext())
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
    }
    // The pixels of the curve colour inside the plot, right of the item names of the lanes.
    std::vector<bool> curvePixels(const wxBitmap& bitmap) const
    {
        const wxImage image = bitmap.ConvertToImage();
        std::vector<bool> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = kLeft; x < kWidth; ++x)
                out.push_back(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour);
        return out;
    }
    struct eDifference {
        size_t extra = 0, missing = 0, drawn = 0;
    };
    // Curve pixels the product has beyond the reference, lacks of it, and the reference's count.
    eDifference compare(const wxBitmap& product, const wxBitmap& reference) const
    {
        const std::vector<bool> a = curvePixels(product), b = curvePixels(reference);
        eDifference d;
        for (size_t i = 0; i < a.size(); ++i) {
            d.extra += a[i] && !b[i];
            d.missing += b[i] && !a[i];
            d.drawn += b[i];
        }
        return d;
    }
    // A white plot drawn by the test itself, unsmoothed and clipped as the product's.
    template <typename Draw>
    static wxBitmap referenceOf(Draw draw)
    {
        wxBitmap bitmap(kWidth, kHeight, 24);
        wxMemoryDC dc(bitmap);
        noSmoothing(dc);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetClippingRegion(45, 0, kWidth - 45, kHeight);
        draw(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
    wxBitmap painted(uint16_t channel, double zoom) const
    {
        wxBitmap bitmap(kWidth, kHeight, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        eGraphPaintView view;
        view.zoom = zoom;
        view.cursorTick = -100;  // no readout
        view.cursorX = -1000;
        eChannelReference reference;
        reference.setIndex(channel);
        paintChannelGraph(reference, dc, wxRect(0, 0, kWidth, kHeight), view);
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
    // Sample k is drawn one period after its tick; rows from the top: 20 + H - H v.
    static int xOf(int64_t k, double zoom) { return int(45 + double(k + 1) * double(float(zoom))); }
    static int yOf(int32_t v)
    {
        const float h = float(kHeight - 1 - 27);
        return std::clamp(int(float(20 + h) - h * float(v / 255.0)), 0, kHeight - 1);
    }
    // A bit's panel runs from 0 to 1.
    static int yOfBit(int32_t v)
    {
        const float h = float(kHeight - 1 - 27);
        return std::clamp(int(float(20 + h) - h * float(v)), 0, kHeight - 1);
    }
    // The line through every sample in view, straight through, the row of each from its value.
    template <typename Row>
    wxBitmap lineOfEverySample(double zoom, Row row) const
    {
        return referenceOf([&](wxDC& dc) {
            dc.SetPen(wxPen(colour, 1));
            std::vector<wxPoint> points;
            for (int64_t k = 0; k < count && xOf(k, zoom) < kWidth + 2; ++k)
                points.emplace_back(xOf(k, zoom), row(value(kLine, int32_t(k))));
            dc.DrawLines(int(points.size()), points.data());
        });
    }
    // The toolkit rounds the joins of a path that doubles back on itself by the path's own
    // vertices, so a few join pixels of the long path need not be there; nothing else may differ.
    void expectTheLinesPixels(const wxBitmap& product, const wxBitmap& reference) const
    {
        const eDifference d = compare(product, reference);
        EXPECT_GT(d.drawn, 1000u);
        EXPECT_EQ(d.extra, 0u);
        EXPECT_LE(d.missing, d.drawn / 100);
    }

    int32_t count = 0;
    wxColour colour;
};

TEST_F(DenseGraphs, aLineCoversThePixelsOfEverySample)
{
    for (double zoom : {1.0 / 16, 1.0 / 64, 0.3}) {
        SCOPED_TRACE(zoom);
        const wxBitmap product = painted(kLine, zoom);
        expectTheLinesPixels(product, lineOfEverySample(zoom, yOf));
    }
}

TEST_F(DenseGraphs, aLineAtTheDeepestZoomAndAtOneSampleAColumnCoversThePixelsOfEverySample)
{
    // The deepest zoom needs a log reaching past the plot's right edge.
    const struct {
        double zoom;
        int32_t samples;
        const char* screenshot;
    } cases[] = {{1.0 / 512, 300000, "channel_graph_line_zoom_1_512"},
                 {1.0, 40000, "channel_graph_line_zoom_1"},
                 {0.75, 40000, nullptr},
                 {0.5, 40000, nullptr},
                 {1.0 / 64, 40000, "channel_graph_line_zoom_1_64"}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.zoom);
        fill(t.samples);
        const wxBitmap product = painted(kLine, t.zoom);
        if (t.screenshot)
            eXDisplay::save(product.ConvertToImage(), t.screenshot);
        expectTheLinesPixels(product, lineOfEverySample(t.zoom, yOf));
    }
}

TEST_F(DenseGraphs, aLineAndOneOfItsBitsInCellsOfEveryKindCoverThePixelsOfEverySample)
{
    // The same curve stored signed and wider; bit 2 of a value is bit 10 of a cell scaled by 256.
    const struct {
        eLogSlotGroup group;
        bool isSigned;
        int32_t scale, offset;
        int bit;
    } kinds[] = {{eLogSlotGroup::x8, true, 1, -128, 2},
                 {eLogSlotGroup::x16, false, 256, 0, 10},
                 {eLogSlotGroup::x16, true, 256, -32768, 10},
                 {eLogSlotGroup::x32, true, 256, -2147483647 - 1, 10}};
    for (const auto& t : kinds) {
        SCOPED_TRACE(t.scale);
        SCOPED_TRACE(t.isSigned);
        fill(40000, t.group, t.isSigned, t.scale, t.offset);
        for (double zoom : {1.0 / 64, 0.3}) {
            SCOPED_TRACE(zoom);
            for (bool bitOnly : {false, true}) {
                const uint16_t code = bitOnly ? uint16_t(0x4000 | (t.bit << 10) | kLine) : kLine;
                const wxBitmap product = painted(code, zoom);
                expectTheLinesPixels(product, lineOfEverySample(zoom, [&](int32_t v) {
                                         return bitOnly ? yOfBit((v >> 2) & 1) : yOf(v);
                                     }));
            }
        }
    }
}

TEST_F(DenseGraphs, oneBitOfAChannelAsALineCoversThePixelsOfEverySample)
{
    const int bit = 2;
    const uint16_t code = uint16_t(0x4000 | (bit << 10) | kLine);
    for (double zoom : {1.0 / 16, 1.0 / 64}) {
        SCOPED_TRACE(zoom);
        const wxBitmap product = painted(code, zoom);
        expectTheLinesPixels(product, lineOfEverySample(zoom, [&](int32_t v) { return yOfBit((v >> bit) & 1); }));
    }
}

TEST_F(DenseGraphs, bitLanesCoverThePixelsOfEveryRun)
{
    for (double zoom : {1.0 / 16, 1.0 / 3, 1.0 / 64, 0.5, 1.0}) {
        SCOPED_TRACE(zoom);
        const wxBitmap product = painted(kBits, zoom);
        const wxBitmap reference = referenceOf([&](wxDC& dc) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(colour));
            const double hb = kHeight - 19;
            const int m = 3;
            const int64_t last = std::min<int64_t>(count - 1, int64_t((kWidth - 45) / double(float(zoom)) + 2));
            for (int j = 0; j < m; ++j) {
                const double f = 9.0 * (j + 1);
                const int y0 = 12 + int(3 + hb * (f - 7) / (9.0 * m)), y1 = 12 + int(3 + hb * f / (9.0 * m));
                int64_t start = -1;
                auto run = [&](int64_t a, int64_t b) {
                    int x0 = xOf(a, zoom), x1 = xOf(b, zoom);
                    if (x1 <= x0) {
                        x0 = x1 - 1;
                        x1 = x0 + 1;
                    }
                    dc.DrawRectangle(x0, y0, x1 - x0, y1 - y0);
                };
                for (int64_t k = 0; k <= last; ++k) {
                    const bool set = (value(kBits, int32_t(k)) >> j) & 1;
                    if (set && start < 0)
                        start = k;
                    else if (!set && start >= 0) {
                        run(start, k - 1);
                        start = -1;
                    }
                }
                if (start >= 0)
                    run(start, last);
            }
        });
        const eDifference d = compare(product, reference);
        EXPECT_GT(d.drawn, 1000u);
        EXPECT_EQ(d.extra + d.missing, 0u);
    }
}

TEST_F(DenseGraphs, theValueGridIsDottedAsTheToolkitsDottedPen)
{
    // A view past the log's end: the panel shows the axis and its grid only.
    wxBitmap product(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(product);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        eGraphPaintView view;
        view.firstTick = count + 1000;
        view.cursorTick = -100;
        view.cursorX = -1000;
        eChannelReference reference;
        reference.setIndex(kLine);
        paintChannelGraph(reference, dc, wxRect(0, 0, kWidth, kHeight), view);
    }
    // 0..255 over 172 rows: a tick every 50, the one at 0 darker.
    wxBitmap expected(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(expected);
        noSmoothing(dc);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        for (int v = 0; v <= 250; v += 50) {
            const int y = int((255 - v) * 172.0 / 255 + 20);
            dc.SetPen(wxPen(v == 0 ? wxColour(192, 192, 192) : wxColour(224, 224, 224), 1, wxPENSTYLE_DOT));
            dc.DrawLine(45, y, kWidth, y);
        }
    }
    const wxImage a = product.ConvertToImage(), b = expected.ConvertToImage();
    int grid = 0, differ = 0;
    // Right of the labels, below the caption.
    for (int y = 18; y < kHeight; ++y)
        for (int x = 45; x < kWidth; ++x) {
            grid += b.GetRed(x, y) != 255;
            differ += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                      a.GetBlue(x, y) != b.GetBlue(x, y);
        }
    // Six lines of 555 pixels, two on and two off from the left: 278 each.
    EXPECT_EQ(grid, 6 * 278);
    EXPECT_EQ(differ, 0);
}

TEST_F(DenseGraphs, noChannelIsACaptionInRed)
{
    eChannelReference none("gone");
    wxColour caption;
    EXPECT_EQ(channelCaption(none, caption), "gone");
    EXPECT_EQ(caption, wxColour(255, 0, 0));
    // An empty name resolves to the code of no operand: no channel either.
    eChannelReference empty;
    empty.resolve();
    EXPECT_EQ(empty.getIndex(), 2);
    channelCaption(empty, caption);
    EXPECT_EQ(caption, wxColour(255, 0, 0));
}

} // namespace

// The time grid's columns cover the pixels the toolkit's dotted pen strokes from the top of the
// pane to the time axis, with and without smoothing, over the axis line already drawn there.
TEST(DottedColumns, coverTheToolkitsDottedPen)
{
    struct eCase {
        int x, bottom;
        bool smooth;
    };
    const eCase cases[] = {{45, 180, true}, {46, 181, true}, {200, 182, true}, {399, 183, true},
                           {45, 180, false}, {123, 183, false}, {300, 1, true}};
    const wxColour grid(210, 210, 210), axis(96, 96, 160);
    for (const eCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " to " << c.bottom << (c.smooth ? " smooth" : ""));
        auto paint = [&](bool withPen) {
            wxBitmap bitmap(400, 200, 24);
            {
                wxMemoryDC dc(bitmap);
                if (!c.smooth)
                    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
                        gc->SetAntialiasMode(wxANTIALIAS_NONE);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                dc.SetPen(wxPen(axis, 1));
                dc.DrawLine(0, c.bottom, 400, c.bottom);
                dc.SetClippingRegion(45, 0, 355, 200);
                if (withPen) {
                    dc.SetPen(wxPen(grid, 1, wxPENSTYLE_DOT));
                    dc.DrawLine(c.x, 0, c.x, c.bottom);
                } else {
                    drawDottedColumn(dc, c.x, 0, c.bottom, grid);
                }
                dc.DestroyClippingRegion();
            }
            return bitmap.ConvertToImage();
        };
        const wxImage expected = paint(true), product = paint(false);
        int dots = 0, differ = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) {
                dots += x == c.x && y < c.bottom && expected.GetRed(x, y) >= 200 && expected.GetRed(x, y) < 255;
                differ += expected.GetRed(x, y) != product.GetRed(x, y) ||
                          expected.GetGreen(x, y) != product.GetGreen(x, y) ||
                          expected.GetBlue(x, y) != product.GetBlue(x, y);
            }
        // Two pixels on and two off from the top, above the axis.
        EXPECT_EQ(dots, c.bottom / 4 * 2 + std::min(c.bottom % 4, 2));
        EXPECT_EQ(differ, 0);
    }
}

namespace {

// Five hours of 500 Hz samples in 8 panels of every cell kind (and one bit of a channel as a
// line), painted from the store's summary and sample by sample: the same pixels at every zoom.
class SummarisedGraphs : public ::testing::Test {
protected:
    static constexpr int kPanels = 8;
    static constexpr int kPanelWidth = 1400, kPanelHeight = 100;
    static constexpr int32_t kTicks = 5 * 3600 * 500;
    static constexpr uint16_t kFirst = 3;

    void SetUp() override
    {
        g_logMap.entries.clear();
        g_logMap.paramlists.clear();
        const struct {
            eLogSlotGroup group;
            bool isSigned;
            double lo, hi;
        } kinds[kPanels] = {{eLogSlotGroup::x8, false, 0, 255},        {eLogSlotGroup::x8, true, -128, 127},
                            {eLogSlotGroup::x16, false, 0, 65535},     {eLogSlotGroup::x16, true, -32768, 32767},
                            {eLogSlotGroup::x32, true, -70000, 70000}, {eLogSlotGroup::x32, false, 0, 140000},
                            {eLogSlotGroup::x8, false, 0, 255},        {eLogSlotGroup::x16, false, 0, 65535}};
        for (int c = 0; c < kFirst + kPanels; ++c) {
            eLogMapEntry e;
            e.name = e.userName = wxString::Format("c%i", c);
            e.type = 0;
            e.color = uint32_t(c % 8);
            if (c >= kFirst) {
                e.graphMin = kinds[c - kFirst].lo;
                e.graphMax = kinds[c - kFirst].hi;
            }
            g_logMap.entries.add(e);
        }
        theLogStore.clear();
        theLogStore.tickCount = kTicks;
        eLogChannelData* slots[logStoreChannelCount] = {};
        for (int p = 0; p < kPanels; ++p) {
            const uint16_t channel = uint16_t(kFirst + p);
            auto* slot = new eLogChannelData(channel, kinds[p].isSigned, kinds[p].group);
            const int width = kinds[p].group == eLogSlotGroup::x8 ? 1 : kinds[p].group == eLogSlotGroup::x16 ? 2 : 4;
            // Two buffers, the second at another frequency from the second hour on.
            const int32_t split = 3600 * 500 + 77;
            eLogBuffer* b = slot->newBuffer(0, 0);
            append(*slot, *b, 0, split, p, width);
            b = slot->newBuffer(1, split);
            append(*slot, *b, split, (kTicks - split) / 2, p, width);
            slots[channel] = slot;
        }
        theLogStore.copySlotsFrom(slots);
    }
    void TearDown() override
    {
        logSummaryEnabled = true;
        theLogStore.clear();
        g_logMap.entries.clear();
    }
    // Noise with slow swings, flat stretches and rare spikes, of the cell's width (big-endian,
    // as the stream has it).
    static void append(eLogChannelData& slot, eLogBuffer& b, int32_t from, int32_t n, int panel, int width)
    {
        std::vector<uint8_t> bytes(size_t(n) * size_t(width));
        for (int32_t i = 0; i < n; ++i) {
            const int64_t k = int64_t(from) + i;
            int64_t v = (k * 37 + (k >> 9) * 11 + panel) & 0xFF;
            if ((k / 20000) % 7 == 3)
                v = 100;
            if (k % 1000003 == 0)
                v = 255;
            v = v * (width == 1 ? 1 : width == 2 ? 250 : 540) - (slot.isSigned ? (width == 1 ? 128 : width == 2 ? 32000 : 69000) : 0);
            for (int byte = 0; byte < width; ++byte)
                bytes[size_t(i) * size_t(width) + size_t(byte)] = uint8_t(uint64_t(v) >> (8 * (width - 1 - byte)));
        }
        slot.appendRun(b, bytes.data(), size_t(width), n);
    }
    void expectSummaryPaintsAsEverySample(double zoom, int64_t firstTick) const
    {
        logSummaryEnabled = true;
        const std::vector<unsigned char> summarised = painted(zoom, firstTick);
        logSummaryEnabled = false;
        const std::vector<unsigned char> sampled = painted(zoom, firstTick);
        ASSERT_EQ(summarised.size(), sampled.size());
        EXPECT_TRUE(summarised == sampled);
        // Something was drawn: not just the background.
        EXPECT_GT(std::count_if(sampled.begin(), sampled.end(), [](unsigned char b) { return b != 255; }), 30000);
    }
    std::vector<unsigned char> painted(double zoom, int64_t firstTick) const
    {
        wxBitmap bitmap(kPanelWidth, kPanels * kPanelHeight, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        eGraphPaintView view;
        view.zoom = zoom;
        view.firstTick = firstTick;
        view.cursorTick = firstTick + 1000;
        view.cursorX = kPanelWidth - 60;
        for (int p = 0; p < kPanels; ++p) {
            eChannelReference reference;
            // The last panel shows bit 3 of the first one's channel as a line.
            reference.setIndex(p == kPanels - 1 ? uint16_t(0x4000 | (3 << 10) | kFirst) : uint16_t(kFirst + p));
            paintChannelGraph(reference, dc, wxRect(0, p * kPanelHeight, kPanelWidth, kPanelHeight), view);
        }
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        return std::vector<unsigned char>(image.GetData(), image.GetData() + size_t(image.GetWidth()) * size_t(image.GetHeight()) * 3);
    }
};

} // namespace

TEST_F(SummarisedGraphs, theSummaryPaintsThePixelsOfEverySampleAtEveryZoom)
{
    std::vector<double> zooms = {double(kPanelWidth - 45) / double(kTicks)};  // the whole log
    for (int shift = 0; shift <= 9; ++shift)
        zooms.push_back(1.0 / double(1 << shift));
    for (const double zoom : zooms) {
        for (const int64_t first : {int64_t(0), int64_t(3600 * 500 - 30001), int64_t(kTicks) - 700001}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " first tick " << first);
            expectSummaryPaintsAsEverySample(zoom, first);
        }
    }
}

TEST_F(SummarisedGraphs, bitLanesFromTheSummaryCoverThePixelsOfEverySample)
{
    // Low bits that change often, a high one that changes slowly, and bit 31: above the cell's
    // width it repeats the sign bit of signed cells.
    eParamList bits;
    bits.bitSet = 1;
    for (int b : {0, 3, 7, 15, 31})
        bits.addItem(b, wxString::Format("b%i", b));
    g_logMap.paramlists.add(bits);
    for (int c = kFirst; c < kFirst + kPanels; ++c)
        g_logMap.entries[c].paramList = 0;
    std::vector<double> zooms = {double(kPanelWidth - 45) / double(kTicks)};
    for (int shift = 3; shift <= 9; shift += 2)
        zooms.push_back(1.0 / double(1 << shift));
    for (const double zoom : zooms) {
        for (const int64_t first : {int64_t(0), int64_t(3600 * 500 - 30001)}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " first tick " << first);
            expectSummaryPaintsAsEverySample(zoom, first);
        }
    }
}

// The cursor's value readout keeps out of the box the drawer puts over the graph (the loaded
// files' label at the top right): below it when the panel has room, else left of it.
TEST(CursorValueLabel, keepsOutOfTheFilesLabel)
{
    struct eCase {
        const char* what;
        int panelHeight;
        int labelY;
        bool clearBox;
    };
    const wxRect box(300, 1, 96, 30);
    const eCase cases[] = {{"tall panel: moved below", 200, 10, true},
                           {"short panel: moved left", 40, 10, true},
                           {"away from the box: unchanged", 200, 150, true},
                           {"no box: drawn where it falls", 200, 10, false}};
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxBitmap bitmap(400, 220, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
            eCursorLabel label;
            label.text = "64.998";
            label.y = c.labelY;
            // The mouse outside: the cursor at the plot's right end, the label to its left.
            drawCursorValueLabel(dc, label, wxColour(0, 0, 0), 355 - 45 + 40, 0, c.panelHeight - 1, true,
                                 c.clearBox ? box : wxRect());
        }
        const wxImage image = bitmap.ConvertToImage();
        int inBox = 0, drawn = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) < 128) {
                    ++drawn;
                    inBox += box.Contains(x, y);
                }
        EXPECT_GT(drawn, 20);
        if (c.clearBox)
            EXPECT_EQ(inBox, 0);
        else
            EXPECT_GT(inBox, 0);  // the case the box is there for
    }
}
