#pragma once
// The "Scope" pane (kind "Scope2"): the engine trigger capture as six rows on one time axis,
// with tools to download, save and open captures, zoom in steps and measure a selection.
// The capture belongs to the communication object; the view state to the pane.
#include "model/logview/scope_view.h"
#include "full/mdi/container_pane.h"

#include <cstdint>
#include <vector>

class eScopeGraph;
class eMemoryMapVarEntry;
class wxScrollBar;
class wxScrollEvent;
class wxToolBar;

class eScopeWindow : public eContainerPane {
public:
    static constexpr int saveId = 8246;
    static constexpr int openId = 8245;
    static constexpr int zoomInId = 8210;
    static constexpr int zoomOutId = 8211;
    static constexpr int zoomExtentsId = 8212;
    static constexpr int getDataId = 8247;
    static constexpr int helpId = 5009;

    explicit eScopeWindow(wxWindow* parent);

    void onRefreshTimer() override;
    void rebuild() override;
    bool isFastRefresh() override { return true; }

    void getScopeData();
    void zoomIn();
    void zoomOut();
    void zoomToSelection();
    void fitToData();
    void scrollTo(int position);
    void scrollBy(int step, bool tenfold);
    void onOpenScope();
    void onSaveScope();
    void bindTriggerVariables();
    // The scroll bar's position and range as the pane set them.
    void setScrollBar();

    eScopeView& getView() { return view; }
    eScopeGraph* getGraph() const { return graph; }
    wxToolBar* getToolBar() const { return toolBar; }
    wxScrollBar* getScrollBar() const { return scrollBar; }
    bool isFitPending() const { return fitPending; }

private:
    void onTool(wxCommandEvent& event);
    void onScroll(wxScrollEvent& event);
    void onCharHook(wxKeyEvent& event);
    // The graph's width, at least one pixel.
    int graphWidth() const;
    // True (and kept) when what the graph shows differs from what the last tick repainted.
    bool shownStateChanged();

    eScopeGraph* graph = nullptr;
    wxToolBar* toolBar = nullptr;
    // The time axis: a bar of its own under the graph.
    wxScrollBar* scrollBar = nullptr;
    eScopeView view;
    bool fitPending = false;
    eMemoryMapVarEntry* primaryEdge = nullptr;
    eMemoryMapVarEntry* camEdge = nullptr;
    std::vector<double> shownState;
    std::vector<uint8_t> shownBlock;
};
