#pragma once
// The graph log's pop-up menus and its Alt test go through here, so tests can answer them
// (a pop-up menu runs its own modal loop).
#include <functional>

class wxMenu;
class wxWindow;

// The chosen id, or wxID_NONE.
int popupGraphLogMenu(wxWindow* window, wxMenu& menu);
bool graphLogAltHeld();

// Empty functions restore the toolkit's behaviour.
void installGraphLogMenuAnswer(std::function<int(wxMenu&)> answer);
void installGraphLogAltState(std::function<bool()> held);
