/*
 * Shows the fields of an eEntryStructure as rows of a property grid and writes edits back to them.
 * setVariables stores the structure and refreshProperties builds the rows, each carrying its
 * eMemoryMapEntry as client data. Edits arrive through the grid's changing and changed events or
 * through the channel, texture and gradient editors, and the writes sit between beforeChange and
 * afterChange. The value getters return false when the selected items disagree, and such a row is
 * shown as unspecified. Control rules then decide which rows are visible.
 */
#include "application/parameditors/variables_frame.h"

#include "application/logmap/log_map.h"
#include "application/memorymap/entry_structure.h"
#include "application/memorymap/memory_map.h"
#include "application/memorymap/record_rows.h"
#include "application/memorymap/texture_ids.h"
#include "ui/dashboard/gradient_editor_dialog.h"
#include "ui/dashboard/texture_selector_dialog.h"
#include "application/memorymap/var_type.h"
#include "core/operand_parser.h"
#include "foundation/chm_help.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/ui_utilities.h"
#include "ui/propertygrid/full_value_float_property.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/variables/colour_property_vd.h"
#include "ui/variables/variable_property.h"

#include <wx/toolbar.h>
#include <wx/wupdlock.h>

#include <algorithm>

namespace {

constexpr int toolOpen = 8227;
constexpr int toolDefaults = 8229;
constexpr int toolHelp = 5009;
constexpr int nameLength = 30;
constexpr int stringvLength = 250;
constexpr size_t chainLimit = 32;
const wxColour unspecifiedColour(254, 223, 236, 255);

// Reals shown with more decimals the finer the divider.
int framePrecision(float divider)
{
    // The bounds are exclusive: a divider of 1000 gives 3 decimals, 100 gives 2, and 10 or less
    // gives 1.
    if (divider > 1000)
        return 4;
    if (divider > 100)
        return 3;
    if (divider > 10)
        return 2;
    return 1;
}

// Without an operand parser the plain channel text is shown instead.
wxString formatted(uint16_t code)
{
    eIOperandParser* parser = theOperandParser();
    return parser ? parser->formatOperand(code, true) : channelRowText(code);
}

} // namespace

eButtonPropertyVF::eButtonPropertyVF(eVariablesFrame* f, const wxString& l, const wxString& n, const wxString& v)
    : wxStringProperty(l, n, v), frame(f)
{
}
eButtonPropertyVF::~eButtonPropertyVF() = default;

// F4 opens the row's editor from the keyboard, the same one that onGridButton opens for the
// button. Events other than key presses go to the string property.
bool eButtonPropertyVF::OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return wxStringProperty::OnEvent(grid, primary, event);
    if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_F4)
        runEditor();
    return true;
}

void eChannelPropertyVF::runEditor() { frame->editChannel(this); }
void eTexturePropertyVF::runEditor() { frame->editTexture(this); }
void eGradientPropertyVF::runEditor() { frame->editGradient(this); }

eVariablesFrame::eVariablesFrame(wxWindow* parent, const wxString& title) : eVariablesFrameBase(parent)
{
    icon = theIconRegistry.getIcon("listView");
    this->title = title;
    fillVariablesToolBar(toolbar);
    propertyGrid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    propertyGrid->AddActionTrigger(wxPG_ACTION_EDIT, WXK_RETURN);
    SetClientSize(int(300 * dpiScaleX), int(400 * dpiScaleX));
    propertyGrid->SetSplitterPosition(int(176 * dpiScaleX));
    // The returned function is kept and called by refreshProperties once the rows exist.
    fitNames = keepNameColumnFitted(*propertyGrid);
    Bind(wxEVT_PG_CHANGING, &eVariablesFrame::onPropertyGridChanging, this);
    Bind(wxEVT_PG_CHANGED, &eVariablesFrame::onPropertyGridChanged, this);
    // The parameter-file tools are shown but do nothing here.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, toolOpen, toolDefaults);
    Bind(wxEVT_MENU, &eVariablesFrame::onHelp, this, toolHelp);
    Bind(wxEVT_CHAR_HOOK, &eVariablesFrame::onCharHook, this);
    Bind(wxEVT_BUTTON, &eVariablesFrame::onGridButton, this);
}

eVariablesFrame::~eVariablesFrame() = default;

// Empty here. The edit paths call beforeChange ahead of the first write and afterChange behind the
// last one; onTexturesChanged follows a texture dialog that changed the bank.
void eVariablesFrame::beforeChange(eMemoryMapEntry*) {}
void eVariablesFrame::afterChange(eMemoryMapEntry*) {}
void eVariablesFrame::onTexturesChanged() {}

// Returns null for no row or a row without an entry. The row does not own the entry, so the
// structure has to outlive the rows built from it.
eMemoryMapEntry* eVariablesFrame::variableOf(const wxPGProperty* row)
{
    return row ? static_cast<eMemoryMapEntry*>(row->GetClientData()) : nullptr;
}

// Only stores the pointer. The grid keeps the rows of the previous structure until
// refreshProperties runs.
void eVariablesFrame::setVariables(eEntryStructure* s) { structure = s; }

void eVariablesFrame::refreshProperties()
{
    wxPGCell unspecified;
    unspecified.SetBgCol(unspecifiedColour);
    propertyGrid->SetUnspecifiedValueAppearance(unspecified);
    // Clear destroys the rows, so the entry is remembered instead of the row. Its id is read again
    // after the rebuild, so the previously shown structure must still exist at that point.
    const eMemoryMapEntry* selected = variableOf(propertyGrid->GetSelection());
    {
        // Drawn once at the end: a shown grid otherwise repaints and waits for the display after
        // every row.
        wxWindowUpdateLocker frozen(propertyGrid);
        propertyGrid->Clear();
        if (structure) {
            std::vector<eEntryStructure*> chain;
            // Collects the structure and its bases, nearest first, and the loop below walks them
            // backwards: if C derives from B and B from A, the rows come as A, B, C. The limit
            // ends the walk even if the bases form a loop.
            for (eEntryStructure* s = structure; s && chain.size() < chainLimit; s = s->getBase())
                chain.push_back(s);
            for (auto level = chain.rbegin(); level != chain.rend(); ++level)
                for (eMemoryMapEntry& field : (*level)->fields)
                    if (!field.hidden)
                        addVariableProperty(&field);
        }
        // Rules find rows by name, so every row must exist first. The name column is fitted after
        // them, when it is settled which rows show.
        applyControlRules();
        fitNames();
    }
    // The old row is gone, so the new one is found by id. If the new structure has no such field,
    // nothing is selected.
    if (wxPGProperty* row = selected ? propertyGrid->GetPropertyByName(selected->id) : nullptr) {
        propertyGrid->SelectProperty(row, false);
        Update();
    }
}

// Picks the row class from the variable's type, reads the value into it and sets its limits. The
// order of the tests matters: a unit selector has to be caught before the enumeration and scaled
// tests, because its choices come from another variable's channel. Structures get no row.
void eVariablesFrame::addVariableProperty(eMemoryMapEntry* variable)
{
    eMemoryMapEntry& v = *variable;
    if (v.type == varTypeStructure)
        return;  // no row kind in the frame
    eVariableRowShape shape = describeVariableRow(v, v.id);
    // The id becomes the row's name, by which refreshProperties and onChannelChanged find it
    // again. Categories are named by their label instead.
    shape.name = v.id;
    wxPGProperty* row = nullptr;
    bool agree = true;
    bool disabled = v.readonly != 0;
    int32_t number = 0;
    wxString text;
    if (v.type == varTypeCategory) {
        row = new wxPropertyCategory(shape.label, shape.label);
    } else if (v.type == varTypeChannel) {
        agree = getIntValue(number, variable);
        row = new eChannelPropertyVF(this, shape.label, v.id, formatted(uint16_t(number)));
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
    } else if (v.type == varTypeName || isFixedTextType(v.type)) {
        agree = getTextValue(text, variable);
        row = new wxStringProperty(shape.label, v.id, text);
        row->SetMaxLength(v.type == varTypeName ? nameLength : v.getSize());
    } else if (v.type == varTypeStringv) {
        agree = getStringVValue(text, variable);
        row = new wxStringProperty(shape.label, v.id, text);
        row->SetMaxLength(stringvLength);
    } else if (v.type == varTypeGradientv) {
        eGradientKeys gradient;
        agree = getGradientValue(gradient, variable);
        // The row shows only the number of keys, or nothing when the selected gradients differ;
        // the keys themselves are edited in the dialog.
        row = new eGradientPropertyVF(this, shape.label, v.id, agree ? keyCountText(gradient) : wxString());
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
    } else if (v.type == varTypeTexture) {
        agree = getIntValue(number, variable);
        row = new eTexturePropertyVF(this, shape.label, v.id, getTextureName(number));
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
    } else if (v.type == varTypeColor3 || v.type == varTypeColor4) {
        uint8_t c[4] = {255, 255, 255, 255};
        agree = getColourValue(c, variable);
        row = new eColourPropertyVD(shape.label, v.id, wxColour(c[0], c[1], c[2], c[3]), v.type == varTypeColor4);
        row->SetAttribute("HasAlpha", false);
    } else if (v.selectsUnit && v.unitOwner) {
        int32_t code = 0;
        const bool channelsAgree = getIntValue(code, v.unitOwner);
        const eLogMapEntry& log = g_logMap.channel(channelOfCode(code));
        wxPGChoices choices = rowChoices(unitChoicesOfQuantity(log.getQuantity()));
        agree = getIntValue(number, variable);
        // channelOwnUnit is not an index into the choices, so it is replaced by the index of the
        // channel's own unit for display. The variable itself is not changed.
        if (number == channelOwnUnit && agree)
            number = log.getUnitIndex();
        row = new wxEnumProperty(shape.label, v.id, choices, number);
        // When the selected items use different channels, one list of units cannot suit them all,
        // so the row is disabled.
        disabled = disabled || !channelsAgree;
    } else if (shape.kind == eVariableRowKind::enumeration) {
        agree = getIntValue(number, variable);
        wxPGChoices choices = rowChoices(shape.choices);
        row = new wxEnumProperty(shape.label, v.id, choices, number);
    } else if (shape.kind == eVariableRowKind::boolean) {
        agree = getIntValue(number, variable);
        row = new wxBoolProperty(shape.label, v.id, number != 0);
        row->SetAttribute("UseCheckbox", true);
    } else if (isScaledVariable(v)) {
        float real = 0;
        agree = getRealValue(real, variable);
        // The precision comes from the linked variable if there is one, otherwise from the
        // divider.
        if (v.decimalPlacesVariable) {
            row = new wxFullValueFloatProperty(shape.label, v.id, real);
            row->SetAttribute(wxPG_FLOAT_PRECISION, long(minimumIntValue(v.decimalPlacesVariable)));
        } else {
            row = new wxFloatProperty(shape.label, v.id, real);
            row->SetAttribute(wxPG_FLOAT_PRECISION, long(framePrecision(float(v.divider))));
        }
        // Limits are kept in raw units while the row shows real ones: a max of 1000 with a divider
        // of 10 allows up to 100.0.
        row->SetAttribute(wxPG_ATTR_MIN, double(float(v.min) / float(v.divider)));
        row->SetAttribute(wxPG_ATTR_MAX, double(float(v.max) / float(v.divider)));
    } else {
        agree = getIntValue(number, variable);
        if (v.radix == 16) {
            // The cast to uint32_t shows a negative value by its bits, so -1 appears as FFFFFFFF.
            row = new wxUIntProperty(shape.label, v.id, unsigned(uint32_t(number)));
            row->SetAttribute(wxPG_UINT_PREFIX, long(wxPG_PREFIX_NONE));
            row->SetAttribute(wxPG_UINT_BASE, long(wxPG_BASE_HEX));
        } else {
            row = new wxIntProperty(shape.label, v.id, long(number));
        }
        row->SetAttribute(wxPG_ATTR_MIN, long(float(v.min) / float(v.divider)));
        // A decimal-places variable bounded by a channel allows what the channels allow.
        const long maximum = v.maxdpChannelFieldEntry ? long(minimumChannelDecimals(v.maxdpChannelFieldEntry)) : long(float(v.max) / float(v.divider));
        row->SetAttribute(wxPG_ATTR_MAX, maximum);
    }
    if (!row)
        return;
    if (!row->IsCategory() && (dynamic_cast<wxIntProperty*>(row) || dynamic_cast<wxUIntProperty*>(row) ||
                               dynamic_cast<wxFloatProperty*>(row))) {
        row->SetEditor(wxPGEditor_SpinCtrl);
        // One step is one raw unit: a divider of 100 gives 0.01. A divider of 0 steps by 1, which
        // avoids dividing by zero.
        row->SetAttribute("Step", 1.0 / double(v.divider == 0 ? 1 : v.divider));
        row->SetAttribute("MotionSpin", true);
        row->SetAttribute(wxPG_ATTR_UNITS, v.unit);
    }
    // The event handlers reach the variable only through this pointer; a row without it is ignored
    // by them.
    row->SetClientData(variable);
    propertyGrid->Append(row);
    propertyGrid->SetPropertyBackgroundColour(row, theConfiguration.getCellColour(int(v.color)), wxPG_RECURSE);
    // Done after the row has been built with a value, so that disagreeing items show as
    // unspecified and not as the value of one of them.
    if (!agree)
        row->SetValueToUnspecified();
    // The row is disabled through the grid, which it has to belong to by then.
    if (disabled)
        propertyGrid->EnableProperty(row, false);
}

// Runs before the grid takes the new value, so the row still holds the old name while the event
// carries the wanted one. Only names are checked: an empty name, or one the name buffer has no
// space for, is vetoed and the editor stays open.
void eVariablesFrame::onPropertyGridChanging(wxPropertyGridEvent& event)
{
    const eMemoryMapEntry* variable = variableOf(event.GetProperty());
    if (!variable || variable->type != varTypeName)
        return;
    const wxString now = event.GetProperty()->GetValueAsString();
    const wxString wanted = event.GetValue().GetString();
    if (wanted.empty() || !g_memoryMap.checkNameBufferSpace(int32_t(now.length()), int32_t(wanted.length()))) {
        event.Veto();
        event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY);
    }
}

// Writes the accepted value to the variable and shows what was stored wherever it was cut or
// clamped. Refused input is not written, but both change hooks and the control rules still run.
void eVariablesFrame::onPropertyGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* row = event.GetProperty();
    eMemoryMapEntry* variable = variableOf(row);
    if (!variable)
        return;
    eMemoryMapEntry& v = *variable;
    const wxVariant value = row->GetValue();
    beforeChange(variable);
    const auto refuse = [&](const wxString& message) {
        showMessageBox(message, 5);
        propertyGrid->SelectProperty(row, false);
    };
    if (v.type == varTypeChannel) {
        const wxString text = value.GetString();
        // Empty text writes operandNone, so clearing the cell clears the channel. Without a parser
        // any other text is refused.
        uint16_t code = operandNone;
        wxString reason;
        if (!text.empty()) {
            eIOperandParser* parser = theOperandParser();
            code = parser ? parser->parseOperand(text, reason) : operandInvalid;
        }
        if (code == operandInvalid) {
            refuse(reason);
        } else {
            setIntValue(variable, code);
            onChannelChanged(variable, code);
        }
    } else if (v.type == varTypeName || isFixedTextType(v.type)) {
        const size_t longest = v.type == varTypeName ? size_t(nameLength) : size_t(v.getSize());
        wxString text = value.GetString();
        // Cut text is put back into the row so that it matches the variable: a name of 35
        // characters becomes its first 30.
        if (text.length() > longest) {
            text = text.Left(longest);
            propertyGrid->SetPropertyValue(row, text);
        }
        // List and boolean values come from fixed choices and are written without clamping to min
        // and max.
        setTextValue(variable, text);
    } else if (v.type == varTypeParamList8 || v.type == varTypeParamList16 || v.type == varTypeBool) {
        setIntValue(variable, int32_t(variantInteger(value)));
    } else if (v.type == varTypeColor3 || v.type == varTypeColor4) {
        const eRgba c = parseColourText(row->GetValueAsString(wxPG_FULL_VALUE), true);
        const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
        setColourValue(variable, bytes);
    } else if (v.type == varTypeStringv) {
        setStringVValue(variable, value.GetString());
    } else if (v.type == varTypeTexture) {
        const wxString text = value.GetString();
        const int32_t id = getTextureId(text);
        // Id 0 is accepted even when it lies outside min to max; other ids must be within them.
        if (id == unknownTextureId)
            refuse(wxString::Format("Texture '%s' not found", text));
        else if (id != 0 && (id < v.min || id > v.max))
            refuse(wxString::Format("Texture '%s' is out of range", text));
        else
            setIntValue(variable, id);
    } else if (v.type == varTypeStructure || v.type == varTypeGradientv) {
        // nothing to write
    } else if (isScaledVariable(v) && !(v.selectsUnit && v.unitOwner)) {
        // Clamped in real units: with min 0, max 1000 and a divider of 10, an entry of 120 is
        // stored and shown as 100.
        const float clamped = std::clamp(float(value.GetDouble()), float(v.min) / float(v.divider),
                                         float(v.max) / float(v.divider));
        setRealValue(variable, clamped);
        propertyGrid->SetPropertyValue(row, double(clamped));
    } else {
        // The comparison is done in 64 bits, so a large hexadecimal entry is limited before it is
        // narrowed: with a max of 255, 1FF (511) becomes 255.
        const int32_t clamped = int32_t(std::clamp<int64_t>(variantInteger(value), v.min, v.max));
        setIntValue(variable, clamped);
        // The hexadecimal row is an unsigned property, so it gets an unsigned value, cast as when
        // the row was made.
        if (v.radix == 16)
            propertyGrid->SetPropertyValue(row, wxVariant(wxULongLong(uint32_t(clamped))));
        else
            propertyGrid->SetPropertyValue(row, long(clamped));
    }
    propertyGrid->SetPropertyTextColour(row, wxColour(0, 0, 0, 255), wxPG_RECURSE);
    afterChange(variable);
    // The edited variable may be one that a rule tests, so visibility is worked out again.
    applyControlRules();
}

// Brings the rows that depend on a channel in line with the new one: the unit choices and the
// decimal-places limits. Both callers run it between beforeChange and afterChange, so the unit
// write belongs to the same change.
void eVariablesFrame::onChannelChanged(eMemoryMapEntry* channel, uint16_t code)
{
    const eLogMapEntry& log = g_logMap.channel(channelOfCode(code));
    if (eMemoryMapEntry* unitVariable = channel->unitOverrideVariable) {
        if (wxPGProperty* row = propertyGrid->GetPropertyByName(unitVariable->id)) {
            // The choices are replaced before the value is set, because the index refers to the
            // new list.
            row->SetChoices(rowChoices(unitChoicesOfQuantity(log.getQuantity())));
            propertyGrid->SetPropertyValue(row, long(log.getUnitIndex()));
            propertyGrid->RefreshProperty(row);
        }
        // Written even when the unit has no row, so the old channel's unit does not stay behind
        // with the new channel.
        setIntValue(unitVariable, log.getUnitIndex());
    }
    // Goes over all rows, hidden ones too, since a rule may show them later with the limit set
    // here.
    for (wxPropertyGridIterator it = propertyGrid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        const eMemoryMapEntry* bounded = variableOf(*it);
        if (!bounded || bounded->maxdpChannelFieldEntry != channel)
            continue;
        // Shown within the new channel's limit; nothing is written here.
        const long limit = channelDecimalPlaces(log.getDivider());
        // An unspecified row has no number to compare and stays unspecified. Otherwise a shown 3
        // with a limit of 2 becomes 2.
        if (!(*it)->IsValueUnspecified() && (*it)->GetValue().GetLong() > limit)
            propertyGrid->SetPropertyValue(*it, limit);
        (*it)->SetAttribute(wxPG_ATTR_MAX, limit);
        propertyGrid->RefreshProperty(*it);
    }
}

// Lets the user pick a channel in the parser's dialog. If the selected items disagree, the dialog
// starts from operandNone; cancelling returns before any hook is called.
void eVariablesFrame::editChannel(wxPGProperty* row)
{
    eMemoryMapEntry* variable = variableOf(row);
    eIOperandParser* parser = theOperandParser();
    if (!variable || !parser)
        return;
    int32_t current = 0;
    if (!getIntValue(current, variable))
        current = operandNone;
    const uint16_t code = parser->chooseChannel(theMainFrame, uint16_t(current), wxString(), 0, 0xFFFF);
    if (code == channelCancelled)
        return;
    beforeChange(variable);
    setIntValue(variable, code);
    // Setting the value from code sends no changed event, so onPropertyGridChanged does not run
    // and the steps it would take follow here.
    propertyGrid->SetPropertyValue(row, parser->formatOperand(code, true));
    row->SetModifiedStatus(true);
    propertyGrid->RefreshProperty(row);
    onChannelChanged(variable, code);
    afterChange(variable);
    applyControlRules();
}

// Edits the keys in a dialog, with limits and decimals taken from the linked variables. All
// selected items must agree on those, since the dialog takes one set of them; the gradients
// themselves may differ.
void eVariablesFrame::editGradient(wxPGProperty* row)
{
    eMemoryMapEntry* variable = variableOf(row);
    if (!variable)
        return;
    eGradientKeys gradient;
    getGradientValue(gradient, variable);
    // Absent limits: 0 .. 100 with no decimals, which the gradient editor takes.
    int32_t minimum = 0, maximum = 100, decimals = 0;
    bool agree = true;
    // The getter stands before && agree, so each limit is read even after an earlier one has
    // failed.
    if (variable->minVariable)
        agree = getIntValue(minimum, variable->minVariable) && agree;
    if (variable->maxVariable)
        agree = getIntValue(maximum, variable->maxVariable) && agree;
    if (variable->decimalPlacesVariable)
        agree = getIntValue(decimals, variable->decimalPlacesVariable) && agree;
    if (!agree) {
        showMessageBox("Editing multiselection is not available if any of Min / Max / Decimal place fields differ.", 5);
        return;
    }
    eGradientKeys edited = gradient;
    // Prompts are off while the dialog runs. The former setting is put back before the result is
    // checked, so cancelling restores it too.
    const bool prompts = promptsEnabledFlag();
    setPromptsEnabledFlag(false);
    // The leading :: is needed: without it the name would find this method and not the dialog
    // function.
    const bool accepted = ::editGradient(edited, decimals, minimum, maximum, theMainFrame);
    setPromptsEnabledFlag(prompts);
    if (!accepted)
        return;
    beforeChange(variable);
    setGradientValue(variable, edited);
    propertyGrid->SetPropertyValue(row, keyCountText(edited));
    row->SetModifiedStatus(true);
    propertyGrid->RefreshProperty(row);
    afterChange(variable);
}

// Writes the chosen texture, or 0 when the one in use was deleted in the dialog and no other was
// chosen.
void eVariablesFrame::editTexture(wxPGProperty* row)
{
    eMemoryMapEntry* variable = variableOf(row);
    if (!variable)
        return;
    int32_t current = 0;
    if (!getIntValue(current, variable))
        current = unknownTextureId;
    const bool prompts = promptsEnabledFlag();
    setPromptsEnabledFlag(false);
    // A minimum with a low byte (the icons' first id) keeps the choice to icons.
    const eTextureChoice choice = runTextureSelector(uint8_t(current), (variable->min & 0xFF) != 0, theMainFrame);
    setPromptsEnabledFlag(prompts);
    // Stays at -1 when there is nothing to write, because 0 is a value that can be stored.
    int32_t id = -1;
    if (choice.chosen)
        id = choice.id;
    else if (choice.initialDeleted)
        id = 0;
    if (id >= 0) {
        beforeChange(variable);
        setIntValue(variable, id);
        propertyGrid->SetPropertyValue(row, getTextureName(uint8_t(id)));
        row->SetModifiedStatus(true);
        propertyGrid->RefreshProperty(row);
        afterChange(variable);
        applyControlRules();
    }
    // Checked apart from the choice: the dialog can change the bank without a texture being
    // picked. It comes after the write, so onTexturesChanged sees the new id.
    if (choice.bankChanged)
        onTexturesChanged();
}

// Rules run in list order, so if two of them name the same row, the later one settles whether it
// shows.
void eVariablesFrame::applyControlRules()
{
    if (!structure)
        return;
    for (const eControlRule& rule : structure->rules)
        applyControlRule(rule);
}

// Shows one list of rows and hides the other: with A in shownNames and B in negatedNames, a rule
// that holds shows A and hides B, and one that fails does the reverse. A tested variable that the
// structure lacks leaves the rows alone.
void eVariablesFrame::applyControlRule(const eControlRule& rule)
{
    eMemoryMapEntry* tested = structure->findFieldEntry(rule.testedVariable);
    if (!tested)
        return;
    const std::vector<wxString> shown(rule.shownNames.begin(), rule.shownNames.end());
    const std::vector<wxString> negated(rule.negatedNames.begin(), rule.negatedNames.end());
    int32_t value = 0;
    if (!getIntValue(value, tested)) {
        // The selection does not agree on the tested value: neither list is shown.
        showProperties(shown, false);
        showProperties(negated, false);
        return;
    }
    const bool holds = rule.evaluate(value);
    showProperties(shown, holds);
    showProperties(negated, !holds);
    // Child rules count only while the parent holds; otherwise they are not evaluated and do not
    // touch their rows.
    if (holds)
        for (const eControlRule& child : rule.children)
            applyControlRule(child);
}

void eVariablesFrame::showProperties(const std::vector<wxString>& names, bool show)
{
    showRowsByName(propertyGrid, names, show);
}

void eVariablesFrame::onHelp(wxCommandEvent&) { showHelpTopic(title); }

void eVariablesFrame::onCharHook(wxKeyEvent& event) { helpOnF1(event, title); }

// Opens the editor for the selected row's button. Events from other buttons, or for rows without
// an editor of their own, are passed on.
void eVariablesFrame::onGridButton(wxCommandEvent& event)
{
    wxPGProperty* selected = propertyGrid->GetSelection();
    if (event.GetId() != propertyGrid->GetId() || !selected) {
        event.Skip();
        return;
    }
    if (dynamic_cast<eChannelPropertyVF*>(selected))
        editChannel(selected);
    else if (dynamic_cast<eTexturePropertyVF*>(selected))
        editTexture(selected);
    else if (dynamic_cast<eGradientPropertyVF*>(selected))
        editGradient(selected);
    else
        event.Skip();
}
