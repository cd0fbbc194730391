#pragma once
// Keyboard shortcuts of named functions: key code and modifiers per function name. The
// settings file stores them; the main frame installs its defaults.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

struct eShortcutEntry {
    wxString name;
    int32_t keyCode = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

class eShortcutManager {
public:
    // The entry's name; fills the outputs. An index out of range gives "" and zeros.
    wxString getShortcut(int32_t index, int32_t& keyCode, bool& ctrl, bool& alt, bool& shift) const;
    // Overwrites the entry of that exact name, or appends one.
    void setShortcut(const wxString& name, int32_t keyCode, bool ctrl, bool alt, bool shift);
    int32_t getCount() const { return entries.getCount(); }
    void clear() { entries.clear(); }
    // The program's own bindings, before the settings file is read. not built yet: the
    // table holds only what the settings file gives.
    void installDefaults() {}

private:
    eArray<eShortcutEntry> entries;
};

extern eShortcutManager theShortcuts;
