#include "ui/canbusideditor/canbus_id_property.h"

#include "ui/canbusideditor/canbus_id_editor.h"
#include "ui/canbusideditor/canbus_id_value.h"

#include <wx/propgrid/propgrid.h>

namespace {
wxPGChoices frameFormats()
{
    wxPGChoices choices;
    choices.Add("Standard", 0);
    choices.Add("Extended", 1);
    return choices;
}
} // namespace

wxCanbusIDProperty::wxCanbusIDProperty(const wxString& label, const wxString& name, uint32_t identifier)
    : wxEnumProperty(label, name)
{
    m_choices = frameFormats();
    SetValue(wxVariant(long(identifier)));
}

wxCanbusIDProperty::~wxCanbusIDProperty() = default;

wxString wxCanbusIDProperty::ValueToString(wxVariant& value, int /*argFlags*/) const
{
    if (value.IsNull())
        return wxEmptyString;
    return canFormatId(uint32_t(value.GetLong()));
}

void wxCanbusIDProperty::OnSetValue()
{
    // The value is the identifier itself, not an index into the two items.
    if (m_value.IsNull())
        return;
    if (m_value.GetType() != wxPG_VARIANT_TYPE_LONG)
        m_value = wxVariant(long(m_value.GetLong()));
    SetIndex(canIsExtended(uint32_t(m_value.GetLong())) ? 1 : 0);
}

bool wxCanbusIDProperty::ValidateValue(wxVariant& /*value*/, wxPGValidationInfo& /*validationInfo*/) const
{
    return true;
}

bool wxCanbusIDProperty::StringToValue(wxVariant& variant, const wxString& text, int /*argFlags*/) const
{
    unsigned long number = 0;
    wxString digits = text.BeforeFirst(' ');
    if (!digits.ToULong(&number, 0))
        return false;
    const bool extended = text.Contains("Extended");
    const long composed = long(canComposeId(uint32_t(number), extended));
    if (!variant.IsNull() && variant.GetLong() == composed)
        return false;
    variant = composed;
    return true;
}

bool wxCanbusIDProperty::IntToValue(wxVariant& variant, int number, int /*argFlags*/) const
{
    // The item index picks the frame format of the current identifier.
    const uint32_t composed = canComposeId(identifier(), number == 1);
    if (uint32_t(identifier()) == composed)
        return false;
    variant = long(composed);
    return true;
}

const wxPGEditor* wxCanbusIDProperty::DoGetEditorClass() const { return wxCanbusIDEditor::instance(); }

uint32_t wxCanbusIDProperty::identifier() const
{
    return m_value.IsNull() ? 0 : uint32_t(m_value.GetLong());
}

int wxCanbusIDProperty::precision() const
{
    const wxVariant attribute = GetAttribute("Precision");
    return attribute.IsNull() ? 0 : canClampPrecision(attribute.GetLong());
}
