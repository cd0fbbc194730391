#pragma once
// Editor of palette colour rows: the colour list plus a "..." button that opens the colour editor.
#include <wx/propgrid/editors.h>

class ePGComboBoxEditor : public wxPGChoiceEditor {
    wxDECLARE_DYNAMIC_CLASS(ePGComboBoxEditor);

public:
    ePGComboBoxEditor();
    ~ePGComboBoxEditor() override;

    // The shared instance, registered with the toolkit on first use.
    static wxPGEditor* instance();

    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control, wxEvent& event) const override;
};
