#pragma once
// A prompt service for tests: answers from a script and records every prompt.
// Unscripted prompts get the default answer (OK / cancel / the dialog's own wxID_CANCEL)
// and are recorded. The test main fails a test that left answers over or met an unscripted
// question; a notice with only an OK button needs no answer, but the test must have read the
// records after it was shown (records(), last() or count()). Progress dialogs ask nothing.
#include "foundation/prompt.h"

#include <wx/dialog.h>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

struct ePromptRecord {
    wxString kind;     // "message", "file", "dir", "text", "single", "multi", "colour", "progress", "modal",
                       // "labelled"
    wxString caption;  // caption, title or dialog name
    wxString message;
    long style = 0;
    wxArrayString choices;  // choices, a labelled message's button labels, or a file dialog's folder and name
    wxString name;          // a labelled message's name
    int defaultButton = 0;  // a labelled message's default button, a single choice's preselection
    wxWindow* parent = nullptr;  // a labelled message's parent
};

// One scripted answer. Fields that do not apply to the prompt kind are ignored.
struct ePromptAnswer {
    int button = wxOK;        // messageBox result, or showModal return code
    wxString text;            // file/dir path, text entry (empty path = cancelled)
    bool accept = true;       // text entry, multi choice, colour
    int index = -1;           // single choice (-1 = cancelled)
    wxArrayInt selections;    // multi choice
    wxColour colour;
    // For showModal: runs with the dialog before it "returns" (inspect or change controls).
    std::function<int(wxDialog&)> onModal;
    // For messageBox and labelledMessage: runs while the box is up, before it answers button.
    std::function<void()> during;
};

class eScriptedPrompt : public eIPrompt {
public:
    void push(ePromptAnswer answer);
    void pushButton(int button);
    void pushText(const wxString& text);
    void pushModal(std::function<int(wxDialog&)> handler);

    std::vector<ePromptRecord> records() const;
    size_t count() const;
    ePromptRecord last() const;
    size_t pending() const;
    // Answers never used since the test began, those clear() dropped included.
    size_t leftOver() const;
    // Questions that found no scripted answer, and OK-only notices shown after the records were
    // last read, since the test began (clear() keeps them).
    std::vector<ePromptRecord> unscripted() const;
    void clear();
    // Everything, the unscripted prompts too: the test main, between tests.
    void reset();

    int messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) override;
    wxString fileDialog(const wxString& message, const wxString& defaultDir, const wxString& defaultFile,
                        const wxString& wildcard, long style, wxWindow* parent) override;
    wxString dirDialog(const wxString& message, const wxString& defaultPath, long style, wxWindow* parent) override;
    bool textEntry(const wxString& message, const wxString& caption, wxString& value, long style,
                   wxWindow* parent) override;
    int singleChoice(const wxString& message, const wxString& caption, const wxArrayString& choices, int initial,
                     wxWindow* parent) override;
    bool multiChoice(const wxString& message, const wxString& caption, const wxArrayString& choices,
                     wxArrayInt& selections, wxWindow* parent) override;
    bool colourDialog(wxColour& colour, wxWindow* parent) override;
    std::unique_ptr<eIProgress> progress(const wxString& title, const wxString& message, int maximum, long style,
                                         wxWindow* parent) override;
    int showModal(wxDialog& dialog, const wxString& name) override;
    // Answers button (wxOK, wxYES, wxNO, wxCANCEL); unscripted: Cancel, else No, else OK.
    int labelledMessage(const wxString& name, const wxString& message, const wxString& caption, long style,
                        const wxArrayString& labels, int defaultButton, wxWindow* parent) override;

    // Progress updates seen (value, message), across all progress dialogs.
    std::vector<std::pair<int, wxString>> progressUpdates() const;
    // Makes the next progress dialogs report "cancel" after this many updates (-1 = never).
    void cancelProgressAfter(int updates);

private:
    bool take(ePromptAnswer& answer);
    // A box's scripted button, after what runs while it is up.
    static int answered(const ePromptAnswer& answer);
    void record(ePromptRecord r);

    mutable std::mutex mutex;
    std::deque<ePromptAnswer> script;
    std::vector<ePromptRecord> seen;
    std::vector<ePromptRecord> missed;
    mutable std::vector<ePromptRecord> unreadNotices;
    size_t dropped = 0;
    std::vector<std::pair<int, wxString>> updates;
    int cancelAfter = -1;
    friend class eScriptedProgress;
};

// The prompt the test main installs for every test; reset between tests.
eScriptedPrompt& testPrompt();
