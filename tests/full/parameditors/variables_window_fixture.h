/*
 * Gives each test a connected simulated device whose memory starts as a copy of our image, and a
 * shown frame to open panes in. SetUp loads the definition, connects, sends the whole
 * configuration and then points the pane's writes and the undo manager at the rig's transport. A
 * test opens a pane by its path, edits through the grid and compares ourBytes with deviceBytes to
 * see that both sides took the change. The link and the undo transport are global, so the previous
 * ones are saved and put back in TearDown.
 */
#pragma once
// The variables pane's fixture: the small definition of every row kind, the simulated device
// connected and holding our image, the pane's writes and the undo restores on it, a channel
// dictionary, and a shown frame for panes.
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/image_test_support.h"
#include "full/parameditors/variables_window.h"
#include "model/projectitems/undo_history.h"
#include "foundation/icon_registry.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/test_operand_parser.h"
#include "support/variables/variables_fixture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <vector>

class VariablesPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        ASSERT_TRUE(eVariablesFixture::load());
        ASSERT_TRUE(rig.connect());
        // Sent before the pane's link is set, so both images agree at the start and a later
        // difference comes from the test.
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        rig.comm.setConnected(true);
        previousLink = setVariablesLink({&rig.comm, &rig.transport});
        previousUndoTransport = g_undoManager.setTransport(&rig.transport);
        g_memoryMap.undoManager.clear();
        g_undoManager.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "Variables", wxDefaultPosition, wxSize(600, 900));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->Show();
    }
    void TearDown() override
    {
        // The frame and its panes go first, while the link and the definition they use are still
        // in place.
        if (frame)
            frame->Destroy();
        eTestEnv::pumpEvents(20);
        setVariablesLink(previousLink);
        g_undoManager.setTransport(previousUndoTransport);
        g_undoManager.clear();
        g_configTree.clear();
        eTestDefinition reset;
        testPrompt().clear();
    }
    eVariablesWindow* open(const wxString& path = "Fixture/General")
    {
        // The result is null when the path gives no pane of this type, which callers have to
        // assert.
        auto* pane = dynamic_cast<eVariablesWindow*>(eMainTreeView::createPane(frame, "Variables", path));
        if (pane) {
            frame->GetSizer()->Add(pane, 1, wxEXPAND);
            frame->Layout();
            eTestEnv::pumpEvents(50);
        }
        return pane;
    }
    // The device's copy of a variable's bytes.
    std::vector<uint8_t> deviceBytes(const char* id, int count, int displacement = 0) const
    {
        const int32_t at = eVariablesFixture::variable(id)->offset + displacement;
        // The device's image is indexed by the same offsets as ours.
        return std::vector<uint8_t>(device.image.begin() + at, device.image.begin() + at + count);
    }
    std::vector<uint8_t> ourBytes(const char* id, int count, int displacement = 0) const
    {
        const uint8_t* p = eVariablesFixture::variable(id)->dataPointer(displacement);
        return std::vector<uint8_t>(p, p + count);
    }
    static wxString lastStep()
    {
        const int n = g_undoManager.stepCount();
        return n > 0 ? g_undoManager.stepName(n - 1) : wxString();
    }

    eTestImageLogLink logLink;
    eFullDeviceRig rig;
    // Built from the rig's device, so it has to be declared after the rig.
    eSimDeviceImage device{rig.device};
    eTestOperandParser parser;
    eVariablesLink previousLink;
    eTransport* previousUndoTransport = nullptr;
    wxFrame* frame = nullptr;
};
