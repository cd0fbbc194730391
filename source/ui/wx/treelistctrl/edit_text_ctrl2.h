#pragma once
// In-place editor of one cell of the tree control, and the timer that opens it after a
// second click.
#include <wx/textctrl.h>
#include <wx/timer.h>

class wxTreeListMainWindow2;

class wxEditTextCtrl2 : public wxTextCtrl {
public:
    wxEditTextCtrl2(wxWindow* parent, wxWindowID id, bool* accept, wxString* result,
                    wxTreeListMainWindow2* owner, const wxString& value, const wxPoint& pos,
                    const wxSize& size, long style);
    ~wxEditTextCtrl2() override;

    // Ends the edit once: with the typed text, or with the starting text when cancelled.
    void Finish(bool cancelled);
    bool IsFinished() const { return finished; }
    const wxString& GetStartValue() const { return startValue; }
    // The item area is going away before the editor.
    void Detach() { owner = nullptr; }

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxTreeListMainWindow2* owner;
    wxString startValue;
    bool* accept;
    wxString* result;
    bool finished = false;

    wxDECLARE_EVENT_TABLE();
};

class wxTreeListRenameTimer2 : public wxTimer {
public:
    explicit wxTreeListRenameTimer2(wxTreeListMainWindow2* owner) : owner(owner) {}
    void Notify() override;

private:
    wxTreeListMainWindow2* owner;
};
