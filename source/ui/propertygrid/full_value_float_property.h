#pragma once
// Float row that always shows the complete number, not one rounded to its "Precision".
#include <wx/propgrid/props.h>

class wxFullValueFloatProperty : public wxFloatProperty {
public:
    wxFullValueFloatProperty(const wxString& label, const wxString& name, double value);
    ~wxFullValueFloatProperty() override;
    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
};
