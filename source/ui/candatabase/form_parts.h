#pragma once
// Pieces the CAN database forms build alike: the right-aligned labels of their first column,
// the Select all / Select none row and the OK / Cancel row.
#include <wx/string.h>

class wxBoxSizer;
class wxButton;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxWindow;

// 100 wide, or as wide as the text needs in the font at hand.
wxStaticText* formLabel(wxWindow* parent, const wxString& text);
wxBoxSizer* selectionButtons(wxWindow* parent, int allId, int noneId, wxButton*& all, wxButton*& none);
// OK is the default button.
wxStdDialogButtonSizer* okCancelButtons(wxWindow* parent, wxButton*& ok, wxButton*& cancel);
