#pragma once
// The graph log's pop-up menus and its Alt test go through here, so tests can answer them
// (a pop-up menu runs its own modal loop).
#include <functional>

#include <wx/gdicmn.h>

class wxMenu;
class wxWindow;

// The chosen id, or wxID_NONE; at the pointer unless a point of the window is given.
int popupGraphLogMenu(wxWindow* window, wxMenu& menu, const wxPoint& at = wxDefaultPosition);
bool graphLogAltHeld();

// Empty functions restore the toolkit's behaviour.
void installGraphLogMenuAnswer(std::function<int(wxMenu&)> answer);
void installGraphLogAltState(std::function<bool()> held);
