// The table pane in the running full front end with the bench's device streaming the table's
// axis channel: the red live line moves to the column of the streamed value, and Follow
// cursor selects the cell under it.
#include "full/childrenmanager/children_manager.h"
#include "model/logmap/log_map.h"
#include "full/tables/child_table.h"
#include "full/mdi/main_tree_view.h"
#include "core/log/log_store.h"
#include "support/ui/full_front_end.h"
#include "ui/table3d/table3d_tab.h"

#include <wx/dcmemory.h>
#include <wx/evtloop.h>

#include <atomic>
#include <vector>

namespace {

class TablePaneLive : public eLiveFullFrontEnd {
protected:
    // Columns of the grid's picture that hold the live line's red.
    static std::vector<int> redColumns(eTable3D* grid)
    {
        const wxSize size = grid->GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            grid->draw(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        std::vector<int> columns;
        for (int x = 0; x < size.x; x++) {
            int red = 0;
            for (int y = 0; y < size.y; y++)
                if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
                    red++;
            if (red > size.y / 4)
                columns.push_back(x);
        }
        return columns;
    }
    // What the device streams: members, as its thread may ask until the rig stops in TearDown.
    std::atomic<int> streamed{-1};
    std::atomic<uint32_t> raw{0};
};

TEST_F(TablePaneLive, TheStreamedAxisChannelMovesTheLiveLineAndFollowCursorSelectsItsCell)
{
    rig->device.logValue = [this](uint16_t n, uint32_t) -> uint32_t { return int(n) == streamed ? raw.load() : 0u; };
    start();
    auto* pane = dynamic_cast<eChildTable3D*>(
        eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "Table", "Engine/ignitionMap"));
    ASSERT_NE(pane, nullptr);
    frame->SetSize(1400, 900);
    startLoop();
    eTestEnv::pumpEvents(200);
    eTable3DTab* tab = pane->currentTab();
    ASSERT_NE(tab, nullptr);
    eTable3D* grid = tab->getGrid();
    ASSERT_TRUE(grid->IsShownOnScreen());
    ASSERT_EQ(tab->getModel().getColumnCount(), 8);
    // The shipped X axis names no log channel: the CPU load (percent, divider 1) drives it here,
    // over breakpoints 0, 10, ... 70.
    const uint16_t channel = g_logMap.findChannel("kvq.diag.cpuLoad");
    ASSERT_LT(channel, 1024);
    tab->getTable()->xAxis.setChannel(channel);
    for (int i = 0; i < 8; i++)
        tab->getTable()->xAxis.setRawBin(i, 10 * i);
    ASSERT_EQ(tab->getModel().getXBinValue(3), 30.0f);

    // Before any value: the line stands over the first column.
    const wxRect first = grid->getCellRect(0, 0);
    std::vector<int> red = redColumns(grid);
    ASSERT_FALSE(red.empty());
    EXPECT_GE(red.front(), first.x);
    EXPECT_LE(red.back(), first.GetRight());

    // The device streams the fourth breakpoint's value.
    raw = 30;
    streamed = channel;
    for (uint16_t c = 0; c < 1024; ++c)
        g_memoryMap.fillChannelFrequency(c, 7);
    g_memoryMap.fillChannelFrequency(channel, 4);
    ASSERT_TRUE(g_logMap.sendLogRequests());
    bool valid = false;
    for (int i = 0; i < 50 && !valid; i++) {
        eTestEnv::pumpEvents(100);
        theLogStore.getLastValue(channel, valid);
    }
    ASSERT_TRUE(valid) << "the device's stream never reached the store";
    // The grid takes the newest value on the pane's refresh tick, which a loaded machine may
    // not have run since the value arrived.
    pane->onRefreshTimer();
    eTestEnv::pumpEvents(50);
    const wxRect fourth = grid->getCellRect(3, 0);
    red = redColumns(grid);
    ASSERT_FALSE(red.empty());
    const int centre = fourth.x + fourth.width / 2;
    EXPECT_GE(red.front(), centre - 3);
    EXPECT_LE(red.back(), centre + 3);

    pane->toggleFollowCursor();
    pane->onRefreshTimer();
    eTestEnv::pumpEvents(50);
    const eTableSelection& s = pane->currentTab()->getGrid()->commands.selection;
    EXPECT_EQ(s.cursorX, 3);
    EXPECT_EQ(s.x0, 3);
    EXPECT_EQ(s.x1, 3);
    eTestEnv::saveScreenshot(pane, "table_pane_live_line");
}

} // namespace
