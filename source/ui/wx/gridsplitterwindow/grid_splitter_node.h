#pragma once
// The layout tree of one desktop: leaves hold a pane (or nothing), lists lay their children
// side by side (x-list) or stacked (y-list), each child taking a share by weight.
#include "ui/docking/dock_pane.h"

#include <wx/string.h>

#include <vector>

class eGridSplitterNode {
public:
    explicit eGridSplitterNode(eGridSplitterNode* parent = nullptr) : parent(parent) {}
    eGridSplitterNode(const eGridSplitterNode&) = delete;
    eGridSplitterNode& operator=(const eGridSplitterNode&) = delete;
    ~eGridSplitterNode();

    std::vector<eGridSplitterNode*> children; // owned
    eGridSplitterNode* parent = nullptr;
    ePaneSettings settings;
    eDockPane* window = nullptr; // not owned
    int weight = 1;
    int width = 0;
    int height = 0;
    int size = 100;
    bool horizontal = true;
    int minWidth = 0;
    int minHeight = 0;
    int minLength = 0;

    bool isWindow() const { return window != nullptr; }
    bool isList() const { return !children.empty(); }

    // Deep copy of source's children, window and numbers into this node; settings stay empty.
    void copy(const eGridSplitterNode& source);
    // Deletes the children (recursively) and the settings; the window is not touched.
    void clear();
    void collectWindows(std::vector<eDockPane*>& windows) const;
    void appendWindows(std::vector<eDockPane*>& windows) const;
    eDockPane* firstWindow() const;
    eDockPane* findPane(const wxString& typeName, const wxString& itemPath) const;
    void minimumSize(int sash, int minPane, int& outWidth, int& outHeight) const;
    eGridSplitterNode* normalize();
    void savePaneSettings();
    void loadPaneSettings();
    void dump(int indentation) const;
    const char* kindName() const;
};

class eGridSplitterDesktop : public eGridSplitterNode {
public:
    eGridSplitterDesktop() = default;
    wxString name;
    int layoutWidth = 0;
    int layoutHeight = 0;
};

// The window leaf at or below node that holds the window, depth first.
eGridSplitterNode* findNodeIn(eGridSplitterNode* node, const eDockPane* window);
