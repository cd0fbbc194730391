/*
 * Turns the loaded configuration tree, log map and adapters into a flat catalogue of tree entries,
 * and makes the panes such entries stand for. eMainTreeCatalogue::build collects icon names first
 * and then adds entries that refer to their parent and picture by index; eMainTreeView::rebuild
 * makes the image list in the same order, so those indexes fit. An entry's kind and parameter are
 * the strings createPane takes as kind and path. createPane checks them against the data loaded
 * now and returns null when nothing can be shown, while openPane first looks for a matching pane
 * on the current desktop.
 */
#include "full/mdi/main_tree_view.h"
#include "full/dashboardpanes/dashboard_preview.h"
#include "full/dashboardpanes/page_editor_pane.h"
#include "full/logpanes/log_group_window.h"
#include "full/logpanes/logged_channels_window.h"

#include "full/childrenmanager/children_manager.h"
#include "model/configtreestructure/config_tree_structure.h"
#include "full/logpanes/graph_log_window.h"
#include "model/logmap/log_map.h"
#include "full/tables/child_table.h"
#include "full/parameditors/variables_window.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/container_window.h"
#include "full/monitors/analog_monitor_window.h"
#include "full/monitors/channel_report_window.h"
#include "full/monitors/channel_simulator_window.h"
#include "full/monitors/output_emulator_window.h"
#include "full/monitors/output_monitor_window.h"
#include "full/monitors/scope_window.h"
#include "full/logpanes/histogram_window.h"
#include "full/logpanes/scatter_plot_window.h"
#include "full/tracks/lap_time_plot.h"
#include "full/tracks/section_times.h"
#include "full/tracks/track_window.h"
#include "full/projecttree/project_tree_window.h"
#include "full/projecttree/undo_list_view.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/build_settings.h"
#include "foundation/icon_registry.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/arrstr.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <cstring>

namespace {

// These names are added first, so "configuration" has index 0. That picture also serves the root
// and any name getImageIndex cannot find, so the first place must not change.
const char* const fixedIcons[] = {"configuration", "listView",      "tableView",      "variableView", "wizard",
                                  "logCategory",   "gauge",         "log",            "graph",        "loggedChannels",
                                  "scope",         "dyno",          "quickTune",      "autotune",     "kvq_inputAnalog",
                                  "kvq_output",    "kvq_variables"};

// The kind has to be spelled as in paneKinds, or createPane refuses the entry; the parameter
// becomes the path given to the new pane.
struct eFixedWindow {
    const char* label;
    const char* kind;
    const char* icon;
    const char* parameter;
};

// Placed under the configuration item named "KVQ" by addFamilyWindows, whatever the program
// family.
const eFixedWindow kvqWindows[] = {{"Project Tree", "ProjectTree", "function", ""},
                                   {"Output Monitor", "OutputMonitor", "kvq_output", ""},
                                   {"Analog Monitor", "AnalogMonitor", "kvq_inputAnalog", ""},
                                   {"Variables Inspector", "ChannelsInspector", "kvq_variables", ""}};

const eFixedWindow zdxWindows[] = {{"Project Tree", "ProjectTree", "function", ""},
                                   {"Page Editor", "PageEditor", "dash_page", ""},
                                   {"Dashboard Preview", "DashboardPreview", "dash_page", ""},
                                   {"Analog Monitor", "AnalogMonitor", "kvq_inputAnalog", ""},
                                   {"Variables Inspector", "ChannelsInspector", "kvq_variables", ""},
                                   {"Track Preview", "Track", "dash_page", ""},
                                   {"Section times", "SectionTimes", "dash_page", ""},
                                   {"Lap Time Plot", "LapTimePlot", "dash_page", ""},
                                   {"Histogram", "Histogram", "dash_page", ""}};

// Limits a log window to one program family; holds() evaluates it while the catalogue is built.
enum eFixedCondition { always, onlyKvq, onlyJqt, onlyZdx };

struct eFixedLogWindow {
    eFixedCondition condition;
    eFixedWindow window;
};

// The three "Custom" parameters are the names createPane accepts without a matching log group. A
// scatter plot's parameter lists its channels as the label reads: for "oilPress vs rpm (color
// oilTemp)" it is rpm, then oilPress, then oilTemp.
const eFixedLogWindow logWindows[] = {
    {always, {"Custom 1", "TextLog", "log", "Custom 1"}},
    {always, {"Custom 2", "TextLog", "log", "Custom 2"}},
    {always, {"Custom 3", "TextLog", "log", "Custom 3"}},
    {always, {"Graph Log", "GraphLog", "graph", ""}},
    {always, {"Logged Channels", "LoggedChannels", "loggedChannels", ""}},
    {onlyKvq, {"Output Monitor", "OutputMonitor", "kvq_output", ""}},
    {always, {"Analog Monitor", "AnalogMonitor", "kvq_inputAnalog", ""}},
    {always, {"Variables Inspector", "ChannelsInspector", "kvq_variables", ""}},
    {onlyJqt, {"Scope", "Scope2", "scope", ""}},
    {onlyZdx, {"Channel Report", "ChannelReport", "dash_page", ""}},
    {onlyZdx, {"Channel Simulator", "ChannelSimulator", "dash_page", ""}},
    {onlyZdx, {"Scatter Plot: oilPress vs rpm (color oilTemp)", "ScatterPlot", "dash_page",
               "ecu.rpm/ecu.oilPress/ecu.oilTemp"}},
    {onlyZdx, {"Scatter Plot: oilPress vs zdx.latG (color rpm)", "ScatterPlot", "dash_page",
               "zdx.accX/ecu.oilPress/ecu.rpm"}},
    {onlyZdx, {"Scatter Plot: oilPress vs gps.latG (color rpm)", "ScatterPlot", "dash_page",
               "gps.accX/ecu.oilPress/ecu.rpm"}},
    {onlyZdx, {"Scatter Plot: lambda vs rpm (color map)", "ScatterPlot", "dash_page", "ecu.rpm/ecu.lambda1/ecu.map"}},
};

bool holds(eFixedCondition condition)
{
    switch (condition) {
        case onlyKvq: return programFamilyBuild().kvq;
        case onlyJqt: return programFamilyBuild().jqt;
        case onlyZdx: return programFamilyBuild().zdx;
        // Covers the value always, and also a condition added to the enum without a case here.
        default: return true;
    }
}

// Entry indexes are 16 bits with 0xFFFF for the root: a catalogue never grows past that.
constexpr size_t maximumEntries = 0xFFFE;

} // namespace

// A scatter plot preset opened on channels the loaded log map lacks would plot other channels
// than its label names.
bool logPresetChannelsPresent(const wxString& kind, const wxString& parameter)
{
    // Other kinds pass unchecked, as their parameter is not a list of channels.
    if (kind != "ScatterPlot")
        return true;
    // The '\0' switches off wxSplit's escape character, so a backslash in a name is kept.
    // "ecu.rpm/ecu.lambda1/ecu.map" yields three names, and a single one missing from the log map
    // rejects the preset.
    for (const wxString& name : wxSplit(parameter, '/', '\0'))
        if (g_logMap.findChannel(name) == noChannel)
            return false;
    return true;
}

// A name already present is not added again, and new ones go to the end, so an index handed out
// earlier stays valid.
void eMainTreeCatalogue::addIcon(const wxString& name)
{
    if (std::find(iconNames.begin(), iconNames.end(), name) == iconNames.end())
        iconNames.push_back(name);
}

uint16_t eMainTreeCatalogue::getImageIndex(const wxString& iconName) const
{
    for (size_t i = 0; i < iconNames.size(); ++i)
        if (iconNames[i] == iconName)
            return uint16_t(i);
    // An unknown name gets picture 0 instead of an error, so a missing addIcon call shows up only
    // as the wrong picture.
    return 0;
}

uint16_t eMainTreeCatalogue::addCategory(uint16_t parent, const wxString& label, const wxString& iconName, bool bold)
{
    const uint16_t index = addEntry(nullptr, parent, label, iconName, wxString(), wxString());
    // A full catalogue makes addEntry return catalogueRoot, which is no position in entries and
    // must not be used as an index.
    if (index != catalogueRoot) {
        entries[index].isCategory = true;
        entries[index].bold = bold;
    }
    return index;
}

uint16_t eMainTreeCatalogue::addEntry(const eTreeNode* node, uint16_t parent, const wxString& label,
                                      const wxString& iconName, const wxString& kind, const wxString& parameter)
{
    // At 65534 entries nothing more is added. The last index given out is therefore 65533, which
    // cannot be mistaken for the root's 0xFFFF.
    if (entries.size() >= maximumEntries)
        return catalogueRoot;
    eMainTreeEntry entry;
    entry.label = label;
    entry.imageIndex = getImageIndex(iconName);
    // Callers add a parent before its children, so a parent index is either catalogueRoot or
    // smaller than the entry's own; one forward pass can build the tree.
    entry.parentIndex = parent;
    // The node is a plain pointer into the configuration tree and is null for fixed windows, log
    // groups and gauges. Once the tree's nodes are replaced, the catalogue has to be built again
    // before it is used.
    entry.node = node;
    entry.kind = kind;
    entry.parameter = parameter;
    entries.push_back(entry);
    return uint16_t(entries.size() - 1);
}

// Hidden nodes are not filtered out here, so the list may hold pictures that no entry uses.
void eMainTreeCatalogue::addIconsBelow(const eTreeGroup* group)
{
    for (const eTreeNode* child : group->children) {
        addIcon(child->icon);
        if (auto* sub = dynamic_cast<const eTreeGroup*>(child))
            addIconsBelow(sub);
    }
}

void eMainTreeCatalogue::build()
{
    iconNames.clear();
    entries.clear();
    for (const char* name : fixedIcons)
        iconNames.emplace_back(name);
    // Icons are gathered before the first entry is made, because addEntry turns the name into an
    // index at once and a name added later would have resolved to 0.
    for (const eItem* item : g_configTree.items) {
        addIcon(item->icon);
        addIconsBelow(item);
    }
    // The adapters' icons are needed by the "Elements" entries of addLogSection.
    for (const eCustomAdapter* adapter : g_adapterManager.adapters)
        if (adapter->present)
            addIcon(adapter->getIconName());

    // Remembers the last category made for an item. The contents of an item named "Other" go under
    // that one instead of a category of their own; if "Other" comes first, they go directly below
    // the root.
    uint16_t otherParent = catalogueRoot;
    for (const eItem* item : g_configTree.items) {
        if (item->name == "Functions" || item->name == "Switches")
            continue;
        uint16_t parent = otherParent;
        if (item->name != "Other") {
            parent = addCategory(catalogueRoot, item->name, item->icon, true);
            otherParent = parent;
        }
        addFamilyWindows(parent, *item);
        // The item's own name is passed on even when its children land under another category, so
        // paths still begin with "Other/" and findParamBlock can resolve them.
        addGroupChildren(parent, item, item->name);
    }
    addLogSection();
    addGauges();
}

void eMainTreeCatalogue::addFamilyWindows(uint16_t parent, const eItem& item)
{
    // A generic lambda taking the array by reference, since the two lists differ in length and
    // their sizes are part of their types.
    auto add = [&](const auto& list) {
        for (const eFixedWindow& w : list)
            addEntry(nullptr, parent, w.label, w.icon, w.kind, w.parameter);
    };
    // A definition may name its display item as it likes ("Display" in ours): the item of the
    // display's scope carries the display windows, whatever its name, in the display family
    // and wherever the definition holds dashboard pages (the preview and editor show those).
    const bool displayFamily =
        programFamilyBuild().zdx || g_memoryMap.dashboardFamily != 0 || definitionHoldsDashboardPages();
    // The item name "KVQ" is tested first, so such an item gets its own list even if its scope is
    // "zdx".
    if (item.name == "KVQ")
        add(kvqWindows);
    else if (item.name == "ZDX" || (displayFamily && item.scope == "zdx"))
        add(zdxWindows);
}

bool eMainTreeCatalogue::definitionHoldsDashboardPages()
{
    // The index is checked against the adapter count before the array is read; a definition with
    // fewer adapters simply has no pages.
    if (pageKind >= int(g_adapterManager.adapters.getCount()))
        return false;
    // Being present is not enough: the first variable must also lie inside the memory map loaded
    // now.
    const eCustomAdapter* pages = g_adapterManager.adapters[pageKind];
    return pages && pages->present && pages->firstVariableIndex >= 0 &&
           pages->firstVariableIndex < g_memoryMap.variables.getCount();
}

// Recurses with itemName unchanged, so a block deep inside nested groups still gets the path
// "item/window name" without the group names; blockOfPath expects that form.
void eMainTreeCatalogue::addGroupChildren(uint16_t parent, const eTreeGroup* group, const wxString& itemName)
{
    for (const eTreeNode* child : group->children) {
        // A hidden group is skipped before the recursion, which hides everything below it too.
        if (child->hidden)
            continue;
        if (child->kind == treeNodeGroup) {
            if (auto* sub = dynamic_cast<const eTreeGroup*>(child))
                addGroupChildren(addCategory(parent, child->name, child->icon, true), sub, itemName);
            continue;
        }
        // The factory finds a block by its window name, so the path carries that, not the
        // block's own name (they differ for blocks such as "canSettings").
        const auto* block = dynamic_cast<const eParamBlock*>(child);
        // A node of another kind, or a wizard without a parameter block, keeps an empty kind. It
        // is still listed, but createPane makes no pane for it.
        wxString kind, parameter = itemName + "/";
        if (child->kind == treeNodeParamBlock || child->kind == treeNodeTable) {
            kind = child->kind == treeNodeParamBlock ? "Variables" : "Table";
            parameter += block ? block->windowName : child->name;
        } else if (child->kind == treeNodeWizard && block) {
            // Chosen, a wizard runs as a dialog; no pane is made.
            kind = "Wizard";
            parameter += block->windowName;
        }
        addEntry(child, parent, child->name, child->icon, kind, parameter);
    }
}

void eMainTreeCatalogue::addLogSection()
{
    const uint16_t log = addCategory(catalogueRoot, "Log", "logCategory", true);
    const uint16_t elements = addCategory(log, "Elements", "logCategory", false);
    const uint16_t diagnostics = addCategory(log, "Diagnostics", "logCategory", false);
    // An unlinked group whose first channel starts with this prefix goes under "Diagnostics",
    // others directly under "Log". In the zdx family "zdx.diag.x" is diagnostic and "zdx.x" is
    // not; without a family the prefix is empty and all unlinked groups count as diagnostic.
    const wxString prefix = programFamilyBuild().kvq   ? "kvq.diag."
                            : programFamilyBuild().zdx ? "zdx.diag."
                            : programFamilyBuild().jqt ? "jqt.diag."
                                                    : "";
    const int groupCount = std::min(g_logMap.groups.getCount(), logMapMaxGroups);
    for (int position = 0; position < groupCount; ++position) {
        const int group = g_logMap.groupOrder[position];
        // A group is judged by its first channel alone. Empty groups are dropped, and a
        // linkedSymbol other than 0xFFFF marks a group left to the adapter loop below.
        const eLogMapEntry* first = g_logMap.firstChannelOfGroup(group);
        if (!first || first->linkedSymbol != 0xFFFF)
            continue;
        const bool diagnostic = prefix.empty() || first->name.StartsWith(prefix);
        addEntry(nullptr, diagnostic ? diagnostics : log, g_logMap.groups[group].name, "log", "TextLog",
                 g_logMap.groups[group].name);
    }
    for (const eCustomAdapter* adapter : g_adapterManager.adapters) {
        // By index, checked against the map: the adapter outlives a reload of the memory map.
        const int32_t variable = adapter->firstVariableIndex;
        if (!adapter->present || variable < 0 || variable >= g_memoryMap.variables.getCount())
            continue;
        // The link between adapter and log group is the symbol of the adapter's first variable.
        // The inner loop does not stop at a match, so one adapter may list several groups, in
        // groupOrder sequence.
        const uint16_t symbol = g_memoryMap.variables[variable].symbol;
        for (int position = 0; position < groupCount; ++position) {
            const int group = g_logMap.groupOrder[position];
            const eLogMapEntry* first = g_logMap.firstChannelOfGroup(group);
            if (first && first->linkedSymbol == symbol)
                addEntry(nullptr, elements, g_logMap.groups[group].name, adapter->getIconName(), "TextLog",
                         g_logMap.groups[group].name);
        }
    }
    // Added last, so the fixed windows follow the log groups listed directly under "Log".
    for (const eFixedLogWindow& w : logWindows)
        if (holds(w.condition) && logPresetChannelsPresent(w.window.kind, w.window.parameter))
            addEntry(nullptr, log, w.window.label, w.window.icon, w.window.kind, w.window.parameter);
}

void eMainTreeCatalogue::addGauges()
{
    const int count = std::min(g_logMap.getChannelCount(), logMapChannelCount);
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        if (g_logMap.channel(uint32_t(i)).gauge)
            order.push_back(i);
    // Leaves before the category is made, so a log map without gauges shows no empty "Gauges"
    // branch.
    if (order.empty())
        return;
    const uint16_t gauges = addCategory(catalogueRoot, "Gauges", "gauge", true);
    // Sized by channel count, not by gauge count, because it is indexed by channel number. With
    // gauges on channels 3 and 7, only names[3] and names[7] are filled. Lower-casing once here
    // spares the sort from repeating it at each comparison.
    std::vector<std::string> names(static_cast<size_t>(count));
    for (int i : order)
        names[size_t(i)] = bytesFromString(g_logMap.channel(uint32_t(i)).userName.Lower());
    // Being stable, the sort keeps channels whose lower-case names compare equal in log map order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareNaturalA(names[size_t(a)].c_str(), names[size_t(b)].c_str()) < 0;
    });
    for (int i : order) {
        const eLogMapEntry& channel = g_logMap.channel(uint32_t(i));
        // The label is the user's name for the channel, while the parameter carries its internal
        // name. "Gauge" is not among paneKinds, so createPane returns null for these entries.
        addEntry(nullptr, gauges, channel.userName, "gauge", "Gauge", channel.name);
    }
}

eMainTreeView::eMainTreeView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxTreeCtrl(parent, id, position, size, 0x12C1F, wxDefaultValidator, "treeCtrl")
{
    wxFont font = GetFont();
    font.SetPointSize(9);
    SetFont(font);
    // Double buffering keeps the tree from flickering while it is redrawn.
    SetDoubleBuffered(true);
}

void eMainTreeView::rebuild()
{
    // The old items go before the catalogue they were made from is cleared and refilled.
    DeleteAllItems();
    catalogue.build();
    // The 20 is just the initial capacity; the list grows as pictures are added.
    auto* images = new wxImageList(16, 16, true, 20);
    for (const wxString& name : catalogue.iconNames) {
        wxBitmap bitmap = theIconRegistry.getBitmap(name.utf8_str());
        // An image list holds pictures of one size only, so others are scaled to 16 by 16 before
        // they are added.
        if (bitmap.IsOk() && (bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16))
            bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(16, 16, wxIMAGE_QUALITY_HIGH));
        // Every name keeps its index, also one without a picture.
        if (!bitmap.IsOk()) {
            // Stands in as a fully transparent picture: InitAlpha creates the alpha channel and
            // memset clears its 256 bytes. Leaving the name out would shift every later picture by
            // one against the catalogue's indexes.
            wxImage blank(16, 16);
            blank.InitAlpha();
            memset(blank.GetAlpha(), 0, 16 * 16);
            bitmap = wxBitmap(blank);
        }
        images->Add(bitmap);
    }
    // AssignImageList hands the list to the tree control, which deletes it; with SetImageList it
    // would leak at each rebuild.
    AssignImageList(images);
    AddRoot("Configuration", 0);
}

namespace {

// The kinds the factory makes.
const wxString paneKinds[] = {"AnalogMonitor", "ChannelReport",    "ChannelSimulator", "ChannelsInspector",
                              "DashboardPreview", "GraphLog",      "LoggedChannels",   "OutputMonitor",
                              "PageEditor",    "ProjectTree",      "TextLog",          "Track",
                              "LapTimePlot",   "Histogram",        "ScatterPlot",      "Scope2",
                              "SectionTimes",  "UndoList",         "Variables",        "Table"};

// An exact, case-sensitive match that turns away "Wizard", "Gauge" and the empty kind. A name
// added to paneKinds also needs a branch in createPane, or it ends up as a graph log.
bool isPaneKind(const wxString& kind)
{
    return std::find(std::begin(paneKinds), std::end(paneKinds), kind) != std::end(paneKinds);
}

// The parameter block an item path names, or none (with the trace lines of the table kind).
const eParamBlock* blockOfPath(const wxString& kind, const wxString& path)
{
    // Splits at the first slash: "KVQ/a/b" gives the item "KVQ" and the block "a/b".
    const int slash = path.Find('/');
    if (slash == wxNOT_FOUND) {
        if (kind == "Table")
            tracePrintf("syntax error in paramblock path '%s'.", path.utf8_str().data());
        return nullptr;
    }
    const wxString item = path.Left(size_t(slash));
    const wxString block = path.Mid(size_t(slash) + 1);
    const eParamBlock* found = g_configTree.findParamBlock(item, block);
    if (!found && kind == "Table")
        tracePrintf("Could not find paramblock for '%s' / '%s'.", item.utf8_str().data(), block.utf8_str().data());
    return found;
}

} // namespace

eContainerPane* eMainTreeView::createPane(wxWindow* paneArea, const wxString& kind, const wxString& path)
{
    // Rejecting unknown kinds here is what lets the last lines of this method treat whatever
    // remains as GraphLog.
    if (!paneArea || !isPaneKind(kind))
        return nullptr;
    // A stored path may name a group the current log map lacks; such a log is refused, except for
    // the three custom ones.
    if (kind == "TextLog" && !g_logMap.findGroup(path) && path != "Custom 1" && path != "Custom 2" &&
        path != "Custom 3")
        return nullptr;
    // Only these two kinds edit a parameter block. For the others block stays null and the path is
    // not parsed.
    const eParamBlock* block = kind == "Variables" || kind == "Table" ? blockOfPath(kind, path) : nullptr;
    if ((kind == "Variables" || kind == "Table") && !block)
        return nullptr;
    if (kind == "Table") {
        // The tree owns its blocks; the pane edits the one it shows.
        auto* pane = new eChildTable3D(paneArea, const_cast<eParamBlock*>(block));
        pane->setKindName(kind);
        pane->setItemPath(path);
        return pane;
    }
    if (kind == "Variables") {
        auto* editable = const_cast<eParamBlock*>(block);
        // Two window names get a specialised window in place of the plain variables editor. The
        // choice depends on windowName, the same name the path carries.
        eVariablesWindow* pane = block->windowName == "outputEmulator"   ? new eOutputEmulatorWindow(paneArea, editable)
                                 : block->windowName == "analogEmulator" ? new eAnalogEmulatorWindow(paneArea, editable)
                                                                          : new eVariablesWindow(paneArea, editable);
        pane->setItemPath(path);
        return pane;
    }
    if (kind == "SectionTimes")
        return new eSectionTimes(paneArea);
    if (kind == "DashboardPreview")
        return new eDashboardPreview(paneArea);
    if (kind == "PageEditor") {
        // At most one page editor: a second request gets none.
        if (g_dashboardPageDialog)
            return nullptr;
        return new eDashboardPageDialog(paneArea);
    }
    if (kind == "LapTimePlot")
        return new eLapTimePlot(paneArea);
    if (kind == "Track")
        return new eTrackWindow(paneArea);
    if (kind == "ProjectTree")
        return new eProjectTreeWindow(paneArea);
    if (kind == "UndoList")
        return new eUndoListView(paneArea);
    // The path goes to the window as it is and is not checked against the log map here.
    if (kind == "Histogram")
        return new eHistogramWindow(paneArea, path);
    if (kind == "ScatterPlot")
        return new eScatterPlotWindow(paneArea, path);
    if (kind == "LoggedChannels")
        return new eLoggedChannelsWindow(paneArea);
    if (kind == "OutputMonitor")
        return new eOutputMonitorWindow(paneArea);
    if (kind == "AnalogMonitor")
        return new eAnalogMonitorWindow(paneArea);
    if (kind == "Scope2")
        return new eScopeWindow(paneArea);
    if (kind == "ChannelReport")
        return new eChannelReportWindow(paneArea);
    if (kind == "ChannelSimulator")
        return new eChannelSimulatorWindow(paneArea);
    // Both kinds share one window class: a text log is given its group's name, the inspector a
    // fixed one, so a path passed with "ChannelsInspector" has no effect.
    if (kind == "ChannelsInspector" || kind == "TextLog")
        return new eLogGroupWindow(paneArea, kind == "TextLog" ? path : wxString("Variables Inspector"));
    // GraphLog, the one kind left.
    eContainerPane* pane = new eGraphLogWindow(paneArea);
    pane->setKindName(kind);
    return pane;
}

eContainerPane* eMainTreeView::openPane(eContainerWindow& container, eChildrenManager& manager, const wxString& kind,
                                        const wxString& path)
{
    // Kind and path must both match, so "Custom 1" and "Custom 2" open as separate panes although
    // both are of kind "TextLog". A pane on another desktop does not count, and a new one is then
    // added.
    if (eContainerPane* pane = container.findPaneInCurrentDesktop(kind, path)) {
        manager.setActivePane(pane);
        return pane;
    }
    return container.addNewPaneAtEnd(kind, path);
}
