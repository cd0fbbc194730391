// The variables pane in the full front end on the bench's device: the start desktop's
// "General/Project" pane renames the project on the device, an added "Display/Camera" pane
// paints a broken assumption, and its tool bar saves and opens a parameters file.
#include "full/mdi/main_tree_view.h"
#include "full/parameditors/variables_window.h"
#include "support/core/sim_device_image.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"

#include <wx/propgrid/propgrid.h>
#include <wx/toolbar.h>

namespace {

class VariablesInTheFrame : public eFullFrontEnd {
protected:
    // Searches the panes of the whole front end and returns the first variables pane with this
    // path, or null if there is none.
    static eVariablesWindow* findPane(const wxString& path)
    {
        std::vector<eContainerPane*> panes;
        theChildrenManager.collectAllPanes(panes);
        for (eContainerPane* p : panes)
            if (auto* pane = dynamic_cast<eVariablesWindow*>(p); pane && pane->itemPath() == path)
                return pane;
        return nullptr;
    }
};

TEST_F(VariablesInTheFrame, ProjectPaneRenamesAndCameraPaneShowsItsAssumption)
{
    start();
    // Created after start(), because the rig's device is used here.
    eSimDeviceImage device{rig->device};
    eVariablesWindow* project = findPane("General/Project");
    ASSERT_NE(project, nullptr);
    wxPropertyGrid* grid = project->getGrid();
    wxPGProperty* name = grid->GetPropertyByName("projectName");
    ASSERT_NE(name, nullptr);
    grid->ChangePropertyValue(name, wxVariant("Renamed"));
    eTestEnv::pumpEvents(100);
    const eMemoryMapVarEntry* variable = g_memoryMap.getVar("general", "projectName");
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->getValueString(), "Renamed");
    // Eight bytes are read for a name of seven letters, so the closing zero is checked too. The
    // expected string is given its length for the same reason: without it the text would end
    // before the zero.
    const std::string onDevice(device.image.begin() + variable->offset, device.image.begin() + variable->offset + 8);
    EXPECT_EQ(onDevice, std::string("Renamed\0", 8));
    // The block's own command is on its tool bar.
    EXPECT_NE(project->getToolBar()->FindById(variablesExtraToolId), nullptr);

    eContainerPane* added =
        eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "Variables", "Display/Camera");
    auto* camera = dynamic_cast<eVariablesWindow*>(added);
    ASSERT_NE(camera, nullptr);
    eTestEnv::pumpEvents(100);
    wxPropertyGrid* cameraGrid = camera->getGrid();
    const auto colour = [&](const char* row) { return cameraGrid->GetPropertyByName(row)->GetCell(1).GetBgCol(); };
    // Checked before the edit, so that the red found afterwards must come from the change to 120.
    EXPECT_NE(colour("cameraTempMin"), wxColour(255, 0, 0));
    cameraGrid->ChangePropertyValue(cameraGrid->GetPropertyByName("cameraTempMin"), wxVariant(120L));
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(g_memoryMap.getVar("zdx", "cameraTempMin")->getRaw(), 120);
    EXPECT_EQ(colour("cameraTempMin"), wxColour(255, 0, 0));
    // Both rows named by the broken assumption turn red, while the brake camera's row, which has
    // its own limits, does not.
    EXPECT_EQ(colour("cameraTempMax"), wxColour(255, 0, 0));
    EXPECT_NE(colour("brakeCameraTempMin"), wxColour(255, 0, 0));
    EXPECT_LAYOUT_OK(camera);
    eTestEnv::saveScreenshot(frame, "variables_window_frame_camera");

    // Saved, changed, opened again: the device gets the saved value back.
    const wxString file = wxString::FromUTF8((documents + "/camera.kvqp").c_str());
    // The answer is queued before the command, because the file prompt takes it while the event is
    // being processed.
    testPrompt().pushText(file);
    // Sending the tool's event directly runs the command as a click would, without needing the
    // mouse.
    wxCommandEvent save(wxEVT_TOOL, variablesSaveId);
    camera->GetEventHandler()->ProcessEvent(save);
    ASSERT_EQ(testPrompt().count(), 1u);
    ASSERT_EQ(testPrompt().last().choices.size(), 2u);
    EXPECT_EQ(testPrompt().last().choices[1], "Camera.kvqp");
    testPrompt().clear();
    // Moves the value away from the saved 120, so that opening the file has something to bring
    // back.
    cameraGrid->ChangePropertyValue(cameraGrid->GetPropertyByName("cameraTempMin"), wxVariant(10L));
    eTestEnv::pumpEvents(50);
    testPrompt().pushText(file);
    wxCommandEvent openTool(wxEVT_TOOL, variablesOpenId);
    camera->GetEventHandler()->ProcessEvent(openTool);
    eTestEnv::pumpEvents(100);
    testPrompt().clear();
    const eMemoryMapVarEntry* min = g_memoryMap.getVar("zdx", "cameraTempMin");
    EXPECT_EQ(min->getRaw(), 120);
    // The device stores the high byte first: 0 and 120 give 0 * 256 + 120 = 120.
    EXPECT_EQ(device.image[size_t(min->offset)] << 8 | device.image[size_t(min->offset) + 1], 120);
}

} // namespace
