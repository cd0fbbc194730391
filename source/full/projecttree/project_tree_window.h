#pragma once
// Folder projecttree/: the full front end's project tree pane, its commands, drag and drop
// and the undo list; headless element logic stays in projectitems/.
// The "Project Tree" pane: one row per element of the loaded project, grouped as the
// project stores it, a tool bar of element kinds and a column of command buttons. Every
// command rebuilds the rows; expansion lives in the elements, not in the tree. GUI thread only.
#include "full/mdi/container_pane.h"
#include "model/memorymap/undo_manager.h"
#include "model/projectitems/adapter_manager.h"

#include <wx/treebase.h>

#include <cstdint>
#include <utility>
#include <vector>

class wxBoxSizer;
class wxButton;
class wxImageList;
class wxToolBar;
class wxTreeListCtrl2;
class wxTreeEvent;
class eCanbusInputAdapter;
class eCanbusMobAdapter;
class eGroupAdapter;
class ePaneSettings;
class ePacketBuffer;

// Tool of element kind k: firstKindToolId + k.
constexpr int firstKindToolId = 24998;
constexpr int importCanxToolId = 25100;
constexpr int viewMenuId = 25101;
constexpr int showAllId = 25105;
constexpr int dashboardModeId = 25106;
constexpr int canbusModeId = 25107;
constexpr int moveUpButtonId = 25109;
constexpr int moveDownButtonId = 25110;
constexpr int groupButtonId = 25111;
constexpr int ungroupButtonId = 25112;
// Images past the kinds' icons.
constexpr int lockedGroupImage = elementKindCount;
constexpr int unlockedGroupImage = elementKindCount + 1;

// The undo object of the tree's steps: once a step is made, undone or redone, the derived
// operation tables, the tree and the log group panes follow the image.
class eProjectTreeUndo : public eCustomUndo {
public:
    void undo() override;
    void redo() override;
};

class eProjectTreeWindow : public eContainerPane {
public:
    // Row data: the element index within its kind and the kind (groupKind for a group). The
    // row's texts are the element's, asked of its adapter whenever the tree shows or reads them.
    class ChannelIdData : public wxTreeItemData {
    public:
        ChannelIdData(int32_t i, int32_t k) : index(i), kind(k) {}
        int32_t index;
        int32_t kind;
    };

    // Which kinds the rows show.
    enum class eViewMode { all, dashboard, canbus };

    explicit eProjectTreeWindow(wxWindow* parent);
    ~eProjectTreeWindow() override;

    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    int getDefaultWidth() override;
    void rebuild() override;

    // All rows again; the row of element (index, kind) becomes the only selection, the first
    // row when there is none (kind -1: the first row).
    void rebuild(int32_t index, int32_t kind);
    void updateButtons();
    // (index, kind) of the current row; (-1, -1) without one.
    std::pair<int32_t, int32_t> currentElement() const;
    std::vector<std::pair<int32_t, int32_t>> selection() const;

    static void refreshLogGroupWindows();

    // Entry points of the monitor panes.
    void editAnalogInput(int32_t i);
    void newAnalogInput(int32_t row);
    void editOutput(int32_t i);
    void newOutput(int32_t n);

    // Commands (project_tree_commands.cpp).
    void addElement(int32_t kind);
    void editCurrent();
    void duplicateCurrent();
    void deleteSelection();
    void moveCurrent(bool up);
    void groupSelection();
    void ungroupSelection();
    void showAddMenu(bool atTreeCentre);
    void importCanDatabase();
    void showViewMenu();
    void setViewMode(eViewMode mode);
    eViewMode getViewMode() const { return viewMode; }
    // Every selected element row into group (0: the top level) as one step of that name.
    void setGroupOfSelection(uint8_t group, const wxString& stepName);
    // A drop of the selection on row (none: empty space).
    void dropSelectionOn(const wxTreeItemId& row);

    wxTreeListCtrl2* getTree() const { return tree; }
    wxToolBar* getToolBar() const { return toolbar; }
    wxButton* getButton(int id) const;
    wxImageList* getImageList() const { return images; }

private:
    void takeAdapters();
    void addElementNode(const wxTreeItemId& parent, int32_t kind, int32_t j);
    wxTreeItemId addElementItem(const wxTreeItemId& parent, int image, int32_t kind, int32_t j);
    void considerForSelection(const wxTreeItemId& row, int32_t kind, int32_t j);
    bool isShownKind(int32_t kind) const;
    // Shown and of the view mode's kinds (groups only in the whole view).
    bool isViewedKind(int32_t kind) const;

    void onKindTool(wxCommandEvent& event);
    void onButton(wxCommandEvent& event);
    void onSelectionChanged(wxTreeEvent& event);
    void onExpanded(wxTreeEvent& event);
    void onCollapsed(wxTreeEvent& event);
    void onItemActivated(wxTreeEvent& event);
    void onTreeKey(wxKeyEvent& event);
    void setStoredExpansion(const wxTreeItemId& row, bool expanded);
    void onBeginDrag(wxTreeEvent& event);
    void onEndDrag(wxTreeEvent& event);

    wxTreeListCtrl2* tree = nullptr;
    wxImageList* images = nullptr;
    wxToolBar* toolbar = nullptr;
    std::vector<wxButton*> buttons;
    std::vector<eCustomAdapter*> adapters;
    eGroupAdapter* groups = nullptr;
    eCanbusMobAdapter* mobs = nullptr;
    eCanbusInputAdapter* canInputs = nullptr;
    bool rebuilding = false;
    eViewMode viewMode = eViewMode::all;
    // Selection of the running rebuild.
    wxTreeItemId candidate;
    bool candidateMatches = false;
    int32_t wantedIndex = -1;
    int32_t wantedKind = -1;
    // The running rebuild's message object of every CAN input, and the CAN inputs of every
    // message object in index order.
    std::vector<uint32_t> mobOfInput;
    std::vector<std::vector<int32_t>> inputsOfMob;
};

// The CAN database importers; the index of the message object to show, -1 when none.
int32_t importCanxFile(const wxString& path);
int32_t importDbcFile(const wxString& path);
enum class eCanDatabaseType { canx, dbc, unknown };
// By the file name's ending, whatever its letter case.
eCanDatabaseType canDatabaseTypeOf(const wxString& path);

// The dirty variables of the memory map to the device (through the element commands'
// transport), then the flags cleared.
void sendDirtyVariables(bool withNotify);
// A packet to the device the same way, when it holds anything.
void sendTreePacket(ePacketBuffer& packet);

// The pane created last; null while there is none.
extern eProjectTreeWindow* g_projectTreeWindow;

// Rebuilds the tree keeping its current element selected.
void refreshProjectTree();
// (index, kind) of every selected row, in the tree's order; empty without a live tree pane.
std::vector<std::pair<int32_t, int32_t>> getProjectTreeSelection();
