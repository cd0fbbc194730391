#include "foundation/shortcut_manager.h"

eShortcutManager theShortcuts;

wxString eShortcutManager::getShortcut(int32_t index, int32_t& keyCode, bool& ctrl, bool& alt, bool& shift) const
{
    if (index < 0 || index >= entries.getCount()) {
        keyCode = 0;
        ctrl = alt = shift = false;
        return wxString();
    }
    const eShortcutEntry& e = entries[index];
    keyCode = e.keyCode;
    ctrl = e.ctrl;
    alt = e.alt;
    shift = e.shift;
    return e.name;
}

void eShortcutManager::setShortcut(const wxString& name, int32_t keyCode, bool ctrl, bool alt, bool shift)
{
    for (eShortcutEntry& e : entries) {
        if (e.name == name) {
            e.keyCode = keyCode;
            e.ctrl = ctrl;
            e.alt = alt;
            e.shift = shift;
            return;
        }
    }
    entries.add(eShortcutEntry{name, keyCode, ctrl, alt, shift});
}
