/*
 * Turns a plain eSimFullDevice into the bench device by hanging handlers on its items and buffers.
 * Item handlers check the lengths they are given and change a record, and buffer handlers read
 * that same record back; the handlers of one group share it through a shared_ptr. The texture bank
 * and the load are also entered in a registry under the device's address, so that later calls can
 * find them. describeBenchFullDevice() installs all of this and has to run before
 * configureBenchFullDevice(), which passes its areas through those handlers. The firmware
 * functions agree on a title at the start of the image that carries the version.
 */
#include "support/core/bench_full_device.h"

#include "support/core/firmware_file_builder.h"
#include "support/core/sim_device_image.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

void describeBenchFullDevice(eSimFullDevice& device)
{
    device.setName("Bench device");
    device.firmware = benchFirmwareTenths;
    device.firmwareCrc = benchLayoutCheckValue;
    device.deviceState = 1;
    device.identityFollowsState = true;
    // The upload ends with item 7 alone.
    device.shortItemSizes[0x06] = 0;
    device.shortItemSizes[0x07] = 0;
    // The load is looked up when the item arrives, not here: keepBenchLoad() registers it only at
    // the end of this function. The restart is dated with the bus time of the item, so the load's
    // on time counts from there and not from the next log packet.
    device.onItem(0x07, [&device](const uint8_t*, size_t) {
        device.deviceState = 0;
        if (const auto load = benchLoadOf(device))
            load->restart(device.busTimeUs());
    });
    device.onItem(0x06, [&device](const uint8_t*, size_t) {
        if (const auto load = benchLoadOf(device))
            load->startUpload();
    });
    std::vector<uint8_t> texts(64, 0);
    const char copyright[] = "(c) Bench owner";
    const char contact[] = "bench@owner.example";
    // Two fields of 32 bytes each. The terminators are not copied, since the zero fill of the
    // buffer already ends both texts.
    std::memcpy(texts.data(), copyright, sizeof copyright - 1);
    std::memcpy(texts.data() + 32, contact, sizeof contact - 1);
    device.setBuffer(0x49, texts);
    keepBenchConfiguration(device);
    keepBenchService(device);
    keepBenchScope(device);
    keepBenchTextureBank(device);
    keepBenchLoad(device);
}

// Each area is sent only if it is present and fits, and is skipped silently otherwise; a skipped
// area keeps what the device had before.
void configureBenchFullDevice(eSimFullDevice& device, const eBenchConfigurationAreas& areas)
{
    device.deviceState = 0;
    auto item = [&device](uint8_t code, std::vector<uint8_t> head, const std::vector<uint8_t>& body) {
        head.insert(head.end(), body.begin(), body.end());
        device.takeItem(code, head.data(), head.size());
    };
    const auto high = [](size_t v) { return uint8_t(v >> 8); };
    const auto low = [](size_t v) { return uint8_t(v); };
    if (!areas.variables.empty() && areas.variables.size() <= 0xFFFF)
        item(0x97, {0, 0, high(areas.variables.size()), low(areas.variables.size())}, areas.variables);
    // The first two bytes hold the used size, which the handler of item 94 maintains itself, so
    // the block starts at offset 2. An area of 100 bytes sends 98 bytes, which end at 100, and 100
    // becomes the used size unless a larger one is already stored.
    if (areas.tables.size() > 2 && areas.tables.size() <= 0x8000)
        item(0x94, {0, 0, 0, 2}, std::vector<uint8_t>(areas.tables.begin() + 2, areas.tables.end()));
    // The head repeats the block's own symbol count and adds the length; the body is the whole
    // names block, including its first four bytes.
    if (areas.names.size() >= 4 && areas.names.size() <= 0x2400)
        item(0x9A, {areas.names[0], areas.names[1], high(areas.names.size()), low(areas.names.size())}, areas.names);
    const auto bank = benchTextureBankOf(device);
    // Textures skip the chunk and end items and their checksum test. They must go to both places:
    // buffer 4C answers from accepted, while a later end item looks at area.
    if (bank && !areas.textures.empty() && areas.textures.size() <= bank->area.size()) {
        std::copy(areas.textures.begin(), areas.textures.end(), bank->area.begin());
        bank->accepted = areas.textures;
    }
}

namespace {

constexpr char imageTitle[] = "KESTREL bench firmware ";
constexpr size_t imageSize = 4096;

} // namespace

std::vector<uint8_t> benchFirmwareImage(uint16_t tenths)
{
    std::vector<uint8_t> image = eFirmwareFileBuilder::pattern(imageSize, uint8_t(tenths));
    char title[40];
    const int n = std::snprintf(title, sizeof title, "%s%u.%u", imageTitle, unsigned(tenths / 10), unsigned(tenths % 10));
    // The extra byte copies the terminator, which separates the version from the pattern bytes
    // behind it. For tenths 845 the image starts with "KESTREL bench firmware 84.5".
    std::memcpy(image.data(), title, size_t(n) + 1);
    return image;
}

std::vector<uint8_t> benchFirmwareFile(uint16_t tenths)
{
    eFirmwareFileBuilder file;
    file.formatVersion = 2;
    file.architecture = 2;
    file.deviceType = 255;
    file.requiredProgramMajor = 2;
    file.requiredProgramMinor = 0;
    file.firmwareVersion = tenths;
    file.image = benchFirmwareImage(tenths);
    return file.build();
}

// Reads the version back from the title that benchFirmwareImage() writes: "84.5" gives 84 x 10 + 5
// = 845. Text that is too short, has another title or has no such number gives 0.
uint16_t benchFirmwareVersionOf(const std::vector<uint8_t>& text)
{
    const size_t titleLength = sizeof imageTitle - 1;
    if (text.size() < 32 || std::memcmp(text.data(), imageTitle, titleLength) != 0)
        return 0;
    unsigned major = 0, minor = 0;
    // The title has 23 characters, so these 8 end at byte 31, within the 32 bytes asked for above.
    // Copying them into a string gives sscanf a terminated text.
    const std::string rest(reinterpret_cast<const char*>(text.data()) + titleLength, 8);
    if (std::sscanf(rest.c_str(), "%u.%u", &major, &minor) != 2 || major > 6553 || minor > 9)
        return 0;
    return uint16_t(major * 10 + minor);
}

void bootBenchFirmware(eSimBootloader& bootloader)
{
    bootloader.versionOfText = benchFirmwareVersionOf;
}

namespace {

constexpr size_t tablesArea = 0x8000;
constexpr size_t namesArea = 0x2400;

struct eBenchConfiguration {
    // Factory state: no tables (used size 2), no names (count 0, total 4).
    std::vector<uint8_t> tables = area(tablesArea, {0x00, 0x02});
    std::vector<uint8_t> names = area(namesArea, {0x00, 0x00, 0x00, 0x04});
    static std::vector<uint8_t> area(size_t size, std::vector<uint8_t> start)
    {
        start.resize(size, 0);
        return start;
    }
};

// size is the length the buffer claims to have, and area may be shorter: the missing bytes read as
// zeros. A request that reaches past size is refused whole, so with size 0x7800 a read of 16 bytes
// from 0x77F8 gets no answer.
bool answerFrom(const std::vector<uint8_t>& area, size_t size, uint16_t from, uint16_t count,
                std::vector<uint8_t>& out)
{
    if (size_t(from) + count > size)
        return false;
    out.assign(size_t(count), 0);
    for (size_t i = 0; i < count; ++i)
        if (from + i < area.size())
            out[i] = area[from + i];
    return true;
}

} // namespace

void keepBenchConfiguration(eSimFullDevice& device)
{
    auto kept = std::make_shared<eBenchConfiguration>();
    // Item 94: table index, block offset (16 bits each), the block; the used size at the
    // area's start follows the furthest block.
    device.onItem(0x94, [kept](const uint8_t* d, size_t n) {
        if (n < 4)
            return;
        const size_t offset = size_t(d[2] << 8 | d[3]);
        const size_t end = offset + (n - 4);
        // An offset below 2 would overwrite the used size, which only the lines below may change.
        if (offset < 2 || end > tablesArea)
            return;
        std::copy(d + 4, d + n, kept->tables.begin() + std::ptrdiff_t(offset));
        // The used size grows but never shrinks: after a block that ends at 102, a second one
        // ending at 50 leaves it at 102.
        const size_t used = std::max<size_t>(end, size_t(kept->tables[0] << 8 | kept->tables[1]));
        kept->tables[0] = uint8_t(used >> 8);
        kept->tables[1] = uint8_t(used);
    });
    // Item 9A: symbol count, length (16 bits each), the whole names block.
    device.onItem(0x9A, [kept](const uint8_t* d, size_t n) {
        if (n < 4)
            return;
        const size_t length = size_t(d[2] << 8 | d[3]);
        if (length + 4 > n || length > namesArea)
            return;
        // Everything behind the new block is cleared, so a shorter block leaves no names of the
        // longer one before it.
        std::fill(std::copy(d + 4, d + 4 + length, kept->names.begin()), kept->names.end(), 0);
    });
    device.onItem(0x97, [&device](const uint8_t* d, size_t n) { device.writeConfig(d, n); });
    // The edits of a configuration in use, on the areas as kept: table data, swapped tables,
    // one symbol's name, swapped names.
    device.onItem(0x95, [kept](const uint8_t* d, size_t n) { eSimDeviceImage::tableData(kept->tables.data(), d, n); });
    device.onItem(0x98, [kept](const uint8_t* d, size_t n) { eSimDeviceImage::swapTables(kept->tables.data(), d, n); });
    device.onItem(0x99, [kept](const uint8_t* d, size_t n) { eSimDeviceImage::symbolName(kept->names.data(), d, n); });
    device.onItem(0x9B, [kept](const uint8_t* d, size_t n) { eSimDeviceImage::swapNames(kept->names.data(), d, n); });
    device.onItem(0x9C, [&device](const uint8_t* d, size_t n) {
        if (n < 6)
            return;
        const size_t at = size_t(d[0] << 8 | d[1]), n1 = size_t(d[2] << 8 | d[3]), n2 = size_t(d[4] << 8 | d[5]);
        if (at + n1 + n2 > device.config.size())
            return;
        const auto first = device.config.begin() + std::ptrdiff_t(at);
        // Swaps two neighbouring blocks of different lengths in place: with n1 = 2 and n2 = 3, the
        // bytes A B C D E become C D E A B. The total length stays, so what follows the two blocks
        // doesn't move.
        std::rotate(first, first + std::ptrdiff_t(n1), first + std::ptrdiff_t(n1 + n2));
    });
    device.onItem(0xAE, [&device](const uint8_t* d, size_t n) {
        if (n >= 1)
            device.dashboardPage = d[0];
    });
    device.onBuffer(0x40, [&device](uint16_t from, uint16_t count, std::vector<uint8_t>& out) {
        return answerFrom(device.config, 0x7800, from, count, out);
    });
    device.onBuffer(0x41, [kept](uint16_t from, uint16_t count, std::vector<uint8_t>& out) {
        return answerFrom(kept->tables, tablesArea, from, count, out);
    });
    device.onBuffer(0x42, [&device](uint16_t from, uint16_t count, std::vector<uint8_t>& out) {
        return answerFrom(device.logRequestBlock, 1024, from, count, out);
    });
    device.onBuffer(0x43, [kept](uint16_t from, uint16_t count, std::vector<uint8_t>& out) {
        return answerFrom(kept->names, namesArea, from, count, out);
    });
}

// An empty block means that this kind of protection is off: its flag is not set, and any data sent
// for it is accepted. The blocks are captured by value, so the caller's vectors may go away.
void protectBenchFullDevice(eSimFullDevice& device, const std::vector<uint8_t>& passwordBlock,
                            const std::vector<uint8_t>& keyBlock, uint64_t streamValue)
{
    if (!passwordBlock.empty())
        device.deviceFlags |= 0x20;
    if (!keyBlock.empty())
        device.deviceFlags |= 0x40;
    device.verdict = [&device, passwordBlock, keyBlock, streamValue](const uint8_t* p, size_t n) -> uint8_t {
        if (n >= 3 && (p[0] == 0xA9 || p[0] == 0xB1)) {
            const size_t length = size_t(p[1] << 8 | p[2]);
            // The length comes from the item itself and is limited to the bytes that really
            // arrived; a cut item then compares as shorter data.
            const std::vector<uint8_t> data(p + 3, p + 3 + std::min(length, n - 3));
            const std::vector<uint8_t>& wanted = p[0] == 0xA9 ? passwordBlock : keyBlock;
            const bool accepted = wanted.empty() || data == wanted;
            // Each A9 item decides the stream value anew: a match with a password that is set
            // turns it on, and a wrong password puts it back to 0. B1 items leave it alone.
            if (p[0] == 0xA9)
                device.streamMix = accepted && !passwordBlock.empty() ? streamValue : 0;
            return accepted ? 2 : 1;
        }
        return device.ackResult;
    };
}

namespace {

void putBE(std::vector<uint8_t>& out, size_t at, uint64_t value, int bytes)
{
    // Highest byte first, and bits above the given width are dropped: 4353 in 2 bytes is written
    // as 11 01.
    for (int i = 0; i < bytes; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

} // namespace

// The 688 bytes are 16 records of 10 bytes, 16 records of 32 bytes from 160 on, and four 32-bit
// values from 672 on. The values depend on n and k, so a mixed-up record or column shows: for n =
// 3 and k = 2, offset 232 holds 302 x 1024 and offset 248 holds 32 x 1024.
std::vector<uint8_t> benchCalibrationBlock()
{
    std::vector<uint8_t> block(688, 0);
    for (int n = 1; n <= 16; ++n) {
        const size_t r = size_t(n - 1) * 10;
        putBE(block, r, uint16_t(4352 + n), 2);
        putBE(block, r + 2, uint16_t(n), 2);
        putBE(block, r + 4, 5000, 2);
        putBE(block, r + 6, uint16_t(-n), 2);
        putBE(block, r + 8, uint16_t(2000 + n), 2);
        const size_t p = 160 + size_t(n - 1) * 32;
        for (int k = 0; k < 4; ++k) {
            putBE(block, p + size_t(4 * k), uint32_t((100 * n + k) * 1024), 4);
            putBE(block, p + 16 + size_t(4 * k), uint32_t((10 * n + k) * 1024), 4);
        }
    }
    const uint32_t volts[4] = {0, 4, 12, 24};
    for (int k = 0; k < 4; ++k)
        putBE(block, 672 + size_t(4 * k), uint64_t(volts[k]) * 65536, 4);
    return block;
}

std::shared_ptr<eBenchService> keepBenchService(eSimFullDevice& device)
{
    auto kept = std::make_shared<eBenchService>();
    kept->calibration = benchCalibrationBlock();
    device.onBuffer(0x48, [kept](uint16_t from, uint16_t count, std::vector<uint8_t>& out) {
        return answerFrom(kept->calibration, kept->calibration.size(), from, count, out);
    });
    device.onItem(0xA7, [kept](const uint8_t* d, size_t n) {
        // Exactly 8 identity bytes and 160 bytes of data. The data replaces the sixteen 10-byte
        // records at the start of the block; everything from 160 on stays as it was.
        if (n != 168)
            return;
        kept->calibrationIdentity.assign(d, d + 8);
        std::copy(d + 8, d + 168, kept->calibration.begin());
    });
    // Item B0: meter index, 32-bit raw value.
    device.onItem(0xB0, [kept](const uint8_t* d, size_t n) {
        if (n != 5 || d[0] > 3)
            return;
        kept->meters[d[0]] = uint32_t(d[1]) << 24 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 8 | d[4];
        ++kept->meterWrites;
    });
    return kept;
}

std::vector<uint8_t> benchScopeCapture()
{
    std::vector<uint8_t> block;
    auto record = [&block](uint32_t width, uint32_t ticks, uint16_t code) {
        // One turn below makes 40 records of 8 bytes, 320 bytes in all, so the block fills up in
        // the middle of the thirteenth turn. This test drops the rest of that turn, and as 4096 is
        // a multiple of 8 no record is cut.
        if (block.size() >= 4096)
            return;
        const uint32_t first = width << 10;
        // The upper 22 bits hold the ticks and the lower 10 the code: 5000 ticks with code 0x200
        // give 0x004E2200.
        const uint32_t second = ticks << 10 | code;
        for (int i = 3; i >= 0; --i)
            block.push_back(uint8_t(first >> (8 * i)));
        for (int i = 3; i >= 0; --i)
            block.push_back(uint8_t(second >> (8 * i)));
    };
    // 3000 rpm: 20 ms a turn, 1,280,000 ticks of 1/64000 ms; 36 tooth places of 35,556 ticks.
    const uint32_t tooth = 35556;
    while (block.size() < 4096) {
        for (int k = 0; k < 35; ++k) {
            // 35 edges cover 36 places: the first comes after a double gap, which marks the
            // missing tooth, and the other 34 after a single one.
            record(tooth / 2, k == 0 ? 2 * tooth : tooth, 0x000);
            if (k == 5)
                record(20000, 10000, 0x001);  // cam, timed from the last primary edge
            if (k == 10)
                record(0, 5000, 0x200);  // IGN1 start
            if (k == 12)
                record(0, 5000, 0x240);  // IGN1 end
            if (k == 20)
                record(0, 3000, 0x211);  // INJ2 start
            if (k == 28)
                record(0, 3000, 0x251);  // INJ2 end
        }
    }
    return block;
}

std::shared_ptr<eBenchScope> keepBenchScope(eSimFullDevice& device)
{
    auto kept = std::make_shared<eBenchScope>();
    kept->capture = benchScopeCapture();
    device.onItem(0xAA, [kept](const uint8_t*, size_t) {
        ++kept->starts;
        kept->polls = 0;
    });
    device.onBuffer(0x4B, [kept](uint16_t, uint16_t count, std::vector<uint8_t>& out) {
        if (count != 8)
            return false;
        out.assign(8, 0);
        // After a start, the first busyPolls polls report busy with a progress of 60, 120 and so
        // on, and later ones read as all zeros. Before any start the answer is zeros too.
        if (kept->starts > 0 && kept->polls < kept->busyPolls) {
            ++kept->polls;
            const int progress = 60 * kept->polls;
            out[1] = 1;
            out[2] = uint8_t(progress >> 8);
            out[3] = uint8_t(progress);
        }
        return true;
    });
    device.onBuffer(0x4A, [kept](uint16_t from, uint16_t count, std::vector<uint8_t>& out) {
        if (size_t(from) + count > kept->capture.size())
            return false;
        // A short block answers fewer bytes than asked.
        const size_t n = std::min<size_t>(count, kept->blockBytes > from ? kept->blockBytes - from : 0);
        // With blockBytes 100, a request for 16 bytes from 96 gets 4 bytes, and one from 100 on
        // gets an empty answer that still counts as a read.
        out.assign(kept->capture.begin() + from, kept->capture.begin() + from + long(n));
        ++kept->blockReads;
        return true;
    });
    device.onItem(0xB4, [kept](const uint8_t* d, size_t n) { kept->simulationItems.emplace_back(d, d + n); });
    return kept;
}

namespace {

// What a device's hooks keep beside it, found again by the device (one map per kind of record).
std::mutex registryLock;
// The static map exists once per Record type, while registryLock is shared by them all. The lock
// covers the maps only, not the contents of the records.
template <typename Record> std::map<const eSimFullDevice*, std::shared_ptr<Record>>& registry()
{
    static std::map<const eSimFullDevice*, std::shared_ptr<Record>> kept;
    return kept;
}

template <typename Record> void keepFor(const eSimFullDevice& device, const std::shared_ptr<Record>& record)
{
    std::lock_guard<std::mutex> lock(registryLock);
    registry<Record>()[&device] = record;
}

// Gives a null pointer if no record of this kind was kept for the device, so callers have to test
// the result.
template <typename Record> std::shared_ptr<Record> keptFor(const eSimFullDevice& device)
{
    std::lock_guard<std::mutex> lock(registryLock);
    const auto found = registry<Record>().find(&device);
    return found == registry<Record>().end() ? nullptr : found->second;
}

// The usual Modbus CRC-16, lowest bit first: the text "123456789" gives 0x4B37, and empty input
// gives 0xFFFF.
uint16_t modbusCrc(const uint8_t* d, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= d[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

} // namespace

std::shared_ptr<eBenchTextureBank> keepBenchTextureBank(eSimFullDevice& device)
{
    auto kept = std::make_shared<eBenchTextureBank>();
    device.onItem(0xAC, [kept](const uint8_t* d, size_t n) {
        if (n < 4) {
            ++kept->refusedChunks;
            return;
        }
        const uint64_t offset = uint64_t(d[0]) << 24 | uint64_t(d[1]) << 16 | uint64_t(d[2]) << 8 | d[3];
        const uint64_t length = n - 4;
        // Offset and length are recorded before the range test, so a chunk that is refused for its
        // range still appears in both lists. The sum is formed in 64 bits, so an offset near the
        // top of 32 bits can't wrap round and pass.
        kept->chunkOffsets.push_back(uint32_t(offset));
        kept->chunkLengths.push_back(size_t(length));
        if (offset + length > kept->area.size()) {
            ++kept->refusedChunks;
            return;
        }
        std::copy(d + 4, d + n, kept->area.begin() + std::ptrdiff_t(offset));
    });
    // Buffer 4C reads the accepted bank back (argument 1 in units of 256 bytes); what lies past
    // it reads as zeros, a request past the area is not answered.
    device.onBuffer(0x4C, [kept](uint16_t from, uint16_t count, std::vector<uint8_t>& out) {
        const uint64_t at = uint64_t(from) * 256;
        if (at + count > kept->area.size())
            return false;
        out.assign(size_t(count), 0);
        for (size_t i = 0; i < count && at + i < kept->accepted.size(); ++i)
            out[i] = kept->accepted[size_t(at + i)];
        return true;
    });
    // Checks what the chunks have left in area and takes it over as the accepted bank. A bad end
    // only raises the counters, so the bank accepted earlier can still be read back.
    device.onItem(0xAD, [kept](const uint8_t*, size_t) {
        ++kept->ends;
        const std::vector<uint8_t>& a = kept->area;
        const uint64_t compressed = uint64_t(a[12]) << 24 | uint64_t(a[13]) << 16 | uint64_t(a[14]) << 8 | a[15];
        const uint64_t length = 376 + compressed;
        if (a[0] != 0x7D || a[1] != 30 || length > a.size()) {
            ++kept->badEnds;
            return;
        }
        std::vector<uint8_t> bank(a.begin(), a.begin() + std::ptrdiff_t(length));
        const uint16_t stored = uint16_t(bank[4] << 8 | bank[5]);
        // The checksum is computed with its own two bytes as zeros. They are put back before the
        // bank is accepted, so that it reads back as it was sent.
        bank[4] = bank[5] = 0;
        if (modbusCrc(bank.data(), bank.size()) != stored) {
            ++kept->badEnds;
            return;
        }
        bank[4] = uint8_t(stored >> 8);
        bank[5] = uint8_t(stored);
        kept->accepted = std::move(bank);
    });
    keepFor(device, kept);
    return kept;
}

std::shared_ptr<eBenchTextureBank> benchTextureBankOf(const eSimFullDevice& device)
{
    return keptFor<eBenchTextureBank>(device);
}

// ---- the load on O1 ----

namespace {

constexpr size_t outputRecords = 9412;
constexpr size_t outputRecordBytes = 32;
constexpr int outputRecordCount = 16;

unsigned be16(const std::vector<uint8_t>& v, size_t at) { return unsigned(v[at] << 8 | v[at + 1]); }

} // namespace

void eBenchLoad::restart(uint64_t nowUs)
{
    uploading = false;
    restartPending = true;
    restartUs = nowUs;
}

// Moves the load on to nowUs: finds its output record in the configuration, then replays inrush,
// trips and retries since the last call. The first record that qualifies wins, and a configuration
// too short for a record ends the search.
void eBenchLoad::evaluate(const std::vector<uint8_t>& v, uint64_t nowUs)
{
    int found = -1;
    for (int e = 0; e < outputRecordCount; ++e) {
        const size_t at = outputRecords + size_t(e) * outputRecordBytes;
        if (at + outputRecordBytes > v.size())
            break;
        if (v[at] != 255 && v[at + 24] == 1) {
            found = e;
            break;
        }
    }
    if (found < 0 || uploading) {
        wired = false;
        // A pending restart survives only while an upload runs. If there is simply no matching
        // record, it is dropped, and a record that appears later starts at the time it is found.
        restartPending = restartPending && uploading;
        record = found;
        state = eState::off;
        lastUs = nowUs;
        return;
    }
    const size_t at = outputRecords + size_t(found) * outputRecordBytes;
    // Times are stored in steps of 10 ms, so 50 means 500,000 us.
    const uint64_t fullInrushUs = uint64_t(be16(v, at + 14)) * 10000;
    // A newly found record, another record or a restart switches the output on afresh, with no
    // retries used and the full inrush time. After a restart this is dated back to the restart
    // itself, but never later than nowUs.
    if (!wired || found != record || restartPending) {
        const uint64_t since = restartPending ? std::min(restartUs, nowUs) : nowUs;
        wired = true;
        restartPending = false;
        record = found;
        tripped = false;
        retries = 0;
        onUs = lastUs = since;
        inrushUs = fullInrushUs;
    }
    const double tenths = amperes * 10;
    const unsigned maximum = be16(v, at + 8), minimum = be16(v, at + 10), inrushLimit = be16(v, at + 12);
    const uint64_t retryUs = uint64_t(be16(v, at + 16)) * 10000;
    const int retryCount = v[at + 27];
    // Catches up with what happened since the last decision: at most a few trips and retries.
    for (int step = 0; step < 64; ++step) {
        if (tripped) {
            // A count of 255 retries without limit, and a retry time of 0 never retries. Example:
            // 15 A, maximum 10 A, inrush limit 20 A for 500 ms, one retry after 1000 ms. On at 0,
            // it trips at 500 ms if evaluated then, is on again at 1500 ms with 250 ms of inrush,
            // trips at 1750 ms at the earliest and stays off.
            if (retryUs > 0 && (retryCount == 255 || retries < retryCount) && nowUs >= tripUs + retryUs) {
                ++retries;
                tripped = false;
                onUs = tripUs + retryUs;
                inrushUs = fullInrushUs / 2;
                continue;
            }
            state = eState::overCurrent;
            break;
        }
        const uint64_t inrushEnd = onUs + inrushUs;
        if (nowUs < inrushEnd) {
            if (tenths > inrushLimit) {
                tripped = true;
                // The trip is not dated before the last decision, because the output was reported
                // as on until then.
                tripUs = std::max(onUs, lastUs);
                continue;
            }
            state = eState::active;
            break;
        }
        if (tenths > maximum) {
            tripped = true;
            tripUs = std::max(inrushEnd, lastUs);
            continue;
        }
        state = tenths < minimum ? eState::underCurrent : eState::active;
        break;
    }
    lastUs = nowUs;
}

bool eBenchLoad::reported(uint16_t number, uint32_t& value) const
{
    if (record < 0)
        return false;
    // Under-current counts as both on and fault: the output still carries current, whereas
    // over-current has switched it off and reports no current.
    const bool on = state == eState::active || state == eState::underCurrent;
    const bool fault = state == eState::underCurrent || state == eState::overCurrent;
    const uint32_t centiAmperes = on ? uint32_t(amperes * 100 + 0.5) : 0;
    const uint32_t e = uint32_t(record);
    // Numbers with + e belong to the record in use: record 2 answers at 18, 34, 624 and 640.
    // Currents and voltages are in hundredths and rounded, so 12.5 A gives 1250.
    if (number == 16 + e)
        value = state == eState::overCurrent ? 2 : on ? 1 : 0;
    else if (number == 32 + e)
        value = on ? 1 : 0;
    else if (number == 544)
        value = on ? 1 : 0;
    else if (number == 545)
        value = fault ? 1 : 0;
    else if (number == 546)
        value = state == eState::overCurrent ? 1 : 0;
    else if (number == 547)
        value = 0;
    else if (number == 548 || number == 564 || number == 638 + e)
        value = centiAmperes;
    else if (number == 580)
        value = on ? uint32_t(volts * 100 + 0.5) : 0;
    else if (number == 622 + e)
        value = state == eState::off ? 0 : state == eState::active ? 1 : state == eState::underCurrent ? 2 : 3;
    else
        return false;
    return true;
}

std::shared_ptr<eBenchLoad> keepBenchLoad(eSimFullDevice& device)
{
    auto kept = std::make_shared<eBenchLoad>();
    device.beforeLogPacket = [&device, kept](uint64_t timeUs) {
        // The state has to be brought up to date before the ranges are built, since they depend on
        // the record found. The numbers listed must fit those that reported() answers, and without
        // a record the list stays empty.
        kept->evaluate(device.config, timeUs);
        device.reportRanges.clear();
        if (kept->record < 0)
            return;
        const uint16_t e = uint16_t(kept->record);
        device.reportRanges = {{uint16_t(16 + e), 0x7774, 1}, {uint16_t(32 + e), 0x7774, 1}, {544, 0x7774, 5},
                               {564, 0x7774, 1},           {580, 0x7774, 1},           {uint16_t(622 + e), 0x7774, 1},
                               {uint16_t(638 + e), 0x7774, 1}};
    };
    device.logValue = [kept](uint16_t number, uint32_t tick) {
        uint32_t value = 0;
        // Numbers the load doesn't answer, or all of them while there is no record, fall back to
        // the device's ordinary wave.
        return kept->reported(number, value) ? value : eSimFullDevice::logWave(number, tick);
    };
    keepFor(device, kept);
    return kept;
}

std::shared_ptr<eBenchLoad> benchLoadOf(const eSimFullDevice& device)
{
    return keptFor<eBenchLoad>(device);
}
