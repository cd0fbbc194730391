#include "model/projectitems/canbus_mob_adapter.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"

#include <algorithm>
#include <utility>

namespace {
constexpr uint32_t noMessageObject = 255;
constexpr uint16_t muxVersion = 80;

// First and last identifier of an object, in 64 bits so that a range at the top of the
// 32 bits cannot wrap round to the bottom.
struct eIdRange {
    uint64_t first;
    uint64_t last;
    bool holds(uint64_t id) const { return id >= first && id <= last; }
};

eIdRange idRange(uint32_t base, uint32_t width, uint32_t type)
{
    const uint64_t count = getMobIdCount(type, width);
    return {base, std::min<uint64_t>(uint64_t(base) + count - 1, UINT32_MAX)};
}

eCanbusInputAdapter* canInputs()
{
    if (g_adapterManager.adapters.getCount() <= canInputKind)
        return nullptr;
    auto* a = dynamic_cast<eCanbusInputAdapter*>(g_adapterManager.adapters[canInputKind]);
    return a && a->present ? a : nullptr;
}
} // namespace

bool isMobRangeType(uint32_t t) { return t <= 31 || (t >= 34 && t <= 36); }
bool isMobShiftType(uint32_t t) { return t < 32; }
uint32_t getMobTypeShift(uint32_t t) { return t < 32 ? t & 31 : 0; }

uint64_t getMobIdCount(uint32_t t, uint32_t w)
{
    return isMobRangeType(t) ? uint64_t(1) << std::min<uint32_t>(w, 32) : 1;
}

void makeMobSettings(eCanbusMobSettings& s, uint32_t identifier, uint8_t bus, uint32_t frameCount, uint8_t typeA,
                     uint8_t typeB, const eCanbusMuxSettings& mux)
{
    s.identifier = identifier;
    s.bus = bus;
    s.width = frameCount <= 1 ? 0 : frameCount == 2 ? 1 : frameCount <= 4 ? 2 : 3;
    s.typeA = typeA;
    s.typeB = typeB;
    s.expanded = 0;
    s.mux = mux;
}

eCanbusMobAdapter::eCanbusMobAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("CANbus &Message Object", "canbusMobs0", "functions.canbusMobs0", ".timeout", prefix, icon, 0,
                     255, 0xFFFF)
{
    if (!present || !structure)
        return;
    busMember = member("canifChannel");
    canbusIdMember = member("canbusID");
    widthMember = member("width");
    typeMember = structure->findFieldOrConstant("type", 35, 0);
    timeoutMember = structure->findFieldOrConstant("timeout", 16, 1);
    expandedMember = structure->findFieldOrConstant("isExpanded", 35, 0);
    muxStartMember = structure->findFieldOrConstant("muxStartValue", muxVersion, 0);
    muxEndianMember = structure->findFieldOrConstant("muxEndian", muxVersion, 1);
    muxBitCountMember = structure->findFieldOrConstant("muxBitCount", muxVersion, 8);
    muxBitPositionMember = structure->findFieldOrConstant("muxBitPosition", muxVersion, 56);
}

uint32_t eCanbusMobAdapter::read(const eMemoryMapEntry* entry, int32_t i) const
{
    return uint32_t(readMember(entry, i));
}

uint32_t eCanbusMobAdapter::getCanbusId(int32_t i) const { return read(canbusIdMember, i); }
uint32_t eCanbusMobAdapter::getCanifChannel(int32_t i) const { return read(busMember, i); }
uint32_t eCanbusMobAdapter::getType(int32_t i) const { return read(typeMember, i); }
uint32_t eCanbusMobAdapter::getWidth(int32_t i) const { return read(widthMember, i); }
uint32_t eCanbusMobAdapter::getIdShift(int32_t i) const { return getMobTypeShift(getType(i)); }
bool eCanbusMobAdapter::isCompound(int32_t i) const { return (getType(i) & 0x80) != 0; }
uint32_t eCanbusMobAdapter::getMuxEndian(int32_t i) const { return read(muxEndianMember, i); }
uint32_t eCanbusMobAdapter::getMuxBitCount(int32_t i) const { return read(muxBitCountMember, i); }
uint32_t eCanbusMobAdapter::getMuxBitPosition(int32_t i) const { return read(muxBitPositionMember, i); }
bool eCanbusMobAdapter::isExpanded(int32_t i) const { return read(expandedMember, i) != 0; }

void eCanbusMobAdapter::setExpanded(int32_t i, bool expanded)
{
    writeMember(expandedMember, i, expanded ? 1 : 0);
    g_memoryMap.markVariableDirty(firstVariableIndex + i);
}

uint32_t eCanbusMobAdapter::getMuxStart(int32_t i) const
{
    const uint32_t t = getType(i);
    if (!(t & 0x80))
        return 0;
    if (g_memoryMap.definitionVersion < muxVersion)
        return (t & 15) * 8;
    return read(muxStartMember, i);
}

eCanbusMuxSettings eCanbusMobAdapter::getMuxSettings(int32_t i) const
{
    eCanbusMuxSettings mux;
    mux.startValue = uint16_t(getMuxStart(i));
    mux.endian = uint8_t(getMuxEndian(i));
    mux.bitCount = uint8_t(getMuxBitCount(i));
    mux.bitPosition = uint8_t(getMuxBitPosition(i));
    return mux;
}

uint32_t eCanbusMobAdapter::getFrameId(int32_t i, uint32_t row) const
{
    const uint32_t t = getType(i);
    if (!isMobRangeType(t))
        return getCanbusId(i);
    // Shifts up to 31 come from images: unsigned 32-bit arithmetic, wrapping as the device's.
    return getCanbusId(i) + (row << getMobTypeShift(t));
}

wxString eCanbusMobAdapter::getFormulaText(int32_t i) const
{
    const wxString id = formatCanId(getCanbusId(i));
    const int bus = int(getCanifChannel(i)) + 1;
    const uint32_t width = getWidth(i);
    if (width == 0)
        return wxString::Format("CAN%i %s", bus, id);
    return wxString::Format("CAN%i %s - %llu frames", bus, id,
                            (unsigned long long)(uint64_t(1) << std::min<uint32_t>(width, 32)));
}

int32_t eCanbusMobAdapter::newItem(int32_t pin)
{
    if (!g_memoryMap.checkNameBufferSpace(0, int32_t(makeDefaultName().length())))
        return -1;
    return eCustomAdapter::newItem(pin);
}

int32_t eCanbusMobAdapter::duplicateItem(int32_t i)
{
    if (i < 0 || i >= int32_t(getCount()))
        return -1;
    if (!g_memoryMap.checkNameBufferSpace(0, int32_t(makeDuplicateName(i).length())))
        return -1;
    return eCustomAdapter::duplicateItem(i);
}

template <class Rule> bool eCanbusMobAdapter::remapInputs(ePacketBuffer& list, Rule rule)
{
    eCanbusInputAdapter* inputs = canInputs();
    if (!inputs)
        return false;
    // Only the moved inputs are queued below.
    g_memoryMap.clearDirtyFlags();
    bool changed = false;
    const uint32_t count = inputs->getCount();
    for (uint32_t k = 0; k < count; k++) {
        const uint32_t m = inputs->getMobIndex(int32_t(k));
        const uint32_t to = rule(m);
        if (to == m)
            continue;
        inputs->setMobIndex(int32_t(k), uint8_t(to));
        g_memoryMap.markVariableDirty(inputs->firstVariableIndex + int32_t(k));
        changed = true;
    }
    if (changed)
        g_memoryMap.prepareDirtyVariables(list, false);
    return changed;
}

void eCanbusMobAdapter::onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count)
{
    const uint32_t first = uint32_t(std::max(at, 0));
    const uint64_t end = uint64_t(first) + uint32_t(std::max(count, 0));
    remapInputs(list, [&](uint32_t m) -> uint32_t {
        if (m == noMessageObject || m < first)
            return m;
        return m < end ? noMessageObject : uint32_t(m - (end - first));
    });
    eCustomAdapter::onItemsDeleted(list, at, count);
}

void eCanbusMobAdapter::onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b)
{
    remapInputs(list, [&](uint32_t m) -> uint32_t {
        if (int64_t(m) == a)
            return uint32_t(b);
        if (int64_t(m) == b)
            return uint32_t(a);
        return m;
    });
    eCustomAdapter::onItemsSwapped(list, a, b);
}

int32_t eCanbusMobAdapter::addMessageObject(const wxString& name, const eCanbusMobSettings& s)
{
    const int32_t i = takeFreeElement(name);
    if (i < 0)
        return -1;
    writeMember(canbusIdMember, i, int32_t(s.identifier));
    writeMember(busMember, i, s.bus);
    writeMember(widthMember, i, s.width);
    writeMember(typeMember, i, s.typeA | s.typeB);
    writeMember(expandedMember, i, s.expanded);
    writeMember(muxStartMember, i, s.mux.startValue);
    writeMember(muxBitCountMember, i, s.mux.bitCount);
    writeMember(muxBitPositionMember, i, s.mux.bitPosition);
    writeMember(muxEndianMember, i, s.mux.endian);
    return i;
}

int32_t eCanbusMobAdapter::findMessageObject(const eCanbusMobSettings& s) const
{
    const uint32_t type = uint32_t(s.typeA | s.typeB);
    const uint32_t count = getCount();
    for (uint32_t k = 0; k < count; k++) {
        const int32_t i = int32_t(k);
        if (getCanbusId(i) != s.identifier || getCanifChannel(i) != s.bus || getWidth(i) != s.width ||
            getType(i) != type)
            continue;
        if (g_memoryMap.definitionVersion >= muxVersion && type == 208) {
            const eCanbusMuxSettings mux = getMuxSettings(i);
            if (mux.startValue != s.mux.startValue || mux.bitCount != s.mux.bitCount ||
                mux.bitPosition != s.mux.bitPosition || mux.endian != s.mux.endian)
                continue;
        }
        return i;
    }
    return -1;
}

int32_t eCanbusMobAdapter::findConflictingMessageObject(uint8_t bus, int32_t skip, uint32_t identifier,
                                                        uint32_t width, uint32_t type,
                                                        const eCanbusMuxSettings& mux) const
{
    const eIdRange ours = idRange(identifier, width, type);
    const bool compound = (type & 0x80) != 0;
    const bool withMux = g_memoryMap.definitionVersion >= muxVersion;
    const uint32_t count = getCount();
    for (uint32_t k = 0; k < count; k++) {
        const int32_t j = int32_t(k);
        if (j == skip || getCanifChannel(j) != bus)
            continue;
        const uint32_t tj = getType(j);
        const eIdRange theirs = idRange(getCanbusId(j), getWidth(j), tj);
        const bool overlap = theirs.holds(ours.first) || theirs.holds(ours.last) || ours.holds(theirs.first) ||
                             ours.holds(theirs.last);
        if (!overlap)
            continue;
        if ((type == 32 && tj == 33) || (type == 33 && tj == 32))
            continue;
        const bool compoundJ = (tj & 0x80) != 0;
        bool conflict;
        if (!compound && !compoundJ)
            conflict = true;
        else if (compound != compoundJ)
            conflict = !withMux;
        else if (!withMux)
            conflict = (type >> 4) != (tj >> 4) || (type & 15) == (tj & 15);
        else
            conflict = getMuxStart(j) == mux.startValue && getMuxEndian(j) == mux.endian &&
                       getMuxBitCount(j) == mux.bitCount && getMuxBitPosition(j) == mux.bitPosition;
        if (conflict)
            return j;
    }
    return -1;
}

int32_t eCanbusMobAdapter::findByName(const wxString& name) const
{
    int32_t found = -1;
    const uint32_t count = getCount();
    for (uint32_t k = 0; k < count; k++)
        if (getName(int32_t(k)) == name)
            found = int32_t(k);
    return found;
}

uint32_t eCanbusMobAdapter::countOnBus(uint8_t bus, int32_t skip) const
{
    uint32_t n = 0;
    const uint32_t count = getCount();
    for (uint32_t k = 0; k < count; k++)
        if (int64_t(k) != skip && getCanifChannel(int32_t(k)) == bus)
            n++;
    return n;
}

uint32_t eCanbusMobAdapter::getMaxPerBus() const { return capacity <= 16 ? 8 : capacity; }

int32_t eCanbusMobAdapter::quickCreate()
{
    const int32_t i = int32_t(getCount());
    if (!present || i >= int32_t(capacity))
        return -1;
    const wxString name = makeDefaultName();
    if (!g_memoryMap.checkNameBufferSpace(0, int32_t(name.length())))
        return -1;
    saveBackup(i);
    const int32_t data = getElementData(i);
    if (nameMember)
        nameMember->setString(name, data);
    if (groupMember)
        groupMember->setRaw(0, data);
    const int result = checkNameBuffer(showItemDialog(true, i, "New CANbus Message Object"));
    saveEdited(i);
    restoreBackup(i);
    if (result == itemDialogOk) {
        g_memoryMap.undoManager.record("Quick Create CANbus Message Object", nullptr);
        restoreEdited(i);
        uploadItem(i);
        return i;
    }
    if (result == itemDialogRevert)
        writeElementAgain(i);
    return -1;
}

namespace {
eCanbusMobDialogFn mobDialog;
} // namespace

eCanbusMobDialogFn installCanbusMobDialog(eCanbusMobDialogFn dialog) { return std::exchange(mobDialog, std::move(dialog)); }

int eCanbusMobAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    if (!mobDialog || !present || i < 0 || i >= int32_t(capacity))
        return eCustomAdapter::showItemDialog(isNew, i, title);
    return mobDialog(*this, isNew, i, title);
}

eMemoryMapEntry* eCanbusMobAdapter::mobMember(const wxString& id) const
{
    const std::pair<const char*, eMemoryMapEntry*> members[] = {
        {"name", nameMember},          {"canifChannel", busMember},         {"canbusID", canbusIdMember},
        {"width", widthMember},        {"type", typeMember},                {"timeout", timeoutMember},
        {"muxStartValue", muxStartMember}, {"muxEndian", muxEndianMember}, {"muxBitCount", muxBitCountMember},
        {"muxBitPosition", muxBitPositionMember}};
    for (const auto& [name, entry] : members)
        if (id == name)
            return entry;
    return nullptr;
}
