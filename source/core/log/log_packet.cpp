// Validation and diagnostic dump of log packet records.
#include "core/log/log_store.h"

#include "foundation/trace.h"

#include <string>

namespace {

// One entry of a packet's table: count consecutive channel numbers from first on, sampled at the
// rate that freq codes.
struct eRangeEntry {
    unsigned first;
    int freq;
    unsigned count;
};

// Entries are four bytes, high byte first: 12 bits of first number, the rate in the low 3 bits of
// the second byte, then a 16-bit count. 20 12 00 05 means five numbers from 513 on at code 2.
eRangeEntry readEntry(const uint8_t* packet, int index)
{
    const uint8_t* e = packet + 4 + 4 * index;
    return eRangeEntry{unsigned(e[0] << 8 | e[1]) >> 4, e[1] & 7, unsigned(e[2] << 8 | e[3])};
}

// The four entry checks; null when the entry is sound.
const char* entryFault(const eRangeEntry& e)
{
    if (e.first > 1023)
        return "chnlId out of range: PACKET CORRUPTED\n";
    // A range may not cross from the 8-bit half into the 16-bit half. The sum must stay below the
    // limit itself: from 500, a count of 11 passes and 12 is refused.
    if ((e.first < 512 && e.first + e.count >= 512) || (e.first >= 512 && e.first + e.count >= 1024))
        return "count out of range: PACKET CORRUPTED\n";
    if (e.count == 0)
        return "count=0 not allowed: PACKET CORRUPTED\n";
    if (e.freq == 7)
        return "freq=OFF not allowed here: PACKET CORRUPTED\n";
    return nullptr;
}

const char* const freqTexts[8] = {"500 Hz", "250 Hz", "125 Hz", "50 Hz", "25 Hz", "5 Hz", "1 Hz", "OFF"};

} // namespace

// addPacket runs this before anything is stored, and the storing code relies on the limits kept
// here instead of testing them again. The record starts with its size, low byte first, while
// numbers inside the packet are high byte first.
bool eLogStore::checkPacket(const uint8_t* record, size_t recordBytes) const
{
    if (recordBytes < 2) {
        tracePrintf("WARNING: checkPacket(): record of %u bytes has no size\n", unsigned(recordBytes));
        return false;
    }
    const unsigned size = unsigned(record[0] | record[1] << 8);
    // The subtraction cannot wrap, as records under two bytes were turned away above.
    if (size > recordBytes - 2) {
        tracePrintf("WARNING: checkPacket(): size %u beyond the record of %u bytes\n", size, unsigned(recordBytes));
        return false;
    }
    const uint8_t* p = record + 2;
    if (size == 0) {
        tracePrintf("WARNING: checkPacket(): size %u is too small - at least %i for header\n", size, 4);
        return false;
    }
    // These two kinds carry layout data, not samples, so none of the checks below apply to them.
    if (p[0] == 0xE9 || p[0] == 0xEB)
        return true;
    if (p[0] != 0xE8) {
        tracePrintf("WARNING: checkPacket(): wrong magic 0x%02X\n", p[0]);
        return false;
    }
    if (size < 4) {
        tracePrintf("WARNING: checkPacket(): size %u is too small - at least %i for header\n", size, 4);
        return false;
    }
    // The second byte is the number of 8-byte units less one: 15 means 128 bytes. It could
    // announce up to 2048, which is why the limit of 1024 is tested separately.
    const unsigned fromHeader = (unsigned(p[1]) + 1) * 8;
    if (size != fromHeader) {
        tracePrintf("WARNING: checkPacket(): size %u does not match sizeFromHeader %u\n", size, fromHeader);
        return false;
    }
    if (size > 1024) {
        tracePrintf("WARNING: checkPacket(): size %u too big - max 1024\n", size);
        return false;
    }
    const int entries = p[3];
    size_t pos = 4 + 4 * size_t(entries);
    if (pos > size) {
        tracePrintf("WARNING: checkPacket(): %i entries do not fit in size %u: PACKET CORRUPTED\n", entries, size);
        return false;
    }
    // The table of the last packet stored was sound; else the sound packet in one pass
    // without a branch per entry, and any fault is told by the walk below, entry by entry.
    const size_t start = pos;
    bool faulty = false;
    // If the entry table matches the plan of the packet stored before, its end of samples is taken
    // over and no entry is read. A packet too short for that plan still fails the size test and
    // goes to the slow walk.
    const bool known = plan.fits(p);
    if (known)
        pos = plan.sampleEnd;
    for (int i = 0; i < (known ? 0 : entries); ++i) {
        const eRangeEntry e = readEntry(p, i);
        const unsigned end = e.first < 512 ? 512 : 1024;  // first + count of 4095 + 65535 fits
        faulty |= (e.first > 1023) | (e.first + e.count >= end) | (e.count == 0) | (e.freq == 7);
        pos += size_t(e.count) * g_logFreqSamples[e.freq] * (e.first < 512 ? 1 : 2);
    }
    if (faulty || pos > size) {
        // The slow walk starts again from the first sample byte, so that it reports the first
        // entry at fault.
        pos = start;
        for (int i = 0; i < entries; ++i) {
            const eRangeEntry e = readEntry(p, i);
            if (const char* fault = entryFault(e)) {
                tracePrintf("WARNING: checkPacket(): %s", fault);
                return false;
            }
            // The parser takes 1 byte per number below 512 and 2 from 512 on (4 per x32 value,
            // 16 per x128 value), so these are the bytes it reads.
            pos += size_t(e.count) * g_logFreqSamples[e.freq] * (e.first < 512 ? 1 : 2);
            if (pos > size) {
                tracePrintf("WARNING: checkPacket(): end of packet while parsing sampledata: PACKET CORRUPTED\n");
                return false;
            }
        }
    }
    // What follows the samples is a chain of blocks, each with a header byte of 3 bits id and 5
    // bits length. 0x25 is id 1 with five bytes, so the walk moves on by six. A header with length
    // 0 is filler of one byte.
    while (pos < size) {
        const uint8_t header = p[pos];
        const size_t length = header & 0x1F;
        pos += (header == 0 || length == 0) ? 1 : 1 + length;
        if (pos > size) {
            tracePrintf("WARNING: checkPacket(): customData broken: PACKET BROKEN\n");
            return false;
        }
    }
    return true;
}

// Prints a packet as far as it can be followed, including ones checkPacket refuses. A size that
// differs from the header's is a warning when too long and an end when too short. Each way out
// prints a closing status line.
void eLogStore::dumpPacket(const uint8_t* record, size_t recordBytes) const
{
    static const char* const closing = "STATUS: ERROR: parsing of packet terminated...\n";
    // The magic byte is read even when the size field says 0, so it must lie within the record.
    if (recordBytes < 3) {
        tracePrintf("%s", closing);
        return;
    }
    const unsigned held = unsigned(record[0] | record[1] << 8);
    // The smaller of the claimed and the present size bounds the reads that follow.
    const unsigned size = std::min<unsigned>(held, unsigned(recordBytes - 2));
    const uint8_t* p = record + 2;
    tracePrintf("magic:\t\t  0x%02X\n", p[0]);
    if (p[0] == 0xEB || p[0] == 0xE9) {
        tracePrintf(p[0] == 0xEB ? "LogBaseBuffer\n" : "LogNameBuffer\n");
        tracePrintf("STATUS: OKAY\n");
        return;
    }
    if (p[0] != 0xE8) {
        tracePrintf("WARNING: wrong magic 0x%02X\n", p[0]);
        tracePrintf("%s", closing);
        return;
    }
    if (size <= 3) {
        tracePrintf("size %u is too small - at least %i for header\n", size, 4);
        tracePrintf("%s", closing);
        return;
    }
    const int n = p[1];
    const unsigned fromHeader = unsigned(n + 1) * 8;
    tracePrintf("dataPackets: %i (%i bytes)\n", n, int(fromHeader));
    tracePrintf("condition:   %i\n", p[2] >> 5);
    tracePrintf("timestamp:   %i\n", p[2] & 0x1F);
    tracePrintf("numEntries:  %i\n", p[3]);
    if (size % 8)
        tracePrintf("WARNING: size %u not aligned to 8\n", size);
    if (size < fromHeader) {
        tracePrintf("WARNING: packet truncated (%i bytes size, %i bytes reported by header)\n", int(size),
                    int(fromHeader));
        tracePrintf("%s", closing);
        return;
    }
    if (size > fromHeader)
        tracePrintf("WARNING: junks at end of packet (%i bytes size, %i bytes reported by header)\n", int(size),
                    int(fromHeader));
    const int entries = p[3];
    size_t pos = 4 + 4 * size_t(entries);
    if (pos > size) {
        tracePrintf("%s", closing);
        return;
    }
    for (int i = 0; i < entries; ++i) {
        const eRangeEntry e = readEntry(p, i);
        tracePrintf("\n");
        tracePrintf("chnlId: %i, count: %i, freq: %s (data at %i)\n", int(e.first), int(e.count), freqTexts[e.freq],
                    int(pos));
        // Tested before any data is read: the rate and count of an entry at fault would give
        // meaningless positions.
        if (const char* fault = entryFault(e)) {
            tracePrintf("%s", fault);
            tracePrintf("%s", closing);
            return;
        }
        const bool wide = e.first >= 512;
        const size_t numberBytes = wide ? 2 : 1;
        const int sets = g_logFreqSamples[e.freq];
        const size_t setBytes = e.count * numberBytes;
        bool broken = false;
        // Lines are gathered first, so that a value found cut off can still be reported after the
        // complete ones.
        std::vector<std::string> lines;
        for (unsigned k = 0; k < e.count;) {
            const unsigned number = e.first + k;
            const eLogSlotGroup group = wide ? map.groupOf(number) : eLogSlotGroup::x8;
            // A wide value spans several channel numbers of two bytes each: two for x32, eight for
            // x128. Stepping by one would print its middle as values of their own.
            const unsigned step = unsigned(logGroupStep(group));
            if (k + step > e.count) {
                for (const std::string& l : lines)
                    tracePrintf("%s\n", l.c_str());
                tracePrintf(group == eLogSlotGroup::x32 ? "only first part of x32 data transfered: PACKET CORRUPTED\n"
                                                    : "only beginning part of x128 data transfered: PACKET CORRUPTED\n");
                tracePrintf("%s", closing);
                return;
            }
            const uint16_t target = channelMap[number];
            const wxString name = target < logStoreChannelCount && map.channelName ? map.channelName(target) : "???";
            const bool isSigned = target < logStoreChannelCount && map.signedType[target];
            char head[64];
            snprintf(head, sizeof head, "  (%3i) %25s:", int(number), name.utf8_str().data());
            std::string line = head;
            for (int set = 0; set < sets; ++set) {
                // Samples lie set by set: one of each channel, then the next of each. With three
                // 16-bit numbers a set is 6 bytes, so the third sample of the second number lies
                // at pos + 12 + 2.
                const size_t at = pos + size_t(set) * setBytes + k * numberBytes;
                const size_t bytes = size_t(logGroupSampleBytes(group));
                if (at + bytes > size) {
                    // The unfinished line is kept and printed, then the dump ends, since later
                    // entries would start beyond the packet.
                    line += " -- BROKEN --";
                    broken = true;
                    break;
                }
                const uint8_t* v = p + at;
                char text[96];
                switch (group) {
                case eLogSlotGroup::x8: snprintf(text, sizeof text, " %i", isSigned ? int(int8_t(v[0])) : int(v[0])); break;
                case eLogSlotGroup::x16: {
                    const uint16_t raw = uint16_t(v[0] << 8 | v[1]);
                    snprintf(text, sizeof text, " %i", isSigned ? int(int16_t(raw)) : int(raw));
                    break;
                }
                case eLogSlotGroup::x32: {
                    const uint32_t raw = uint32_t(v[0]) << 24 | uint32_t(v[1]) << 16 | uint32_t(v[2]) << 8 | v[3];
                    if (isSigned)
                        snprintf(text, sizeof text, " %i", int32_t(raw));
                    else
                        snprintf(text, sizeof text, " %u", raw);
                    break;
                }
                case eLogSlotGroup::x128:
                    snprintf(text, sizeof text, "[%i %i %i %i  %i %i %i %i  %i %i %i %i  %i %i %i %i]", v[0], v[1],
                             v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
                    break;
                }
                line += text;
            }
            lines.push_back(line);
            if (broken)
                break;
            k += step;
        }
        for (const std::string& l : lines)
            tracePrintf("%s\n", l.c_str());
        if (broken) {
            tracePrintf("%s", closing);
            return;
        }
        // The next entry's data follows directly after the last set of this one.
        pos += size_t(sets) * setBytes;
    }
    while (pos < size) {
        const uint8_t header = p[pos];
        const unsigned length = header & 0x1F;
        if (header == 0 || length == 0) {
            ++pos;
            continue;
        }
        const unsigned id = header >> 5;
        tracePrintf("customID 0x%X '%s', %u bytes:", id, id == 0 ? "NONE" : id == 1 ? "BLOB" : "???", length);
        // Tested before the bytes are printed, as the length comes from the packet itself.
        if (pos + 1 + length > size) {
            tracePrintf(" PACKET BROKEN\n");
            tracePrintf("%s", closing);
            return;
        }
        for (unsigned i = 0; i < length; ++i)
            tracePrintf(" 0x%02X", p[pos + 1 + i]);
        tracePrintf("\n");
        pos += 1 + length;
    }
    tracePrintf("STATUS: OKAY\n");
}
