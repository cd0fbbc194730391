/*
 * Lets the user pick a key image and, where the palette has several, a colour, and joins the two
 * as image code plus 1000 times colour. The constructor splits the incoming code the same way to
 * preselect both lists. The image choice lives only in the list's selection, while the colour is
 * kept in a field, so getSelectedCode must be called while the dialog still exists. The palette is
 * held by reference and has to outlive the dialog.
 */
#include "ui/keypads/canbus_keyboard_button_image_dialog.h"

#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/window_utilities.h"
#include "ui/keypads/keypad_palettes.h"

eCanbusKeyboardButtonImageDialog::eCanbusKeyboardButtonImageDialog(wxWindow* parent,
                                                                   const eCanbusKeyboardPalette& p, uint16_t code)
    : eCanbusKeyboardButtonImageDialogBase(parent), palette(p)
{
    SetIcon(theIconRegistry.getIcon("kvq_keyboardButton"));
    okButton->SetDefault();
    const uint8_t n = palette.getColourCount();
    // With fewer than two colours the code is not split and is looked up whole.
    if (n < 2) {
        colourList->Hide();
        colour = 0;
    } else {
        // With three colours, 2016 gives colour 2 and image 16; 5016 names no existing colour and
        // falls back to colour 0, still with image 16.
        colour = code / 1000 < n ? uint8_t(code / 1000) : 0;
        fillColours(colour, n);
        code = code % 1000;
    }
    fillImages(code, colour);
    Layout();
}

eCanbusKeyboardButtonImageDialog::~eCanbusKeyboardButtonImageDialog()
{
    // The lists are detached while the controls still exist; the base classes destroy them later.
    imageList->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    imageList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    colourList->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    colourList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

void eCanbusKeyboardButtonImageDialog::fillColours(uint8_t selected, uint8_t count)
{
    colourList->SetImageList(palette.getColourImageList(), wxIMAGE_LIST_NORMAL);
    colourList->SetImageList(palette.getColourImageList(), wxIMAGE_LIST_SMALL);
    setListIconSpacing(colourList, 56, 50);
    for (int i = 0; i < count; i++) {
        const long item = colourList->InsertItem(i, wxEmptyString, i);
        colourList->SetItemData(item, i);
    }
    // Selecting can raise the selection event, whose handler sets the same colour again and does
    // no harm.
    colourList->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    colourList->EnsureVisible(selected);
}

void eCanbusKeyboardButtonImageDialog::fillImages(uint16_t code, uint8_t shownColour)
{
    imageList->SetImageList(palette.getImageList(shownColour), wxIMAGE_LIST_NORMAL);
    imageList->SetImageList(palette.getImageList(shownColour), wxIMAGE_LIST_SMALL);
    setListIconSpacing(imageList, 74, 64);
    long remembered = -1;
    const uint16_t count = palette.getImageCount();
    for (uint16_t p = 0; p < count; p++) {
        const long item = imageList->InsertItem(p, palette.getImageName(p), p);
        // The row keeps the palette's code, since its position in the list need not equal it.
        imageList->SetItemData(item, palette.getImageCode(p));
        if (palette.getImageCode(p) == code)
            remembered = item;
    }
    // A code the palette lacks leaves nothing selected, and confirm then asks for an image.
    if (remembered >= 0) {
        imageList->SetItemState(remembered, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        imageList->EnsureVisible(remembered);
    }
}

void eCanbusKeyboardButtonImageDialog::onColourSelected(wxListEvent&)
{
    const int selected = getFirstSelectedListItem(colourList);
    if (selected < 0 || selected >= palette.getColourCount())
        return;
    colour = uint8_t(selected);
    // Only the pictures are exchanged; the items and the selection stay, as each item keeps its
    // picture index in every colour.
    imageList->SetImageList(palette.getImageList(colour), wxIMAGE_LIST_NORMAL);
    imageList->SetImageList(palette.getImageList(colour), wxIMAGE_LIST_SMALL);
    imageList->Refresh();
}

void eCanbusKeyboardButtonImageDialog::confirm()
{
    // Double click and OK both end here, so neither can close the dialog with OK without an image.
    if (getFirstSelectedListItem(imageList) >= 0) {
        EndModal(wxID_OK);
        return;
    }
    thePrompt().messageBox("Please select image.", productTitle, wxOK | wxCENTRE, this);
}

void eCanbusKeyboardButtonImageDialog::onImageActivated(wxListEvent&) { confirm(); }

void eCanbusKeyboardButtonImageDialog::onOk(wxCommandEvent&) { confirm(); }

uint16_t eCanbusKeyboardButtonImageDialog::getSelectedCode() const
{
    const int selected = getFirstSelectedListItem(imageList);
    if (selected < 0)
        return palette.getDefaultCode();
    return uint16_t(imageList->GetItemData(selected) + 1000u * colour);
}
