/*
 * Plots the log as one small square per log frame, placed by the X and Y channels and coloured by
 * a third, whose gate can discard samples. frameOf gathers the layout, ranges and readers for a
 * window size, and eFrame::point turns a step into a position. drawPlot keeps the finished picture
 * and rebuilds it only when its key changes. The selection and cursor of an active graph log are
 * then drawn over it on each paint.
 */
#include "full/logpanes/scatter_plot_window.h"

#include "full/logpanes/graph_log_window.h"
#include "full/logpanes/scatter_config_dialog.h"
#include "model/logmap/log_map.h"
#include "model/logview/histogram_series.h"
#include "model/logview/scatter_geometry.h"
#include "core/log/log_channel_reader.h"
#include "foundation/icon_registry.h"
#include "foundation/number_functions.h"
#include "ui/logview/graph_container.h"
#include "ui/docking/pane_settings.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>

namespace {

const wxColour backgroundColour(64, 64, 64);

// Centred in x only; y is the top of the text. The background mode is put back for the caller.
void drawCentredText(wxDC& dc, int x, int y, const wxString& text, int backgroundMode)
{
    const int saved = dc.GetBackgroundMode();
    dc.SetBackgroundMode(backgroundMode);
    dc.DrawText(text, x - dc.GetTextExtent(text).x / 2, y);
    dc.SetBackgroundMode(saved);
}

// Red marks a channel that could not be resolved.
void setScatterTitleColour(wxDC& dc, const eChannelReference& reference)
{
    dc.SetTextForeground(reference.getIndex() == eChannelReference::unresolved ? wxColour(255, 0, 0) : *wxWHITE);
}

// Draws either the grid lines or the labels of an axis, depending on lines. A caller that wants
// both calls it twice with the same range.
void drawScatterAxis(wxDC& dc, uint16_t code, const wxRect& r, bool lines, int32_t rawLow, int32_t rawHigh,
                     bool horizontal, int minPx, bool allLabels)
{
    const eHistogramScale scale = eHistogramScale::of(code);
    const int m = horizontal ? r.width - 1 : r.height;
    // Ticks are laid out in physical units, so the raw ends of the range are converted first.
    const eScatterAxis axis = scatterAxis(scale.physical(rawLow), scale.physical(rawHigh), scale.divider == 1,
                                          horizontal ? r.x : r.y, m, horizontal, minPx, allLabels);
    const wxPen minor(wxColour(112, 112, 112), 1, wxPENSTYLE_DOT), major(wxColour(224, 224, 224), 1, wxPENSTYLE_DOT),
        zero(*wxWHITE, 1, wxPENSTYLE_SOLID);
    dc.SetTextForeground(*wxWHITE);
    for (const eScatterTick& t : axis.ticks) {
        if (lines) {
            dc.SetPen(t.line == eScatterLine::zero ? zero : t.line == eScatterLine::minor ? minor : major);
            if (horizontal)
                dc.DrawLine(t.position, r.y, t.position, r.y + r.height);
            else
                dc.DrawLine(r.x, t.position, r.x + r.width, t.position);
        } else if (t.labelled) {
            if (horizontal)
                drawCentredText(dc, t.position, r.y + r.height + 7, t.text, wxBRUSHSTYLE_TRANSPARENT);
            else {
                dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
                // Right-aligned to end 4 pixels left of the plot, and raised by 7 to sit about
                // level with its tick.
                dc.DrawText(t.text, r.x - 4 - dc.GetTextExtent(t.text).x, t.position - 7);
            }
        }
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetTextForeground(*wxWHITE);
}

} // namespace

// All that is needed to place a step for one window size. The readers are members, so finding many
// points does not set them up again each time.
struct eScatterPlotWindow::eFrame {
    int w = 0, h = 0, top = 0, plotH = 0;
    int64_t steps = 0;
    std::pair<int32_t, int32_t> x, y;
    eScatterColourRange colour;
    eLogChannelReader xReader, yReader, cReader;

    bool point(int64_t step, wxPoint& corner)
    {
        const int32_t frame = int32_t(step);
        const int32_t cv = cReader.getValueAt(frame);
        // The colour gate is tested first: a discarded sample has no position, and corner is left
        // unset.
        if (!colour.keeps(cv))
            return false;
        const int64_t px = scatterOffset(xReader.getValueAt(frame), x.first, x.second, w - 135);
        const int64_t py = scatterOffset(yReader.getValueAt(frame), y.first, y.second, plotH);
        // The top left corner of an 8 pixel square. With px = 0 it covers x 46 to 53, around the
        // plot's left edge at 50.
        corner = wxPoint(int(px + 46), int(h - py - 44));
        return true;
    }
};

eScatterPlotWindow::eScatterPlotWindow(wxWindow* parent, const wxString& channelPath)
    : eLogUserWindow(parent, "ScatterPlot")
{
    setItemPath(channelPath);
    setChannelsFromPath(channelPath);
    title = "Scatter Plot";
    icon = theIconRegistry.getIcon("dash_page");
    // wxAutoBufferedPaintDC requires this style. Together with the empty erase handler it avoids
    // flicker, as the picture covers the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    toolbar->AddTool(logCommandOpen, "Open log", theIconRegistry.getBitmap("open"), "Open log");
    toolbar->AddSeparator();
    toolbar->AddTool(scatterDefineId, "Define channels", theIconRegistry.getBitmap("editTrack"), "Define channels");
    toolbar->Realize();
    sizer->Add(toolbar, 0, wxEXPAND);
    SetClientSize(1824, 1504 + captionHeight());
    SetSizer(sizer);
    Layout();
    Bind(wxEVT_PAINT, &eScatterPlotWindow::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &eScatterPlotWindow::onSize, this);
    Bind(wxEVT_TOOL, &eScatterPlotWindow::onDefine, this, scatterDefineId);
    Bind(wxEVT_MENU, &eScatterPlotWindow::onDefine, this, scatterDefineId);
}

void eScatterPlotWindow::setChannelsFromPath(const wxString& channelPath)
{
    settings.setChannelsFromPath(channelPath);
    settingsChanged();
}

// A threshold is written only when its gate is on, so a missing key stands for a gate that is off.
void eScatterPlotWindow::saveSettings(ePaneSettings& out)
{
    if (settings.discardBelow)
        out.setDouble("z.min", settings.belowValue, 3);
    if (settings.discardAbove)
        out.setDouble("z.max", settings.aboveValue, 3);
}

void eScatterPlotWindow::loadSettings(const ePaneSettings& in)
{
    // Reset first, because a missing key must switch the gate off even if it was on before.
    settings.discardBelow = settings.discardAbove = false;
    settings.belowValue = 0;
    settings.aboveValue = 100;
    const wxString low = in.get("z.min"), high = in.get("z.max");
    if (!low.empty()) {
        settings.discardBelow = true;
        // The key's presence turns the gate on; text that is not a number falls back to the
        // default limit.
        settings.belowValue = parseDoubleOrDefault(low, 0);
    }
    if (!high.empty()) {
        settings.discardAbove = true;
        settings.aboveValue = parseDoubleOrDefault(high, 100);
    }
    settingsChanged();
}

void eScatterPlotWindow::defineChannels()
{
    // The dialog works on its own copy, so cancelling leaves the pane unchanged.
    eScatterPlotConfigDialog dialog(this, settings);
    dialog.runModal(380, 240);
    if (!dialog.accepted)
        return;
    settings.channelX = dialog.settings.channelX;
    settings.channelY = dialog.settings.channelY;
    settings.channelColour = dialog.settings.channelColour;
    settings.discardBelow = dialog.settings.discardBelow;
    settings.belowValue = dialog.settings.belowValue;
    settings.discardAbove = dialog.settings.discardAbove;
    settings.aboveValue = dialog.settings.aboveValue;
    // The item path names the channels, so it has to follow the new choice.
    setItemPath(settings.channelPath());
    settingsChanged();
    Refresh(false);
}

eScatterPlotWindow::eFrame eScatterPlotWindow::frameOf(const wxSize& size)
{
    // The references must be resolved before their indexes are used for the readers and scales
    // below.
    settings.channelX.resolve();
    settings.channelY.resolve();
    settings.channelColour.resolve();
    eFrame f;
    f.w = size.x;
    f.h = size.y;
    f.top = captionHeight() + (toolbar ? toolbar->GetSize().y : 0);
    // 85 is the 40 pixels above the plot and the 45 below it. With a height of 600 and top = 50,
    // plotH is 465 and the plot runs from y 90 to 555.
    f.plotH = f.h - f.top - 85;
    // Whole frames only; the division drops an incomplete last one.
    f.steps = theLogStore.tickCount / logTicksPerFrame;
    f.xReader.initByIndex(settings.channelX.getIndex(), 0);
    f.yReader.initByIndex(settings.channelY.getIndex(), 0);
    f.cReader.initByIndex(settings.channelColour.getIndex(), 0);
    f.x = f.xReader.getDisplayRange();
    f.y = f.yReader.getDisplayRange();
    const auto c = f.cReader.getDisplayRange();
    const eHistogramScale colourScale = eHistogramScale::of(settings.channelColour.getIndex());
    // The limits are entered in physical units but samples are compared raw, so they are converted
    // once here.
    f.colour = scatterColourRange(c.first, c.second, settings.channelColour.getName() == "ecu.rpm",
                                  settings.discardBelow, colourScale.toRaw(settings.belowValue), settings.discardAbove,
                                  colourScale.toRaw(settings.aboveValue));
    return f;
}

bool eScatterPlotWindow::pointOfStep(int64_t step, wxPoint& corner)
{
    eFrame f = frameOf(GetClientSize());
    // The range test comes first, so the readers are not asked for a step outside the log.
    return step >= 0 && step < f.steps && f.point(step, corner);
}

void eScatterPlotWindow::drawBackdrop(wxDC& dc, eFrame& f)
{
    const int w = f.w, h = f.h;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(backgroundColour));
    dc.DrawRectangle(0, 0, w, h);
    dc.SetTextForeground(*wxWHITE);
    dc.SetTextBackground(backgroundColour);
    dc.SetFont(*wxNORMAL_FONT);
    // The width leaves 50 pixels on the left for labels and 85 on the right for the colour scale:
    // a window 800 wide has a plot 665 wide, ending at x 715.
    const wxRect r(50, f.top + 40, w - 135, f.plotH);
    drawScatterAxis(dc, settings.channelY.getIndex(), r, true, f.y.first, f.y.second, false, 50, false);
    drawScatterAxis(dc, settings.channelY.getIndex(), r, false, f.y.first, f.y.second, false, 50, false);
    drawScatterAxis(dc, settings.channelX.getIndex(), r, true, f.x.first, f.x.second, true, 50, false);
    drawScatterAxis(dc, settings.channelX.getIndex(), r, false, f.x.first, f.x.second, true, 50, false);
    // The colour scale has labels only and spans the colour range from frameOf, not the channel's
    // display range.
    drawScatterAxis(dc, settings.channelColour.getIndex(), wxRect(w - 25, f.top + 40, 10, f.plotH), false, f.colour.low,
                    f.colour.top, false, 80, true);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < scatterBrushCount; ++i) {
        const eScatterRgb c = scatterBrushColour(i);
        dc.SetBrush(wxBrush(wxColour(c.red, c.green, c.blue)));
        // Swatches climb from the bottom and overlap into a continuous bar. With plotH = 480 each
        // is 2 pixels above the last, so just a strip of the earlier one stays visible.
        dc.DrawRectangle(w - 24, h - int(int64_t(i) * f.plotH / 240) - 51, 12, 12);
    }
}

void eScatterPlotWindow::drawPoints(wxImage& image, eFrame& f)
{
    // Hundreds of thousands of squares: written into the picture's pixels, each 8 x 8 and
    // outlined in the background colour as the pen would draw it.
    unsigned char* rgb = image.GetData();
    const int iw = image.GetWidth(), ih = image.GetHeight();
    // Steps are drawn in log order, so where squares overlap the later sample covers the earlier.
    for (int64_t j = 0; j < f.steps; ++j) {
        wxPoint corner;
        if (!f.point(j, corner))
            continue;
        const eScatterRgb c = scatterBrushColour(f.colour.brushOf(f.cReader.getValueAt(int32_t(j))));
        // Clipped to the picture, since writing outside it would corrupt memory. A square with
        // corner.x = -3 still fills columns 0 to 4.
        for (int yy = std::max(corner.y, 0); yy < std::min(corner.y + 8, ih); ++yy)
            for (int xx = std::max(corner.x, 0); xx < std::min(corner.x + 8, iw); ++xx) {
                const bool edge = yy == corner.y || yy == corner.y + 7 || xx == corner.x || xx == corner.x + 7;
                // wxImage stores rows from the top with three bytes per pixel, red first.
                unsigned char* px = rgb + (size_t(yy) * size_t(iw) + size_t(xx)) * 3;
                // 64 is each component of backgroundColour; the two must change together.
                px[0] = edge ? 64 : c.red;
                px[1] = edge ? 64 : c.green;
                px[2] = edge ? 64 : c.blue;
            }
    }
}

void eScatterPlotWindow::drawTitles(wxDC& dc, eFrame& f)
{
    const int w = f.w, h = f.h;
    dc.SetTextBackground(backgroundColour);
    dc.SetFont(wxFont(wxFontInfo(14)));
    const wxString xTitle = settings.channelX.getNameWithUnit(), yTitle = settings.channelY.getNameWithUnit(),
                   cTitle = settings.channelColour.getNameWithUnit();
    setScatterTitleColour(dc, settings.channelX);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(xTitle, (w - 135) / 2 - dc.GetTextExtent(xTitle).x / 2 + 50, h - 25);
    setScatterTitleColour(dc, settings.channelY);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    // Text turned by 90 degrees runs upwards from its start, so half its length is added to the
    // middle of the plot to centre it.
    dc.DrawRotatedText(yTitle, 2, dc.GetTextExtent(yTitle).x / 2 + f.top + f.plotH / 2 + 40, 90);
    setScatterTitleColour(dc, settings.channelColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(cTitle, w - dc.GetTextExtent(cTitle).x - 11, f.top + 10);
}

void eScatterPlotWindow::drawPlot(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // Lists what the picture depends on. Any new input to the drawing has to go in here, or an old
    // picture stays on screen.
    const eKey key{theLogStore.tickCount, theLogStore.files().size(), g_logMap.revision, settingsGeneration, size};
    if (!picture.IsOk() || !(key == pictureKey)) {
        eFrame f = frameOf(size);
        picture = wxBitmap(size, 24);
        {
            // The inner block ends the memory DC, which must let go of the bitmap before it is
            // converted or replaced.
            wxMemoryDC memory(picture);
            drawBackdrop(memory, f);
        }
        wxImage image = picture.ConvertToImage();
        // Points go between backdrop and titles, so they cover the grid but not the channel names.
        drawPoints(image, f);
        picture = wxBitmap(image, 24);
        {
            wxMemoryDC memory(picture);
            drawTitles(memory, f);
        }
        pictureKey = key;
        ++pictures;
    }
    dc.DrawBitmap(picture, 0, 0);
    if (!theGraphLogWindow || !theGraphLogWindow->isActive() || !theGraphLogWindow->getGraphContainer())
        return;
    eGraphContainer& graph = *theGraphLogWindow->getGraphContainer();
    // Needed even when the picture was reused, because the overlay reads sample values itself.
    eFrame f = frameOf(size);
    // Rounded outwards to whole frames: a selection from 2.5 to 4.2 frames highlights steps 2 to
    // 5. The loop then keeps to the steps that exist.
    const int64_t first = int64_t(std::floor(graph.getSelectionStart() / logTicksPerFrame));
    const int64_t last = int64_t(std::ceil(graph.getSelectionEnd() / logTicksPerFrame));
    dc.SetPen(wxPen(backgroundColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxWHITE_BRUSH);
    for (int64_t j = std::max<int64_t>(first, 0); j <= last && j < f.steps; ++j) {
        wxPoint corner;
        if (f.point(j, corner))
            dc.DrawRectangle(corner.x, corner.y, 8, 8);
    }
    const int32_t k = int32_t(graph.getCursorTick()) / logTicksPerFrame;
    // The cursor mark skips the colour gate, so it also shows for a step whose square was
    // discarded. It is 16 pixels wide, so with px = 0 it covers x 42 to 57, around the plot's left
    // edge at 50.
    const int64_t px = scatterCursorOffset(f.xReader.getValueAt(k), f.x.first, f.x.second, f.w - 135);
    const int64_t py = scatterCursorOffset(f.yReader.getValueAt(k), f.y.first, f.y.second, f.plotH);
    dc.SetBrush(wxBrush(wxColour(255, 0, 16)));
    dc.DrawRectangle(int(px + 42), int(f.h - py - 53), 16, 16);
}

void eScatterPlotWindow::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    drawPlot(dc);
}

void eScatterPlotWindow::onSize(wxSizeEvent& event)
{
    // A new size moves all the points, so the whole pane is repainted and not just the area
    // uncovered.
    Refresh(false);
    Layout();
    event.Skip();
}
