#pragma once
// Imports a picture file as a custom texture or icon of the user bank: the file, the format and
// source channel, an optional resize, the converted preview and the room it takes.
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <wx/image.h>

class wxStaticBitmap;

class eEditTextureDialog : public ePropertyWindow {
public:
    // replacedBytes: the size of the texture a replace may reuse (0 when adding).
    eEditTextureDialog(wxWindow* parent, const wxString& title, bool isTexture, uint32_t replacedBytes);

    // Opens the file dialog at once; false (the caller shows nothing) when no picture was chosen.
    bool chooseImageFirst();
    void showResizeSwitch(bool show);
    void showResizeRows(bool show);

    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void onOk(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    int getPreferredHeight() override;

    bool isTexture;
    wxString imagePath;
    int32_t width = 16;
    int32_t height = 16;
    int32_t format = 2;
    int32_t sourceChannel = 1;
    wxString hasAlphaText;
    bool resizeEnabled = false;
    bool constrainProportions = true;
    int32_t newWidth;
    int32_t newHeight;
    int32_t resizeQuality = 4;
    int64_t neededBytes = 0;
    int64_t availableBytes = 0;
    wxImage loaded;
    wxImage result;
    wxStaticBitmap* preview = nullptr;

    ePropertyDescriptor pathRow, formatRow, channelRow, infoCategory, widthRow, heightRow, alphaRow, resizeCategory,
        enabledRow, constrainRow, newWidthRow, newHeightRow, qualityRow, importCategory, bytesRow, bankCategory,
        availableRow;

private:
    bool loadPicture();
    void showInfoRows(bool show);
    void updatePreview();
    void setIntRow(ePropertyDescriptor& row, int32_t value);
    void setBoolRow(ePropertyDescriptor& row, bool value);
    void setTextRow(ePropertyDescriptor& row, const wxString& text);
};
