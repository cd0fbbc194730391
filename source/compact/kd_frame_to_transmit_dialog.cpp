/*
 * Lets the user edit one transmit entry held as a private copy. Data bytes go into the copy while
 * they are typed, the other settings only in onOk, and the caller reads the result through
 * getEntry. Fields are rewritten with ChangeValue, which sends no text event, so a handler that
 * corrects its field does not start itself again. The length and the remote flag together decide
 * which byte fields are visible.
 */
#include "compact/kd_frame_to_transmit_dialog.h"

#include "foundation/dialog_sizing.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

const wxString eKDFrameToTransmitDialog::promptName = "frameToTransmit";

wxBEGIN_EVENT_TABLE(eKDFrameToTransmitDialog, eKDFrameToTransmitDialogBase)
    EVT_CHILD_FOCUS(eKDFrameToTransmitDialog::onChildFocus)
wxEND_EVENT_TABLE()

namespace {

bool isHexDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

wxString keepHexDigits(const wxString& text)
{
    wxString digits;
    for (wxUniChar c : text)
        if (isHexDigit(c))
            digits += c;
    return digits;
}

uint32_t readHexText(const wxString& text)
{
    if (text.empty())
        return 0;
    uint64_t value = 0;
    for (wxUniChar c : text) {
        if (!isHexDigit(c))
            return 0;
        const int digit = (c >= '0' && c <= '9') ? int(c - '0') : (c >= 'a' ? int(c - 'a') + 10 : int(c - 'A') + 10);
        // Each digit shifts the value by four bits: "1F" gives 1, then 16 + 15 = 31. The mask
        // keeps the low 32 bits, so of nine digits the first would drop out.
        value = ((value << 4) | unsigned(digit)) & 0xFFFFFFFFull;  // the fields hold at most 8 digits
    }
    return uint32_t(value);
}

eKDFrameToTransmitDialog::eKDFrameToTransmitDialog(wxWindow* parent, const eKDFrameEntry& source)
    : eKDFrameToTransmitDialogBase(parent, wxID_ANY, "Edit transmit CAN frame"), entry(source)
{
    okButton->SetDefault();
    layoutGeneratedDialog(this, true);
    idField->Bind(wxEVT_CHAR, &eKDFrameToTransmitDialog::onHexChar, this);
    for (wxTextCtrl* field : dataField)
        field->Bind(wxEVT_CHAR, &eKDFrameToTransmitDialog::onHexChar, this);

    idField->ChangeValue(formatHexId(entry.id));
    extendedCheck->SetValue(isExtendedId(entry.id));
    for (int i = 0; i < 8; ++i)
        dataField[i]->ChangeValue(wxString::Format("%02X", unsigned(entry.data[i])));
    lengthSpin->SetValue(entry.length > 8 ? 8 : entry.length);
    remoteCheck->SetValue(entry.remote != 0);
    if (entry.cyclic)
        cycleRadio->SetValue(true);
    else
        manualRadio->SetValue(true);
    pausedCheck->SetValue(entry.paused != 0);
    commentField->ChangeValue(entry.comment);
    frequencySpin->SetValue(entry.frequency);
    // Setting the radio buttons in code raises no event, so the states that onCycle and onManual
    // would set are applied by hand.
    pausedCheck->Enable(entry.cyclic == 1);
    frequencySpin->Enable(entry.cyclic == 1);
    updateDataFields();
}

void eKDFrameToTransmitDialog::onHexChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == 1) {  // Ctrl+A
        if (auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject()))
            field->SelectAll();
        event.Skip();
        return;
    }
    // The limit keeps special keys, whose codes lie above the characters, out of the digit test. A
    // key for which Skip is not called is swallowed and never reaches the field.
    const bool hex = key < 128 && isHexDigit(wxUniChar(key));
    const bool editing = key == WXK_BACK || key == WXK_DELETE || (key >= WXK_END && key <= WXK_DOWN) ||
                         key == WXK_TAB || key == WXK_RETURN || key == WXK_ESCAPE;
    if (hex || editing)
        event.Skip();
}

void eKDFrameToTransmitDialog::onIdText(wxCommandEvent&)
{
    // Pasted text passes no character filter.
    const wxString text = idField->GetValue();
    const wxString digits = keepHexDigits(text);
    if (digits != text) {
        // Dropping characters shortens the text, so the caret is held to its new end.
        const long at = idField->GetInsertionPoint();
        idField->ChangeValue(digits);
        idField->SetInsertionPoint(std::min<long>(at, long(digits.length())));
    }
    // Eleven bits reach up to 7FF: "7FF" leaves the box alone, while "800" or any four digits tick
    // it. The box is never cleared here.
    if (digits.length() > 3 || (digits.length() == 3 && digits[0] > '7')) {
        if (!extendedCheck->GetValue())
            extendedCheck->SetValue(true);
    }
}

void eKDFrameToTransmitDialog::onExtended(wxCommandEvent&)
{
    const uint32_t value = readHexText(idField->GetValue());
    // Ticking keeps 29 bits and adds the flag; clearing keeps 11 bits, so 18FF1234 shrinks to 234.
    if (extendedCheck->GetValue())
        idField->ChangeValue(formatHexId((value & 0x1FFFFFFFu) | extendedIdFlag));
    else
        idField->ChangeValue(formatHexId(value & 0x7FFu));
}

void eKDFrameToTransmitDialog::onDataText(wxCommandEvent& event)
{
    const int index = event.GetId() - idData0;
    if (index < 0 || index >= 8)
        return;
    wxTextCtrl* field = dataField[index];
    wxString text = field->GetValue();
    const wxString digits = keepHexDigits(text);
    if (digits != text) {
        field->ChangeValue(digits);
        field->SetInsertionPointEnd();
        text = digits;
    }
    // Stored before the focus moves, because onChildFocus rewrites all eight fields from the
    // entry.
    entry.data[index] = uint8_t(readHexText(text));
    // The second digit completes a byte and moves the focus on: to the next byte, or after the
    // last one in use to the chosen activation button.
    if (text.length() != 2)
        return;
    if (index + 1 == lengthSpin->GetValue()) {
        if (cycleRadio->GetValue())
            cycleRadio->SetFocus();
        else
            manualRadio->SetFocus();
    } else if (index + 1 < 8) {
        dataField[index + 1]->SetFocus();
        dataField[index + 1]->SelectAll();
    }
}

void eKDFrameToTransmitDialog::onChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    // A byte left with one digit is completed here, "5" becoming "05", and an emptied one becomes
    // "00".
    for (int i = 0; i < 8; ++i)
        dataField[i]->ChangeValue(wxString::Format("%02X", unsigned(entry.data[i])));
    for (wxTextCtrl* field : dataField)
        if (event.GetWindow() == field)
            field->SelectAll();
}

void eKDFrameToTransmitDialog::onLengthSpin(wxSpinEvent&)
{
    updateDataFields();
}

void eKDFrameToTransmitDialog::onLengthText(wxCommandEvent&)
{
    updateDataFields();
}

void eKDFrameToTransmitDialog::onRemoteRequest(wxCommandEvent&)
{
    updateDataFields();
}

void eKDFrameToTransmitDialog::updateDataFields()
{
    // A remote frame carries no data, so all byte fields are hidden; the typed bytes stay in the
    // entry.
    const int n = remoteCheck->GetValue() ? 0 : lengthSpin->GetValue();
    dataLabel->Show(n > 0);
    for (int i = 0; i < 8; ++i) {
        dataField[i]->Show(i < n);
        byteNumber[i]->Show(i < n);
    }
    Layout();
}

void eKDFrameToTransmitDialog::onCycle(wxCommandEvent&)
{
    pausedCheck->Enable(true);
    frequencySpin->Enable(true);
}

void eKDFrameToTransmitDialog::onManual(wxCommandEvent&)
{
    pausedCheck->Enable(false);
    frequencySpin->Enable(false);
}

void eKDFrameToTransmitDialog::endWith(int code)
{
    // EndDialog also ends a dialog that a test drives without a modal loop.
    SetReturnCode(code);
    EndDialog(code);
}

void eKDFrameToTransmitDialog::onCancel(wxCommandEvent&)
{
    endWith(wxID_CANCEL);
}

void eKDFrameToTransmitDialog::onOk(wxCommandEvent&)
{
    const uint32_t value = readHexText(idField->GetValue());
    // Masked again, since the typed number can exceed the range the box stands for: FFFFFFFF
    // becomes 1FFFFFFF when ticked and 7FF when not.
    entry.id = extendedCheck->GetValue() ? ((value & 0x1FFFFFFFu) | extendedIdFlag) : (value & 0x7FFu);
    entry.length = uint8_t(lengthSpin->GetValue());
    entry.remote = remoteCheck->GetValue() ? 1 : 0;
    entry.frequency = uint8_t(frequencySpin->GetValue());
    entry.cyclic = cycleRadio->GetValue() ? 1 : 0;
    entry.paused = pausedCheck->GetValue() ? 1 : 0;
    // Only an entry that is both cyclic and paused is disabled; on a manual entry the paused mark
    // does not affect this flag.
    entry.enabled = (entry.cyclic && entry.paused) ? 0 : 1;
    entry.comment = commentField->GetValue();
    endWith(wxID_OK);
}
