#pragma once
// The program's message box, fatal error box, text entry and single choice dialogs. All go
// through the prompt service; GUI thread only.
#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;
class wxTextValidator;

// The full front end's main window, parent of message boxes and choosers; null while the
// compact front end runs. Set by start-up.
extern wxWindow* theMainFrame;

// The maker's web address named by the fatal error box (a value of the deliverable).
extern const wxString makerWebAddress;

// The communication object's prompts-enabled flag: while it is set the communication timer may
// show its own adapter-lost prompt. The communication object lives above this library and
// registers its accessors; until it does, a flag of this library (initially true) is used.
void registerPromptsEnabledFlag(bool (*get)(), void (*set)(bool));
bool promptsEnabledFlag();
void setPromptsEnabledFlag(bool enabled);

// wxMessageBox with productTitle as caption and theMainFrame as parent; the prompts-enabled
// flag is cleared while the box is open and restored after. Returns wxOK, wxYES, wxNO or wxCANCEL.
int showMessageBox(const wxString& message, long style);

// Shows "FATAL ERROR" with the message and a single "Quit" button, then ends the process with
// status 1 (the trace file is flushed and closed first; no other clean-up runs).
[[noreturn]] void showFatalError(const wxString& message);

// Text entry; true (and text replaced) when the user pressed OK. maxLength -1: no limit.
bool showTextEntryDialog(wxString& text, const wxString& message, const wxString& caption, wxWindow* parent,
                         int maxLength = -1, const wxTextValidator* validator = nullptr,
                         const wxPoint& position = wxDefaultPosition, bool centre = true);

// Single choice preselecting selection; true (and selection replaced) when the user pressed OK.
bool showSingleChoiceDialog(int& selection, const wxString& message, const wxString& caption,
                            const wxArrayString& choices, wxWindow* parent, const wxSize& size);

// Names under which these dialogs pass the prompt service's showModal.
extern const wxString fatalErrorPromptName;       // "fatalError"
extern const wxString textEntryPromptName;        // "textEntry"
extern const wxString singleChoicePromptName;     // "singleChoice"
