/*
 * Moves a whole configuration between a connected device and the memory map. Reading runs under
 * the communication lock and fills a scratch copy of the device image part by part: tables, log
 * requests, variables, names and, for families with zdx set, the texture bank. Parts with a length
 * in their header are read in two steps, the header piece first and then the rest it announces.
 * The first failing part stops the sequence, and the copy replaces the device image only when
 * every part arrived. Sending hands the work to the memory map once a connection is confirmed.
 */
#include "full/deviceservices/configuration_transfer.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/device_manager.h"
#include "core/transport.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The log request buffer holds 128 ranges of 6 bytes, which end at 768 where the group words
// start; 32 words of 2 bytes then end at 832, inside the 1024 bytes requested.
constexpr uint32_t logRequestsSize = 1024;
constexpr uint32_t logRangeCount = 128;
constexpr uint32_t logGroupEntries = 32;
constexpr uint32_t logGroupsAt = 768;
constexpr uint8_t defaultBankVersion = 43;

// Set at the start of each full read and kept afterwards, even when that read fails; false until
// the first one.
bool asVariantConnected = false;

uint32_t bigEndian16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int elapsedMs(uint64_t startedNs) { return int((clockNowNs() - startedNs) / 1000000); }

// The first two bytes of the tables give their used length, big-endian and counting the first
// piece. With 1300 used, the first request brings bytes 0 to 511 and the second 788 bytes from
// offset 512.
bool readTables(const eMemoryMap& map, eConfigImage& image, eTransport& transport)
{
    tracePrintf("\nreadTables\n");
    uint8_t* tables = image.tables();
    const uint32_t area = std::min<uint32_t>(map.tablesQuota, imageLayout::tablesSize);
    if (!transport.requestBufferChunked(0x41, tables, 0, std::min<uint32_t>(512, area), 1, transferPieceLimit))
        return false;
    const uint32_t used = bigEndian16(tables);
    // The length comes from the device, so it is checked against the area before it sizes the
    // second request, which would otherwise write past the tables.
    if (used > area) {
        tracePrintf("TableBuffer in device is too large - %i B\n", int(used));
        return false;
    }
    return used <= 512 ||
           transport.requestBufferChunked(0x41, tables + 512, 512, used - 512, 1, transferPieceLimit);
}

// Ranges of 6 bytes (first channel, four 3-bit codes, count), then one code word per group.
void takeLogRequests(const uint8_t* buffer, eConfigImage& image)
{
    const uint32_t channels = std::min<uint32_t>(uint32_t(g_logMap.getChannelCount()), imageLayout::channelRateCount);
    for (uint32_t r = 0; r < logRangeCount; ++r) {
        const uint8_t* range = buffer + 6 * r;
        const uint32_t first = bigEndian16(range);
        const uint32_t codes = bigEndian16(range + 2);
        const uint32_t count = bigEndian16(range + 4);
        // A range is skipped when it starts at channel 0 or when all four of its codes are 7; the
        // mask ignores the unused top bit of each 4-bit field.
        if (first == 0 || (codes & 0x7777) == 0x7777)
            continue;
        uint32_t channel = first;
        // The next-channel rule only climbs: past the map's channels nothing more is stored.
        for (uint32_t k = 0; k < count && channel < channels; ++k) {
            // Slot 0 sits in the lowest four bits: codes 0x7213 give 3, 1, 2 and 7 for slots 0 to
            // 3.
            for (uint32_t slot = 0; slot < 4; ++slot)
                image.setChannelRateByte(channel, slot, uint8_t(codes >> (4 * slot) & 7));
            // The count is in steps of the log map's channel order, not in consecutive channel
            // numbers.
            channel = g_logMap.nextChannel(uint16_t(channel));
        }
    }
    // The group count is signed and comes from the log map, so it is held to 0 to 32 to stay
    // within the group words of the buffer.
    const uint32_t groups = uint32_t(std::clamp<int32_t>(g_logMap.groupSlotCount, 0, int32_t(logGroupEntries)));
    for (uint32_t g = 0; g < groups; ++g) {
        const uint32_t codes = bigEndian16(buffer + logGroupsAt + 2 * g);
        for (uint32_t slot = 0; slot < 4; ++slot)
            image.setGroupRateByte(g, slot, uint8_t(codes >> (4 * slot) & 7));
    }
}

bool readLogRequests(eConfigImage& image, eTransport& transport)
{
    tracePrintf("\nreadLogRequests\n");
    // The ranges need not cover every channel, and the image starts as a copy of the old one, so
    // earlier rates are cleared before the new ones are stored.
    image.clearLogFrequencies();
    uint8_t buffer[logRequestsSize] = {};
    if (!transport.requestBufferChunked(0x42, buffer, 0, logRequestsSize, 1, transferPieceLimit))
        return false;
    takeLogRequests(buffer, image);
    return true;
}

bool readVariables(const eMemoryMap& map, eConfigImage& image, eTransport& transport)
{
    tracePrintf("\nreadVariables\n");
    const uint32_t size = std::min<uint32_t>(map.variableQuota, imageLayout::variablesSize);
    return transport.requestBufferChunked(0x40, image.variables(), 0, size, 1, transferPieceLimit);
}

bool readNames(const eMemoryMap& map, eConfigImage& image, eTransport& transport)
{
    tracePrintf("\nreadNameBuffer\n");
    uint8_t* names = image.names();
    // A names quota of zero stands for the full names area, not for an empty one.
    const uint32_t area = std::min<uint32_t>(map.namesQuota ? map.namesQuota : imageLayout::namesSize,
                                             imageLayout::namesSize);
    if (!transport.requestBufferChunked(0x43, names, 0, std::min<uint32_t>(256, area), 1, transferPieceLimit))
        return false;
    // The total is at bytes 2 and 3 and includes the 256 bytes already read: a total of 700 leaves
    // 444 to fetch from offset 256.
    const uint32_t total = bigEndian16(names + 2);
    if (total > area) {
        tracePrintf("NameBuffer in device is too large - %i B\n", int(total));
        return false;
    }
    return total <= 256 ||
           transport.requestBufferChunked(0x43, names + 256, 256, total - 256, 1, transferPieceLimit);
}

bool readTextureBank(eMemoryMap& map, eConfigImage& image, eTransport& transport)
{
    tracePrintf("\nreadTextureBuffer\n");
    const uint64_t started = clockNowNs();
    uint8_t* bank = image.bytes + imageLayout::texturesOffset;
    // Zeroed first because the image starts as a copy of the previous one; a shorter bank would
    // otherwise be followed by old texture bytes.
    std::memset(bank, 0, imageLayout::texturesSize);
    image.textureBankSize = 0;
    // Below this definition version the device is not asked for textures at all; the bank of the
    // reference image is used instead and the read counts as successful.
    if (map.definitionVersion < defaultBankVersion) {
        const eConfigImage& defaults = map.reference();
        std::memcpy(bank, defaults.bytes + imageLayout::texturesOffset, imageLayout::texturesSize);
        image.textureBankSize = std::min<uint32_t>(defaults.textureBankSize, imageLayout::texturesSize);
        tracePrintf("readTextureBuffer took %i ms\n", elapsedMs(started));
        return true;
    }
    if (!transport.requestBufferChunked(0x4C, bank, 0, 512, 256, texturePieceLimit)) {
        tracePrintf("readTextureBuffer() FAILED.\n");
        return false;
    }
    const uint32_t version = bigEndian16(bank + 2);
    // The sum is 64 bits wide so that a huge claimed size cannot wrap to a small one and pass the
    // limit below. With 2000 in the header's size field and 10 in byte 1, the size is 2000 + 120 +
    // 16 = 2136, leaving 1624 bytes after the first 512.
    uint64_t size = uint64_t(bigEndian32(bank + 4)) + 12ull * bank[1] + 16;
    bool ok = true;
    // Neither a version mismatch nor an oversized bank fails the transfer: ok stays true and the
    // bank is recorded as 512 bytes.
    if (version != map.definitionVersion) {
        tracePrintf("decompressUserBank: wrong projectVersion=%i (expected %i)\n", int(version),
                    int(map.definitionVersion));
        // Only the header was read: the bank holds those bytes, whatever size the device claims.
        size = 512;
    } else if (size > maxTextureBankSize) {
        tracePrintf("readTextureBuffer: size=%i too large\n", int(std::min<uint64_t>(size, INT32_MAX)));
        size = 512;
    } else if (size > 512) {
        ok = transport.requestBufferChunked(0x4C, bank + 512, 512, uint32_t(size - 512), 256, texturePieceLimit);
    }
    image.textureBankSize = uint32_t(size);
    if (ok)
        tracePrintf("readTextureBuffer took %i ms\n", elapsedMs(started));
    else
        tracePrintf("readTextureBuffer() FAILED.\n");
    return ok;
}

} // namespace

bool connectedDeviceIsAsVariant() { return asVariantConnected; }

bool readAllDataToTransfer(eMemoryMap& map, eCommunication& comm, eTransport& transport, const eFamilyBuild& family)
{
    comm.lock();
    const uint64_t started = clockNowNs();
    asVariantConnected = family.kvq && (comm.variant & 1);
    // Every part goes into a copy first: a read that fails halfway must not leave the device
    // image partly the device's and partly what it held before.
    auto scratch = std::make_unique<eConfigImage>(map.device());
    // Each later step tests ok first, so after a failure no further requests are sent, while the
    // unlock and the timing trace below still run.
    bool ok = readTables(map, *scratch, transport);
    if (!ok)
        tracePrintf("readTables() FAILED.\n");
    if (ok && !(ok = readLogRequests(*scratch, transport)))
        tracePrintf("readLogRequests() FAILED.\n");
    if (ok && !(ok = readVariables(map, *scratch, transport)))
        tracePrintf("readVariables() FAILED.\n");
    if (ok && !(ok = readNames(map, *scratch, transport)))
        tracePrintf("readNameBuffer() FAILED.\n");
    if (ok && family.zdx)
        ok = readTextureBank(map, *scratch, transport);
    if (ok)
        map.device() = *scratch;
    comm.unlock();
    tracePrintf("readAllDataToTransfer took %i ms\n", elapsedMs(started));
    // The test data is loaded after the image was replaced, so it lands on top of what the device
    // sent. It does not alter the result, which still reports the transfer.
    if (comm.loadsTestData())
        map.loadImageParts(map.device(), theDeviceManager.getCurrentDeviceDirectory() + "aaa_");
    return ok;
}

bool sendAllDataToJQT(eMemoryMap& map, eCommunication& comm, eTransport& transport)
{
    if (!comm.isConnected())
        return false;
    const uint64_t started = clockNowNs();
    // The memory map's upload: tables, names, variables, log requests and textures.
    const bool ok = map.sendWholeConfiguration(transport, comm);
    // Rounded up, unlike elapsedMs, which truncates: 1.2 ms is traced as 2 here and as 1 there.
    tracePrintf("sendAllDataToJQT took %i ms\n", int((clockNowNs() - started + 999999) / 1000000));
    return ok;
}
