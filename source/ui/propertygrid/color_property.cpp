#include "ui/propertygrid/color_property.h"

#include "ui/ui_services.h"

#include <wx/dc.h>
#include <wx/propgrid/propgrid.h>

int wrapPaletteIndex(int index, int paletteSize)
{
    if (paletteSize <= 0)
        return 0;
    const int wrapped = index % paletteSize;
    return wrapped < 0 ? wrapped + paletteSize : wrapped;
}

namespace {
wxPGChoices paletteChoiceList()
{
    wxPGChoices choices;
    for (int i = 0; i < uiGraphColourCount(); i++)
        choices.Add(wxString(), i);
    return choices;
}
} // namespace

eColorProperty::eColorProperty(const wxString& label, wxPGChoices& paletteChoices, int index)
    : wxSystemColourProperty(label, wxPG_LABEL, wxColourPropertyValue(wxPG_COLOUR_CUSTOM, uiGraphColour(index)))
{
    m_choices.Assign(paletteChoices);
    SetValue(wxVariant(long(wrapPaletteIndex(index, int(m_choices.GetCount())))));
}

eColorProperty::~eColorProperty() = default;

bool eColorProperty::OnEvent(wxPropertyGrid*, wxWindow*, wxEvent&) { return false; }

wxString eColorProperty::ColourToString(const wxColour&, int, int) const { return wxString(); }

wxString eColorProperty::ValueToString(wxVariant&, int) const { return wxString(); }

wxColour eColorProperty::GetColour(int index) const { return uiGraphColour(index); }

void eColorProperty::OnSetValue()
{
    if (m_value.IsNull()) {
        SetIndex(-1);
        return;
    }
    long index = 0;
    if (m_value.GetType() == wxPG_VARIANT_TYPE_LONG) {
        index = m_value.GetLong();
    } else {
        wxColourPropertyValue colourValue;
        colourValue << m_value;
        index = long(colourValue.m_type);
        m_value = wxVariant(index);
    }
    SetIndex(int(index));
}

bool eColorProperty::StringToValue(wxVariant&, const wxString&, int) const { return false; }

bool eColorProperty::IntToValue(wxVariant& variant, int number, int) const
{
    if (number < 0 || number >= int(m_choices.GetCount()))
        return false;
    if (!variant.IsNull() && variant.GetType() == wxPG_VARIANT_TYPE_LONG && variant.GetLong() == number)
        return false;
    variant = wxVariant(long(number));
    return true;
}

bool eColorProperty::ValidateValue(wxVariant&, wxPGValidationInfo&) const { return true; }

int eColorProperty::selectedIndex() const { return m_value.IsNull() ? -1 : GetIndex(); }

wxSize eColorProperty::OnMeasureImage(int item) const
{
    wxSize size = wxSystemColourProperty::OnMeasureImage(item);
    if (size.x > 0)
        size.x = 1;
    return size;
}

void eColorProperty::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData)
{
    wxColour colour;
    const int item = paintData.m_choiceItem;
    if (item >= 0 && item < int(m_choices.GetCount())) {
        colour = GetColour(m_choices.GetValue(unsigned(item)));
    } else if (!m_value.IsNull()) {
        int index = GetIndex();
        const int size = uiGraphColourCount();
        if (index >= size || index < 0) {
            index = wrapPaletteIndex(index, size);
            SetIndex(index);
            m_value = wxVariant(long(index));
        }
        colour = GetColour(index);
    }
    if (!colour.IsOk())
        return;
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect.x + 2, rect.y + rect.height / 2, 260, 4);
}

void eColorProperty::refreshPaletteChoices()
{
    wxPGChoices choices = paletteChoiceList();
    const int count = int(choices.GetCount());
    int index = selectedIndex();
    if (index < 0 || index >= count)
        index = wrapPaletteIndex(index, count);
    SetChoices(choices);
    SetValue(wxVariant(long(index)));
    if (wxPropertyGrid* grid = GetGrid())
        grid->RefreshProperty(this);
}
