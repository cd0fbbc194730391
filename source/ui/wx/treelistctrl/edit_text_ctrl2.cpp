/*
 * Runs one in-place edit from the first key to the hand-over of its text. Enter, Escape and loss
 * of focus all lead to Finish(), which stores the result, tells the owner and schedules the editor
 * for deletion. The finished flag makes this happen once, although hiding the editor or moving the
 * focus can call back into it.
 */
#include "ui/wx/treelistctrl/edit_text_ctrl2.h"

#include "ui/wx/treelistctrl/tree_list_main_window2.h"

#include <wx/app.h>
#include <wx/dcclient.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(wxEditTextCtrl2, wxTextCtrl)
    EVT_CHAR(wxEditTextCtrl2::OnChar)
    EVT_KEY_UP(wxEditTextCtrl2::OnKeyUp)
    EVT_KILL_FOCUS(wxEditTextCtrl2::OnKillFocus)
wxEND_EVENT_TABLE()

wxEditTextCtrl2::wxEditTextCtrl2(wxWindow* parent, wxWindowID id, bool* accept, wxString* result,
                                 wxTreeListMainWindow2* owner, const wxString& value, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, "text"), owner(owner), startValue(value),
      accept(accept), result(result)
{
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Finish(false); });
    SelectAll();
}

wxEditTextCtrl2::~wxEditTextCtrl2()
{
    // Reached with an owner only if the editor dies without Finish() or Detach(), since both clear
    // the pointer.
    if (owner)
        owner->OnEditorDestroyed(this);
}

void wxEditTextCtrl2::Finish(bool cancelled)
{
    if (finished)
        return;
    // Set before anything else: SetFocus() and Hide() below can raise a kill-focus event, which
    // would end the edit again.
    finished = true;
    const wxString text = cancelled ? startValue : GetValue();
    if (result)
        *result = text;
    if (accept)
        *accept = !cancelled;
    wxTreeListMainWindow2* area = owner;
    if (area) {
        area->OnEditorDestroyed(this);
        // The argument is true for a cancelled edit and for one that left the text unchanged.
        // Accept and result are already written at this point.
        area->OnRenameAccept(text == startValue);
        area->SetFocus();
    }
    owner = nullptr;
    Hide();
    // Often called from the editor's own handlers: it must outlive them.
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(this);
    else
        delete this;
}

void wxEditTextCtrl2::OnChar(wxKeyEvent& event)
{
    if (finished) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Finish(false);
        return;
    case WXK_ESCAPE:
        Finish(true);
        return;
    default:
        event.Skip();
    }
}

void wxEditTextCtrl2::OnKeyUp(wxKeyEvent& event)
{
    if (finished || !owner) {
        event.Skip();
        return;
    }
    // Grow with the text, up to the item area's width.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int wanted = dc.GetTextExtent(GetValue()).GetWidth() + dc.GetTextExtent("M").GetWidth();
    const wxPoint pos = GetPosition();
    // The width never shrinks and stops at the area's edge. At x = 150 in an area 400 wide, a text
    // needing 300 gets 250.
    const int room = std::max(0, owner->GetClientSize().GetWidth() - pos.x);
    const wxSize size = GetSize();
    const int width = std::min(room, wanted);
    if (width > size.GetWidth())
        SetSize(width, size.GetHeight());
    event.Skip();
}

void wxEditTextCtrl2::OnKillFocus(wxFocusEvent& event)
{
    // Leaving the editor accepts the text; only Escape cancels.
    if (!finished)
        Finish(false);
    event.Skip();
}

void wxTreeListRenameTimer2::Notify()
{
    owner->OnRenameTimer();
}
