/*
 * Ties a tab's grid and two graphs to one table model and picks the split that suits the table's
 * shape. The constructor and setSubTable look up a subtable record, which may be null, and hand it
 * to the model. layout then takes the sizes from the model and the choice of graph from the
 * record, and runs again whenever the grid calls tableResized.
 */
#include "ui/table3d/table3d_tab.h"

#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/subtables.h"
#include "model/memorymap/memory_map.h"
#include "ui/table3d/graph_2d.h"
#include "ui/table3d/graph_3d.h"

#include <algorithm>

namespace {
eMemoryMapTblEntry* recordOf(const eParamBlock* block, int32_t index)
{
    return block ? subtableRecord(*block, index) : nullptr;
}
} // namespace

eTable3DTab::eTable3DTab(wxWindow* parent, eTable3DOwner* pane, const eParamBlock* block, int32_t subtableIndex)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxSP_LIVE_UPDATE | wxSP_3D, "splitter"),
      subtableIndex(subtableIndex), block(block), pane(pane)
{
    Hide();
    SetBackgroundColour(wxColour(170, 170, 170));
    table = recordOf(block, subtableIndex);
    model.setTable(table);
    grid = new eTable3D(this, wxDefaultPosition, wxDefaultSize, &model);
    graph2d = new eGraph2D(this, &model, grid);
    graph3d = new eGraph3D(this, &model, grid);
    grid->setOwner(pane);
    grid->setResizeListener(this);
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &eTable3DTab::onSashChanged, this);
    layout();
}

eTable3DTab::~eTable3DTab()
{
    // The grid keeps a plain pointer to this tab and, as a child window, outlives this body until
    // the wxWindow base destroys it, so the pointer is cleared first.
    if (grid)
        grid->setResizeListener(nullptr);
}

// The model object stays the same and only its table changes, so the pointers held by the grid and
// graphs remain valid.
void eTable3DTab::setSubTable(int32_t index)
{
    subtableIndex = index;
    table = recordOf(block, index);
    model.setTable(table);
    grid->setModel(&model);
}

bool eTable3DTab::is3D() const { return table && table->rows() >= 2; }

wxWindow* eTable3DTab::getGraph() const
{
    return is3D() ? static_cast<wxWindow*>(graph3d) : static_cast<wxWindow*>(graph2d);
}

void eTable3DTab::layout()
{
    const int32_t cols = model.getColumnCount();
    // At least one row is counted, so the 2D minimum height is 12 + 124 = 136 even for an empty
    // model.
    const int32_t rows = std::max(model.getRowCount(), 1);
    // wxSplitterWindow refuses to split while already split. Unsplit also hides the pane it
    // removes, which is why both branches call Show again.
    if (IsSplit())
        Unsplit();
    if (is3D()) {
        grid->Show();
        graph3d->Show();
        graph2d->Hide();
        SplitVertically(grid, graph3d, 0);
        SetMinimumPaneSize(1);
        SetSashGravity(0.5);
        SetMinSize(wxSize((cols + 2) * 16, (rows + 2) * 12));
        grid->xHeaderAllowance = 1.5f;
        grid->yHeaderAllowance = 1.95f;
    } else {
        grid->Show();
        graph2d->Show();
        graph3d->Hide();
        SplitHorizontally(graph2d, grid, 0);
        SetSashGravity(1.0);
        SetMinimumPaneSize(50);
        SetMinSize(wxSize((cols + 2) * 16, rows * 12 + 124));
        grid->xHeaderAllowance = 1.0f;
        grid->yHeaderAllowance = 1.0f;
        // Asking for the full height puts the sash as low as the minimum pane size allows, so the
        // graph gets the space the grid can spare.
        SetSashPosition(GetSize().y, true);
    }
}

void eTable3DTab::onSashChanged(wxSplitterEvent& event)
{
    graph3d->Refresh(true);
    event.Skip();
}
