#pragma once
// The pane "Page Editor": the element tool bar with the page's size labels, the tree of the
// current page's controls and below it the property grid of what is selected. Tree events,
// menu commands and keys become the page editor's commands; the grid shows the members the
// selected controls share and writes edited values into all of them. At most one exists.
#include "model/dashboard/control_tree_view.h"
#include "model/dashboard/page_editor.h"
#include "full/dashboardpanes/dashboard_preview.h"
#include "full/parameditors/variables_frame.h"
#include "ui/element_toolbar.h"

#include <wx/treectrl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class wxImageList;
class wxMenu;
class wxStaticText;
class wxTreeEvent;

// Menu ids of the pane's commands (add control: addControlBase + type).
enum : int {
    cmdAddControlBase = 24998,
    cmdAddControlLast = 25098,
    cmdRenameGroup = 25108,
    cmdMoveUp = 25109,
    cmdMoveDown = 25110,
    cmdGroup = 25111,
    cmdUngroup = 25112,
    cmdAttach = 25113,
    cmdDetach = 25114,
};

class eDashboardPageDialog : public eVariablesFrame,
                             public eIControlTreeView,
                             public eIElementDialog,
                             public eIToolBarXmlSerializer,
                             public eIToolBarOpenFileBrowser,
                             public ePreviewEditor {
public:
    explicit eDashboardPageDialog(wxWindow* parent);
    ~eDashboardPageDialog() override;

    // Binds the pane to page i (a new one when isNew) and sends it to the device.
    void selectPage(int32_t i, bool isNew);
    // Page list changes in the project tree: the edited page follows (loaded once the
    // operation is through).
    void onItemsDeleted(int32_t first, int32_t count);
    void onItemsSwapped(int32_t a, int32_t b);

    // ---- eContainerPane ----
    eContainerPane* findNeighbourPane(int arrowKey) override;
    void onTabKey(wxKeyEvent& event) override;
    void rebuild() override;
    void resetContents() override;
    void onUndoRedo() override;
    void setActive(bool flag) override;
    void onClose(wxCloseEvent& event) override;

    // ---- eVariablesFrame: the value operations over the selection (page_editor_grid.cpp) ----
    void beforeChange(eMemoryMapEntry* variable) override;
    void afterChange(eMemoryMapEntry* variable) override;
    bool getStringVValue(wxString& text, eMemoryMapEntry* variable) override;
    bool getTextValue(wxString& text, eMemoryMapEntry* variable) override;
    bool getIntValue(int32_t& value, eMemoryMapEntry* variable) override;
    bool getRealValue(float& value, eMemoryMapEntry* variable) override;
    bool getColourValue(uint8_t colour[4], eMemoryMapEntry* variable) override;
    bool getGradientValue(eGradientKeys& gradient, eMemoryMapEntry* variable) override;
    void setStringVValue(eMemoryMapEntry* variable, const wxString& text) override;
    void setTextValue(eMemoryMapEntry* variable, const wxString& text) override;
    void setIntValue(eMemoryMapEntry* variable, int32_t value) override;
    void setRealValue(eMemoryMapEntry* variable, float value) override;
    void setColourValue(eMemoryMapEntry* variable, const uint8_t colour[4]) override;
    void setGradientValue(eMemoryMapEntry* variable, const eGradientKeys& gradient) override;
    int32_t minimumIntValue(eMemoryMapEntry* variable) override;
    int32_t minimumChannelDecimals(eMemoryMapEntry* channelVariable) override;
    void onTexturesChanged() override;

    // ---- eIElementDialog ----
    bool validate() override { return true; }
    void loadElement(bool fromBackup) override;
    // ---- eIToolBarXmlSerializer: templates ----
    void writeParameters(wxXmlNode* root) override;
    bool readParameters(wxXmlNode* root) override;
    // ---- eIToolBarOpenFileBrowser: the template browser ----
    wxString browseForFile(wxWindow* parent, const wxString& folder, const wxString& defaultFile,
                           const wxString& extension) override;

    // ---- ePreviewEditor ----
    void selectControlAt(int32_t x, int32_t y, bool toggle) override;
    void moveSelectionBy(int32_t dx, int32_t dy) override;
    const eDashboardControlNode* firstTopLevelNode() override;

    // ---- eIControlTreeView ----
    eControlTreeItem rootItem() override;
    eControlTreeItem appendItem(eControlTreeItem parent, const wxString& label, int image,
                                eDashboardControlNode* node) override;
    eControlTreeItem insertItem(eControlTreeItem parent, eControlTreeItem previous, const wxString& label, int image,
                                eDashboardControlNode* node) override;
    void deleteItem(eControlTreeItem item) override;
    void deleteChildren(eControlTreeItem item) override;
    void setItemText(eControlTreeItem item, const wxString& label) override;
    void setItemImage(eControlTreeItem item, int image) override;
    void selectItem(eControlTreeItem item, bool select) override;
    void unselectAll() override;
    bool isSelected(eControlTreeItem item) override;
    void setFocusedItem(eControlTreeItem item) override;
    void expand(eControlTreeItem item, bool expanded) override;
    void freeze() override;
    void thaw() override;
    void editLabel(eControlTreeItem item) override;
    void setSizeLabels(const wxString& page, const wxString& total) override;
    void enableEditing(bool enabled) override;

    // ---- menus and keys (page_editor_menus.cpp) ----
    // The add menu: one item per control type in the definition's order, separators between.
    wxMenu* makeAddMenu();
    wxMenu* makeContextMenu();
    void showAddMenu();
    void showContextMenu(const wxTreeItemId& item);
    // A command by its menu id; false when the id is none of the pane's.
    bool runCommand(int id);
    void renameGroup();
    void focusFirstProperty();
    // The selection's members in the grid (the common base of their structures).
    void showSelectionProperties();
    void showNodeProperties(eDashboardControlNode* node);
    void lockConstrainedPositions();

    eDashboardPageEditor& model() { return *editor; }
    wxTreeCtrl* tree() const { return treeCtrl; }
    eToolBarHelper& elementToolBar() { return toolBarHelper; }
    wxStaticText* pageSizeText() const { return pageSizeLabel; }
    wxStaticText* totalSizeText() const { return totalSizeLabel; }

private:
    void onTreeKey(wxKeyEvent& event);
    void onMenu(wxCommandEvent& event);
    void onSelectionChanged(wxTreeEvent& event);
    void onItemExpanded(wxTreeEvent& event);
    void onItemCollapsed(wxTreeEvent& event);
    void onBeginLabelEdit(wxTreeEvent& event);
    void onEndLabelEdit(wxTreeEvent& event);
    void onItemMenu(wxTreeEvent& event);
    void onGridMouse(wxMouseEvent& event);
    void commitGrid();
    void buildImageList();
    // Ends a page load's reuse of the old items: what was not taken goes, the page's own
    // label is set.
    void finishReuse();
    eDashboardControlNode* nodeOf(const wxTreeItemId& item) const;
    // The record's image offset for a node (the page element for the page node).
    int32_t displacementOf(const eDashboardControlNode* node) const;
    // The variable text of a control's member v.
    bool variableBytes(const eDashboardControlNode* node, const eMemoryMapEntry* variable, const uint8_t*& data,
                       int32_t& length) const;

    // Hands the page to whatever preview is open.
    class ePreviewLink : public eIPagePreview {
    public:
        void setPage(const uint8_t* records, int32_t size, int32_t backgroundColorAddress,
                     int32_t backgroundStyle) override;
        void sendAlarms() override;
        void repaint() override;
    };

    ePreviewLink previewLink;
    std::unique_ptr<eDashboardPageEditor> editor;
    eToolBarHelper toolBarHelper;
    wxTreeCtrl* treeCtrl = nullptr;
    wxImageList* images = nullptr;
    std::vector<wxBitmap> typeBitmaps;
    std::vector<bool> missingIcons;
    wxStaticText* pageSizeLabel = nullptr;
    wxStaticText* totalSizeLabel = nullptr;
    wxStaticText* thirdLabel = nullptr;
    bool closed = false;
    bool shownAfterLoad = false;

    // A load clears the frozen tree and appends every control again, mostly with the labels
    // and pictures the items already had. The items are taken over in order instead, so the
    // tree measures only the labels that changed (every measure is a text layout).
    struct eItemReuse {
        bool active = false;
        // Per parent the next old child to take over (invalid: none left) and the place it
        // was found at (a sibling is found by its place, not by searching the children).
        struct eCursor {
            wxTreeItemId next;
            wxTreeItemIdValue cookie = nullptr;
        };
        std::unordered_map<void*, eCursor> next;
        std::vector<wxTreeItemId> taken;
        bool rootLabelPending = false;
        wxString rootLabel;
    };
    eItemReuse reuse;
    // The model's own freezes of the tree (a parent's freeze does not start a reuse).
    int modelFreezes = 0;
    // The page's members are due in the grid (after the loads of this turn).
    bool gridRefreshPending = false;
    // The structure whose rows the grid holds.
    const eEntryStructure* shownStructure = nullptr;
    // The size labels a load cleared, set when the tree thaws unless the load set them again.
    bool sizeLabelsPending = false;
    wxString pendingPageSize, pendingTotalSize;
};

// The open page editor, null when none.
extern eDashboardPageDialog* g_dashboardPageDialog;

// The pane named "PageEditor" of the current desktop activated, or one added at its end, then
// page i selected; the dashboard preview opened first when none is open. The open editor or null.
eDashboardPageDialog* openPageEditor(int32_t i, bool isNew);
// selectPage of the open editor's current page.
void refreshDashboardPageDialog();
// Wires the page adapter's New, Edit and Duplicate and the page list hooks to the pane.
void installPageEditorHooks();
