#pragma once
// Grid editor of a CAN identifier: a hexadecimal spin control beside a Standard/Extended list.
// One shared instance serves every grid.
#include <wx/propgrid/editors.h>

#include <cstdint>

class wxPropertyGrid;

class wxCanbusIDEditor : public wxPGChoiceEditor {
    wxDECLARE_DYNAMIC_CLASS(wxCanbusIDEditor);

public:
    // Moves the focus between the two controls on Tab / Shift+Tab.
    class PropertyGridPtr : public wxEvtHandler {
    public:
        explicit PropertyGridPtr(wxPropertyGrid* owner) : grid(owner) {}
        void onCharHook(wxKeyEvent& event);
        wxPropertyGrid* grid;
    };

    wxCanbusIDEditor();
    ~wxCanbusIDEditor() override;

    // The shared instance, registered with the toolkit on first use.
    static wxPGEditor* instance();

    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override;
    void UpdateControl(wxPGProperty* property, wxWindow* control) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control, wxEvent& event) const override;
    bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const override;
    void SetControlStringValue(wxPGProperty* property, wxWindow* control, const wxString& text) const override;
    void SetControlIntValue(wxPGProperty* property, wxWindow* control, int value) const override;
    void OnFocus(wxPGProperty* property, wxWindow* control) const override;

    // The value that the controls of the grid's selected row show.
    static uint32_t composedValue(wxPropertyGrid* grid, wxWindow* spin);

private:
    void applyValue(wxPGProperty* property, wxWindow* control, uint32_t value) const;
};
