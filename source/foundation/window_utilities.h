#pragma once
// Small window, font, menu, list control, sizer and spin control functions. GUI thread only.
#include <wx/arrstr.h>
#include <wx/string.h>

class wxBitmap;
class wxFont;
class wxListCtrl;
class wxMenu;
class wxPGChoices;
class wxSizer;
class wxSpinCtrlDouble;
class wxTopLevelWindow;
class wxWindow;

// The identifier of the program's own icon.
constexpr unsigned applicationIconId = 101;

// Gives the window the icon of that identifier (only the application icon exists).
void setWindowIcon(wxTopLevelWindow* window, unsigned iconId);
// The window's font becomes the dialog's font with the window's point size and weight.
void applyDialogFont(wxWindow* dialog, wxWindow* window);
// Same pixel size, family and style; bold, not underlined, the family's default face.
wxFont makeBoldFont(const wxFont& font);
void appendMenuItemWithBitmap(wxMenu* menu, int id, const wxString& text, const wxBitmap& bitmap);

// The first selected item, -1 when none.
int getFirstSelectedListItem(wxListCtrl* list);
// Leaves exactly that item selected and focused; scrolls it into view when asked.
void selectListItem(wxListCtrl* list, int item, bool scroll);
// The generic list control of GTK has no icon spacing: nothing is changed (traced once).
void setListIconSpacing(wxListCtrl* list, int horizontal, int vertical);
wxArrayString choicesToStrings(const wxPGChoices& choices);

// Enables or disables every window of the sizer tree.
void enableSizerWindows(wxSizer* sizer, bool enable);

// Range, digits, value (without a change event) and increment, in this order.
void setupSpinCtrlDouble(wxSpinCtrlDouble* spin, double minimum, double maximum, unsigned digits, double value,
                         double increment);
// Takes over the text typed into the control as on leaving the field: the value follows the
// text (kept in range) and a value-changed event is sent when it changed; a text that is not a
// number is replaced by the current value.
void sendFocusEvent(wxSpinCtrlDouble* spin);
