// The pane factory's path rules, the pane openers and the pane chooser driven by typing, on a
// fixture configuration and a log map of 300 channels.
#include "model/configtreestructure/config_tree_support.h"
#include "model/logmap/log_map_test_support.h"
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/choose_pane_type.h"
#include "full/mdi/container_pane.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/dialog_sizing.h"
#include "foundation/ui_utilities.h"
#include "support/trace_capture.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>

namespace {

// 30 groups of 10 channels; "Engine" holds rpm, "Cooling" oil temperature, "Lube" oil
// pressure and a water temperature (oil and temp in two different names).
std::string channels()
{
    // Engine and Lube have two named channels and eight fillers each, and the 28 banks add 280,
    // which makes 300. The filler names contain neither "rpm", "oil" nor "temp", so the typing
    // tests match the named channels alone.
    std::string text = R"(<group name="Engine"><symbol name="rpm" type="u8"/><symbol name="oilTemp" type="u8"/>)";
    for (int i = 0; i < 8; ++i)
        text += "<symbol name='e" + std::to_string(i) + "' type='u8'/>";
    text += R"(</group><group name="Lube"><symbol name="oilPress" type="u8"/><symbol name="waterTemp" type="u8"/>)";
    for (int i = 0; i < 8; ++i)
        text += "<symbol name='l" + std::to_string(i) + "' type='u8'/>";
    text += "</group>";
    for (int g = 0; g < 28; ++g) {
        text += "<group name='Bank " + std::to_string(g) + "'>";
        for (int i = 0; i < 10; ++i)
            text += "<symbol name='b" + std::to_string(g) + "_" + std::to_string(i) + "' type='u8'/>";
        text += "</group>";
    }
    return text;
}

// Fixture with a real container window, its splitter and one empty desktop, over a small
// configuration and the channels above. Tests call the pane factory and openers directly, or drive
// a chooser dialog through the static helpers, which read its tree and send key strokes to its
// filter box.
class PaneChooser : public ConfigTreeTest {
protected:
    void SetUp() override
    {
        ConfigTreeTest::SetUp();
        g_adapterManager.deleteAdapters();
        theUnitTable.firmwareConfigVersion = 84;
        g_logMapFamily = {};
        // The window names differ from the labels so that a test can tell which one a path uses.
        // The variable rpmLimit lets the block "Limits" be found by its content, as its label has
        // no "rpm".
        ASSERT_TRUE(load(definition("<configuration><item name='Engine' scope='engine' icon='engine'>"
                                    "<paramblock name='Limits' windowName='limitsWindow'>"
                                    "<variable id='rpmLimit' type='u8'/></paramblock>"
                                    "<group name='Calibration'><table name='Ignition' windowName='ignitionMap' "
                                    "id='ignition' type='u8' width='2' height='2'/></group>"
                                    "</item></configuration>")));
        ASSERT_TRUE(loadDefinition(definitionWith(channels())));
        ASSERT_EQ(g_logMap.getChannelCount() >= 300, true);
        container = new eContainerWindow(nullptr, wxID_ANY, "chooser", wxPoint(0, 0), wxSize(900, 900));
        // The same window under its base type, for the code that needs a plain frame.
        frame = container;
        container->createGridSplitter();
        splitter = container->getSplitter();
        splitter->SetSize(0, 0, 880, 840);
        // The factory reads the splitter member when it is called, so the fixture must outlive the
        // container; TearDown destroys the window while the fixture still exists.
        container->setPaneFactory([this](const wxString& kind, const wxString& path) {
            return eMainTreeView::createPane(splitter, kind, path);
        });
        splitter->layout().addEmptyDesktop(0, "One");
        frame->Show();
        splitter->activateDesktop(0);
        eTestEnv::pumpEvents(30);
    }
    void TearDown() override
    {
        // The manager is global and outlives the windows, so it forgets the panes before they are
        // destroyed. The null checks below cover a SetUp that ended early at a failed ASSERT.
        theChildrenManager.clearPanes();
        if (splitter)
            splitter->removeAllDesktops();
        if (frame)
            frame->Destroy();
        // Destroy() on a top-level window is carried out later by the event loop, so events are
        // pumped to let the frame go before the next test.
        eTestEnv::pumpEvents(20);
        loadDefinition(definitionWith(""));
        theUnitTable.firmwareConfigVersion = 0;
        ConfigTreeTest::TearDown();
    }

    // The labels shown, indented by depth.
    static void collect(wxTreeCtrl* tree, const wxTreeItemId& parent, int depth, std::vector<std::string>& out)
    {
        // Each level of the recursion needs its own cookie, as it holds the position among one
        // parent's children. Children of collapsed items are listed too, and the root's own label
        // is left out.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie)) {
            out.push_back(std::string(size_t(depth) * 2, ' ') + tree->GetItemText(c).utf8_string());
            collect(tree, c, depth + 1, out);
        }
    }
    static std::vector<std::string> shown(eChoosePaneType& dialog)
    {
        std::vector<std::string> out;
        collect(dialog.getTree(), dialog.getTree()->GetRootItem(), 0, out);
        return out;
    }
    static std::string selected(eChoosePaneType& dialog)
    {
        const wxTreeItemId item = dialog.getTree()->GetSelection();
        return item.IsOk() ? dialog.getTree()->GetItemText(item).utf8_string() : "none";
    }
    static void type(eChoosePaneType& dialog, const char* text)
    {
        // Simulated keys go to the window with the focus, so the box takes it first. The change
        // made by Clear() is handled before typing starts, and the longer pump afterwards lets the
        // keys arrive and the filter apply.
        dialog.getFilterBox()->SetFocus();
        dialog.getFilterBox()->Clear();
        eTestEnv::pumpEvents(30);
        wxUIActionSimulator sim;
        sim.Text(text);
        eTestEnv::pumpEvents(150);
    }
    static void press(eChoosePaneType& dialog, int key)
    {
        // Navigation keys are sent to the filter box, not to the tree, so the box must pass them
        // on. Its text stays, so the filtered tree does too.
        dialog.getFilterBox()->SetFocus();
        wxUIActionSimulator sim;
        sim.Char(key);
        eTestEnv::pumpEvents(60);
    }

    wxFrame* frame = nullptr;
    eGridSplitterWindow* splitter = nullptr;
    eContainerWindow* container = nullptr;
    eTestLogMapHost host;
};

TEST_F(PaneChooser, FactoryFollowsThePathRulesOfEachKind)
{
    struct Case {
        const char* kind;
        const char* path;
        bool made;
        const char* trace;
    };
    // A trace text must appear in the output; an empty one demands that no message about a
    // paramblock came. The path "nopath" is refused for both Table and Variables, but only Table
    // reports it. "Lube" is a log group of the fixture, "Nowhere" neither a group nor a fixed
    // window.
    const Case cases[] = {
        {"TextLog", "Custom 2", true, ""},
        {"TextLog", "Lube", true, ""},
        {"TextLog", "Nowhere", false, ""},
        {"Table", "nopath", false, "syntax error in paramblock path 'nopath'."},
        {"Variables", "nopath", false, ""},
        {"Table", "Engine/none", false, "Could not find paramblock for 'Engine' / 'none'."},
        {"Table", "Engine/ignitionMap", true, ""},
        {"Variables", "Engine/limitsWindow", true, ""},
        {"Editor", "", false, ""},
        {"Gauge", "rpm", false, ""},
        {"", "", false, ""},
        {"GraphLog", "", true, ""},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a message from an earlier case cannot satisfy this
        // one.
        eTraceCapture trace;
        eContainerPane* pane = eMainTreeView::createPane(splitter, c.kind, c.path);
        const std::string traced = trace.text();
        EXPECT_EQ(pane != nullptr, c.made) << c.kind << " " << c.path;
        if (*c.trace)
            EXPECT_NE(traced.find(c.trace), std::string::npos) << traced;
        else
            EXPECT_EQ(traced.find("paramblock"), std::string::npos) << traced;
        if (!pane)
            continue;
        EXPECT_EQ(pane->windowTypeName(), c.kind);
        EXPECT_EQ(pane->itemPath(), c.path);
        pane->Destroy();
    }
}

TEST_F(PaneChooser, OpenPaneActivatesAnExistingPaneElseAddsOneAtTheEnd)
{
    eContainerPane* first = eMainTreeView::openPane(*container, theChildrenManager, "GraphLog", "");
    ASSERT_NE(first, nullptr);
    eContainerPane* second = eMainTreeView::openPane(*container, theChildrenManager, "TextLog", "Custom 1");
    ASSERT_NE(second, nullptr);
    // The log opened second was the newer pane, so getting the first pointer back and finding it
    // active shows that the existing pane was reused.
    EXPECT_EQ(eMainTreeView::openPane(*container, theChildrenManager, "GraphLog", ""), first);
    EXPECT_EQ(theChildrenManager.findActivePane(), first);
    EXPECT_EQ(eMainTreeView::openPane(*container, theChildrenManager, "Editor", ""), nullptr);
    std::vector<eContainerPane*> panes;
    container->collectCurrentPanes(panes);
    // Two panes in the order they were opened: neither the repeated request nor the refused
    // "Editor" added one.
    EXPECT_EQ(panes, (std::vector<eContainerPane*>{first, second}));
}

TEST_F(PaneChooser, TypingFiltersByLabelAndContent)
{
    eChoosePaneType dialog(frame, wxSize(400, 700));
    dialog.Show();
    dialog.applyFilter(wxString());
    eTestEnv::pumpEvents(50);
    const int total = int(dialog.getTree()->entries().size());
    EXPECT_EQ(dialog.GetTitle(), wxString::Format("Select pane [showing %i of %i]", total, total));

    type(dialog, "rpm");
    // The count includes the categories shown as parents: Engine, Limits, Log, Diagnostics and the
    // log group Engine make 5. The last one matches through its channel rpm.
    EXPECT_EQ(dialog.GetTitle(), "Select pane [showing 5 of " + std::to_string(total) + "]");
    EXPECT_EQ(shown(dialog), (std::vector<std::string>{"Engine", "  Limits", "Log", "  Diagnostics", "    Engine"}))
        << dialog.GetTitle();
    eTestEnv::saveScreenshot(&dialog, "pane_chooser_rpm");

    type(dialog, "temp oil");
    // The order of the words does not matter, but one name must hold them all: Engine has oilTemp,
    // while Lube has oilPress and waterTemp and is left out.
    EXPECT_EQ(shown(dialog), (std::vector<std::string>{"Log", "  Diagnostics", "    Engine"}));

    // A category's name shows the whole category.
    type(dialog, "calibration");
    EXPECT_EQ(shown(dialog), (std::vector<std::string>{"Engine", "  Calibration", "    Ignition"}));
    // The selection goes to the entry that matched, not to its parent Engine, which is shown
    // first.
    EXPECT_EQ(selected(dialog), "Calibration");
    // OK on a category toggles it and the dialog stays.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.GetEventHandler()->ProcessEvent(ok);
    EXPECT_FALSE(dialog.getTree()->IsExpanded(dialog.getTree()->GetSelection()));
    EXPECT_TRUE(dialog.IsShown());
    // The second OK opens the category again, which the key steps below need: Down has to reach
    // Ignition inside it.
    dialog.GetEventHandler()->ProcessEvent(ok);
    EXPECT_TRUE(dialog.getTree()->IsExpanded(dialog.getTree()->GetSelection()));

    // Down on the last item stays; Page Up near the top selects the first.
    press(dialog, WXK_DOWN);
    EXPECT_EQ(selected(dialog), "Ignition");
    press(dialog, WXK_DOWN);
    EXPECT_EQ(selected(dialog), "Ignition");
    press(dialog, WXK_PAGEUP);
    EXPECT_EQ(selected(dialog), "Engine");
    dialog.Hide();
}

TEST_F(PaneChooser, ModalChooserSizeAndItsResults)
{
    for (const double dpi : {1.0, 1.5}) {
        useScreenDpi(unsigned(96 * dpi));
        struct Seen {
            wxSize size;
            bool layoutOk = false;
        } seen;
        // Cancel adds nothing.
        wxTheApp->CallAfter([&] {
            // Queued before choosePaneType() because that call blocks in the dialog's own event
            // loop, which then runs this code. The captured locals stay valid, since the call
            // returns before they go out of scope.
            eChoosePaneType* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                    if ((dialog = dynamic_cast<eChoosePaneType*>(w)))
                        break;
            ASSERT_NE(dialog, nullptr);
            seen.size = dialog->GetSize();
            EXPECT_LAYOUT_OK(dialog);
            eTestEnv::saveScreenshot(dialog, "pane_chooser_dpi_" + std::to_string(int(dpi * 10)));
            dialog->EndModal(wxID_CANCEL);
        });
        const ePaneChoice cancelled = choosePaneType(frame);
        EXPECT_EQ(cancelled.kind, "");
        EXPECT_EQ(cancelled.path, "");
        // The width follows the screen scale, 400 or 600. The height does not: it is the frame's
        // client height less 150, but at least 600, so a client height of 800 gives 650 and one of
        // 700 gives 600.
        EXPECT_EQ(seen.size, wxSize(int(400 * dpi), std::max(600, frame->GetClientSize().y - 150)));

        // Typing and Enter on an entry gives its kind and path.
        wxTheApp->CallAfter([&] {
            eChoosePaneType* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if ((dialog = dynamic_cast<eChoosePaneType*>(w)))
                    break;
            ASSERT_NE(dialog, nullptr);
            // ChangeValue() sends no text event, so the filter is applied by hand. It takes its
            // words from the box, not from the argument, which is empty here.
            dialog->getFilterBox()->ChangeValue("ignition");
            dialog->applyFilter(wxString());
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog->GetEventHandler()->ProcessEvent(ok);
        });
        const ePaneChoice chosen = choosePaneType(frame);
        // OK on an entry closes the dialog, unlike on a category. The path has the window name
        // ignitionMap although the filter matched the label.
        EXPECT_EQ(chosen.kind, "Table");
        EXPECT_EQ(chosen.path, "Engine/ignitionMap");
    }
    // The screen scale is global, so the override is removed first and the scale then worked out
    // afresh for later tests.
    clearDisplayOverride();
    initDpiScale();
}

} // namespace
