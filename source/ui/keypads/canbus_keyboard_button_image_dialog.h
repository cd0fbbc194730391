#pragma once
// The key-image chooser: the palette's images in the colour picked below them; the chosen
// image's code with its colour.
#include "ui/keypads/canbus_keyboard_button_image_dialog_base.h"

#include <cstdint>

class eCanbusKeyboardPalette;

class eCanbusKeyboardButtonImageDialog : public eCanbusKeyboardButtonImageDialogBase {
public:
    eCanbusKeyboardButtonImageDialog(wxWindow* parent, const eCanbusKeyboardPalette& palette, uint16_t code);
    // The palette's image lists go back to the palette.
    ~eCanbusKeyboardButtonImageDialog() override;

    // The selected image's code plus 1000 x colour; the palette's default without a selection.
    uint16_t getSelectedCode() const;
    uint8_t getColour() const { return colour; }

protected:
    void onImageActivated(wxListEvent& event) override;
    void onColourSelected(wxListEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void fillColours(uint8_t selected, uint8_t count);
    void fillImages(uint16_t code, uint8_t shownColour);
    void confirm();

    const eCanbusKeyboardPalette& palette;
    uint8_t colour = 0;
};
