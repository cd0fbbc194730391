/*
 * Turns descriptors into wxPropertyGrid rows, writes edits back into the variables behind them,
 * and widens the name column to fit its names. A row carries its descriptor as client data and the
 * descriptor points back at its row, so adding, removing and clearing keep both links and the
 * descriptors list in step. A typed edit comes through onGridChanged, which picks the conversion
 * by the descriptor's kind and then calls the listener; a channel picked with the row's button
 * goes through onButton and chooseChannelFor instead. The column fitting works on a plain
 * wxPropertyGrid too, and its text widths are cached once for all grids.
 */
#include "ui/propertygrid/property_grid.h"

#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/canbusideditor/canbus_id_editor.h"
#include "ui/canbusideditor/canbus_id_property.h"
#include "ui/propertygrid/channel_property_pw.h"
#include "ui/propertygrid/color_property.h"
#include "ui/propertygrid/file_property_pw.h"
#include "ui/propertygrid/full_value_float_property.h"
#include "ui/propertygrid/group_property.h"
#include "core/operand_parser.h"
#include "ui/propertygrid/pg_combo_box_editor.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/ui_services.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

wxBEGIN_EVENT_TABLE(ePropertyGrid, wxPropertyGrid)
    EVT_PG_CHANGED(wxID_ANY, ePropertyGrid::onGridChanged)
    EVT_BUTTON(wxID_ANY, ePropertyGrid::onButton)
wxEND_EVENT_TABLE()

namespace {

// Pale red marks a channel text that names nothing.
const wxColour invalidChannelColour(255, 176, 176);

// Reads a whole number from whichever type the row's variant holds. A double loses its fraction,
// so 2.9 gives 2, and a bool gives 1 or 0.
long variantToLong(const wxVariant& value)
{
    const wxString type = value.GetType();
    if (type == "ulonglong")
        return long(value.GetULongLong().GetValue());
    if (type == "longlong")
        return long(value.GetLongLong().GetValue());
    if (type == wxPG_VARIANT_TYPE_DOUBLE)
        return long(value.GetDouble());
    if (type == wxPG_VARIANT_TYPE_BOOL)
        return value.GetBool() ? 1 : 0;
    return value.GetLong();
}

// operandNone shows as empty text, and onGridChanged turns empty text back into operandNone, so an
// unset channel survives the round trip. Without a parser the text is empty too.
wxString channelText(uint16_t code)
{
    if (code == operandNone)
        return wxString();
    eIOperandParser* parser = theOperandParser();
    return parser ? parser->formatOperand(code, true) : wxString();
}

// Gives null for no selection and for rows without client data, such as the captions from
// addCategory; callers must test for it.
ePropertyDescriptor* descriptorOf(wxPGProperty* row)
{
    return row ? static_cast<ePropertyDescriptor*>(row->GetClientData()) : nullptr;
}

} // namespace

namespace {

// Widths of names as one font draws them: the same names come back at every fill, and asking
// the toolkit for a width is the dear part of a fit.
int cachedTextWidth(wxPropertyGrid& grid, const wxString& fontKey, const wxString& text)
{
    // The outer key is the font, the inner one the text. The map is static and has no lock, so
    // calls belong on the GUI thread like the measuring itself.
    static std::unordered_map<wxString, std::unordered_map<wxString, int>> widths;
    constexpr size_t fontLimit = 16;
    constexpr size_t textLimit = 4096;
    // A full table is dropped whole rather than by age: with 16 fonts held, a 17th empties it,
    // while a known font clears nothing. This must come before the reference below is taken, since
    // clearing would leave it dangling.
    if (widths.size() >= fontLimit && widths.find(fontKey) == widths.end())
        widths.clear();
    std::unordered_map<wxString, int>& ofFont = widths[fontKey];
    const auto known = ofFont.find(text);
    if (known != ofFont.end())
        return known->second;
    // Only this font's widths are dropped. Known texts have already returned, so just a new text
    // arriving at 4096 entries gets here, and it is then stored alone.
    if (ofFont.size() >= textLimit)
        ofFont.clear();
    const int width = grid.GetTextExtent(text).x;
    ofFont.emplace(text, width);
    return width;
}

// The two things about a row that decide how much width its name takes. Equality lets fitMeasured
// compare whole lists, in order, with the last fit.
struct eNameRow {
    int depth;
    wxString label;
    bool operator==(const eNameRow& other) const { return depth == other.depth && label == other.label; }
};

// Hidden rows and children of collapsed parents are skipped, but rows merely scrolled out of view
// count, so scrolling does not change the fit.
std::vector<eNameRow> visibleNames(wxPropertyGrid& grid)
{
    std::vector<eNameRow> names;
    for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
        const wxPGProperty* row = *it;
        // A category's caption is not confined to the name column, so it must not widen it. The
        // depth is held at 1 or more, so every name is charged at least one margin.
        if (!row->IsCategory())
            names.push_back({std::max(1, int(row->GetDepth())), row->GetLabel()});
    }
    return names;
}

// The native description is the same for equal fonts held in different wxFont objects, which lets
// grids share cached widths.
wxString fontKeyOf(wxPropertyGrid& grid)
{
    const wxFont font = grid.GetFont();
    return font.IsOk() ? font.GetNativeFontInfoDesc() : wxString();
}

// The width the names need: a name starts past the margin, and a level further in for each
// parent that is no category; the text starts a few pixels in, and some air before the values.
int nameAir() { return int(12 * uiDpiScaleX()); }

// With a margin of 16, a name at depth 2 that is 80 wide and an air of 12 needs 32 + 80 + 12 =
// 124. An empty list needs 0, which leaves the design position in charge.
int neededNameWidth(wxPropertyGrid& grid, const std::vector<eNameRow>& names, const wxString& fontKey)
{
    const int margin = grid.GetMarginWidth();
    const int air = nameAir();
    int needed = 0;
    for (const eNameRow& name : names)
        needed = std::max(needed, margin * name.depth + cachedTextWidth(grid, fontKey, name.label) + air);
    return needed;
}

// What the last fit of one grid measured; a fill with the same names and font needs no new
// measuring.
struct eNameFit {
    std::vector<eNameRow> names;
    wxFont font;  // the caption font the names were measured beside
    wxString fontKey;
    // A negative margin means that nothing has been measured yet; fitMeasured checks it before it
    // believes the font fields.
    int margin = -1;
    int air = -1;
    // Kept without the design position, so it stays valid when only the grid's width changes.
    int needed = 0;
    // Set by the drag handler in keepNameColumnFitted and not reset there: one drag changes the
    // fit for good.
    bool dragged = false;
};

// Reuses the stored width unless the font, margin, air or visible names differ from the last fit,
// then sets the splitter to the larger of that width and the design position.
int fitMeasured(wxPropertyGrid& grid, eNameFit& last, int designPosition)
{
    std::vector<eNameRow> names = visibleNames(grid);
    const int margin = grid.GetMarginWidth();
    const int air = nameAir();
    // A grid without a font of its own builds one from the theme at every request, as dear as
    // measuring a name; its caption font is made anew whenever its font is set.
    const wxFont& caption = grid.GetCaptionFont();
    // Comparing the shared font data is only a pointer test. last.font holds a reference to that
    // data, so its address cannot be reused by another font in the meantime.
    bool sameFont = last.margin >= 0 && caption.IsOk() && caption.GetRefData() == last.font.GetRefData();
    if (!sameFont) {
        wxString fontKey = fontKeyOf(grid);
        // A different pointer may still mean an equal font, so the description decides before
        // anything is measured again.
        sameFont = last.margin >= 0 && fontKey == last.fontKey;
        // Stored even when the descriptions match, so that the next call passes the pointer test
        // and skips building the key.
        last.font = caption;
        last.fontKey = std::move(fontKey);
    }
    const bool measured = sameFont && margin == last.margin && air == last.air && names == last.names;
    if (!measured) {
        last.needed = neededNameWidth(grid, names, last.fontKey);
        // The list is moved only now, after neededNameWidth has read it.
        last.names = std::move(names);
        last.margin = margin;
        last.air = air;
    }
    // With 124 needed, a design position of 150 stays 150; with 180 needed it becomes 180.
    const int position = std::max(designPosition, last.needed);
    // The same names where the splitter already stands: moving it again would only repaint.
    if (!measured || grid.GetSplitterPosition() != position)
        grid.SetSplitterPosition(position);
    return position;
}

} // namespace

// A single fit without an eNameFit to compare with: it gathers the names each time and sets the
// splitter without looking where it stands. Widths still come from the shared cache.
int fitNameColumn(wxPropertyGrid& grid, int designPosition)
{
    const int position = std::max(designPosition, neededNameWidth(grid, visibleNames(grid), fontKeyOf(grid)));
    grid.SetSplitterPosition(position);
    return position;
}

// Both handlers and the returned function share one eNameFit, which lives as long as any of them.
// They hold the grid by reference, so the returned function must not be run once the grid is
// destroyed.
std::function<void()> keepNameColumnFitted(wxPropertyGrid& grid)
{
    // The grid centres its splitter by its column proportions at every change of width, which
    // would undo a plain position: the proportions follow the fitted position instead. Once the
    // user drags the splitter the grid stops centring, and the fit starts from the dragged one.
    auto last = std::make_shared<eNameFit>();
    grid.Bind(wxEVT_PG_COL_END_DRAG, [last](wxPropertyGridEvent& event) {
        last->dragged = true;
        event.Skip();
    });
    std::function<void()> fit = [&grid, last] {
        // The splitter's present place is the least here. If the names need 180, a drag to 200
        // stays, while a drag to 100 moves to 180 at the next fit. As each fit starts from the
        // last position, shorter names do not pull it back.
        if (last->dragged) {
            fitMeasured(grid, *last, grid.GetSplitterPosition());
            return;
        }
        // In a grid 400 wide whose names need 240, the position is max(200, 240) = 240 and the
        // proportions become 240 to 160. If the names need 450 the second would be -50, so both
        // are held at 1 or more, the least a column proportion may be.
        const int width = grid.GetClientSize().x;
        const int position = fitMeasured(grid, *last, width / 2);
        grid.SetColumnProportion(0, std::max(1, position));
        grid.SetColumnProportion(1, std::max(1, width - position));
    };
    // The grid's own size handler runs after this one: the fit follows once it is done.
    grid.Bind(wxEVT_SIZE, [&grid, fit](wxSizeEvent& event) {
        event.Skip();
        // Queued on the grid itself, so a fit still pending when the grid is destroyed is dropped
        // with it.
        grid.CallAfter(fit);
    });
    return fit;
}

ePropertyGrid::ePropertyGrid(wxWindow* parent, eIPropertyGridListener* newListener, long style)
    : wxPropertyGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, "wxPropertyGrid"),
      listener(newListener)
{
    // wxPropertyGrid does not register its spin editor by itself; the number rows in createRow
    // need it.
    RegisterAdditionalEditors();
    SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    // Return opens the selected row's editor. Dedicating the key keeps it with the grid instead of
    // passing it on to the editor control.
    AddActionTrigger(wxPG_ACTION_EDIT, WXK_RETURN);
    DedicateKey(WXK_RETURN);
    // The labels are blank; each entry's value is its palette index, and the number of entries is
    // the range createRow wraps stored indexes to.
    for (int i = 0; i < uiGraphColourCount(); i++)
        paletteChoices.Add(wxString(), i);
}

// Descriptors are often members of the dialog that owns this grid and are gone by now: not touched.
ePropertyGrid::~ePropertyGrid() = default;

// Builds the row from the current value of the bound variable, or from the descriptor's text for
// text and image rows. The row belongs to no grid yet and has no client data; insertProperty does
// both. An unknown kind gives null.
wxPGProperty* ePropertyGrid::createRow(ePropertyDescriptor* d)
{
    wxPGProperty* row = nullptr;
    switch (d->kind) {
    case propertyFloat:
    case propertyDouble: {
        // Both kinds are edited as double; onGridChanged narrows a float again when it stores the
        // value.
        const double value = d->kind == propertyFloat ? double(*d->floatValue()) : *d->doubleValue();
        if (d->fullValue)
            row = new wxFullValueFloatProperty(d->label, wxPG_LABEL, value);
        else
            row = new wxFloatProperty(d->label, wxPG_LABEL, value);
        row->SetEditor(wxPGEditor_SpinCtrl);
        row->SetAttribute(wxPG_ATTR_MIN, d->minimum);
        row->SetAttribute(wxPG_ATTR_MAX, d->maximum);
        row->SetAttribute("Step", d->step);
        row->SetAttribute("MotionSpin", true);
        row->SetAttribute("Precision", long(d->decimals));
        row->SetAttribute(wxPG_ATTR_UNITS, d->units);
        break;
    }
    case propertyInt: {
        const int32_t value = *d->intValue();
        if (d->hexadecimal) {
            // The step through uint32_t keeps a negative value at 32 bits: -1 becomes 4294967295
            // and shows as FFFFFFFF. Cast straight to a 64-bit unsigned long it would show sixteen
            // digits.
            row = new wxUIntProperty(d->label, wxPG_LABEL, (unsigned long)(uint32_t(value)));
            row->SetAttribute("Prefix", long(wxPG_PREFIX_0x));
            row->SetAttribute("Base", long(wxPG_BASE_HEX));
        } else {
            row = new wxIntProperty(d->label, wxPG_LABEL, long(value));
        }
        row->SetEditor(wxPGEditor_SpinCtrl);
        row->SetAttribute(wxPG_ATTR_MIN, long(d->intMinimum));
        row->SetAttribute(wxPG_ATTR_MAX, long(d->intMaximum));
        row->SetAttribute("Step", long(d->intStep));
        row->SetAttribute("MotionSpin", true);
        row->SetAttribute(wxPG_ATTR_UNITS, d->units);
        break;
    }
    case propertyBool:
        row = new wxBoolProperty(d->label, wxPG_LABEL, *d->boolValue());
        row->SetAttribute("UseCheckbox", true);
        break;
    case propertyEnum: {
        wxPGChoices choices;
        // The row works with the choice's value, not its position, so the values may have gaps or
        // any order.
        for (int i = 0; i < d->choices.count(); i++)
            choices.Add(d->choices[i].label, d->choices[i].value);
        row = new wxEnumProperty(d->label, wxPG_LABEL, choices, *d->intValue());
        break;
    }
    case propertyText:
        row = new wxStringProperty(d->label, wxPG_LABEL, d->text);
        // A length of -1 means no limit.
        if (d->maxLength != -1)
            row->SetMaxLength(d->maxLength);
        row->SetAttribute(wxPG_ATTR_UNITS, d->units);
        break;
    case propertyColour:
        row = new wxColourProperty(d->label, wxPG_LABEL, *d->colourValue());
        break;
    case propertyPaletteColour: {
        // The index is written back through the pointer, so merely building the row can change the
        // bound variable, without an edit and without a call to the listener.
        int32_t* index = d->intValue();
        *index = wrapPaletteIndex(*index, int(paletteChoices.GetCount()));
        row = new eColorProperty(d->label, paletteChoices, *index);
        break;
    }
    case propertyChannel:
        // The row holds the channel's text, not its code: onGridChanged parses typed text back,
        // and the button leads to chooseChannelFor.
        row = new eChannelPropertyPW(d->label, channelText(*d->channelValue()), this);
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        break;
    case propertyCategory:
        row = new wxPropertyCategory(d->label, wxPG_LABEL);
        break;
    case propertyImageFile:
        row = new eFilePropertyPW(d->label, d->text, this);
        break;
    case propertyCanbusId:
        row = new wxCanbusIDProperty(d->label, wxPG_LABEL, *d->canbusIdValue());
        row->SetEditor(wxCanbusIDEditor::instance());
        row->SetAttribute("Precision", long(d->idPrecision));
        break;
    case propertyGroup:
        // A group row has no value of its own; its button is passed to the listener by onButton.
        row = new wxGroupProperty(d->label, wxPG_LABEL, wxString());
        row->SetEditor(wxPGEditor_TextCtrlAndButton);
        break;
    default:
        break;
    }
    return row;
}

// The cast gives the largest unsigned number, which is never below the list's size, so the row is
// appended.
void ePropertyGrid::addProperty(ePropertyDescriptor* descriptor, const wxColour& cellColour)
{
    insertProperty(descriptor, unsigned(-1), cellColour);
}

// The index counts descriptors, not grid rows, so captions from addCategory do not shift it. The
// grid stores the bare pointer, and the descriptor must outlive its row or be removed first.
void ePropertyGrid::insertProperty(ePropertyDescriptor* descriptor, unsigned index, const wxColour& cellColour)
{
    wxPGProperty* row = createRow(descriptor);
    // An unset descriptor, or a channel row without a parser, gets no row.
    if (!row)
        return;
    row->SetClientData(descriptor);
    if (!descriptor->name.empty())
        row->SetName(descriptor->name);
    // Grid and list take the newcomer at the same place. With two descriptors held, index 1 goes
    // before the second and index 2 is appended; a held descriptor without a row cannot mark a
    // place, so that case appends too.
    if (index < descriptors.size() && descriptors[index]->property) {
        Insert(descriptors[index]->property, row);
        descriptors.insert(descriptors.begin() + index, descriptor);
    } else {
        Append(row);
        descriptors.push_back(descriptor);
    }
    // Without a parser typed text could not become a code, so a channel row is then shown
    // read-only.
    const bool readOnly = descriptor->readOnly || (descriptor->kind == propertyChannel && !theOperandParser());
    // This and the calls below work on a row that is already in the grid, hence after Insert or
    // Append.
    SetPropertyReadOnly(row, readOnly, wxPG_RECURSE);
    if (descriptor->kind == propertyPaletteColour)
        SetPropertyEditor(row, ePGComboBoxEditor::instance());
    if (cellColour.IsOk())
        SetPropertyBackgroundColour(row, cellColour, wxPG_RECURSE);
    descriptor->property = row;
}

// Such a caption has no descriptor and is only counted for the height. A category made from a
// descriptor is counted through the descriptors list instead.
void ePropertyGrid::addCategory(const wxString& label)
{
    Append(new wxPropertyCategory(label, wxPG_LABEL));
    categoryCount++;
}

// Deletes the row but not the descriptor, which stays the caller's.
void ePropertyGrid::removeProperty(ePropertyDescriptor* descriptor)
{
    auto held = std::find(descriptors.begin(), descriptors.end(), descriptor);
    if (held == descriptors.end())
        return;
    descriptors.erase(held);
    if (descriptor->property)
        DeleteProperty(descriptor->property);
    // Later show, enable or relabel calls must not reach the deleted row.
    descriptor->property = nullptr;
}

// Clear also takes rows that were appended directly. The loop writes to every held descriptor, so
// unlike in the destructor they must all still exist.
void ePropertyGrid::clearProperties()
{
    Clear();
    for (ePropertyDescriptor* descriptor : descriptors)
        descriptor->property = nullptr;
    descriptors.clear();
    // A rebuilt grid counts only its new categories.
    categoryCount = 0;
}

// Setting the value from code raises no change event, so neither the bound variable nor the
// listener learns of it.
void ePropertyGrid::setPropertyText(ePropertyDescriptor* descriptor)
{
    if (descriptor->property)
        SetPropertyValue(descriptor->property, descriptor->text);
}

// Five descriptors and one category make 1 + 5 + 1 = 7 rows; at a row height of 20 and a scale of
// 1 that is 140 + 90 = 230. Hidden rows count as well.
int ePropertyGrid::getPreferredHeight() const
{
    const int rows = categoryCount + int(descriptors.size()) + 1;
    return int(double(rows) * GetRowHeight() + 90.0 * uiDpiScaleY());
}

// Repaints only the value cell. A valid row goes back to the background of its name cell, which
// carries any cellColour given to insertProperty, or else to the grid's own.
void ePropertyGrid::colourChannelRow(wxPGProperty* row, bool valid)
{
    wxPGCell cell = row->GetCell(1);
    if (valid) {
        cell.SetBgCol(GetCellBackgroundColour());
        const wxPGCell& first = row->GetCell(0);
        if (first.GetBgCol().IsOk())
            cell.SetBgCol(first.GetBgCol());
    } else {
        cell.SetBgCol(invalidChannelColour);
    }
    row->SetCell(1, cell);
    RefreshProperty(row);
}

void ePropertyGrid::onGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* row = event.GetProperty();
    ePropertyDescriptor* d = descriptorOf(row);
    // Rows without a descriptor, or with one this grid no longer holds, have no variable to write
    // to here; other handlers may still take the event.
    if (!d || std::find(descriptors.begin(), descriptors.end(), d) == descriptors.end()) {
        event.Skip();
        return;
    }
    const wxVariant value = row->GetValue();
    switch (d->kind) {
    case propertyFloat:
        *d->floatValue() = float(value.GetDouble());
        break;
    case propertyDouble:
        *d->doubleValue() = value.GetDouble();
        break;
    case propertyInt:
        *d->intValue() = int32_t(variantToLong(value));
        break;
    case propertyCanbusId:
        *d->canbusIdValue() = uint32_t(variantToLong(value));
        break;
    case propertyBool:
        *d->boolValue() = variantToLong(value) != 0;
        break;
    case propertyEnum:
        *d->intValue() = int32_t(variantToLong(value));
        break;
    case propertyText:
        // A text row need not be bound to a variable; then only the listener hears of the edit.
        if (d->textValue())
            *d->textValue() = value.GetString();
        break;
    case propertyColour: {
        wxColour colour;
        // Only red, green and blue are kept; the stored colour is always opaque.
        colour << value;
        *d->colourValue() = wxColour(colour.Red(), colour.Green(), colour.Blue(), 255);
        break;
    }
    case propertyPaletteColour: {
        auto* palette = dynamic_cast<eColorProperty*>(row);
        *d->intValue() = palette ? palette->selectedIndex() : -1;
        break;
    }
    case propertyChannel: {
        const wxString text = value.GetString();
        eIOperandParser* parser = theOperandParser();
        // Clearing the text is a valid edit meaning no channel, and it needs no parser.
        if (text.empty()) {
            *d->channelValue() = operandNone;
            colourChannelRow(row, true);
        } else if (parser) {
            wxString error;
            const uint16_t code = parser->parseOperand(text, error);
            // On a failed parse the variable keeps its earlier code while the rejected text stays
            // in the row, marked and selected again for correction.
            if (code != operandInvalid) {
                *d->channelValue() = code;
                colourChannelRow(row, true);
            } else {
                colourChannelRow(row, false);
                thePrompt().messageBox(error, productTitle, wxOK, this);
                SelectProperty(row, false);
            }
        }
        break;
    }
    case propertyImageFile:
        if (d->textValue())
            *d->textValue() = value.GetString();
        break;
    default:
        break;
    }
    event.Skip();
    if (listener)
        listener->onPropertyChanged(d);
}

void ePropertyGrid::onButton(wxCommandEvent& event)
{
    wxPGProperty* selected = GetSelection();
    ePropertyDescriptor* d = descriptorOf(selected);
    // Only the editor button of the selected row; buttons of other windows pass on.
    const bool fromEditor = event.GetId() == GetId() || event.GetEventObject() == GetEditorControlSecondary();
    // Both kinds handled here return without Skip, so the press does not travel on to the parent
    // window's button handlers.
    if (fromEditor && d) {
        if (d->kind == propertyChannel) {
            chooseChannelFor(selected);
            return;
        }
        if (d->kind == propertyGroup) {
            if (listener)
                listener->onPropertyNotify(d);
            return;
        }
    }
    event.Skip();
}

void ePropertyGrid::chooseChannelFor(wxPGProperty* channelRow)
{
    ePropertyDescriptor* d = descriptorOf(channelRow);
    eIOperandParser* parser = theOperandParser();
    // The method is public and may be given any row, so each thing it needs is tested before the
    // chooser opens.
    if (!d || !d->channelValue() || !parser)
        return;
    const uint16_t picked = parser->chooseChannel(nullptr, *d->channelValue(), wxString(), 0, 0xFFFF);
    // Cancelling leaves the variable, the text and the row's colour as they were.
    if (picked == channelCancelled)
        return;
    *d->channelValue() = picked;
    // SetValue raises no change event, so the steps onGridChanged would take are done by hand: the
    // variable above, then the modified mark, the colour and the listener.
    channelRow->SetValue(wxVariant(channelText(picked)));
    channelRow->SetModifiedStatus(true);
    // A picked channel replaces whatever text was there, so the mark of an earlier failed parse
    // must go.
    colourChannelRow(channelRow, true);
    RefreshProperty(channelRow);
    if (listener)
        listener->onPropertyChanged(d);
}
