#pragma once
// Channel row: the operand's text with a button (and F4) that opens the channel chooser.
#include <wx/propgrid/props.h>

class ePropertyGrid;

class eChannelPropertyPW : public wxStringProperty {
public:
    eChannelPropertyPW(const wxString& label, const wxString& text, ePropertyGrid* owner);
    ~eChannelPropertyPW() override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;

    ePropertyGrid* grid;
};
