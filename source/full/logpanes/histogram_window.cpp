/*
 * Turns the samples of one log channel into a histogram chart inside a pane. Toolbar commands, an
 * accepted channel dialog, lap table rebuilds and live refresh ticks lead to updateChart, which
 * refills series from the settings and swaps in a new chart panel. createChart then picks the
 * number of plots and a shared Y maximum before createPlot draws each one, so createPlot relies on
 * overlay, yMaximum and series being final. Drawing also writes state: it can force append mode,
 * drop overlay and switch on centred bins.
 */
#include "full/logpanes/histogram_window.h"

#include "full/logpanes/histogram_config_dialog.h"
#include "core/log/log_store.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/chart/chart.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <cmath>
#include <cstdlib>

namespace {

// An id counts as free when no window has it or when its holder is not a histogram pane. Once the
// whole range is taken, the first id is handed out again.
int freeHistogramId()
{
    for (int k = 0; k < histogramWindowCount; ++k)
        if (!dynamic_cast<eHistogramWindow*>(wxWindow::FindWindowById(firstHistogramWindowId + k)))
            return firstHistogramWindowId + k;
    return firstHistogramWindowId;
}

// Label text of a bin value: as many decimals as the bin width's step needs.
wxString binLabel(double x, double width)
{
    // A negative p is the number of decimals: with p = -2 the inner Format builds "%.2lf" and 0.25
    // reads "0.25". Otherwise the value is cut towards zero, so 12.9 reads "12".
    double step = 0;
    int p = 0;
    if (!histogramNiceStep(width, true, step, p) || p >= 0)
        return wxString::Format("%i", int(std::trunc(x)));
    return wxString::Format(wxString::Format("%%.%dlf", -p), x);
}

bool anyChannelHasSamples()
{
    for (uint32_t c = 0; c < logStoreChannelCount; ++c)
        if (theLogStore.slot(c) && !theLogStore.slot(c)->buffers.empty())
            return true;
    return false;
}

} // namespace

eHistogramWindow::eHistogramWindow(wxWindow* parent, const wxString& parameter)
    : eContainerPane(parent, "Histogram", parameter)
{
    setKindName("Histogram");
    // The parameter has the form "data/filter", split at the first slash. Without a slash it names
    // the data channel alone and the filter stays empty. defineChannels writes path in the same
    // form.
    const int slash = parameter.Find('/');
    settings.dataChannel.setName(slash == wxNOT_FOUND ? parameter : parameter.Left(size_t(slash)));
    settings.dataChannel.resolve();
    settings.filterChannel.setName(slash == wxNOT_FOUND ? wxString() : parameter.Mid(size_t(slash) + 1));
    settings.filterChannel.resolve();
    SetId(freeHistogramId());
    icon = theIconRegistry.getIcon("log");
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);
    title = "Histogram";
    SetSize(1824, captionHeight() + 1504);
    sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    toolbar->AddTool(histogramDefineId, "Define channels", theIconRegistry.getBitmap("editTrack"), "Define channels");
    toolbar->AddTool(histogramCompareId, "Compare/Append Mode", theIconRegistry.getBitmap("compare"),
                     "Compare/Append Mode");
    toolbar->AddTool(histogramOverlayId, "Tiled/Overlay", theIconRegistry.getBitmap("overlay"), "Tiled/Overlay");
    toolbar->Realize();
    sizer->Add(toolbar, 0, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_MENU, &eHistogramWindow::onCommand, this, histogramUpdateId);
    Bind(wxEVT_TOOL, &eHistogramWindow::onCommand, this, histogramDefineId);
    Bind(wxEVT_TOOL, &eHistogramWindow::onCommand, this, histogramCompareId);
    Bind(wxEVT_TOOL, &eHistogramWindow::onCommand, this, histogramOverlayId);
    // Without loaded files no panel exists yet; panel stays null until a later updateChart finds a
    // channel with samples.
    if (!theLogStore.files().empty())
        updateChart();
    Layout();
}

void eHistogramWindow::onCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case histogramDefineId: defineChannels(); break;
    case histogramCompareId: toggleAppend(); break;
    case histogramOverlayId: toggleOverlay(); break;
    default: updateChart(); break;
    }
}

// Refills series without redrawing: the panel keeps its former chart until updateChart runs. In
// append mode the flag passed is false.
void eHistogramWindow::updateValues() { series = buildHistogramSeries(settings, !appendMode); }

void eHistogramWindow::updateChart()
{
    series.clear();
    // The unresolved test comes first, so the sample check never gets the unresolved index.
    // Leaving here keeps series empty and the existing panel in place.
    if (settings.dataChannel.getIndex() == eChannelReference::unresolved ||
        !histogramChannelHasSamples(settings.dataChannel.getIndex()))
        return;
    // With no file loaded there is nothing to split by file, so append mode is forced and both
    // tools are disabled. The flag is not restored when files arrive later; it stays on until
    // toggled.
    const bool files = !theLogStore.files().empty();
    if (!files)
        appendMode = true;
    toolbar->EnableTool(histogramCompareId, files);
    toolbar->EnableTool(histogramOverlayId, files);
    updateValues();
    // The panel is replaced on each update, so a pointer from getChartPanel is good only until the
    // next one.
    if (panel) {
        sizer->Detach(panel);
        panel->Destroy();
    }
    panel = new wxChartPanel(this, wxID_ANY);
    panel->SetChart(createChart());
    sizer->Add(panel, 1, wxEXPAND);
    Layout();
}

Chart* eHistogramWindow::createChart()
{
    // Three series give three stacked plots, or one plot with overlay on. Append mode or fewer
    // than two series switches overlay off for good, not just for this chart.
    size_t plotCount = series.size();
    if (appendMode || series.size() < 2)
        overlay = false;
    else if (overlay)
        plotCount = 1;
    std::vector<eHistogramPoints> points;
    for (const eHistogramSeries& s : series)
        points.push_back(s.makePoints());
    // Taken over the points of all series, so that stacked plots share one Y scale and can be
    // compared by eye.
    yMaximum = histogramYMaximum(points, settings.percent);
    auto* multi = new MultiPlot(int(std::max<size_t>(plotCount, 1)), 1, 5, 0);
    for (size_t i = 0; i < plotCount; ++i)
        multi->AddPlot(createPlot(i, plotCount));
    return new Chart(multi, "Histogram of " + settings.dataChannel.getName());
}

Plot* eHistogramWindow::createPlot(size_t i, size_t plotCount)
{
    if (series[i].bitfield)
        settings.centeredBins = true;  // stays on for later charts of this pane
    auto* plot = new XYPlot();
    auto* dataset = new XYDataset();
    auto* renderer = new XYHistoRenderer(10, true);
    renderer->autoWidth = true;
    const auto& palette = XYRenderer::defaultPalette();
    const auto toSerie = [](const eHistogramPoints& p) {
        XYSerie s;
        for (const auto& q : p)
            s.points.emplace_back(q.first, q.second);
        return s;
    };
    // A series gets the same palette colour in both layouts, and colours repeat once the palette
    // runs out. Overlaid bars are hatched so that those behind remain visible.
    if (overlay) {
        for (size_t j = 0; j < series.size(); ++j) {
            dataset->AddSerie(toSerie(series[j].makePoints()));
            renderer->setBarArea(j, new FillAreaDraw(*wxBLACK_PEN, wxBrush(palette[j % palette.size()],
                                                                            wxBRUSHSTYLE_CROSSDIAG_HATCH)));
        }
    } else {
        dataset->AddSerie(toSerie(series[i].makePoints()));
        renderer->setBarArea(0, new FillAreaDraw(*wxBLACK_PEN, wxBrush(palette[i % palette.size()])));
    }

    auto* left = new NumberAxis(AxisLocation::left);
    left->SetFixedBounds(0, yMaximum);
    left->SetMargins(15, 0);
    double step = 0;
    int p = 0;
    // Maxima below 1 get one decimal more than the step's power: p = -2 gives "%.3lf".
    if (yMaximum >= 1 || !histogramNiceStep(yMaximum, true, step, p))
        left->tickFormat = "%.0lf";
    else
        left->tickFormat = wxString::Format("%%.%dlf", std::abs(p) + 1);
    left->SetTitle(settings.percent ? "Percent [%]" : "Time [s]");

    // An overlaid plot has one X axis, whose bins and labels come from the first series.
    const eHistogramSeries& s = series[overlay ? 0 : i];
    auto* bottom = new NumberAxis(AxisLocation::bottom);
    const size_t n = s.edges.size();
    if (n > 0) {
        // edges holds one left edge per bin, so the right end of the last bin has to be computed.
        // Bits of a bitfield are one unit wide and skip the physical scale.
        const double w = s.bitfield ? 1 : s.scale().physicalWidth(s.settings.binWidth);
        const double m = s.bitfield ? s.edges[0] : s.scale().physical(s.edges[0]);
        double e = m + w * double(n);
        // Rounding can leave the range a hair short of n whole steps; the end then moves out by a
        // ten-thousandth of a bin so the last label step still fits.
        if (w > (e - m) / double(n))
            e += w * 0.0001;
        bottom->userLabelStep = w;
        std::vector<wxString> labels;
        // Labels go by index, one per step of w, so their count must match the bounds. For m = 0,
        // w = 10, n = 3 the centred axis runs from -10 to 30 and takes five labels: blank, 5, 15,
        // 25, blank. The other case runs from 0 to 30 with four labels, one per edge plus the end.
        if (s.bitfield || settings.centeredBins) {
            bottom->SetFixedBounds(m - w, e);
            labels.push_back(wxString());
            for (size_t k = 0; k < n; ++k)
                labels.push_back(s.bitfield ? s.bitItems[k].name
                                            : binLabel(s.scale().physical(s.edges[k]) + w / 2, w));
            labels.push_back(wxString());
            bottom->SetMargins(0, 0);
        } else {
            bottom->SetFixedBounds(m, e);
            for (size_t k = 0; k < n; ++k)
                labels.push_back(binLabel(s.scale().physical(s.edges[k]), w));
            labels.push_back(binLabel(e, w));
            bottom->SetMargins(15, 15);
        }
        bottom->setIndexLabels(labels);
    }
    bottom->SetVisible(i + 1 == plotCount);

    if (i == 0 && (settings.discardBelow || settings.discardAbove)) {
        // The conditions' texts go on one-point series that lie outside every axis.
        const wxString filterName = settings.filterChannel.getName();
        const auto addCondition = [&](const wxString& text) {
            XYSerie legendSerie;
            legendSerie.name = text;
            legendSerie.points.emplace_back(-2147483648.0, 0.0);
            dataset->AddSerie(legendSerie);
            renderer->SetSerieColour(dataset->GetSerieCount() - 1, *wxWHITE);
        };
        // The legend states what is kept, not what is dropped: discarding below 20 reads "name >=
        // 20.00".
        if (settings.discardBelow)
            addCondition(filterName + " >= " + wxString::Format("%.2lf", settings.belowValue));
        if (settings.discardAbove)
            addCondition(filterName + " < " + wxString::Format("%.2lf", settings.aboveValue));
        plot->SetLegend(new Legend(-1, -1, new FillAreaDraw(*wxBLACK_PEN, *wxWHITE_BRUSH), 2, 2));
    }
    plot->SetRenderer(renderer);
    plot->AddDataset(dataset);
    plot->AddAxis(left);
    plot->AddAxis(bottom);
    return plot;
}

void eHistogramWindow::defineChannels()
{
    if (!anyChannelHasSamples()) {
        thePrompt().messageBox("Please load log file!", productTitle, wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // The dialog works on its own copy, so leaving it without acceptance changes nothing here.
    eHistogramConfigDialog dialog(this, settings);
    dialog.runModal(380, 240);
    if (!dialog.accepted)
        return;
    settings = dialog.settings;
    path = settings.dataChannel.getName() + "/" + settings.filterChannel.getName();
    updateChart();
}

void eHistogramWindow::toggleAppend()
{
    // updateChart sets the flag back to true when no file is loaded.
    appendMode = !appendMode;
    updateChart();
}

void eHistogramWindow::toggleOverlay()
{
    overlay = !overlay;
    updateChart();
}

void eHistogramWindow::onRefreshTimer()
{
    if (!theLapTable().liveRecording)
        return;
    // The same checks as in updateChart run before Freeze, so a tick with nothing to draw does not
    // freeze the pane. Freeze hides the moment between destroying the old panel and laying out the
    // new one.
    series.clear();
    if (settings.dataChannel.getIndex() == eChannelReference::unresolved ||
        !histogramChannelHasSamples(settings.dataChannel.getIndex()))
        return;
    Freeze();
    updateChart();
    Thaw();
}
