#pragma once
// A spin control whose values are multiples of a power of two; the arrows step by it.
#include <wx/spinctrl.h>

class wxSpinCtrlWithIncrement : public wxSpinCtrl {
public:
    wxSpinCtrlWithIncrement(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            int minimum, int maximum, int initial, const wxString& name, int increment);
    ~wxSpinCtrlWithIncrement() override;

    // Rounded down to a multiple of the increment.
    void SetValue(int value);
    void SetRange(int minimum, int maximum);
    int increment() const { return stepSize; }

private:
    int round(int value) const { return int(unsigned(value) & ~unsigned(stepSize - 1)); }
    void onSpin(wxSpinEvent& event);

    int stepSize = 1;
    int previous = 0;
};
