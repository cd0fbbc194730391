// The simulated device's log stream: its own reading of item 150 and its own sample packets.
#include "support/core/sim_full_device.h"

#include <algorithm>

namespace {

// Samples per 40 ms frame and ticks (2 ms) per sample, by frequency code 0..6.
const int samplesPerFrame[7] = {20, 10, 5, 2, 1, 1, 1};
// For codes 0 to 4 samples times ticks make 20, one whole frame of 40 ms. Codes 5 and 6 have
// periods of 100 and 500 ticks, that is 5 and 25 frames, so makeLogPacket leaves them out of the
// frames between.
const int ticksPerSample[7] = {1, 2, 4, 10, 20, 100, 500};

} // namespace

uint32_t eSimFullDevice::logWave(uint16_t number, uint32_t tick)
{
    // The product wraps at 32 bits before the shift, as * binds tighter than >>. The same number
    // and tick give the same value each time, so a test can work out what it should receive.
    return (uint32_t(number) * 1009u + tick * 7u) * 2654435761u >> 3;
}

void eSimFullDevice::takeLogRequests(const uint8_t* d, size_t length)
{
    // Cleared before the length check, so an item shorter than two bytes leaves no requests at
    // all.
    logRequests.clear();
    if (length < 2)
        return;
    const size_t ranges = d[0];
    // Takes only whole six-byte ranges. With d[0] = 2 and a length of 13 the second range would
    // end at 14, so just the first is kept.
    for (size_t i = 0; i < ranges && 2 + 6 * i + 6 <= length; ++i) {
        const uint8_t* r = d + 2 + 6 * i;
        logRequests.push_back({uint16_t(r[0] << 8 | r[1]), uint16_t(r[2] << 8 | r[3]), uint16_t(r[4] << 8 | r[5])});
    }
    logFrame = 0;
    // Item 150 sends the group words low byte first; the block holds them big-endian.
    const size_t groups = d[1];
    // The block is rewritten only when the item holds everything it announces; otherwise it keeps
    // its former content although logRequests has already changed. 128 ranges of 6 bytes fill
    // exactly the 768 bytes in front of the group words.
    if (ranges > 128 || groups > 128 || 2 + 6 * ranges + 2 * groups > length)
        return;
    std::fill(logRequestBlock.begin(), logRequestBlock.end(), 0);
    std::copy(d + 2, d + 2 + 6 * ranges, logRequestBlock.begin());
    const uint8_t* g = d + 2 + 6 * ranges;
    for (size_t i = 0; i < groups && 768 + 2 * i + 1 < logRequestBlock.size(); ++i) {
        logRequestBlock[768 + 2 * i] = g[2 * i + 1];
        logRequestBlock[768 + 2 * i + 1] = g[2 * i];
    }
}

// Sets up requests as takeLogRequests does, but leaves logRequestBlock as it was.
void eSimFullDevice::standBenchLog()
{
    logRequests = {{0, 0x7774, 3}, {8, 0x7774, 2}, {600, 0x7770, 1}};
    logFrame = 0;
}

// Works in two passes: first it collects the pieces (runs of numbers at one frequency code) that
// are due in this frame, then it writes the header, the piece table and the samples in that same
// order. A reader needs the table to find its way through the samples, so both loops must walk the
// same list.
std::vector<uint8_t> eSimFullDevice::makeLogPacket(uint32_t frame) const
{
    struct Piece {
        unsigned first, count;
        int code;
    };
    std::vector<Piece> pieces;
    int fiveHz = 0, oneHz = 0;
    for (const eLogRequest& r : logRequests) {
        const int code = r.word & 0xF;
        if (code > 6)
            continue;
        // Spreads the code 5 ranges over five frames. The counter moves for each such range, sent
        // or not, so the third one (counter 2) goes out in frames 2, 7, 12 and so on.
        if (code == 5 && int(frame % 5) != fiveHz++ % 5)
            continue;
        if (code == 6 && int(frame % 25) != oneHz++ % 25)
            continue;
        // Widened to unsigned, as first + count can pass 65535. A range of 30 numbers from 500
        // ends at 530 and becomes two pieces, 500..510 and 512..529.
        const unsigned end = unsigned(r.first) + r.count;
        // The device never sends numbers 511 and 1023, and no range crosses 512.
        if (r.first < 511 && std::min(end, 511u) > r.first)
            pieces.push_back({r.first, std::min(end, 511u) - r.first, code});
        const unsigned wideFirst = std::max(unsigned(r.first), 512u);
        const unsigned wideEnd = std::min(end, 1023u);
        if (wideEnd > wideFirst)
            pieces.push_back({wideFirst, wideEnd - wideFirst, code});
    }
    if (!reportRanges.empty()) {
        // Ranges with a code above 6 don't count, as the loop above dropped them. Numbers asked
        // for at code 5 or 6 count even in frames that leave them out, so they are not sent again
        // at code 4.
        const auto requested = [this](unsigned n) {
            for (const eLogRequest& r : logRequests)
                if ((r.word & 0xF) <= 6 && n >= r.first && n < unsigned(r.first) + r.count)
                    return true;
            return false;
        };
        for (const eLogRequest& r : reportRanges) {
            const unsigned end = std::min(unsigned(r.first) + r.count, 1023u);
            for (unsigned n = r.first; n < end;) {
                if (n == 511 || requested(n)) {
                    ++n;
                    continue;
                }
                unsigned last = n + 1;
                // A run also ends at 511, so unrequested numbers 508..519 go out as 508..510 and
                // 512..519.
                while (last < end && last != 511 && last != 512 && !requested(last))
                    ++last;
                pieces.push_back({n, last - n, 4});
                n = last;
            }
        }
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.first < b.first; });
    }
    // The piece count has one byte in the header.
    if (pieces.size() > 255)
        pieces.resize(255);
    std::vector<uint8_t> p = {0xE8, 0, 0, uint8_t(pieces.size())};
    for (const Piece& pc : pieces) {
        // Number 600 at code 0 gives 0x2580: the code takes the low four bits, the number the bits
        // above.
        const uint16_t word = uint16_t(pc.first << 4 | unsigned(pc.code));
        p.insert(p.end(), {uint8_t(word >> 8), uint8_t(word), uint8_t(pc.count >> 8), uint8_t(pc.count)});
    }
    for (const Piece& pc : pieces) {
        for (int set = 0; set < samplesPerFrame[pc.code]; ++set) {
            // A frame is 20 ticks long: in frame 3 the second sample of a code 2 piece is at 60 +
            // 4 = 64.
            const uint32_t tick = frame * 20 + uint32_t(set * ticksPerSample[pc.code]);
            for (unsigned n = pc.first; n < pc.first + pc.count; ++n) {
                if (n < 512) {
                    p.push_back(uint8_t(logValue ? logValue(uint16_t(n), tick) : logWave(uint16_t(n), tick)));
                    continue;
                }
                // The two bytes of its value that this number carries (values big-endian).
                unsigned start = n, bytes = 2;
                if (n < logLimit128) {
                    start = 512 + (n - 512) / 8 * 8;
                    bytes = 16;
                } else if (n < logLimit32) {
                    start = logLimit128 + (n - logLimit128) / 2 * 2;
                    bytes = 4;
                }
                const uint32_t v = logValue ? logValue(uint16_t(start), tick) : logWave(uint16_t(start), tick);
                uint8_t value[16];
                for (unsigned i = 0; i < bytes; ++i)
                    value[i] = bytes == 16 ? uint8_t(v + i * 29) : uint8_t(v >> (8 * (bytes - 1 - i)));
                const unsigned at = (n - start) * 2;
                p.push_back(value[at]);
                p.push_back(value[at + 1]);
            }
        }
    }
    if (logBlobEvery > 0 && frame % uint32_t(logBlobEvery) == 0)
        p.insert(p.end(), {0x24, 0x07, 0xB1, 0xB2, 0xB3});
    const size_t least = logOversizeOnce ? 1032 : 0;
    while (p.size() % 8 || p.size() < least)
        p.push_back(0x00);
    // Counts eight-byte units less one, so it has to follow the padding: 1032 bytes give 128.
    p[1] = uint8_t(p.size() / 8 - 1);
    return p;
}

// Adds to a packet that already has its header, since it pads p again and rewrites p[1] at the
// end.
void eSimFullDevice::appendCaptureRecords(std::vector<uint8_t>& p)
{
    const uint32_t packet = capturePackets++;
    const uint32_t counter = packet + 1;  // frames each row received since the start
    // Raw records, when a test sets them, replace the generated ones and skip the row selection.
    std::vector<std::vector<uint8_t>> records = captureRawRecords;
    if (records.empty()) {
        std::vector<eCaptureFrame> frames;
        if (captureScript) {
            frames = captureScript(packet);
        } else {
            for (int r = 0; r < std::clamp(captureRows, 0, 8); ++r) {
                eCaptureFrame f;
                f.row = uint8_t(r);
                for (int i = 0; i < 8; ++i)
                    f.data[i] = uint8_t(counter + uint32_t(r * 8 + i));
                frames.push_back(f);
            }
        }
        // Bit 15 selects all rows; without it the low four bits name the one row to send.
        const bool allRows = (captureSelection & 0x8000) != 0;
        for (const eCaptureFrame& f : frames) {
            if (!allRows && f.row != (captureSelection & 0x0F))
                continue;
            std::vector<uint8_t> r = {uint8_t(f.row & 7), uint8_t(f.length << 4)};
            r.insert(r.end(), f.data, f.data + 8);
            r.push_back(uint8_t(counter >> 8));
            r.push_back(uint8_t(counter));
            records.push_back(std::move(r));
        }
    }
    for (const std::vector<uint8_t>& r : records) {
        // The low five bits of the first byte count the record plus its 0x0C byte, so 30 is the
        // most that fits. A generated record has 12 bytes and gets 0x2D.
        if (r.size() > 30)
            continue;
        p.push_back(uint8_t(0x20 | (r.size() + 1)));
        p.push_back(0x0C);
        p.insert(p.end(), r.begin(), r.end());
    }
    while (p.size() % 8)
        p.push_back(0x00);
    p[1] = uint8_t(p.size() / 8 - 1);
}
