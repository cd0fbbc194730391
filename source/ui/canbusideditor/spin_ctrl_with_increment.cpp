#include "ui/canbusideditor/spin_ctrl_with_increment.h"

wxSpinCtrlWithIncrement::wxSpinCtrlWithIncrement(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size, long style, int minimum, int maximum,
                                                 int initial, const wxString& name, int increment)
    : wxSpinCtrl(parent, id, wxEmptyString, pos, size, style, minimum, maximum, initial, name),
      stepSize(increment < 1 ? 1 : increment)
{
    // The toolkit steps the arrows by the increment; our setters keep values on its multiples.
    SetIncrement(stepSize);
    SetRange(minimum, maximum);
    SetValue(initial);
    Bind(wxEVT_SPINCTRL, &wxSpinCtrlWithIncrement::onSpin, this);
}

wxSpinCtrlWithIncrement::~wxSpinCtrlWithIncrement() = default;

void wxSpinCtrlWithIncrement::SetValue(int value)
{
    wxSpinCtrl::SetValue(round(value));
    previous = wxSpinCtrl::GetValue();
}

void wxSpinCtrlWithIncrement::SetRange(int minimum, int maximum)
{
    wxSpinCtrl::SetRange(round(minimum), round(maximum));
}

void wxSpinCtrlWithIncrement::onSpin(wxSpinEvent& event)
{
    // A value typed between the steps is brought back onto a multiple of the increment.
    const int value = wxSpinCtrl::GetValue();
    if (round(value) != value)
        wxSpinCtrl::SetValue(round(value));
    previous = wxSpinCtrl::GetValue();
    event.Skip();
}
