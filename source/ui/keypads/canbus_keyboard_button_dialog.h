#pragma once
// The button dialog of a keypad: the rows of one button element, its key image (the chooser
// behind the image button), rows shown, locked and relabelled by the button type, and the
// state members kept consistent as they are edited.
#include "ui/variables/variables_dialog.h"

#include <cstdint>

class eCanbusKeyboardAdapter;
class eCanbusKeyboardPalette;
class wxBitmapButton;
class wxStaticText;

class eCanbusKeyboardButtonDialog : public eVariablesDialog {
public:
    static constexpr int imageButtonId = 1002;

    eCanbusKeyboardButtonDialog(wxWindow* parent, eCanbusKeyboardAdapter* adapter, eEntryStructure* buttonStructure,
                                int keyboardIndex, int buttonIndex, int32_t buttonData, const wxString& title,
                                const eCanbusKeyboardPalette* palette, uint16_t keypadType);

    void onOk(wxCommandEvent& event) override;
    void onPropertyGridChanged(wxPropertyGridEvent& event) override;
    void updateDependentProperties() override;

    // The row of a member, null without one.
    wxPGProperty* row(const char* member) const;
    wxBitmapButton* imageButton = nullptr;
    wxStaticText* imageLabel = nullptr;

private:
    int32_t raw(const char* member) const;
    void setRaw(const char* member, int32_t value);
    void showPreview(int code);
    void onImageButton(wxCommandEvent& event);
    void onImageButtonKey(wxKeyEvent& event);

    eCanbusKeyboardAdapter* adapter;
    uint8_t keyboardIndex;
    int buttonIndex;
    uint16_t keypadType;
    const eCanbusKeyboardPalette* palette;
};
