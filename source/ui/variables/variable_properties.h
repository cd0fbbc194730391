#pragma once
// Rows with a text field and a button that hand their edits to their owner: channels (F4 or
// the button: the picker), textures (the selector) and the project password, which is shown
// as bullets and changed only through the owner (keys open the dialog or clear it).
#include "ui/variables/variables_editor.h"

#include <wx/propgrid/props.h>

class eChannelPropertyVE : public wxStringProperty {
public:
    eChannelPropertyVE(const wxString& label, const wxString& name, const wxString& value);
    ~eChannelPropertyVE() override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;

    eIVariablesEditor* editor = nullptr;  // not owned: the owner outlives its rows
};

class eTexturePropertyVE : public wxStringProperty {
public:
    eTexturePropertyVE(const wxString& label, const wxString& name, const wxString& value);
    ~eTexturePropertyVE() override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;

    eIVariablesEditor* editor = nullptr;
};

class ePasswordPropertyVE : public wxStringProperty {
public:
    ePasswordPropertyVE(const wxString& label, const wxString& name, const wxString& value);
    ~ePasswordPropertyVE() override;
    // One U+25CF per character, whatever the flags: the grid never shows the password.
    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;

    eIVariablesEditor* editor = nullptr;
};
