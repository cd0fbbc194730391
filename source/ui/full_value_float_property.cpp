/*
 * Adds wxPG_FULL_VALUE to the flags of each text conversion, so wxFloatProperty gives the number
 * in full instead of its shortened display form.
 */
#include "ui/full_value_float_property.h"

wxFullValueFloatProperty::wxFullValueFloatProperty(const wxString& label, const wxString& name, double value)
    : wxFloatProperty(label, name, value)
{
}

wxFullValueFloatProperty::~wxFullValueFloatProperty() = default;

wxString wxFullValueFloatProperty::ValueToString(wxVariant& value, int argFlags) const
{
    return wxFloatProperty::ValueToString(value, argFlags | wxPG_FULL_VALUE);
}
