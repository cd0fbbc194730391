#pragma once
// The catalogue of everything a desktop can show as a pane (configuration blocks, log groups,
// log and monitor windows, gauges), the pane factory and the pane openers. The entry list is
// built without a display (eMainTreeCatalogue); eMainTreeView is the tree control around it.
#include <wx/string.h>
#include <wx/treectrl.h>

#include <cstdint>
#include <vector>

class eChildrenManager;
class eContainerPane;
class eContainerWindow;
class eItem;
class eTreeGroup;
class eTreeNode;
class wxImageList;
class wxWindow;

// The parent index of entries at the top level.
constexpr uint16_t catalogueRoot = 0xFFFF;

struct eMainTreeEntry {
    wxString label;
    uint16_t imageIndex = 0;
    uint16_t parentIndex = catalogueRoot;
    const eTreeNode* node = nullptr;
    bool isCategory = false;
    bool bold = false;
    wxString kind;
    wxString parameter;
    // Written by the pane chooser: the item that shows the entry, and whether it matched.
    wxTreeItemId treeItem;
    bool matched = false;
};

class eMainTreeCatalogue {
public:
    // From the configuration tree, the log map and the element-kind adapters.
    void build();

    uint16_t addCategory(uint16_t parent, const wxString& label, const wxString& iconName, bool bold);
    uint16_t addEntry(const eTreeNode* node, uint16_t parent, const wxString& label, const wxString& iconName,
                      const wxString& kind, const wxString& parameter);
    // 0 for a name not registered.
    uint16_t getImageIndex(const wxString& iconName) const;
    void addIcon(const wxString& name);

    // The icon names in image order (the first 17 are fixed).
    std::vector<wxString> iconNames;
    std::vector<eMainTreeEntry> entries;

private:
    void addIconsBelow(const eTreeGroup* group);
    void addGroupChildren(uint16_t parent, const eTreeGroup* group, const wxString& itemName);
    void addFamilyWindows(uint16_t parent, const eItem& item);
    // The loaded definition has the dashboard page kind and its variable.
    static bool definitionHoldsDashboardPages();
    void addLogSection();
    void addGauges();
};

// Whether the log window preset of that kind and parameter can be offered on the loaded log
// map: a scatter plot preset only when every channel it names ("x/y/colour") is there.
bool logPresetChannelsPresent(const wxString& kind, const wxString& parameter);

class eMainTreeView : public wxTreeCtrl {
public:
    eMainTreeView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // Entries and image list afresh; the control holds only the hidden root "Configuration".
    void rebuild();
    std::vector<eMainTreeEntry>& entries() { return catalogue.entries; }
    const eMainTreeCatalogue& getCatalogue() const { return catalogue; }

    // A new pane in the pane area for that kind and path, or none (see the cpp for the rules).
    static eContainerPane* createPane(wxWindow* paneArea, const wxString& kind, const wxString& path);
    // The pane of that kind and path in the current desktop made active, else a new one at
    // the end of the current desktop (none when the factory makes none).
    static eContainerPane* openPane(eContainerWindow& container, eChildrenManager& manager, const wxString& kind,
                                    const wxString& path);

private:
    eMainTreeCatalogue catalogue;
};
