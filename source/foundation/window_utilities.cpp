#include "foundation/window_utilities.h"

#include "foundation/application_icon.h"
#include "foundation/trace.h"

#include <wx/bitmap.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/propgrid/property.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>

namespace {

wxIcon iconFromPng(const unsigned char* data, unsigned size)
{
    wxMemoryInputStream in(data, size);
    wxImage image(in, wxBITMAP_TYPE_PNG);
    wxIcon icon;
    if (image.IsOk())
        icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

} // namespace

void setWindowIcon(wxTopLevelWindow* window, unsigned iconId)
{
    if (!window || iconId != applicationIconId)
        return;
    wxIconBundle icons;
    wxIcon small = iconFromPng(applicationIconPng16, applicationIconPng16Size);
    wxIcon large = iconFromPng(applicationIconPng32, applicationIconPng32Size);
    if (small.IsOk())
        icons.AddIcon(small);
    if (large.IsOk())
        icons.AddIcon(large);
    if (!icons.IsEmpty())
        window->SetIcons(icons);
}

void applyDialogFont(wxWindow* dialog, wxWindow* window)
{
    if (!dialog || !window)
        return;
    wxFont font = dialog->GetFont();
    wxFont current = window->GetFont();
    font.SetPointSize(current.GetPointSize());
    font.SetWeight(current.GetWeight());
    window->SetFont(font);
}

wxFont makeBoldFont(const wxFont& font)
{
    wxFontInfo info(font.GetPixelSize());
    info.Family(font.GetFamily()).Style(font.GetStyle()).Bold().Underlined(false).FaceName(wxString());
    info.Encoding(wxFONTENCODING_DEFAULT);
    return wxFont(info);
}

void appendMenuItemWithBitmap(wxMenu* menu, int id, const wxString& text, const wxBitmap& bitmap)
{
    if (!menu)
        return;
    auto* item = new wxMenuItem(menu, id, text, wxString(), wxITEM_NORMAL);
    item->SetBitmap(bitmap);
    menu->Append(item);
}

int getFirstSelectedListItem(wxListCtrl* list)
{
    if (!list)
        return -1;
    const int count = list->GetItemCount();
    for (int i = 0; i < count; ++i)
        if (list->GetItemState(i, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)
            return i;
    return -1;
}

void selectListItem(wxListCtrl* list, int item, bool scroll)
{
    if (!list)
        return;
    const long mask = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    const int count = list->GetItemCount();
    for (int i = 0; i < count; ++i)
        list->SetItemState(i, 0, mask);
    if (item < 0 || item >= count)
        return;
    list->SetItemState(item, mask, mask);
    if (scroll)
        list->EnsureVisible(item);
}

void setListIconSpacing(wxListCtrl*, int horizontal, int vertical)
{
    static std::atomic<bool> traced{false};
    if (!traced.exchange(true))
        tracePrintf("setListIconSpacing %i x %i: not available here\n", horizontal, vertical);
}

wxArrayString choicesToStrings(const wxPGChoices& choices)
{
    wxArrayString labels;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        labels.Add(choices.GetLabel(i));
    return labels;
}

void enableSizerWindows(wxSizer* sizer, bool enable)
{
    if (!sizer)
        return;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (wxWindow* w = item->GetWindow())
            w->Enable(enable);
        else if (wxSizer* s = item->GetSizer())
            enableSizerWindows(s, enable);
    }
}

void setupSpinCtrlDouble(wxSpinCtrlDouble* spin, double minimum, double maximum, unsigned digits, double value,
                         double increment)
{
    if (!spin)
        return;
    spin->SetRange(minimum, maximum);
    spin->SetDigits(digits);
    spin->SetValue(value);  // sends no event
    spin->SetIncrement(increment);
}

void sendFocusEvent(wxSpinCtrlDouble* spin)
{
    if (!spin)
        return;
    wxString text = spin->GetTextValue();
    text.Trim(true).Trim(false);
    text.Replace(",", ".");
    double typed = 0;
    const double before = spin->GetValue();
    if (!text.ToCDouble(&typed)) {
        spin->SetValue(before);
        return;
    }
    typed = std::clamp(typed, spin->GetMin(), spin->GetMax());
    spin->SetValue(typed);
    if (spin->GetValue() == before)
        return;
    wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, spin->GetId(), spin->GetValue());
    event.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(event);
}
