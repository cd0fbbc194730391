#include "ui/canbusideditor/pg_combo_box2.h"

#include <wx/propgrid/propgrid.h>

wxPGComboBox2::wxPGComboBox2(wxWindow* grid, const wxPoint& pos, const wxSize& size, const wxArrayString& items,
                             long style)
{
    Create(grid, wxID_ANY, wxEmptyString, pos, size, items, style, wxDefaultValidator, "wxOwnerDrawnComboBox");
}

wxPGComboBox2::~wxPGComboBox2() = default;

void wxPGComboBox2::PositionTextCtrl(int textCtrlXAdjust, int /*textCtrlYAdjust*/)
{
    auto* grid = wxDynamicCast(GetParent(), wxPropertyGrid);
    wxOwnerDrawnComboBox::PositionTextCtrl(textCtrlXAdjust, grid ? grid->GetSpacingY() + 2 : 0);
}
