// The variables frame in a pane of the full front end's main frame, over two dashboard
// controls of the shipped definition whose colours differ: the pane is placed and shown, the
// mixed row is unspecified, every control lies inside its parent at both scales.
#include "full/mdi/container_pane_caption.h"
#include "model/memorymap/entry_structure.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "support/variables/variables_frame_owner.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class VariablesFramePane : public eFullFrontEnd, public ::testing::WithParamInterface<unsigned> {
protected:
    void TearDown() override
    {
        eFullFrontEnd::TearDown();
        clearDisplayOverride();
        initDpiScale();
        updateCaptionHeight();
    }
    static int32_t recordOf(const char* id)
    {
        for (const eMemoryMapVarEntry& v : g_memoryMap.variables)
            if (v.id == id)
                return v.offset;
        ADD_FAILURE() << "no variable " << id;
        return 0;
    }
};

TEST_P(VariablesFramePane, ShownInAPaneOfTheMainFrame)
{
    useScreenDpi(GetParam());
    updateCaptionHeight();
    start();
    // Two rectangles laid into the control area, far enough apart not to overlap.
    eEntryStructure* control = g_memoryMap.findStructure("eUIRectangle");
    ASSERT_NE(control, nullptr);
    const std::vector<int32_t> records = {recordOf("dashboardControls0"), recordOf("dashboardControls4")};
    const uint8_t green[4] = {0, 255, 0, 255}, red[4] = {255, 0, 0, 255};
    std::memcpy(control->findFieldEntry("color")->dataPointer(records[0]), green, 4);
    std::memcpy(control->findFieldEntry("color")->dataPointer(records[1]), red, 4);
    for (int32_t r : records)
        std::memset(control->findFieldEntry("width")->dataPointer(r), 0, 2);
    eTestVariablesOwner* owner = nullptr;
    frame->setPaneFactory([&](const wxString& kind, const wxString&) -> eContainerPane* {
        if (kind != "Variables frame")
            return nullptr;
        owner = new eTestVariablesOwner(frame->getSplitter(), records);
        return owner;
    });
    eContainerPane* pane = frame->addNewPaneAtEnd("Variables frame", "");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(pane, owner);
    owner->setVariables(control);
    owner->refreshProperties();
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(owner->IsShownOnScreen());
    EXPECT_GT(owner->GetSize().GetWidth(), 100);
    EXPECT_TRUE(owner->grid()->GetPropertyByName("color")->IsValueUnspecified());
    EXPECT_FALSE(owner->grid()->GetPropertyByName("width")->IsValueUnspecified());
    EXPECT_LAYOUT_OK(owner);
    eTestEnv::saveScreenshot(frame, std::string("variables_frame_pane") + (GetParam() == 96 ? "" : "_150"));
}

INSTANTIATE_TEST_SUITE_P(Scales, VariablesFramePane, ::testing::Values(96u, 144u));

} // namespace
