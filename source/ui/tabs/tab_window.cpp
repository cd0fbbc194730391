/*
 * Keeps the ordered list of tabs, the selected tab and the highlighted index, and reports changes
 * to a controller. Tabs are child windows held by plain pointers; the selection is a pointer and
 * survives reordering, while the highlight is an index and must be adjusted or dropped. Adding and
 * duplicating first put the tab in the list, then fetch its data from the controller, select it
 * and lay out the strip. Open name edits are committed before the selection changes.
 */
#include "ui/tabs/tab_window.h"

#include "ui/tabs/tab.h"

#include "foundation/window_metrics.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cwctype>

wxBEGIN_EVENT_TABLE(eTabWindow, wxWindow)
    EVT_PAINT(eTabWindow::onPaint)
    EVT_MOUSE_EVENTS(eTabWindow::onMouse)
wxEND_EVENT_TABLE()

eTabWindow::eTabWindow(wxWindow* parent, eTabsController* controller, const wxString& namePrefix, bool vertical,
                       const wxPoint& position)
    : controller(controller), vertical(vertical ? 1 : 0), namePrefix(namePrefix)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Only the thickness is fixed here; the length starts at 0.
    const wxSize size = vertical ? wxSize(tabStripMetric, 0) : wxSize(0, tabStripMetric);
    Create(parent, wxID_ANY, position, size, 0, "panel");
}

eTab* eTabWindow::createTab(const wxString& name, bool renamePending)
{
    return new eTab(this, name, renamePending);
}

eTab* eTabWindow::addTab(const wxString& name, eTabData data, bool select)
{
    eTab* tab = createTab(name, false);
    tab->setData(std::move(data));
    tabs.push_back(tab);
    layoutTabs();
    // The select flag counts only for the first tab; for later ones the selection stays as it is.
    if (select && tabs.size() == 1)
        selectTab(tab, true);
    return tab;
}

// Destroys the tabs at once and without telling the controller, so it must not run from a tab's
// own event handler.
void eTabWindow::removeAllTabs()
{
    for (eTab* tab : tabs)
        tab->Destroy();
    tabs.clear();
    selected = nullptr;
    highlighted = -1;
}

// Gives tabs.size() for a tab not in the list, null included; callers test for index >=
// tabs.size().
unsigned eTabWindow::indexOfTab(const eTab* tab) const
{
    return unsigned(std::find(tabs.begin(), tabs.end(), tab) - tabs.begin());
}

unsigned eTabWindow::getSelectedIndex() const { return indexOfTab(selected); }

// Unlike selectTab, this notifies the controller even when the tab is already selected.
void eTabWindow::selectTabAt(unsigned index, bool programmatic)
{
    if (index >= tabs.size())
        return;
    commitAllRenames();
    for (eTab* tab : tabs)
        tab->setSelected(false);
    selected = tabs[index];
    selected->setSelected(true);
    controller->onTabChanged(index, selected->getData(), programmatic);
}

void eTabWindow::selectTab(eTab* tab, bool programmatic)
{
    if (!tab || tab == selected)
        return;
    commitAllRenames();
    for (eTab* other : tabs)
        other->setSelected(false);
    tab->setSelected(true);
    selected = tab;
    controller->onTabChanged(indexOfTab(tab), tab->getData(), programmatic);
}

// An index that matches no tab, such as -1, clears the highlight everywhere.
void eTabWindow::setHighlightedIndex(int index)
{
    if (index == highlighted)
        return;
    highlighted = index;
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setHighlighted(int(i) == index);
}

eTab* eTabWindow::newTab()
{
    if (!controller->canAddTab())
        return nullptr;
    // The first tab takes the bare prefix and opens no rename. With three tabs and the prefix
    // "Map" the minimum is 4, so the search starts at "Map4".
    wxString name = tabs.empty() ? namePrefix : makeUniqueName(namePrefix, unsigned(tabs.size() + 1));
    eTab* tab = createTab(name, !tabs.empty());
    tabs.push_back(tab);
    tab->Show();
    // The tab is already in the list, so the index given is valid. Its data must be set before
    // selectTab, which passes that data on to the controller.
    tab->setData(controller->onTabAdded(unsigned(tabs.size() - 1), name));
    selectTab(tab, false);
    // The name is read again after the controller call; an empty one leaves the tab with the name
    // it was created with.
    if (!name.empty())
        tab->setName(name);
    layoutTabs();
    Refresh();
    return tab;
}

void eTabWindow::duplicateTab(eTab* source)
{
    const unsigned index = indexOfTab(source);
    if (index >= tabs.size() || !controller->canDuplicateTab(index, source->getData()))
        return;
    wxString name = makeUniqueName(source->getName(), 2);
    eTab* copy = createTab(name, true);
    // Inserting behind the source leaves the source's index valid for the controller call below.
    tabs.insert(tabs.begin() + index + 1, copy);
    copy->setData(controller->onTabDuplicated(index, source->getData(), name));
    if (!name.empty())
        copy->setName(name);
    selectTab(copy, false);
    layoutTabs();
    Refresh();
}

void eTabWindow::deleteTab(eTab* tab)
{
    const unsigned index = indexOfTab(tab);
    if (index >= tabs.size())
        return;
    // A copy, because onTabClosed still needs the data after the tab has left the list.
    eTabData data = tab->getData();
    controller->onTabClosing(index, data);
    // Picks the right neighbour, or the left one for the last tab, while the list is still whole.
    // Deleting tab 1 of four therefore reports index 2 as selected, which becomes 1 after the
    // erase.
    if (tab == selected && tabs.size() > 1)
        selectTab(index + 1 < tabs.size() ? tabs[index + 1] : tabs[index - 1], false);
    // Keeps the highlight on the same tab: with 3 highlighted, deleting 1 makes it 2. Deleting the
    // highlighted tab clears it.
    if (highlighted >= 0 && highlighted < int(tabs.size())) {
        if (highlighted > int(index))
            --highlighted;
        else if (highlighted == int(index))
            highlighted = -1;
    }
    tabs.erase(tabs.begin() + index);
    if (selected == tab)
        selected = nullptr;
    controller->onTabClosed(index, data);
    // The tab's own menu handler may still be running: it dies once that has returned.
    tab->Hide();
    // The weak reference turns null if the tab is destroyed before the call runs, which prevents a
    // second Destroy.
    CallAfter([ref = wxWeakRef<eTab>(tab)] {
        if (ref)
            ref->Destroy();
    });
    layoutTabs();
    Refresh();
}

void eTabWindow::moveTabLeft(eTab* tab)
{
    const unsigned index = indexOfTab(tab);
    // Rejects the first tab, where index - 1 would wrap around, and a tab not in the list.
    if (index == 0 || index >= tabs.size())
        return;
    std::swap(tabs[index], tabs[index - 1]);
    highlighted = -1;
    for (eTab* each : tabs)
        each->setHighlighted(false);
    // The index is the one before the move; the tab now stands at index - 1.
    controller->onTabMovedLeft(index, tab->getData());
    layoutTabs();
    Refresh();
}

void eTabWindow::moveTabRight(eTab* tab)
{
    const unsigned index = indexOfTab(tab);
    if (index + 1 >= tabs.size())
        return;
    std::swap(tabs[index], tabs[index + 1]);
    highlighted = -1;
    for (eTab* each : tabs)
        each->setHighlighted(false);
    // Again the index before the move; the tab now stands at index + 1.
    controller->onTabMovedRight(index, tab->getData());
    layoutTabs();
    Refresh();
}

void eTabWindow::commitAllRenames()
{
    if (!renaming)
        return;
    for (eTab* tab : tabs)
        tab->commitRename();
}

// Places the tabs end to end: lengths 90 and 70 put the third tab at 160. It also runs from within
// a tab's paint, through fitToText, so it must not cause needless repaints.
void eTabWindow::layoutTabs()
{
    int offset = 0;
    for (eTab* tab : tabs) {
        const wxPoint place = isVertical() ? wxPoint(0, offset) : wxPoint(offset, 0);
        // A move, even to where the tab stands, makes the toolkit draw the strip again.
        if (tab->GetPosition() != place) {
            tab->Freeze();
            tab->Move(place);
            tab->Thaw();
        }
        offset += isVertical() ? tab->GetSize().y : tab->GetSize().x;
    }
}

bool eTabWindow::hasTabNamed(const wxString& name) const
{
    return std::any_of(tabs.begin(), tabs.end(), [&](const eTab* tab) { return tab->getName() == name; });
}

// Counts up from the digits at the end of the base: "Map9" gives "Map10", and "Map07" gives "Map8"
// as leading zeros are lost. Without digits it starts at 2, and a higher minimum wins. The loop
// ends because the strip holds a finite number of names.
wxString eTabWindow::makeUniqueName(const wxString& base, unsigned minimum) const
{
    size_t stemLength = base.length();
    while (stemLength > 0 && std::iswdigit(wint_t(base[stemLength - 1].GetValue())))
        --stemLength;
    const wxString stem = base.Left(stemLength);
    const wxString suffix = base.Mid(stemLength);
    unsigned long long n = 2;
    if (!suffix.empty()) {
        unsigned long long value = 0;
        // A suffix too long for a number counts as the largest one.
        if (!suffix.ToULongLong(&value) || value >= 0xFFFFFFFFull)
            value = 0xFFFFFFFEull;
        n = value + 1;
    }
    n = std::max<unsigned long long>(n, minimum);
    wxString candidate;
    while (hasTabNamed(candidate = wxString::Format("%s%llu", stem, n)))
        ++n;
    return candidate;
}

// The caller owns the menu and deletes it after the popup closes.
wxMenu* eTabWindow::buildMenu()
{
    auto* menu = new wxMenu();
    menu->Append(tabNewId, "New " + namePrefix + "\t")->Enable(tabs.size() < maxTabs);
    menu->Bind(wxEVT_MENU, &eTabWindow::onMenu, this);
    return menu;
}

void eTabWindow::onMenu(wxCommandEvent& event)
{
    if (event.GetId() == tabNewId)
        newTab();
}

void eTabWindow::onPaint(wxPaintEvent&)
{
    ++paints;
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUBAR)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(wxBrush(wxColour(117, 179, 255)));
    // The height reaches past the window and is clipped, which leaves a line two pixels high at
    // the bottom.
    dc.DrawRectangle(0, size.y - 2, size.x, size.y);
}

void eTabWindow::onMouse(wxMouseEvent& event)
{
    // Lets the default handling see the event as well, whether or not a menu opens.
    event.Skip();
    if (event.RightUp()) {
        wxMenu* menu = buildMenu();
        PopupMenu(menu, event.GetPosition());
        delete menu;
    }
}
