// The table pane's subtable strip: new, duplicate, delete, rename and move become the
// subtable operations, each checked for table memory first.
#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/subtables.h"
#include "full/tables/child_table.h"
#include "ui/tabs/tab_window.h"
#include "ui/table3d/table3d_tab.h"

#include <wx/sizer.h>

namespace {
// The strip's menu stops at the block's count; a call past it would make a tab of no subtable.
bool hasFreeSubtable(const eParamBlock* block) { return block && block->countUsedSubTables() < block->subTableCount; }
} // namespace

bool eChildTable3D::canAddTab() { return hasFreeSubtable(block) && checkNewSubtableMemory(*block, "New Subtable"); }

eTabData eChildTable3D::onTabAdded(unsigned, wxString& name)
{
    lastUndo = std::make_unique<eChildTable3DUndo>();
    name = makeDefaultSubtableName(*block);
    const int32_t index = newSubTable(*block, name, lastUndo.get());
    auto tab = makeTableTab(this, block, index);
    applyViewMode(*tab);
    return tab;
}

bool eChildTable3D::canDuplicateTab(unsigned, eTabData data)
{
    auto tab = tabOf(data);
    return hasFreeSubtable(block) && tab && checkDuplicateSubtableMemory(*block, tab->getSubtableIndex(), "Duplicate Subtable");
}

eTabData eChildTable3D::onTabDuplicated(unsigned, eTabData data, wxString& name)
{
    auto source = tabOf(data);
    lastUndo = std::make_unique<eChildTable3DUndo>();
    name = makeDefaultSubtableName(*block);
    const int32_t index = duplicateSubTable(*block, source ? source->getSubtableIndex() : 0, name, lastUndo.get());
    auto tab = makeTableTab(this, block, index);
    applyViewMode(*tab);
    return tab;
}

void eChildTable3D::onTabClosing(unsigned, eTabData data)
{
    auto tab = tabOf(data);
    if (!tab)
        return;
    lastUndo = std::make_unique<eChildTable3DUndo>();
    deleteSubTable(*block, tab->getSubtableIndex(), lastUndo.get());
    if (tab == current) {
        mainSizer->Detach(current.get());
        current->Hide();
    }
}

void eChildTable3D::onTabClosed(unsigned, eTabData)
{
    renumberTabs();
    tabs->setHighlightedIndex(0);
}

bool eChildTable3D::canRenameTab(unsigned, eTabData data, const wxString& name)
{
    auto tab = tabOf(data);
    return block && tab && checkRenameSubtable(*block, tab->getSubtableIndex(), name, "Rename Subtable");
}

void eChildTable3D::onTabRenamed(unsigned, eTabData data, const wxString& name, bool continuation)
{
    auto tab = tabOf(data);
    if (!tab)
        return;
    if (!continuation)
        lastUndo = std::make_unique<eChildTable3DUndo>();
    renameSubTable(*block, tab->getSubtableIndex(), name, continuation ? nullptr : lastUndo.get(), !continuation);
}

void eChildTable3D::moveTab(const eTabData& data, bool left)
{
    auto tab = tabOf(data);
    if (!tab)
        return;
    lastUndo = std::make_unique<eChildTable3DUndo>();
    if (left)
        moveSubTableLeft(*block, tab->getSubtableIndex(), lastUndo.get());
    else
        moveSubTableRight(*block, tab->getSubtableIndex(), lastUndo.get());
    renumberTabs();
    tabs->setHighlightedIndex(0);
}

void eChildTable3D::onTabMovedLeft(unsigned, eTabData data) { moveTab(data, true); }

void eChildTable3D::onTabMovedRight(unsigned, eTabData data) { moveTab(data, false); }
