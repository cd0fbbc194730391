#pragma once
// Folder tables/: the table pane and the table dialog of the full front end; the table
// model is in memorymap/, the editors several windows share in ui/table3d/.
// The table pane: one table group (a parameter block with one or more subtables) in a docked
// pane, with a toolbar of view modes, a strip of subtable tabs and the current subtable's grid
// and graph. Split by concern: child_table.cpp (construction, tabs, refresh), child_table_view
// .cpp (toolbar, view modes, sizes), child_table_tabs.cpp (the strip's operations),
// child_table_file.* (3D table files).
#include "full/mdi/container_pane.h"
#include "model/memorymap/undo_manager.h"
#include "ui/table3d/table3d.h"
#include "ui/tabs/tabs_controller.h"

#include <cstdint>
#include <memory>

class eParamBlock;
class eTabWindow;
class eTable3DTab;
class wxBoxSizer;
class wxToolBar;
class wxSplitterEvent;

enum eChildTableToolId : int {
    childTableSaveId = 8193,
    childTableTableOnlyId = 8194,
    childTableGraphOnlyId = 8195,
    childTableSplitVerticallyId = 8196,
    childTableSplitHorizontallyId = 8197,
    childTableOpenId = 8198,
    childTableFollowCursorId = 8253,
    childTableAutomodifyId = 8283,
    childTableGraphViewId = 8284,
};

enum eTableViewMode : int32_t { viewTableOnly = 0, viewGraphOnly = 1, viewSplitVertically = 2, viewSplitHorizontally = 3 };

// The base of table panes, and the grid's owner.
class eChildTable : public eContainerPane, public eTabsController, public eTable3DOwner {
public:
    using eContainerPane::eContainerPane;
    virtual int32_t getSubtableIndex() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool fillContextMenu(wxMenu& menu, bool threeColumns, bool threeRows) = 0;
    virtual void refreshToolsAndSize() = 0;

    int32_t subtableIndex() const override { return getSubtableIndex(); }
    bool isActivePane() const override { return isActive(); }
    bool isTableLocked() const override { return isLocked(); }
    bool fillContextMenu(wxMenu& menu) override { return fillContextMenu(menu, false, false); }
};

// Carried by the undo step of a subtable operation; the step's image snapshot restores the
// tables, so there is nothing of its own to restore.
class eChildTable3DUndo : public eCustomUndo {
public:
    void undo() override {}
    void redo() override {}
};

class eChildTable3D;
std::shared_ptr<eTable3DTab> makeTableTab(eChildTable3D* pane, eParamBlock* block, int32_t index);

class eChildTable3D : public eChildTable {
public:
    eChildTable3D(wxWindow* parent, eParamBlock* block);
    ~eChildTable3D() override;

    int32_t getSubtableIndex() const override;
    bool isLocked() const override { return false; }
    bool fillContextMenu(wxMenu&, bool, bool) override { return false; }
    void refreshToolsAndSize() override { updateToolsAndSize(); }
    void toggleFollowCursor() override;
    void toggleAutomodify() override;

    void updateValues() override;
    void onRefreshTimer() override;
    void rebuild() override { refreshPane(); }
    bool isFastRefresh() override { return false; }
    void fitToContents() override;
    void onActivate(wxActivateEvent& event) override;

    // The strip's operations.
    void onTabChanged(unsigned index, eTabData data, bool programmatic) override;
    bool canAddTab() override;
    eTabData onTabAdded(unsigned index, wxString& name) override;
    bool canDuplicateTab(unsigned index, eTabData data) override;
    eTabData onTabDuplicated(unsigned index, eTabData data, wxString& name) override;
    void onTabClosing(unsigned index, eTabData data) override;
    void onTabClosed(unsigned index, eTabData data) override;
    bool canRenameTab(unsigned index, eTabData data, const wxString& name) override;
    void onTabRenamed(unsigned index, eTabData data, const wxString& name, bool continuation) override;
    void onTabMovedLeft(unsigned index, eTabData data) override;
    void onTabMovedRight(unsigned index, eTabData data) override;

    void buildTabs();
    void renumberTabs();
    void refreshPane();
    void updateToolsAndSize();
    void resizeForView(int32_t mode, int32_t width, int32_t height, bool forced);
    void applyViewMode(eTable3DTab& tab);
    void showTableOnly(eTable3DTab& tab, bool forced);
    void showGraphOnly(eTable3DTab& tab, bool forced);
    void splitVertically(eTable3DTab& tab, bool forced);
    void splitHorizontally(eTable3DTab& tab, bool forced);

    // The file dialogs' halves, for callers that know the path.
    bool openTableFrom(const wxString& path, wxString* report = nullptr);
    bool saveTableTo(const wxString& path);

    eTable3DTab* currentTab() const { return current.get(); }
    eTabWindow* getTabStrip() const { return tabs; }
    wxToolBar* getToolBar() const { return toolbar; }
    eParamBlock* getBlock() const { return block; }
    int32_t getViewMode() const { return viewMode; }

private:
    void createTools();
    void onOpenTable(wxCommandEvent& event);
    void onSaveTable(wxCommandEvent& event);
    void onViewTool(wxCommandEvent& event);
    void onFollowCursor(wxCommandEvent& event);
    void onAutomodify(wxCommandEvent& event);
    void onSwitchGraphView(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onCharHook(wxKeyEvent& event);
    void passToolStates(eTable3DTab& tab);
    void applyToAllTabs(int32_t mode);
    void moveTab(const eTabData& data, bool left);
    bool current3D() const;
    std::shared_ptr<eTable3DTab> tabOf(const eTabData& data) const;

    eTabWindow* tabs = nullptr;
    std::shared_ptr<eTable3DTab> current;
    eParamBlock* block = nullptr;
    wxBoxSizer* mainSizer = nullptr;
    int32_t viewMode = viewTableOnly;
    wxToolBar* toolbar = nullptr;
    // The operations' undo objects; the steps' snapshots restore the tables.
    std::unique_ptr<eChildTable3DUndo> lastUndo;
};
