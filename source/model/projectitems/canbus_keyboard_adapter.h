#pragma once
// The CAN keypads. A keypad element describes one keypad on the bus; its buttons are elements of
// a second array, "canbusKeyboardsButtons0", in which every keypad owns a fixed block of slots
// (g_buttonsPerKeypad of them, 20 from its first slot for the keypads of other makers). Each
// slot has a channel of its own. Every element operation reaches from the keypad to its block.
#include "model/projectitems/custom_adapter.h"

#include <functional>

class eParamList;

// Rows, columns and 7-colour state set of a keypad type.
int32_t getKeypadRows(int32_t type);
int32_t getKeypadColumns(int32_t type);
bool keypadHasSevenColors(int32_t type);

// Button member indexes: colours 0..3, set channels 4..7, the set-value operation 8 and its
// channels 9..12.
constexpr int keypadButtonMembers = 13;

class eCanbusKeyboardAdapter;
// The keypad dialog of the front end; without one the generic element dialog opens.
using eCanbusKeyboardDialogFn =
    std::function<int(eCanbusKeyboardAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
eCanbusKeyboardDialogFn installCanbusKeyboardDialog(eCanbusKeyboardDialogFn dialog);

class eCanbusKeyboardAdapter : public eCustomAdapter {
public:
    eCanbusKeyboardAdapter(const wxString& namePrefix, const wxString& iconName);

    // The keypad's model name.
    wxString getFormulaText(int32_t i) const override;
    // "CANopen node ID: 0x15, CAN1" ("ID: 0x..." for type 45).
    wxString getDetailsText(int32_t i) const override;
    // A keypad of another maker is the only one.
    bool canAdd() const override;
    // Button channels: the state range of buttons that have states.
    bool getChannelRange(eChannelRange& range, uint32_t channel) const override;
    void markOwnedChannels(int32_t i, uint8_t* flags) const override;
    void updateChannelInfo(int32_t i) override;
    // Remembers which buttons had names, for the logging after the dialog.
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count) override;
    void onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b) override;
    void updateChannelLogging(uint32_t channel, int32_t i) override;
    bool prepareTableUpload(ePacketBuffer& list, int32_t i) override;
    // The keypad and its button slots: the backup the widest block any type writes, the edited
    // copy the slots of the keypad's type.
    void saveBackup(int32_t i) override;
    void restoreBackup(int32_t i) override;
    void saveEdited(int32_t i) override;
    void restoreEdited(int32_t i) override;

    // Bit s for each named button slot s of keypad k.
    uint32_t getNamedButtonsMask(int32_t k) const;
    // Buttons named since oldMask log at their group's rate, unnamed ones not at all; the mask now.
    uint32_t updateButtonLogging(int32_t k, uint32_t oldMask);
    wxString makeUniqueButtonName(const wxString& prefix) const;

    int32_t getKeyboardSize(int32_t k) const;
    uint32_t getCanbusId(int32_t k) const;
    uint32_t getCanifChannel(int32_t k) const;
    // Default values of the keypad member "canbusID" and the button member "image"; 0 without
    // the member.
    int32_t getCanbusIdDefault() const;
    int32_t getButtonImageDefault() const;
    // Slots of keypad k: g_buttonsPerKeypad for types below 10, else 20.
    uint32_t getButtonCount(int32_t k) const;
    // First slot of keypad k.
    static uint32_t firstSlot(int32_t k);

    wxString getButtonName(int32_t k, int32_t b) const;
    int32_t getButtonType(int32_t k, int32_t b) const;
    int32_t getButtonMember(int32_t k, int32_t b, int member) const;
    eMemoryMapVarEntry* getButtonEntry(int32_t k, int32_t b) const;
    void setButtonType(int32_t k, int32_t b, uint8_t value);
    void setButtonMember(int32_t k, int32_t b, int member, uint8_t value);
    // The same by absolute slot; slots past the button array read empty and take nothing.
    wxString getButtonNameAt(uint32_t slot) const;
    int32_t getButtonTypeAt(uint32_t slot) const;
    int32_t getButtonMemberAt(uint32_t slot, int member) const;
    eMemoryMapVarEntry* getButtonEntryAt(uint32_t slot) const;
    void setButtonTypeAt(uint32_t slot, uint8_t value);
    void setButtonMemberAt(uint32_t slot, int member, uint8_t value);
    void setButtonNameAt(uint32_t slot, const wxString& name);
    int32_t getButtonFirstStateAt(uint32_t slot) const;
    int32_t getButtonLastStateAt(uint32_t slot) const;

    uint32_t namedButtonsBefore = 0;
    const eParamList* keyboardSizeList = nullptr;
    int32_t buttonVariableIndex = -1;
    uint32_t buttonCapacity = 0;
    eEntryStructure* buttonStructure = nullptr;
    uint32_t firstButtonChannel = 0;

private:
    struct eButtonCopy {
        uint32_t first = 0;
        std::vector<eElementCopy> slots;
    };
    int32_t slotData(uint32_t slot) const;
    // Slots [first, first + count) that the button array holds.
    uint32_t slotsHeld(uint64_t first, uint64_t count) const;
    void loadButtons(eButtonCopy& copy, int32_t k, uint32_t count) const;
    void storeButtons(const eButtonCopy& copy, int32_t k);

    eMemoryMapEntry* sizeMember = nullptr;
    eMemoryMapEntry* canbusIdMember = nullptr;
    eMemoryMapEntry* busMember = nullptr;
    eMemoryMapEntry* ceremonyMember = nullptr;
    eMemoryMapEntry* exportEnabledMember = nullptr;
    eMemoryMapEntry* exportCanbusIdMember = nullptr;
    eMemoryMapEntry* exportBusMember = nullptr;
    eMemoryMapEntry* exportFrequencyMember = nullptr;
    eMemoryMapEntry* backLightColorMember = nullptr;
    eMemoryMapEntry* alternativeBackLightColorMember = nullptr;
    eMemoryMapEntry* backLightBrightnessMember = nullptr;
    eMemoryMapEntry* alternativeBackLightBrightnessMember = nullptr;

    eMemoryMapEntry* buttonNameMember = nullptr;
    eMemoryMapEntry* buttonImageMember = nullptr;
    eMemoryMapEntry* buttonTypeMember = nullptr;
    eMemoryMapEntry* firstStateMember = nullptr;
    eMemoryMapEntry* lastStateMember = nullptr;
    eMemoryMapEntry* defaultStateMember = nullptr;
    eMemoryMapEntry* buttonMembers[keypadButtonMembers] = {};

    eButtonCopy buttonBackup;
    eButtonCopy buttonEdited;
};
