#include "model/memorymap/texture_bank_transfer.h"

#include "model/memorymap/config_image.h"
#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/build_settings.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"


#include <algorithm>
#include <memory>

bool sendUserBankChunks(const eConfigImage& image, const eBankPacketSender& send, const eBankProgress& progress)
{
    const uint32_t total = std::min<uint32_t>(image.textureBankSize, imageLayout::texturesSize);
    const uint8_t* bank = image.bytes + imageLayout::texturesOffset;
    ePacketBuffer packet;
    for (uint32_t offset = 0; offset < total;) {
        const uint32_t n = std::min(total - offset, userBankChunkSize);
        packet.clear();
        packet.beginItem(0xAC);
        packet.addU32(offset);
        packet.addBytes(bank + offset, n);
        packet.endItem();
        if (offset + n == total) {
            packet.beginItem(0xAD);
            packet.endItem();
        }
        const bool sent = send(packet);
        offset += n;
        if (progress)
            progress(offset);
        if (!sent)
            return false;
    }
    return true;
}

bool isUserBankPacket(const ePacketBuffer& packet)
{
    return packet.payloadLength() > 0 && packet.data()[ePacketBuffer::headerSize] == 0xAC;
}

bool sendUserBankPackets(const eConfigImage& image, wxWindow* parent) { return sendUserBankPackets(image, parent, theTransport); }

bool sendUserBankPackets(const eConfigImage& image, wxWindow* parent, eTransport& transport)
{
    const uint32_t total = std::min<uint32_t>(image.textureBankSize, imageLayout::texturesSize);
    std::unique_ptr<eIProgress> dialog;
    if (theMainFrame)
        dialog = thePrompt().progress("Transfering User bank to device...", "In progress...", int(total),
                                      promptProgressAppModal | promptProgressAutoHide, parent);
    const uint64_t start = stopwatchNow();
    const bool ok = sendUserBankChunks(
        image, [&](ePacketBuffer& packet) { return transport.sendPacket(packet, userBankChannel); },
        [&](uint32_t sent) {
            if (dialog)
                dialog->update(int(sent));
        });
    tracePrintf("ds = %.3f s\n", stopwatchSeconds(start));
    dialog.reset();
    return ok;
}

bool sendUserBank(const eConfigImage& image, wxWindow* parent) { return sendUserBank(image, parent, theTransport); }

bool sendUserBank(const eConfigImage& image, wxWindow* parent, eTransport& transport)
{
    eCommunication& communication = transport.communication();
    if (!communication.isConnected())
        return false;
    communication.lock();
    const bool ok = sendUserBankPackets(image, parent, transport);
    communication.unlock();
    if (!ok)
        thePrompt().messageBox("Texture buffer send fail!", productTitle, wxOK | wxICON_ERROR, parent);
    return ok;
}
