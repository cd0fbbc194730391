/*
 * Plays a device on the simulated bus: onFrame sorts incoming frames by identifier, length and
 * first byte, and answers leave through reply. A packet grows in assembly until handlePacket
 * checks and acknowledges it; applyItems then splits its payload and takeItem calls the handler
 * registered for each code. Buffer requests and log polls are answered straight from onFrame.
 * Packets, buffer requests and commands count only after a matching select pair, and a reboot or a
 * foreign pair ends that. Blocks scheduled for later compare streamGeneration, so raising it
 * cancels them.
 */
#include "support/core/sim_full_device.h"

#include <algorithm>
#include <cstring>

eSimFullDevice::eSimFullDevice(std::string name, uint8_t nibble) : eSimNode(std::move(name))
{
    // The nibble keeps several devices apart: 3 gives responses starting with A3 and B3 and ending
    // in 03, first identifier 0x1003 and serial 12345673.
    const uint8_t a[8] = {uint8_t(0xA0 | (nibble & 15)), 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, nibble};
    const uint8_t b[8] = {uint8_t(0xB0 | (nibble & 15)), 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, nibble};
    std::memcpy(responseA, a, 8);
    std::memcpy(responseB, b, 8);
    std::memset(identity, 0, sizeof identity);
    setIdentifiers(0x1000 + nibble, 0x2000 + nibble);
    identity[16] = 0x00;
    identity[17] = 0x00;
    identity[30] = 0x05;  // B1
    setSerialBcd(0x12345670u + nibble);
    setName("Sim device");
    onItem(150, [this](const uint8_t* data, size_t length) { takeLogRequests(data, length); });
    config.assign(0x10000, 0);
    memory.assign(0x80000, 0);
    // The added block number makes each 512-byte block differ from its neighbour: block 0 starts
    // with 0, block 1 with 1. The repeat form in sendCompressedBlock therefore appears only once
    // memory has been changed.
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = uint8_t(i * 7 + (i >> 9));
    // Item 97: one or more runs, each address (16 bits), length (16 bits), data into the
    // configuration. A run that overruns the item or the memory ends the item there.
    onItem(0x97, [this](const uint8_t* d, size_t n) { writeConfig(d, n); });
    // Item A4: first block (32 bits), block count (16 bits); the blocks follow the ACK.
    onItem(0xA4, [this](const uint8_t* d, size_t n) {
        if (n < 6)
            return;
        const uint32_t first = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
        // Each start takes a new generation. A later start, item A5 or a reboot raises the
        // counter, and blocks still waiting then see a different number and are not sent.
        const uint32_t generation = ++streamGeneration;
        const int count = std::min<int>(d[4] << 8 | d[5], compressedBlocksPerStart);
        // Blocks go out 1 ms apart, the first 1 ms after the item was applied.
        for (int k = 0; k < count; ++k)
            afterUs(uint64_t(1000 * (k + 1)), [this, generation, first, k] {
                if (generation == streamGeneration && !silent && !rebooting)
                    sendCompressedBlock(first + uint32_t(k), k == 0);
            });
    });
    onItem(0xA5, [this](const uint8_t*, size_t) { ++streamGeneration; });
    onBuffer(0x46, [this](uint16_t hi, uint16_t lo, std::vector<uint8_t>& out) {
        // The two arguments form one 32-bit address, so 0x0001 and 0x0200 read from 0x10200. The
        // reply is 512 bytes long whatever was asked.
        const size_t address = size_t(hi) << 16 | lo;
        if (address + 512 > memory.size())
            return false;
        out.assign(memory.begin() + std::ptrdiff_t(address), memory.begin() + std::ptrdiff_t(address + 512));
        return true;
    });
}

void eSimFullDevice::setName(const std::string& name)
{
    // "Sim device" has 10 characters, so byte 42 becomes 0 and bytes 43 to 63 stay 0xFF. A name of
    // 32 characters or more is cut to 32 and gets no terminator.
    std::memset(identity + 32, 0xFF, 32);
    std::memcpy(identity + 32, name.data(), std::min<size_t>(name.size(), 32));
    if (name.size() < 32)
        identity[32 + name.size()] = 0;
}

void eSimFullDevice::setSerialBcd(uint32_t bcd)
{
    identity[31] = 0;
    identity[24] = uint8_t(bcd >> 24);
    identity[25] = uint8_t(bcd >> 16);
    identity[26] = uint8_t(bcd >> 8);
    identity[27] = uint8_t(bcd);
}

void eSimFullDevice::setIdentifiers(uint64_t first, uint64_t second)
{
    for (int i = 0; i < 8; ++i) {
        // Low byte first: 0x1003 puts 03 in byte 0 and 10 in byte 1.
        identity[i] = uint8_t(first >> (8 * i));
        identity[8 + i] = uint8_t(second >> (8 * i));
    }
}

void eSimFullDevice::writeConfig(const uint8_t* d, size_t n)
{
    for (size_t pos = 0; pos + 4 <= n;) {
        const size_t address = size_t(d[pos] << 8 | d[pos + 1]);
        const size_t length = size_t(d[pos + 2] << 8 | d[pos + 3]);
        // A bad run ends the item without any sign to the sender; the runs before it stay written.
        if (pos + 4 + length > n || address + length > config.size())
            return;
        std::copy_n(d + pos + 4, length, config.begin() + std::ptrdiff_t(address));
        pos += 4 + length;
    }
}

void eSimFullDevice::setBuffer(uint8_t code, std::vector<uint8_t> bytes, uint32_t unit)
{
    onBuffer(code, [data = std::move(bytes), unit](uint16_t a1, uint16_t a2, std::vector<uint8_t>& out) {
        // The product is kept in 64 bits so a large unit cannot wrap. With unit 256, argument 0x10
        // reads from 0x1000.
        const uint64_t from = uint64_t(a1) * unit;
        // False means no reply at all, so the requester sees silence rather than an error.
        if (from + a2 > data.size())
            return false;
        out.assign(data.begin() + std::ptrdiff_t(from), data.begin() + std::ptrdiff_t(from + a2));
        return true;
    });
}

// Passing the previous result as crc continues a sum over several pieces. The text 123456789 gives
// 0x4B37 from the default start.
uint16_t eSimFullDevice::crc16(const uint8_t* data, size_t length, uint16_t crc)
{
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

void eSimFullDevice::reboot(uint64_t downUs)
{
    // The last applied sequence numbers are forgotten, so a packet repeated after the restart is
    // applied again. The distinct packet count stays, so the n-th packet knobs keep counting
    // across it. Log requests and a running capture are also left as they were.
    rebooting = true;
    selected = false;
    haveLastPacket = false;
    assembling = false;
    haveConfirmA = haveSelectA = false;
    ++streamGeneration;
    afterUs(downUs, [this] { rebooting = false; });
}

void eSimFullDevice::dropNth(int nth, int64_t id)
{
    // A fault can only be set once the device is on a bus; before that the call does nothing, and
    // the same holds for the other fault methods.
    if (bus)
        bus->addFault(eBusFault::dropNth(nth, name(), id));
}
void eSimFullDevice::duplicateNth(int nth, int64_t id)
{
    if (bus)
        bus->addFault(eBusFault::duplicateNth(nth, name(), id));
}
void eSimFullDevice::reorderNth(int nth, int64_t id)
{
    // Held back a microsecond: the frames sent with it overtake it.
    if (bus)
        bus->addFault(eBusFault::delayNth(nth, 1, name(), id));
}
void eSimFullDevice::corruptNth(int nth, int byteIndex, uint8_t mask, int64_t id)
{
    if (bus)
        bus->addFault(eBusFault::corruptNth(nth, byteIndex, mask, name(), id));
}
void eSimFullDevice::delayNth(int nth, uint64_t us, int64_t id)
{
    if (bus)
        bus->addFault(eBusFault::delayNth(nth, us, name(), id));
}

void eSimFullDevice::reply(const uint8_t* bytes)
{
    eSimFrame f;
    f.id = replyId;
    f.length = 8;
    std::memcpy(f.data, bytes, 8);
    if (replyDelayUs)
        sendAfterUs(replyDelayUs, f);
    else
        send(f);
}

void eSimFullDevice::replyFrames(const std::vector<uint8_t>& bytes)
{
    // Only whole groups of 8 bytes are sent, so callers pad first, as sendBufferReply does.
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8)
        reply(bytes.data() + i);
}

bool eSimFullDevice::matches(const uint8_t* frame, const uint8_t* mine) const
{
    // The high nibble names the kind of request, so only the low one is compared: C3 51 .. matches
    // a response A3 51 ..
    return (frame[0] & 15) == (mine[0] & 15) && std::memcmp(frame + 1, mine + 1, 7) == 0;
}

void eSimFullDevice::onFrame(const eSimFrame& f, uint64_t timeUs)
{
    if (silent || rebooting || f.remote)
        return;
    if (f.id == 0x013) {
        if (!assembling || f.length != 8)
            return;
        assembly.insert(assembly.end(), f.data, f.data + 8);
        // The limit is the declared length rounded up to whole frames: 20 bytes need 24, the
        // header frame and two more.
        if (assembly.size() >= (assemblyLength + 7) / 8 * 8)
            handlePacket();
        return;
    }
    if (f.id != 0x012)
        return;
    const uint8_t* d = f.data;
    if (f.length == 4) {
        if (d[0] == 0x0E && d[1] == 0xE3 && d[2] == 0x00 && d[3] == 0x04) {
            ++enumerations;
            // A new enumeration voids a half-finished confirm pair.
            haveConfirmA = false;
            reply(responseA);
            reply(responseB);
        } else if (d[0] == 0x02 && d[1] == 0 && d[2] == 0 && d[3] == 0 && selected) {
            sendLogGroup(timeUs);
        } else if (selected && onCommand) {
            onCommand(d);
        }
        return;
    }
    if (f.length != 8)
        return;
    const uint8_t high = d[0] & 0xF0;
    if (high == 0xC0) {
        haveConfirmA = matches(d, responseA);
        return;
    }
    if (high == 0xD0) {
        // The identity goes out only when the Cx frame matched responseA and this one matches
        // responseB.
        if (haveConfirmA && matches(d, responseB)) {
            if (identityFollowsState) {
                identity[16] = uint8_t(deviceState & 0x0F);
                identity[17] = deviceFlags;
                identity[18] = uint8_t(firmware >> 8);
                identity[19] = uint8_t(firmware);
                // Only the low nibble of byte 20 is replaced; its high nibble stays as the test
                // set it.
                identity[20] = uint8_t((identity[20] & 0xF0) | ((bootloader >> 8) & 0x0F));
                identity[21] = uint8_t(bootloader);
                identity[22] = uint8_t(firmwareCrc >> 8);
                identity[23] = uint8_t(firmwareCrc);
            }
            for (int i = 0; i < 8; ++i)
                reply(identity + 8 * i);
        }
        // The first half is used up whether or not the pair matched, so another Dx alone gets
        // nothing.
        haveConfirmA = false;
        return;
    }
    if (high == 0xF0) {
        // The first half is only stored here; both halves are judged together when the 9x frame
        // arrives.
        haveSelectA = true;
        std::memcpy(pendingA, d, 8);
        return;
    }
    if (high == 0x90 && haveSelectA) {
        haveSelectA = false;
        const bool mine = matches(pendingA, responseA) && matches(d, responseB);
        // A pair meant for another device deselects this one without a reply.
        selected = mine;
        streamMix = 0;
        if (mine) {
            const uint8_t r[8] = {uint8_t(0x30 | (deviceState & 15)), deviceFlags, uint8_t(firmware >> 8),
                                  uint8_t(firmware),  uint8_t(0x20 | (variantBits & 15)), bootloader,
                                  uint8_t(firmwareCrc >> 8), uint8_t(firmwareCrc)};
            reply(r);
        }
        return;
    }
    if (!selected)
        return;
    if (d[0] == 0xE0) {
        answerBuffer(d);
        return;
    }
    // The mask ignores the two channel bits, so E3, E7, EB and EF all open a packet.
    if ((d[0] & 0xF3) == 0xE3) {
        const size_t length = size_t(d[2] << 8 | d[3]);
        // A new header drops a packet that was still being assembled, even if the new one is then
        // rejected for its length.
        assembling = false;
        // The length counts the whole packet with its 8-byte header frame, which already holds the
        // first payload byte at index 7.
        if (length < 8 || length > 10240)
            return;
        assembly.assign(d, d + 8);
        assemblyLength = length;
        assembling = true;
        if (length <= 8)
            handlePacket();
    }
}

void eSimFullDevice::handlePacket()
{
    assembling = false;
    ++packetsSeen;
    // Cuts the padding of the last frame, which is not part of the checksum or the payload.
    std::vector<uint8_t> p(assembly.begin(), assembly.begin() + std::ptrdiff_t(assemblyLength));
    const uint16_t sent = uint16_t(p[4] << 8 | p[5]);
    // The sender computes the CRC with its own field at zero, so the field is cleared before
    // checking.
    p[4] = p[5] = 0;
    const uint8_t seqA = p[1];
    const uint8_t seqB = p[6];
    // The verdict hook runs for every complete packet, damaged ones and retries included, so a
    // hook that counts calls sees those too.
    const uint8_t result = verdict ? verdict(p.data() + 7, p.size() - 7) : ackResult;
    uint8_t ack[8] = {0xE3, 0, 0, 0, 0, 0, seqA, result};
    if (crc16(p.data(), p.size()) != sent) {
        ++crcErrors;
        ack[7] = 3;
        reply(ack);
        return;
    }
    // Seen numbers cover refused and dropped packets as well, while lastSeqA and lastSeqB follow
    // applied ones only. That way a repeat of a refused packet keeps its count and is still not
    // taken for a retry.
    if (!(haveSeenPacket && seqA == seenSeqA && seqB == seenSeqB)) {
        ++distinctPackets;
        haveSeenPacket = true;
        seenSeqA = seqA;
        seenSeqB = seqB;
    }
    // The count is at least 1 here, so the default 0 of both knobs never matches.
    if (distinctPackets == dropPacketNth)
        return;
    if (distinctPackets == refusePacketNth) {
        ack[7] = 3;
        reply(ack);
        return;
    }
    const bool retry = haveLastPacket && seqA == lastSeqA && seqB == lastSeqB;
    if (retry) {
        ++retriesAcknowledged;
        reply(ack);
        return;
    }
    // Other results are acknowledged without storing the numbers, so the same packet sent again is
    // judged afresh.
    if (result == 2 || result == 4 || result == 5) {
        haveLastPacket = true;
        lastSeqA = seqA;
        lastSeqB = seqB;
        ++packetsApplied;
        appliedPayloads.emplace_back(p.begin() + 7, p.end());
        // The acknowledgement is handed over before the items are applied, so a handler's own
        // frames come after it.
        reply(ack);
        applyItems(p.data() + 7, p.size() - 7);
    } else {
        reply(ack);
    }
}

void eSimFullDevice::applyItems(const uint8_t* d, size_t n)
{
    size_t pos = 0;
    while (pos < n) {
        const uint8_t code = d[pos++];
        size_t length;
        // Codes from 0x90 up carry a 16-bit length: 97 00 06 is followed by 6 data bytes. Lower
        // codes depend on shortItemSizes.
        if (code >= 0x90) {
            if (pos + 2 > n)
                return;
            length = size_t(d[pos] << 8 | d[pos + 1]);
            pos += 2;
        } else {
            auto it = shortItemSizes.find(code);
            // Without a size the next item cannot be located, so the rest of the payload is
            // skipped; earlier items stay applied.
            if (it == shortItemSizes.end())
                return;
            length = it->second;
        }
        if (pos + length > n)
            return;
        takeItem(code, d + pos, length);
        pos += length;
    }
}

void eSimFullDevice::takeItem(uint8_t code, const uint8_t* data, size_t length)
{
    // Capture state changes here, outside the handlers, so a handler registered for 9D or 9E adds
    // to it and does not replace it.
    if (code == 0x9D && length >= 3) {
        capturePackets = 0;  // every request counts afresh
        capturing = true;
        captureSelection = uint16_t(data[1] << 8 | data[2]);
    } else if (code == 0x9E) {
        capturing = false;
    }
    auto h = itemHandlers.find(code);
    if (h != itemHandlers.end())
        h->second(data, length);
}

void eSimFullDevice::answerBuffer(const uint8_t* r)
{
    const uint8_t seqA = r[1];
    const uint8_t code = r[3];
    const uint16_t a1 = uint16_t(r[4] << 8 | r[5]);
    const uint16_t a2 = uint16_t(r[6] << 8 | r[7]);
    auto h = bufferHandlers.find(code);
    std::vector<uint8_t> data;
    if (h == bufferHandlers.end() || !h->second(a1, a2, data))
        return;
    ++requestsAnswered;
    sendBufferReply(seqA, data);
}

void eSimFullDevice::sendBufferReply(uint8_t seqA, const std::vector<uint8_t>& data)
{
    // Data is padded with zeros to whole frames: 10 bytes make 8 + 16 = 24, while the length field
    // still says 10.
    std::vector<uint8_t> out(8 + (data.size() + 7) / 8 * 8, 0);
    out[0] = 0xE2;
    out[4] = seqA;
    out[6] = uint8_t(data.size() >> 8);
    out[7] = uint8_t(data.size());
    std::copy(data.begin(), data.end(), out.begin() + 8);
    // The sum covers the header, whose CRC field is still 0, and the padding, so it must be taken
    // before bytes 2 and 3 are filled in.
    const uint16_t crc = crc16(out.data(), out.size());
    out[2] = uint8_t(crc >> 8);
    out[3] = uint8_t(crc);
    // The data frames travel mixed, the CRC stays that of the plain data.
    for (size_t i = 8; i < out.size(); ++i)
        out[i] ^= uint8_t(streamMix >> (56 - 8 * ((i - 8) % 8)));
    replyFrames(out);
}

void eSimFullDevice::sendLogGroup(uint64_t timeUs)
{
    // With a period of 40,000 and nextLogUs at 100,000, a poll at 110,000 gets a packet and the
    // next is due at 140,000. A poll at 200,000 is more than two periods late, so the next is due
    // at 240,000.
    if (logPeriodUs && !logRequests.empty()) {
        if (timeUs < nextLogUs) {
            const uint8_t none[8] = {};
            reply(none);
            return;
        }
        // Frame by frame at the announced rate; after a pause of polls it starts afresh.
        nextLogUs = timeUs - nextLogUs > 2 * logPeriodUs ? timeUs + logPeriodUs : nextLogUs + logPeriodUs;
    }
    if (!streaming) {
        const uint8_t none[8] = {};
        reply(none);
        return;
    }
    if (skipStampsOnce) {
        // Stamps run from 0 to 24: 23 with a skip of 3 becomes 1. logFrame jumps as well, so
        // sample values show the same gap.
        nextStamp = uint8_t((nextStamp + skipStampsOnce) % 25);
        logFrame += uint32_t(skipStampsOnce);
        skipStampsOnce = 0;
    }
    if (!logRequests.empty() || capturing) {
        if (beforeLogPacket)
            beforeLogPacket(timeUs);
        std::vector<uint8_t> packet = makeLogPacket(logFrame++);
        if (capturing)
            appendCaptureRecords(packet);
        // makeLogPacket is const and cannot clear the one-time flag, so it is cleared here after
        // use.
        logOversizeOnce = false;
        // The stamp fills the low five bits of byte 2; the top three keep what makeLogPacket put
        // there.
        packet[2] = uint8_t((packet[2] & 0xE0) | nextStamp);
        nextStamp = uint8_t((nextStamp + 1) % 25);
        logPacketsSent.push_back(packet);
        // Each round reads 8 bytes, so the packet length has to be a multiple of 8, capture
        // records included.
        for (size_t at = 0; at < packet.size(); at += 8)
            reply(packet.data() + at);
        return;
    }
    const uint32_t counter = groupCounter++;
    // The number of frames must fit the single count byte of the header.
    const int n = std::clamp(framesPerGroup, 0, 255);
    const uint8_t header[8] = {0xE8, uint8_t(n), nextStamp, uint8_t(counter >> 24), uint8_t(counter >> 16),
                               uint8_t(counter >> 8), uint8_t(counter), 0x5A};
    nextStamp = uint8_t((nextStamp + 1) % 25);
    groupsSent.push_back(counter);
    reply(header);
    for (int i = 0; i < n; ++i) {
        const uint8_t frame[8] = {uint8_t(counter), uint8_t(i), 1, 2, 3, 4, 5, 6};
        reply(frame);
    }
}

void eSimFullDevice::sendCompressedBlock(uint32_t block, bool firstOfSector)
{
    const size_t address = size_t(block) * 512;
    // A block past the end of memory is skipped silently; the others of that start still follow
    // their schedule.
    if (address + 512 > memory.size())
        return;
    const uint8_t* cur = memory.data() + address;
    std::vector<uint8_t> data = {0, 0, 0, 0, 0x01, 0xF4, 0x00, 0x7D};  // read 500 us, compress 125 us
    // The first block of a start is always sent as literals, so a reader needs no earlier block to
    // unpack it.
    const bool repeat = !firstOfSector && address >= 512 && std::memcmp(cur, cur - 512, 512) == 0;
    if (repeat) {
        // The block is the previous one again: references 512 bytes back, 3 bytes each
        // (control 0x21 = length 3, offset high bits 1; then the low byte FF: 0x1FF + 1 back).
        for (int i = 0; i < 170; ++i) {
            data.push_back(0x21);
            data.push_back(0xFF);
        }
        // The 170 references cover 170 * 3 = 510 bytes, so the last two of the 512 go as literals.
        data.push_back(0x01);  // 2 literal bytes
        data.push_back(cur[510]);
        data.push_back(cur[511]);
    } else {
        // 16 runs of 32 bytes make 512; with a control byte each and the 8 bytes in front, the
        // data is 536 bytes long.
        for (int run = 0; run < 16; ++run) {
            data.push_back(0x1F);  // 32 literal bytes
            data.insert(data.end(), cur + 32 * run, cur + 32 * run + 32);
        }
    }
    // No request precedes a streamed block, so its sequence byte is 0.
    sendBufferReply(0, data);
}
