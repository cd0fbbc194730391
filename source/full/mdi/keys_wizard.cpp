/*
 * Runs the shortcut editor on a two-row property grid, one row for the function and one for its
 * key. Assign starts a capture, during which onKeyDown feeds keys to handleKey, and handleKey
 * writes an accepted combination straight into theShortcuts. The constructor fills
 * theShortcutsBackup, so onCancel can undo those writes, while onOk only has to save the
 * configuration.
 */
#include "full/mdi/keys_wizard.h"

#include "foundation/configuration.h"
#include "foundation/shortcut_manager.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

eKeysWizard::eKeysWizard(wxWindow* parent, const wxString& title)
    : ePropertyWindow(parent, title, 1), functionRow(std::make_unique<ePropertyDescriptor>()),
      shortcutRow(std::make_unique<ePropertyDescriptor>())
{
    ePropertyChoiceList choices;
    // The loop index is both the choice's value and the shortcut number, so selectedFunction can
    // be handed to theShortcuts without a lookup.
    for (int32_t i = 0; i < theShortcuts.getCount(); ++i) {
        int32_t key = 0;
        bool ctrl = false, alt = false, shift = false;
        const wxString name = theShortcuts.getBinding(i, key, ctrl, alt, shift);
        functionChoices.add(eFunctionChoice{name, i});
        appendPropertyChoice(choices, ePropertyChoice{name, i});
    }
    selectedFunction = 0;
    capturing = false;

    functionRow->initEnum("Function", choices, &selectedFunction);
    addProperty(functionRow.get(), wxColour(233, 255, 164));
    shortcutRow->initText("Shortcut", theShortcuts.getKeyText(selectedFunction), true, nullptr, -1);
    addProperty(shortcutRow.get(), *wxWHITE);

    // The dialog's own key events reach onKeyDown through the event table.
    for (wxWindow* child : GetChildren())
        connectKeyEvents(child);
    // Escape must reach onKeyDown instead of closing the dialog.
    SetEscapeId(wxID_NONE);
    theShortcutsBackup.assign(theShortcuts);
}

eKeysWizard::~eKeysWizard()
{
    // The grid goes before the rows it points at.
    clearProperties();
}

void eKeysWizard::showShortcut(const wxString& text)
{
    shortcutRow->text = text;
    setPropertyText(shortcutRow.get());
}

void eKeysWizard::endCapture()
{
    capturing = false;
    grid->Enable(true);
}

void eKeysWizard::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    // The base class handles the change first; the key text is then fetched for whatever
    // selectedFunction holds afterwards.
    ePropertyWindow::onPropertyChanged(descriptor);
    showShortcut(theShortcuts.getKeyText(selectedFunction));
}

void eKeysWizard::onAssign(wxCommandEvent&)
{
    // While the grid is disabled, the function cannot be switched there in the middle of a
    // capture; endCapture enables it again.
    grid->Enable(false);
    grid->SetBackgroundColour(wxColour(64, 64, 64));
    capturing = true;
    showShortcut("Press new key seqence");
    SetFocus();
}

bool eKeysWizard::handleKey(int keyCode, bool ctrl, bool alt, bool shift)
{
    // During a capture Escape puts the stored key text back and leaves the dialog open. Otherwise
    // it ends the dialog without going through onCancel, so the backup is not copied back.
    if (keyCode == WXK_ESCAPE) {
        if (capturing) {
            showShortcut(theShortcuts.getKeyText(selectedFunction));
            endCapture();
        } else {
            uiEndModal(*this, 0);
        }
        return true;
    }
    if (!capturing)
        return false;
    switch (keyCode) {
    case WXK_BACK:
    case WXK_PAUSE:
    case WXK_CAPITAL:
    case WXK_EXECUTE:
    case WXK_NUMLOCK:
        return true;
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_CONTROL:
        // A modifier pressed alone is stored as key 0 with its modifier states, and the capture
        // goes on. For Ctrl+K, the Ctrl press writes key 0 with ctrl, then K writes the full
        // combination and ends the capture.
        keyCode = 0;
        break;
    default:
        break;
    }
    const int32_t used = theShortcuts.findByKey(keyCode, ctrl, alt, shift);
    // The function's own current combination counts as free, so pressing it again is accepted
    // instead of being reported as taken.
    if (used == eShortcutManager::freeKey || used == selectedFunction) {
        int32_t oldKey = 0;
        bool c = false, a = false, s = false;
        // Fetched for the name alone, because setBinding addresses the entry by name; the old key
        // values are dropped.
        const wxString name = theShortcuts.getBinding(selectedFunction, oldKey, c, a, s);
        theShortcuts.setBinding(name, keyCode, ctrl, alt, shift);
        showShortcut(theShortcuts.getKeyText(selectedFunction));
        if (keyCode != 0)
            endCapture();
    } else {
        int32_t k = 0;
        bool c = false, a = false, s = false;
        const wxString owner =
            used == eShortcutManager::systemKey ? wxString("system function") : theShortcuts.getBinding(used, k, c, a, s);
        // The capture stays open after a clash, so another combination can be pressed at once.
        showShortcut("Already used for " + owner);
    }
    return true;
}

void eKeysWizard::onKeyDown(wxKeyEvent& event)
{
    if (handleKey(event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown()))
        event.Skip();
}

void eKeysWizard::onOk(wxCommandEvent& event)
{
    theConfiguration.save();
    ePropertyWindow::onOk(event);
}

void eKeysWizard::onCancel(wxCommandEvent& event)
{
    theShortcuts.assign(theShortcutsBackup);
    ePropertyWindow::onCancel(event);
}

void showKeysWizard(wxWindow* parent)
{
    eKeysWizard wizard(parent, "Customize keys");
    wizard.runModal(450, -1);
}
