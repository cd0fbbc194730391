#include "ui/propertygrid/channel_property_pw.h"

#include "ui/propertygrid/property_grid.h"

eChannelPropertyPW::eChannelPropertyPW(const wxString& label, const wxString& text, ePropertyGrid* owner)
    : wxStringProperty(label, wxPG_LABEL, text), grid(owner)
{
}

eChannelPropertyPW::~eChannelPropertyPW() = default;

bool eChannelPropertyPW::OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event)
{
    if (event.GetEventType() == wxEVT_KEY_DOWN) {
        if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_F4 && grid)
            grid->chooseChannelFor(this);
        // The grid re-reads the editor's text after every key.
        return true;
    }
    return wxStringProperty::OnEvent(propgrid, primary, event);
}
