#include "support/ui/layout_check.h"

#include <wx/bookctrl.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace layout_check {

namespace {

std::string nameOf(const wxWindow* window)
{
    wxString text = window->GetClassInfo() ? wxString(window->GetClassInfo()->GetClassName()) : wxString("window");
    if (!window->GetName().empty())
        text << " '" << window->GetName() << "'";
    if (!window->GetLabel().empty())
        text << " \"" << window->GetLabel().Left(40) << "\"";
    return text.utf8_string();
}

// Scrolled parents may hold children beyond their client area on purpose.
bool scrolls(const wxWindow* parent)
{
    return dynamic_cast<const wxScrollHelperBase*>(parent) != nullptr;
}

void walk(wxWindow* parent, std::vector<std::string>& found)
{
    const wxSize client = parent->GetClientSize();
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        wxRect rect = child->GetRect();
        // GTK gives a notebook's pages positions in the notebook's parent: ask the screen.
        if (dynamic_cast<wxBookCtrlBase*>(parent))
            rect.SetPosition(parent->ScreenToClient(child->GetScreenPosition()));
        if (!scrolls(parent) && (rect.x < 0 || rect.y < 0 || rect.GetRight() >= client.x
                                 || rect.GetBottom() >= client.y)) {
            found.push_back(nameOf(child) + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y)
                            + " size " + std::to_string(rect.width) + "x" + std::to_string(rect.height)
                            + " lies outside " + nameOf(parent) + "'s client area "
                            + std::to_string(client.x) + "x" + std::to_string(client.y));
        }
        // An entry's best width is the toolkit's default, no measure of what it holds: it
        // must show its text whole. A list's or a grid's is the sum of its columns, which it
        // scrolls. Other controls need their best width.
        int needed = child->GetBestSize().x;
        const char* what = "its best width ";
        if (dynamic_cast<wxListCtrl*>(child) || dynamic_cast<wxGrid*>(child)) {
            needed = 0;
        } else if (auto* entry = dynamic_cast<wxTextCtrl*>(child)) {
            needed = entry->IsMultiLine() ? 0 : entry->GetSizeFromTextSize(entry->GetTextExtent(entry->GetValue()).x).x;
            what = "the width its text needs ";
        }
        // Labels that wrap may be narrower than their one-line best width.
        const bool wraps = dynamic_cast<wxStaticText*>(child) && child->HasFlag(wxST_NO_AUTORESIZE);
        if (!wraps && rect.width < needed && rect.width > 0)
            found.push_back(nameOf(child) + " is " + std::to_string(rect.width) + " px wide, narrower than " + what
                            + std::to_string(needed));
        walk(child, found);
    }
}

} // namespace

std::vector<std::string> problems(wxWindow* top)
{
    std::vector<std::string> found;
    if (top)
        walk(top, found);
    return found;
}

std::string describe(const std::vector<std::string>& found)
{
    std::string text;
    for (const std::string& line : found)
        text += line + "\n";
    return text;
}

} // namespace layout_check
