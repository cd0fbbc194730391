/*
 * Paints one tab and turns mouse and menu input into calls on its strip, which owns the order and
 * the selection. The first paint measures the name, resizes the tab and makes the strip lay out
 * its tabs again; later paints measure only when the text has changed. Renaming places an editor
 * over the tab and raises a flag on the strip, through which a later click commits the edit.
 */
#include "ui/tabs/tab.h"

#include "ui/dialogs/name_editor.h"
#include "ui/tabs/tab_window.h"

#include "foundation/window_metrics.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(eTab, wxWindow)
    EVT_PAINT(eTab::onPaint)
    EVT_MOUSE_EVENTS(eTab::onMouse)
wxEND_EVENT_TABLE()

eTab::eTab(eTabWindow* strip, const wxString& name, bool renamePending)
    : normalBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUBAR)),
      hoverBrush(wxColour(190, 224, 255)),
      selectedBrush(wxColour(117, 179, 255)),
      currentBrush(normalBrush),
      name(name),
      strip(strip),
      renamePending(renamePending)
{
    // Only the size across the strip is final here; the length stays 1 until the first paint fits
    // the tab to its text.
    const int across = tabStripMetric - 2;
    const wxSize size = strip->isVertical() ? wxSize(across, 1) : wxSize(1, across);
    // Set before Create, which makes the two-step construction necessary; the buffered paint DC
    // needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(strip, wxID_ANY, wxDefaultPosition, size, 0, "panel");
}

unsigned eTab::indexInStrip() const { return strip->indexOfTab(this); }

namespace {
wxFont tabFont()
{
    return wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Helvetica");
}
} // namespace

void eTab::fitToText(wxDC& dc, const wxString& text)
{
    dc.SetFont(tabFont());
    const wxSize extent = dc.GetTextExtent(text);
    const wxSize size = GetSize();
    const wxSize wanted = strip->isVertical() ? wxSize(size.x, extent.x + 2 * margin)
                                              : wxSize(extent.x + 2 * margin, size.y);
    // Noted before SetSize, so that a paint caused by the resize finds the text already fitted.
    fitted = text;
    fittedOnce = true;
    // Resizing a window makes the toolkit lay out and draw its parent again: only a change
    // may, or the strip would paint for ever.
    if (wanted == size)
        return;
    SetSize(wanted);
    strip->layoutTabs();
}

void eTab::onPaint(wxPaintEvent&)
{
    strip->countPaint();
    wxAutoBufferedPaintDC dc(this);
    const wxString text = paintedText();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(selected ? selectedBrush : currentBrush);
    if (selected)
        dc.SetTextForeground(*wxWHITE);
    // Measured once per text, not at every paint (a long name costs its whole extent).
    if (!fittedOnce || text != fitted)
        fitToText(dc, text);
    // Set at each paint, because fitToText, which also sets it, is mostly skipped.
    dc.SetFont(tabFont());
    const wxSize size = GetSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
    // At -90 degrees the text runs downwards and its height extends to the left, so it starts from
    // the right edge.
    if (strip->isVertical())
        dc.DrawRotatedText(text, tabStripMetric, margin, -90);
    else
        dc.DrawText(text, margin, 1);
    // Waits for the first paint because the editor copies the tab's size, which is fitted only
    // above. Clearing the flag first lets the rename start once.
    if (renamePending) {
        renamePending = false;
        startRename(true);
    }
}

void eTab::onMouse(wxMouseEvent& event)
{
    currentBrush = event.GetEventType() == wxEVT_LEAVE_WINDOW ? normalBrush : hoverBrush;
    if (event.LeftDown() || event.RightDown()) {
        // selectTab returns early for the tab already selected, so without this a click on that
        // tab would leave an open edit uncommitted.
        strip->commitAllRenames();
        if (strip->getSelectedTab() != this)
            strip->selectTab(this, false);
    }
    // The press has already selected this tab, so the menu opens on the selected one. Its handler
    // may delete the tab while this function still runs, which is why deleteTab puts off the
    // destruction.
    if (event.RightUp()) {
        currentBrush = normalBrush;
        wxMenu* menu = buildMenu();
        PopupMenu(menu, event.GetPosition());
        delete menu;
    }
}

// The caller owns the menu. Delete is disabled for the last remaining tab, and the move entries at
// the matching end of the strip.
wxMenu* eTab::buildMenu()
{
    const size_t count = strip->getTabs().size();
    const unsigned index = indexInStrip();
    auto* menu = new wxMenu();
    menu->Append(tabNewId, "New " + strip->getNamePrefix() + "\t")->Enable(count < strip->maxTabs);
    menu->Append(tabDuplicateId, "Duplicate  \t")->Enable(count < strip->maxTabs);
    menu->AppendSeparator();
    menu->Append(tabDeleteId, "Delete \t")->Enable(count > 1);
    menu->Append(tabRenameId, "Rename \t");
    menu->AppendSeparator();
    menu->Append(tabMoveLeftId, "Move Left\t")->Enable(index > 0);
    menu->Append(tabMoveRightId, "Move Right\t")->Enable(index + 1 < count);
    menu->Bind(wxEVT_MENU, &eTab::onMenu, this);
    return menu;
}

void eTab::onMenu(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case tabRenameId: startRename(false); break;
    case tabNewId: strip->newTab(); break;
    case tabDeleteId: strip->deleteTab(this); break;
    case tabDuplicateId: strip->duplicateTab(this); break;
    case tabMoveLeftId: strip->moveTabLeft(this); break;
    case tabMoveRightId: strip->moveTabRight(this); break;
    default: break;
    }
}

void eTab::startRename(bool firstNaming)
{
    if (editor)
        editor->Destroy();
    // commitAllRenames does nothing while this flag is down, so it has to be up as long as an
    // editor may be open.
    strip->setRenaming(true);
    editor = new eNameEditor(this, firstNaming);
    // The text must be in place before SelectAll, so that typing replaces the whole name.
    editor->SetValue(name);
    editor->SetSize(GetSize());
    editor->Show();
    editor->SetFocus();
    editor->SelectAll();
}

void eTab::commitRename()
{
    if (editor)
        editor->commitRename();
}
