/*
 * Fills a property grid from a structure and its bases and writes each accepted edit straight into
 * the record's memory. The constructors settle the structure and the displacement, and setUp then
 * binds the events, builds the rows and sizes the window. A row finds its variable through
 * bindings: its client data holds an index plus one, which bindingOf turns back into an entry and
 * a displacement. An edit goes through onPropertyGridChanged, or through editChannel for the
 * channel button; a new channel also updates the units and scaled values that depend on it.
 * Control rules then show or hide rows by name after a build or a typed edit.
 */
#include "ui/variables/variables_dialog.h"

#include "ui/propertygrid/property_grid.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/record_rows.h"
#include "model/memorymap/var_type.h"
#include "core/operand_parser.h"
#include "foundation/chm_help.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/variables/variable_properties.h"
#include "ui/propertygrid/full_value_float_property.h"
#include "ui/variables/variable_property.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// These ids repeat those of fillVariablesToolBar and must stay equal to them. The save tool, 8228,
// needs no constant because it lies inside the range bound from toolOpen to toolDefaults.
constexpr int toolOpen = 8227;
constexpr int toolDefaults = 8229;
constexpr int toolHelp = 5009;
constexpr int nameLength = 30;
constexpr int stringvLength = 250;
// Bounds the walk up the bases, so that structures which name each other as base cannot keep it
// running forever.
constexpr size_t chainLimit = 32;

std::vector<eEntryStructure*> structureChain(eEntryStructure* structure)
{
    // The derived structure comes first and its root last: for C based on B based on A the chain
    // is C, B, A. A null structure gives an empty chain.
    std::vector<eEntryStructure*> chain;
    for (eEntryStructure* s = structure; s && chain.size() < chainLimit; s = s->getBase())
        chain.push_back(s);
    return chain;
}

// A unit variable: a channel field names it as its unit.
const eMemoryMapEntry* channelOfUnitVariable(const eMemoryMapEntry& entry)
{
    return entry.selectsUnit ? entry.unitOwner : nullptr;
}

} // namespace

eVariablesDialog::eVariablesDialog(wxWindow* parent, int32_t element, const wxString& title)
    : eVariablesDialogBase(parent, title)
{
    // An index outside the table leaves the structure null and the displacement 0. The dialog
    // still opens, with an empty grid, because the later steps accept a null structure.
    if (element >= 0 && element < int32_t(g_memoryMap.variables.getCount())) {
        eMemoryMapVarEntry& record = g_memoryMap.variables[element];
        structure = g_memoryMap.findStructure(record.typeName);
        displacement = record.offset;
    }
    setUp();
}

eVariablesDialog::eVariablesDialog(wxWindow* parent, eEntryStructure* s, int32_t at, const wxString& title)
    : eVariablesDialogBase(parent, title), structure(s), displacement(at)
{
    setUp();
}

eVariablesDialog::~eVariablesDialog() = default;

void eVariablesDialog::setUp()
{
    // Runs inside the constructor, after structure and displacement are set, since the rows and
    // the window height are worked out from them.
    SetIcon(theIconRegistry.getIcon("listView"));
    if (wxWindow* ok = FindWindow(wxID_OK))
        if (auto* button = dynamic_cast<wxButton*>(ok))
            button->SetDefault();
    fillToolBar();
    const int clientHeight = GetClientSize().GetHeight();
    const int windowHeight = GetSize().GetHeight();
    propertyGrid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    // Return on a selected row starts editing it.
    propertyGrid->AddActionTrigger(wxPG_ACTION_EDIT, WXK_RETURN);
    Bind(wxEVT_PG_CHANGED, &eVariablesDialog::onPropertyGridChanged, this);
    // The parameter-file tools are shown but do nothing here.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, toolOpen, toolDefaults);
    Bind(wxEVT_MENU, &eVariablesDialog::onHelp, this, toolHelp);
    Bind(wxEVT_CHAR_HOOK, &eVariablesDialog::onCharHook, this);
    Bind(wxEVT_BUTTON, &eVariablesDialog::onGridButton, this);
    // Called during construction, so this is the dialog's own buildGrid even when a derived class
    // overrides it; the same holds for variableText. A derived class that wants its own rows or
    // texts has to build the grid again once it is constructed.
    buildGrid();
    const int ownFields = structure ? int(structure->fields.getCount()) : 0;
    const int width = int(360 * dpiScaleX);
    // The window height less the client height is the frame, to which come 100 pixels and one row
    // per field of the structure itself, bases not counted. With a window of 500, a client area of
    // 460 and 10 fields at 20 pixels this gives 500 + 100 + 200 - 460 = 340.
    const int height = windowHeight + 100 + ownFields * propertyGrid->GetRowHeight() - clientHeight;
    setSizeWithinWorkArea(this, width, height);
    // The grid keeps its minimum height however few fields the record has.
    growToSizerMinimum(this);
    const int design = int(176 * dpiScaleX);
    const int fitted = fitNameColumn(*propertyGrid, design);
    if (fitted > design) {
        // The window grows by as much as the name column does, so the value column keeps its
        // width: a fitted 220 against a design of 176 adds 44 pixels. Layout comes before the
        // splitter is moved, so that the grid already has its new width.
        SetSize(GetSize() + wxSize(fitted - design, 0));
        Layout();
        propertyGrid->SetSplitterPosition(fitted);
    }
}

void eVariablesDialog::fillToolBar() { fillVariablesToolBar(toolbar); }

const eVariableBinding* eVariablesDialog::bindingOf(const wxPGProperty* row) const
{
    if (!row)
        return nullptr;
    // Index plus one is stored so that 0, the client data of a row never bound, means no binding;
    // the category of a whole structure is such a row. The returned pointer goes into the vector
    // and is lost when bindings is refilled, so handlers copy the binding before they act on it.
    const uintptr_t index = reinterpret_cast<uintptr_t>(row->GetClientData());
    if (index == 0 || index > bindings.size())
        return nullptr;
    return &bindings[index - 1];
}

void eVariablesDialog::buildGrid()
{
    // The selection is kept as entry and displacement, copied out before Clear destroys the rows
    // and bindings.clear the bindings. On the first build nothing is selected and both stay empty.
    const eVariableBinding* selectedBinding = bindingOf(propertyGrid->GetSelection());
    const eMemoryMapEntry* selectedEntry = selectedBinding ? selectedBinding->entry : nullptr;
    const int32_t selectedAt = selectedBinding ? selectedBinding->displacement : 0;
    // Drawn once at the end, not after every row.
    std::optional<wxWindowUpdateLocker> frozen(std::in_place, propertyGrid);
    propertyGrid->Clear();
    bindings.clear();
    wxPGProperty* remembered = nullptr;
    // Returns the zero-based index; the plus one is added where the client data is set. A field is
    // bound before its row is created, so one that yields no row still takes up a binding.
    const auto bind = [&](int32_t at, eMemoryMapEntry* entry) {
        bindings.push_back({at, entry});
        return bindings.size() - 1;
    };
    const std::vector<eEntryStructure*> chain = structureChain(structure);
    // Walked backwards, so the rows of the root base come first and those of the derived structure
    // last.
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        // Rows go into their structure's category by name: a nested structure's category
        // would otherwise take the rows after it.
        wxPGProperty* levelCategory = propertyGrid->Append(new wxPropertyCategory((*level)->name, (*level)->name));
        for (eMemoryMapEntry& field : (*level)->fields) {
            if (field.hidden)
                continue;
            // Nested structures are opened one level deep: a structure inside a nested one gets no
            // row, because addVariableProperty returns null for that type.
            if (field.type == varTypeStructure) {
                eEntryStructure* nested = g_memoryMap.findStructure(field.typeName);
                if (!nested)
                    continue;
                const size_t b = bind(displacement, &field);
                auto* category = new wxPropertyCategory(field.name.empty() ? field.id : field.name, field.id);
                category->SetClientData(reinterpret_cast<void*>(uintptr_t(b) + 1));
                propertyGrid->AppendIn(levelCategory, category);
                for (eMemoryMapEntry& sub : nested->fields) {
                    if (sub.hidden)
                        continue;
                    // The offsets of the nested fields count from the start of the nested record,
                    // so the field's own offset is added to the displacement. With the record at
                    // 1000 and the field at offset 24, its sub-fields are bound at 1024.
                    const size_t sb = bind(displacement + field.offset, &sub);
                    wxPGProperty* subRow = addVariableProperty(category, sb, field.id + "." + sub.id);
                    // Two fields of the same structure type share the same sub-entries, so the
                    // entry alone does not identify the row and the displacement has to match too.
                    if (subRow && &sub == selectedEntry && selectedAt == displacement + field.offset)
                        remembered = subRow;
                }
                continue;
            }
            wxPGProperty* row = addVariableProperty(levelCategory, bind(displacement, &field), field.id);
            if (row && &field == selectedEntry)
                remembered = row;
        }
    }
    // Rules look rows up by name, so they can be applied only after all rows have been added.
    applyControlRules();
    // Drawing is released before the remembered row is selected again, so that the selection and
    // the Update after it can be painted.
    frozen.reset();
    if (remembered) {
        propertyGrid->SelectProperty(remembered, false);
        Update();
    }
}

wxPGProperty* eVariablesDialog::addVariableProperty(wxPGProperty* parent, size_t b, const wxString& rowName)
{
    const eVariableBinding binding = bindings[b];
    eMemoryMapEntry& entry = *binding.entry;
    const int32_t at = binding.displacement;
    // The description supplies label, limits and kind; the branches below replace it where this
    // dialog shows a type differently. Their order matters: a unit variable or a field scaled by a
    // channel has to be caught before the general branch, which would show it as a plain number.
    eVariableRowShape shape = describeVariableRow(entry, rowName);
    // Nested rows are named after field and sub-field, joined by a dot, so the name in the shape
    // must be the one passed in for lookups by name to find the row.
    shape.name = rowName;
    wxPGProperty* row = nullptr;
    if (entry.type == varTypeGradientv || entry.type == varTypeStructure) {
        return nullptr;  // no row kind here
    } else if (entry.type == varTypeName) {
        row = new wxStringProperty(shape.label, rowName, entry.getValueString(at));
        row->SetMaxLength(nameLength);
    } else if (isFixedTextType(entry.type)) {
        row = new wxStringProperty(shape.label, rowName, entry.getValueString(at));
        row->SetMaxLength(entry.getSize());
    } else if (entry.type == varTypeStringv) {
        // The text comes from the variableText hook and not from the entry, and edits go back
        // through setVariableText.
        row = new wxStringProperty(shape.label, rowName, variableText(&entry));
        row->SetMaxLength(stringvLength);
    } else if (entry.type == varTypeChannel) {
        const uint16_t code = uint16_t(entry.getRaw(at));
        eIOperandParser* parser = theOperandParser();
        auto* channel = new eChannelPropertyVE(shape.label, rowName,
                                               parser ? parser->formatOperand(code, true) : channelRowText(code));
        channel->editor = this;
        row = channel;
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
    } else if (const eMemoryMapEntry* channel = channelOfUnitVariable(entry)) {
        const eLogMapEntry& log = g_logMap.channel(channelOfCode(channel->getRaw(displacement)));
        // The choices are the units of the quantity that the owning channel measures, so they
        // depend on which channel the record holds now.
        wxPGChoices choices = rowChoices(unitChoicesOfQuantity(log.getQuantity()));
        int32_t value = entry.getRaw(at);
        // The marker for the channel's own unit is shown as that unit's actual index; the record
        // keeps the marker until the row is edited.
        if (value == channelOwnUnit)
            value = log.getUnitIndex();
        row = new wxEnumProperty(shape.label, rowName, choices, value);
    } else if (const eMemoryMapEntry* scaling = scalingChannelOf(entry)) {
        // In the channel's scaling: no limits or spin buttons of the field's own.
        row = new wxFullValueFloatProperty(shape.label, rowName, 0.0);
        updateScaledProperty(row, entry, at, *scaling);
    } else {
        if (shape.kind == eVariableRowKind::real || shape.kind == eVariableRowKind::fullValueReal) {
            // A variable that holds the number of decimals takes precedence and calls for the
            // full-value property; otherwise the decimals follow from the divider.
            shape.kind = entry.decimalPlacesVariable ? eVariableRowKind::fullValueReal : eVariableRowKind::real;
            shape.precision = entry.decimalPlacesVariable ? entry.decimalPlacesVariable->getRaw(at)
                                                          : decimalsForDivider(entry.divider);
        }
        // These kinds have no special editor in this dialog and are shown as plain integers.
        if (shape.kind == eVariableRowKind::texture || shape.kind == eVariableRowKind::canbusId ||
            shape.kind == eVariableRowKind::password)
            shape.kind = eVariableRowKind::integer;
        if (entry.unitOverrideVariable && entry.type != varTypeChannel) {
            const eMemoryMapEntry* unitVariable = entry.unitOverrideVariable;
            // The description's unit gives way to the one currently chosen in the field's unit
            // variable, named for the quantity of that variable's channel.
            if (const eMemoryMapEntry* channel = channelOfUnitVariable(*unitVariable))
                shape.units = unitNameForChannel(channel, unitVariable->getRaw(displacement));
        }
        row = createVariableProperty(shape, entry, at, this);
    }
    if (!row)
        return nullptr;
    // This ties the row to its binding; without it bindingOf would return null and edits of the
    // row would be dropped.
    row->SetClientData(reinterpret_cast<void*>(uintptr_t(b) + 1));
    if (parent)
        propertyGrid->AppendIn(parent, row);
    else
        propertyGrid->Append(row);
    propertyGrid->SetPropertyBackgroundColour(row, theConfiguration.getCellColour(int(entry.color)), wxPG_RECURSE);
    return row;
}

wxString eVariablesDialog::unitNameForChannel(const eMemoryMapEntry* channelVariable, int32_t unitIndex) const
{
    const eLogMapEntry& log = g_logMap.channel(channelOfCode(channelVariable->getRaw(displacement)));
    // The marker stands for whatever unit the channel itself uses; any other index is cut to 8
    // bits before the name is looked up.
    const uint8_t unit = unitIndex == channelOwnUnit ? log.getUnitIndex() : uint8_t(unitIndex);
    return unitNameOf(log.getQuantity(), unit);
}

// The hooks do nothing here, and variableText returns an empty string, so rows that rely on it
// stay blank unless a derived class overrides it.
void eVariablesDialog::onVariableChanged(eMemoryMapEntry*) {}
void eVariablesDialog::setVariableText(eMemoryMapEntry*, const wxString&) {}
wxString eVariablesDialog::variableText(eMemoryMapEntry*) { return wxString(); }
void eVariablesDialog::updateDependentProperties() {}

void eVariablesDialog::onPropertyGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* row = event.GetProperty();
    const eVariableBinding* found = bindingOf(row);
    if (!found)
        return;
    // A copy, because a hook called further down may rebuild the grid and with it the bindings.
    const eVariableBinding binding = *found;
    eMemoryMapEntry& entry = *binding.entry;
    const int32_t at = binding.displacement;
    const wxVariant value = row->GetValue();
    if (entry.type == varTypeStructure || entry.type == varTypeGradientv)
        return;
    if (entry.type == varTypeParamList8 || entry.type == varTypeParamList16 || entry.type == varTypeBool) {
        if (channelOfUnitVariable(entry)) {
            // A unit variable stores the chosen unit, and the rows that show a value in this unit
            // need their unit text changed as well.
            entry.setValue(double(variantInteger(value)), at);
            updateUnitTexts(&entry, unitNameForChannel(entry.unitOwner, int32_t(variantInteger(value))));
        } else {
            entry.setRaw(int32_t(variantInteger(value)), at);
        }
    } else if (entry.type == varTypeName || isFixedTextType(entry.type)) {
        // Kept to what the variable stores: a name holds 30 characters, a text its size.
        const size_t longest = entry.type == varTypeName ? size_t(nameLength) : size_t(entry.getSize());
        const wxString text = value.GetString().Left(longest);
        // The shortened text is put back so that the row shows what is stored. SetPropertyValue
        // sends no change event, so this handler is not entered again, here or in the branches
        // below.
        propertyGrid->SetPropertyValue(row, text);
        entry.setString(text, at);
    } else if (entry.type == varTypeChannel) {
        const wxString text = value.GetString();
        // An empty text means no channel and skips the parser. Text that cannot be parsed, or a
        // missing parser, ends in the message and the early return: the record keeps its former
        // code, and neither the hook nor the rules run.
        uint16_t code = operandNone;
        if (!text.empty()) {
            eIOperandParser* parser = theOperandParser();
            wxString reason;
            code = parser ? parser->parseOperand(text, reason) : operandInvalid;
            if (code == operandInvalid) {
                thePrompt().messageBox(reason, productTitle, wxOK | wxCENTRE, nullptr);
                propertyGrid->SelectProperty(row, false);
                return;
            }
        }
        // Stored before onChannelChanged, which reads the channel back from the record to rescale
        // the dependent rows.
        entry.setRaw(code, at);
        onChannelChanged(&entry, code);
    } else if (entry.type == varTypeColor3 || entry.type == varTypeColor4) {
        const eRgba rgba = parseColourText(row->GetValueAsString(wxPG_FULL_VALUE), true);
        if (uint8_t* p = entry.dataPointer(at)) {
            p[0] = rgba.r;
            p[1] = rgba.g;
            p[2] = rgba.b;
            p[3] = rgba.a;
        }
    } else if (entry.type == varTypeStringv) {
        setVariableText(&entry, value.GetString());
    } else if (channelOfUnitVariable(entry)) {
        entry.setValue(double(variantInteger(value)), at);
        updateUnitTexts(&entry, unitNameForChannel(entry.unitOwner, int32_t(variantInteger(value))));
    } else if (const eMemoryMapEntry* scaling = scalingChannelOf(entry)) {
        // The typed value is turned back into raw units of the channel and limited to a signed
        // 16-bit range, so a result of 40000 is stored as 32767. The row is then refreshed from
        // the stored number and shows the value as it was rounded or limited.
        const int32_t raw =
            int32_t(std::clamp<int64_t>(scalingChannel(*scaling, at).toRaw(value.GetDouble()), -32768, 32767));
        entry.setRaw(raw, at);
        updateScaledProperty(row, entry, at, *scaling);
    } else if (isScaledVariable(entry)) {
        // The limits are raw values and are divided first to compare with what the user typed.
        // With limits 0 and 1000 and a divider of 10 the range is 0 to 100, so 150 is stored and
        // shown as 100.
        const double clamped = double(std::clamp(float(value.GetDouble()), float(entry.min) / float(entry.divider),
                                                 float(entry.max) / float(entry.divider)));
        entry.setValue(clamped, at);
        propertyGrid->SetPropertyValue(row, clamped);
    } else {
        // Clamped while still 64 bits wide: 5000000000 ends at the maximum, where narrowing it
        // first would wrap it to an unrelated number.
        const int32_t clamped = int32_t(std::clamp<int64_t>(variantInteger(value), entry.min, entry.max));
        entry.setRaw(clamped, at);
        // Hexadecimal rows hold an unsigned value, so the stored number goes back as its 32-bit
        // pattern, as numberRow did when it created the row.
        if (entry.radix == 16)
            propertyGrid->SetPropertyValue(row, wxVariant(wxULongLong(uint32_t(clamped))));
        else
            propertyGrid->SetPropertyValue(row, long(clamped));
    }
    propertyGrid->SetPropertyTextColour(row, wxColour(0, 0, 0, 255), wxPG_RECURSE);
    // The row is not touched after this call, as an override may have rebuilt the grid and deleted
    // it. The rules follow last, because the edited field may be one they test.
    onVariableChanged(&entry);
    applyControlRules();
}

void eVariablesDialog::updateUnitTexts(const eMemoryMapEntry* unitVariable, const wxString& unit)
{
    for (wxPropertyGridIterator it = propertyGrid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        const eVariableBinding* b = bindingOf(*it);
        // A channel refers to its unit variable through the same member as the fields measured in
        // that unit, but its row shows a name and no unit, so it is passed over. Nested rows are
        // included.
        if (!b || b->entry->unitOverrideVariable != unitVariable || b->entry->type == varTypeChannel)
            continue;
        (*it)->SetAttribute(wxPG_ATTR_UNITS, unit);
        propertyGrid->RefreshProperty(*it);
    }
}

void eVariablesDialog::onChannelChanged(eMemoryMapEntry* channel, uint16_t code)
{
    // Relies on the record already holding the new code, since the scaling is read from there and
    // not from the argument.
    updateScaledProperties(channel);
    eMemoryMapEntry* unitVariable = channel->unitOverrideVariable;
    if (!unitVariable)
        return;
    wxPGProperty* row = propertyGrid->GetPropertyByName(unitVariable->id);
    const eLogMapEntry& log = g_logMap.channel(channelOfCode(code));
    wxPGChoices choices = rowChoices(unitChoicesOfQuantity(log.getQuantity()));
    // The old index belonged to the former channel's quantity, so the unit falls back to the new
    // channel's own. The record is updated even when the unit variable is hidden and has no row.
    unitVariable->setRaw(log.getUnitIndex(), displacement);
    if (row) {
        // The choices are replaced before the value is set, so that the value is looked up in the
        // new list.
        row->SetChoices(choices);
        propertyGrid->SetPropertyValue(row, long(log.getUnitIndex()));
        propertyGrid->RefreshProperty(row);
    }
    updateUnitTexts(unitVariable, unitNameOf(log.getQuantity(), log.getUnitIndex()));
}

const eLogMapEntry& eVariablesDialog::scalingChannel(const eMemoryMapEntry& channel, int32_t at) const
{
    return std::as_const(g_logMap).channel(channelOfCode(channel.getRaw(at)));
}

void eVariablesDialog::updateScaledProperty(wxPGProperty* row, const eMemoryMapEntry& entry, int32_t at,
                                            const eMemoryMapEntry& channel)
{
    const eLogMapEntry& log = scalingChannel(channel, at);
    const double divider = log.getDivider();
    // One step is one raw unit: a divider of 10 gives 0.1. A zero, negative, infinite or NaN
    // divider gives 1.0 and avoids a useless step.
    const double step = divider > 0 && std::isfinite(divider) ? 1.0 / divider : 1.0;
    row->SetValue(wxVariant(log.toPhysical(entry.getRaw(at))));
    row->SetAttribute(wxPG_FLOAT_PRECISION, decimalsForDivider(divider));
    row->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, step);
    row->SetAttribute(wxPG_ATTR_UNITS, log.getUnit());
    // While a row is being created it belongs to no grid yet, and there is nothing to refresh.
    if (row->GetGrid())
        propertyGrid->RefreshProperty(row);
}

void eVariablesDialog::updateScaledProperties(const eMemoryMapEntry* channel)
{
    // Shown again in the new channel's scaling; nothing is written.
    for (wxPropertyGridIterator it = propertyGrid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        const eVariableBinding* b = bindingOf(*it);
        // A row directly inside a structure's category has the root as its grandparent; rows of
        // nested structures sit one level deeper and are left out.
        const bool topLevel = (*it)->GetParent() && (*it)->GetParent()->GetParent() == propertyGrid->GetRoot();
        if (b && topLevel && scalingChannelOf(*b->entry) == channel)
            updateScaledProperty(*it, *b->entry, b->displacement, *channel);
    }
}

void eVariablesDialog::editChannel(wxPGProperty* row)
{
    const eVariableBinding* found = bindingOf(row);
    eIOperandParser* parser = theOperandParser();
    if (!found || !parser)
        return;
    const eVariableBinding binding = *found;
    const uint16_t current = uint16_t(binding.entry->getRaw(binding.displacement));
    // The chooser is opened over the main frame, or over the application's top window when there
    // is no main frame.
    wxWindow* parent = theMainFrame ? theMainFrame : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    const uint16_t code = parser->chooseChannel(parent, current, wxString(), 0, 0xFFFF);
    // Cancelling leaves both the record and the row as they were.
    if (code == channelCancelled)
        return;
    binding.entry->setRaw(code, binding.displacement);
    onChannelChanged(binding.entry, code);
    // Setting the value from code sends no change event, so the modified mark and the call to
    // onVariableChanged are made by hand here.
    propertyGrid->SetPropertyValue(row, parser->formatOperand(code, true));
    row->SetModifiedStatus(true);
    propertyGrid->RefreshProperty(row);
    onVariableChanged(binding.entry);
}

wxPGProperty* eVariablesDialog::findPropertyByVariable(const eMemoryMapEntry* entry) const
{
    for (wxPropertyGridIterator it = propertyGrid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        const eVariableBinding* b = bindingOf(*it);
        // An entry of a nested structure may be bound once per nested record, so only rows
        // directly under a structure's category are considered.
        if (b && b->entry == entry && (*it)->GetParent() && (*it)->GetParent()->GetParent() == propertyGrid->GetRoot())
            return *it;
    }
    return nullptr;
}

void eVariablesDialog::setSplitterFraction(double fraction)
{
    // The fraction is taken of the grid's width at the time of the call: 0.5 of 400 pixels puts
    // the splitter at 200. Resizing the grid later does not repeat this.
    propertyGrid->SetSplitterPosition(int(fraction * propertyGrid->GetClientSize().GetWidth()));
}

void eVariablesDialog::applyControlRules()
{
    if (!structure)
        return;
    // Only the rules of the structure itself are applied, not those of its bases. They run in
    // order, so where two rules name the same row the later one decides.
    for (const eControlRule& rule : structure->rules)
        applyControlRule(rule);
}

void eVariablesDialog::applyControlRule(const eControlRule& rule)
{
    // A rule that tests a field the structure does not know is ignored, together with its
    // children.
    const eMemoryMapEntry* tested = structure->findFieldEntry(rule.testedVariable);
    if (!tested)
        return;
    const bool holds = rule.evaluate(tested->getRaw(displacement));
    showProperties(std::vector<wxString>(rule.shownNames.begin(), rule.shownNames.end()), holds);
    showProperties(std::vector<wxString>(rule.negatedNames.begin(), rule.negatedNames.end()), !holds);
    // Child rules count only while their parent holds; otherwise the rows they name are not
    // touched by them.
    if (holds)
        for (const eControlRule& child : rule.children)
            applyControlRule(child);
}

void eVariablesDialog::showProperties(const std::vector<wxString>& names, bool show)
{
    showRowsByName(propertyGrid, names, show);
}

void eVariablesDialog::onOk(wxCommandEvent& event)
{
    // A value still being typed is committed first, which sends it through onPropertyGridChanged
    // into the record. Skip then lets the base handling of the OK button carry on.
    propertyGrid->CommitChangesFromEditor();
    event.Skip();
}

void eVariablesDialog::onHelp(wxCommandEvent&) { showHelpTopic(GetTitle()); }

void eVariablesDialog::onCharHook(wxKeyEvent& event) { helpOnF1(event, GetTitle()); }

void eVariablesDialog::onGridButton(wxCommandEvent& event)
{
    // A button inside a grid row reports under the grid's own id, so the selected row tells which
    // one was pressed. Other buttons, OK among them, are skipped so that their own handling still
    // runs.
    if (event.GetId() == propertyGrid->GetId() && dynamic_cast<eChannelPropertyVE*>(propertyGrid->GetSelection())) {
        editChannel(propertyGrid->GetSelection());
        return;
    }
    event.Skip();
}
