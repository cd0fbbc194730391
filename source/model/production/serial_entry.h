#pragma once
// Serial numbers typed by an operator on the production line: 8 or 12 digits with a check
// digit; the first 7 or 11 may be typed and the check digit is added.
#include "foundation/serial_number.h"

#include <wx/string.h>

class wxWindow;

// Asks once; the result is valid only for an accepted number. Empty or cancelled: invalid,
// without a message.
eSerialNumber askSerialNumber(const wxString& defaultText, wxWindow* parent, const wxString& message);
// 7 or 11 digits: with the check digit appended; anything else unchanged.
wxString completeSerialNumber(const wxString& text);
// The display form (3-4-5 or 4-4) of a valid number, else the text unchanged.
wxString formatSerialNumber(const wxString& text);
