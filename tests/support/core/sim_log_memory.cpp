/*
 * Answers a log download as the device would, from flash and a directory that the test fills in.
 * The constructor hooks handlers to the device's items and buffer codes, and from then on the
 * exchange runs through them. Plain page reads answer at once from page(), while a compressed
 * stream is a row of sendBlock calls scheduled on the bus. Each scheduled call carries the
 * generation it was made for, and raising the shared counter cancels those still waiting. Flash is
 * a sparse map of sectors in which a missing sector reads as erased.
 */
#include "support/core/sim_log_memory.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

// The handlers and the scheduled calls keep this object's address, so it has to stay in place for
// as long as the device or the bus can run them.
eSimLogMemory::eSimLogMemory(eSimFullDevice& d, eSimulatedBus& b) : device(d), bus(b)
{
    clearDirectory();
    for (uint8_t code : {uint8_t(0x9F), uint8_t(0xA0)})
        device.onItem(code, [this, code](const uint8_t*, size_t) { commands.push_back(code); });
    device.onItem(0xA1, [this](const uint8_t*, size_t) {
        commands.push_back(0xA1);
        erasing = true;
        eraseProgress = 0;
    });
    device.onBuffer(0x44, [this](uint16_t, uint16_t, std::vector<uint8_t>& out) {
        ++statusPolls;
        out.assign(8, 0);
        // The poll is counted before the test, so with notReadyPolls = 2 the first two polls
        // answer 0 and the third gives status.
        put32(out.data(), statusPolls <= notReadyPolls ? 0u : status);
        return true;
    });
    device.onBuffer(0x45, [this](uint16_t, uint16_t, std::vector<uint8_t>& out) {
        if (failDirectory)
            return false;
        out.assign(directory, directory + sizeof directory);
        return true;
    });
    device.onBuffer(0x46, [this](uint16_t high, uint16_t low, std::vector<uint8_t>& out) {
        const uint32_t number = uint32_t(high) << 16 | low;
        // Compared as 64-bit numbers, so the default of -1 matches no page.
        if (int64_t(number) == failPage)
            return false;
        ++pagesSent;
        const uint8_t* p = page(number);
        out.assign(p, p + pageBytes);
        return true;
    });
    device.onBuffer(0x47, [this](uint16_t, uint16_t, std::vector<uint8_t>& out) {
        ++erasePolls;
        out.assign(8, 0);
        // Also the answer when no erase is running.
        uint16_t word = 0xFFFF;
        if (erasing) {
            // Progress moves with the polls, not with time. Steps of 128 report 128, 256, 384 and
            // 512; the fifth poll passes 512, clears sectors and directory and answers FFFF. Until
            // then the old data can still be read.
            eraseProgress += eraseStep;
            if (endlessErase)
                eraseProgress %= 512;
            if (eraseProgress > 512) {
                erasing = false;
                sectors.clear();
                clearDirectory();
            } else {
                word = uint16_t(eraseProgress);
            }
        }
        out[0] = uint8_t(word >> 8);
        out[1] = uint8_t(word);
        return true;
    });
    device.onItem(0xA4, [this](const uint8_t* p, size_t n) {
        if (n < 6)
            return;
        const uint32_t first = be32(p);
        const uint32_t count = uint32_t(p[4] << 8 | p[5]);
        // A new request makes blocks still waiting from an earlier one stale, so two streams never
        // mix.
        const uint32_t g = ++generation;
        for (uint32_t k = 0; k < count; ++k)
            bus.schedule(blockGapUs * (k + 1), [this, first, k, g] { sendBlock(first + k, g); });
    });
    device.onItem(0xA5, [this](const uint8_t*, size_t) { ++generation; });
}

void eSimLogMemory::clearDirectory() { std::memset(directory, 0xFF, sizeof directory); }

// The index has to lie in 0..255, as slot 255 ends at the directory's last byte.
void eSimLogMemory::setSlot(int index, const eSlot& s)
{
    uint8_t* p = directory + 20 * index;
    put32(p, s.end);
    put32(p + 4, s.start);
    // Hundredths of a second with every month counted as 32 days, month and day starting from 1. 5
    // March 9:07 gives 875922000, and the last moment of December still fits 32 bits.
    const uint32_t time = uint32_t(s.month) * 276480000u + uint32_t(s.day) * 8640000u + uint32_t(s.hour) * 360000u +
                          uint32_t(s.minute) * 6000u + uint32_t(s.second) * 100u + uint32_t(s.hundredths);
    put32(p + 8, time);
    const uint16_t word = uint16_t((s.flagO ? 0x8000 : 0) | (s.flagE ? 0x4000 : 0) | (s.year & 0x3FFF));
    p[12] = uint8_t(word >> 8);
    p[13] = uint8_t(word);
    p[14] = uint8_t(s.seconds >> 8);
    p[15] = uint8_t(s.seconds);
    // For a slot that is not closed the flipped bits make sure the copy differs from the end
    // sector.
    put32(p + 16, s.closed ? s.end : s.end ^ 0x5555u);
}

// The pointer leads into the stored sector or a shared page of FF bytes. Reading never creates a
// sector, and a finished erase ends the life of pointers into sectors.
const uint8_t* eSimLogMemory::page(uint32_t number)
{
    static const std::vector<uint8_t> erased(pageBytes, 0xFF);
    auto it = sectors.find(number / sectorPages);
    if (it == sectors.end())
        return erased.data();
    return it->second.data() + size_t(number % sectorPages) * pageBytes;
}

void eSimLogMemory::writeFlash(uint32_t sector, uint64_t offset, const std::vector<uint8_t>& bytes)
{
    // A block is packed against up to four earlier pages, so one write can change the blocks of
    // later pages too.
    blockCache.clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint64_t at = offset + i;
        std::vector<uint8_t>& s = sectors[uint32_t(sector + at / sectorBytes)];
        if (s.empty())
            s.assign(sectorBytes, 0xFF);
        s[size_t(at % sectorBytes)] = bytes[i];
    }
}

uint64_t eSimLogMemory::writePackets(uint32_t sector, const std::vector<std::vector<uint8_t>>& packets)
{
    uint64_t at = 0;
    for (const auto& p : packets) {
        writeFlash(sector, at, p);
        at += p.size();
    }
    return at;
}

std::vector<uint8_t> eSimLogMemory::compress(const uint8_t* history, size_t historyLength, const uint8_t* data,
                                             size_t length)
{
    // Greedy: the longest match among the last few places of the next three bytes, else a
    // literal; literal runs of up to 32 bytes (control n - 1), references of 3..285 bytes up
    // to 2,048 back (length 3..29: control (length + 1) << 3; longer: control 0xF8 and the
    // extension length - 30; the offset's high three bits in the control, its low byte after).
    std::vector<uint8_t> all(history, history + historyLength);
    all.insert(all.end(), data, data + length);
    std::vector<uint8_t> out;
    std::vector<uint8_t> literals;
    // Must run before each reference and once at the end, or bytes would come out of order. 40
    // literals become a run of 32 (control 31) and one of 8 (control 7).
    auto flush = [&] {
        for (size_t at = 0; at < literals.size(); at += 32) {
            const size_t n = std::min<size_t>(32, literals.size() - at);
            out.push_back(uint8_t(n - 1));
            out.insert(out.end(), literals.begin() + std::ptrdiff_t(at), literals.begin() + std::ptrdiff_t(at + n));
        }
        literals.clear();
    };
    std::map<uint32_t, std::vector<size_t>> seen;
    auto key = [&](size_t i) { return uint32_t(all[i]) << 16 | uint32_t(all[i + 1]) << 8 | all[i + 2]; };
    auto remember = [&](size_t i) {
        if (i + 3 <= all.size()) {
            auto& v = seen[key(i)];
            v.push_back(i);
            // Drops the oldest place, so the list stays in rising order.
            if (v.size() > 8)
                v.erase(v.begin());
        }
    };
    for (size_t i = 0; i < historyLength; ++i)
        remember(i);
    size_t i = historyLength;
    while (i < all.size()) {
        size_t bestLength = 0, bestFrom = 0;
        if (i + 3 <= all.size()) {
            auto it = seen.find(key(i));
            if (it != seen.end())
                for (size_t from : it->second) {
                    if (i - from > 2048)
                        continue;
                    size_t n = 0;
                    // The match may run past i into the bytes it is producing, which packs repeats
                    // well: without history, a page of 512 FF bytes becomes one literal and two
                    // references (285 and 226 bytes), 8 bytes in all.
                    while (i + n < all.size() && n < 285 && all[from + n] == all[i + n])
                        ++n;
                    // Places come in rising order, so >= gives a tie to the nearest one.
                    if (n >= bestLength) {
                        bestLength = n;
                        bestFrom = from;
                    }
                }
        }
        if (bestLength >= 3) {
            flush();
            const size_t offset = i - bestFrom - 1;
            if (bestLength <= 29) {
                // Length 5 from 300 bytes back has offset 299 (0x12B) and gives 0x31, then 0x2B.
                // The smallest control here is 0x20, just above the literal controls 0..31.
                out.push_back(uint8_t((bestLength + 1) << 3 | (offset >> 8)));
            } else {
                out.push_back(uint8_t(0xF8 | (offset >> 8)));
                out.push_back(uint8_t(bestLength - 30));
            }
            out.push_back(uint8_t(offset));
            for (size_t k = 0; k < bestLength; ++k)
                remember(i + k);
            i += bestLength;
        } else {
            literals.push_back(all[i]);
            remember(i);
            ++i;
        }
    }
    flush();
    return out;
}

void eSimLogMemory::sendBlock(uint32_t number, uint32_t g)
{
    if (g != generation)
        return;
    if (int64_t(number) == failPage) {
        ++generation;  // the stream stops here
        return;
    }
    auto cached = blockCache.find(number);
    std::vector<uint8_t> data;
    if (cached != blockCache.end()) {
        data = cached->second;
    } else {
        const uint32_t inSector = number % sectorPages;
        // History stays within the sector and within the 2,048 bytes a reference can reach. Page
        // 258 is the third of its sector, so it gets pages 256 and 257, oldest first.
        const uint32_t back = std::min<uint32_t>(inSector, 4);
        std::vector<uint8_t> history;
        for (uint32_t k = back; k > 0; --k) {
            const uint8_t* p = page(number - k);
            history.insert(history.end(), p, p + pageBytes);
        }
        data = {0, 0, 0, 0, 0x01, 0x2C, 0x00, 0x64};  // read 300 us, compress 100 us
        const std::vector<uint8_t> packed = compress(history.data(), history.size(), page(number), pageBytes);
        data.insert(data.end(), packed.begin(), packed.end());
        if (cacheBlocks)
            blockCache[number] = data;
    }
    ++blocksSent;
    blockBytes += data.size();
    device.sendBufferReply(0, data);
}
