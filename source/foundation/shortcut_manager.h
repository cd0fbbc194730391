#pragma once
// Keyboard shortcuts of named functions: key code and modifiers per function name. The
// settings file stores them; the main frame installs its defaults. Key codes are the
// toolkit's (letters and digits by their upper-case character, F1 = 340 ...).
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

struct eShortcutBinding {
    wxString name;
    int32_t keyCode = 0;  // 0: a binding to modifiers alone
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

class eShortcutManager {
public:
    // What findByKey gives for a key the system keeps for itself, and for a free key.
    static constexpr int32_t systemKey = 0xFFFF;
    static constexpr int32_t freeKey = -1;

    // The shipped bindings, in their order.
    void installDefaults();
    // Overwrites the first entry of that exact name, or appends one.
    void setBinding(const wxString& name, int32_t keyCode, bool ctrl, bool alt, bool shift);
    // The entry's name; fills the outputs. An index out of range gives "" and zeros.
    wxString getBinding(int32_t index, int32_t& keyCode, bool& ctrl, bool& alt, bool& shift) const;
    bool getBindingByName(const wxString& name, int32_t& keyCode, bool& ctrl, bool& alt, bool& shift) const;
    // Index of the first entry with exactly this key and modifiers, else systemKey or freeKey.
    int32_t findByKey(int32_t keyCode, bool ctrl, bool alt, bool shift) const;
    wxString getKeyText(int32_t index) const;
    // "undefined" for a name not in the table.
    wxString getKeyTextByName(const wxString& name) const;
    bool isShortcut(const wxString& name, int32_t keyCode, bool ctrl, bool alt, bool shift) const;
    // The entry's key and exactly its modifiers are held down now.
    bool isPressed(const wxString& name) const;
    int32_t getCount() const { return entries.getCount(); }
    void clear() { entries.clear(); }
    void assign(const eShortcutManager& other);

    // Display text of a key and its modifiers: "Ctrl+", "Alt+", "Shift+", then the key's name.
    static wxString keyText(int32_t keyCode, bool ctrl, bool alt, bool shift);

private:
    const eShortcutBinding* find(const wxString& name) const;

    eArray<eShortcutBinding> entries;
};

// The live table, and the copy the keys dialog restores on Cancel.
extern eShortcutManager theShortcuts;
extern eShortcutManager theShortcutsBackup;
