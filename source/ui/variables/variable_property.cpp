#include "ui/variables/variable_property.h"

#include "application/memorymap/memory_map_entry.h"
#include "application/memorymap/table_axis.h"
#include "application/memorymap/texture_names.h"
#include "core/operand_parser.h"
#include "ui/canbusideditor/canbus_id_editor.h"
#include "ui/canbusideditor/canbus_id_property.h"
#include "ui/propertygrid/full_value_float_property.h"
#include "ui/variables/colour_property_vd.h"
#include "ui/variables/variable_properties.h"

#include <wx/propgrid/propgrid.h>

wxString channelRowText(uint16_t code)
{
    if (code == operandNone)
        return wxString();
    if (eIOperandParser* parser = theOperandParser())
        return parser->formatOperand(code, true);
    return channelText(code);
}

namespace {

// Number rows accept any number: the owner clamps it to the variable's limits and shows the
// clamped value, where the grid would refuse it with a message.
template <class Row> class eClampedNumber : public Row {
public:
    using Row::Row;
    bool ValidateValue(wxVariant&, wxPGValidationInfo&) const override { return true; }
};

wxPGProperty* numberRow(const eVariableRowSpec& spec, const eMemoryMapEntry& entry, int32_t displacement)
{
    wxPGProperty* row = nullptr;
    switch (spec.kind) {
    case eVariableRowKind::real:
    case eVariableRowKind::fullValueReal:
        row = spec.kind == eVariableRowKind::fullValueReal
                  ? static_cast<wxPGProperty*>(
                        new eClampedNumber<wxFullValueFloatProperty>(spec.label, spec.name, entry.getValue(displacement)))
                  : new eClampedNumber<wxFloatProperty>(spec.label, spec.name, entry.getValue(displacement));
        row->SetAttribute(wxPG_ATTR_MIN, spec.min);
        row->SetAttribute(wxPG_ATTR_MAX, spec.max);
        row->SetAttribute(wxPG_FLOAT_PRECISION, long(spec.precision));
        row->SetAttribute("Step", spec.step);
        break;
    case eVariableRowKind::hexadecimal:
        row = new eClampedNumber<wxUIntProperty>(spec.label, spec.name,
                                                 unsigned(uint32_t(entry.getRaw(displacement))));
        row->SetAttribute(wxPG_ATTR_MIN, long(spec.min));
        row->SetAttribute(wxPG_ATTR_MAX, long(spec.max));
        row->SetAttribute(wxPG_UINT_PREFIX, long(wxPG_PREFIX_NONE));
        row->SetAttribute(wxPG_UINT_BASE, long(wxPG_BASE_HEX));
        row->SetAttribute("Step", long(spec.step < 1 ? 1 : spec.step));
        break;
    default:
        row = new eClampedNumber<wxIntProperty>(spec.label, spec.name, long(entry.getRaw(displacement)));
        row->SetAttribute(wxPG_ATTR_MIN, long(spec.min));
        row->SetAttribute(wxPG_ATTR_MAX, long(spec.max));
        row->SetAttribute("Step", long(spec.step < 1 ? 1 : spec.step));
        break;
    }
    row->SetEditor(wxPGEditor_SpinCtrl);
    row->SetAttribute("MotionSpin", true);
    row->SetAttribute(wxPG_ATTR_UNITS, spec.units);
    return row;
}

} // namespace

wxPGProperty* createVariableProperty(const eVariableRowSpec& spec, const eMemoryMapEntry& entry,
                                     int32_t displacement, eIVariablesEditor* owner)
{
    wxPGProperty* row = nullptr;
    switch (spec.kind) {
    case eVariableRowKind::none:
        return nullptr;
    case eVariableRowKind::category:
        return new wxPropertyCategory(spec.label, spec.name);
    case eVariableRowKind::channel: {
        auto* channel = new eChannelPropertyVE(spec.label, spec.name, channelRowText(uint16_t(entry.getRaw(displacement))));
        channel->editor = owner;
        row = channel;
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        return row;
    }
    case eVariableRowKind::texture: {
        auto* texture = new eTexturePropertyVE(spec.label, spec.name, getTextureName(entry.getRaw(displacement)));
        texture->editor = owner;
        row = texture;
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        return row;
    }
    case eVariableRowKind::password: {
        auto* password = new ePasswordPropertyVE(spec.label, spec.name, entry.getValueString(displacement));
        password->editor = owner;
        row = password;
        row->ChangeFlag(wxPG_PROP_PASSWORD, true);
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        row->SetMaxLength(spec.maxLength);
        return row;
    }
    case eVariableRowKind::text:
        row = new wxStringProperty(spec.label, spec.name, entry.getValueString(displacement));
        row->SetMaxLength(spec.maxLength);
        return row;
    case eVariableRowKind::enumeration: {
        wxPGChoices choices;
        for (const eVariableRowChoice& c : spec.choices)
            choices.Add(c.label, c.value);
        return new wxEnumProperty(spec.label, spec.name, choices, entry.getRaw(displacement));
    }
    case eVariableRowKind::boolean:
        row = new wxBoolProperty(spec.label, spec.name, entry.getRaw(displacement) > 0);
        row->SetAttribute("UseCheckbox", true);
        return row;
    case eVariableRowKind::colour: {
        const eRgba c = colourOfEntry(entry, displacement);
        row = new eColourPropertyVD(spec.label, spec.name, wxColour(c.r, c.g, c.b, c.a), spec.alpha);
        row->SetAttribute("HasAlpha", false);
        return row;
    }
    case eVariableRowKind::canbusId:
        row = new wxCanbusIDProperty(spec.label, spec.name, uint32_t(entry.getRaw(displacement)));
        row->SetEditor(wxCanbusIDEditor::instance());
        row->SetAttribute("Precision", long(spec.alignBits));
        return row;
    default:
        return numberRow(spec, entry, displacement);
    }
}
