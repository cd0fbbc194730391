// The rows of the variables pane and their write-back into the working image.
#include "model/memorymap/configuration_writes.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_ids.h"
#include "full/parameditors/variables_window.h"
#include "core/operand_parser.h"
#include "foundation/configuration.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/variables/variable_property.h"

// Returns null for an index outside the table or a shape that yields no property; updateValues
// then leaves out that row's children too.
wxPGProperty* eVariablesWindow::addVariableProperty(wxPGProperty* parent, int32_t rowIndex, const wxString& rowName)
{
    if (rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return nullptr;
    eVariableRow& record = rows[size_t(rowIndex)];
    // A copy, so that the name chosen for the grid row does not get into the table. A colour row
    // is named by its entry's id, whatever rowName says.
    eVariableRowShape shape = record.shape;
    shape.name = shape.kind == eVariableRowKind::colour ? record.entry->id : rowName;
    wxPGProperty* row = createVariableProperty(shape, *record.entry, record.baseOffset, this);
    if (!row)
        return nullptr;
    // One is added because row 0 would otherwise be stored as null, which rowOf reads as having no
    // record.
    row->SetClientData(reinterpret_cast<void*>(uintptr_t(rowIndex) + 1));
    // A structure's category would take the rows after it: each goes where it belongs.
    if (parent || blockCategory)
        grid->AppendIn(parent ? parent : blockCategory, row);
    else
        grid->Append(row);
    grid->SetPropertyBackgroundColour(row, theConfiguration.getCellColour(int(record.entry->color)), wxPG_RECURSE);
    return row;
}

// Sends the variable the record belongs to as the working image holds it, so callers must store
// the new value first.
void eVariablesWindow::send(const eVariableRow& row) const
{
    eMemoryMapVarEntry* variable = sentVariable(row);
    if (!variable)
        return;
    const eVariablesLink link = variablesLink();
    // Not connected: the change stays in the working image.
    writeSingleVariable(g_memoryMap, *link.comm, *link.transport, *variable);
}

// Runs once the grid has taken a new value: it records an undo step, stores the value in the image
// by the row's kind, then refreshes the rows and sends the variable. Rows without a record or a
// variable to send are ignored.
void eVariablesWindow::onPropertyGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* property = event.GetProperty();
    const eVariableRow* found = rowOf(property);
    eMemoryMapVarEntry* sent = found ? sentVariable(*found) : nullptr;
    if (!found || !sent)
        return;
    const eVariableRow row = *found;
    eMemoryMapEntry& entry = *row.entry;
    const int32_t at = row.baseOffset;
    const wxVariant value = property->GetValue();
    // Tested ahead of the undo record, so an edit thrown away here adds no step.
    if (row.shape.kind == eVariableRowKind::password) {
        // Changed only through its keys and button: the field holds bullets, not the password.
        grid->SetPropertyValue(property, entry.getValueString(at));
        return;
    }
    g_memoryMap.undoManager.record("Change value of " + sent->id, nullptr);
    const auto refuse = [&](const wxString& message) {
        thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE, nullptr);
        grid->SelectProperty(property, false);
    };
    switch (row.shape.kind) {
    case eVariableRowKind::channel: {
        const wxString text = value.GetString();
        // An emptied field means no channel and is stored without asking the parser; without a
        // parser, other text counts as invalid.
        if (text.empty()) {
            entry.setRaw(operandNone, at);
            break;
        }
        eIOperandParser* parser = theOperandParser();
        wxString reason;
        const uint16_t code = parser ? parser->parseOperand(text, reason) : operandInvalid;
        if (code == operandInvalid)
            refuse(reason);
        else
            entry.setRaw(code, at);
        break;
    }
    case eVariableRowKind::enumeration:
    case eVariableRowKind::canbusId:
        entry.setRaw(int32_t(variantInteger(value)), at);
        break;
    case eVariableRowKind::boolean:
        // Any value other than zero is stored as 1.
        entry.setRaw(variantInteger(value) ? 1 : 0, at);
        if (sent->id == "passwordEnabled")
            g_memoryMap.applyProjectPassword();
        break;
    case eVariableRowKind::colour: {
        wxColour c;
        c << value;
        const eRgba rgba = parseColourText(colourText({c.Red(), c.Green(), c.Blue(), c.Alpha()}, true, true), true);
        // The bytes go in as red, green, blue, alpha; when the entry gives no data pointer,
        // nothing is stored.
        if (uint8_t* p = entry.dataPointer(at)) {
            p[0] = rgba.r;
            p[1] = rgba.g;
            p[2] = rgba.b;
            p[3] = rgba.a;
        }
        break;
    }
    case eVariableRowKind::texture: {
        const wxString text = value.GetString();
        const int32_t id = getTextureId(text);
        if (id == unknownTextureId)
            refuse(wxString::Format("Texture '%s' not found", text));
        else if (id == 0 || (id >= entry.min && id <= entry.max))
            entry.setRaw(id, at);
        else
            refuse(wxString::Format("Texture '%s' is out of range", text));
        break;
    }
    case eVariableRowKind::text:
        entry.setString(value.GetString(), at);
        break;
    case eVariableRowKind::real:
    case eVariableRowKind::fullValueReal: {
        // The limited value goes back into the grid as well, so the row shows what was stored and
        // not what was typed.
        const double clamped = clampScaledValue(entry, value.GetDouble(), at);
        entry.setValue(clamped, at);
        grid->SetPropertyValue(property, clamped);
        break;
    }
    case eVariableRowKind::hexadecimal:
    case eVariableRowKind::integer: {
        const int32_t clamped = clampRawValue(entry, variantInteger(value));
        entry.setRaw(clamped, at);
        // Going through uint32_t keeps a negative value to 32 bits: -1 becomes 4294967295, eight F
        // digits, where widening it with its sign would give sixteen.
        if (row.shape.kind == eVariableRowKind::hexadecimal)
            grid->SetPropertyValue(property, wxVariant(wxULongLong(uint32_t(clamped))));
        else
            grid->SetPropertyValue(property, long(clamped));
        break;
    }
    default:
        break;
    }
    // Reached after a refusal too: the image then still holds the old value, and that is what gets
    // sent.
    refreshValues();
    send(row);
}
