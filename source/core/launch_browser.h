#pragma once
// A message box whose OK button reads "Launch browser" and opens the product's web page.
#include <wx/string.h>

extern const wxString launchBrowserPromptName;  // "launchBrowser"

// Caption productTitle, parent the main frame, the style plus OK and Cancel; Cancel carries
// cancelLabel. Returns wxID_OK or wxID_CANCEL; OK has opened the page.
int messageBoxLaunchBrowser(const wxString& text, long style, const wxString& cancelLabel);
