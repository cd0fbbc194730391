/*
 * Edits an enumeration in two levels: the list dialog holds a working copy, and the item dialog
 * changes one row of it. Row k of the list shows item k, and the row after the last item is the
 * default one, so each change to the items must be repeated in the list at the same index. Name
 * and bit field flag stay in their controls until workingCopy collects them. showEnumerationDialog
 * loads the copy, runs the dialog and hands the copy back only after OK.
 */
#include "ui/elements/enumeration_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/enumeration_adapter.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/ui_utilities.h"
#include "foundation/window_utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
// Columns count from 1 because column 0 is an empty one of zero width.
constexpr int valueColumn = 1;
constexpr int colourColumn = 2;
constexpr int textColumn = 3;

bool isEnter(const wxKeyEvent& event)
{
    return event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
}

// The channels sit in the upper three bytes, red highest; the lowest byte is dropped. 0xFF800000
// gives red 255, green 128, blue 0.
wxColour pickerColour(uint32_t colour)
{
    return wxColour((unsigned char)(colour >> 24), (unsigned char)(colour >> 16), (unsigned char)(colour >> 8));
}
} // namespace

eEnumerationDialog::eEnumerationDialog(wxWindow* parent, const wxString& title)
    : eEnumerationDialogBase(parent, wxID_ANY, title)
{
    SetIcon(theIconRegistry.getIcon("kvq_enumeration"));
    m_list->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 0);
    // At least as wide as "default" in the toolkit's font, which is wider than the design's.
    const int valueWidth = std::max(int(50 * dpiScaleX), m_list->GetTextExtent("default").x + 12);
    m_list->InsertColumn(valueColumn, "Value", wxLIST_FORMAT_RIGHT, valueWidth);
    m_list->InsertColumn(colourColumn, "Color", wxLIST_FORMAT_LEFT, int(60 * dpiScaleX));
    m_list->InsertColumn(textColumn, "Text", wxLIST_FORMAT_LEFT, int(250 * dpiScaleX));
    m_name->SetMaxLength(30);
    m_list->Bind(wxEVT_KEY_DOWN, &eEnumerationDialog::onListKey, this);
    // Key events do not travel up to the parent window, so each button needs its own binding for
    // Ctrl+Enter.
    for (wxWindow* w : {static_cast<wxWindow*>(m_add), static_cast<wxWindow*>(m_delete),
                        static_cast<wxWindow*>(m_edit), static_cast<wxWindow*>(m_deleteAll)})
        w->Bind(wxEVT_KEY_DOWN, &eEnumerationDialog::onCtrlEnter, this);
    m_name->Bind(wxEVT_KEY_DOWN, &eEnumerationDialog::onNameKey, this);
    m_name->Bind(wxEVT_KILL_FOCUS, &eEnumerationDialog::onNameFocusLost, this);
}

eEnumerationDialog::~eEnumerationDialog() = default;

void eEnumerationDialog::loadEnumeration(eEnumerationAdapter* a, int32_t i, int32_t data, uint16_t firstItem,
                                         uint8_t itemCount, uint16_t limit, bool isNew)
{
    adapter = a;
    element = i;
    elementData = data;
    toolBarHelper.createHelpToolBar(this, adapter, element, true);
    maxItems = limit;
    if (adapter)
        items.load(*adapter, element, firstItem, itemCount, isNew);
    m_name->SetValue(items.name);
    m_bitfield->SetValue(items.bitfield);
    m_list->DeleteAllItems();
    // Appending in index order makes the row number equal the item index, which removeItem and
    // edit depend on.
    for (int k = 0; k < items.count(); k++) {
        const eEnumerationItem& item = items.item(k);
        m_list->InsertItem(k, wxString());
        setRow(k, wxString::Format("%i", int(item.value)), item.colour, item.text);
    }
    appendDefaultRow();
}

void eEnumerationDialog::saveEnumeration(eEnumerationAdapter* a, int32_t i, int32_t, uint16_t firstItem)
{
    if (a)
        workingCopy().save(*a, i, firstItem);
}

eEnumerationItems eEnumerationDialog::workingCopy() const
{
    // The members' own name and flag are those from loading; the controls hold the edited ones, so
    // both are replaced in the copy.
    eEnumerationItems copy = items;
    copy.name = m_name->GetValue();
    copy.bitfield = m_bitfield->GetValue();
    return copy;
}

int eEnumerationDialog::getNameLength() const { return int(m_name->GetValue().length()); }

int eEnumerationDialog::selectedRow() const { return getFirstSelectedListItem(m_list); }

// Fills an existing row; the caller has to insert it first.
void eEnumerationDialog::setRow(long row, const wxString& value, uint32_t colour, const wxString& text)
{
    m_list->SetItem(row, valueColumn, value);
    m_list->SetItem(row, colourColumn, formatColourHex(colour));
    m_list->SetItem(row, textColumn, text);
}

// Call this only once all the items are in the list, since the default row has to stay last.
void eEnumerationDialog::appendDefaultRow()
{
    const long row = m_list->InsertItem(m_list->GetItemCount(), wxString());
    setRow(row, "default", items.defaultColour, items.defaultText);
}

int eEnumerationDialog::insertItem(int16_t value, const wxString& text, uint32_t colour)
{
    // The items choose the row. A negative result means nothing was inserted, and the list is then
    // left alone as well.
    const int row = items.insertItem(value, text, colour);
    if (row < 0)
        return row;
    m_list->InsertItem(row, wxString());
    setRow(row, wxString::Format("%i", int(value)), colour, text);
    return row;
}

void eEnumerationDialog::removeItem(int row)
{
    // Also protects the default row, whose index equals items.count().
    if (row < 0 || row >= items.count())
        return;
    items.removeItem(row);
    m_list->DeleteItem(row);
}

// A row outside the list just clears the selection.
void eEnumerationDialog::selectOnly(int row)
{
    // Starting at -1 makes the search begin with row 0; each pass goes on after the row found
    // before.
    for (long r = -1; (r = m_list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        m_list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(row);
}

// Returns the item dialog's result. The buttons are enabled again for every result, so callers may
// return early on a cancel.
int eEnumerationDialog::runItemDialog(wxDialog& dialog)
{
    m_ok->Disable();
    m_cancel->Disable();
    keepElementDialogOnScreen(dialog);
    const int result = thePrompt().showModal(dialog, "eEnumerationItemDialog");
    m_ok->Enable();
    m_cancel->Enable();
    return result;
}

void eEnumerationDialog::add()
{
    // A full working copy ignores the request without opening the item dialog.
    if (items.isFull())
        return;
    eEnumerationItemDialog dialog(this, "New item", items.proposedValue(), wxString(), enumerationWhite,
                                  enumerationNewItem);
    if (runItemDialog(dialog) != wxID_OK)
        return;
    // The cast loses nothing, as the spin control is limited to the range of int16_t.
    const int row = insertItem(int16_t(dialog.getValue()), dialog.getText(), dialog.getColour());
    selectOnly(row);
    m_list->SetFocus();
}

void eEnumerationDialog::remove()
{
    const int row = selectedRow();
    if (row < 0 || row >= items.count())
        return;
    removeItem(row);
    // The next row has moved up into this index. With three items, removing row 2 selects the
    // default row, which is now row 2.
    selectOnly(row);
}

void eEnumerationDialog::edit()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // With three items, rows 0 to 2 are items and row 3 is the default row.
    const bool defaultRow = row >= items.count();
    // A copy, so the dialog's start values do not depend on the item staying in place.
    const eEnumerationItem shown =
        defaultRow ? eEnumerationItem{0, items.defaultText, items.defaultColour} : items.item(row);
    eEnumerationItemDialog dialog(this, "Edit item", defaultRow ? enumerationDefaultRow : int(shown.value),
                                  shown.text, shown.colour, uint8_t(row));
    if (runItemDialog(dialog) != wxID_OK)
        return;
    // The default row has text and colour but no value, so it is changed in place and never enters
    // the value order.
    if (defaultRow) {
        items.defaultText = dialog.getText();
        items.defaultColour = dialog.getColour();
        setRow(row, "default", items.defaultColour, items.defaultText);
    } else {
        // Out and in again: the item takes its place in the value order.
        removeItem(row);
        insertItem(int16_t(dialog.getValue()), dialog.getText(), dialog.getColour());
    }
    selectOnly(row);
}

// Ends the dialog with OK only if the name is accepted and the items fit; otherwise it stays open
// with the working copy intact. A limit of 10 accepts 10 items and refuses 11.
void eEnumerationDialog::confirm()
{
    if (!validateChannelNameControl(g_adapterManager, adapter, element, m_name, -1, true))
        return;
    if (items.count() > maxItems) {
        showMessageBox("Too many enumerations items in project.", wxOK);
        return;
    }
    EndModal(wxID_OK);
}

void eEnumerationDialog::onItemActivated(wxListEvent&) { edit(); }
void eEnumerationDialog::onAdd(wxCommandEvent&) { add(); }
void eEnumerationDialog::onDelete(wxCommandEvent&) { remove(); }
void eEnumerationDialog::onEdit(wxCommandEvent&) { edit(); }

void eEnumerationDialog::onDeleteAll(wxCommandEvent&)
{
    // This takes the default row away too, so it is added again once the items are gone.
    m_list->DeleteAllItems();
    items.deleteAll();
    appendDefaultRow();
}

// Skipping leaves the closing to wxDialog's own handling of Cancel.
void eEnumerationDialog::onCancel(wxCommandEvent& event) { event.Skip(); }
// The event is not skipped, so wxDialog does not close by itself and confirm can refuse.
void eEnumerationDialog::onOk(wxCommandEvent&) { confirm(); }

void eEnumerationDialog::onListKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        add();
        return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        remove();
        return;
    default:
        break;
    }
    // Ctrl+Enter finishes the whole dialog, plain Enter opens the selected row.
    if (isEnter(event)) {
        if (event.ControlDown())
            confirm();
        else
            edit();
        return;
    }
    // Other keys must reach the list, or moving with the arrow keys would stop working.
    event.Skip();
}

void eEnumerationDialog::onCtrlEnter(wxKeyEvent& event)
{
    if (isEnter(event) && event.ControlDown()) {
        confirm();
        return;
    }
    event.Skip();
}

// Enter is consumed here, so it does not act as a button press; other keys go on to the text
// control.
void eEnumerationDialog::onNameKey(wxKeyEvent& event)
{
    if (!isEnter(event)) {
        event.Skip();
        return;
    }
    if (event.ControlDown())
        confirm();
    else
        selectFirstRowIfNone(true);
}

void eEnumerationDialog::onNameFocusLost(wxFocusEvent& event)
{
    // Focus can also be lost while the dialog is being destroyed, when the list must no longer be
    // used.
    if (!IsBeingDeleted())
        selectFirstRowIfNone(false);
    // The native control needs to see its focus events, so this one is always passed on.
    event.Skip();
}

// Changes nothing, the focus included, if the list is empty or a row is already selected.
void eEnumerationDialog::selectFirstRowIfNone(bool focusList)
{
    if (m_list->GetItemCount() == 0 || selectedRow() >= 0)
        return;
    selectOnly(0);
    if (focusList)
        m_list->SetFocus();
}

int eEnumerationDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    return thePrompt().showModal(*this, "eEnumerationDialog") == wxID_OK ? itemDialogOk : itemDialogCancel;
}

// The value doubles as a marker: enumerationDefaultRow hides the spin control and shows the fixed
// "default" label in its place.
eEnumerationItemDialog::eEnumerationItemDialog(eEnumerationDialog* parent, const wxString& title, int value,
                                               const wxString& text, uint32_t colour, uint8_t row)
    : eEnumerationItemDialogBase(parent, wxID_ANY, title), owner(parent), index(row),
      defaultRow(value == enumerationDefaultRow)
{
    m_text->SetValue(text);
    m_value->SetValue(defaultRow ? 0 : value);
    m_value->Show(!defaultRow);
    m_defaultLabel->Show(defaultRow);
    m_colour->SetColour(pickerColour(colour));
    // Comes after the Show calls, because hidden controls take no room in a sizer.
    layoutGeneratedDialog(this, false);
}

int eEnumerationItemDialog::getValue() const { return m_value->GetValue(); }
wxString eEnumerationItemDialog::getText() const { return m_text->GetValue(); }

// Takes three channels from the picker and lets opaqueColour build the number; an alpha value is
// not read back.
uint32_t eEnumerationItemDialog::getColour() const
{
    const wxColour c = m_colour->GetColour();
    return opaqueColour(c.Red(), c.Green(), c.Blue());
}

void eEnumerationItemDialog::onOk(wxCommandEvent&)
{
    // The default row has no value that could clash. For an item, the row index goes along so that
    // the check knows which row is being edited; a clash keeps the dialog open.
    if (!defaultRow) {
        const int16_t v = int16_t(getValue());
        if (owner && !owner->isValueFree(v, index)) {
            showMessageBox(wxString::Format("Value '%i' already used.", int(v)), wxOK);
            return;
        }
    }
    EndModal(wxID_OK);
}

// Without an adapter the answer is cancel and no dialog opens. request.result is written only
// after OK, so a cancel leaves it as it was.
int showEnumerationDialog(eEnumerationDialogRequest& request)
{
    eEnumerationAdapter* adapter = request.adapter;
    if (!adapter)
        return itemDialogCancel;
    eEnumerationDialog dialog(nullptr, request.title);
    // Clamped before narrowing, since a bare cast would wrap: a first item of 70000 would become
    // 4464 and -1 would become 65535, where the clamp gives 65535 and 0.
    dialog.loadEnumeration(adapter, request.element, adapter->getElementData(request.element),
                           uint16_t(std::clamp(request.first, 0, 0xFFFF)),
                           uint8_t(std::clamp(request.count, 0, enumerationWorkingItems)),
                           uint16_t(std::clamp(request.maxItems, 0, 0xFFFF)), request.isNew);
    const int result = dialog.runElementDialog();
    if (result == itemDialogOk)
        request.result = dialog.workingCopy();
    return result;
}
