#pragma once
// Grid row of a CAN identifier with its frame format: the value is the 32-bit identifier
// (bit 29 for extended), the two items say Standard or Extended.
#include <wx/propgrid/props.h>

#include <cstdint>

class wxCanbusIDProperty : public wxEnumProperty {
public:
    wxCanbusIDProperty(const wxString& label, const wxString& name, uint32_t identifier);
    ~wxCanbusIDProperty() override;

    wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
    void OnSetValue() override;
    bool ValidateValue(wxVariant& value, wxPGValidationInfo& validationInfo) const override;
    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
    bool IntToValue(wxVariant& variant, int number, int argFlags = 0) const override;
    const wxPGEditor* DoGetEditorClass() const override;

    uint32_t identifier() const;
    // The "Precision" attribute, clamped to the identifier's width.
    int precision() const;
};
