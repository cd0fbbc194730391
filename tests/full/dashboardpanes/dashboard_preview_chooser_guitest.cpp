// A display device's definition (an item "ZDX") offers the preview in the pane chooser; taking
// it opens the preview pane. A display item of another name ("Display", scope "zdx") carries it
// in the display family, or where the definition holds dashboard pages (not in these fixtures).
#include "model/configtreestructure/config_tree_support.h"
#include "model/logmap/log_map_test_support.h"
#include "full/childrenmanager/children_manager.h"
#include "full/dashboardpanes/dashboard_preview.h"
#include "full/mdi/choose_pane_type.h"
#include "full/mdi/container_window.h"
#include "full/mdi/main_tree_view.h"
#include "model/projectitems/adapter_manager.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "ui/emulator/dashboard_emulator.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/app.h>
#include <wx/button.h>

#include <vector>

namespace {

// The adapters, the definition and the version in the unit table are globals that outlive a test.
// SetUp therefore loads a configuration with one item named ZDX, and TearDown puts back an empty
// definition and version 0. The tests use splitter as the parent for panes they create themselves.
class PreviewChooser : public ConfigTreeTest {
protected:
    void SetUp() override
    {
        ConfigTreeTest::SetUp();
        g_adapterManager.deleteAdapters();
        theUnitTable.firmwareConfigVersion = 84;
        g_logMapFamily = {};
        ASSERT_TRUE(load(definition("<configuration><item name='ZDX' scope='zdx' icon='dash_page'>"
                                    "<paramblock name='Display' windowName='displayWindow'>"
                                    "<variable id='brightness' type='u8'/></paramblock></item></configuration>")));
        ASSERT_TRUE(loadDefinition(definitionWith("<group name='Engine'><symbol name='rpm' type='u8'/></group>")));
        container = new eContainerWindow(nullptr, wxID_ANY, "chooser", wxPoint(0, 0), wxSize(1000, 800));
        container->createGridSplitter();
        splitter = container->getSplitter();
        splitter->SetSize(0, 0, 980, 760);
        // The lambda reads splitter through this when a pane is asked for, not when it is
        // installed. The fixture must therefore outlive the container's use of the factory, and
        // TearDown destroys the container for that reason too.
        container->setPaneFactory([this](const wxString& kind, const wxString& path) {
            return eMainTreeView::createPane(splitter, kind, path);
        });
        splitter->layout().addEmptyDesktop(0, "One");
        container->Show();
        splitter->activateDesktop(0);
        eTestEnv::pumpEvents(30);
    }
    void TearDown() override
    {
        theChildrenManager.clearPanes();
        // A failed ASSERT in SetUp skips the test body but not TearDown, so both pointers can
        // still be null here. Panes go first, then the desktops, then the window round them.
        if (splitter)
            splitter->removeAllDesktops();
        if (container)
            container->Destroy();
        // Destroy on a top-level window leaves the deletion to the event loop, so events are
        // pumped before the globals are replaced.
        eTestEnv::pumpEvents(20);
        loadDefinition(definitionWith(""));
        theUnitTable.firmwareConfigVersion = 0;
        ConfigTreeTest::TearDown();
    }
    eGridSplitterWindow* splitter = nullptr;
    eContainerWindow* container = nullptr;
    eTestLogMapHost host;
};

TEST_F(PreviewChooser, TheChooserOpensThePreview)
{
    // choosePaneType below does not return until its dialog is answered, so the steps that answer
    // it are queued first and run from the dialog's event loop. An ASSERT in here leaves the
    // lambda, not the test.
    wxTheApp->CallAfter([] {
        eChoosePaneType* dialog = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if ((dialog = dynamic_cast<eChoosePaneType*>(w)))
                break;
        ASSERT_NE(dialog, nullptr);
        // ChangeValue sends no text event, so the filter is applied by the explicit call that
        // follows.
        dialog->getFilterBox()->ChangeValue("dashboard preview");
        dialog->applyFilter(wxString());
        EXPECT_GE(dialog->getShownCount(), 1);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
    });
    const ePaneChoice chosen = choosePaneType(container);
    EXPECT_EQ(chosen.kind, "DashboardPreview");
    eContainerPane* pane = eMainTreeView::openPane(*container, theChildrenManager, chosen.kind, chosen.path);
    eTestEnv::pumpEvents(50);
    auto* preview = dynamic_cast<eDashboardPreview*>(pane);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->emulationRunning());
    EXPECT_LAYOUT_OK(preview);
    // A second preview starts no second emulation thread.
    const int started = g_dashboardEmulator.threadsStarted();
    eContainerPane* again = eMainTreeView::createPane(splitter, "DashboardPreview", "");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(g_dashboardEmulator.threadsStarted(), started);
    // This pane came straight from createPane, not through openPane and the children manager, so
    // the test destroys it itself.
    again->Destroy();
    eTestEnv::pumpEvents(20);
}

// The catalogue's entries of a kind, as "parent label/label".
std::vector<wxString> entriesOfKind(const eMainTreeCatalogue& catalogue, const wxString& kind)
{
    std::vector<wxString> out;
    // A root entry has no parent to look up and comes out as "/label"; catalogueRoot must not be
    // used as an index. The block Screen under the item Display gives "Display/Screen".
    for (const eMainTreeEntry& e : catalogue.entries)
        if (e.kind == kind)
            out.push_back((e.parentIndex == catalogueRoot ? wxString() : catalogue.entries[e.parentIndex].label) + "/" +
                          e.label);
    return out;
}

TEST_F(PreviewChooser, ADisplayItemOfAnotherNameCarriesThePreviewInTheDisplayFamily)
{
    ASSERT_TRUE(load(definition("<configuration><item name='General' scope='general' icon='settings'>"
                                "<paramblock name='Setup' windowName='setupWindow'>"
                                "<variable id='mode' type='u8'/></paramblock></item>"
                                "<item name='Display' scope='zdx' icon='dash_page'>"
                                "<paramblock name='Screen' windowName='displayWindow'>"
                                "<variable id='brightness' type='u8'/></paramblock></item></configuration>")));
    // The loop changes the global memory map. Its checks are non-fatal, so the line that restores
    // this value is reached even when one of them fails.
    const uint8_t before = g_memoryMap.dashboardFamily;
    struct Case {
        uint8_t dashboardFamily;
        std::vector<wxString> previews;
    };
    // Family 0 must offer no preview for an item that is merely named Display, family 1 exactly
    // one below it. A new catalogue per case keeps the entries of the first out of the second.
    for (const Case& c : {Case{0, {}}, Case{1, {"Display/Dashboard Preview"}}}) {
        SCOPED_TRACE(int(c.dashboardFamily));
        g_memoryMap.dashboardFamily = c.dashboardFamily;
        eMainTreeCatalogue catalogue;
        catalogue.build();
        EXPECT_EQ(entriesOfKind(catalogue, "DashboardPreview"), c.previews);
        // The display item's own blocks stay under it either way.
        EXPECT_EQ(entriesOfKind(catalogue, "Variables"),
                  (std::vector<wxString>{"General/Setup", "Display/Screen"}));
    }
    g_memoryMap.dashboardFamily = before;
}

} // namespace
