#pragma once
// Entry of the compact front end: its command line, its start and its end.
#include <wx/arrstr.h>
#include <wx/string.h>

class eCommunication;
class wxWindow;

// Previews ".td" arguments (then the front end does not start), sets developerMode for "-dev",
// otherwise runs startKestrelDesk. The first argument (the program) is never examined.
// Returns true when the front end was started.
bool runKestrelDesk(const wxArrayString& args);

// Runs the bit-rate dialog and the main window until the user leaves, then closes the
// communication layer.
void startKestrelDesk(wxWindow* parent);
// The same with a communication object of the caller's (tests); the end still closes the
// program's communication layer.
void startKestrelDesk(wxWindow* parent, eCommunication& communication);

// Name under which the main window is shown through the prompt service.
extern const wxString kestrelDeskWindowPromptName;  // "kestrelDeskWindow"

// "2.5" followed by the build version suffix.
wxString compactVersionText();
// The bit-rate dialog's title for a version text.
wxString speedDialogTitle(const wxString& versionText);
