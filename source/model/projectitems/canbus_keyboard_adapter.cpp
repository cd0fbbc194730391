/*
 * Manages CAN keypads whose buttons live in a second array of the memory map, apart from the
 * keypads themselves. The constructor finds that array and shares its slots evenly among the
 * keypads; firstSlot and slotsHeld then turn a keypad into a range of slots, which nearly all
 * other methods work on. Each slot also has a channel, at the same distance from
 * firstButtonChannel. Deleting, swapping, uploading, backing up and restoring a keypad must
 * therefore handle its slots as well, and these methods call the base class first and treat the
 * buttons after it. The logging of button channels follows the names: showItemDialog notes which
 * buttons are named, and prepareTableUpload acts on the differences.
 */
#include "model/projectitems/canbus_keyboard_adapter.h"

#include "model/projectitems/operation_commands.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/param_list.h"
#include "model/projectitems/adapter_manager.h"
#include "core/packet_buffer.h"
#include "foundation/build_settings.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Keypads of other makers (type codes from 10) use this many slots from their first.
constexpr uint32_t foreignKeypadSlots = 20;
// The logging masks cover the first slots of a keypad.
constexpr uint32_t loggedSlots = 20;
// Written as the frequency of a button's channel once the button has lost its name.
constexpr uint16_t notLogged = 0x7777;
// The button array's slot index is one byte.
constexpr uint32_t maxButtonSlots = 256;
} // namespace

int32_t getKeypadRows(int32_t type) { return type == 0 ? 3 : 2; }

// Types without a case of their own, unknown ones included, get 6 columns.
int32_t getKeypadColumns(int32_t type)
{
    switch (type) {
    case 0:
    case 5: return 5;
    case 1:
    case 2: return 2;
    case 3: return 3;
    case 4:
    case 8: return 4;
    default: return 6;
    }
}

bool keypadHasSevenColors(int32_t type)
{
    return type == 0 || type == 1 || type == 3 || type == 5 || type == 8 || type == 9;
}

eCanbusKeyboardAdapter::eCanbusKeyboardAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("CANbus &Keyboard", "canbusKeyboards0", "functions.canbusKeyboards0", ".active", prefix, icon,
                     zdxFamilyBuild ? uint16_t(84) : uint16_t(0), 255, 0xFFFF)
{
    if (!present || !structure)
        return;
    sizeMember = member("keyboardSize");
    canbusIdMember = member("canbusID");
    busMember = member("canifChannel");
    ceremonyMember = member("showOpenCeremony");
    exportEnabledMember = member("exportEnabled");
    exportCanbusIdMember = member("exportCanbusID");
    exportBusMember = member("exportCanifChannel");
    exportFrequencyMember = member("exportFrequency");
    // Where a definition lacks these fields, a constant takes their place, with 8 for both colors,
    // 0 for the brightness and 1 for the alternative brightness.
    backLightColorMember = structure->findFieldOrConstant("backLightColor", 42, 8);
    alternativeBackLightColorMember = structure->findFieldOrConstant("alternativeBackLightColor", 42, 8);
    backLightBrightnessMember = structure->findFieldOrConstant("backLightBrightness", 23, 0);
    alternativeBackLightBrightnessMember = structure->findFieldOrConstant("alternativeBackLightBrightness", 23, 1);
    if (sizeMember)
        keyboardSizeList = sizeMember->getParamList();

    eMemoryMap& m = g_memoryMap;
    // Stays the index of the first button's variable; slot n is the variable n places after it.
    buttonVariableIndex = m.findVarIndexInScope(m.findScope("functions"), "canbusKeyboardsButtons0");
    if (buttonVariableIndex >= 0 && buttonVariableIndex < m.variables.getCount()) {
        eMemoryMapVarEntry& first = m.variables[buttonVariableIndex];
        const int64_t held = int64_t(m.variables.getCount()) - buttonVariableIndex;
        // The smallest of three limits: the declared array size (at least 1), the variables that
        // remain in the map from the first button on, and the 256 values of a one-byte slot index.
        // An array declared with 60 elements of which the map holds 40 gives 40.
        buttonCapacity = uint32_t(std::min<int64_t>({std::max<uint16_t>(first.arrayCount, 1), held, maxButtonSlots}));
        // The structure index is preferred; the lookup by type name serves entries whose index is
        // not valid.
        if (first.structure >= 0 && first.structure < m.structures.getCount())
            buttonStructure = &m.structures[first.structure];
        else if (!first.typeName.empty())
            buttonStructure = m.findStructure(first.typeName);
    } else {
        // One value for all failures, so that the other methods need to test for a negative index
        // only.
        buttonVariableIndex = -1;
    }
    if (buttonStructure) {
        eEntryStructure& b = *buttonStructure;
        buttonNameMember = b.findField("name");
        buttonImageMember = b.findField("image");
        buttonTypeMember = b.findField("buttonType");
        firstStateMember = b.findField("firstState");
        lastStateMember = b.findField("lastState");
        defaultStateMember = b.findField("defaultState");
        for (int n = 0; n < 4; n++) {
            // The order of this table is the meaning of the member index used by getButtonMemberAt
            // and setButtonMemberAt: 0 to 3 are the colors, 4 to 7 the set channels, 8 the value
            // operation and 9 to 12 the channels of the value operations.
            buttonMembers[n] = b.findField(wxString::Format("color%i", n));
            buttonMembers[4 + n] = b.findField(wxString::Format("setChannel%i", n));
            // Without the value operations their channels are the set channels.
            buttonMembers[9 + n] = buttonMembers[4 + n];
        }
        buttonMembers[8] = m.addConstantEntry("setValueOperation", 0);
    }
    firstButtonChannel = g_logMap.findChannelBySource("functions.canbusKeyboardsButtons0", "");
    // A variable shared beyond this object: the static firstSlot depends on it, so slots can be
    // computed only after this constructor has run. With 40 slots and 2 keypads each keypad gets
    // 20. The lower limit of 1 prevents a division by zero.
    g_buttonsPerKeypad = buttonCapacity / std::max<uint32_t>(capacity, 1);
}

// With 20 slots per keypad, keypad 2 starts at slot 40. A negative index counts as keypad 0, and
// the result is not checked against the capacity; slotsHeld and slotData do that.
uint32_t eCanbusKeyboardAdapter::firstSlot(int32_t k) { return uint32_t(std::max(k, 0)) * g_buttonsPerKeypad; }

int32_t eCanbusKeyboardAdapter::getKeyboardSize(int32_t k) const { return readMember(sizeMember, k, 0); }
uint32_t eCanbusKeyboardAdapter::getCanbusId(int32_t k) const { return uint32_t(readMember(canbusIdMember, k, 0)); }
uint32_t eCanbusKeyboardAdapter::getCanifChannel(int32_t k) const { return uint32_t(readMember(busMember, k, 0)); }

int32_t eCanbusKeyboardAdapter::getCanbusIdDefault() const { return canbusIdMember ? canbusIdMember->defaultValue : 0; }

int32_t eCanbusKeyboardAdapter::getButtonImageDefault() const
{
    return buttonImageMember ? buttonImageMember->defaultValue : 0;
}

// Types below 10 own an equal share of the array, while the others take a fixed 20 slots even if
// that share is smaller.
uint32_t eCanbusKeyboardAdapter::getButtonCount(int32_t k) const
{
    return getKeyboardSize(k) < 10 ? g_buttonsPerKeypad : foreignKeypadSlots;
}

// Cuts a range of slots to the array: with 40 slots, 20 from slot 30 leave 10, and a range
// starting at 40 or later leaves none. The 64-bit parameters keep products of counts from wrapping
// before they are compared.
uint32_t eCanbusKeyboardAdapter::slotsHeld(uint64_t first, uint64_t count) const
{
    if (first >= buttonCapacity)
        return 0;
    return uint32_t(std::min<uint64_t>(count, buttonCapacity - first));
}

// Gives the data offset of a slot, or -1 when there is no button array or the slot lies outside
// it. The accessors below treat a negative offset as no data and return an empty or zero value.
int32_t eCanbusKeyboardAdapter::slotData(uint32_t slot) const
{
    if (buttonVariableIndex < 0 || slot >= buttonCapacity)
        return -1;
    return g_memoryMap.variables[buttonVariableIndex + int32_t(slot)].offset;
}

wxString eCanbusKeyboardAdapter::getButtonNameAt(uint32_t slot) const
{
    const int32_t data = slotData(slot);
    return data >= 0 && buttonNameMember ? buttonNameMember->getValueString(data) : wxString();
}

void eCanbusKeyboardAdapter::setButtonNameAt(uint32_t slot, const wxString& name)
{
    const int32_t data = slotData(slot);
    if (data < 0 || !buttonNameMember)
        return;
    buttonNameMember->setString(name, data);
    // Marks the button's own variable, which is not the one of the keypad.
    g_memoryMap.markVariableDirty(buttonVariableIndex + int32_t(slot));
}

int32_t eCanbusKeyboardAdapter::getButtonTypeAt(uint32_t slot) const
{
    const int32_t data = slotData(slot);
    return data >= 0 && buttonTypeMember ? buttonTypeMember->getRaw(data) : 0;
}

int32_t eCanbusKeyboardAdapter::getButtonFirstStateAt(uint32_t slot) const
{
    const int32_t data = slotData(slot);
    return data >= 0 && firstStateMember ? firstStateMember->getRaw(data) : 0;
}

int32_t eCanbusKeyboardAdapter::getButtonLastStateAt(uint32_t slot) const
{
    const int32_t data = slotData(slot);
    return data >= 0 && lastStateMember ? lastStateMember->getRaw(data) : 0;
}

// Zero can be a stored value or mean that the slot, the index or the member does not exist; the
// caller cannot tell them apart.
int32_t eCanbusKeyboardAdapter::getButtonMemberAt(uint32_t slot, int memberIndex) const
{
    const int32_t data = slotData(slot);
    if (data < 0 || memberIndex < 0 || memberIndex >= keypadButtonMembers || !buttonMembers[memberIndex])
        return 0;
    return buttonMembers[memberIndex]->getRaw(data);
}

// The pointer leads into the memory map's own list, so the caller does not own it. Null for a slot
// without data.
eMemoryMapVarEntry* eCanbusKeyboardAdapter::getButtonEntryAt(uint32_t slot) const
{
    return slotData(slot) >= 0 ? &g_memoryMap.variables[buttonVariableIndex + int32_t(slot)] : nullptr;
}

void eCanbusKeyboardAdapter::setButtonTypeAt(uint32_t slot, uint8_t value)
{
    const int32_t data = slotData(slot);
    if (data >= 0 && buttonTypeMember)
        buttonTypeMember->setRaw(value, data);
}

void eCanbusKeyboardAdapter::setButtonMemberAt(uint32_t slot, int memberIndex, uint8_t value)
{
    const int32_t data = slotData(slot);
    // Constant entries have no place in the image, so a value for them is dropped without notice.
    if (data < 0 || memberIndex < 0 || memberIndex >= keypadButtonMembers || !buttonMembers[memberIndex] ||
        buttonMembers[memberIndex]->type == varTypeConstant)
        return;
    buttonMembers[memberIndex]->setRaw(value, data);
}

namespace {
// Only negative numbers are caught here. A button number beyond the keypad's share runs on into
// the slots of the next keypad, so callers must keep b below the keypad's button count.
uint32_t slotOf(int32_t k, int32_t b) { return eCanbusKeyboardAdapter::firstSlot(k) + uint32_t(std::max(b, 0)); }
} // namespace

wxString eCanbusKeyboardAdapter::getButtonName(int32_t k, int32_t b) const { return getButtonNameAt(slotOf(k, b)); }
int32_t eCanbusKeyboardAdapter::getButtonType(int32_t k, int32_t b) const { return getButtonTypeAt(slotOf(k, b)); }
int32_t eCanbusKeyboardAdapter::getButtonMember(int32_t k, int32_t b, int m) const
{
    return getButtonMemberAt(slotOf(k, b), m);
}
eMemoryMapVarEntry* eCanbusKeyboardAdapter::getButtonEntry(int32_t k, int32_t b) const
{
    return getButtonEntryAt(slotOf(k, b));
}
void eCanbusKeyboardAdapter::setButtonType(int32_t k, int32_t b, uint8_t value)
{
    setButtonTypeAt(slotOf(k, b), value);
}
void eCanbusKeyboardAdapter::setButtonMember(int32_t k, int32_t b, int m, uint8_t value)
{
    setButtonMemberAt(slotOf(k, b), m, value);
}

wxString eCanbusKeyboardAdapter::getFormulaText(int32_t i) const
{
    return keyboardSizeList ? keyboardSizeList->getItemName(getKeyboardSize(i), wxString()) : wxString();
}

// Type 45 shows the identifier itself. For the others 0x180 is subtracted to get the node, so
// 0x195 is shown as node 0x15.
wxString eCanbusKeyboardAdapter::getDetailsText(int32_t i) const
{
    const uint32_t id = getCanbusId(i);
    const wxString node = getKeyboardSize(i) == 45
                              ? wxString::Format("ID: 0x%03X", unsigned(id))
                              : wxString::Format("CANopen node ID: 0x%02X", unsigned(uint16_t(id - 0x180)));
    return node + wxString::Format(", %s", getCanifChannel(i) != 0 ? "CAN2" : "CAN1");
}

// The base class decides first, so the message appears only when an element could otherwise be
// added. The type is checked while exactly one keypad exists, since it is the second one that must
// be refused.
bool eCanbusKeyboardAdapter::canAdd() const
{
    if (!eCustomAdapter::canAdd())
        return false;
    if (getCount() == 1 && getKeyboardSize(0) > 10) {
        thePrompt().messageBox("When using 'Life Racing', 'Grayhill', 'MoTeC/RaceGrade' or 'Emtron' only one keyboard "
                               "is allowed.",
                               productTitle, wxOK | wxICON_WARNING, nullptr);
        return false;
    }
    return true;
}

bool eCanbusKeyboardAdapter::getChannelRange(eChannelRange& range, uint32_t channel) const
{
    if (eCustomAdapter::getChannelRange(range, channel))
        return true;
    // Reached when the channel is not one the base class knows; it may still belong to a button.
    if (!present || !isElementChannel(firstButtonChannel))
        return false;
    // A channel below the first button's wraps round to a very large number here, so the
    // comparison with the used slots rejects it as well.
    const uint32_t slot = channel - firstButtonChannel;
    if (uint64_t(slot) >= uint64_t(getCount()) * g_buttonsPerKeypad || slot >= buttonCapacity)
        return false;
    // A button of type 0 has no range, and the caller is told that the channel was not found here.
    if (getButtonTypeAt(slot) == 0)
        return false;
    range = {getButtonFirstStateAt(slot), getButtonLastStateAt(slot)};
    return true;
}

// flags is indexed by channel number and must have room for elementChannelLimit entries, because
// every channel of the keypad below that limit is set. Entries are only ever set, so marks from
// other adapters survive.
void eCanbusKeyboardAdapter::markOwnedChannels(int32_t i, uint8_t* flags) const
{
    eCustomAdapter::markOwnedChannels(i, flags);
    if (!isElementChannel(firstButtonChannel))
        return;
    const uint64_t first = firstSlot(i);
    const uint32_t n = slotsHeld(first, getButtonCount(i));
    for (uint32_t s = 0; s < n; s++) {
        const uint64_t channel = firstButtonChannel + first + s;
        if (channel < elementChannelLimit)
            flags[channel] = 1;
    }
}

// Publishes the first and last state of each button as its channel's range. Buttons of type 0 are
// passed over and keep whatever range their channel had.
void eCanbusKeyboardAdapter::updateChannelInfo(int32_t i)
{
    if (!isElementChannel(firstButtonChannel))
        return;
    const uint64_t first = firstSlot(i);
    const uint32_t n = slotsHeld(first, getButtonCount(i));
    for (uint32_t s = 0; s < n; s++) {
        const uint32_t slot = uint32_t(first + s);
        const uint64_t channel = firstButtonChannel + uint64_t(slot);
        if (getButtonTypeAt(slot) != 0 && channel < elementChannelLimit)
            setChannelRange(uint32_t(channel), {getButtonFirstStateAt(slot), getButtonLastStateAt(slot)});
    }
}

namespace {
eCanbusKeyboardDialogFn keyboardDialog;
} // namespace

eCanbusKeyboardDialogFn installCanbusKeyboardDialog(eCanbusKeyboardDialogFn dialog)
{
    return std::exchange(keyboardDialog, std::move(dialog));
}

int eCanbusKeyboardAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    // Must be read before a dialog opens, as the dialog may change the names. prepareTableUpload
    // later compares this state with the new one to find buttons that gained or lost a name.
    namedButtonsBefore = getNamedButtonsMask(i);
    if (!keyboardDialog || !present || i < 0 || i >= int32_t(capacity))
        return eCustomAdapter::showItemDialog(isNew, i, title);
    return keyboardDialog(*this, isNew, i, title);
}

void eCanbusKeyboardAdapter::onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count)
{
    eCustomAdapter::onItemsDeleted(list, at, count);
    if (buttonVariableIndex < 0 || at < 0 || count <= 0)
        return;
    const uint64_t first = firstSlot(at);
    // For these types only the keypad's slots are cleared: the count of following elements is 0,
    // so nothing moves up.
    if (getKeyboardSize(at) >= 10) {
        // The deleted keypad's own slots, whichever keypad it was.
        const uint32_t n = slotsHeld(first, foreignKeypadSlots);
        if (n > 0)
            g_memoryMap.removeArrayElements(list, buttonVariableIndex, int32_t(first), int32_t(n), 0);
        return;
    }
    const uint32_t used = getCount();
    const uint32_t n = slotsHeld(first, uint64_t(count) * g_buttonsPerKeypad);
    if (n == 0)
        return;
    // Keypads behind the deleted ones, whose slots have to move down. With 4 keypads of 10 slots,
    // deleting keypad 1 gives first 10, n 10 and after 2, so 20 slots follow. The comparison keeps
    // the unsigned subtraction from wrapping when the deleted range reaches the end.
    const uint64_t after = used > uint64_t(at) + uint32_t(count) ? used - uint64_t(at) - uint32_t(count) : 0;
    const uint32_t following = slotsHeld(first + n, after * g_buttonsPerKeypad);
    // References to the buttons' channels follow them: the deleted ones are gone, the later
    // ones move down with their slots.
    if (firstButtonChannel < logMapChannelCount)
        rewireChannelsAfterDelete(list, int32_t(first), int32_t(n), uint16_t(firstButtonChannel),
                                  int32_t(buttonCapacity));
    g_memoryMap.removeArrayElements(list, buttonVariableIndex, int32_t(first), int32_t(n), int32_t(following));
}

// Handles direct neighbours in ascending order only; for any other pair the buttons stay where
// they are.
void eCanbusKeyboardAdapter::onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b)
{
    eCustomAdapter::onItemsSwapped(list, a, b);
    if (buttonVariableIndex < 0 || a < 0 || b != a + 1 || g_buttonsPerKeypad == 0)
        return;
    const uint64_t first = firstSlot(a);
    // Both blocks must lie wholly inside the array. With 20 slots per keypad and 60 in all,
    // keypads 1 and 2 fit exactly, while 2 and 3 do not and are left alone.
    if (first + 2 * uint64_t(g_buttonsPerKeypad) > buttonCapacity)
        return;
    // References to the two blocks' channels are exchanged button by button.
    if (firstButtonChannel < logMapChannelCount)
        for (uint32_t j = 0; j < g_buttonsPerKeypad; ++j)
            swapChannelReferences(list, uint16_t(firstButtonChannel), int32_t(first + j),
                                  int32_t(first + g_buttonsPerKeypad + j));
    g_memoryMap.swapAdjacentVariables(list, buttonVariableIndex, int32_t(first), int32_t(g_buttonsPerKeypad),
                                      int32_t(g_buttonsPerKeypad), true);
}

void eCanbusKeyboardAdapter::updateChannelLogging(uint32_t channel, int32_t i)
{
    eCustomAdapter::updateChannelLogging(channel, i);
    // An old mask of 0 makes every named button among the logged slots count as new, so logging is
    // applied to all of them; unnamed ones show no difference and are not touched.
    updateButtonLogging(i, 0);
}

bool eCanbusKeyboardAdapter::prepareTableUpload(ePacketBuffer& list, int32_t i)
{
    eCustomAdapter::prepareTableUpload(list, i);
    // Unlike updateChannelLogging this passes the names from before the dialog, so buttons that
    // have lost their name are taken out of the log too.
    updateButtonLogging(i, namedButtonsBefore);
    if (buttonVariableIndex < 0)
        return false;
    // A single keypad goes up from slot 0 with at least 20 slots. With several, each sends its own
    // share, or its button count if that is larger.
    const uint64_t first = getCount() == 1 ? 0 : firstSlot(i);
    // A keypad of another maker writes 20 slots wherever it stands; all of them go up.
    const uint32_t n = slotsHeld(first, std::max(getCount() == 1 ? foreignKeypadSlots : g_buttonsPerKeypad,
                                                 getButtonCount(i)));
    if (n == 0)
        return false;
    return g_memoryMap.prepareMultipleVariables(list, buttonVariableIndex, int32_t(first), int32_t(n));
}

// Bit s stands for slot s of the keypad: names in slots 0 and 3 give 0x9. The limit of 32 matches
// the width of the mask, so slots beyond it are not reported.
uint32_t eCanbusKeyboardAdapter::getNamedButtonsMask(int32_t k) const
{
    uint32_t mask = 0;
    const uint64_t first = firstSlot(k);
    const uint32_t n = std::min<uint32_t>(slotsHeld(first, getButtonCount(k)), 32);
    for (uint32_t s = 0; s < n; s++)
        if (!getButtonNameAt(uint32_t(first + s)).empty())
            mask |= 1u << s;
    return mask;
}

// Acts on changed bits only. From old mask 0x5 to new mask 0x6, slot 0 lost its name and is set to
// notLogged, slot 1 gained one and gets logging, and slot 2 is left as it was. Returns the new
// mask.
uint32_t eCanbusKeyboardAdapter::updateButtonLogging(int32_t k, uint32_t oldMask)
{
    const uint32_t mask = getNamedButtonsMask(k);
    if (!isElementChannel(firstButtonChannel))
        return mask;
    const uint64_t first = firstSlot(k);
    for (uint32_t s = 0; s < loggedSlots; s++) {
        const uint32_t bit = 1u << s;
        if ((mask & bit) == (oldMask & bit))
            continue;
        const uint64_t channel = firstButtonChannel + first + s;
        // Channel numbers rise with the slot, so once the limit is reached no later slot can be
        // below it.
        if (channel >= elementChannelLimit)
            break;
        if (mask & bit)
            applyChannelLogging(firstButtonChannel, int32_t(first + s));
        else
            g_memoryMap.setChannelFrequency(uint16_t(channel), notLogged);
    }
    return mask;
}

// Gathers the names from the slots of all keypads, also of those beyond the used count, so that a
// name kept in an unused slot is not given out again.
wxString eCanbusKeyboardAdapter::makeUniqueButtonName(const wxString& prefix) const
{
    std::vector<wxString> names;
    for (uint32_t k = 0; k < capacity; k++) {
        const uint64_t first = firstSlot(int32_t(k));
        const uint32_t n = slotsHeld(first, g_buttonsPerKeypad);
        for (uint32_t s = 0; s < n; s++) {
            wxString name = getButtonNameAt(uint32_t(first + s));
            if (!name.empty())
                names.push_back(std::move(name));
        }
    }
    // Starts one above the number of names: with 3 named buttons "4" is tried first. As the names
    // are finite in number, a free one is always reached.
    for (uint64_t n = names.size() + 1;; n++) {
        const wxString candidate = prefix + wxString::Format("%llu", (unsigned long long)n);
        if (std::find(names.begin(), names.end(), candidate) == names.end())
            return candidate;
    }
}

// Any earlier content of the copy is discarded first, so an invalid keypad leaves it empty and
// storeButtons then has nothing to write.
void eCanbusKeyboardAdapter::loadButtons(eButtonCopy& copy, int32_t k, uint32_t count) const
{
    copy = eButtonCopy();
    if (buttonVariableIndex < 0 || k < 0 || k >= int32_t(capacity))
        return;
    copy.first = firstSlot(k);
    const uint32_t n = slotsHeld(copy.first, count);
    for (uint32_t s = 0; s < n; s++) {
        const eMemoryMapVarEntry& v = g_memoryMap.variables[buttonVariableIndex + int32_t(copy.first + s)];
        eElementCopy slot;
        const int32_t size = v.getSize();
        // The variable must lie wholly inside the variables area before its bytes are read.
        if (v.offset >= 0 && size > 0 && int64_t(v.offset) + size <= int64_t(imageLayout::variablesSize)) {
            const uint8_t* p = g_memoryMap.working().variables() + v.offset;
            slot.bytes.assign(p, p + size);
            // The name is kept as 8-bit text beside the raw bytes, because storeButtons restores
            // it in a step of its own through the name member.
            const wxString name = getButtonNameAt(copy.first + s);
            const wxScopedCharBuffer bytes = name.To8BitData();
            slot.name.assign(bytes.data(), bytes.length());
            slot.held = true;
        }
        // A slot that could not be read is added too, with held not set; otherwise the later slots
        // would move to wrong positions when stored.
        copy.slots.push_back(std::move(slot));
    }
}

// Writes a copy back and marks only the buttons that differ, so restoring an unchanged keypad
// leaves its variables clean. Slots of the keypad beyond the end of the copy are not touched.
void eCanbusKeyboardAdapter::storeButtons(const eButtonCopy& copy, int32_t k)
{
    if (buttonVariableIndex < 0 || k < 0 || k >= int32_t(capacity))
        return;
    // A copy goes to the slots of the keypad it is stored into (duplicates take another's).
    const uint32_t first = firstSlot(k);
    const uint32_t n = slotsHeld(first, copy.slots.size());
    for (uint32_t s = 0; s < n; s++) {
        const eElementCopy& slot = copy.slots[s];
        const int32_t index = buttonVariableIndex + int32_t(first + s);
        const eMemoryMapVarEntry& v = g_memoryMap.variables[index];
        // A slot is skipped unless the target variable has exactly the size that was saved, so the
        // copy below can neither fall short nor run into the next variable.
        if (!slot.held || v.offset < 0 || size_t(v.getSize()) != slot.bytes.size() ||
            int64_t(v.offset) + int64_t(slot.bytes.size()) > int64_t(imageLayout::variablesSize))
            continue;
        uint8_t* p = g_memoryMap.working().variables() + v.offset;
        // Has to be compared before the copy below, after which both sides are equal.
        bool changed = !std::equal(slot.bytes.begin(), slot.bytes.end(), p);
        std::memcpy(p, slot.bytes.data(), slot.bytes.size());
        if (buttonNameMember) {
            const wxString name = wxString::From8BitData(slot.name.data(), slot.name.size());
            // Read after the bytes are in place, so the name is written only if restoring the
            // bytes has not already brought it back.
            if (getButtonNameAt(first + s) != name) {
                buttonNameMember->setString(slot.name.data(), slot.name.size(), v.offset);
                changed = true;
            }
        }
        if (changed)
            g_memoryMap.markVariableDirty(index);
    }
}

void eCanbusKeyboardAdapter::saveBackup(int32_t i)
{
    eCustomAdapter::saveBackup(i);
    // The widest block a keypad of any type writes: a duplicate or a change of type in the
    // dialog may write more slots than the keypad had.
    loadButtons(buttonBackup, i, std::max(g_buttonsPerKeypad, foreignKeypadSlots));
}

// The base class restores the keypad itself, then the buttons follow from the copy made by
// saveBackup, including slots a larger type may have filled in the meantime.
void eCanbusKeyboardAdapter::restoreBackup(int32_t i)
{
    eCustomAdapter::restoreBackup(i);
    storeButtons(buttonBackup, i);
}

void eCanbusKeyboardAdapter::saveEdited(int32_t i)
{
    eCustomAdapter::saveEdited(i);
    // Unlike the backup, this holds only as many slots as the keypad's present type uses.
    loadButtons(buttonEdited, i, getButtonCount(i));
}

void eCanbusKeyboardAdapter::restoreEdited(int32_t i)
{
    eCustomAdapter::restoreEdited(i);
    // Slots outside the edited keypad's button count keep their present content.
    storeButtons(buttonEdited, i);
}
