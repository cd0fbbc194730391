/*
 * Draws each graph colour as a bar, reading the palette at paint time, and tells the owning colour
 * editor when the user selects another item.
 */
#include "ui/dialogs/list_box.h"

#include "ui/dialogs/color_editor.h"
#include "ui/ui_services.h"

#include <wx/dc.h>

wxBEGIN_EVENT_TABLE(eListBox, wxVListBox)
    EVT_LISTBOX(wxID_ANY, eListBox::onSelect)
wxEND_EVENT_TABLE()

eListBox::eListBox(wxWindow* parent)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "wxVListBox")
{
}

eListBox::~eListBox() = default;

void eListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(uiGraphColour(int(n))));
    // In a row 20 high the bar starts 8 pixels down, leaving 8 below it.
    dc.DrawRectangle(rect.x, rect.y + (rect.height - 4) / 2, rect.width, 4);
}

wxCoord eListBox::OnMeasureItem(size_t) const { return 20; }

void eListBox::onSelect(wxCommandEvent& event)
{
    // Under any other parent the cast gives null and the selection has no further effect here.
    if (auto* editor = dynamic_cast<eColorEditor*>(GetParent()))
        editor->updateButtons();
    event.Skip();
}
