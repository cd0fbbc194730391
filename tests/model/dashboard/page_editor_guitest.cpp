// The page editor's model on page 0 of the running full front end (its pane is not built
// yet): a new page, controls added, grouped and dragged reach the bench's device, whose
// control area then holds what the program holds, and which knows the page being edited.
#include "model/dashboard/page_editor.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/undo_history.h"
#include "core/deferred_packet_sender.h"
#include "core/transport.h"
#include "support/ui/full_front_end.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

eDashboardPageAdapter& pages() { return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]); }

class PageEditorOnTheBench : public eFullFrontEnd {};

} // namespace

TEST_F(PageEditorOnTheBench, AddGroupAndADragReachTheDevice)
{
    start();
    ASSERT_TRUE(theCommunication.isConnected());
    ASSERT_EQ(pages().controlTypes.size(), 23u);
    const int32_t area = pages().imageOffset(0);
    const int32_t capacity = pages().getControlsCapacity();
    std::vector<uint8_t> before(rig->device.config.begin() + area, rig->device.config.begin() + area + capacity);
    {
        eDashboardPageEditor editor(theTransport);
        editor.selectPage(0, true);
        EXPECT_EQ(rig->device.dashboardPage, 0);
        ASSERT_TRUE(editor.addControl(2));
        ASSERT_TRUE(editor.addControl(4));
        ASSERT_TRUE(editor.addControl(2));
        std::vector<eDashboardControlNode*> top;
        for (eDashboardControlNode* c = editor.pageNode.firstChild; c; c = c->next)
            top.push_back(c);
        ASSERT_EQ(top.size(), 3u);
        editor.selectNodes({top[0], top[2]});
        ASSERT_TRUE(editor.groupControls());
        // A click on the circle (at 100, 100 with radius 50), then a drag of three steps.
        editor.selectControlAt(100, 100, false);
        ASSERT_EQ(editor.selection.size(), 1u);
        for (int k = 0; k < 3; k++) {
            editor.moveSelectionBy(5, 3);
            eTestEnv::pumpEvents(5);
        }
        EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Mouse move control(s)");
        editor.close();
    }
    const std::vector<uint8_t> ours(pages().area(), pages().area() + capacity);
    const std::vector<uint8_t> device(rig->device.config.begin() + area, rig->device.config.begin() + area + capacity);
    EXPECT_NE(ours, before);
    EXPECT_EQ(device, ours);
    EXPECT_EQ(pages().getCount(), 1u);
}
