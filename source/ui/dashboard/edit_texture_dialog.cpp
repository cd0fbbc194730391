/*
 * Lets the user pick a picture, converts it to a texture format and shows the outcome before it is
 * accepted. The property rows are bound to the dialog's fields, and changes arrive in
 * onPropertyChanged, which adjusts dependent rows and then calls updatePreview. loaded keeps the
 * picture as read, while result is derived from it by resize or copy. updatePreview also sets
 * neededBytes, which onOk compares with the room in the bank. Icons use the same dialog with a
 * fixed size of 64 x 64 and a fixed format.
 */
#include "ui/dashboard/edit_texture_dialog.h"

#include "model/dashboard/texture_editor_model.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/button.h>

#include <vector>

namespace {

ePropertyChoiceList choices(std::initializer_list<ePropertyChoice> items)
{
    ePropertyChoiceList list;
    for (const ePropertyChoice& c : items)
        appendPropertyChoice(list, c);
    return list;
}

const wxString imageWildcard = "Image file (*.png;*.jpg;*.bmp)|*.png;*.jpg;*.bmp";

wxImageResizeQuality qualityOf(int32_t q)
{
    switch (q) {
    case 0: return wxIMAGE_QUALITY_NEAREST;
    case 1: return wxIMAGE_QUALITY_BILINEAR;
    case 2: return wxIMAGE_QUALITY_BICUBIC;
    case 3: return wxIMAGE_QUALITY_BOX_AVERAGE;
    // Takes 4, listed as Auto, and any value that is not in the list.
    default: return wxIMAGE_QUALITY_HIGH;
    }
}

} // namespace

// The rows receive pointers to the fields below, so the fields have to stay in place as long as
// the rows are used. The new size starts at 200 x 200 for a texture and 64 x 64 for an icon.
eEditTextureDialog::eEditTextureDialog(wxWindow* parent, const wxString& title, bool texture, uint32_t replacedBytes)
    : ePropertyWindow(parent, title, 0), isTexture(texture), newWidth(texture ? 200 : 64), newHeight(texture ? 200 : 64)
{
    // Worked out once, here. The bytes of a texture being replaced are passed in so that its room
    // can be counted.
    availableBytes = availableTextureBytes(g_userTextureBank.textureBytesUsed(), replacedBytes);
    const wxColour cell = *wxWHITE;
    addCategory("General:");
    pathRow.initImageFile(" Image path", &imagePath);
    addProperty(&pathRow, cell);
    // The numbers are the format codes handed to the conversion functions, not positions in the
    // list.
    formatRow.initEnum(" Format",
                       choices({{"A1", 1}, {"A2", 17}, {"A4", 2}, {"A8", 3}, {"Indexed RGBA8", 16}, {"RGB 565", 7},
                                {"RGBA 5551", 0}}),
                       &format);
    addProperty(&formatRow, cell);
    channelRow.initEnum(" Channel", choices({{"Grayscale", 0}, {"Alpha", 1}}), &sourceChannel);
    addProperty(&channelRow, cell);
    infoCategory.initCategory("Info:");
    addProperty(&infoCategory, cell);
    widthRow.initInt(" Width", &width, 0, 65535, 1, false);
    addProperty(&widthRow, cell);
    heightRow.initInt(" Height", &height, 0, 65535, 1, false);
    addProperty(&heightRow, cell);
    alphaRow.initText(" Has alpha", hasAlphaText, true, &hasAlphaText, -1);
    addProperty(&alphaRow, cell);
    resizeCategory.initCategory("Resize:");
    addProperty(&resizeCategory, cell);
    enabledRow.initBool(" Enabled", &resizeEnabled);
    addProperty(&enabledRow, cell);
    constrainRow.initBool(" Constrain proportions", &constrainProportions);
    addProperty(&constrainRow, cell);
    newWidthRow.initInt(" New width", &newWidth, 1, 1024, 1, false);
    addProperty(&newWidthRow, cell);
    newHeightRow.initInt(" New height", &newHeight, 1, 1024, 1, false);
    addProperty(&newHeightRow, cell);
    qualityRow.initEnum(" Quality",
                        choices({{"Nearest", 0}, {"Bilinear", 1}, {"Bicubic", 2}, {"Box average", 3}, {"Auto", 4}}),
                        &resizeQuality);
    addProperty(&qualityRow, cell);
    importCategory.initCategory("Import:");
    addProperty(&importCategory, cell);
    bytesRow.initText(" Texture bytes", bytesText(0), true, nullptr, -1);
    addProperty(&bytesRow, cell);
    bankCategory.initCategory("Bank:");
    addProperty(&bankCategory, cell);
    availableRow.initText(" Available space", bytesText(availableBytes), true, nullptr, -1);
    addProperty(&availableRow, cell);

    if (pathRow.property) {
        grid->SetPropertyAttribute(pathRow.property, wxPG_FILE_WILDCARD, imageWildcard);
        grid->SetPropertyAttribute(pathRow.property, wxPG_FILE_SHOW_FULL_PATH, false);
        grid->SetPropertyAttribute(pathRow.property, wxPG_FILE_DIALOG_TITLE, "Open image file");
    }
    // These rows only report values, so the user may not edit them.
    for (ePropertyDescriptor* d : {&widthRow, &heightRow, &alphaRow, &bytesRow, &availableRow})
        if (d->property)
            grid->SetPropertyReadOnly(d->property, true);
    // Hidden until a picture is loaded, since there is nothing to describe or convert before that.
    // The path row stays visible.
    for (ePropertyDescriptor* d : {&formatRow, &channelRow, &infoCategory, &widthRow, &heightRow, &alphaRow, &bytesRow})
        showProperty(d, false);
    // An icon keeps the initial format 2, listed as A4, and the initial new size; their rows are
    // shown but locked.
    if (!isTexture) {
        enableProperty(&formatRow, false);
        enableProperty(&constrainRow, false);
        enableProperty(&newWidthRow, false);
        enableProperty(&newHeightRow, false);
    }
    for (ePropertyDescriptor* d : {&resizeCategory, &enabledRow, &constrainRow, &newWidthRow, &newHeightRow, &qualityRow})
        showProperty(d, false);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Preview:");
    // The bitmap's parent is the static box itself, as wxWidgets advises for windows inside a
    // wxStaticBoxSizer.
    preview = new wxStaticBitmap(box->GetStaticBox(), wxID_ANY, wxBitmapBundle(wxBitmap(256, 256)));
    preview->SetMinSize(wxSize(256, 256));
    box->Add(preview, 0, wxALIGN_CENTER | wxALL, 2);
    mainSizer->Insert(1, box, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxTOP, 5);
    // loadPicture turns it on once a picture has been read, and off again when a later one fails.
    okButton->Enable(false);
    Layout();
}

int eEditTextureDialog::getPreferredHeight() { return ePropertyWindow::getPreferredHeight() + 276; }

// Writes to the grid only. wxPropertyGrid sends no change event for values set by code, so this
// does not lead back into onPropertyChanged; callers assign the bound field themselves.
void eEditTextureDialog::setIntRow(ePropertyDescriptor& row, int32_t value)
{
    if (row.property)
        grid->SetPropertyValue(row.property, long(value));
}

void eEditTextureDialog::setBoolRow(ePropertyDescriptor& row, bool value)
{
    if (row.property)
        grid->SetPropertyValue(row.property, value);
}

void eEditTextureDialog::setTextRow(ePropertyDescriptor& row, const wxString& text)
{
    // The descriptor's own text is updated first, then setPropertyText is called for the row.
    row.text = text;
    setPropertyText(&row);
}

bool eEditTextureDialog::chooseImageFirst()
{
    if (pathRow.property)
        grid->SelectProperty(pathRow.property, true);
    const wxString chosen =
        thePrompt().fileDialog("Open image file", wxString(), wxString(), imageWildcard, wxFD_OPEN, this);
    if (chosen.empty())
        return false;
    imagePath = chosen;
    if (pathRow.property)
        grid->SetPropertyValue(pathRow.property, chosen);
    // Called by hand because SetPropertyValue raises no event; this is what loads the picture and
    // fills the preview.
    onPropertyChanged(&pathRow);
    // The result depends on the path alone. A picture that could not be loaded has been reported
    // by loadPicture already.
    if (imagePath.empty())
        return false;
    if (formatRow.property)
        grid->SelectProperty(formatRow.property, true);
    return true;
}

void eEditTextureDialog::showInfoRows(bool show)
{
    for (ePropertyDescriptor* d : {&infoCategory, &widthRow, &heightRow, &alphaRow, &bytesRow})
        showProperty(d, show);
}

// Reads the file at imagePath and brings the rows in line with it. On failure the dialog goes back
// to its state without a picture and false is returned, which keeps onPropertyChanged from
// updating the preview. On success the caller makes the preview.
bool eEditTextureDialog::loadPicture()
{
    wxImage picture;
    ePictureHeader header;
    const ePictureLoad outcome = loadEditorPicture(imagePath, picture, header);
    if (outcome != ePictureLoad::ok) {
        showProperty(&formatRow, false);
        showProperty(&channelRow, false);
        showInfoRows(false);
        showResizeSwitch(false);
        showResizeRows(false);
        okButton->Enable(false);
        // Both images are emptied: updatePreview stops on an invalid loaded, onOk on an invalid
        // result. Otherwise the previous picture could still be accepted under the new path.
        loaded = wxImage();
        result = wxImage();
        const wxString message =
            outcome == ePictureLoad::tooLarge ? pictureTooLargeText(header.width, header.height) : wxString("File load failed.");
        thePrompt().messageBox(message, productTitle, wxOK | wxICON_WARNING, this);
        return false;
    }
    // Set before the resize rows are handled, because showResizeSwitch reads its size.
    loaded = picture;
    okButton->Enable(true);
    showProperty(&formatRow, true);
    showProperty(&channelRow, usesSourceChannel(uint8_t(format)));
    // Without alpha only the grayscale source (0) makes sense, so an earlier choice of alpha is
    // reset and the row locked.
    if (!loaded.HasAlpha()) {
        sourceChannel = 0;
        if (channelRow.property)
            grid->SetPropertyValue(channelRow.property, long(0));
        enableProperty(&channelRow, false);
    } else {
        enableProperty(&channelRow, true);
    }
    width = loaded.GetWidth();
    height = loaded.GetHeight();
    hasAlphaText = loaded.HasAlpha() ? "Yes" : "No";
    setIntRow(widthRow, width);
    setIntRow(heightRow, height);
    setTextRow(alphaRow, hasAlphaText);
    showInfoRows(true);
    // The new width is kept and the height follows the proportions of the picture just loaded.
    if (isTexture && constrainProportions) {
        newHeight = proportionalHeight(newWidth, width, height);
        setIntRow(newHeightRow, newHeight);
    }
    // The order matters: for icons showResizeSwitch decides resizeEnabled, and showResizeRows
    // reads it.
    showResizeSwitch(true);
    showResizeRows(true);
    return true;
}

// Entry point for edits in the grid and for chooseImageFirst. Branches for rows that affect the
// picture fall through to updatePreview, including the empty one for the channel; other rows
// return early.
void eEditTextureDialog::onPropertyChanged(ePropertyDescriptor* d)
{
    if (d == &pathRow) {
        if (!loadPicture())
            return;
    } else if (d == &formatRow) {
        showProperty(&channelRow, usesSourceChannel(uint8_t(format)));
    } else if (d == &channelRow) {
    } else if (d == &enabledRow) {
        // The argument only permits the rows. They still depend on resizeEnabled, so switching it
        // off hides them.
        showResizeRows(true);
    } else if (d == &constrainRow || d == &newWidthRow || d == &newHeightRow || d == &qualityRow) {
        if (isTexture && resizeEnabled && constrainProportions) {
            // The side just edited wins: a new height changes the width. A new width, or turning
            // the constraint on, changes the height. The quality row changes neither.
            if (d == &newHeightRow) {
                newWidth = proportionalWidth(newHeight, width, height);
                setIntRow(newWidthRow, newWidth);
            } else if (d != &qualityRow) {
                newHeight = proportionalHeight(newWidth, width, height);
                setIntRow(newHeightRow, newHeight);
            }
        }
    } else {
        return;
    }
    updatePreview();
}

void eEditTextureDialog::showResizeSwitch(bool show)
{
    showProperty(&resizeCategory, show);
    showProperty(&enabledRow, show);
    if (show && !isTexture) {
        // An icon has to end up as 64 x 64, so the user has no choice here: a 128 x 128 picture
        // turns the resize on, a 64 x 64 one turns it off.
        resizeEnabled = !(loaded.IsOk() && loaded.GetWidth() == 64 && loaded.GetHeight() == 64);
        enableProperty(&enabledRow, false);
    } else if (isTexture) {
        enableProperty(&enabledRow, true);
    }
    // The field may have been changed just above, so the grid is brought up to date.
    setBoolRow(enabledRow, resizeEnabled);
}

void eEditTextureDialog::showResizeRows(bool show)
{
    // Proportions can only be constrained for textures, as an icon's size is fixed.
    showProperty(&constrainRow, show && resizeEnabled && isTexture);
    for (ePropertyDescriptor* d : {&newWidthRow, &newHeightRow, &qualityRow})
        showProperty(d, show && resizeEnabled);
}

void eEditTextureDialog::updatePreview()
{
    if (!loaded.IsOk())
        return;
    // Starts from loaded each time, so trying several sizes does not add up losses. Scale needs a
    // positive width and height, hence the lower bound of 1.
    if (resizeEnabled)
        result = loaded.Scale(std::max<int32_t>(newWidth, 1), std::max<int32_t>(newHeight, 1), qualityOf(resizeQuality));
    else
        result = loaded.Copy();
    const uint32_t w = uint32_t(result.GetWidth()), h = uint32_t(result.GetHeight());
    neededBytes = textureByteSize(w, h, uint8_t(format));
    std::vector<uint8_t> scratch(size_t(neededBytes) + 4, 0);
    eTextureRect rect = {};
    // The preview is made from the converted bytes and not from result, so it shows what the
    // chosen format does to the colours.
    convertImageToTexture(scratch.data(), uint32_t(neededBytes), rect, result, uint8_t(format), sourceChannel);
    const wxImage shown =
        makeTexturePreview(scratch.data(), uint32_t(neededBytes), w, h, uint8_t(format), 256, 256, 8, false);
    if (shown.IsOk())
        preview->SetBitmap(wxBitmap(shown));
    Layout();
    setTextRow(bytesRow, bytesText(neededBytes));
}

// Accepts only when a converted picture exists, its size suits the format and its bytes fit the
// bank. Each refusal leaves the dialog open, so the format or size can be changed.
void eEditTextureDialog::onOk(wxCommandEvent& event)
{
    if (!result.IsOk())
        return;
    if (!fitsTextureFormat(result.GetWidth(), result.GetHeight(), uint8_t(format))) {
        thePrompt().messageBox(tooLargeText(loaded.GetWidth(), loaded.GetHeight(), uint8_t(format)), productTitle,
                               wxOK | wxICON_WARNING, this);
        return;
    }
    // An exact fit is accepted: 4096 bytes needed with 4096 available passes, 4097 does not.
    if (availableBytes >= neededBytes) {
        ePropertyWindow::onOk(event);
        return;
    }
    thePrompt().messageBox("Image is too big to fit into the bank.\nTry different format or use Resize option.",
                           productTitle, wxOK | wxICON_WARNING, this);
    if (formatRow.property)
        grid->SelectProperty(formatRow.property, true);
}

void eEditTextureDialog::onCancel(wxCommandEvent& event) { ePropertyWindow::onCancel(event); }
