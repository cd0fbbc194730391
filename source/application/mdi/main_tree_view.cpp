#include "application/mdi/main_tree_view.h"

#include "application/container_pane.h"
#include "foundation/window_metrics.h"

#include <wx/dcclient.h>

namespace {

// What a pane of a kind not built yet shows: its kind and path in the caption.
class ePlaceholderPane : public eContainerPane {
public:
    ePlaceholderPane(wxWindow* parent, const wxString& kind, const wxString& path)
        : eContainerPane(parent, kind, path)
    {
        caption->Bind(wxEVT_PAINT, &ePlaceholderPane::onCaptionPaint, this);
    }

private:
    void onCaptionPaint(wxPaintEvent&)
    {
        wxPaintDC dc(caption);
        dc.SetBackground(wxBrush(caption->GetBackgroundColour()));
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        const wxString text = path.empty() ? typeName : typeName + " " + path;
        const int h = dc.GetCharHeight();
        dc.DrawText(text, 4, std::max(0, (paneCaptionMetric - h) / 2));
    }
};

const wxString knownKinds[] = {"AnalogMonitor", "ChannelReport",    "ChannelSimulator", "ChannelsInspector",
                               "DashboardPreview", "GraphLog",      "LoggedChannels",   "OutputMonitor",
                               "PageEditor",    "ProjectTree",      "TextLog",          "Track",
                               "LapTimePlot",   "Histogram",        "ScatterPlot",      "Scope2",
                               "SectionTimes",  "UndoList",         "Variables",        "Table"};

} // namespace

eMainTreeView::eMainTreeView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxTreeCtrl(parent, id, position, size, 0x12C1F, wxDefaultValidator, "treeCtrl")
{
    wxFont font = GetFont();
    font.SetPointSize(9);
    SetFont(font);
    SetDoubleBuffered(true);
}

bool eMainTreeView::isKnownKind(const wxString& kind)
{
    for (const wxString& k : knownKinds)
        if (k == kind)
            return true;
    return false;
}

eContainerPane* eMainTreeView::createPane(wxWindow* paneArea, const wxString& kind, const wxString& path) const
{
    if (!paneArea || !isKnownKind(kind))
        return nullptr;
    return new ePlaceholderPane(paneArea, kind, path);
}
