#pragma once
// Colour row of a colour variable: always numbers, never colour names; a color4 row keeps
// its alpha in its text and when a colour is picked.
#include <wx/propgrid/advprops.h>

class eColourPropertyVD : public wxColourProperty {
public:
    eColourPropertyVD(const wxString& label, const wxString& name, const wxColour& colour, bool alpha);
    ~eColourPropertyVD() override;
    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    wxString ColourToString(const wxColour& colour, int index, int argFlags = 0) const override;
    wxVariant DoTranslateVal(wxColourPropertyValue& v) const override;

    bool hasAlpha() const { return alpha; }

private:
    bool alpha;
};
