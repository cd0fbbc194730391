#pragma once
// The keypad dialog: edits one CAN keypad element and, in place, its buttons. The type choice
// lays the button grid out as the keypad looks; a key icon opens the button dialog; the
// export group writes a ".canx" description of the state frame.
#include "ui/element_toolbar.h"
#include "ui/keypads/canbus_keyboard_dialog_base.h"

#include <cstdint>

class eCanbusKeyboardAdapter;
class eCanbusKeyboardPalette;
class eMemoryMapEntry;

class eCanbusKeyboardDialog : public eCanbusKeyboardDialogBase, public eIElementDialog {
public:
    eCanbusKeyboardDialog(wxWindow* parent, const wxString& title);
    ~eCanbusKeyboardDialog() override;

    void loadKeyboard(eCanbusKeyboardAdapter* adapter, int32_t keyboardIndex, int32_t elementOffset, bool isNew);
    void saveKeyboard(eCanbusKeyboardAdapter* adapter, int32_t keyboardIndex, int32_t elementOffset);
    bool validateKeyboard();
    // 5100 after OK, 5101 otherwise.
    int runElementDialog();

    bool validate() override { return validateKeyboard(); }
    void loadElement(bool) override {}

    // The grid (also the handlers').
    void onTypeChanged();
    void layoutButtonGrid(int type, int oldType);
    void refreshAllButtons();
    void refreshButton(int i);
    // The button's texts and icon, or empty ones past the keypad's buttons.
    void refreshCell(int i);
    // Lays out again the shown cells whose contents or sizes changed since their last layout.
    void layoutCells();
    void updateButtonTexts(int i);
    void resetButtonImages(int type, int from, int to, int imageCode);
    bool saveCANXFile(const wxString& path);
    // The order list "Order buttons" copies.
    wxString makeOrderText() const;

    int selectedType() const;
    bool speedIndicatorApplies() const;
    int getCurrentType() const { return currentType; }
    const eCanbusKeyboardPalette* getPalette() const { return palette; }
    int getButtonsPerKeyboard() const { return buttonsPerKeyboard; }
    wxToolBar* toolBar() const { return toolBarHelper.toolBar; }

    // Button members of button b of the edited keypad.
    int32_t buttonRaw(int b, const char* member) const;
    void setButtonRaw(int b, const char* member, int32_t value);
    // Every member of the button back to its default, the name emptied.
    void clearButton(int b);

protected:
    void onChoice(wxCommandEvent& event) override;
    void onMoreSettings(wxCommandEvent& event) override;
    void onSpeedInfo(wxCommandEvent& event) override;
    void onSpin(wxSpinEvent& event) override;
    void onText(wxCommandEvent& event) override;
    void onTextEnter(wxCommandEvent& event) override;
    void onKeyButton(wxCommandEvent& event) override;
    void onExportEnabled(wxCommandEvent& event) override;
    void onSaveCanx(wxCommandEvent& event) override;
    void onOrderButtons(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    int32_t keypadRaw(const char* member, int32_t fallback = 0) const;
    void setKeypadRaw(const char* member, int32_t value);
    uint32_t buttonSlot(int b) const;
    int32_t buttonData(int b) const;
    void rememberNodeId();
    void updateCanIdText(int type);
    void showCanId(int type, int node);
    void updateSpeedIndicator();
    void selectType(int type);
    void fitToType(int type);
    void setKeyButtonImage(int i, int code);
    void setCellLabel(int i, wxStaticText* label, const wxString& text);
    void updateLedText(int i, int first, int last, unsigned mask, bool useMask);

    eCanbusKeyboardAdapter* adapter = nullptr;
    int32_t keyboardIndex = 0;
    int32_t elementOffset = 0xFFFF;
    int currentType = 0;
    int buttonsPerKeyboard = 0;
    int nodeIds[3] = {21, 10, 12};
    int can2Rate = 1;
    wxString can2Label = "500 kbps";
    const eCanbusKeyboardPalette* palette = nullptr;
    bool inGrid[cells] = {};
    // Cells whose texts and icon wait for the cell to be placed in the grid again.
    bool stale[cells] = {};
    // Cells whose contents changed since their panel was last laid out.
    bool cellChanged[cells] = {};
    // Cells whose name label shows the stored name.
    bool nameRead[cells] = {};
    wxSize cellLaidOut[cells];
    // What each key button shows, so that unchanged icons are not set again.
    int shownCode[cells] = {};
    const eCanbusKeyboardPalette* shownPalette[cells] = {};
    // Set while a type change lays the dialog out once at its end.
    bool layingOut = false;
    // Asked of the display at the first fit after the dialog is shown.
    wxSize fitLimit = wxDefaultSize;
    int fitBorder = 0;
    int fitCaption = 0;
    eToolBarHelper toolBarHelper;
};

// Runs the keypad dialog for element i of the adapter; the entry point the adapter reaches.
int showCanbusKeyboardDialog(eCanbusKeyboardAdapter& adapter, bool isNew, int32_t i, const wxString& title);
