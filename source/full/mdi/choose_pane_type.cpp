/*
 * Lets the user pick a catalogue entry by typing words that narrow a tree. A change of the text
 * runs applyFilter, which empties the tree, tests the entries in index order and has showEntry
 * append those that pass, with any missing ancestors. Tree items carry an index into
 * tree->entries(), and entryOf turns an item back into that index when the user confirms.
 * choosePaneType fills the tree before the modal loop and copies the result out only after OK.
 */
#include "full/mdi/choose_pane_type.h"

#include "model/configtreestructure/param_block.h"
#include "model/logmap/log_map.h"
#include "foundation/dialog_sizing.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cmath>

// " Fuel  VE " gives "fuel", "", "ve"; matchesAllWords passes over the empty piece. Blank text
// gives an empty list. Trimming first guarantees that the first piece is not empty, which
// applyFilter relies on when it tests how a label begins.
std::vector<wxString> filterWords(const wxString& text)
{
    wxString lowered = text.Lower();
    lowered.Trim(true).Trim(false);
    std::vector<wxString> words;
    if (lowered.empty())
        return words;
    size_t start = 0;
    for (;;) {
        const size_t blank = lowered.find(' ', start);
        wxString word = lowered.substr(start, blank == wxString::npos ? wxString::npos : blank - start);
        words.push_back(word.Trim(true).Trim(false));
        if (blank == wxString::npos)
            break;
        start = blank + 1;
    }
    return words;
}

// Plain substring tests in any order, so "tab ve" finds "ve table". An empty list accepts any
// text, which is how a blank filter shows the whole catalogue.
bool matchesAllWords(const wxString& text, const std::vector<wxString>& words)
{
    for (const wxString& word : words)
        if (!word.empty() && text.find(word) == wxString::npos)
            return false;
    return true;
}

// Fallback for entries whose own label fails. One name must hold all the words; two names with one
// word each do not count. Entries of other kinds return false.
bool matchesContent(const eMainTreeEntry& entry, const std::vector<wxString>& words)
{
    if (entry.kind == "Variables") {
        const auto* block = dynamic_cast<const eParamBlock*>(entry.node);
        if (!block)
            return false;
        for (const eParamBlockVariable& v : block->variables)
            if (matchesAllWords(v.variableName.Lower(), words))
                return true;
        return false;
    }
    if (entry.kind == "TextLog") {
        for (const eLogMapEntry& channel : g_logMap.entries)
            if (channel.groupName == entry.parameter && matchesAllWords(channel.name.Lower(), words))
                return true;
    }
    return false;
}

class eChoosePaneType::ItemData : public wxTreeItemData {
public:
    explicit ItemData(size_t entryIndex) : index(entryIndex) {}
    size_t index;
};

// onOk does not skip the event, so the stock OK handling of wxDialog does not close the dialog and
// choose decides whether it ends. Cancel stays with wxDialog.
wxBEGIN_EVENT_TABLE(eChoosePaneType, wxDialog)
    EVT_TEXT(wxID_ANY, eChoosePaneType::onFilterChanged)
    EVT_TREE_ITEM_ACTIVATED(wxID_ANY, eChoosePaneType::onItemActivated)
    EVT_BUTTON(wxID_OK, eChoosePaneType::onOk)
wxEND_EVENT_TABLE()

eChoosePaneType::eChoosePaneType(wxWindow* parent, const wxSize& size)
    : wxDialog(parent, wxID_ANY, "Select pane:", wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
               "dialog")
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    filterBox = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    top->Add(filterBox, 4, wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND);
    main->Add(top, 0, wxEXPAND);
    tree = new eMainTreeView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    tree->rebuild();
    main->Add(tree, 1, wxEXPAND | wxALL, 5);
    SetSizer(main);
    Layout();
    CentreOnParent(wxBOTH);
    filterBox->SetFocus();
    // One flag per entry in the order of entries(), taken once after rebuild, so that order must
    // not change while the dialog lives.
    for (const eMainTreeEntry& entry : tree->entries())
        categoryFlags.push_back(entry.isCategory);
    filterBox->Bind(wxEVT_CHAR, &eChoosePaneType::onFilterKey, this);
}

// Appends an entry after adding, by recursion, any ancestor that has no item yet. If only "VE
// table" passes under "Fuel", Fuel is added, then the table, and shownCount rises by 2. Fuel keeps
// matched false, so its other children are not drawn in.
wxTreeItemId eChoosePaneType::showEntry(size_t index)
{
    std::vector<eMainTreeEntry>& entries = tree->entries();
    eMainTreeEntry& entry = entries[index];
    wxTreeItemId parent = tree->GetRootItem();
    if (entry.parentIndex != catalogueRoot && entry.parentIndex < entries.size()) {
        parent = entries[entry.parentIndex].treeItem;
        if (!parent.IsOk())
            parent = showEntry(entry.parentIndex);
    }
    entry.treeItem = tree->AppendItem(parent, entry.label, entry.imageIndex, -1, new ItemData(index));
    if (entry.bold)
        tree->SetItemBold(entry.treeItem, true);
    ++shownCount;
    return entry.treeItem;
}

// Relies on a parent standing before its children in entries(): its matched flag must be settled
// when a child is tested, and an ancestor already added by showEntry would be appended again on
// its own turn.
void eChoosePaneType::applyFilter(const wxString& reselectLabel)
{
    const bool hadFocus = wxWindow::FindFocus() == filterBox;
    tree->Freeze();
    const wxString reselect = reselectLabel.Lower();
    const std::vector<wxString> words = filterWords(filterBox->GetValue());
    tree->DeleteAllItems();
    tree->AddRoot("Configuration", 0);
    std::vector<eMainTreeEntry>& entries = tree->entries();
    for (eMainTreeEntry& entry : entries) {
        // DeleteAllItems has removed the old items; a stale id would still pass IsOk in showEntry
        // and be used as a parent.
        entry.treeItem = wxTreeItemId();
        entry.matched = false;
    }
    shownCount = 0;
    wxTreeItemId beginsWith, reselected, firstMatch;
    for (size_t i = 0; i < entries.size(); ++i) {
        eMainTreeEntry& entry = entries[i];
        const wxString label = entry.label.Lower();
        const bool self = matchesAllWords(label, words);
        const bool content = !self && matchesContent(entry, words);
        // A passing entry brings its whole subtree: a child shown this way is marked matched too
        // and so carries its own children.
        const bool parentShown = entry.parentIndex != catalogueRoot && entry.parentIndex < entries.size() &&
                                 entries[entry.parentIndex].matched;
        if (!self && !content && !parentShown)
            continue;
        const wxTreeItemId item = showEntry(i);
        entry.matched = true;
        if (!beginsWith.IsOk() && !words.empty() && label.StartsWith(words.front()))
            beginsWith = item;
        if (!reselected.IsOk() && !reselect.empty() && label == reselect)
            reselected = item;
        if (!firstMatch.IsOk() && self)
            firstMatch = item;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (categoryFlags.size() > i && categoryFlags[i] && entries[i].treeItem.IsOk())
            tree->Expand(entries[i].treeItem);
    const wxTreeItemId selection = reselected.IsOk() ? reselected : beginsWith.IsOk() ? beginsWith : firstMatch;
    if (selection.IsOk()) {
        tree->SelectItem(selection);
        tree->SetFocusedItem(selection);
    }
    tree->Thaw();
    // Only when it lost it: focusing the text box anew selects its whole text, and the next
    // key typed would replace it.
    if (hadFocus && wxWindow::FindFocus() != filterBox)
        filterBox->SetFocus();
    SetTitle(wxString::Format("Select pane [showing %i of %i]", shownCount, int(entries.size())));
}

void eChoosePaneType::onFilterChanged(wxCommandEvent&) { applyFilter(wxString()); }

namespace {

// Depth first, in the order of the rows on screen, without the root or anything below a collapsed
// item.
void collectVisible(wxTreeCtrl* tree, const wxTreeItemId& parent, std::vector<wxTreeItemId>& out)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        out.push_back(child);
        if (tree->IsExpanded(child))
            collectVisible(tree, child, out);
    }
}

} // namespace

void eChoosePaneType::onFilterKey(wxKeyEvent& event)
{
    const wxTreeItemId selected = tree->GetSelection();
    if (!selected.IsOk()) {
        event.Skip();
        return;
    }
    int rowsPerPage = 16;
    wxRect row;
    // A client area 400 high with rows of 20 gives a page of 20; the 16 stands when the row has no
    // rectangle.
    if (tree->GetBoundingRect(selected, row) && row.height > 0)
        rowsPerPage = std::max(1, tree->GetClientSize().y / row.height);
    int step = 0;
    switch (event.GetKeyCode()) {
        case WXK_UP: step = -1; break;
        case WXK_DOWN: step = 1; break;
        case WXK_PAGEUP: step = -rowsPerPage; break;
        case WXK_PAGEDOWN: step = rowsPerPage; break;
        default: event.Skip(); return;
    }
    std::vector<wxTreeItemId> visible;
    collectVisible(tree, tree->GetRootItem(), visible);
    if (visible.empty())
        return;
    // Stays past the end if the selection lies in a collapsed branch. With 10 rows, Up then gives
    // 10 - 1 = 9, the last row, and Down gives 11, clamped to 9.
    long position = long(visible.size());
    for (size_t i = 0; i < visible.size(); ++i)
        if (visible[i] == selected) {
            position = long(i);
            break;
        }
    position = std::clamp(position + step, 0L, long(visible.size()) - 1);
    tree->SelectItem(visible[size_t(position)]);
    tree->SetFocusedItem(visible[size_t(position)]);
}

int eChoosePaneType::entryOf(const wxTreeItemId& item) const
{
    // The root was added without data, so it yields -1 like an invalid item.
    const auto* data = item.IsOk() ? dynamic_cast<const ItemData*>(tree->GetItemData(item)) : nullptr;
    return data && data->index < tree->entries().size() ? int(data->index) : -1;
}

// A category is opened or closed and the dialog stays up, even when OK was pressed. For other
// entries the results are stored first, because choosePaneType reads them once ShowModal returns.
void eChoosePaneType::choose(const wxTreeItemId& item)
{
    const int index = entryOf(item);
    if (index < 0)
        return;
    const eMainTreeEntry& entry = tree->entries()[size_t(index)];
    if (entry.isCategory) {
        tree->Toggle(item);
        return;
    }
    resultKind = entry.kind;
    resultPath = entry.parameter;
    EndModal(wxID_OK);
}

void eChoosePaneType::onOk(wxCommandEvent&) { choose(tree->GetSelection()); }

void eChoosePaneType::onItemActivated(wxTreeEvent& event) { choose(event.GetItem()); }

ePaneChoice choosePaneType(wxWindow* owner)
{
    // An owner 1000 high gives 850; one 700 high, or none, gives 600.
    const int height = std::max(600, (owner ? owner->GetClientSize().y : 0) - 150);
    eChoosePaneType dialog(owner, wxSize(int(std::trunc(400 * dpiScaleX)), height));
    dialog.applyFilter(wxString());
    ePaneChoice choice;
    if (dialog.ShowModal() == wxID_OK) {
        choice.kind = dialog.resultKind;
        choice.path = dialog.resultPath;
    }
    return choice;
}
