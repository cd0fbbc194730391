/*
 * Shows the subtables of one parameter block as tabs, with the selected tab's window filling the
 * pane below the strip. buildTabs creates the windows hidden and gives them to the strip;
 * onTabChanged puts the selected one into the sizer and makes it current. refreshPane drops the
 * tabs and builds new ones, so a raw tab pointer must not be kept across it. View mode and tool
 * states belong to the pane and its toolbar and are applied again to the new tabs.
 */
#include "full/tables/child_table.h"

#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "foundation/icon_registry.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"
#include "ui/table3d/graph_2d.h"
#include "ui/table3d/graph_3d.h"
#include "ui/table3d/table3d_tab.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

// Tabs are child windows of the pane: the last holder destroys the window, unless the pane
// is already taking its children down.
std::shared_ptr<eTable3DTab> makeTableTab(eChildTable3D* pane, eParamBlock* block, int32_t index)
{
    return std::shared_ptr<eTable3DTab>(new eTable3DTab(pane, pane, block, index), [](eTable3DTab* t) {
        if (!t->IsBeingDeleted())
            t->Destroy();
    });
}

eChildTable3D::eChildTable3D(wxWindow* parent, eParamBlock* block) : eChildTable(parent, "Table"), block(block)
{
    title = block ? block->name : wxString();
    icon = theIconRegistry.getIcon("table3d");
    SetWindowStyle(GetWindowStyle() | wxWANTS_CHARS);
    createTools();
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    mainSizer = new wxBoxSizer(wxVERTICAL);
    createCaption(mainSizer);
    mainSizer->Add(toolbar, 0, wxEXPAND);
    SetSizer(mainSizer);

    tabs = new eTabWindow(this, this, "Subtable", false);
    if (block && block->subTableCount == 1)
        tabs->Hide();
    // The strip's limit is the block's subtable count, but at least 1: a count of 0 or no block
    // still gives 1.
    tabs->maxTabs = unsigned(block ? std::max(block->subTableCount, 1) : 1);
    mainSizer->Add(tabs, 0, wxEXPAND);
    // A new pane starts split vertically, as its pressed tool shows.
    viewMode = viewSplitVertically;
    buildTabs();
    refreshPane();
    if (current)
        SetMinSize(current->GetSize());
    updateToolsAndSize();
    Layout();
}

eChildTable3D::~eChildTable3D()
{
    // The tabs are children of the pane; the strip's shared pointers must not outlive them.
    current.reset();
}

std::shared_ptr<eTable3DTab> eChildTable3D::tabOf(const eTabData& data) const
{
    // The cast is unchecked, so the strip may hold nothing but tabs of this type. Null data stays
    // null, which is why callers test the result.
    return std::static_pointer_cast<eTable3DTab>(data);
}

int32_t eChildTable3D::getSubtableIndex() const { return current ? current->getSubtableIndex() : 0; }

bool eChildTable3D::current3D() const { return current && current->getModel().getRowCount() > 1; }

void eChildTable3D::buildTabs()
{
    if (!block)
        return;
    const int32_t n = block->countUsedSubTables();
    for (int32_t i = 0; i < n; i++) {
        auto tab = makeTableTab(this, block, i);
        tab->Hide();
        const wxString name = tab->getTable() ? tab->getTable()->getDisplayName() : wxString("default");
        tabs->addTab(name, tab, true);
    }
    tabs->setHighlightedIndex(0);
}

// A tab's position in the strip is its subtable index. If the second of three tabs goes, the third
// moves from index 2 to 1 and must be pointed at that subtable.
void eChildTable3D::renumberTabs()
{
    const auto& all = tabs->getTabs();
    for (size_t i = 0; i < all.size(); i++)
        if (auto t = tabOf(all[i]->getData()))
            t->setSubTable(int32_t(i));
}

void eChildTable3D::refreshPane()
{
    // Read first, because the splitter that knows the sash position is released below.
    const int sash = current ? current->GetSashPosition() : 0;
    if (current) {
        eTableModel& m = current->getModel();
        // Six columns and eight rows give (6 + 2) * 16 = 128 by 8 * 12 + 24 = 120 pixels; an empty
        // table counts as one row.
        SetMinSize(wxSize((m.getColumnCount() + 2) * 16, std::max(m.getRowCount(), 1) * 12 + 24));
        current->getGrid()->updateVirtualSize();
        mainSizer->Detach(current.get());
    }
    // Both the pane and the strip hold the tabs, so both must let go before the old windows can be
    // destroyed.
    current.reset();
    tabs->removeAllTabs();
    buildTabs();
    mainSizer->Layout();
    for (eTab* t : tabs->getTabs())
        if (auto tab = tabOf(t->getData()))
            applyViewMode(*tab);
    // buildTabs does not set current itself; that is left to onTabChanged, and without a block
    // there is no tab at all.
    if (!current)
        return;
    // Restored after applyViewMode, which may place the sash itself. On the first build the saved
    // value is 0 and the mode's own position stands.
    if ((viewMode == viewSplitVertically || viewMode == viewSplitHorizontally) && sash > 0)
        current->SetSashPosition(sash);
    passToolStates(*current);
}

void eChildTable3D::passToolStates(eTable3DTab& tab)
{
    tab.getGrid()->setFollowCursor(toolbar->GetToolState(childTableFollowCursorId));
    tab.getGrid()->setAutomodify(toolbar->GetToolState(childTableAutomodifyId));
    tab.getGraph3D()->setTopView(toolbar->GetToolState(childTableGraphViewId));
}

void eChildTable3D::updateValues()
{
    if (current)
        current->getModel().updateValueRange();
}

void eChildTable3D::onRefreshTimer()
{
    tabs->setHighlightedIndex(0);
    // While following the cursor, each timer tick brings the pane back to the first subtable if
    // another one is selected.
    if (toolbar->GetToolState(childTableFollowCursorId) && !tabs->getTabs().empty() &&
        tabs->getSelectedIndex() != 0)
        tabs->selectTabAt(0, false);
    Refresh(true);
}

void eChildTable3D::fitToContents()
{
    for (int id : {childTableTableOnlyId, childTableGraphOnlyId, childTableSplitVerticallyId,
                   childTableSplitHorizontallyId})
        toolbar->ToggleTool(id, false);
    viewMode = viewSplitVertically;
    toolbar->ToggleTool(childTableSplitVerticallyId, true);
    // The view mode holds for the whole pane, so the hidden tabs are split too, not just the
    // current one.
    for (eTab* t : tabs->getTabs())
        if (auto tab = tabOf(t->getData()))
            splitVertically(*tab, true);
    resizeForView(viewSplitVertically, -1, -1, true);
}

void eChildTable3D::onActivate(wxActivateEvent& event) { setActive(event.GetActive()); }

void eChildTable3D::onTabChanged(unsigned, eTabData data, bool programmatic)
{
    auto next = tabOf(data);
    if (!next)
        return;
    // Keeps the old tab alive after current is overwritten; its sash position is still needed
    // below.
    std::shared_ptr<eTable3DTab> previous = current;
    bool frozen = false;
    if (!programmatic && previous && previous != next) {
        mainSizer->Detach(previous.get());
        previous->Freeze();
        previous->Hide();
        frozen = true;
    }
    current = next;
    const wxSize client = GetClientSize();
    if (client.x > 0 && client.y > 0)
        current->SetSize(client);
    // A programmatic change skips this; refreshPane passes the states itself once the tabs are
    // rebuilt.
    if (!programmatic)
        passToolStates(*current);
    current->Freeze();
    // A window may be in the sizer only once, and a tab selected again can still be there.
    if (!mainSizer->GetItem(current.get()))
        mainSizer->Add(current.get(), 1, wxEXPAND);
    current->Show();
    Layout();
    if (frozen) {
        // The old tab's sash position is carried over so the split does not jump between
        // subtables. The layout comes first because a splitter limits the position to its present
        // size.
        if (!(previous->GetWindowStyle() & wxSP_NOSASH)) {
            Layout();
            current->SetSashPosition(previous->GetSashPosition());
        }
        previous->Thaw();
    }
    current->Thaw();
}
