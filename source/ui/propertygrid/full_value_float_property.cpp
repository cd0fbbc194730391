#include "ui/propertygrid/full_value_float_property.h"

#include <wx/propgrid/propgrid.h>

wxFullValueFloatProperty::wxFullValueFloatProperty(const wxString& label, const wxString& name, double value)
    : wxFloatProperty(label, name, value)
{
}

wxFullValueFloatProperty::~wxFullValueFloatProperty() = default;

wxString wxFullValueFloatProperty::ValueToString(wxVariant& value, int argFlags) const
{
    // The toolkit's full-value flag alone still rounds to "Precision" here: the whole number is
    // written without a precision instead.
    if (value.IsNull() || value.GetType() != wxPG_VARIANT_TYPE_DOUBLE)
        return wxFloatProperty::ValueToString(value, argFlags | wxPG_FULL_VALUE);
    wxString text;
    wxPropertyGrid::DoubleToString(text, value.GetDouble(), -1, true);
    return text;
}
