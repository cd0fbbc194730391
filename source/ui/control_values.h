#pragma once
// The values of a dialog's controls, taken and put back as they were: a parameters file the
// dialog refuses leaves them untouched, edits not stored yet included.
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

class eControlValues {
public:
    // Every control below top (child top-level windows left out): its value, range, items,
    // and whether it is shown and enabled; the texts of labels, which show results of them.
    void take(wxWindow* top);
    // Back as taken, without change events; controls gone meanwhile are skipped, those made
    // since are left alone. The top window is laid out again.
    void restore() const;

private:
    enum class eKind { other, text, spin, spinDouble, choice, combo, check, radio, label };
    struct eControl {
        wxWeakRef<wxWindow> window;
        eKind kind = eKind::other;
        wxString text;
        std::vector<wxString> items;
        int selection = -1;
        int number = 0, low = 0, high = 0;
        double real = 0, realLow = 0, realHigh = 0, step = 0;
        unsigned digits = 0;
        bool checked = false;
        bool shown = false;
        bool enabled = false;
    };
    void takeBelow(wxWindow* parent);

    wxWeakRef<wxWindow> topWindow;
    std::vector<eControl> controls;
};
