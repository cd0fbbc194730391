#pragma once
// The tool bar of the five device slots beside the main tool bar: each tool shows its device's
// name drawn into the tool's bitmap, the current slot's in bold; a click sends the slot's
// command (8308 + slot) to the frame.
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/toolbar.h>

#include <cstdint>

class eDeviceToolBar : public wxToolBar {
public:
    eDeviceToolBar(wxWindow* frame, const wxFont& font, float scale);

    void selectTool(int slot);
    // Nothing when label and enabled state are as they are.
    void setTool(int slot, const wxString& label, bool enabled);
    void renderLabelBitmap(wxBitmap& bitmap, const wxString& text, const wxFont& font) const;

    int getToolSize() const { return toolSize; }
    int currentSlot() const { return current; }
    const wxString& label(int slot) const { return tools[slot].label; }
    const wxBitmap& boldBitmap(int slot) const { return tools[slot].bold; }
    const wxBitmap& normalBitmap(int slot) const { return tools[slot].normal; }
    // How often the bar was realised (tests).
    int realizeCount() const { return realizations; }
    const wxFont& normalFont() const { return normal; }

    static constexpr int slotCount = 5;
    static constexpr int firstSlotId = 8308;

private:
    struct eSlot {
        wxToolBarToolBase* tool = nullptr;
        wxString label;
        wxBitmap bold;
        wxBitmap normal;
    };
    void realize();
    bool validSlot(int slot) const { return slot >= 0 && slot < slotCount; }

    wxFont normal;
    wxFont boldFont;
    int32_t toolSize;
    eSlot tools[slotCount];
    uint8_t current = 0;
    int realizations = 0;
};
