/*
 * Shows the fields of an entry structure as property grid rows and writes edits back to the
 * variables behind them. A fill goes from setVariables to refreshProperties, where describeRow
 * turns each field into an eFrameRow; the grid is then rebuilt, or its kept rows are reused when
 * their shapes match. Edits arrive through the grid's change events or through the channel,
 * texture and gradient editors, with beforeChange and afterChange around the write. Control rules
 * then decide which rows are visible. keptRows and keptShapes describe the last fill and must
 * change together with the grid's rows.
 */
#include "full/parameditors/variables_frame.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/record_rows.h"
#include "model/memorymap/texture_ids.h"
#include "ui/dashboard/gradient_editor_dialog.h"
#include "ui/dashboard/texture_selector_dialog.h"
#include "model/memorymap/var_type.h"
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
#include <unordered_map>

namespace {

constexpr int toolOpen = 8227;
constexpr int toolDefaults = 8229;
constexpr int toolHelp = 5009;
// Longest name in characters: describeRow gives it to the editor as a limit, and
// onPropertyGridChanged cuts the text to it again before writing.
constexpr int nameLength = 30;
constexpr int stringvLength = 250;
// Bounds the walk over getBase in refreshProperties, so a base chain that loops back on itself
// still ends, after 32 levels.
constexpr size_t chainLimit = 32;
const wxColour unspecifiedColour(254, 223, 236, 255);

// Reals shown with more decimals the finer the divider.
int framePrecision(float divider)
{
    // The comparisons are strict, so a divider of exactly 1000 gives 3 decimals, 100 gives 2 and
    // 10 gives 1.
    if (divider > 1000)
        return 4;
    if (divider > 100)
        return 3;
    if (divider > 10)
        return 2;
    return 1;
}

wxString formatted(uint16_t code)
{
    // Without an operand parser the code is still shown, as the plain channel row text.
    eIOperandParser* parser = theOperandParser();
    return parser ? parser->formatOperand(code, true) : channelRowText(code);
}

} // namespace

// The row holds a plain pointer to its frame and calls back through it, so the frame has to
// outlive the row.
eButtonPropertyVF::eButtonPropertyVF(eVariablesFrame* f, const wxString& l, const wxString& n, const wxString& v)
    : wxStringProperty(l, n, v), frame(f)
{
}
eButtonPropertyVF::~eButtonPropertyVF() = default;

bool eButtonPropertyVF::OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event)
{
    // This test also guards the cast below, which is valid only for key events. Key downs do not
    // reach wxStringProperty: F4 starts the row's editor and other keys end here.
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
    // Both sides use the horizontal scale: at 1.5 the client area is 450 by 600 and the splitter
    // stands at 264.
    SetClientSize(int(300 * dpiScaleX), int(400 * dpiScaleX));
    propertyGrid->SetSplitterPosition(int(176 * dpiScaleX));
    // The returned callable is kept, because refreshProperties runs it again after a fill that
    // touched the rows.
    fitNames = keepNameColumnFitted(*propertyGrid);
    Bind(wxEVT_PG_CHANGING, &eVariablesFrame::onPropertyGridChanging, this);
    Bind(wxEVT_PG_CHANGED, &eVariablesFrame::onPropertyGridChanged, this);
    // The parameter-file tools are shown but do nothing here.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, toolOpen, toolDefaults);
    Bind(wxEVT_MENU, &eVariablesFrame::onHelp, this, toolHelp);
    Bind(wxEVT_CHAR_HOOK, &eVariablesFrame::onCharHook, this);
    // Button clicks in the grid's cell editors travel up to the frame as command events;
    // onGridButton picks out those carrying the grid's id.
    Bind(wxEVT_BUTTON, &eVariablesFrame::onGridButton, this);
}

eVariablesFrame::~eVariablesFrame() = default;

// Empty hooks around a write: beforeChange runs while the variable still has its old value,
// afterChange once the edit has been handled. An edit refused in onPropertyGridChanged gets both
// calls as well.
void eVariablesFrame::beforeChange(eMemoryMapEntry*) {}
void eVariablesFrame::afterChange(eMemoryMapEntry*) {}
void eVariablesFrame::onTexturesChanged() {}

// Reads the client data that appendRow stored. A null row, or one without client data, gives null,
// which callers take as nothing to edit.
eMemoryMapEntry* eVariablesFrame::variableOf(const wxPGProperty* row)
{
    return row ? static_cast<eMemoryMapEntry*>(row->GetClientData()) : nullptr;
}

// Only stores the pointer; the grid keeps its old rows until refreshProperties runs. The structure
// is not owned and must stay alive while its rows are shown, since they point at its fields.
void eVariablesFrame::setVariables(eEntryStructure* s) { structure = s; }

bool eFrameRow::sameShape(const eFrameRow& o) const
{
    // Compares what is fixed when a row is created. The value and the agree flag are left out
    // because setKeptRows can change them on a living row. Limits travel as attributes, so a
    // changed minimum or maximum counts as another shape and forces a rebuild.
    if (variable != o.variable || kind != o.kind || label != o.label || maxLength != o.maxLength || alpha != o.alpha ||
        cell != o.cell || disabled != o.disabled || choices.size() != o.choices.size() ||
        attributes.size() != o.attributes.size())
        return false;
    // The sizes were found equal above, so one index is valid in both lists.
    for (size_t k = 0; k < choices.size(); k++)
        if (choices[k].label != o.choices[k].label || choices[k].value != o.choices[k].value)
            return false;
    for (size_t k = 0; k < attributes.size(); k++)
        if (attributes[k].first != o.attributes[k].first || attributes[k].second.GetType() != o.attributes[k].second.GetType() ||
            attributes[k].second != o.attributes[k].second)
            return false;
    return true;
}

void eVariablesFrame::refreshProperties()
{
    wxPGCell unspecified;
    unspecified.SetBgCol(unspecifiedColour);
    propertyGrid->SetUnspecifiedValueAppearance(unspecified);
    // Remembers the selection by variable, not by row, since the row may be deleted by the fill.
    // The variable's id is read again at the end, so the entry must still exist then.
    const eMemoryMapEntry* selected = variableOf(propertyGrid->GetSelection());
    std::vector<eFrameRow> wanted;
    wanted.reserve(keptShapes.size());
    if (structure) {
        // Collected from the structure towards its bases and then walked backwards, so base fields
        // come first: for C based on B based on A the chain is C, B, A and the rows appear as A,
        // B, C.
        std::vector<eEntryStructure*> chain;
        for (eEntryStructure* s = structure; s && chain.size() < chainLimit; s = s->getBase())
            chain.push_back(s);
        for (auto level = chain.rbegin(); level != chain.rend(); ++level)
            for (eMemoryMapEntry& field : (*level)->fields)
                if (!field.hidden) {
                    eFrameRow row;
                    if (describeRow(&field, row))
                        wanted.push_back(std::move(row));
                }
    }
    // Building rows is the dear part of a fill (a colour row most of all): rows of the same
    // shapes only take the new values. When they hold them all already, only an open edit goes,
    // as it would with new rows; the grid is not even frozen.
    const bool keep = keepRows(wanted);
    // The order of the tests matters: keptRowsShow indexes keptRows by the position in wanted,
    // which is valid only after keepRows has matched the counts and the rows.
    if (keep && keptRowsShow(wanted)) {
        propertyGrid->ClearSelection(false);
    } else {
        // Drawn once at the end: a shown grid otherwise repaints and waits for the display after
        // every row.
        wxWindowUpdateLocker frozen(propertyGrid);
        if (keep) {
            setKeptRows(wanted);
        } else {
            // Clear deletes the row objects, so the pointers in keptRows would dangle; both kept
            // lists are emptied with it, and appendRow fills keptRows again.
            propertyGrid->Clear();
            keptRows.clear();
            keptShapes.clear();
            recoloured = false;
            for (const eFrameRow& row : wanted)
                appendRow(row);
            // Moved only after the loop above has read the list. From here keptShapes matches
            // keptRows index by index.
            keptShapes = std::move(wanted);
        }
        // Runs once all rows exist and are shown, because the rules look rows up by name and
        // assume that rows they do not name are visible.
        applyControlRules();
        fitNames();
    }
    // The selection returns only if a row with the same id exists after the fill. Selecting
    // without focus leaves the keyboard where it was.
    if (wxPGProperty* row = selected ? propertyGrid->GetPropertyByName(selected->id) : nullptr) {
        propertyGrid->SelectProperty(row, false);
        Update();
    }
}

bool eVariablesFrame::keepRows(const std::vector<eFrameRow>& wanted)
{
    // An empty list is never kept, so it takes the rebuild path, which clears the grid. Different
    // counts in the two kept lists also mean that the last fill can't be trusted as a description
    // of the rows.
    if (wanted.empty() || wanted.size() != keptShapes.size() || keptRows.size() != keptShapes.size())
        return false;
    for (size_t k = 0; k < wanted.size(); k++)
        if (!wanted[k].sameShape(keptShapes[k]))
            return false;
    // The grid still holds exactly the rows of the last fill, in order.
    size_t k = 0;
    // Compares row pointers in grid order, so a row that was added, removed or moved since the
    // last fill forces a rebuild.
    for (wxPropertyGridIterator it = propertyGrid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it, ++k)
        if (k >= keptRows.size() || *it != keptRows[k] || variableOf(*it) != wanted[k].variable)
            return false;
    // Catches a grid that ended early: with ten kept rows and eight in the grid, k stops at 8 and
    // the rows are not kept.
    return k == keptRows.size();
}

bool eVariablesFrame::keptRowsShow(const std::vector<eFrameRow>& wanted)
{
    // An edit has changed a row's text colour, so the rows need setKeptRows to restore their
    // colours even if all values match.
    if (recoloured)
        return false;
    for (size_t k = 0; k < wanted.size(); k++) {
        const eFrameRow& w = wanted[k];
        const wxPGProperty* row = keptRows[k];
        // Equality means a mismatch here, since one side says enabled and the other disabled. A
        // modified mark also has to be removed by a real fill.
        if (row->HasFlag(wxPG_PROP_MODIFIED) || row->IsEnabled() == w.disabled)
            return false;
        if (w.kind == eFrameRow::eKind::category) {
            if (!row->IsExpanded())
                return false;
        } else if (!w.agree) {
            if (!row->IsValueUnspecified())
                return false;
        } else if (row->IsValueUnspecified() || row->GetValue() != w.value) {
            return false;
        }
    }
    // The rows the rules show over rows that all start shown; the last rule naming a row wins.
    std::vector<std::pair<wxString, bool>> plan;
    // While this points at the local list, showProperties records its calls there and leaves the
    // grid alone. It must be reset before the list goes out of scope, or later rule runs would
    // write through a dangling pointer.
    visibilityPlan = &plan;
    applyControlRules();
    visibilityPlan = nullptr;
    std::unordered_map<const wxPGProperty*, bool> shown;
    for (const auto& [name, show] : plan) {
        const wxPGProperty* row = propertyGrid->GetPropertyByName(name);
        if (!row)
            continue;
        if (row->IsCategory())
            return false;  // hides its rows too: left to the grid
        // Later entries overwrite earlier ones, as they would on the grid: a row first hidden by
        // one rule and then shown by the next is expected to be visible.
        shown[row] = show;
    }
    for (const wxPGProperty* row : keptRows) {
        const auto named = shown.find(row);
        // A row that no rule named must be visible. One that is hidden although the plan shows it,
        // or the reverse, sends the fill to setKeptRows.
        if (row->IsVisible() != (named == shown.end() || named->second))
            return false;
    }
    return true;
}

void eVariablesFrame::setKeptRows(const std::vector<eFrameRow>& wanted)
{
    // As a rebuild would: an edit still open is dropped, not written to the records now shown.
    propertyGrid->ClearSelection(false);
    for (size_t k = 0; k < wanted.size(); k++) {
        const eFrameRow& w = wanted[k];
        wxPGProperty* row = keptRows[k];
        if (w.kind == eFrameRow::eKind::category) {
            if (!row->IsExpanded())
                propertyGrid->Expand(row);
        } else if (!w.agree) {
            if (!row->IsValueUnspecified()) {
                row->SetValue(w.value);
                row->SetValueToUnspecified();
            }
        } else if (row->IsValueUnspecified() || row->GetValue() != w.value) {
            // Reached only for a changed value or a row that was unspecified; setting a value also
            // ends the unspecified state.
            row->SetValue(w.value);
        }
        // Going back to default colours drops the cell background along with the edited text
        // colour, so the background is set again straight after.
        if (recoloured) {
            propertyGrid->SetPropertyColoursToDefault(row);
            propertyGrid->SetPropertyBackgroundColour(row, w.cell, wxPG_RECURSE);
        }
        // Every row is made visible first, giving applyControlRules the same starting point as
        // freshly built rows. Otherwise a row hidden for the previous records could stay hidden.
        if (!row->IsVisible())
            propertyGrid->HideProperty(row, false, wxPG_RECURSE);
        if (row->IsEnabled() == w.disabled)
            propertyGrid->EnableProperty(row, !w.disabled);
    }
    // The values now come from the variables and not from the user, so no row may keep its
    // modified mark; keptRowsShow would otherwise refuse the quick path.
    propertyGrid->ClearModifiedStatus();
    recoloured = false;
}

bool eVariablesFrame::describeRow(eMemoryMapEntry* variable, eFrameRow& row)
{
    using eKind = eFrameRow::eKind;
    // Fills the row from the variable without touching the grid. The branch order matters: type
    // tests come first, then the unit selector, then the general shapes, and plain integers take
    // what is left. The getters return whether the selected records agree, and a false result
    // shows the row as unspecified.
    eMemoryMapEntry& v = *variable;
    if (v.type == varTypeStructure)
        return false;  // no row kind in the frame
    eVariableRowShape shape = describeVariableRow(v, v.id);
    row.variable = variable;
    row.label = shape.label;
    row.disabled = v.readonly != 0;
    row.cell = theConfiguration.getCellColour(int(v.color));
    int32_t number = 0;
    wxString text;
    bool spin = false;
    if (v.type == varTypeCategory) {
        row.kind = eKind::category;
    } else if (v.type == varTypeChannel) {
        row.agree = getIntValue(number, variable);
        row.kind = eKind::channel;
        row.value = formatted(uint16_t(number));
    } else if (v.type == varTypeName || isFixedTextType(v.type)) {
        row.agree = getTextValue(text, variable);
        row.kind = eKind::text;
        row.value = text;
        row.maxLength = v.type == varTypeName ? nameLength : v.getSize();
    } else if (v.type == varTypeStringv) {
        row.agree = getStringVValue(text, variable);
        row.kind = eKind::text;
        row.value = text;
        row.maxLength = stringvLength;
    } else if (v.type == varTypeGradientv) {
        eGradientKeys gradient;
        row.agree = getGradientValue(gradient, variable);
        row.kind = eKind::gradient;
        // The cell shows only a text made from the keys; the keys themselves are read and written
        // by editGradient. Differing gradients get an empty text.
        row.value = row.agree ? keyCountText(gradient) : wxString();
    } else if (v.type == varTypeTexture) {
        row.agree = getIntValue(number, variable);
        row.kind = eKind::texture;
        row.value = getTextureName(number);
    } else if (v.type == varTypeColor3 || v.type == varTypeColor4) {
        // Opaque white is the starting colour. For a type without alpha the fourth byte only
        // matters if getColourValue sets it.
        uint8_t c[4] = {255, 255, 255, 255};
        row.agree = getColourValue(c, variable);
        row.kind = eKind::colour;
        row.alpha = v.type == varTypeColor4;
        row.value << wxColour(c[0], c[1], c[2], c[3]);
        row.attributes.emplace_back("HasAlpha", wxVariant(false));
    } else if (v.selectsUnit && v.unitOwner) {
        // The unit choices depend on the quantity of the channel held by unitOwner, so that
        // channel is read first. If the records name different channels, no single list fits them
        // all and the row is disabled.
        int32_t code = 0;
        const bool channelsAgree = getIntValue(code, v.unitOwner);
        const eLogMapEntry& log = g_logMap.channel(channelOfCode(code));
        row.choices = unitChoicesOfQuantity(log.getQuantity());
        row.agree = getIntValue(number, variable);
        // The stored marker for the channel's own unit is not shown as such: the row displays the
        // index of the unit the channel uses at present. Nothing is written here.
        if (number == channelOwnUnit && row.agree)
            number = log.getUnitIndex();
        row.kind = eKind::enumeration;
        row.value = long(number);
        row.disabled = row.disabled || !channelsAgree;
    } else if (shape.kind == eVariableRowKind::enumeration) {
        row.agree = getIntValue(number, variable);
        row.choices = shape.choices;
        row.kind = eKind::enumeration;
        row.value = long(number);
    } else if (shape.kind == eVariableRowKind::boolean) {
        row.agree = getIntValue(number, variable);
        row.kind = eKind::boolean;
        row.value = number != 0;
        row.attributes.emplace_back("UseCheckbox", wxVariant(true));
    } else if (isScaledVariable(v)) {
        float real = 0;
        row.agree = getRealValue(real, variable);
        row.value = double(real);
        // A decimal-places variable sets the precision when there is one; otherwise it follows the
        // divider, so a divider of 100 gives 2 decimals.
        if (v.decimalPlacesVariable) {
            row.kind = eKind::fullReal;
            row.attributes.emplace_back(wxPG_FLOAT_PRECISION, wxVariant(long(minimumIntValue(v.decimalPlacesVariable))));
        } else {
            row.kind = eKind::real;
            row.attributes.emplace_back(wxPG_FLOAT_PRECISION, wxVariant(long(framePrecision(float(v.divider)))));
        }
        // Limits are stored as raw integers and shown divided: a minimum of -500 with a divider of
        // 10 becomes -50.0.
        row.attributes.emplace_back(wxPG_ATTR_MIN, wxVariant(double(float(v.min) / float(v.divider))));
        row.attributes.emplace_back(wxPG_ATTR_MAX, wxVariant(double(float(v.max) / float(v.divider))));
        spin = true;
    } else {
        row.agree = getIntValue(number, variable);
        if (v.radix == 16) {
            row.kind = eKind::hex;
            // Going through uint32_t keeps the bit pattern, so a stored -1 appears as FFFFFFFF and
            // not as a negative number.
            row.value = long(uint32_t(number));
            row.attributes.emplace_back(wxPG_UINT_PREFIX, wxVariant(long(wxPG_PREFIX_NONE)));
            row.attributes.emplace_back(wxPG_UINT_BASE, wxVariant(long(wxPG_BASE_HEX)));
        } else {
            row.kind = eKind::integer;
            row.value = long(number);
        }
        row.attributes.emplace_back(wxPG_ATTR_MIN, wxVariant(long(float(v.min) / float(v.divider))));
        // A decimal-places variable bounded by a channel allows what the channels allow.
        const long maximum = v.maxdpChannelFieldEntry ? long(minimumChannelDecimals(v.maxdpChannelFieldEntry)) : long(float(v.max) / float(v.divider));
        row.attributes.emplace_back(wxPG_ATTR_MAX, wxVariant(maximum));
        spin = true;
    }
    if (spin) {
        // One step equals one raw unit: a divider of 10 steps by 0.1. A divider of 0 counts as 1
        // here to avoid dividing by zero.
        row.attributes.emplace_back("Step", wxVariant(1.0 / double(v.divider == 0 ? 1 : v.divider)));
        row.attributes.emplace_back("MotionSpin", wxVariant(true));
        row.attributes.emplace_back(wxPG_ATTR_UNITS, wxVariant(v.unit));
    }
    return true;
}

wxPGProperty* eVariablesFrame::createRow(const eFrameRow& r)
{
    using eKind = eFrameRow::eKind;
    const wxString& id = r.variable->id;
    wxPGProperty* row = nullptr;
    switch (r.kind) {
    case eKind::category:
        // Categories use their label as the grid name, where other rows use the variable's id.
        // They return early because they take no attributes and no cell editor.
        return new wxPropertyCategory(r.label, r.label);
    case eKind::channel:
        row = new eChannelPropertyVF(this, r.label, id, r.value.GetString());
        // The button raises the event that onGridButton handles, so this editor needs a row class
        // which that method recognises.
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        break;
    case eKind::text:
        row = new wxStringProperty(r.label, id, r.value.GetString());
        row->SetMaxLength(r.maxLength);
        break;
    case eKind::gradient:
        row = new eGradientPropertyVF(this, r.label, id, r.value.GetString());
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        break;
    case eKind::texture:
        row = new eTexturePropertyVF(this, r.label, id, r.value.GetString());
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        break;
    case eKind::colour: {
        wxColour colour;
        // For wxVariant this operator reads the colour out of the variant, although it looks like
        // a write into it.
        colour << r.value;
        row = new eColourPropertyVD(r.label, id, colour, r.alpha);
        break;
    }
    case eKind::enumeration: {
        wxPGChoices choices = rowChoices(r.choices);
        row = new wxEnumProperty(r.label, id, choices, int(r.value.GetLong()));
        break;
    }
    case eKind::boolean:
        row = new wxBoolProperty(r.label, id, r.value.GetBool());
        break;
    case eKind::fullReal:
        row = new wxFullValueFloatProperty(r.label, id, r.value.GetDouble());
        break;
    case eKind::real:
        row = new wxFloatProperty(r.label, id, r.value.GetDouble());
        break;
    case eKind::hex:
        // The cast turns a long that became negative on a platform with 32-bit longs back into the
        // unsigned value.
        row = new wxUIntProperty(r.label, id, (unsigned long)(r.value.GetLong()));
        break;
    case eKind::integer:
        row = new wxIntProperty(r.label, id, r.value.GetLong());
        break;
    }
    for (const auto& [name, value] : r.attributes)
        row->SetAttribute(name, value);
    if (r.kind == eKind::fullReal || r.kind == eKind::real || r.kind == eKind::hex || r.kind == eKind::integer)
        row->SetEditor(wxPGEditor_SpinCtrl);
    return row;
}

void eVariablesFrame::appendRow(const eFrameRow& r)
{
    wxPGProperty* row = createRow(r);
    // This link is what variableOf returns in the event handlers; without it an edit would be
    // ignored.
    row->SetClientData(r.variable);
    // The grid owns the row from here on, and keptRows only borrows the pointer. The colour and
    // enabled state below are set through the grid, so they follow the append.
    propertyGrid->Append(row);
    propertyGrid->SetPropertyBackgroundColour(row, r.cell, wxPG_RECURSE);
    if (!r.agree)
        row->SetValueToUnspecified();
    if (r.disabled)
        propertyGrid->EnableProperty(row, false);
    keptRows.push_back(row);
}

void eVariablesFrame::onPropertyGridChanging(wxPropertyGridEvent& event)
{
    const eMemoryMapEntry* variable = variableOf(event.GetProperty());
    // Only names are checked before the change is accepted; other types are clamped or refused in
    // onPropertyGridChanged.
    if (!variable || variable->type != varTypeName)
        return;
    // The row still holds the old text at this point while the event carries the new one. Both
    // lengths go to the space check, since the new name replaces the old.
    const wxString now = event.GetProperty()->GetValueAsString();
    const wxString wanted = event.GetValue().GetString();
    if (wanted.empty() || !g_memoryMap.checkNameBufferSpace(int32_t(now.length()), int32_t(wanted.length()))) {
        event.Veto();
        // Keeps the user in the cell with the rejected text, so it can be corrected.
        event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY);
    }
}

void eVariablesFrame::onPropertyGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* row = event.GetProperty();
    eMemoryMapEntry* variable = variableOf(row);
    if (!variable)
        return;
    eMemoryMapEntry& v = *variable;
    const wxVariant value = row->GetValue();
    beforeChange(variable);
    // Reports why the value was not taken and selects the row again. The branches that call it
    // skip the write, so the variable keeps its value.
    const auto refuse = [&](const wxString& message) {
        showMessageBox(message, 5);
        propertyGrid->SelectProperty(row, false);
    };
    if (v.type == varTypeChannel) {
        const wxString text = value.GetString();
        // Empty text is a valid entry meaning no channel, so it keeps this code and does not go to
        // the parser.
        uint16_t code = operandNone;
        wxString reason;
        if (!text.empty()) {
            eIOperandParser* parser = theOperandParser();
            code = parser ? parser->parseOperand(text, reason) : operandInvalid;
        }
        if (code == operandInvalid) {
            refuse(reason);
        } else {
            // The channel is stored before onChannelChanged, which then resets the dependent unit
            // and the limits to suit it.
            setIntValue(variable, code);
            onChannelChanged(variable, code);
        }
    } else if (v.type == varTypeName || isFixedTextType(v.type)) {
        const size_t longest = v.type == varTypeName ? size_t(nameLength) : size_t(v.getSize());
        wxString text = value.GetString();
        if (text.length() > longest) {
            text = text.Left(longest);
            propertyGrid->SetPropertyValue(row, text);
        }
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
        // Id 0 is accepted whatever the variable's range is; other ids must lie between min and
        // max, both included.
        const int32_t id = getTextureId(text);
        if (id == unknownTextureId)
            refuse(wxString::Format("Texture '%s' not found", text));
        else if (id != 0 && (id < v.min || id > v.max))
            refuse(wxString::Format("Texture '%s' is out of range", text));
        else
            setIntValue(variable, id);
    } else if (v.type == varTypeStructure || v.type == varTypeGradientv) {
        // nothing to write
    } else if (isScaledVariable(v) && !(v.selectsUnit && v.unitOwner)) {
        // Clamps in displayed units: with a raw maximum of 1000 and a divider of 10, typing 150
        // stores and shows 100.0. Unit selectors are excluded above because their value is a list
        // index.
        const float clamped = std::clamp(float(value.GetDouble()), float(v.min) / float(v.divider),
                                         float(v.max) / float(v.divider));
        setRealValue(variable, clamped);
        propertyGrid->SetPropertyValue(row, double(clamped));
    } else {
        // Compares in 64 bits and narrows afterwards, so 5000000000 with a maximum of 255 becomes
        // 255 and does not wrap first.
        const int32_t clamped = int32_t(std::clamp<int64_t>(variantInteger(value), v.min, v.max));
        setIntValue(variable, clamped);
        if (v.radix == 16)
            propertyGrid->SetPropertyValue(row, wxVariant(wxULongLong(uint32_t(clamped))));
        else
            propertyGrid->SetPropertyValue(row, long(clamped));
    }
    propertyGrid->SetPropertyTextColour(row, wxColour(0, 0, 0, 255), wxPG_RECURSE);
    // Makes the next fill restore the colours, even if it finds the rows' values unchanged.
    recoloured = true;
    afterChange(variable);
    // The edited variable may be the one a rule tests, so the visible rows are worked out again
    // after the write.
    applyControlRules();
}

void eVariablesFrame::onChannelChanged(eMemoryMapEntry* channel, uint16_t code)
{
    const eLogMapEntry& log = g_logMap.channel(channelOfCode(code));
    // Choices and limits change here: the rows no longer have their fill's shapes.
    keptShapes.clear();
    // With both lists empty keepRows fails, and the next refreshProperties rebuilds the grid from
    // the variables.
    keptRows.clear();
    if (eMemoryMapEntry* unitVariable = channel->unitOverrideVariable) {
        if (wxPGProperty* row = propertyGrid->GetPropertyByName(unitVariable->id)) {
            // The choices are replaced before the value is set, because the unit index refers to
            // the new channel's list.
            row->SetChoices(rowChoices(unitChoicesOfQuantity(log.getQuantity())));
            propertyGrid->SetPropertyValue(row, long(log.getUnitIndex()));
            propertyGrid->RefreshProperty(row);
        }
        // Outside the row test on purpose of the data: the unit is reset even when the grid has no
        // row for it.
        setIntValue(unitVariable, log.getUnitIndex());
    }
    for (wxPropertyGridIterator it = propertyGrid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        const eMemoryMapEntry* bounded = variableOf(*it);
        if (!bounded || bounded->maxdpChannelFieldEntry != channel)
            continue;
        // Shown within the new channel's limit; nothing is written here.
        const long limit = channelDecimalPlaces(log.getDivider());
        // With a limit of 2, a row showing 3 now shows 2. Unspecified rows are left alone, as they
        // have no single value to compare.
        if (!(*it)->IsValueUnspecified() && (*it)->GetValue().GetLong() > limit)
            propertyGrid->SetPropertyValue(*it, limit);
        (*it)->SetAttribute(wxPG_ATTR_MAX, limit);
        propertyGrid->RefreshProperty(*it);
    }
}

void eVariablesFrame::editChannel(wxPGProperty* row)
{
    eMemoryMapEntry* variable = variableOf(row);
    eIOperandParser* parser = theOperandParser();
    if (!variable || !parser)
        return;
    int32_t current = 0;
    // Records with different channels open the chooser with no channel preselected.
    if (!getIntValue(current, variable))
        current = operandNone;
    const uint16_t code = parser->chooseChannel(theMainFrame, uint16_t(current), wxString(), 0, 0xFFFF);
    if (code == channelCancelled)
        return;
    beforeChange(variable);
    setIntValue(variable, code);
    // Setting a value from code raises no change event, so this method marks the row as modified
    // and calls the hooks, onChannelChanged and the rules itself.
    propertyGrid->SetPropertyValue(row, parser->formatOperand(code, true));
    row->SetModifiedStatus(true);
    propertyGrid->RefreshProperty(row);
    onChannelChanged(variable, code);
    afterChange(variable);
    applyControlRules();
}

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
    // The read stands left of the && so that it happens even when an earlier limit already
    // differed; in the other order the remaining limits would keep their defaults.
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
    // The flag is put back right after the dialog, before the result is tested, so cancelling
    // restores it too.
    const bool prompts = promptsEnabledFlag();
    setPromptsEnabledFlag(false);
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

void eVariablesFrame::editTexture(wxPGProperty* row)
{
    eMemoryMapEntry* variable = variableOf(row);
    if (!variable)
        return;
    int32_t current = 0;
    // If the records differ there is no current texture to offer, so the id for an unknown one
    // stands in.
    if (!getIntValue(current, variable))
        current = unknownTextureId;
    const bool prompts = promptsEnabledFlag();
    setPromptsEnabledFlag(false);
    // A minimum with a low byte (the icons' first id) keeps the choice to icons.
    const eTextureChoice choice = runTextureSelector(uint8_t(current), (variable->min & 0xFF) != 0, theMainFrame);
    setPromptsEnabledFlag(prompts);
    // -1 stands for no change. A chosen texture wins; failing that, 0 is written if the texture
    // the row started with was deleted in the selector.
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
    // Checked apart from the choice, because the bank can change even when no texture is picked.
    if (choice.bankChanged)
        onTexturesChanged();
}

void eVariablesFrame::applyControlRules()
{
    if (!structure)
        return;
    // The list order matters: when two rules name the same row, the later one decides.
    for (const eControlRule& rule : structure->rules)
        applyControlRule(rule);
}

void eVariablesFrame::applyControlRule(const eControlRule& rule)
{
    // A rule whose tested variable is not found is skipped together with its children.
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
    // The two lists are opposites: when the rule holds, shownNames appear and negatedNames are
    // hidden, and the reverse when it fails.
    const bool holds = rule.evaluate(value);
    showProperties(shown, holds);
    showProperties(negated, !holds);
    // Children run after their parent's lists are applied, so they can refine them, and they are
    // evaluated only while the parent holds.
    if (holds)
        for (const eControlRule& child : rule.children)
            applyControlRule(child);
}

void eVariablesFrame::showProperties(const std::vector<wxString>& names, bool show)
{
    // With a plan set, the names are only recorded in call order for keptRowsShow, and no row
    // changes.
    if (visibilityPlan) {
        for (const wxString& name : names)
            visibilityPlan->emplace_back(name, show);
        return;
    }
    showRowsByName(propertyGrid, names, show);
}

void eVariablesFrame::onHelp(wxCommandEvent&) { showHelpTopic(title); }

void eVariablesFrame::onCharHook(wxKeyEvent& event) { helpOnF1(event, title); }

void eVariablesFrame::onGridButton(wxCommandEvent& event)
{
    wxPGProperty* selected = propertyGrid->GetSelection();
    // Clicks from other controls, or with no row selected, are skipped so that other handlers can
    // still receive them.
    if (event.GetId() != propertyGrid->GetId() || !selected) {
        event.Skip();
        return;
    }
    // The row's class selects the editor, the same one F4 starts through runEditor.
    if (dynamic_cast<eChannelPropertyVF*>(selected))
        editChannel(selected);
    else if (dynamic_cast<eTexturePropertyVF*>(selected))
        editTexture(selected);
    else if (dynamic_cast<eGradientPropertyVF*>(selected))
        editGradient(selected);
    else
        event.Skip();
}
