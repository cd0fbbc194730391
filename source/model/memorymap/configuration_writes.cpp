/*
 * Turns configuration commands into packets: a function opens an item, adds its bytes, closes it
 * and passes the packet to the transport. Variable writes let the memory map fill the packet
 * instead, and making maps permanent sends a bare command through the communication object.
 * Locking differs by path: sendPacketLocked is used where the caller holds no lock, sendPacket
 * where the caller is responsible for it.
 */
#include "model/memorymap/configuration_writes.h"

#include "model/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/live_log.h"
#include "core/device_record.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"

#include <wx/log.h>

#include <cstring>
#include <memory>

const char* const defaultUpdateUrl = "http://www.zentravol.example/update/";

bool makeMapsPermanent(eCommunication& comm)
{
    wxLogTrace("wx.frame", "makeMapsPermanent proc entry");
    if (comm.isConnected())
        comm.playMakePermanentSound();
    // The pane is set before lock() is called, so the text is in place even if the lock has to be
    // waited for. A missing view only skips the display.
    if (comm.isConnected())
        if (eIConnectionView* view = comm.connectionView()) {
            view->setPane(0, "MAKE PERM.", wxColour(0, 0, 0), wxColour(255, 255, 0));
            view->refreshStatusBar();
        }
    comm.lock();
    const bool ok = comm.sendCommand(8, false);
    // The pause runs with the lock still held, which keeps other users of the lock out for those
    // 50 ms.
    if (ok)
        clockSleepMs(50);
    else
        wxLogTrace("wx.frame", "makeMapsPermanent failed!");
    comm.unlock();
    return ok;
}

void deviceNameField(const wxString& name, uint8_t out[32])
{
    if (name.empty()) {
        std::memset(out, 0xFF, 32);
        return;
    }
    // Zeroing first provides the padding; a name of 32 or more characters fills the field and
    // leaves no terminating zero.
    std::memset(out, 0, 32);
    size_t n = 0;
    // Devices show one fixed single-byte code page, whatever the program's locale.
    for (wxString::const_iterator c = name.begin(); c != name.end() && n < 32; ++c) {
        // U+00E9 is stored as E9, while U+20AC does not fit a byte and becomes a question mark.
        const wxUniChar u = *c;
        out[n++] = u.GetValue() < 256 ? uint8_t(u.GetValue()) : uint8_t('?');
    }
}

bool writeDeviceName(eCommunication& comm, eTransport& transport, const wxString& name)
{
    uint8_t field[32];
    deviceNameField(name, field);
    // The record's copy is updated before sending and does not depend on the result of the send.
    if (eDeviceRecord* record = comm.currentDeviceRecord())
        std::memcpy(record->identity + 32, field, 32);
    auto packet = std::make_unique<ePacketBuffer>();
    packet->beginItem(0xA6);
    packet->addBytes(field, 32);
    packet->endItem();
    return transport.sendPacketLocked(*packet, 0);
}

bool writeCustomUrl(eTransport& transport, const wxString& address)
{
    const wxScopedCharBuffer utf8 = address.utf8_str();
    // The limit counts encoded bytes, not characters: 300 characters of two bytes each make 600
    // and are refused.
    if (utf8.length() > 512) {
        showMessageBox("URL too long, max 512B", wxOK | wxCENTRE);
        return false;
    }
    auto packet = std::make_unique<ePacketBuffer>();
    packet->beginItem(0xB3);
    packet->addBytes(utf8.data(), utf8.length());
    packet->endItem();
    return transport.sendPacketLocked(*packet, 0);
}

bool writeDefaultUrl(eTransport& transport) { return writeCustomUrl(transport, defaultUpdateUrl); }

namespace {
constexpr int variablesChannel = 1;

// A packet of the caller's items, sent when it holds any.
bool sendIfAny(eTransport& transport, ePacketBuffer& packet)
{
    // An empty packet counts as success, so a write with nothing to send returns true.
    return packet.payloadLength() == 0 || transport.sendPacketLocked(packet, variablesChannel);
}
} // namespace

bool writeDirtyVariables(eMemoryMap& map, eCommunication& comm, eTransport& transport)
{
    tracePrintf("writeDirtyVariables\n");
    if (!comm.isConnected())
        return false;
    auto packet = std::make_unique<ePacketBuffer>();
    bool ok = true;
    // Runs that do not fit one packet go in packets of their own.
    const bool prepared = map.prepareDirtyVariables(*packet, true, [&](ePacketBuffer& full) {
        // The send stands left of && so that it runs even after an earlier failure, while ok stays
        // false once any packet has failed. The buffer is cleared in either case because the map
        // goes on filling the same one.
        ok = transport.sendPacketLocked(full, variablesChannel) && ok;
        full.clear();
        return ok;
    });
    // Sends what is left in the buffer after the last full packet; again the send comes before the
    // test of ok.
    ok = sendIfAny(transport, *packet) && ok;
    return prepared && ok;
}

bool writeSingleVariable(eMemoryMap& map, eCommunication& comm, eTransport& transport,
                         const eMemoryMapVarEntry& entry)
{
    tracePrintf("writeSingleVariable: var=%s\n", static_cast<const char*>(entry.name.utf8_str()));
    if (!comm.isConnected())
        return false;
    auto packet = std::make_unique<ePacketBuffer>();
    // False here means the map could not prepare the entry, and nothing is sent.
    if (!map.prepareVariable(*packet, entry))
        return false;
    return sendIfAny(transport, *packet);
}

bool writeSingleVariableAt(eMemoryMap& map, eCommunication& comm, eTransport& transport, int32_t index)
{
    // The index is checked before the map's array is touched.
    if (index < 0 || index >= map.variables.getCount())
        return false;
    return writeSingleVariable(map, comm, transport, map.variables[index]);
}

bool sendPacketAndSnapshot(eMemoryMap& map, eTransport& transport, ePacketBuffer& packet)
{
    // The result is kept until the end: the wait and the names snapshot take place whether or not
    // the send succeeded.
    const bool sent = transport.sendPacket(packet, variablesChannel);
    clockSleepMs(50);
    if (map.takeNamesChanged())
        theLiveLog().recordNamesSnapshot();
    return sent;
}

bool addItem9D(ePacketBuffer& packet, uint8_t byte, uint16_t value)
{
    // Room is tested before the item is opened, so a packet that is too full is refused without a
    // partial item.
    if (!packet.hasRoom(6) || !packet.beginItem(0x9D))
        return false;
    // The item is closed even when a value could not be added, so the packet is never left with an
    // open item.
    const bool ok = packet.addU8(byte) && packet.addU16(value);
    packet.endItem();
    return ok;
}

bool addItem9E(ePacketBuffer& packet)
{
    if (!packet.beginItem(0x9E))
        return false;
    packet.endItem();
    return true;
}

bool sendItem9D(eTransport& transport, uint8_t byte, uint16_t value)
{
    auto packet = std::make_unique<ePacketBuffer>();
    addItem9D(*packet, byte, value);
    return transport.sendPacketLocked(*packet, variablesChannel);
}

bool sendItem9E(eTransport& transport)
{
    auto packet = std::make_unique<ePacketBuffer>();
    addItem9E(*packet);
    return transport.sendPacketLocked(*packet, variablesChannel);
}

bool sendResetTrackData(eTransport& transport)
{
    auto packet = std::make_unique<ePacketBuffer>();
    packet->beginItem(0xAF);
    packet->addU8(0xFF);
    packet->endItem();
    return transport.sendPacketLocked(*packet, variablesChannel);
}

bool writeCalibrationData(eCommunication& comm, eTransport& transport, const uint8_t data[calibrationDataSize])
{
    // Without a current record these eight bytes go out as zeros; the item keeps its length of 8 +
    // 160 = 168 data bytes.
    uint8_t identityPart[8] = {};
    if (const eDeviceRecord* record = comm.currentDeviceRecord())
        std::memcpy(identityPart, record->identity + 24, sizeof identityPart);
    auto packet = std::make_unique<ePacketBuffer>();
    packet->beginItem(0xA7);
    packet->addBytes(identityPart, sizeof identityPart);
    packet->addBytes(data, calibrationDataSize);
    packet->endItem();
    return transport.sendPacket(*packet, 0);
}
