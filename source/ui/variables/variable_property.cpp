/*
 * Builds property grid rows from a row shape and the current value of a memory map entry, and
 * holds small helpers that a variables editor uses around such rows. createVariableProperty picks
 * the property class by the shape's kind and sets up its editor; the numeric kinds go on to
 * numberRow, which adds limits, step and units. A row starts from what the record holds at the
 * given displacement and writes nothing back. Storing an edit is left to the owner, which can read
 * the changed row through variantInteger.
 */
#include "ui/variables/variable_property.h"

#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/table_axis.h"
#include "model/memorymap/texture_ids.h"
#include "core/operand_parser.h"
#include "ui/canbusideditor/canbus_id_editor.h"
#include "ui/canbusideditor/canbus_id_property.h"
#include "ui/propertygrid/full_value_float_property.h"
#include "ui/variables/colour_property_vd.h"
#include "ui/variables/variable_properties.h"

#include "foundation/chm_help.h"
#include "foundation/icon_registry.h"

#include <wx/propgrid/propgrid.h>
#include <wx/toolbar.h>

wxString channelRowText(uint16_t code)
{
    if (code == operandNone)
        return wxString();
    // The parser is asked anew on each call, so the text falls back to channelText for as long as
    // there is no parser.
    if (eIOperandParser* parser = theOperandParser())
        return parser->formatOperand(code, true);
    return channelText(code);
}

int64_t variantInteger(const wxVariant& value)
{
    // The getter has to match the type name the variant carries, as one grid value may be a long,
    // a wide integer, a double or a bool depending on the property class. A double loses its
    // fraction, so 3.9 gives 3, and anything not listed is read as a long.
    const wxString type = value.GetType();
    if (type == "ulonglong")
        return int64_t(value.GetULongLong().GetValue());
    if (type == "longlong")
        return value.GetLongLong().GetValue();
    if (type == wxPG_VARIANT_TYPE_DOUBLE)
        return int64_t(value.GetDouble());
    if (type == wxPG_VARIANT_TYPE_BOOL)
        return value.GetBool() ? 1 : 0;
    return value.GetLong();
}

void fillVariablesToolBar(wxToolBar* toolbar)
{
    // The ids are what a dialog binds its menu events to, so a change here must be made in the
    // dialogs as well. Each label is passed twice, the second time as the tool's short help.
    const struct {
        int id;
        const char* label;
        const char* icon;
    } tools[] = {{8227, "Open parameters", "open"}, {8228, "Save parameters", "save"}, {8229, "Restore to defaults", "default"}};
    for (const auto& t : tools)
        toolbar->AddTool(t.id, t.label, theIconRegistry.getBitmap(t.icon), t.label);
    toolbar->AddSeparator();
    toolbar->AddTool(5009, "Help", theIconRegistry.getBitmap("help"), "Help");
    toolbar->Realize();
    toolbar->SetSize(2048, 24);
}

void showRowsByName(wxPropertyGrid* grid, const std::vector<wxString>& names, bool show)
{
    // HideProperty takes the opposite sense of show, hence the negation. A row that already
    // reports the wanted visibility is left alone, which spares the grid needless work when rules
    // are applied after each edit.
    for (const wxString& name : names)
        if (wxPGProperty* row = grid->GetPropertyByName(name); row && row->IsVisible() != show)
            grid->HideProperty(row, !show, wxPG_RECURSE);
}

void helpOnF1(wxKeyEvent& event, const wxString& topic)
{
    if (event.GetKeyCode() == WXK_F1)
        showHelpTopic(topic);
    else
        event.Skip();
}

wxPGChoices rowChoices(const std::vector<eVariableRowChoice>& choices)
{
    wxPGChoices out;
    // Each label carries its own value, so an enumeration row yields the stored number and not the
    // position in the list.
    for (const eVariableRowChoice& c : choices)
        out.Add(c.label, c.value);
    return out;
}

namespace {

// Number rows accept any number: the owner clamps it to the variable's limits and shows the
// clamped value, where the grid would refuse it with a message.
template <class Row> class eClampedNumber : public Row {
public:
    using Row::Row;
    bool ValidateValue(wxVariant&, wxPGValidationInfo&) const override { return true; }
};

wxPGProperty* numberRow(const eVariableRowShape& shape, const eMemoryMapEntry& entry, int32_t displacement)
{
    wxPGProperty* row = nullptr;
    switch (shape.kind) {
    case eVariableRowKind::real:
    case eVariableRowKind::fullValueReal:
        // The two branches create unrelated pointer types, so one is cast to the common base for
        // the conditional to compile.
        row = shape.kind == eVariableRowKind::fullValueReal
                  ? static_cast<wxPGProperty*>(
                        new eClampedNumber<wxFullValueFloatProperty>(shape.label, shape.name, entry.getValue(displacement)))
                  : new eClampedNumber<wxFloatProperty>(shape.label, shape.name, entry.getValue(displacement));
        row->SetAttribute(wxPG_ATTR_MIN, shape.min);
        row->SetAttribute(wxPG_ATTR_MAX, shape.max);
        row->SetAttribute(wxPG_FLOAT_PRECISION, long(shape.precision));
        row->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, shape.step);
        break;
    case eVariableRowKind::hexadecimal:
        // The raw value is shown as its unsigned 32-bit pattern: a raw -1 appears as FFFFFFFF.
        row = new eClampedNumber<wxUIntProperty>(shape.label, shape.name,
                                                 unsigned(uint32_t(entry.getRaw(displacement))));
        row->SetAttribute(wxPG_ATTR_MIN, long(shape.min));
        row->SetAttribute(wxPG_ATTR_MAX, long(shape.max));
        row->SetAttribute(wxPG_UINT_PREFIX, long(wxPG_PREFIX_NONE));
        row->SetAttribute(wxPG_UINT_BASE, long(wxPG_BASE_HEX));
        // These rows step in whole numbers. A step of 0.5 would become 0 as a long and the spin
        // buttons would do nothing, so anything below 1 counts as 1.
        row->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, long(shape.step < 1 ? 1 : shape.step));
        break;
    default:
        row = new eClampedNumber<wxIntProperty>(shape.label, shape.name, long(entry.getRaw(displacement)));
        row->SetAttribute(wxPG_ATTR_MIN, long(shape.min));
        row->SetAttribute(wxPG_ATTR_MAX, long(shape.max));
        row->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, long(shape.step < 1 ? 1 : shape.step));
        break;
    }
    row->SetEditor(wxPGEditor_SpinCtrl);
    row->SetAttribute(wxPG_ATTR_SPINCTRL_MOTION, true);
    row->SetAttribute(wxPG_ATTR_UNITS, shape.units);
    return row;
}

} // namespace

wxPGProperty* createVariableProperty(const eVariableRowShape& shape, const eMemoryMapEntry& entry,
                                     int32_t displacement, eIVariablesEditor* owner)
{
    // The returned row is not yet in a grid; whoever calls this appends it, and the grid then owns
    // it.
    wxPGProperty* row = nullptr;
    switch (shape.kind) {
    case eVariableRowKind::none:
        return nullptr;
    case eVariableRowKind::category:
        return new wxPropertyCategory(shape.label, shape.name);
    case eVariableRowKind::channel: {
        auto* channel = new eChannelPropertyVE(shape.label, shape.name, channelRowText(uint16_t(entry.getRaw(displacement))));
        channel->editor = owner;
        row = channel;
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        return row;
    }
    case eVariableRowKind::texture: {
        auto* texture = new eTexturePropertyVE(shape.label, shape.name, getTextureName(entry.getRaw(displacement)));
        texture->editor = owner;
        row = texture;
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        return row;
    }
    case eVariableRowKind::password: {
        auto* password = new ePasswordPropertyVE(shape.label, shape.name, entry.getValueString(displacement));
        password->editor = owner;
        row = password;
        row->ChangeFlag(wxPG_PROP_PASSWORD, true);
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        row->SetMaxLength(shape.maxLength);
        return row;
    }
    case eVariableRowKind::text:
        row = new wxStringProperty(shape.label, shape.name, entry.getValueString(displacement));
        row->SetMaxLength(shape.maxLength);
        return row;
    case eVariableRowKind::enumeration: {
        wxPGChoices choices = rowChoices(shape.choices);
        return new wxEnumProperty(shape.label, shape.name, choices, entry.getRaw(displacement));
    }
    case eVariableRowKind::boolean:
        // Zero and negative raw values show as unticked, any positive one as ticked, so 3 looks
        // the same as 1.
        row = new wxBoolProperty(shape.label, shape.name, entry.getRaw(displacement) > 0);
        row->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
        return row;
    case eVariableRowKind::colour: {
        const eRgba c = colourOfEntry(entry, displacement);
        row = new eColourPropertyVD(shape.label, shape.name, wxColour(c.r, c.g, c.b, c.a), shape.alpha);
        row->SetAttribute(wxPG_COLOUR_HAS_ALPHA, false);
        return row;
    }
    case eVariableRowKind::canbusId:
        row = new wxCanbusIDProperty(shape.label, shape.name, uint32_t(entry.getRaw(displacement)));
        row->SetEditor(wxCanbusIDEditor::instance());
        // The attribute name is the one float rows use for decimals, but here it carries
        // shape.alignBits.
        row->SetAttribute("Precision", long(shape.alignBits));
        return row;
    default:
        // Real, hexadecimal and integer kinds end here, and so would a new kind that gets no case
        // of its own.
        return numberRow(shape, entry, displacement);
    }
}
