/*
 * Sends small settings to the device: one plain command, and packets that each hold a single item.
 * The name and address writers build their packet and leave the locking to sendPacketLocked, while
 * makeMapsPermanent takes the lock itself. The default address goes through the same length check
 * as a custom one.
 */
#include "application/deviceservices/configuration_writes.h"

#include "core/communication.h"
#include "core/device_record.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"

#include <wx/log.h>

#include <cstring>
#include <memory>

const char* const defaultUpdateUrl = "http://www.zentravol.example/update/";

bool makeMapsPermanent(eCommunication& comm)
{
    wxLogTrace("wx.frame", "makeMapsPermanent proc entry");
    // Not built yet: the make-permanent sound.
    if (comm.isConnected())
        if (eIConnectionView* view = comm.connectionView()) {
            view->setPane(0, "MAKE PERM.", wxColour(0, 0, 0), wxColour(255, 255, 0));
            view->refreshStatusBar();
        }
    // Held through the 50 ms pause too, so whoever waits for this lock cannot follow a successful
    // command at once.
    comm.lock();
    const bool ok = comm.sendCommand(8, false);
    if (ok)
        clockSleepMs(50);
    else
        wxLogTrace("wx.frame", "makeMapsPermanent failed!");
    comm.unlock();
    return ok;
}

void deviceNameField(const wxString& name, uint8_t out[32])
{
    // FF bytes keep an empty name distinct from a zero-padded one.
    if (name.empty()) {
        std::memset(out, 0xFF, 32);
        return;
    }
    // Clearing first supplies the padding; a name of 32 characters fills the field and leaves no
    // terminating zero.
    std::memset(out, 0, 32);
    size_t n = 0;
    // Devices show one fixed single-byte code page, whatever the program's locale.
    for (wxString::const_iterator c = name.begin(); c != name.end() && n < 32; ++c) {
        const wxUniChar u = *c;
        // One byte per character: U+00E9 becomes E9, U+20AC becomes '?'.
        out[n++] = u.GetValue() < 256 ? uint8_t(u.GetValue()) : uint8_t('?');
    }
}

bool writeDeviceName(eCommunication& comm, eTransport& transport, const wxString& name)
{
    uint8_t field[32];
    deviceNameField(name, field);
    // The record is updated before sending, so its copy changes whatever the send returns.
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
    // Counts encoded bytes, not characters: 300 two-byte characters make 600 and are refused,
    // while exactly 512 bytes pass.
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
