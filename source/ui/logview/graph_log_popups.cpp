/*
 * Routes the graph log's menus and its Alt test through two replaceable functions; while one is
 * empty, wxWidgets does the work.
 */
#include "ui/logview/graph_log_popups.h"

#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {
// A function-local static is built at first use, so an answer may be installed even during static
// initialisation.
std::function<int(wxMenu&)>& menuAnswer()
{
    static std::function<int(wxMenu&)> answer;
    return answer;
}
std::function<bool()>& altState()
{
    static std::function<bool()> held;
    return held;
}
} // namespace

int popupGraphLogMenu(wxWindow* window, wxMenu& menu, const wxPoint& at)
{
    if (menuAnswer())
        return menuAnswer()(menu);
    return window->GetPopupMenuSelectionFromUser(menu, at);
}

bool graphLogAltHeld() { return altState() ? altState()() : wxGetKeyState(WXK_ALT); }

void installGraphLogMenuAnswer(std::function<int(wxMenu&)> answer) { menuAnswer() = std::move(answer); }

void installGraphLogAltState(std::function<bool()> held) { altState() = std::move(held); }
