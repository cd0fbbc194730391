#include "model/projectitems/item_packets.h"

#include "model/projectitems/element_commands.h"
#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"

void sendItemPacket(ePacketBuffer& packet)
{
    if (packet.payloadLength() > 0) {
        // The commands' transport is asked by replacing it with itself.
        eTransport* replaced = setElementCommandTransport(nullptr);
        setElementCommandTransport(replaced);
        eTransport& t = replaced ? *replaced : theTransport;
        eCommunication& comm = t.communication();
        comm.lock();
        comm.drainLogRecords();
        // The image keeps the change when the device does not acknowledge.
        t.sendPacket(packet, 1);
        comm.unlock();
    }
    packet.clear();
}
