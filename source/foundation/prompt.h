#pragma once
// Every modal interaction of the program goes through the prompt service: message boxes,
// file and folder dialogs, text entry, choices, colour choice, progress dialogs and the
// program's own modal dialogs. The default shows the real dialogs; tests install a script
// that answers and records, so that no test blocks on a modal dialog.
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <memory>

class wxWindow;
class wxDialog;

// A running progress dialog. update/pulse return false once the user asked to stop.
// Progress and file dialog styles, for callers that include no window header (the models);
// their values are the toolkit's.
enum : long {
    promptProgressCanAbort = 0x0001,
    promptProgressAppModal = 0x0002,
    promptProgressAutoHide = 0x0004,
    promptProgressRemainingTime = 0x0040,
};
enum : long {
    promptFileOpen = 0x0001,
    promptFileSave = 0x0002,
    promptFileOverwritePrompt = 0x0004,
    promptFileMustExist = 0x0010,
};

class eIProgress {
public:
    virtual ~eIProgress() = default;
    virtual bool update(int value, const wxString& message = wxString()) = 0;
    virtual bool pulse(const wxString& message = wxString()) = 0;
    virtual void setRange(int maximum) = 0;
};

class eIPrompt {
public:
    virtual ~eIPrompt() = default;

    // Style as for wxMessageBox (wxOK, wxYES_NO, wxCANCEL, icons); returns wxOK, wxYES, wxNO or wxCANCEL.
    virtual int messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) = 0;

    // Style as for wxFileDialog (wxFD_OPEN, wxFD_SAVE, ...). Returns the chosen path, empty when cancelled.
    virtual wxString fileDialog(const wxString& message, const wxString& defaultDir, const wxString& defaultFile,
                                const wxString& wildcard, long style, wxWindow* parent) = 0;

    // Returns the chosen folder, empty when cancelled.
    virtual wxString dirDialog(const wxString& message, const wxString& defaultPath, long style, wxWindow* parent) = 0;

    // Returns false when cancelled; value holds the initial text and receives the entered one.
    virtual bool textEntry(const wxString& message, const wxString& caption, wxString& value, long style,
                           wxWindow* parent) = 0;

    // Returns the chosen index, -1 when cancelled.
    virtual int singleChoice(const wxString& message, const wxString& caption, const wxArrayString& choices,
                             int initial, wxWindow* parent) = 0;

    // selections holds the initial selection and receives the chosen one; false when cancelled.
    virtual bool multiChoice(const wxString& message, const wxString& caption, const wxArrayString& choices,
                             wxArrayInt& selections, wxWindow* parent) = 0;

    // colour holds the initial colour and receives the chosen one; false when cancelled.
    virtual bool colourDialog(wxColour& colour, wxWindow* parent) = 0;

    // Style as for wxProgressDialog.
    virtual std::unique_ptr<eIProgress> progress(const wxString& title, const wxString& message, int maximum,
                                                 long style, wxWindow* parent) = 0;

    // Shows one of the program's own dialogs modally; name identifies it for scripts.
    virtual int showModal(wxDialog& dialog, const wxString& name) = 0;

    // A message whose buttons carry their own labels. style as for messageBox (wxOK, wxOK | wxCANCEL,
    // wxYES_NO, wxYES_NO | wxCANCEL, an icon); labels name the buttons in the order OK or Yes, No,
    // Cancel (an empty or missing label keeps the stock one); defaultButton is wxOK, wxYES, wxNO or
    // wxCANCEL (0: the first button). name identifies the question for scripts. Returns wxOK, wxYES,
    // wxNO or wxCANCEL; closing the box answers Cancel, or No without Cancel, or OK when OK is alone.
    virtual int labelledMessage(const wxString& name, const wxString& message, const wxString& caption, long style,
                                const wxArrayString& labels, int defaultButton, wxWindow* parent) = 0;
};

// The service in use: the real dialogs unless a test installed a script.
eIPrompt& thePrompt();
// Installs a prompt (not owned); nullptr restores the real dialogs.
void installPrompt(eIPrompt* prompt);
// The real dialogs.
eIPrompt& defaultPrompt();
