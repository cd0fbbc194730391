#include "ui/keypads/keypad_emulator_dialog.h"

#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/keypad_frames.h"
#include "core/communication.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/keypads/keypad_palettes.h"
#include "ui/ui_services.h"
#include "ui/variable_choice.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t bootUpState = 0x00;
// Keys past the keypad's own buttons show this image.
constexpr uint16_t blankKeyImage = 52;
constexpr int minimumCellWidth = 185;
constexpr int minimumDialogWidth = 600;
// The main frame's refresh period.
constexpr int refreshMs = 47;
} // namespace

eKeypadEmulatorSetup keypadEmulatorSetup(const eCanbusKeyboardAdapter* adapter)
{
    eKeypadEmulatorSetup setup;
    setup.buttonsPerKeypad = g_buttonsPerKeypad;
    if (adapter) {
        setup.types = adapter->keyboardSizeList;
        setup.ownCanIdDefault = adapter->getCanbusIdDefault();
        setup.imageDefault = adapter->getButtonImageDefault();
    }
    return setup;
}

eKeypadEmulatorDialog::eKeypadEmulatorDialog(wxWindow* parent, const eKeypadEmulatorSetup& given)
    : eKeypadEmulatorDialogBase(parent), setup(given)
{
    started = false;
    SetIcon(theIconRegistry.getIcon("kvq_keyboard"));
    buttonsPerKeyboard = uint8_t(setup.buttonsPerKeypad);
    okButton->SetDefault();

    canIdControl->SetRange(0x180, 0x1FF);
    canIdControl->SetBase(16);
    keyBrightnessValue->SetLabel("???");
    backlightValue->SetLabel("???");

    for (int k = 0; k < keyCells; ++k) {
        // The button's own click handling (pressed look, click event) stays out.
        auto press = [this, k](wxMouseEvent&) { pressKey(k); };
        keyButton[k]->Bind(wxEVT_LEFT_DOWN, press);
        keyButton[k]->Bind(wxEVT_LEFT_DCLICK, press);
        keyButton[k]->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { releaseKey(); });
        keyButton[k]->Bind(wxEVT_MOUSE_CAPTURE_LOST, &eKeypadEmulatorDialog::onCaptureLost, this);
    }
    Bind(wxEVT_CLOSE_WINDOW, &eKeypadEmulatorDialog::onClose, this);

    ownKeypadCanId = setup.ownCanIdDefault;
    foreignKeypadCanId = initialForeignCanId;
    currentType = initialType;
    fillEnumChoice(typeChoice, setup.types, initialType);
    // The model names and hexadecimal values are wider than the form's defaults.
    typeChoice->InvalidateBestSize();
    typeChoice->SetMinSize(wxSize(std::max(scaleByDpi(150), typeChoice->GetBestSize().x), -1));
    canIdControl->InvalidateBestSize();
    canIdControl->SetMinSize(wxSize(std::max(scaleByDpi(70), canIdControl->GetBestSize().x), -1));
    canId = currentType > 100 ? foreignKeypadCanId : ownKeypadCanId;
    canIdControl->SetValue(canId);
    configureInbox();

    // The listener may be called at once: everything it reads is set by now.
    setCanFrameListener(this);
    uiAddRefreshListener(this);
    // The frame's refresh events wait while this modal dialog holds the frame: tick at the
    // frame's rate here too (a second tick in the same period finds nothing new).
    ownTick.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onTimerUpdate(); });
    ownTick.Start(refreshMs);

    resetAllKeys(currentType);
    applyKeypadType();
    started = true;
    sendBootUp();
}

eKeypadEmulatorDialog::~eKeypadEmulatorDialog()
{
    ownTick.Stop();
    releaseKey();
    uiRemoveRefreshListener(this);
    // Waits for a call in progress on the adapter's thread; none starts afterwards.
    setCanFrameListener(nullptr);
}

const eCanbusKeyboardPalette& eKeypadEmulatorDialog::palette() const { return keypadPalette(currentType); }

void eKeypadEmulatorDialog::sendFrame(uint32_t identifier, uint8_t length, const uint8_t* data)
{
    uint8_t b[8] = {};
    std::memcpy(b, data, std::min<size_t>(length, 8));
    theCommunication.lock();
    theCommunication.sendDataID_N(identifier, length, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], false);
    theCommunication.unlock();
}

void eKeypadEmulatorDialog::sendBootUp()
{
    const uint8_t state = bootUpState;
    sendFrame(keypadBootUpId(canId), 1, &state);
}

void eKeypadEmulatorDialog::sendKeyState(int key, bool pressed)
{
    const auto bytes = keyStateBytes(key, pressed);
    sendFrame(keyStateFrameId(currentType, canId, foreignKeypadCanId), 3, bytes.data());
}

void eKeypadEmulatorDialog::pressKey(int key)
{
    if (key < 0 || key >= keyCells)
        return;
    if (held >= 0)
        releaseKey();
    held = key;
    // Held until the button comes up wherever the pointer is; a lost capture releases it.
    if (!keyButton[key]->HasCapture())
        keyButton[key]->CaptureMouse();
    sendKeyState(key, true);
}

void eKeypadEmulatorDialog::releaseKey()
{
    if (held < 0)
        return;
    const int key = held;
    held = -1;
    if (keyButton[key]->HasCapture())
        keyButton[key]->ReleaseMouse();
    sendKeyState(key, false);
}

void eKeypadEmulatorDialog::onCaptureLost(wxMouseCaptureLostEvent&)
{
    if (held < 0)
        return;
    const int key = held;
    held = -1;
    sendKeyState(key, false);
}

void eKeypadEmulatorDialog::onClose(wxCloseEvent& event)
{
    releaseKey();
    event.Skip();
}

void eKeypadEmulatorDialog::onOk(wxCommandEvent&)
{
    releaseKey();
    uiEndModal(*this, wxID_OK);
}

void eKeypadEmulatorDialog::onChoice(wxCommandEvent&) { applyKeypadType(); }
void eKeypadEmulatorDialog::onSpin(wxSpinEvent&) { onCanIdChanged(); }
void eKeypadEmulatorDialog::onText(wxCommandEvent&) { onCanIdChanged(); }
void eKeypadEmulatorDialog::onTextEnter(wxCommandEvent&) { onCanIdChanged(); }

void eKeypadEmulatorDialog::onCanIdChanged()
{
    canId = canIdControl->GetValue();
    if (currentType < 10)
        ownKeypadCanId = canId;
    else if (currentType > 100)
        foreignKeypadCanId = canId;
    configureInbox();
    if (started)
        sendBootUp();
}

void eKeypadEmulatorDialog::configureInbox() { inbox.configure(currentType, canId, foreignKeypadCanId); }

void eKeypadEmulatorDialog::applyKeypadType()
{
    const uint16_t next = uint16_t(getEnumChoiceValue(typeChoice, setup.types));
    const uint16_t old = currentType;
    if (next < 10 && old >= 10) {
        canId = ownKeypadCanId;
        canIdControl->SetValue(canId);
    } else if (next > 100 && old <= 100) {
        canId = foreignKeypadCanId;
        canIdControl->SetValue(canId);
    }
    currentType = next;
    configureInbox();

    detachAllCells();
    versionChoice->Show(next == 45);
    canIdControl->Show(next != 45);

    const eKeypadLayout layout = keypadLayout(next);
    keyGrid->SetRows(0);
    keyGrid->SetCols(std::max(layout.columns, 1));
    keyGrid->SetVGap(layout.verticalGap);
    bool shown[keyCells] = {};
    for (int key : layout.keys) {
        keyGrid->Add(cellSizer[key], 0, 0, 0);
        clearKeyStatus(key);
        cellSizer[key]->ShowItems(true);
        shown[key] = true;
    }
    for (int k = 0; k < keyCells; ++k) {
        if (!shown[k])
            cellSizer[k]->ShowItems(false);
        // The maker's keypads show no LED lines.
        const bool leds = shown[k] && next >= 10;
        ledLine[k]->Show(leds);
        blankLabel[k]->Show(leds);
    }
    if ((old < 10) != (next < 10))
        resetAllKeys(next);

    const int width = std::max(minimumCellWidth * layout.columns, minimumDialogWidth);
    fitDialogToSizer(this, false, int(width * dpiScaleX));
    Refresh();
    if (started)
        sendBootUp();
}

void eKeypadEmulatorDialog::drawKeyLeds(int key, uint8_t bits)
{
    ledLine[key]->SetLabel(keyLedText(keyLedCount(currentType, key), bits));
    ledLine[key]->Refresh();
}

void eKeypadEmulatorDialog::clearKeyStatus(int key)
{
    modeLabel[key]->SetLabel(wxEmptyString);
    stateLabel[key]->SetLabel(wxEmptyString);
    drawKeyLeds(key, 0);
}

void eKeypadEmulatorDialog::resetAllKeys(uint16_t code)
{
    const int own = code >= 10 ? keyCells : std::min<int>(buttonsPerKeyboard, keyCells);
    const eCanbusKeyboardPalette& images = keypadPalette(code);
    for (int k = 0; k < keyCells; ++k) {
        nameLabel[k]->SetLabel(wxEmptyString);
        if (k < own) {
            clearKeyStatus(k);
        } else {
            modeLabel[k]->SetLabel(wxEmptyString);
            stateLabel[k]->SetLabel(wxEmptyString);
            drawKeyLeds(k, 0);
        }
        wxBitmap picture = images.getBitmap(k < own ? blankKeyImage : uint16_t(setup.imageDefault));
        if (!picture.IsOk())
            picture = wxBitmap(64, 64);
        keyButton[k]->SetBitmapLabel(picture);
        keyButton[k]->SetBitmapPosition(wxLEFT);
        imageNumberLabel[k]->SetLabel(wxEmptyString);
    }
}

void eKeypadEmulatorDialog::onCanbusFrame(uint32_t identifier, int length, const uint8_t* data, int flags)
{
    inbox.onCanbusFrame(identifier, length, data, flags);
}

void eKeypadEmulatorDialog::onTimerUpdate()
{
    uint8_t keys = 0;
    uint8_t backlight = 0;
    if (inbox.takeBrightness(keys, backlight)) {
        keyBrightnessValue->SetLabel(formatBrightness(keys));
        backlightValue->SetLabel(formatBrightness(backlight));
        Layout();
    }
    uint64_t leds = 0;
    if (!inbox.takeLeds(leds))
        return;
    for (int k = 0; k < keyCells; ++k)
        drawKeyLeds(k, keyLedBits(leds, k));
}

bool openKeypadEmulator(wxWindow* parent)
{
    const eCanbusKeyboardAdapter* keypads = nullptr;
    if (keypadKind < g_adapterManager.adapters.getCount())
        keypads = dynamic_cast<const eCanbusKeyboardAdapter*>(g_adapterManager.adapters[keypadKind]);
    return openKeypadEmulator(parent, keypadEmulatorSetup(keypads));
}

bool openKeypadEmulator(wxWindow* parent, const eKeypadEmulatorSetup& setup)
{
    if (uiAdapterField() != "Koralink") {
        thePrompt().messageBox("Only ZENTRAVOL Koralink supported for KeypadEmulator", productTitle,
                               wxOK | wxICON_WARNING, parent);
        return false;
    }
    eKeypadEmulatorDialog dialog(parent, setup);
    thePrompt().showModal(dialog, "Keypad Emulator");
    return true;
}
