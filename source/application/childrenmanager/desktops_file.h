#pragma once
// The `desktops` element of a desktops file: every desktop with its name, size and pane tree,
// each pane's kind, item path and settings.
#include "ui/wx/gridsplitterwindow/grid_splitter_layout.h"

#include <wx/string.h>

#include <functional>

class wxXmlNode;
class wxXmlDocument;

// The desktop tab strip as the reader drives it.
class eDesktopTabs {
public:
    virtual ~eDesktopTabs() = default;
    virtual void removeAllTabs() = 0;
    virtual void addTab(const wxString& name) = 0;
    // Selects with notification: the desktop at index becomes the active one.
    virtual void selectTabAt(size_t index) = 0;
};

// Makes the pane of a window kind for an item path; none for a kind it does not know.
using ePaneFactory = std::function<eDockPane*(const wxString& kind, const wxString& path)>;

// Appends the `desktops` element for every desktop of the layout to parent.
void writeDesktopsElement(wxXmlNode* parent, const eGridSplitterLayout& layout);

// Rebuilds the layout's desktops (already closed by the caller) from a `desktops` element.
void readDesktopsElement(const wxXmlNode* desktops, eGridSplitterLayout& layout, eDesktopTabs& tabs,
                         const ePaneFactory& factory);

// The document a desktops file holds ("layout", version "2.1"), with its `desktops` element.
void buildDesktopsDocument(wxXmlDocument& document, const eGridSplitterLayout& layout);
