#pragma once
// Folder variables/: the rows every parameter editor shares (channel, texture and password
// rows with buttons, the colour row that keeps alpha), how a variable becomes one of them,
// and the password dialog.
// The owner of variable rows with buttons: the rows ask it to do their edits. Each operation
// does nothing by default, so an owner overrides only those its rows need.
#include <cstdint>

class wxPGProperty;

class eIVariablesEditor {
public:
    virtual ~eIVariablesEditor() = default;
    virtual void editChannel(wxPGProperty* row);
    // clear: an empty password without a dialog; character: typed first, 0 for none.
    virtual void editPassword(wxPGProperty* row, bool clear, uint16_t character);
    virtual void editTexture(wxPGProperty* row);
};
