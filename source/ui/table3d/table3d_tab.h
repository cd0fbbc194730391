#pragma once
// The body of one subtable tab of the table pane: a splitter with the cell grid and the
// table's graph, over the model all three share. A 2D table shows its graph above the grid,
// a 3D table the grid beside the graph; the split follows the grid's column and row changes.
#include "model/memorymap/table_model.h"
#include "ui/table3d/table3d.h"

#include <wx/splitter.h>

#include <cstdint>

class eGraph2D;
class eGraph3D;
class eParamBlock;
class eMemoryMapTblEntry;

class eTable3DTab : public wxSplitterWindow, public eITableResizeListener {
public:
    eTable3DTab(wxWindow* parent, eTable3DOwner* pane, const eParamBlock* block, int32_t subtableIndex);
    ~eTable3DTab() override;

    void setSubTable(int32_t index);
    int32_t getSubtableIndex() const { return subtableIndex; }
    void tableResized() override { layout(); }
    void layout();

    eTable3D* getGrid() const { return grid; }
    eGraph2D* getGraph2D() const { return graph2d; }
    eGraph3D* getGraph3D() const { return graph3d; }
    // The graph the tab shows for its table now.
    wxWindow* getGraph() const;
    eTableModel& getModel() { return model; }
    eMemoryMapTblEntry* getTable() const { return table; }
    bool is3D() const;

private:
    void onSashChanged(wxSplitterEvent& event);

    eTableModel model;
    eTable3D* grid = nullptr;
    eGraph2D* graph2d = nullptr;
    eGraph3D* graph3d = nullptr;
    int32_t subtableIndex = 0;
    const eParamBlock* block = nullptr;
    eMemoryMapTblEntry* table = nullptr;
    eTable3DOwner* pane = nullptr;
};
