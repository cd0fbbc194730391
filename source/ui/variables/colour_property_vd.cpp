#include "ui/variables/colour_property_vd.h"

#include "model/memorymap/variable_rows.h"

namespace {
eRgba rgbaOf(const wxColour& c) { return {c.Red(), c.Green(), c.Blue(), c.Alpha()}; }
wxColour colourOf(const eRgba& c) { return wxColour(c.r, c.g, c.b, c.a); }
} // namespace

eColourPropertyVD::eColourPropertyVD(const wxString& label, const wxString& name, const wxColour& colour, bool alpha)
    : wxColourProperty(label, name, colour), alpha(alpha)
{
}

eColourPropertyVD::~eColourPropertyVD() = default;

bool eColourPropertyVD::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    variant << colourOf(parseColourText(text, alpha));
    return true;
}

wxString eColourPropertyVD::ColourToString(const wxColour& colour, int, int argFlags) const
{
    return colourText(rgbaOf(colour), alpha, (argFlags & wxPG_FULL_VALUE) != 0);
}

wxVariant eColourPropertyVD::DoTranslateVal(wxColourPropertyValue& v) const
{
    wxString current;
    wxVariant value = GetValue();
    if (!value.IsNull()) {
        wxColour c;
        c << value;
        current = colourText(rgbaOf(c), true, true);
    }
    wxVariant out;
    out << colourOf(pickedColour(rgbaOf(v.m_colour), current, alpha));
    return out;
}
