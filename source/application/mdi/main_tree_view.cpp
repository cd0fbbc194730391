/*
 * Sets up the tree control and makes panes by kind name. createPane accepts a kind only if
 * isKnownKind finds it in the fixed list, and then uses the same placeholder class whatever the
 * kind. A new kind is therefore refused until its name is in knownKinds.
 */
#include "application/mdi/main_tree_view.h"

#include "application/mdi/container_pane.h"

namespace {

// What a pane of a kind not built yet shows: its kind and path in the caption.
class ePlaceholderPane : public eContainerPane {
public:
    ePlaceholderPane(wxWindow* parent, const wxString& kind, const wxString& path) : eContainerPane(parent, kind, path)
    {
        // Kind "Track" with path "a" is captioned "Track a"; an empty path leaves no trailing
        // space.
        title = path.empty() ? kind : kind + " " + path;
        createCaptionWithSizer();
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
    // GetFont returns a copy, so the new size takes effect only through SetFont.
    wxFont font = GetFont();
    font.SetPointSize(9);
    SetFont(font);
    SetDoubleBuffered(true);
}

bool eMainTreeView::isKnownKind(const wxString& kind)
{
    // The comparison is exact and case-sensitive, so "track" is not known.
    for (const wxString& k : knownKinds)
        if (k == kind)
            return true;
    return false;
}

eContainerPane* eMainTreeView::createPane(wxWindow* paneArea, const wxString& kind, const wxString& path) const
{
    // Callers must handle null, which also answers a missing pane area.
    if (!paneArea || !isKnownKind(kind))
        return nullptr;
    return new ePlaceholderPane(paneArea, kind, path);
}
