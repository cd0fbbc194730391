#pragma once
// Palette colour row: picks one of the graph colours by index, each shown as a line sample.
#include <wx/propgrid/advprops.h>

class eColorProperty : public wxSystemColourProperty {
public:
    // index is the bound palette index, already within the palette.
    eColorProperty(const wxString& label, wxPGChoices& paletteChoices, int index);
    ~eColorProperty() override;

    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) override;
    wxSize OnMeasureImage(int item) const override;
    wxString ColourToString(const wxColour& colour, int index, int argFlags = 0) const override;
    wxColour GetColour(int index) const override;
    void OnSetValue() override;
    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    bool IntToValue(wxVariant& variant, int number, int argFlags = 0) const override;
    bool ValidateValue(wxVariant& value, wxPGValidationInfo& validationInfo) const override;

    // Rebuilds the choices from the palette, keeping the index while it is still valid.
    void refreshPaletteChoices();
    // The selected palette index, -1 without a value.
    int selectedIndex() const;
};

// Index within a palette of the given size; negative indices wrap too.
int wrapPaletteIndex(int index, int paletteSize);
