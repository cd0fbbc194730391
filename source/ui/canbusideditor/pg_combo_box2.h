#pragma once
// Drop-down list for use inside a property grid (its parent must be the grid): the text field is
// placed with the grid's vertical spacing so it lines up with the row.
#include <wx/odcombo.h>

class wxPGComboBox2 : public wxOwnerDrawnComboBox {
public:
    wxPGComboBox2(wxWindow* grid, const wxPoint& pos, const wxSize& size, const wxArrayString& items, long style);
    ~wxPGComboBox2() override;

protected:
    void PositionTextCtrl(int textCtrlXAdjust, int textCtrlYAdjust) override;
};
