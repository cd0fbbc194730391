#include "ui/chart/chart.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

// ---- legend -------------------------------------------------------------------------------------

Legend::Legend(int vertical, int horizontal, AreaDraw* area, int gap, int margin)
    : verticalPosition(vertical), horizontalPosition(horizontal),
      background(area ? area : new FillAreaDraw(*wxBLACK_PEN, *wxWHITE_BRUSH)), symbolTextGap(gap), margin(margin)
{
}

void Legend::Draw(wxDC& dc, const wxRect& dataRect, const XYDataset& dataset, const XYRenderer& renderer)
{
    const size_t n = dataset.GetSerieCount();
    lastRect = wxRect();
    if (n == 0)
        return;
    dc.SetFont(*wxSMALL_FONT);
    int textWidth = 0, lineHeight = 0;
    for (size_t s = 0; s < n; ++s) {
        const wxSize size = dc.GetTextExtent(dataset.GetSerie(s).name);
        textWidth = std::max(textWidth, size.x);
        lineHeight = std::max(lineHeight, size.y);
    }
    const int symbol = lineHeight;
    const int width = 2 * margin + symbol + symbolTextGap + textWidth;
    const int height = 2 * margin + int(n) * lineHeight;
    // -1 and -1: top right, inside the data area; other values place it at that side.
    const int x = horizontalPosition == wxLEFT ? dataRect.x + 4 : dataRect.GetRight() - width - 4;
    const int y = verticalPosition == wxBOTTOM ? dataRect.GetBottom() - height - 4 : dataRect.y + 4;
    lastRect = wxRect(x, y, width, height);
    background->Draw(dc, lastRect);
    for (size_t s = 0; s < n; ++s) {
        const int top = y + margin + int(s) * lineHeight;
        const wxColour colour = renderer.GetSerieColour(s);
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(x + margin, top + 2, symbol - 4, lineHeight - 4);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(dataset.GetSerie(s).name, x + margin + symbol + symbolTextGap, top);
    }
}

// ---- XY plot ------------------------------------------------------------------------------------

XYPlot::XYPlot() : background(new FillAreaDraw(*wxTRANSPARENT_PEN, *wxWHITE_BRUSH)) {}

XYPlot::~XYPlot()
{
    for (auto& d : datasets)
        d->RemoveObserver(this);
    for (auto& a : axes)
        a->RemoveObserver(this);
    if (renderer)
        renderer->RemoveObserver(this);
}

void XYPlot::AddDataset(XYDataset* dataset)
{
    if (!dataset)
        return;
    datasets.emplace_back(dataset);
    dataset->AddObserver(this);
    for (auto& a : axes)
        a->AddDataset(dataset);
}

void XYPlot::AddAxis(Axis* axis)
{
    if (!axis)
        return;
    axes.emplace_back(axis);
    axis->AddObserver(this);
    for (auto& d : datasets)
        axis->AddDataset(d.get());
}

void XYPlot::SetRenderer(XYRenderer* r)
{
    if (renderer)
        renderer->RemoveObserver(this);
    renderer.reset(r);
    if (r)
        r->AddObserver(this);
}

Axis* XYPlot::GetAxis(AxisLocation location) const
{
    for (const auto& a : axes)
        if (a->GetLocation() == location)
            return a.get();
    return nullptr;
}

void XYPlot::Draw(wxDC& dc, const wxRect& rect)
{
    for (auto& a : axes)
        a->updateBounds();
    int left = 0, right = 0, top = 0, bottom = 0;
    for (auto& a : axes) {
        if (!a->IsShown())
            continue;
        const int extent = a->GetExtent(dc);
        switch (a->GetLocation()) {
        case AxisLocation::left: left += extent; break;
        case AxisLocation::right: right += extent; break;
        case AxisLocation::top: top += extent; break;
        case AxisLocation::bottom: bottom += extent; break;
        }
    }
    // Half a label's room at the ends of the axes, so that the end labels are whole.
    const int room = dc.GetCharHeight();
    dataRect = wxRect(rect.x + left, rect.y + top + room / 2, std::max(rect.width - left - right - room, 1),
                      std::max(rect.height - top - bottom - room / 2, 1));
    if (background)
        background->Draw(dc, dataRect);
    Axis* horizontal = GetAxis(AxisLocation::bottom);
    if (!horizontal)
        horizontal = GetAxis(AxisLocation::top);
    Axis* vertical = GetAxis(AxisLocation::left);
    if (!vertical)
        vertical = GetAxis(AxisLocation::right);
    if (renderer && horizontal && vertical) {
        wxDCClipper clip(dc, dataRect.x, dataRect.y, dataRect.width + 1, dataRect.height + 1);
        for (auto& d : datasets)
            renderer->Draw(dc, dataRect, *horizontal, *vertical, *d);
    }
    for (auto& a : axes)
        if (a->IsShown())
            a->Draw(dc, dataRect);
    if (legend && renderer && !datasets.empty())
        legend->Draw(dc, dataRect, *datasets.front(), *renderer);
}

// ---- multi plot ---------------------------------------------------------------------------------

MultiPlot::MultiPlot(int r, int c, int h, int v) : rows(std::max(r, 1)), columns(std::max(c, 1)), horizontalGap(h), verticalGap(v) {}

MultiPlot::~MultiPlot()
{
    for (auto& p : plots)
        p->RemoveObserver(this);
}

void MultiPlot::AddPlot(Plot* plot)
{
    if (!plot)
        return;
    plots.emplace_back(plot);
    plot->AddObserver(this);
}

void MultiPlot::Draw(wxDC& dc, const wxRect& rect)
{
    const int n = int(plots.size());
    if (n == 0)
        return;
    // Rows or columns of 0 grow to hold every plot.
    const int cols = std::min(columns, n);
    const int rowCount = std::max(rows, (n + cols - 1) / cols);
    const int w = (rect.width - (cols - 1) * horizontalGap) / cols;
    const int h = (rect.height - (rowCount - 1) * verticalGap) / rowCount;
    for (int i = 0; i < n; ++i) {
        const int r = i / cols, c = i % cols;
        plots[size_t(i)]->Draw(dc, wxRect(rect.x + c * (w + horizontalGap), rect.y + r * (h + verticalGap), w, h));
    }
}

// ---- chart --------------------------------------------------------------------------------------

Chart::Chart(Plot* p, const wxString& t)
    : plot(p), title(t), background(new FillAreaDraw(*wxWHITE_PEN, *wxWHITE_BRUSH)), titleFont(*wxNORMAL_FONT)
{
    titleFont.SetWeight(wxFONTWEIGHT_BOLD);
    if (plot)
        plot->AddObserver(this);
}

Chart::~Chart()
{
    if (plot)
        plot->RemoveObserver(this);
}

void Chart::Draw(wxDC& dc, const wxRect& rect)
{
    if (background)
        background->Draw(dc, rect);
    const int margin = 5;
    wxRect inner = rect;
    inner.Deflate(margin);
    if (!title.empty()) {
        dc.SetFont(titleFont);
        dc.SetTextForeground(*wxBLACK);
        const wxSize size = dc.GetTextExtent(title);
        dc.DrawText(title, rect.x + (rect.width - size.x) / 2, inner.y);
        inner.y += size.y + margin;
        inner.height -= size.y + margin;
    }
    if (plot && inner.width > 0 && inner.height > 0)
        plot->Draw(dc, inner);
}

// ---- panel --------------------------------------------------------------------------------------

wxChartPanel::wxChartPanel(wxWindow* parent, wxWindowID id, Chart* c, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, id, position, size, wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxChartPanel::OnPaint, this);
    SetChart(c);
}

wxChartPanel::~wxChartPanel()
{
    if (chart)
        chart->RemoveObserver(this);
}

void wxChartPanel::SetChart(Chart* c)
{
    if (chart)
        chart->RemoveObserver(this);
    chart.reset(c);
    if (chart)
        chart->AddObserver(this);
    Refresh(false);
}

wxBitmap wxChartPanel::CopyBitmap()
{
    const wxSize size = GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (chart)
        chart->Draw(dc, wxRect(wxPoint(0, 0), size));
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void wxChartPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (chart)
        chart->Draw(dc, wxRect(wxPoint(0, 0), GetClientSize()));
}
