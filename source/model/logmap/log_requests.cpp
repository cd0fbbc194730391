// Log requests (item 150: which channel ranges the device samples at which frequencies) and
// the bytes one 40 ms log frame needs for them.
#include "model/logmap/log_map.h"

#include "model/logmap/log_map_host.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/defs.h>

#include <algorithm>
#include <cstring>

namespace {

// Samples of one channel in one frame, by frequency code.
const int samplesPerFrame[8] = {20, 10, 5, 2, 1, 1, 1, 0};

// Stores the high byte first whatever the processor, since the packet later takes the buffer as
// raw bytes: 0x0102 lies in memory as 01 02.
void putBigEndian(uint16_t* word, uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    memcpy(word, bytes, 2);
}

} // namespace

// Joins neighbouring channels with the same frequency word into ranges of three words: first
// channel, frequency word, count of channel numbers. Channels 10 to 12 sharing a word give 10,
// word, 3. requestBuffer must hold logRequestBufferWords words. On failure rangeCount is 0, but
// groupCount and the buffer have already been written.
bool eLogMap::prepareLogRequestsToJQT(uint32_t& rangeCount, uint32_t& groupCount, uint16_t* requestBuffer,
                                      wxString* deferredMessage)
{
    tracePrintf("prepareLogRequestsToJQT()\n");
    eLogMapHost& host = theLogMapHost();
    const uint32_t n = uint32_t(entries.getCount());
    uint32_t found = 0, stored = 0;
    for (uint32_t c = 0; c < n;) {
        const uint16_t word = host.getChannelFrequency(uint16_t(c));
        // Code 7 in all four conditions: the channel is never sampled, so it starts no range.
        if (word == 0x7777) {
            c = nextChannel(uint16_t(c));
            continue;
        }
        uint32_t d = nextChannel(uint16_t(c));
        // Stepping with nextChannel means the first number of a wide channel decides for all the
        // numbers it takes up.
        while (d < n && host.getChannelFrequency(uint16_t(d)) == word)
            d = nextChannel(uint16_t(d));
        // The last step can pass the end of the map, so the range length is clipped to it.
        const uint32_t end = std::min(d, n);
        // Storing stops when the buffer's range area is full, while found goes on counting so that
        // the message can give the full number.
        if (stored < uint32_t(logRequestMaxRanges)) {
            putBigEndian(requestBuffer + 3 * stored, uint16_t(c));
            putBigEndian(requestBuffer + 3 * stored + 1, word);
            putBigEndian(requestBuffer + 3 * stored + 2, uint16_t(end - c));
            ++stored;
        }
        ++found;
        c = d;
    }
    // Words 384..511 hold the group words: at most 128 slots.
    const int slots = std::clamp(groupSlotCount, 0, logRequestBufferWords - 3 * logRequestMaxRanges);
    for (int slot = 0; slot < slots; ++slot)
        requestBuffer[3 * logRequestMaxRanges + slot] = host.getGroupFrequency(uint16_t(slot));
    const uint32_t usage = calculateLogFrameUsage(nullptr);
    groupCount = uint32_t(slots);
    wxString message;
    if (found > uint32_t(logRequestMaxRanges))
        message = wxString::Format("Too many channels requested (%i, max %i).", int(found), logRequestMaxRanges);
    else if (usage > uint32_t(logFrameMaxBytes))
        message = wxString::Format("Too much data per log frame (%i bytes, max %i bytes).", int(usage),
                                   logFrameMaxBytes);
    if (message.empty()) {
        rangeCount = stored;
        return true;
    }
    rangeCount = 0;
    // With deferredMessage the caller gets the text to show later, and no message box opens here.
    if (deferredMessage)
        *deferredMessage = message;
    else
        thePrompt().messageBox(message, "Overflow", wxOK | wxICON_WARNING, nullptr);
    return false;
}

// Works out the bytes of the fullest frame for each of the four conditions and returns the
// largest. perCondition may be null; otherwise it needs room for four values. Runs are formed from
// the whole frequency word, as in the requests, so channels that differ only in another condition
// still count as separate runs.
uint32_t eLogMap::calculateLogFrameUsage(uint32_t* perCondition) const
{
    eLogMapHost& host = theLogMapHost();
    const uint32_t n = uint32_t(entries.getCount());
    std::vector<uint16_t> words(n);
    for (uint32_t c = 0; c < n; ++c)
        words[c] = host.getChannelFrequency(uint16_t(c));
    uint32_t worst = 0;
    for (int condition = 0; condition < 4; ++condition) {
        // Each condition has its own four bits, the lowest for condition 0: 0x7743 means code 3,
        // then 4, then 7 twice.
        const auto codeOf = [&](uint32_t c) { return (words[c] >> (4 * condition)) & 0x0F; };
        uint64_t usage = 4;
        // Wide channels: two bytes per sample and channel number.
        for (uint32_t c = 512; c < n;) {
            uint32_t d = nextChannel(uint16_t(c));
            while (d < n && words[d] == words[c])
                d = nextChannel(uint16_t(d));
            const int e = codeOf(c);
            // Codes 0 to 4 have samples in every frame. A run of three 32-bit channels covers six
            // numbers; at code 2, with five samples, it costs 6 * 5 * 2 + 4 = 64 bytes.
            if (e <= 4)
                usage += uint64_t(std::min(d, n) - c) * samplesPerFrame[e] * 2 + 4;
            c = d;
        }
        // 8-bit channels: one byte per sample.
        for (uint32_t c = 0; c < std::min(n, 512u);) {
            // Runs end at 512 here, because one byte per sample holds only below it. Ten channels
            // at code 1 cost 10 * 10 + 4 = 104 bytes.
            uint32_t d = c + 1;
            while (d < std::min(n, 512u) && words[d] == words[c])
                ++d;
            const int e = codeOf(c);
            if (e <= 4)
                usage += uint64_t(d - c) * samplesPerFrame[e] + 4;
            c = d;
        }
        // 5 Hz and 1 Hz runs spread over the 25 frames of a second.
        uint64_t slots[25] = {};
        // The 5 Hz runs must be placed first. They load every group of five slots alike, so the
        // first five stand for all 25; 1 Hz runs, each put into a single slot, would break that.
        for (int pass = 5; pass <= 6; ++pass) {
            for (uint32_t c = 0; c < n;) {
                uint32_t d = nextChannel(uint16_t(c));
                while (d < n && words[d] == words[c])
                    d = nextChannel(uint16_t(d));
                if (codeOf(c) == pass) {
                    const uint64_t h = uint64_t(std::min(d, n) - c) * (c < 512 ? 1 : 2) + 4;
                    if (pass == 5) {
                        // The least loaded of the first five slots is taken, then every fifth
                        // after it: p = 2 fills slots 2, 7, 12, 17 and 22.
                        const int p = int(std::min_element(slots, slots + 5) - slots);
                        for (int k = p; k < 25; k += 5)
                            slots[k] += h;
                    } else {
                        *std::min_element(slots, slots + 25) += h;
                    }
                }
                c = d;
            }
        }
        // The fullest slot decides, and the sum is rounded up to a multiple of 8: 100 bytes plus a
        // slot of 10 give 112.
        const uint64_t bytes = (usage + *std::max_element(slots, slots + 25) + 7) / 8 * 8;
        const uint32_t clamped = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
        if (perCondition)
            perCondition[condition] = clamped;
        worst = std::max(worst, clamped);
    }
    return worst;
}

// Compares the words of neighbouring channel numbers one by one, without nextChannel. Unlogged
// stretches separate runs but are not counted: with A, A, 0x7777, A the result is 2.
int eLogMap::countLogRequestRanges() const
{
    eLogMapHost& host = theLogMapHost();
    const int n = entries.getCount();
    int runs = 0;
    for (int c = 0; c < n;) {
        const uint16_t word = host.getChannelFrequency(uint16_t(c));
        int d = c + 1;
        while (d < n && host.getChannelFrequency(uint16_t(d)) == word)
            ++d;
        if (word != 0x7777)
            ++runs;
        c = d;
    }
    return runs;
}

// Writes the two counts as bytes, then the used ranges, then the group words from their fixed
// place behind the range area. Two ranges and three groups make 2 + 12 + 6 = 20 bytes.
bool buildLogRequestsPacket(ePacketBuffer& packet, uint32_t rangeCount, uint32_t groupCount,
                            const uint16_t* requestBuffer)
{
    // Both counts are cut to the buffer's layout, so the copies below cannot read past it.
    rangeCount = std::min<uint32_t>(rangeCount, logRequestMaxRanges);
    groupCount = std::min<uint32_t>(groupCount, logRequestBufferWords - 3 * logRequestMaxRanges);
    if (!packet.beginItem(logRequestItemCode))
        return false;
    bool ok = packet.addU8(uint8_t(rangeCount)) && packet.addU8(uint8_t(groupCount));
    ok = ok && packet.addBytes(requestBuffer, 6 * size_t(rangeCount));
    ok = ok && packet.addBytes(requestBuffer + 3 * logRequestMaxRanges, 2 * size_t(groupCount));
    // Runs after a failed add too, so the item that was begun is also ended; ok carries the
    // failure to the caller.
    packet.endItem();
    return ok;
}

// Appends the item even when there is nothing to log, with a range count of 0. prepareLogRequests
// differs in this: it returns false when there are neither ranges nor group slots.
bool eLogMap::appendLogRequests(ePacketBuffer& packet)
{
    uint16_t buffer[logRequestBufferWords];
    memset(buffer, 0, sizeof buffer);
    uint32_t ranges = 0, groupSlots = 0;
    if (!prepareLogRequestsToJQT(ranges, groupSlots, buffer))
        return false;
    return buildLogRequestsPacket(packet, ranges, groupSlots, buffer);
}

bool eLogMap::prepareLogRequests(ePacketBuffer& packet)
{
    uint16_t buffer[logRequestBufferWords];
    memset(buffer, 0, sizeof buffer);
    uint32_t ranges = 0, groupSlots = 0;
    if (!prepareLogRequestsToJQT(ranges, groupSlots, buffer) || (ranges == 0 && groupSlots == 0))
        return false;
    return buildLogRequestsPacket(packet, ranges, groupSlots, buffer);
}

bool eLogMap::sendLogRequests() { return sendLogRequests(theTransport); }

bool eLogMap::sendLogRequests(eTransport& transport)
{
    ePacketBuffer packet;
    if (!appendLogRequests(packet))
        return false;
    // A failed send is reported, so callers do not take the device for configured.
    return transport.sendPacketLocked(packet, 1);
}
