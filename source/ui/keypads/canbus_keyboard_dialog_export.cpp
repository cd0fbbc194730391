// The keypad dialog's export group and its ".canx" file.
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/canx_keypad_writer.h"
#include "model/projectitems/keypad_types.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/folders.h"
#include "ui/keypads/canbus_keyboard_dialog.h"

#include <wx/app.h>
#include <wx/filedlg.h>

// Makes the group's other controls follow the check box. It reads the box and not the event, so
// the outcome depends on the form's state alone, and it stores nothing in the keypad element.
void eCanbusKeyboardDialog::onExportEnabled(wxCommandEvent&)
{
    const bool on = exportCheck->GetValue();
    exportBusChoice->Enable(on);
    exportIdSpin->Enable(on);
    frequencySpin->Enable(on);
    saveCanxButton->Enable(on);
}

void eCanbusKeyboardDialog::onSaveCanx(wxCommandEvent&)
{
    // Checked before a path is asked for, since saveCANXFile does no validation of its own.
    if (!validateKeyboard())
        return;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const wxString path =
        thePrompt().fileDialog("Save CANX file", eFolders::documentsFolder() + "/KestrelDesk/", nameText->GetValue(),
                               "CAN Export file (*.canx)|*.canx", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, main ? main : this);
    // An empty path means the file dialog was cancelled.
    if (path.empty())
        return;
    // The result can be dropped here because saveCANXFile tells the user about a failure itself.
    saveCANXFile(path);
}

bool eCanbusKeyboardDialog::saveCANXFile(const wxString& path)
{
    eCanxKeypad k;
    k.name = nameText->GetValue();
    k.type = selectedType();
    // What the keypad element holds, not the controls' unsaved values.
    k.exportCanbusId = uint32_t(keypadRaw("exportCanbusID"));
    k.exportBus = keypadRaw("exportCanifChannel");
    k.exportFrequency = keypadRaw("exportFrequency");
    // All twenty positions are passed on whatever the type, so an entry's index in the list equals
    // its button number.
    for (int b = 0; b < cells; b++) {
        const uint32_t slot = buttonSlot(b);
        k.buttons.push_back({adapter->getButtonNameAt(slot), adapter->getButtonTypeAt(slot),
                             adapter->getButtonFirstStateAt(slot), adapter->getButtonLastStateAt(slot)});
    }
    const bool saved = writeCanxKeypadFile(k, path);
    if (!saved)
        thePrompt().messageBox(wxString::Format("Unable to save CANX file '%s'.", path), productTitle,
                               wxOK | wxICON_ERROR, this);
    return saved;
}
