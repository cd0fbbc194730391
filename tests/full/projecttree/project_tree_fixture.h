/*
 * Gives each test its own loaded element model, an empty undo history and an empty frame, into
 * which makePane puts the pane after the test has appended what the tree should show. Tests change
 * the model through the kind adapters, then read the tree back with outline, which turns the rows
 * into one comparable string. The undo manager and the display scale outlive a test, so they are
 * cleared or put back here.
 */
#pragma once
// The shipped definition loaded, the icons registered and a frame for one project tree pane;
// helpers that read the rows back as names.
#include "model/memorymap/undo_manager.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/undo_history.h"
#include "foundation/build_settings.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/test_env.h"
#include "support/ui/screen_dpi.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <functional>
#include <initializer_list>
#include <string>

class ProjectTree : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        // The registry outlives a single test, so the icons are registered by the first test only.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        loadShipped();
        g_undoManager.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "Project Tree", wxDefaultPosition, wxSize(1000, 500));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion; the idle pass below deletes it.
        // Both come before the base TearDown, so the pane is gone before the model it shows is
        // taken down.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        supervisorMode = false;
        g_undoManager.clear();
        ElementKinds::TearDown();
    }
    eProjectTreeWindow* makePane()
    {
        auto* pane = new eProjectTreeWindow(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    // The reference cast throws std::bad_cast on a kind of another type instead of yielding null.
    static eGroupAdapter& groups() { return dynamic_cast<eGroupAdapter&>(kind(groupKind)); }
    static eCanbusInputAdapter& inputs() { return dynamic_cast<eCanbusInputAdapter&>(kind(canInputKind)); }

    // Names of the children of row, "name[children]" for rows that have some.
    static std::string outline(wxTreeListCtrl2* tree, const wxTreeItemId& row)
    {
        std::string out;
        wxTreeItemIdValue cookie;
        // The walk ignores expansion, so children of collapsed rows are listed too. Each recursion
        // has its own cookie.
        for (wxTreeItemId c = tree->GetFirstChild(row, cookie); c.IsOk(); c = tree->GetNextChild(row, cookie)) {
            if (!out.empty())
                out += " ";
            out += tree->GetItemText(c, 0).ToStdString();
            if (tree->HasChildren(c))
                out += "[" + outline(tree, c) + "]";
        }
        return out;
    }
    static void select(eProjectTreeWindow* pane, std::initializer_list<const char*> names)
    {
        wxTreeListCtrl2* tree = pane->getTree();
        tree->UnselectAll();
        for (const char* n : names) {
            const wxTreeItemId row = rowNamed(tree, n);
            ASSERT_TRUE(row.IsOk()) << n;
            // The false keeps the rows selected so far, so the names add up to one selection.
            tree->SelectItem(row, wxTreeItemId(), false);
        }
    }
    // The key as the user types it into the tree.
    static void press(eProjectTreeWindow* pane, int key, int modifiers = wxMOD_NONE)
    {
        ASSERT_TRUE(eTestEnv::activateWindow(pane->GetParent()));
        // The simulator sends the key to whatever holds the focus, so the item area must have it,
        // and the events be handled, before Char.
        pane->getTree()->GetMainWindow()->SetFocus();
        eTestEnv::pumpEvents(50);
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        eTestEnv::pumpEvents(150);
    }
    // A collapsed message object "m_engine" with one input, "c_rpm".
    static eCanbusMobAdapter& collapsedEngineObject()
    {
        // Needs both kinds empty, because the lines below address the object and the input as
        // index 0.
        kind(mobKind).appendItem("m_engine", 0);
        inputs().appendItem("c_rpm", 0);
        inputs().setMobIndex(0, 0);
        auto& mobs = dynamic_cast<eCanbusMobAdapter&>(kind(mobKind));
        mobs.setExpanded(0, false);
        return mobs;
    }
    static wxTreeItemId rowNamed(wxTreeListCtrl2* tree, const wxString& name)
    {
        return tree->FindItem(tree->GetRootItem(), name);
    }

    // body once at DPI 1.0 and once at 1.5, each on an emptied frame; the DPI put back after.
    void atBothDpiFactors(const std::function<void(double)>& body)
    {
        for (const double dpi : {1.0, 1.5}) {
            // Gives 96 and 144. The caption height depends on the scale, so it is updated after
            // each change and again after the reset.
            useScreenDpi(unsigned(96 * dpi));
            updateCaptionHeight();
            frame->DestroyChildren();
            frame->SetSizer(new wxBoxSizer(wxVERTICAL));
            body(dpi);
        }
        clearDisplayOverride();
        initDpiScale();
        updateCaptionHeight();
    }

    wxFrame* frame = nullptr;
};

