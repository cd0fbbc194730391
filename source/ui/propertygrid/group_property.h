#pragma once
// Group row: shows a text of its own and offers only its button, which notifies the listener.
#include <wx/propgrid/property.h>

class wxGroupProperty : public wxPGProperty {
    wxDECLARE_DYNAMIC_CLASS(wxGroupProperty);

public:
    wxGroupProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                    const wxString& text = wxString());
    ~wxGroupProperty() override;

    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    const wxPGEditor* DoGetEditorClass() const override;
    void setText(const wxString& newText);

private:
    wxString text;
};
