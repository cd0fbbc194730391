// The element commands' base flows (new, edit, duplicate, delete, moves), their working
// copies and the uploads of changed elements.
#include "model/projectitems/element_commands.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/undo_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/operation_commands.h"
#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <cstring>
#include <functional>

namespace {
eTransport* commandTransport = nullptr;
} // namespace

eTransport& elementCommandTransport() { return commandTransport ? *commandTransport : theTransport; }

void sendCommandPacket(ePacketBuffer& packet)
{
    if (packet.payloadLength() > 0)
        elementCommandTransport().sendPacket(packet, 1);
    packet.clear();
}

void queueItem(ePacketBuffer& packet, const std::function<bool(ePacketBuffer&)>& fill)
{
    if (fill(packet))
        return;
    sendCommandPacket(packet);
    fill(packet);
}

void sendCommandPacketLocked(ePacketBuffer& packet)
{
    if (packet.payloadLength() > 0)
        elementCommandTransport().sendPacketLocked(packet, 1);
    packet.clear();
}

eDrainedLock::eDrainedLock() : comm(elementCommandTransport().communication())
{
    comm.lock();
    comm.drainLogRecords();
}

eDrainedLock::~eDrainedLock() { comm.unlock(); }

eTransport* setElementCommandTransport(eTransport* t)
{
    eTransport* old = commandTransport;
    commandTransport = t;
    return old;
}

void eCustomAdapter::loadCopy(eElementCopy& copy, int32_t i) const
{
    copy = eElementCopy();
    if (firstVariableIndex < 0 || i < 0 || i >= int32_t(capacity))
        return;
    const eMemoryMapVarEntry& v = g_memoryMap.variables[firstVariableIndex + i];
    const int32_t size = v.getSize();
    if (v.offset < 0 || size <= 0 || int64_t(v.offset) + size > int64_t(imageLayout::variablesSize))
        return;
    const uint8_t* p = g_memoryMap.working().variables() + v.offset;
    copy.bytes.assign(p, p + size);
    copy.name = getNameBytes(i);
    copy.held = true;
    if (eMemoryMapTblEntry* t = elementTable(i)) {
        copy.table.readFromObject(*t);
        copy.tableHeld = true;
    }
}

void eCustomAdapter::storeCopy(const eElementCopy& copy, int32_t i)
{
    if (!copy.held || firstVariableIndex < 0 || i < 0 || i >= int32_t(capacity))
        return;
    const eMemoryMapVarEntry& v = g_memoryMap.variables[firstVariableIndex + i];
    if (v.offset < 0 || size_t(v.getSize()) != copy.bytes.size() ||
        int64_t(v.offset) + int64_t(copy.bytes.size()) > int64_t(imageLayout::variablesSize))
        return;
    std::memcpy(g_memoryMap.working().variables() + v.offset, copy.bytes.data(), copy.bytes.size());
    // A name kept in the names block is not among the element's bytes.
    if (nameMember && getNameBytes(i) != copy.name)
        nameMember->setString(copy.name.data(), copy.name.size(), getElementData(i));
    g_memoryMap.markVariableDirty(firstVariableIndex + i);
    if (eMemoryMapTblEntry* t = elementTable(i); t && copy.tableHeld)
        copy.table.writeToObject(*t);
}

eMemoryMapTblEntry* eCustomAdapter::elementTable(int32_t i) const
{
    if (firstTableIndex < 0 || i < 0 || int64_t(firstTableIndex) + i >= g_memoryMap.tables.getCount())
        return nullptr;
    eMemoryMapTblEntry& t = g_memoryMap.tables[firstTableIndex + i];
    return t.header ? &t : nullptr;
}

void eCustomAdapter::onItemsDeleted(ePacketBuffer& packet, int32_t at, int32_t count)
{
    if (isElementChannel(uint32_t(firstChannel)))
        rewireChannelsAfterDelete(packet, at, count, uint16_t(firstChannel), capacity);
    for (uint16_t c : extraChannels)
        rewireChannelsAfterDelete(packet, at, count, c, capacity);
    if (firstTableIndex < 0)
        return;
    const int32_t n = int32_t(getCount());
    eTableContent empty;
    for (int32_t d = 0; d < count; d++)
        if (eMemoryMapTblEntry* t = elementTable(at + d)) {
            empty.readFromObject(*t);
            empty.clear();
            empty.resize(0, 0);
            empty.writeToObject(*t);
            queueItem(packet, [&](ePacketBuffer& p) { return g_memoryMap.prepareWholeTable(p, firstTableIndex + at + d); });
        }
    if (n - at - count > 0)
        queueItem(packet, [&](ePacketBuffer& p) {
            return g_memoryMap.swapAdjacentTables(p, firstTableIndex + at, count, n - at - count, true);
        });
}

void eCustomAdapter::onItemsSwapped(ePacketBuffer& packet, int32_t a, int32_t b)
{
    if (isElementChannel(uint32_t(firstChannel)))
        swapChannelReferences(packet, uint16_t(firstChannel), a, b);
    for (uint16_t c : extraChannels)
        swapChannelReferences(packet, c, a, b);
    if (elementTable(a) && elementTable(b))
        queueItem(packet, [&](ePacketBuffer& p) { return g_memoryMap.swapAdjacentTables(p, firstTableIndex + a, 1, 1, true); });
}

bool eCustomAdapter::prepareTableUpload(ePacketBuffer& packet, int32_t i)
{
    return elementTable(i) && g_memoryMap.prepareWholeTable(packet, firstTableIndex + i);
}

void eCustomAdapter::saveBackup(int32_t i) { loadCopy(backupCopy, i); }
void eCustomAdapter::restoreBackup(int32_t i) { storeCopy(backupCopy, i); }
void eCustomAdapter::saveEdited(int32_t i) { loadCopy(editedCopy, i); }
void eCustomAdapter::restoreEdited(int32_t i) { storeCopy(editedCopy, i); }

int eCustomAdapter::checkNameBuffer(int result) const
{
    if (result != itemDialogOk || g_memoryMap.namesUsed <= g_memoryMap.namesQuota)
        return result;
    thePrompt().messageBox(wxString::Format("Name buffer overflow by %i characters.",
                                            int(g_memoryMap.namesUsed - g_memoryMap.namesQuota)),
                           productTitle, wxOK | wxICON_ERROR, nullptr);
    return itemDialogCancel;
}

void eCustomAdapter::writeElementAgain(int32_t i)
{
    ePacketBuffer packet;
    g_memoryMap.prepareSingleVariable(packet, firstVariableIndex + i);
    eDrainedLock lock;
    sendCommandPacket(packet);
}

bool eCustomAdapter::prepareItemUpload(ePacketBuffer& packet, int32_t i)
{
    const bool ok = g_memoryMap.prepareSingleVariable(packet, firstVariableIndex + i);
    if (hasChannels(i))
        updateChannelLogging(0, i);
    prepareTableUpload(packet, i);
    queueChangedLogRequests(packet);
    return ok;
}

void eCustomAdapter::uploadItem(int32_t i)
{
    ePacketBuffer packet;
    prepareItemUpload(packet, i);
    eDrainedLock lock;
    sendCommandPacket(packet);
}

int32_t eCustomAdapter::newItem(int32_t)
{
    const int32_t i = int32_t(getCount());
    if (i >= int32_t(capacity))
        return -1;
    saveBackup(i);
    const int32_t data = getElementData(i);
    if (nameMember)
        nameMember->setString(makeDefaultName(), data);
    if (groupMember)
        groupMember->setRaw(0, data);
    const int result = checkNameBuffer(showItemDialog(true, i, "New " + displayName));
    saveEdited(i);
    restoreBackup(i);
    if (result == itemDialogOk) {
        g_memoryMap.undoManager.record("Add " + displayName, nullptr);
        restoreEdited(i);
        uploadItem(i);
        return i;
    }
    if (result == itemDialogRevert)
        writeElementAgain(i);
    return -1;
}

bool eCustomAdapter::editItem(int32_t i)
{
    if (i < 0 || i >= int32_t(getCount()))
        return false;
    saveBackup(i);
    const int result = checkNameBuffer(showItemDialog(false, i, "Edit " + displayName));
    saveEdited(i);
    restoreBackup(i);
    if (result == itemDialogOk) {
        g_memoryMap.undoManager.record("Edit " + displayName, nullptr);
        restoreEdited(i);
        ePacketBuffer packet;
        g_memoryMap.prepareSingleVariable(packet, firstVariableIndex + i);
        prepareTableUpload(packet, i);
        eDrainedLock lock;
        sendCommandPacket(packet);
        return true;
    }
    if (result == itemDialogRevert)
        writeElementAgain(i);
    return false;
}

int32_t eCustomAdapter::duplicateItem(int32_t i)
{
    const int32_t j = int32_t(getCount());
    if (i < 0 || i >= j || j >= int32_t(capacity))
        return -1;
    const wxString name = makeDuplicateName(i);
    saveBackup(j);
    saveEdited(i);
    restoreEdited(j);
    if (nameMember)
        nameMember->setString(name, getElementData(j));
    const int result = checkNameBuffer(showItemDialog(false, j, "Duplicate " + displayName));
    saveEdited(j);
    restoreBackup(j);
    if (result == itemDialogOk) {
        g_memoryMap.undoManager.record("Duplicate " + displayName, nullptr);
        restoreEdited(j);
        uploadItem(j);
        return j;
    }
    if (result == itemDialogRevert)
        writeElementAgain(j);
    return -1;
}

bool eCustomAdapter::deleteItems(int32_t at, int32_t count, eCustomUndo* undo)
{
    const int32_t n = int32_t(getCount());
    if (at < 0 || count <= 0 || int64_t(at) + count > n) {
        delete undo;
        return false;
    }
    eDrainedLock lock;
    g_memoryMap.undoManager.record("Delete " + displayName, undo);
    ePacketBuffer packet;
    onItemsDeleted(packet, at, count);
    const bool ok = g_memoryMap.removeArrayElements(packet, firstVariableIndex, at, count, n - at - count);
    afterItemsDeleted(packet, at, count);
    queueChangedLogRequests(packet);
    sendCommandPacket(packet);
    return ok;
}

void eCustomAdapter::swapItems(int32_t a, int32_t b)
{
    eDrainedLock lock;
    ePacketBuffer packet;
    onItemsSwapped(packet, a, b);
    g_memoryMap.swapAdjacentVariables(packet, firstVariableIndex, a, 1, 1, true);
    afterItemsSwapped(packet, a, b);
    queueChangedLogRequests(packet);
    sendCommandPacket(packet);
}

bool eCustomAdapter::moveUp(int32_t i, eCustomUndo* undo)
{
    if (i < 1 || i >= int32_t(getCount())) {
        delete undo;
        return false;
    }
    g_memoryMap.undoManager.record("Move " + displayName + " up", undo);
    swapItems(i - 1, i);
    return true;
}

bool eCustomAdapter::moveDown(int32_t i, eCustomUndo* undo)
{
    if (i < 0 || i + 1 >= int32_t(getCount())) {
        delete undo;
        return false;
    }
    g_memoryMap.undoManager.record("Move " + displayName + " down", undo);
    swapItems(i, i + 1);
    return true;
}
