#include "full/mdi/device_tool_bar.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

eDeviceToolBar::eDeviceToolBar(wxWindow* frame, const wxFont& font, float scale)
    : wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_HORZ_TEXT,
                "toolbar"),
      normal(font), toolSize(int32_t(180 * scale))
{
    boldFont = wxFont(normal.GetPointSize(), normal.GetFamily(), normal.GetStyle(), wxFONTWEIGHT_BOLD,
                      normal.GetUnderlined(), normal.GetFaceName(), normal.GetEncoding());
    SetToolBitmapSize(wxSize(toolSize, 16));
    for (int slot = 0; slot < slotCount; ++slot) {
        eSlot& s = tools[slot];
        s.bold = wxBitmap(toolSize, 16);
        s.normal = wxBitmap(toolSize, 16);
        renderLabelBitmap(s.bold, s.label, boldFont);
        renderLabelBitmap(s.normal, s.label, normal);
        s.tool = AddTool(firstSlotId + slot, "", s.bold, s.bold, wxITEM_NORMAL, "", "");
        EnableTool(firstSlotId + slot, false);
    }
    realize();
}

void eDeviceToolBar::realize()
{
    ++realizations;
    Realize();
}

void eDeviceToolBar::renderLabelBitmap(wxBitmap& bitmap, const wxString& text, const wxFont& font) const
{
    wxMemoryDC dc(bitmap);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUBAR)));
    dc.DrawRectangle(0, 0, toolSize, 16);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxColour(0, 0, 0));
    // Drawn into the bitmap: what is wider is cut at its right edge.
    dc.DrawText(text, 0, 0);
    dc.SelectObject(wxNullBitmap);
}

void eDeviceToolBar::selectTool(int slot)
{
    if (!validSlot(slot))
        return;
    current = uint8_t(slot);
    for (int i = 0; i < slotCount; ++i)
        SetToolNormalBitmap(firstSlotId + i, i == slot ? tools[i].bold : tools[i].normal);
    realize();
}

void eDeviceToolBar::setTool(int slot, const wxString& text, bool enabled)
{
    if (!validSlot(slot))
        return;
    eSlot& s = tools[slot];
    if (s.label == text && GetToolEnabled(firstSlotId + slot) == enabled)
        return;
    s.label = text;
    renderLabelBitmap(s.bold, text, boldFont);
    renderLabelBitmap(s.normal, text, normal);
    const wxBitmap& shown = slot == current ? s.bold : s.normal;
    SetToolNormalBitmap(firstSlotId + slot, shown);
    SetToolDisabledBitmap(firstSlotId + slot, shown);
    EnableTool(firstSlotId + slot, enabled);
    realize();
}
