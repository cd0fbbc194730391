/*
 * Shows the project's elements as a tree of groups, elements and CAN inputs under their message
 * objects, with a tool bar and a button column for the commands. Rows hold just an index and a
 * kind; the adapters supply the texts when a row is drawn. Every structural change ends in a full
 * rebuild, which sorts elements by group, recreates the rows and selects the wanted one. While it
 * runs, a flag keeps the tree's own events from being taken for user actions. Changes are gathered
 * from the memory map's dirty marks and sent to the device as packets.
 */
#include "full/projecttree/project_tree_window.h"

#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/window_type.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/function_adapters.h"
#include "foundation/build_settings.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/trace.h"
#include "model/projectitems/element_commands.h"
#include "ui/docking/pane_settings.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>

// Set by the pane's constructor and cleared by its destructor, so the free functions at the end of
// the file must expect null.
eProjectTreeWindow* g_projectTreeWindow = nullptr;

namespace {
// CAN inputs on message objects below this index are shown under their object.
constexpr uint32_t mobRowLimit = 50;
constexpr int buttonWidth = 88;

// One entry per button in display order. The same table creates the buttons and binds their ids,
// so a new entry also needs its case in onButton.
struct eButtonSpec {
    int id;
    const char* label;
    bool gapAbove;
};
const eButtonSpec buttonSpecs[] = {
    {wxID_ADD, "Add", true},           {wxID_DUPLICATE, "Duplicate", true}, {wxID_DELETE, "Delete", false},
    {wxID_EDIT, "&Edit", false},       {moveUpButtonId, "Move up", true},    {moveDownButtonId, "Move down", false},
    {groupButtonId, "&Group", true},   {ungroupButtonId, "Ungroup", false},
};

// Falls back to the general function icon when there is no adapter or its own icon cannot be
// loaded.
wxBitmap kindBitmap(const eCustomAdapter* a)
{
    if (!a)
        return theIconRegistry.getBitmap("function");
    const wxBitmap& b = theIconRegistry.getBitmap(a->getIconName().utf8_str());
    return b.IsOk() ? b : theIconRegistry.getBitmap("function");
}

// The image list takes pictures of one size. A source that is not valid still yields a 16 by 16
// bitmap, so each kind adds one and the positions after it do not shift.
wxBitmap sized16(const wxBitmap& source)
{
    if (!source.IsOk())
        return wxBitmap(16, 16);
    if (source.GetWidth() == 16 && source.GetHeight() == 16)
        return source;
    return wxBitmap(source.ConvertToImage().Rescale(16, 16, wxIMAGE_QUALITY_HIGH));
}

eTransport& commandTransport()
{
    // The transport can be read only by replacing it, so it is swapped out and put straight back.
    // Null means that none was set, and theTransport is used.
    eTransport* t = setElementCommandTransport(nullptr);
    setElementCommandTransport(t);
    return t ? *t : theTransport;
}

// Texts are made only for the rows the tree paints, measures, finds or is asked about: a
// rebuild at capacity would otherwise spend most of its time on texts nobody sees. They come
// from the adapter list as it stands, which stays valid when a new configuration replaces the
// pane's copy before the pane is rebuilt; an element gone since the rebuild reads as empty.
class eElementTreeCtrl : public wxTreeListCtrl2 {
public:
    using wxTreeListCtrl2::wxTreeListCtrl2;

    wxString OnGetItemText(wxTreeItemData* data, long column) const override
    {
        const auto* d = dynamic_cast<const eProjectTreeWindow::ChannelIdData*>(data);
        // A row may outlive the element it names, so the kind is checked against the current list
        // here and the index against the current count below.
        if (!d || d->kind < 0 || d->kind >= g_adapterManager.adapters.getCount() || d->index < 0)
            return wxString();
        const eCustomAdapter* a = g_adapterManager.adapters[d->kind];
        if (!a || uint32_t(d->index) >= a->getCount())
            return wxString();
        switch (column) {
        case 0: return a->getName(d->index);
        case 1: return a->getFormulaText(d->index);
        case 2: return a->getDetailsText(d->index);
        default: return wxString();
        }
    }
};

const eProjectTreeWindow::ChannelIdData* rowData(const wxTreeListCtrl2* tree, const wxTreeItemId& row)
{
    return row.IsOk() ? dynamic_cast<const eProjectTreeWindow::ChannelIdData*>(tree->GetItemData(row)) : nullptr;
}
} // namespace

// Collects what is marked as changed, sends it and clears the marks. Callers clear the marks
// before making their changes; otherwise older ones would be sent along.
void sendDirtyVariables(bool withNotify)
{
    ePacketBuffer packet;
    g_memoryMap.prepareDirtyVariables(packet, withNotify);
    sendTreePacket(packet);
    g_memoryMap.clearDirtyFlags();
}

// Leaves the packet empty whether or not something was sent, so the caller can fill it again but
// cannot send it twice.
void sendTreePacket(ePacketBuffer& packet)
{
    // The image keeps the change when the device does not answer: a whole upload mends it.
    if (packet.payloadLength() > 0)
        commandTransport().sendPacket(packet, 1);
    packet.clear();
}

eProjectTreeWindow::eProjectTreeWindow(wxWindow* parent) : eContainerPane(parent, "ProjectTree", "")
{
    g_projectTreeWindow = this;
    setKindName("ProjectTree");
    // Must come before the images and tools, which are made from the adapters.
    takeAdapters();
    SetSize(805, 300);
    icon.CopyFromBitmap(theIconRegistry.getBitmap("function"));
    title = "Project Tree";

    // The position in this list matters: pictures are added in kind order so that a row can use
    // its kind as its image number. The two group pictures follow the kinds.
    images = new wxImageList(16, 16, true, 20);
    for (int k = 0; k < elementKindCount; k++)
        images->Add(sized16(kindBitmap(k < int(adapters.size()) ? adapters[size_t(k)] : nullptr)));
    images->Add(sized16(theIconRegistry.getBitmap("group_locked")));
    images->Add(sized16(theIconRegistry.getBitmap("group_unlocked")));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    // A narrow pane scrolls its tool bar sideways rather than hide tools past its edge.
    auto* toolStrip = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL, "toolStrip");
    toolbar = new wxToolBar(toolStrip, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL,
                            "toolbar");
    // Remembers whether a tool was added since the last separator, so absent kinds do not leave
    // two separators side by side.
    bool toolSinceSeparator = false;
    for (int k = 0; k < elementKindCount; k++) {
        const eCustomAdapter* a = k < int(adapters.size()) ? adapters[size_t(k)] : nullptr;
        if (a && a->present) {
            toolbar->AddTool(firstKindToolId + k, a->displayName, kindBitmap(a), a->displayName);
            toolSinceSeparator = true;
        }
        if (k < g_adapterManager.separatorAfter.getCount() && g_adapterManager.separatorAfter[k] &&
            toolSinceSeparator) {
            toolbar->AddSeparator();
            toolSinceSeparator = false;
        }
    }
    toolbar->AddTool(importCanxToolId, "Import .CANX/.DBC file", theIconRegistry.getBitmap("kvq_canxFile"),
                     "Import .CANX/.DBC file");
    // An empty text 20 pixels wide serves as a gap before the help tool.
    toolbar->AddControl(new wxStaticText(toolbar, wxID_ANY, "", wxDefaultPosition, wxSize(20, -1)));
    toolbar->AddTool(wxID_HELP, "Help", theIconRegistry.getBitmap("help"), "Help");
    toolbar->Realize();
    auto* stripSizer = new wxBoxSizer(wxHORIZONTAL);
    stripSizer->Add(toolbar, 1, wxEXPAND);
    toolStrip->SetSizer(stripSizer);
    toolStrip->SetScrollRate(10, 0);
    toolStrip->FitInside();
    // Reserves the height of the scroll bar under the tools, so it does not cover them when it
    // appears. The width of 1 lets the pane become narrower than its tools.
    toolStrip->SetMinSize(wxSize(1, toolbar->GetBestSize().y + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, toolStrip)));
    sizer->Add(toolStrip, 0, wxEXPAND);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The virtual style makes the control ask OnGetItemText for its texts, which is why rows are
    // added with empty ones.
    tree = new eElementTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTL2_MULTIPLE | wxTL2_HAS_BUTTONS | wxTL2_NO_LINES | wxTL2_ROW_LINES |
                                    wxTL2_COLUMN_LINES | wxTL2_FULL_ROW_HIGHLIGHT | wxTL2_HIDE_ROOT | wxTL2_VIRTUAL |
                                    wxWANTS_CHARS);
    // SetImageList does not hand over ownership; the list is deleted in the destructor.
    tree->SetImageList(images);
    tree->AddColumn("Name", int(150 * dpiScaleX), wxALIGN_LEFT);
    tree->AddColumn("Formula", int(300 * dpiScaleX), wxALIGN_LEFT);
    tree->AddColumn("Details", int(200 * dpiScaleX), wxALIGN_LEFT);
    tree->SetMinSize(wxSize(1, 1));
    left->Add(tree, 1, wxEXPAND | wxALL, 3);
    left->AddSpacer(2);
    row->Add(left, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // One width for the column; a font wider than the design's widens it rather than clip a label.
    int width = int(buttonWidth * dpiScaleX);
    // The first pass finds the widest label and the second gives that width to all buttons,
    // because the final width is not known until the last one is made.
    for (const eButtonSpec& b : buttonSpecs) {
        auto* button = new wxButton(this, b.id, b.label);
        width = std::max(width, button->GetBestSize().x);
        buttons.push_back(button);
        column->Add(button, 0, wxLEFT | wxBOTTOM | (b.gapAbove ? wxTOP : 0), 5);
    }
    for (wxButton* button : buttons) {
        button->SetMinSize(wxSize(width, -1));
        button->SetSize(wxSize(width, -1));
    }
    column->AddStretchSpacer();
    row->Add(column, 0, wxEXPAND | wxRIGHT, 10);
    sizer->Add(row, 1, wxEXPAND);
    setFocusTarget(tree);

    // Covers the tools of all kinds with one binding; onKindTool works the kind out from the id.
    Bind(wxEVT_TOOL, &eProjectTreeWindow::onKindTool, this, firstKindToolId, firstKindToolId + 100);
    Bind(wxEVT_TOOL, &eProjectTreeWindow::onButton, this, wxID_HELP);
    // The import tool lies past the kinds' range.
    Bind(wxEVT_TOOL, &eProjectTreeWindow::onButton, this, importCanxToolId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { showViewMenu(); }, viewMenuId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { setViewMode(eViewMode::all); }, showAllId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { setViewMode(eViewMode::dashboard); }, dashboardModeId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { setViewMode(eViewMode::canbus); }, canbusModeId);
    for (const eButtonSpec& b : buttonSpecs)
        Bind(wxEVT_BUTTON, &eProjectTreeWindow::onButton, this, b.id);
    tree->Bind(wxEVT_TREE_SEL_CHANGED, &eProjectTreeWindow::onSelectionChanged, this);
    tree->Bind(wxEVT_TREE_ITEM_EXPANDED, &eProjectTreeWindow::onExpanded, this);
    tree->Bind(wxEVT_TREE_ITEM_COLLAPSED, &eProjectTreeWindow::onCollapsed, this);
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &eProjectTreeWindow::onItemActivated, this);
    // A protected group stays closed to everyone but a supervisor. The check is skipped during a
    // rebuild, which applies the same rule before it expands a row.
    tree->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& e) {
        const ChannelIdData* d = rowData(tree, e.GetItem());
        if (!rebuilding && d && d->kind == groupKind && groups && !supervisorMode && groups->isProtected(d->index))
            e.Veto();
    });
    // Names are not edited in place, so both label events are refused.
    tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& e) { e.Veto(); });
    tree->Bind(wxEVT_TREE_END_LABEL_EDIT, [](wxTreeEvent& e) { e.Veto(); });
    tree->Bind(wxEVT_TREE_BEGIN_DRAG, &eProjectTreeWindow::onBeginDrag, this);
    tree->Bind(wxEVT_TREE_END_DRAG, &eProjectTreeWindow::onEndDrag, this);
    // Keys are bound on the inner window, which holds the focus while the tree is in use.
    tree->GetMainWindow()->Bind(wxEVT_CHAR, &eProjectTreeWindow::onTreeKey, this);
    // A key handled here is not skipped, so it does not come back as a character event and run its
    // command twice.
    tree->GetMainWindow()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // Alt and F1 combinations do not all arrive as characters.
        if (e.AltDown() || e.GetKeyCode() == WXK_F1 || e.GetKeyCode() == WXK_DELETE)
            onTreeKey(e);
        else
            e.Skip();
    });

    // Has to follow the creation of the buttons, because a rebuild ends by enabling or disabling
    // them.
    rebuild(0, -1);
    SetSizer(sizer);
    Layout();
}

eProjectTreeWindow::~eProjectTreeWindow()
{
    // Another pane may have registered itself since; its pointer must be left alone.
    if (g_projectTreeWindow == this)
        g_projectTreeWindow = nullptr;
    // The tree goes with the pane's children; it must not draw with a deleted list.
    if (tree)
        tree->SetImageList(nullptr);
    delete images;
}

// Copies the current adapter pointers, leaving null where the manager has fewer than
// elementKindCount. The three typed pointers also become null when the slot is empty or holds
// another type, so users test them first.
void eProjectTreeWindow::takeAdapters()
{
    adapters.assign(elementKindCount, nullptr);
    for (int k = 0; k < elementKindCount && k < g_adapterManager.adapters.getCount(); k++)
        adapters[size_t(k)] = g_adapterManager.adapters[k];
    groups = dynamic_cast<eGroupAdapter*>(adapters[groupKind]);
    mobs = dynamic_cast<eCanbusMobAdapter*>(adapters[mobKind]);
    canInputs = dynamic_cast<eCanbusInputAdapter*>(adapters[canInputKind]);
}

void eProjectTreeWindow::saveSettings(ePaneSettings& settings)
{
    static const char* const keys[] = {"cw.name", "cw.formula", "cw.details"};
    // Widths are stored without the display scaling, so they fit a display of another density: 225
    // pixels at a scale of 1.5 are saved as 150.
    for (int c = 0; c < 3; c++)
        settings.set(keys[c], wxString::Format("%d", unscaleByDpi(tree->GetColumnWidth(c))));
}

void eProjectTreeWindow::loadSettings(const ePaneSettings& settings)
{
    // The fallback widths match those the constructor gives the columns.
    tree->SetColumnWidth(0, scaleByDpi(settings.getInt("cw.name", 150)));
    tree->SetColumnWidth(1, scaleByDpi(settings.getInt("cw.formula", 300)));
    tree->SetColumnWidth(2, scaleByDpi(settings.getInt("cw.details", 200)));
}

int eProjectTreeWindow::getDefaultWidth() { return 782; }

// For use after the adapter list has been replaced: the pointers are taken again before the rows
// are made. No row has kind -1, so the first row is selected.
void eProjectTreeWindow::rebuild()
{
    takeAdapters();
    rebuild(0, -1);
}

// True for an adapter that exists, is present and has its variables in the map. Callers also use
// it as the null and range check before indexing adapters.
bool eProjectTreeWindow::isShownKind(int32_t kind) const
{
    const eCustomAdapter* a = kind >= 0 && kind < int32_t(adapters.size()) ? adapters[size_t(kind)] : nullptr;
    return a && a->present && a->firstVariableIndex >= 0;
}

// Narrows the shown kinds to the current view mode. Neither special mode includes groups, so
// rebuild then places every element at the top level.
bool eProjectTreeWindow::isViewedKind(int32_t kind) const
{
    if (!isShownKind(kind))
        return false;
    switch (viewMode) {
    case eViewMode::dashboard: return kind == pageKind || kind == alarmKind;
    case eViewMode::canbus:
        return kind == mobKind || kind == canInputKind || kind == keypadKind || kind == canExportKind;
    case eViewMode::all: break;
    }
    return true;
}

// Called for each row as it is added. The first row is kept as a fallback, and the first exact
// match replaces it for good.
void eProjectTreeWindow::considerForSelection(const wxTreeItemId& row, int32_t kind, int32_t j)
{
    if (!candidate.IsOk())
        candidate = row;
    if (!candidateMatches && kind == wantedKind && j == wantedIndex) {
        candidate = row;
        candidateMatches = true;
    }
}

wxTreeItemId eProjectTreeWindow::addElementItem(const wxTreeItemId& parent, int image, int32_t kind, int32_t j)
{
    // The tree owns the row's data and deletes it with the row, so pointers to it must not be kept
    // across a rebuild.
    const wxTreeItemId row = tree->AppendItem(parent, wxString(), image, -1, new ChannelIdData(j, kind));
    considerForSelection(row, kind, j);
    return row;
}

void eProjectTreeWindow::addElementNode(const wxTreeItemId& parent, int32_t kind, int32_t j)
{
    // A CAN input on a message object below the limit is left out here because it is added under
    // its object's row: an input on object 7 becomes a child of that row, while one on object 60
    // gets a row here.
    if (kind == canInputKind && (size_t(j) >= mobOfInput.size() || mobOfInput[size_t(j)] < mobRowLimit))
        return;
    const wxTreeItemId row = addElementItem(parent, kind, kind, j);
    if (kind != mobKind || !mobs)
        return;
    if (size_t(j) < inputsOfMob.size()) {
        for (const int32_t c : inputsOfMob[size_t(j)])
            addElementItem(row, canInputKind, canInputKind, c);
    }
    // Expanding comes after the children are added, since a row without children cannot be opened.
    if (mobs->isExpanded(j) && tree->HasChildren(row))
        tree->Expand(row);
}

// Recreates all rows and selects the element with this index and kind, or the first row if it is
// not found. Elements are first sorted into lists by group, then the rows are made: groups with
// their members in order, followed by the ungrouped elements.
void eProjectTreeWindow::rebuild(int32_t index, int32_t kind)
{
    // While this is set, the selection and expansion handlers do nothing; otherwise opening a row
    // here would be stored and sent as if the user had done it.
    rebuilding = true;
    // Holds back painting until Thaw, so the half-built tree is not drawn.
    tree->Freeze();
    tree->DeleteRoot();
    const wxTreeItemId root = tree->AddRoot("Setup");
    candidate = wxTreeItemId();
    candidateMatches = false;
    wantedIndex = index;
    wantedKind = kind;
    const uint32_t groupCount = groups && isViewedKind(groupKind) ? groups->getCount() : 0;
    // Each element's group and each CAN input's message object read once; counting the
    // elements of a kind walks them all.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> placed(size_t(groupCount) + 1);  // [0]: the top
    for (int k = 0; k < groupKind; k++) {
        if (!isViewedKind(k))
            continue;
        const eCustomAdapter* a = adapters[size_t(k)];
        const uint32_t n = a->getCount();
        for (uint32_t j = 0; j < n; j++) {
            const uint32_t g = a->getGroup(int32_t(j));
            // With 4 groups, an element of group 3 goes to list 3, while one with 0 or a stale 6
            // goes to list 0 and stays visible at the top.
            placed[g == 0 || g > groupCount ? 0 : g].emplace_back(k, int32_t(j));
        }
    }
    mobOfInput.clear();
    inputsOfMob.assign(mobs && isViewedKind(mobKind) ? mobs->getCount() : 0, {});
    if (canInputs && isViewedKind(canInputKind)) {
        mobOfInput.resize(canInputs->getCount());
        for (size_t c = 0; c < mobOfInput.size(); c++) {
            mobOfInput[c] = canInputs->getMobIndex(int32_t(c));
            // The object index is checked because an input can name an object that does not exist
            // or whose kind is not viewed.
            if (mobOfInput[c] < inputsOfMob.size())
                inputsOfMob[mobOfInput[c]].push_back(int32_t(c));
        }
    }
    for (uint32_t g = 0; g < groupCount; g++) {
        const bool isProtected = groups->isProtected(int32_t(g));
        const int image = !isProtected ? int(groupKind) : supervisorMode ? unlockedGroupImage : lockedGroupImage;
        const wxTreeItemId groupRow = addElementItem(root, image, groupKind, int32_t(g));
        // List 0 is the top level, so the group at index g finds its members in list g + 1.
        for (const auto& [k, j] : placed[g + 1])
            addElementNode(groupRow, k, j);
        // A protected group that was stored as open is shown closed unless supervisor mode is on.
        if (groups->isExpanded(int32_t(g)) && (!isProtected || supervisorMode) && tree->HasChildren(groupRow))
            tree->Expand(groupRow);
    }
    for (const auto& [k, j] : placed[0])
        addElementNode(root, k, j);
    if (candidate.IsOk()) {
        tree->UnselectAll();
        // Not made visible: a collapsed group stays collapsed.
        tree->SelectItem(candidate);
    }
    // Called directly, because onSelectionChanged ignores the selection made just above.
    updateButtons();
    tree->Thaw();
    tree->Refresh();
    rebuilding = false;
}

// Returns null for an id that is not in buttonSpecs. updateButtons uses the result unchecked, so
// the ids it names must stay in that table.
wxButton* eProjectTreeWindow::getButton(int id) const
{
    for (wxButton* b : buttons) {
        if (b->GetId() == id)
            return b;
    }
    return nullptr;
}

// Gives index and kind, or -1 for both when nothing with element data is selected.
std::pair<int32_t, int32_t> eProjectTreeWindow::currentElement() const
{
    const ChannelIdData* d = rowData(tree, tree->GetSelection());
    return d ? std::make_pair(d->index, d->kind) : std::make_pair(-1, -1);
}

// Returns plain numbers instead of rows, so a command can go on using the list after a rebuild has
// deleted the rows.
std::vector<std::pair<int32_t, int32_t>> eProjectTreeWindow::selection() const
{
    std::vector<std::pair<int32_t, int32_t>> out;
    wxArrayTreeItemIds rows;
    tree->GetSelections(rows);
    for (const wxTreeItemId& r : rows) {
        if (const ChannelIdData* d = rowData(tree, r))
            out.emplace_back(d->index, d->kind);
    }
    return out;
}

void eProjectTreeWindow::updateButtons()
{
    const auto [index, kind] = currentElement();
    const bool current = kind >= 0;
    const eCustomAdapter* a = current ? adapters[size_t(kind)] : nullptr;
    bool groupable = false;
    bool ungroupable = false;
    const auto picked = selection();
    for (const auto& [i, k] : picked) {
        // A selection of nothing but groups and CAN inputs cannot be grouped; one other element is
        // enough to enable the button.
        if (k != groupKind && k != canInputKind)
            groupable = true;
        if (k == groupKind || adapters[size_t(k)]->getGroup(i) != 0)
            ungroupable = true;
    }
    getButton(wxID_EDIT)->Enable(current);
    getButton(moveUpButtonId)->Enable(current && index > 0);
    // With 3 elements the last index is 2, and 2 < 2 is false, so the button is off for the last
    // one.
    getButton(moveDownButtonId)->Enable(a && index >= 0 && int64_t(index) < int64_t(a->getCount()) - 1);
    getButton(wxID_DELETE)->Enable(!picked.empty());
    getButton(groupButtonId)->Enable(groupable);
    getButton(ungroupButtonId)->Enable(ungroupable);
}

void eProjectTreeWindow::onSelectionChanged(wxTreeEvent&)
{
    if (!rebuilding)
        updateButtons();
}

void eProjectTreeWindow::setStoredExpansion(const wxTreeItemId& row, bool expanded)
{
    const ChannelIdData* d = rowData(tree, row);
    if (!d)
        return;
    // Sent at once and never a step: expanding is no change the user would undo.
    g_memoryMap.clearDirtyFlags();
    // Only groups and message objects keep an expanded state; for other kinds nothing is marked by
    // this call.
    if (d->kind == groupKind && groups)
        groups->setExpanded(d->index, expanded);
    else if (d->kind == mobKind && mobs)
        mobs->setExpanded(d->index, expanded);
    sendDirtyVariables(false);
}

void eProjectTreeWindow::onExpanded(wxTreeEvent& event)
{
    // Expansion caused by a rebuild restores the stored state, so it must not be stored again.
    if (rebuilding || !event.GetItem().IsOk()) {
        event.Skip();
        return;
    }
    setStoredExpansion(event.GetItem(), true);
}

void eProjectTreeWindow::onCollapsed(wxTreeEvent& event)
{
    if (rebuilding || !event.GetItem().IsOk()) {
        event.Skip();
        return;
    }
    setStoredExpansion(event.GetItem(), false);
}

// The event's row is used only to rule out rows without element data; the element edited is the
// tree's current one.
void eProjectTreeWindow::onItemActivated(wxTreeEvent& event)
{
    if (!rowData(tree, event.GetItem())) {
        event.Skip();
        return;
    }
    editCurrent();
}

// The old selection is given up, since its kind may not be visible in the new mode.
void eProjectTreeWindow::setViewMode(eViewMode mode)
{
    viewMode = mode;
    rebuild(0, -1);
}

void eProjectTreeWindow::showViewMenu()
{
    wxMenu menu;
    menu.Append(showAllId, "Show &all");
    menu.Append(dashboardModeId, "&Dashboard mode");
    menu.Append(canbusModeId, "&CANbus mode");
    // The result is compared with the three ids, so closing the menu without a choice keeps the
    // mode.
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen == showAllId)
        setViewMode(eViewMode::all);
    else if (chosen == dashboardModeId)
        setViewMode(eViewMode::dashboard);
    else if (chosen == canbusModeId)
        setViewMode(eViewMode::canbus);
}

// Rebuilds the open panes of the listed types, which commands call for after changing elements.
// The time is traced because this follows nearly every command.
void eProjectTreeWindow::refreshLogGroupWindows()
{
    const uint64_t start = stopwatchNow();
    for (int type : {WT_RTLOG, WT_OUTPUT_MONITOR, WT_ANALOG_MONITOR, WT_VARIABLES_INSPECTOR, WT_LOGGED_CHANNELS})
        theChildrenManager.rebuildPanesOfItem(type);
    tracePrintf("eProjectTreeWindow::refreshLogGroupWindows() took %.3f s\n", stopwatchSeconds(start));
}

// Rebuilds around the current element, remembered by index and kind. After a move or a deletion
// the same index can mean another element, so those commands rebuild once more with the index they
// want. The adapter pointers are not taken again here.
void refreshProjectTree()
{
    if (!g_projectTreeWindow)
        return;
    const auto [index, kind] = g_projectTreeWindow->currentElement();
    g_projectTreeWindow->rebuild(index, kind);
}

std::vector<std::pair<int32_t, int32_t>> getProjectTreeSelection()
{
    // A pane that exists but is not found by the manager counts as having no selection.
    if (!g_projectTreeWindow || !theChildrenManager.findPaneByKind("ProjectTree"))
        return {};
    return g_projectTreeWindow->selection();
}
