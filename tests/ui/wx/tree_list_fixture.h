/*
 * Turns what the control does into a list of strings a test can compare. A test calls build()
 * first; from then on each bound event adds its label and item text to the log, then asks veto
 * whether to refuse it. Tests clear the log just before the step they check and replace veto to
 * refuse a kind of event. TearDown() may be called early, so one test can build several trees in
 * turn.
 */
#pragma once
// A frame holding a tree list control with the three columns of the project tree, and a
// log of the tree events it sends.
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

class TreeListFixture : public ::testing::Test {
protected:
    void build(long style, wxSize size = wxSize(460, 320), bool columns = true)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(600, 500));
        tree = new wxTreeListCtrl2(frame, wxID_ANY, wxPoint(0, 0), size, style);
        tree->SetSize(size);
        if (columns) {
            tree->AddColumn("Name", 200);
            tree->AddColumn("Formula", 150);
            tree->AddColumn("Details", 100);
        }
        const std::vector<std::pair<wxEventTypeTag<wxTreeEvent>, const char*>> kinds = {
            {wxEVT_TREE_SEL_CHANGING, "changing"},     {wxEVT_TREE_SEL_CHANGED, "changed"},
            {wxEVT_TREE_ITEM_EXPANDING, "expanding"},  {wxEVT_TREE_ITEM_EXPANDED, "expanded"},
            {wxEVT_TREE_ITEM_COLLAPSING, "collapsing"}, {wxEVT_TREE_ITEM_COLLAPSED, "collapsed"},
            {wxEVT_TREE_DELETE_ITEM, "delete"},        {wxEVT_TREE_BEGIN_LABEL_EDIT, "begin-edit"},
            {wxEVT_TREE_END_LABEL_EDIT, "end-edit"},   {wxEVT_TREE_ITEM_ACTIVATED, "activated"},
            {wxEVT_TREE_ITEM_RIGHT_CLICK, "right-click"}, {wxEVT_TREE_ITEM_MIDDLE_CLICK, "middle-click"},
            {wxEVT_TREE_ITEM_MENU, "menu"},            {wxEVT_TREE_BEGIN_DRAG, "begin-drag"},
            {wxEVT_TREE_BEGIN_RDRAG, "begin-rdrag"},   {wxEVT_TREE_END_DRAG, "end-drag"},
        };
        for (const auto& [type, name] : kinds) {
            // The handler outlives the list of kinds, so it captures its own copy of the name.
            const std::string label = name;
            tree->Bind(type, [this, label](wxTreeEvent& event) {
                std::string text = label;
                // Events without an item, or with one the control no longer knows, are logged by
                // label alone.
                if (event.GetItem().IsOk() && tree->GetMainWindow()->ToItem(event.GetItem()))
                    text += ":" + std::string(tree->GetItemText(event.GetItem()).utf8_str());
                events.push_back(text);
                // A refused event is vetoed and goes no further; others are skipped, so the
                // control sees them as unhandled.
                if (veto(label, event))
                    event.Veto();
                else
                    event.Skip();
            });
        }
        frame->Show();
    }

    // Safe to repeat, as the pointers are cleared. The log and veto are kept for the next build().
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        frame = nullptr;
        tree = nullptr;
    }

    wxTreeItemId add(const wxTreeItemId& parent, const char* text)
    {
        return tree->AppendItem(parent, wxString::FromUTF8(text));
    }
    std::string text(const wxTreeItemId& id) { return id.IsOk() ? std::string(tree->GetItemText(id).utf8_str()) : "<none>"; }

    wxFrame* frame = nullptr;
    wxTreeListCtrl2* tree = nullptr;
    std::vector<std::string> events;
    std::function<bool(const std::string&, wxTreeEvent&)> veto = [](const std::string&, wxTreeEvent&) { return false; };
};
