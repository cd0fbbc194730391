#pragma once
// The test runner's modal dialog hook: while a run goes on, every modal dialog and message
// box of the GUI thread passes here. Announced message boxes are answered without being shown,
// others are failures closed at once by their buttons; other dialogs are shown and become the
// top dialog. A watched dialog that closes holds the GUI thread, taking the test's requests,
// until the test confirms the closing. GUI thread only.
#include <wx/modalhook.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eTestRunner;
class wxDialog;

struct eMessageBoxExpectation {
    bool expected = false;
    wxString message;
    int32_t style = 0;  // without the centre flag
    int32_t answer = 0;
};

class eTestRunnerModalHook : public wxModalDialogHook {
public:
    explicit eTestRunnerModalHook(eTestRunner* owner) : owner(owner) {}

    void setExpectation(const eMessageBoxExpectation& expectation) { current = expectation; }
    const eMessageBoxExpectation& expectation() const { return current; }
    void pushWatched(wxDialog* dialog) { watchStack.push_back(dialog); }
    void popWatchedIfTop(wxDialog* dialog);
    bool isWatched(const wxDialog* dialog) const;
    wxDialog* getTopDialog() const { return topDialog; }
    size_t watchedCount() const { return watchStack.size(); }
    // The return code of a box closed by its buttons: Cancel, No, OK, Yes, Help in that
    // order; -3 (show it) for none of them.
    static int answerByFlags(long style);

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    eTestRunner* owner;
    eMessageBoxExpectation current;
    wxDialog* topDialog = nullptr;
    std::vector<wxDialog*> watchStack;
};
