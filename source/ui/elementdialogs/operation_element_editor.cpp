/*
 * Edits the name of a function or number element, and for numbers its quantity, unit and decimal
 * places, on property rows tied to the editor's own members. The constructor copies the request
 * into those members, and onOk copies them back once the name has passed the adapter's check. A
 * cancelled or refused edit therefore leaves the request as it was.
 */
#include "ui/elementdialogs/operation_element_editor.h"

#include "application/projectitems/adapter_manager.h"
#include "application/projectitems/custom_adapter.h"

#include <wx/app.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int editorWidth = 380;

eCustomAdapter* adapterOf(int kind)
{
    // A kind outside the adapter list gives null, which showOperationElementEditor turns into a
    // cancel.
    return kind >= 0 && kind < g_adapterManager.adapters.getCount() ? g_adapterManager.adapters[kind] : nullptr;
}
} // namespace

eOperationElementEditor::eOperationElementEditor(wxWindow* parent, eCustomAdapter& a, eOperationEditorRequest& r)
    : ePropertyWindow(parent, r.title, 0), adapter(a), request(r)
{
    const bool number = request.kind == numberKind;
    const char* stored = number ? request.number.name : request.function.name;
    const uint8_t length = number ? request.number.nameLength : request.function.nameLength;
    // The name is read by its stored length, not up to a terminator, and one byte gives one
    // character. The cap keeps a length of, say, 40 from reading past 32 bytes.
    name = wxString(stored, wxConvISO8859_1, std::min<size_t>(length, 32));
    nameRow.initText("Name", name, false, &name, int32_t(maxChannelNameLength));
    addProperty(&nameRow, wxColour(255, 255, 255));
    if (number) {
        quantity = request.number.quantity;
        unit = request.number.unit;
        decimals = request.number.decimalPlaces;
        quantityRow.initInt("Quantity", &quantity, 0, 255, 1, false);
        unitRow.initInt("Unit", &unit, 0, 255, 1, false);
        ePropertyChoiceList places;
        // Label and value are the same number, so the chosen value goes into decimals without
        // translation.
        for (int k = 0; k <= 3; k++)
            appendPropertyChoice(places, {wxString::Format("%i", k), k});
        decimalsRow.initEnum("Decimal places", places, &decimals);
        clearPropertyChoices(places);
        addProperty(&quantityRow, wxColour(255, 255, 255));
        addProperty(&unitRow, wxColour(255, 255, 255));
        addProperty(&decimalsRow, wxColour(255, 255, 255));
    }
}

// The rows' descriptors go before the grid that shows them.
eOperationElementEditor::~eOperationElementEditor() { clearProperties(); }

void eOperationElementEditor::onOk(wxCommandEvent& event)
{
    // Takes in the cell still being edited; without it the check and the copies below would use
    // the old values.
    commitEditor();
    // A new element takes the first free one: that is the element the check leaves out.
    const int32_t element = request.index >= 0 ? request.index : int32_t(adapter.getCount());
    if (!g_adapterManager.validateChannelName(&adapter, element, name, -1, true))
        return;
    if (request.kind == numberKind) {
        setSettingsName(request.number, name);
        // Clamping comes before the narrowing: 300 is stored as 255, where a bare cast would give
        // 44.
        request.number.quantity = uint8_t(std::clamp(quantity, 0, 255));
        request.number.unit = uint8_t(std::clamp(unit, 0, 255));
        request.number.decimalPlaces = uint8_t(std::clamp(decimals, 0, 3));
    } else {
        setSettingsName(request.function, name);
    }
    ePropertyWindow::onOk(event);
}

int eOperationElementEditor::runEditor()
{
    return runModal(editorWidth, -1) == wxID_OK ? itemDialogOk : itemDialogCancel;
}

int showOperationElementEditor(eOperationEditorRequest& request)
{
    eCustomAdapter* adapter = adapterOf(request.kind);
    // The power output editor is not built yet (and the kind is absent here).
    if (!adapter || (request.kind != functionKind && request.kind != numberKind))
        return itemDialogCancel;
    eOperationElementEditor editor(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, *adapter, request);
    return editor.runEditor();
}
