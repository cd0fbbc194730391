#pragma once
// Element dialogs on a small screen. Their forms are laid out for a tall screen at 96 DPI; on
// a laptop (or at a larger DPI) the rows move into an area that scrolls, while a leading tool
// bar row and the trailing OK/Cancel row stay in sight. Only element dialogs opt in: other
// windows keep their own sizing.

class wxDialog;
class wxSizer;
class wxWindow;

// Before the dialog is shown (loaded): when its rows need more than the work area leaves, they
// move once into a scrolled area; the dialog gets the size of its rows within the work area
// and is centred on its owner (its parent, else the main window), moved inside the work area
// where that is not.
void keepElementDialogOnScreen(wxDialog& dialog);

// After the rows of a shown dialog changed and it was fitted again: the same rules, keeping
// the dialog where it is (moved inside the work area only where it reaches past it).
void refitElementDialog(wxDialog& dialog);

// The sizer that holds the dialog's rows: the scrolled area's once they moved there, else the
// dialog's own.
wxSizer* elementDialogRows(wxDialog& dialog);

// The scrolled area of the dialog's rows, or null while they did not need one.
wxWindow* elementDialogScrolledArea(const wxDialog& dialog);
