#include "ui/variables/variable_properties.h"

#include "model/memorymap/variable_rows.h"

#include <functional>

void eIVariablesEditor::editChannel(wxPGProperty*) {}
void eIVariablesEditor::editPassword(wxPGProperty*, bool, uint16_t) {}
void eIVariablesEditor::editTexture(wxPGProperty*) {}

namespace {
// F4 runs the edit; every key-down is the row's, so that the grid re-reads the typed text.
bool f4Edit(wxEvent& event, const std::function<void()>& edit)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return false;
    if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_F4)
        edit();
    return true;
}
} // namespace

eChannelPropertyVE::eChannelPropertyVE(const wxString& label, const wxString& name, const wxString& value)
    : wxStringProperty(label, name, value)
{
}

eChannelPropertyVE::~eChannelPropertyVE() = default;

bool eChannelPropertyVE::OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event)
{
    if (f4Edit(event, [this] {
            if (editor)
                editor->editChannel(this);
        }))
        return true;
    // The button is the owner's: an unhandled click goes to it as the grid's button event.
    return false;
}

eTexturePropertyVE::eTexturePropertyVE(const wxString& label, const wxString& name, const wxString& value)
    : wxStringProperty(label, name, value)
{
}

eTexturePropertyVE::~eTexturePropertyVE() = default;

bool eTexturePropertyVE::OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event)
{
    if (f4Edit(event, [this] {
            if (editor)
                editor->editTexture(this);
        }))
        return true;
    // The button is the owner's: an unhandled click goes to it as the grid's button event.
    return false;
}

ePasswordPropertyVE::ePasswordPropertyVE(const wxString& label, const wxString& name, const wxString& value)
    : wxStringProperty(label, name, value)
{
}

ePasswordPropertyVE::~ePasswordPropertyVE() = default;

wxString ePasswordPropertyVE::ValueToString(wxVariant& value, int) const { return maskedPassword(value.GetString()); }

bool ePasswordPropertyVE::OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_CHAR)
        // The button is the owner's: an unhandled click goes to it as the grid's button event.
    return false;
    const auto& key = static_cast<wxKeyEvent&>(event);
    const ePasswordKey what = type == wxEVT_KEY_DOWN ? passwordKeyDown(key.GetKeyCode())
                                                     : passwordCharacter(key.GetKeyCode(), uint32_t(key.GetUnicodeKey()));
    if (what.action != ePasswordKeyAction::ignore && editor)
        editor->editPassword(this, what.action == ePasswordKeyAction::clear, what.firstCharacter);
    return true;
}
