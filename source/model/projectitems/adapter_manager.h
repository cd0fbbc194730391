#pragma once
// The adapters of the 18 element kinds bound to the loaded configuration, and the rules that
// span them: channel names unique over every element and keypad button, unique names for
// imports, channel ranges asked of the owning kind, and a project's fit to the firmware.
#include "model/memorymap/element_kinds.h"
#include "model/projectitems/custom_adapter.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>


// Element kinds in kind order.
enum eElementKind : int {
    analogInputKind,
    digitalInputKind,
    mobKind,
    canInputKind,
    keypadKind,
    enumerationKind,
    timerKind,
    tableKind,
    switchKind,
    numberKind,
    functionKind,
    wipersKind,
    blinkersKind,
    outputKind,
    canExportKind,
    pageKind,
    alarmKind,
    groupKind,
    elementKindCount
};

// The longest element (channel) name, in characters.
constexpr size_t maxChannelNameLength = 30;

// Button slots per keypad: the keypads' button variable holds this many per keypad element
// (12 until a definition with keypads is bound).
extern uint32_t g_buttonsPerKeypad;

// A name split at its "-<digits>" suffix.
struct eNameWithSuffix {
    wxString base;
    uint32_t number = 0;
};
// The base before the last "-" when two or more digits, and nothing else, follow it and they
// fit 32 bits; otherwise the whole name with defaultNumber.
eNameWithSuffix splitNameSuffix(const wxString& name, uint32_t defaultNumber);

class eAdapterManager : public eElementKindsHost {
public:
    eAdapterManager() = default;
    eAdapterManager(const eAdapterManager&) = delete;
    eAdapterManager& operator=(const eAdapterManager&) = delete;
    ~eAdapterManager() override;

    // The 18 kinds bound to the loaded definitions (memory map, configuration tree, log map);
    // installs the manager as the memory map's and the log map's view of the kinds.
    // The kinds of the family bits adapterFamilyBits holds.
    void createAdapters();
    void deleteAdapters();
    // The kinds this program's family offers that the loaded definition lacks, as one
    // message (empty when none); createAdapters logs it.
    wxString kindsLackingInDefinition() const;
    void reportKindsLackingInDefinition() const;

    // True when the name may be the channel name of the edited element (adapter and index,
    // or none and -1) or of the keypad button slot given; otherwise the reason is shown when
    // showMessages is set.
    bool validateChannelName(const eCustomAdapter* edited, int32_t element, const wxString& name, int32_t button,
                             bool showMessages) const;
    // A name validateChannelName accepts: the proposal, else the proposal numbered "-2", "-3", ...
    wxString makeUniqueChannelName(const wxString& proposed) const;

    // The value range of a channel: channel 2 and numbers past the log map are unbounded.
    eChannelRange getChannelRange(uint32_t channel) const;
    void updateAllChannelRanges();

    // True when the working image's project fits the firmware of the configuration version;
    // otherwise the reason has been shown.
    bool checkFirmwareCompatibility(uint16_t version) const;
    bool checkKeypadsFirmware(uint16_t version) const;
    bool checkMessageObjectsFit(uint16_t version) const;
    // The element-kind arrays and the operation table are written by the kinds, not as plain
    // arrays of their scope.
    bool ownsVariable(int32_t variableIndex) const;

    // Keypad button slots: their count and the name in absolute slot s.
    uint32_t buttonSlotCount() const;
    wxString buttonNameAt(uint32_t slot) const;

    // The memory map's view.
    int kindCount() override;
    wxString kindListName(int kind) override;
    wxString kindDisplayName(int kind) override;
    uint32_t kindCapacity(int kind) override;
    void imageReplaced() override;

    eArray<eCustomAdapter*> adapters;
    // 1: the add-element menu and tool bar put a separator after the kind.
    eArray<uint8_t> separatorAfter;

private:
    // Slots of every keypad element, used or not, that the button variable holds.
    uint32_t keypadButtonSlots() const;

    int32_t buttonVariable = -1;
    uint32_t buttonCapacity = 0;
    const eMemoryMapEntry* buttonNameMember = nullptr;
};

extern eAdapterManager g_adapterManager;

// True when the configuration version supports the keypad type; otherwise its message.
bool checkKeypadFirmware(int32_t type, uint16_t version);
void showProjectDoesNotFitMessage(const wxString& bus, uint32_t count, uint32_t limit);
