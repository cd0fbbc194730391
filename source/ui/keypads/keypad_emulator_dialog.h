#pragma once
// The keypad emulator: the PC stands in for one CAN keypad on the bus. Pressing an on-screen key
// sends the model's key-state frame, releasing it the all-released frame; the LED and brightness
// frames a device sends the keypad are shown. It announces itself with a boot-up frame when it
// opens and whenever the model or the CAN ID changes. Received frames reach it through the
// adapter's frame listener, on whichever thread reads the adapter: its inbox only stores them
// and the refresh tick shows them on the GUI thread.
#include "ui/timer_updatable.h"
#include "model/projectitems/keypad_frames.h"
#include "foundation/canbus_listener.h"
#include "ui/keypads/keypad_emulator_dialog_base.h"

#include <wx/timer.h>

#include <cstdint>

class eCanbusKeyboardAdapter;
class eCanbusKeyboardPalette;
class eParamList;

// What the emulator takes from the CAN keypad adapter.
struct eKeypadEmulatorSetup {
    const eParamList* types = nullptr;  // the "keyboardSize" enumeration
    int32_t ownCanIdDefault = 0;        // default of the keypad member "canbusID"
    int32_t imageDefault = 0;           // default of the button member "image"
    uint32_t buttonsPerKeypad = 12;
};
eKeypadEmulatorSetup keypadEmulatorSetup(const eCanbusKeyboardAdapter* adapter);

class eKeypadEmulatorDialog : public eKeypadEmulatorDialogBase, public eICanbusListener, public eITimerUpdatable {
public:
    static constexpr uint16_t initialType = 342;
    static constexpr int32_t initialForeignCanId = 0x18C;

    eKeypadEmulatorDialog(wxWindow* parent, const eKeypadEmulatorSetup& setup);
    ~eKeypadEmulatorDialog() override;

    void onCanbusFrame(uint32_t identifier, int length, const uint8_t* data, int flags) override;
    void onTimerUpdate() override;

    uint16_t type() const { return currentType; }
    int32_t canIdInUse() const { return canId; }
    // The key held with the mouse, -1 for none.
    int heldKey() const { return held; }
    // What a user does with the mouse on a key (tests drive these).
    void pressKey(int key);
    void releaseKey();

protected:
    void onChoice(wxCommandEvent& event) override;
    void onSpin(wxSpinEvent& event) override;
    void onText(wxCommandEvent& event) override;
    void onTextEnter(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void applyKeypadType();
    void onCanIdChanged();
    void sendFrame(uint32_t identifier, uint8_t length, const uint8_t* data);
    void sendBootUp();
    void sendKeyState(int key, bool pressed);
    void drawKeyLeds(int key, uint8_t bits);
    void clearKeyStatus(int key);
    void resetAllKeys(uint16_t code);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onClose(wxCloseEvent& event);
    const eCanbusKeyboardPalette& palette() const;

    eKeypadEmulatorSetup setup;
    // Tells the inbox what the keypad is now.
    void configureInbox();

    uint16_t currentType = initialType;
    int32_t canId = 0;
    int32_t foreignKeypadCanId = initialForeignCanId;
    int32_t ownKeypadCanId = 0;
    eKeypadFrameInbox inbox;
    wxTimer ownTick;
    uint8_t buttonsPerKeyboard = 12;
    bool started = false;
    int held = -1;
};

// Opens the emulator modally when the adapter field reads "Koralink"; otherwise says that only
// that adapter is supported and opens nothing. False when it did not open. Without a setup it
// takes the CAN keypad adapter's.
bool openKeypadEmulator(wxWindow* parent);
bool openKeypadEmulator(wxWindow* parent, const eKeypadEmulatorSetup& setup);
