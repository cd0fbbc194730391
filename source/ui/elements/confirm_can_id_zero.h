#pragma once
// The question both CAN element dialogs ask before they keep identifier 0.
class wxWindow;

// True for "Continue", false for "Edit".
bool confirmCanIdZero(wxWindow* parent);
