/*
 * Ties one kind of configuration element to an array of variables in the global memory map and to
 * its channels in the global log map. The constructor resolves the array, its structure members
 * and the first channel, and the other methods reach element i through those. Used elements fill
 * the array from the front, and a group byte of 255 marks the first free one, so the count is
 * scanned rather than stored. Derived kinds override the hooks that do nothing here.
 */
#include "model/projectitems/custom_adapter.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/element_kinds.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/element_settings.h"
#include "foundation/build_settings.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <cmath>
#include <utility>

// Control bytes and the double quote turn into spaces; zero and bytes from 128 up pass unchanged.
char shownNameByte(uint8_t c) { return (c >= 1 && c <= 31) || c == '"' ? ' ' : char(c); }

// The gate for every channel number before it is used as an index: zero, noChannel and numbers
// from the limit up are refused.
bool isElementChannel(uint32_t channel) { return channel != 0 && channel != noChannel && channel < elementChannelLimit; }

// Tested in the constructor, so changing it later does not re-evaluate adapters that already
// exist.
unsigned char adapterFamilyBits = elementFamilyBits();

eCustomAdapter::eCustomAdapter(const wxString& label, const wxString& variable, const wxString& path,
                               const wxString& suffix, const wxString& prefix, const wxString& icon,
                               uint16_t minimumVersion, uint8_t familyMask, uint16_t quantityUnitVersion)
    : present(true), menuLabel(label), variableName(variable), channelPath(path), channelSuffix(suffix),
      namePrefix(prefix), iconName(icon)
{
    displayName = menuLabel;
    displayName.Replace("&", "");
    // Without an underscore the whole prefix is kept.
    shortPrefix = namePrefix.BeforeFirst('_');
    if (g_memoryMap.definitionVersion < minimumVersion || !(familyMask & adapterFamilyBits)) {
        present = false;
        return;
    }
    eMemoryMap& m = g_memoryMap;
    firstVariableIndex = m.findVarIndexInScope(m.findScope("functions"), variableName);
    if (firstVariableIndex < 0 || firstVariableIndex >= m.variables.getCount()) {
        // A definition without the kind's array does not offer the kind.
        present = false;
        // Said of the kinds only a family program offers.
        lackingInDefinition = !(familyMask & deliveredElementFamilyBit);
        // An index past the end is reset as well, so a later test for a negative index is enough
        // to spot an unbound adapter.
        firstVariableIndex = -1;
        return;
    }
    firstVariable = &m.variables[firstVariableIndex];
    firstVariable->flags |= adapterOwnedFlag;
    // An array count of 0 stands for a single variable. With 100 variables, a first index of 90
    // and a count of 16, the next step lowers the capacity to 10.
    capacity = std::max<uint16_t>(firstVariable->arrayCount, 1);
    // Elements past the variable array would be read from other variables.
    capacity = uint16_t(std::min<int64_t>(capacity, int64_t(m.variables.getCount()) - firstVariableIndex));
    // The structure index takes precedence; the type name is searched only when that index is out
    // of range.
    if (firstVariable->structure >= 0 && firstVariable->structure < m.structures.getCount())
        structure = &m.structures[firstVariable->structure];
    else if (!firstVariable->typeName.empty())
        structure = m.findStructure(firstVariable->typeName);
    if (structure) {
        nameMember = structure->findFieldEntry("name");
        groupMember = structure->findFieldEntry("groupId");
        // Quantity and unit may come back as constant entries, which can be read but which the
        // setters must not write.
        quantityMember = structure->findFieldOrConstant("quantity", quantityUnitVersion, 0);
        unitMember = structure->findFieldOrConstant("unit", quantityUnitVersion, 0);
    }
    if (!channelPath.empty())
        firstChannel = g_logMap.findChannelBySource(channelPath, channelSuffix);
}

eCustomAdapter::~eCustomAdapter() = default;

eMemoryMapEntry* eCustomAdapter::member(const wxString& id) const
{
    return structure ? structure->findFieldEntry(id) : nullptr;
}

// There is no range check: the adapter must be bound and i must lie below capacity, otherwise the
// offset belongs to some other variable.
int32_t eCustomAdapter::getElementData(int32_t i) const
{
    return g_memoryMap.variables[firstVariableIndex + i].offset;
}

// Names come either from the variable's symbol or from a string in the element's data, depending
// on the member's type.
std::string eCustomAdapter::getNameBytes(int32_t i) const
{
    if (!nameMember)
        return std::string();
    if (nameMember->type == varTypeName) {
        // The element's own symbol: the one the entry would find by its offset, without the
        // search over every variable.
        std::string bytes = g_memoryMap.getSymbolBytes(g_memoryMap.variables[firstVariableIndex + i].symbol);
        for (char& c : bytes)
            c = shownNameByte(uint8_t(c));
        return bytes;
    }
    char buffer[256];
    const int32_t n = nameMember->getString(buffer, int32_t(sizeof buffer), getElementData(i));
    // A negative length counts as an empty name.
    return std::string(buffer, size_t(std::max<int32_t>(n, 0)));
}

wxString eCustomAdapter::getName(int32_t i) const
{
    // Maps each byte to one character, so no byte sequence can fail to decode and the length is
    // kept.
    const std::string bytes = getNameBytes(i);
    return wxString::From8BitData(bytes.data(), bytes.size());
}

wxString eCustomAdapter::getFormulaText(int32_t) const { return wxString(); }
wxString eCustomAdapter::getDetailsText(int32_t) const { return wxString(); }

// Shows the refusal itself, so a caller only has to stop when the result is false.
bool eCustomAdapter::canAdd() const
{
    const uint32_t count = present && capacity ? getCount() : 0;
    if (count < capacity)
        return true;
    const wxString text = capacity == 1
                              ? wxString::Format("Only one %s is supported.", displayName)
                              : wxString::Format("Too many elements of type %s. Max: %i.", displayName, int(capacity));
    thePrompt().messageBox(text, productTitle, wxOK | wxICON_EXCLAMATION, nullptr);
    return false;
}

// Does not check for space, so canAdd must have succeeded first. The new element takes the first
// free place, and a group other than 255 is what makes it count as used.
int32_t eCustomAdapter::appendItem(const wxString& name, uint8_t group)
{
    const int32_t index = int32_t(getCount());
    const int32_t data = getElementData(index);
    if (nameMember)
        nameMember->setString(name, data);
    if (groupMember)
        groupMember->setRaw(group, data);
    g_memoryMap.markVariableDirty(firstVariableIndex + index);
    return index;
}

void eCustomAdapter::setGroup(int32_t i, uint8_t group)
{
    if (!groupMember)
        return;
    groupMember->setRaw(group, getElementData(i));
    g_memoryMap.markVariableDirty(firstVariableIndex + i);
}

uint8_t eCustomAdapter::getGroup(int32_t i) const
{
    // Without a group member every element reads as free.
    return groupMember ? uint8_t(groupMember->getRaw(getElementData(i))) : 255;
}

wxString eCustomAdapter::getIconName() const { return iconName; }

wxString eCustomAdapter::makeDefaultName() const
{
    return makeDefaultElementName(namePrefix, firstVariableIndex, false);
}

// Continues the trailing number: "Boost12" tries "Boost13" first, "Boost" tries "Boost2", and
// "Out007" goes on with "Out8" because leading zeros are lost.
wxString eCustomAdapter::makeDuplicateName(int32_t i) const
{
    const wxString name = getName(i);
    size_t digitsAt = name.length();
    while (digitsAt > 0 && wxIsdigit(name[digitsAt - 1]))
        digitsAt--;
    const wxString base = name.Left(digitsAt);
    const wxString digits = name.Mid(digitsAt);
    // A run the 32 bits cannot hold counts as no number; counting on past them needs no wrap.
    uint64_t n = 1;
    unsigned long long parsed = 0;
    if (!digits.empty() && digits.ToULongLong(&parsed) && parsed <= UINT32_MAX)
        n = parsed;
    for (;;) {
        n++;
        const wxString candidate = base + wxString::Format("%llu", (unsigned long long)n);
        // Checked before validation, so a candidate that has grown too long ends the search and is
        // cut to the limit.
        if (candidate.length() > maxChannelNameLength)
            return candidate.Left(maxChannelNameLength);
        if (g_adapterManager.validateChannelName(nullptr, -1, candidate, -1, false))
            return candidate;
    }
}

// The default knows no range; getChannelRange passes this answer on unless a kind overrides it.
bool eCustomAdapter::getItemRange(eChannelRange&, int32_t) const { return false; }

bool eCustomAdapter::getChannelRange(eChannelRange& range, uint32_t channel) const
{
    if (!present || !isElementChannel(uint32_t(firstChannel)))
        return false;
    const uint32_t count = getCount();
    if (count == 0)
        return false;
    // Unsigned subtraction lets one comparison reject both sides: with a first channel of 500,
    // channel 499 wraps to a huge number, while 502 gives item 2 if at least three are used.
    const uint32_t at = channel - uint32_t(firstChannel);
    if (at >= count)
        return false;
    return getItemRange(range, int32_t(at));
}

// The flags array needs elementChannelLimit entries. Marks are only set, never cleared, so several
// adapters can share one array.
void eCustomAdapter::markOwnedChannels(int32_t i, uint8_t* flags) const
{
    const auto mark = [&](uint32_t first) {
        // The sum is formed in 64 bits so that it cannot wrap below the limit.
        if (isElementChannel(first) && uint64_t(first) + uint32_t(i) < elementChannelLimit)
            flags[first + uint32_t(i)] = 1;
    };
    mark(uint32_t(firstChannel));
    for (uint16_t c : extraChannels)
        mark(c);
}

void eCustomAdapter::writeItemsXml(wxXmlNode*, int32_t) const {}
void eCustomAdapter::writeItemsToSink(eXmlSink&, int32_t) const {}
void eCustomAdapter::readItemsXml(wxXmlNode*, eMigrationReport*) {}

void eCustomAdapter::updateChannelInfo(int32_t) {}
namespace {
// Empty until a front end installs one; showItemDialog then answers with cancel.
eElementDialog elementDialog;
} // namespace

// Hands back the previous dialog, so a caller can put it back afterwards.
eElementDialog installElementDialog(eElementDialog dialog) { return std::exchange(elementDialog, std::move(dialog)); }

int eCustomAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    if (!elementDialog || !present || i < 0 || i >= int32_t(capacity))
        return itemDialogCancel;
    return elementDialog(*this, isNew, i, title);
}
void eCustomAdapter::afterItemsDeleted(ePacketBuffer&, int32_t, int32_t) {}
void eCustomAdapter::afterItemsSwapped(ePacketBuffer&, int32_t, int32_t) {}

// The first argument is not used here; element i has one channel in the main group and one in each
// extra group.
void eCustomAdapter::updateChannelLogging(uint32_t, int32_t i)
{
    applyChannelLogging(uint32_t(firstChannel), i);
    for (uint16_t c : extraChannels)
        applyChannelLogging(c, i);
}

void eCustomAdapter::applyChannelLogging(uint32_t first, int32_t i) const
{
    if (!isElementChannel(first) || i < 0 || uint64_t(first) + uint32_t(i) >= elementChannelLimit)
        return;
    const uint32_t channel = first + uint32_t(i);
    // The log map can hold fewer channels than the limit allows, so its own count is tested as
    // well.
    if (int64_t(channel) >= g_logMap.getChannelCount())
        return;
    const eLogMapEntry& entry = g_logMap.channel(channel);
    // A channel without a frequency group keeps its present frequency.
    if (entry.groupFrequencyIndex < 0)
        return;
    g_memoryMap.setChannelFrequency(uint16_t(channel), g_memoryMap.getGroupFrequency(uint16_t(entry.groupFrequencyIndex)));
}

bool eCustomAdapter::hasChannels(int32_t) const { return true; }

// Stops at the first free element: groups 0, 3, 255, 1 count as 2. Used elements must therefore
// stay contiguous, or those behind a gap drop out. Each call scans again, so loops should fetch
// the count once.
uint32_t eCustomAdapter::getCount() const
{
    if (!present || firstVariableIndex < 0 || !groupMember)
        return 0;
    uint32_t used = 0;
    while (used < capacity && getGroup(int32_t(used)) != 255)
        used++;
    return used;
}

int32_t eCustomAdapter::getQuantity(int32_t i) const
{
    return quantityMember ? quantityMember->getRaw(getElementData(i)) : 0;
}

int32_t eCustomAdapter::getUnit(int32_t i) const { return unitMember ? unitMember->getRaw(getElementData(i)) : 0; }

void eCustomAdapter::setQuantity(int32_t i, int32_t value)
{
    // Constant entries are skipped because they have no storage per element. Only the low byte is
    // kept, so 300 is stored as 44. Unlike setGroup, this does not call markVariableDirty.
    if (quantityMember && quantityMember->type != varTypeConstant)
        quantityMember->setRaw(value & 0xFF, getElementData(i));
}

void eCustomAdapter::setUnit(int32_t i, int32_t value)
{
    if (unitMember && unitMember->type != varTypeConstant)
        unitMember->setRaw(value & 0xFF, getElementData(i));
}

uint32_t eCustomAdapter::getFreeBytes() const
{
    // 16 elements of 20 bytes with 4 in use leave 240. The minimum keeps the unsigned difference
    // from wrapping.
    return structure ? (capacity - std::min<uint32_t>(getCount(), capacity)) * uint32_t(structure->size) : 0;
}

wxString eCustomAdapter::getVariableName() const
{
    return firstVariable ? firstVariable->getDisplayName() : wxString();
}

// Cuts the last character whatever it is, so the variable name is expected to end in a one-letter
// plural.
wxString eCustomAdapter::getBaseVariableName() const { return variableName.Left(variableName.length() - 1); }

// Fills an element in place without calling markVariableDirty. The default name is made before the
// group is written, so the element is not yet marked as used by this call at that point.
void eCustomAdapter::initItem(int32_t i, uint8_t group)
{
    const int32_t data = getElementData(i);
    if (nameMember)
        nameMember->setString(makeDefaultName(), data);
    if (groupMember)
        groupMember->setRaw(group, data);
}

void eCustomAdapter::updateAllChannelInfo()
{
    const uint32_t count = getCount();
    for (uint32_t i = 0; i < count; i++)
        updateChannelInfo(int32_t(i));
}

void eCustomAdapter::addChannelGroup(const wxString& suffix) { addChannelGroupOf(channelPath, suffix); }

void eCustomAdapter::addChannelGroupOf(const wxString& path, const wxString& suffix)
{
    // The lookup result is stored unchecked; markOwnedChannels and applyChannelLogging test it
    // with isElementChannel before use.
    extraChannels.push_back(g_logMap.findChannelBySource(path, suffix));
}

void eCustomAdapter::setChannelRangeOf(int32_t i, const eChannelRange& range) const
{
    if (!isElementChannel(uint32_t(firstChannel)) || uint64_t(firstChannel) + uint32_t(i) >= elementChannelLimit)
        return;
    setChannelRange(uint32_t(firstChannel) + uint32_t(i), range);
}

// Sets the graph's scale and the limits to the same values, replacing what the channel had.
void eCustomAdapter::setChannelRange(uint32_t channel, const eChannelRange& range)
{
    if (!isElementChannel(channel) || int64_t(channel) >= g_logMap.getChannelCount())
        return;
    eLogMapEntry& entry = g_logMap.channel(channel);
    entry.graphMin = range.minimum;
    entry.graphMax = range.maximum;
    entry.lowerLimit = float(range.minimum);
    entry.upperLimit = float(range.maximum);
}

int32_t eCustomAdapter::readMember(const eMemoryMapEntry* entry, int32_t i, int32_t fallback) const
{
    // The fallback applies only when the member is missing; a constant entry still supplies its
    // own value.
    return entry ? entry->getRaw(getElementData(i)) : fallback;
}

void eCustomAdapter::writeMember(eMemoryMapEntry* entry, int32_t i, int32_t value)
{
    if (entry && entry->type != varTypeConstant)
        entry->setRaw(value, getElementData(i));
}

// Covers the full capacity, not just the used elements, so the channels of elements added later
// are already bound. The setter passed in decides which index field of the channel receives the
// element number.
void eCustomAdapter::bindOwnedChannels(void (eLogMapEntry::*set)(uint8_t))
{
    if (!present || !isElementChannel(uint32_t(firstChannel)))
        return;
    for (int32_t i = 0; i < capacity; i++) {
        const int64_t channel = int64_t(firstChannel) + i;
        // Channel numbers only rise, so the first one out of range ends the loop.
        if (channel >= g_logMap.getChannelCount() || channel >= elementChannelLimit)
            break;
        (g_logMap.channel(uint32_t(channel)).*set)(uint8_t(i));
    }
}

// Unlike appendItem, this checks the capacity itself and returns -1 when full. It always uses
// group 0 and leaves markVariableDirty to the caller.
int32_t eCustomAdapter::takeFreeElement(const wxString& name)
{
    const int32_t i = int32_t(getCount());
    if (!present || i >= int32_t(capacity))
        return -1;
    const int32_t data = getElementData(i);
    if (nameMember)
        nameMember->setString(name, data);
    if (groupMember)
        groupMember->setRaw(0, data);
    return i;
}
