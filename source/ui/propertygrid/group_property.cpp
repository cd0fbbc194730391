#include "ui/propertygrid/group_property.h"

#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxGroupProperty, wxPGProperty);

wxGroupProperty::wxGroupProperty(const wxString& label, const wxString& name, const wxString& newText)
    : wxPGProperty(label, name), text(newText)
{
    SetFlag(wxPG_PROP_NOEDITOR);
    SetValue(wxVariant(wxString()));
}

wxGroupProperty::~wxGroupProperty() = default;

wxString wxGroupProperty::ValueToString(wxVariant& /*value*/, int /*argFlags*/) const { return text; }

const wxPGEditor* wxGroupProperty::DoGetEditorClass() const { return wxPGEditor_TextCtrl; }

void wxGroupProperty::setText(const wxString& newText)
{
    text = newText;
    if (wxPropertyGrid* grid = GetGrid())
        grid->RefreshProperty(this);
}
