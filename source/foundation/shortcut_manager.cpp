#include "foundation/shortcut_manager.h"

#include <wx/utils.h>

#include <dlfcn.h>

eShortcutManager theShortcuts;
eShortcutManager theShortcutsBackup;

namespace {

const struct {
    const char* name;
    int32_t keyCode;
    bool ctrl, alt, shift;
} defaultBindings[] = {
    {"Increase value", 61, false, false, false},
    {"Increase value fine", 61, false, true, false},
    {"Increase value coarse", 61, false, false, true},
    {"Decrease value", 45, false, false, false},
    {"Decrease value fine", 45, false, true, false},
    {"Decrease value coarse", 45, false, false, true},
    {"Interpolate horizontally", 72, true, false, false},
    {"Interpolate vertically", 76, true, false, false},
    {"Interpolate diagonally", 68, true, false, false},
    {"Toggle follow cursor", 70, false, false, false},
    {"Select all cells", 65, true, false, false},
    {"Toggle log", 32, false, false, false},
    {"Log Zoom In", 81, false, false, false},
    {"Log Zoom Out", 65, false, false, false},
    {"Scope get data", 32, true, false, false},
    {"Toggle automodyfication up", 68, false, false, false},
    {"Autotune VE table cell", 75, false, false, false},
    {"Set log marker", 77, false, false, false},
    {"Equalize selection", 69, false, false, false},
    {"Autotune apply selection 100%", 83, false, false, false},
    {"Autotune apply selection 50%", 83, false, true, false},
};

// Searched in this order.
const struct {
    int32_t keyCode;
    const char* name;
} keyNames[] = {
    {342, "F3"},           {343, "F4"},          {344, "F5"},           {345, "F6"},          {346, "F7"},
    {347, "F8"},           {348, "F9"},          {349, "F10"},          {350, "F11"},         {351, "F12"},
    {312, "END"},          {313, "HOME"},        {366, "PGUP"},         {367, "PGDOWN"},      {127, "DELETE"},
    {322, "INSERT"},       {324, "NUMPAD0"},     {325, "NUMPAD1"},      {326, "NUMPAD2"},     {327, "NUMPAD3"},
    {328, "NUMPAD4"},      {329, "NUMPAD5"},     {330, "NUMPAD6"},      {331, "NUMPAD7"},     {332, "NUMPAD8"},
    {333, "NUMPAD9"},      {387, "MUL"},         {392, "DIV"},          {388, "ADD"},         {390, "SUB"},
    {382, "NUMPAD END"},   {375, "NUMPAD HOME"}, {380, "NUMPAD PGUP"},  {381, "NUMPAD PGDOWN"},
    {385, "NUMPAD DEL"},   {305, "NUMPAD CLR"},  {384, "NUMPAD INSERT"},
};

// The toolkit asks the display for the key state and crashes when there is none (a program
// or test run without a display): ask only when the toolkit opened one.
bool displayOpen()
{
    using eDefaultDisplay = void* (*)();
    static const auto defaultDisplay =
        reinterpret_cast<eDefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    return defaultDisplay && defaultDisplay();
}

} // namespace

void eShortcutManager::installDefaults()
{
    for (const auto& b : defaultBindings)
        setBinding(b.name, b.keyCode, b.ctrl, b.alt, b.shift);
}

const eShortcutBinding* eShortcutManager::find(const wxString& name) const
{
    for (const eShortcutBinding& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

void eShortcutManager::setBinding(const wxString& name, int32_t keyCode, bool ctrl, bool alt, bool shift)
{
    for (eShortcutBinding& e : entries) {
        if (e.name == name) {
            e.keyCode = keyCode;
            e.ctrl = ctrl;
            e.alt = alt;
            e.shift = shift;
            return;
        }
    }
    entries.add(eShortcutBinding{name, keyCode, ctrl, alt, shift});
}

wxString eShortcutManager::getBinding(int32_t index, int32_t& keyCode, bool& ctrl, bool& alt, bool& shift) const
{
    if (index < 0 || index >= entries.getCount()) {
        keyCode = 0;
        ctrl = alt = shift = false;
        return wxString();
    }
    const eShortcutBinding& e = entries[index];
    keyCode = e.keyCode;
    ctrl = e.ctrl;
    alt = e.alt;
    shift = e.shift;
    return e.name;
}

bool eShortcutManager::getBindingByName(const wxString& name, int32_t& keyCode, bool& ctrl, bool& alt,
                                        bool& shift) const
{
    const eShortcutBinding* e = find(name);
    if (!e)
        return false;
    keyCode = e->keyCode;
    ctrl = e->ctrl;
    alt = e->alt;
    shift = e->shift;
    return true;
}

int32_t eShortcutManager::findByKey(int32_t keyCode, bool ctrl, bool alt, bool shift) const
{
    for (int32_t i = 0; i < entries.getCount(); ++i) {
        const eShortcutBinding& e = entries[i];
        if (e.keyCode == keyCode && e.ctrl == ctrl && e.alt == alt && e.shift == shift)
            return i;
    }
    if (keyCode >= '0' && keyCode <= '9' && !ctrl && !alt && !shift)
        return systemKey;
    if (keyCode == 340 || keyCode == 341)
        return systemKey;
    return freeKey;
}

wxString eShortcutManager::keyText(int32_t keyCode, bool ctrl, bool alt, bool shift)
{
    wxString text;
    if (ctrl)
        text += "Ctrl+";
    if (alt)
        text += "Alt+";
    if (shift)
        text += "Shift+";
    for (const auto& k : keyNames)
        if (k.keyCode == keyCode)
            return text + k.name;
    // Codes 128 to 254 are ISO-8859-1 characters, which are their own Unicode code points.
    if (keyCode >= 8 && keyCode <= 254)
        text += wxUniChar(static_cast<unsigned>(keyCode));
    return text;
}

wxString eShortcutManager::getKeyText(int32_t index) const
{
    if (index < 0 || index >= entries.getCount())
        return wxString();
    const eShortcutBinding& e = entries[index];
    return keyText(e.keyCode, e.ctrl, e.alt, e.shift);
}

wxString eShortcutManager::getKeyTextByName(const wxString& name) const
{
    const eShortcutBinding* e = find(name);
    return e ? keyText(e->keyCode, e->ctrl, e->alt, e->shift) : wxString("undefined");
}

bool eShortcutManager::isShortcut(const wxString& name, int32_t keyCode, bool ctrl, bool alt, bool shift) const
{
    const eShortcutBinding* e = find(name);
    return e && e->keyCode == keyCode && e->ctrl == ctrl && e->alt == alt && e->shift == shift;
}

bool eShortcutManager::isPressed(const wxString& name) const
{
    const eShortcutBinding* e = find(name);
    if (!e || !displayOpen())
        return false;
    // A binding to modifiers alone has no key to be held.
    if (e->keyCode != 0 && !wxGetKeyState(static_cast<wxKeyCode>(e->keyCode)))
        return false;
    return wxGetKeyState(WXK_CONTROL) == e->ctrl && wxGetKeyState(WXK_ALT) == e->alt &&
           wxGetKeyState(WXK_SHIFT) == e->shift;
}

void eShortcutManager::assign(const eShortcutManager& other)
{
    if (&other == this)
        return;
    entries.clear();
    for (const eShortcutBinding& e : other.entries)
        entries.add(e);
}
