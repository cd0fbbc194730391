#pragma once
// The `desktops` element of a desktops file: every desktop with its name, size and pane tree,
// each pane's kind, item path and settings.
#include "full/childrenmanager/graph_tab_record.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_layout.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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

// What the frame shows of a desktops file. A file (a template from anywhere) may hold any
// number of everything; the reader takes what fits and counts the rest.
struct eDesktopsBounds {
    static constexpr size_t desktops = 20;         // the desktop strip's tabs
    static constexpr size_t graphTabs = 20;        // the graph log strip's tabs
    static constexpr size_t panesPerDesktop = 32;  // window leaves of one desktop
    static constexpr size_t panes = 64;            // distinct pane windows of all desktops
    static constexpr size_t nameLength = 64;       // desktop and tab names, characters
    static constexpr size_t pathLength = 1024;     // a pane's item path, characters
};

// What a read left out (desktops, tabs, panes) or shortened (names).
struct eDesktopsLeftOut {
    size_t desktops = 0;
    size_t tabs = 0;
    size_t panes = 0;
    size_t names = 0;
    bool any() const { return desktops || tabs || panes || names; }
    // The one note for the log: "" when nothing was left out.
    wxString note(const wxString& fileName) const;
};

// Appends the `desktops` element for every desktop of the layout to parent.
void writeDesktopsElement(wxXmlNode* parent, const eGridSplitterLayout& layout);

// Rebuilds the layout's desktops (already closed by the caller) from a `desktops` element.
void readDesktopsElement(const wxXmlNode* desktops, eGridSplitterLayout& layout, eDesktopTabs& tabs,
                         const ePaneFactory& factory, eDesktopsLeftOut* leftOut = nullptr);

// The document a desktops file holds ("layout", version "2.1"), with its `desktops` element.
void buildDesktopsDocument(wxXmlDocument& document, const eGridSplitterLayout& layout);

// What a desktops file holds beside the desktops: the graph log's tabs, the channel
// simulator's values, the graph line colours and the three custom inspector groups.
struct eDesktopsExtras {
    std::vector<std::unique_ptr<eGraphTabRecord>>& graphTabs;
    std::map<wxString, wxString>& simulatorValues;
    std::vector<wxColour>& graphColours;
    std::array<std::vector<eChannelReference>, 3>& customGroups;
};

// Appends `graphLog`, `channelSimulator`, `graphColors` and `customLogGroupWindows` to root.
void writeDesktopsExtras(wxXmlNode* root, const eDesktopsExtras& extras);
// The element's own parts, each from the root of a read file. Groups whose element is
// missing keep their channels; without `graphLog` the one tab "Tab 1" is left.
void readCustomGroups(const wxXmlNode* root, std::array<std::vector<eChannelReference>, 3>& groups);
void readGraphTabs(const wxXmlNode* root, std::vector<std::unique_ptr<eGraphTabRecord>>& tabs,
                   eDesktopsLeftOut* leftOut = nullptr);
void readSimulatorValues(const wxXmlNode* root, std::map<wxString, wxString>& values);
// False (colours untouched) when the file has no `graphColors`.
bool readGraphColours(const wxXmlNode* root, std::vector<wxColour>& colours);
// The first child element of that name, or none.
const wxXmlNode* findChildElement(const wxXmlNode* parent, const wxString& name);
