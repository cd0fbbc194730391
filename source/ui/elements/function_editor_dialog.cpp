/*
 * Edits a logic function element in one modal dialog and a single operation of it in another, and
 * starts the dialog that suits the kind of element a command asks for. A request enters at
 * showOperationElementEditor; for functions and numbers, runElementDialog loads its settings and
 * listed rows, shows the dialog and writes back only after OK. Meanwhile the operations live in
 * the controller's model. The operation dialog ties its property rows to one values struct by
 * pointer: loading fills it, updateRows shows the rows that suit it, and onOk checks it before
 * saveOperation turns it into a record.
 */
#include "ui/elements/function_editor_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/operation_commands.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/dialog_sizing.h"
#include "foundation/trace.h"
#include "ui/elements/function_editor_controller.h"
#include "ui/elements/number_editor_dialog.h"
#include "ui/elements/output_editor_dialog.h"
#include "ui/ui_services.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

void setElementDialogIcon(wxTopLevelWindow* window, const char* name)
{
    const wxBitmap& bitmap = theIconRegistry.getBitmap(name);
    // Without a usable bitmap the window keeps the icon it has.
    if (!bitmap.IsOk())
        return;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    window->SetIcon(icon);
}

// The name is a reference to the array, not a pointer, so sizeof gives 33. "Pump" is stored as 4
// bytes and 29 zeros with length 4; a text of 40 bytes is cut to 33 and then has no terminating
// zero, so readers must go by the size or the length.
void storeElementName(const wxString& text, char (&name)[33], uint8_t& nameLength)
{
    const std::string bytes = bytesFromString(text);
    const size_t n = std::min<size_t>(bytes.size(), sizeof name);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, bytes.data(), n);
    nameLength = uint8_t(n);
}

wxString storedElementName(const char (&name)[33])
{
    return stringFromFixedBuffer(reinterpret_cast<const uint8_t*>(name), sizeof name);
}

bool checkElementName(eCustomAdapter* adapter, int32_t index, wxTextCtrl* nameField)
{
    // A new element has index -1 and is checked at the position after the last one: with 12
    // elements that is 12. Without an adapter the index is passed on unchanged.
    const int32_t element = index >= 0 || !adapter ? index : int32_t(adapter->getCount());
    return validateChannelNameControl(g_adapterManager, adapter, element, nameField, -1, true);
}

bool checkOperationSpace(wxWindow* dialog, uint16_t previousCount, int32_t operationCount)
{
    const eOperationTables& o = g_operationTables;
    // The rows the element already takes are passed apart from the new count, since usedRows
    // covers the whole project and not just this element.
    if (!operationsFit(o.usedRows, previousCount, operationCount, o.rowCapacity)) {
        thePrompt().messageBox("Too many operations in project.", productTitle, wxOK, dialog);
        return false;
    }
    return true;
}

// The element dialog.

wxBEGIN_EVENT_TABLE(eFunctionEditorDialog, eNumberEditorDialogBase)
    EVT_BUTTON(operationDialogOkId, eFunctionEditorDialog::onOk)
wxEND_EVENT_TABLE()

eFunctionEditorDialog::eFunctionEditorDialog(wxWindow* parent, const wxString& title)
    : eNumberEditorDialogBase(parent, wxID_ANY, title, wxDefaultPosition, wxSize(500, 735))
{
    setElementDialogIcon(this, "kvq_fn");
    okButton->SetDefault();
    nameText->SetMaxLength(int(maxChannelNameLength));
    // The form comes from the base class; a function has no use for the unit and decimal places
    // rows, so they are hidden, nested items included, before the dialog is centred.
    mainSizer->Hide(quantityUnitRow, true);
    mainSizer->Hide(unitRow, true);
    mainSizer->Hide(decimalPlacesRow, true);
    // The base constructor has created the controls by now, which the controller needs because it
    // binds to them at once.
    controller = new eFunctionEditorController(this, nameText, operationList, addButton, deleteButton, editButton,
                                               moveUpButton, moveDownButton, deleteAllButton);
    Centre(wxBOTH);
}

// The controller goes first, while the child controls still exist: its destructor unbinds from
// them, and wxWidgets destroys them only later, in the base class destructors.
eFunctionEditorDialog::~eFunctionEditorDialog() { delete controller; }

// Fills the dialog before it is shown. The adapter and index are kept for the name check in onOk
// and previous for the space check. showOperations comes last, as it also moves the focus to the
// list.
void eFunctionEditorDialog::loadFunction(eCustomAdapter* a, int32_t i, const eFunctionSettings& element,
                                         const eArray<eOperationRecord>& operations, uint16_t previous)
{
    adapter = a;
    index = i;
    toolBarHelper.createHelpToolBar(this, adapter, index, false);
    fitForm();
    previousCount = previous;
    nameText->SetValue(storedElementName(element.name));
    controller->showOperations(operations);
}

void eFunctionEditorDialog::loadDefaults(eCustomAdapter* a)
{
    // The default name goes through storeElementName, so it gets the same cut and zero fill as a
    // typed one. Index -1 marks the element as new, and it takes no rows yet.
    eFunctionSettings element;
    storeElementName(makeDefaultNameForVariable("f_function", "functions0", false), element.name, element.nameLength);
    loadFunction(a, -1, element, eArray<eOperationRecord>(), 0);
}

void eFunctionEditorDialog::saveFunction(eFunctionSettings& element, eArray<eOperationRecord>& operations) const
{
    storeElementName(nameText->GetValue(), element.name, element.nameLength);
    controller->getOperations(operations);
}

uint8_t eFunctionEditorDialog::getNameLength() const { return uint8_t(nameText->GetValue().length()); }

void eFunctionEditorDialog::onOk(wxCommandEvent&)
{
    // The name is checked first, and a failure there skips the space check. Either failure leaves
    // the dialog open with its input; runElementDialog saves only on the code given below.
    if (!checkElementName(adapter, index, nameText) ||
        !checkOperationSpace(this, previousCount, controller->operationCount()))
        return;
    uiEndModal(*this, operationDialogOkId);
}

// One operation.

namespace {
// Fills an enum row whose choices pair each label with its code. The value pointer must stay valid
// as long as the row, which is why the callers pass members of the dialog's own values.
void setChoices(ePropertyDescriptor& d, const wxString& label, const std::vector<eOperationChoice>& items,
                int32_t* value)
{
    ePropertyChoiceList choices;
    for (const eOperationChoice& c : items)
        appendPropertyChoice(choices, {c.label, c.code});
    d.initEnum(label, choices, value);
    clearPropertyChoices(choices);
}
} // namespace

eEditFunctionOperationDialog::eEditFunctionOperationDialog(wxWindow* parent, const wxString& title)
    : eBaseEditorDialog(parent, title, 200), context(currentOperationContext())
{
    setElementDialogIcon(this, "kvq_fn");
}

eEditFunctionOperationDialog::~eEditFunctionOperationDialog() = default;

// Loading and saving can both report a repair; the warned flag limits this to one message for each
// dialog.
void eEditFunctionOperationDialog::warnRepairedScaling(bool repaired)
{
    if (!repaired || warned)
        return;
    warned = true;
    reportWarning("The channel's multiplier or divider is 0: it is taken as 1.");
}

void eEditFunctionOperationDialog::loadOperation(const eOperationRecord& record)
{
    bool notConstants = false;
    bool repaired = false;
    // The values are assigned in place before the rows below take pointers to their fields.
    values = loadFunctionOperation(record, notConstants, repaired);
    if (notConstants)
        thePrompt().messageBox("Channels no longer supported by Hysteresis. Only constants.", productTitle,
                               wxOK | wxICON_WARNING, this);
    warnRepairedScaling(repaired);

    setChoices(rows[fnRowOperation], "Operation:", functionOperatorChoices(context), &values.op);
    setChoices(rows[fnRowEdge], "Edge:", functionEdgeChoices(), &values.edge);
    rows[fnRowChannel].initChannel("Channel:", &values.channel, nullptr);
    setChoices(rows[fnRowPolarity], "Polarity:", functionPolarityChoices(), &values.polarity);
    rows[fnRowChannel2].initChannel("Channel2:", &values.channel2, nullptr);
    rows[fnRowChannel3].initChannel("Channel3:", &values.channel3, nullptr);
    rows[fnRowConstant].initFloat("Constant:", &values.constant, -999999, 999999, 1, 2, false);
    rows[fnRowUpper].initFloat("Upper value:", &values.upper, -999999, 999999, 1, 2, false);
    rows[fnRowLower].initFloat("Lower value:", &values.lower, -999999, 999999, 1, 2, false);
    rows[fnRowCount].initInt("Count:", &values.count, 1, 255, 1, false);
    rows[fnRowDefaultState].initBool("Default state:", &values.defaultState);
    rows[fnRowTimeOn].initFloat("Time on [s]:", &values.timeOn, 0, 655, 0.1, 2, false);
    rows[fnRowTimeOff].initFloat("Time off [s]:", &values.timeOff, 0, 655, 0.1, 2, false);
    rows[fnRowRetrigger].initBool("Retrigger:", &values.retrigger);
    rows[fnRowTrueDelay].initFloat("True delay [s]:", &values.trueDelay, 0, 655, 0.1, 2, false);
    rows[fnRowFalseDelay].initFloat("False delay [s]:", &values.falseDelay, 0, 655, 0.1, 2, false);

    addSpacer(10);
    addProperty(&rows[fnRowOperation]);
    addSpacer(10);
    // The loop relies on the order of the row enumerators: whatever stands from fnRowEdge to
    // fnRowRetrigger is added here, while the operation and the two delays are added apart to get
    // their spacing.
    for (int k = fnRowEdge; k <= fnRowRetrigger; k++)
        addProperty(&rows[k]);
    addSpacer(10);
    addProperty(&rows[fnRowTrueDelay]);
    addProperty(&rows[fnRowFalseDelay]);
    createButtons();
    fitToRows();
    // This must follow addProperty, since it sets labels, visibility and the spin range on rows
    // that have to exist in the dialog.
    updateRows();
}

void eEditFunctionOperationDialog::updateRows()
{
    const eFunctionRowsLayout layout = functionRowsLayout(values, context);
    for (int k = 0; k < fnRowTotal; k++) {
        setPropertyLabel(&rows[k], layout.rows[k].label);
        showProperty(&rows[k], layout.rows[k].shown);
    }
    ePropertyDescriptor& constant = rows[fnRowConstant];
    constant.decimals = layout.constantDecimals;
    constant.minimum = layout.constantMinimum;
    // The range is set before the value because a spin control keeps its value within its range.
    // With a minimum still at 0, a constant of -5 could not be shown; the value is then taken
    // again from the values struct.
    if (auto* row = dynamic_cast<eFloatDlgProp*>(constant.dialogRow)) {
        row->spinCtrl->SetRange(layout.constantMinimum, 999999);
        row->spinCtrl->SetValue(double(values.constant));
    }
    applyProperty(&constant);
    Layout();
    // Newly shown rows can need more height than the dialog has, so it grows to the sizer's
    // minimum and is laid out once more at that size.
    growToSizerMinimum(this);
    Layout();
}

void eEditFunctionOperationDialog::onValueChanged(ePropertyDescriptor* d)
{
    // Just these three rows set off a new layout; an edit of another row leaves labels, visibility
    // and the constant's range alone.
    if (d == &rows[fnRowOperation] || d == &rows[fnRowChannel] || d == &rows[fnRowCount])
        updateRows();
}

void eEditFunctionOperationDialog::saveOperation(eOperationRecord& record)
{
    bool repaired = false;
    saveFunctionOperation(values, context, record, repaired);
    warnRepairedScaling(repaired);
}

void eEditFunctionOperationDialog::onOk()
{
    // Text still being typed must reach the values before they are checked, or the check would
    // judge the old ones.
    commitEdits();
    const wxArrayString none;
    switch (checkFunctionOperation(values)) {
    case eFunctionCheck::sameChannels: {
        wxArrayString labels;
        labels.Add("Continue anyway");
        labels.Add("Edit");
        // wxOK belongs to the first label, so "Continue anyway" accepts the equal channels, while
        // "Edit" returns to the open dialog.
        if (thePrompt().labelledMessage("functionLatchSameChannels", "Both channels are the same.", productTitle,
                                        wxOK | wxCANCEL, labels, wxOK, this) != wxOK)
            return;
        break;
    }
    case eFunctionCheck::lowerAboveUpper: {
        wxArrayString labels;
        labels.Add("Swap");
        labels.Add("Edit");
        if (thePrompt().labelledMessage("functionHysteresisSwap",
                                        "'Upper value' must be greater or equal to 'Lower value'.", productTitle,
                                        wxOK | wxCANCEL, labels, wxOK, this) != wxOK)
            return;
        // With upper 10 and lower 20, Swap gives upper 20 and lower 10 and goes on to accept; Edit
        // leaves both as typed.
        std::swap(values.upper, values.lower);
        break;
    }
    case eFunctionCheck::thresholdNotPositive:
        // The answer is not used: the dialog stays open either way until the threshold is changed.
        thePrompt().messageBox("Threshold should be positive.", productTitle, wxOK | wxCANCEL, this);
        return;
    case eFunctionCheck::ok:
        break;
    }
    eBaseEditorDialog::onOk();
}

// The editor of the commands.

namespace {
eCustomAdapter* adapterOf(int kind)
{
    // The kind doubles as the index into the manager's adapters; a kind outside that range gives
    // null, which the caller treats as Cancel.
    return kind >= 0 && kind < g_adapterManager.adapters.getCount() ? g_adapterManager.adapters[kind] : nullptr;
}

} // namespace

// The row a block without operations keeps is no operation of the list.
eArray<eOperationRecord> listedOperations(const eArray<eOperationRecord>& rows)
{
    // A block whose single row lacks the rowIsReal flag gives an empty list.
    eArray<eOperationRecord> out;
    for (const eOperationRecord& r : rows)
        if (r.flags & rowIsReal)
            out.add(r);
    return out;
}

namespace {

// The two dialogs name their load and save methods differently, so these come in as member
// pointers; loadDefaults has the same name in both and is called directly.
template <typename Dialog, typename Settings>
int runElementDialog(eOperationEditorRequest& r, eCustomAdapter* adapter, Settings& settings,
                     void (Dialog::*load)(eCustomAdapter*, int32_t, const Settings&, const eArray<eOperationRecord>&,
                                          uint16_t),
                     void (Dialog::*save)(Settings&, eArray<eOperationRecord>&) const)
{
    Dialog d(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, r.title);
    const eArray<eOperationRecord> operations = listedOperations(r.rows);
    if (r.isNew) {
        d.loadDefaults(adapter);
    } else {
        // An edited element takes at least one row already; a duplicate none yet.
        const uint16_t previous = r.index >= 0 ? uint16_t(std::clamp<int32_t>(r.rows.getCount(), 1, 0xFFFF)) : 0;
        (d.*load)(adapter, r.index, settings, operations, previous);
    }
    // Loading can change the dialog's size, so its place on the screen is settled only afterwards.
    keepElementDialogOnScreen(d);
    // Any result but OK leaves the request's settings and rows as they came. After OK the dialog
    // object still exists, so saving can read its controls.
    if (thePrompt().showModal(d, "eOperationElementDialog") != operationDialogOkId)
        return itemDialogCancel;
    (d.*save)(settings, r.rows);
    return itemDialogOk;
}
} // namespace

int showOperationElementEditor(eOperationEditorRequest& request)
{
    eCustomAdapter* adapter = adapterOf(request.kind);
    if (!adapter)
        return itemDialogCancel;
    // The kind also picks which settings of the request are edited. Power outputs go to their own
    // editor, and an unknown kind counts as cancelled.
    switch (request.kind) {
    case functionKind:
        return runElementDialog<eFunctionEditorDialog>(request, adapter, request.function,
                                                       &eFunctionEditorDialog::loadFunction,
                                                       &eFunctionEditorDialog::saveFunction);
    case numberKind:
        return runElementDialog<eNumberEditorDialog>(request, adapter, request.number,
                                                     &eNumberEditorDialog::loadNumber,
                                                     &eNumberEditorDialog::saveNumber);
    case outputKind:
        return showOutputEditor(request);
    default:
        return itemDialogCancel;
    }
}
