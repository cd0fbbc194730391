#pragma once
// Rows the compact front end's dialog forms share.
class wxButton;
class wxSizer;
class wxStaticLine;
class wxStdDialogButtonSizer;
class wxWindow;

// A horizontal line, then OK and Cancel right-aligned (borders of 5 pixels), added to the sizer.
wxStdDialogButtonSizer* addOkCancelRow(wxWindow* dialog, wxSizer* sizer, wxStaticLine*& line, wxButton*& ok,
                                       wxButton*& cancel);

// The end of a form's constructor: the top sizer set, laid out, centred on the screen.
void finishForm(wxWindow* dialog, wxSizer* topSizer);
