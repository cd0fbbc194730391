#pragma once
// What the page editor needs of its control tree window: items that carry a node, their
// labels and images, selection, focus, expansion, freezing during rebuilds, label editing,
// and the two size labels beside the tree. The page editor pane implements it.
#include <wx/string.h>

#include <cstdint>

struct eDashboardControlNode;

// An item of the tree; 0 is none.
using eControlTreeItem = intptr_t;

class eIControlTreeView {
public:
    virtual ~eIControlTreeView() = default;

    virtual eControlTreeItem rootItem() = 0;
    // A new last child of parent, or one right after previous (0: the first child).
    virtual eControlTreeItem appendItem(eControlTreeItem parent, const wxString& label, int image,
                                        eDashboardControlNode* node) = 0;
    virtual eControlTreeItem insertItem(eControlTreeItem parent, eControlTreeItem previous, const wxString& label,
                                        int image, eDashboardControlNode* node) = 0;
    virtual void deleteItem(eControlTreeItem item) = 0;
    virtual void deleteChildren(eControlTreeItem item) = 0;
    virtual void setItemText(eControlTreeItem item, const wxString& label) = 0;
    virtual void setItemImage(eControlTreeItem item, int image) = 0;
    virtual void selectItem(eControlTreeItem item, bool select) = 0;
    virtual void unselectAll() = 0;
    virtual bool isSelected(eControlTreeItem item) = 0;
    virtual void setFocusedItem(eControlTreeItem item) = 0;
    virtual void expand(eControlTreeItem item, bool expanded) = 0;
    virtual void freeze() = 0;
    virtual void thaw() = 0;
    virtual void editLabel(eControlTreeItem item) = 0;
    virtual void setSizeLabels(const wxString& page, const wxString& total) = 0;
    // The tree, the element tool bar and the property grid together.
    virtual void enableEditing(bool enabled) = 0;
};
