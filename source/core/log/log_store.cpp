/*
 * Holds a log's samples in memory: a slot per channel, in it buffers of one sample rate each, and
 * in those 4096-byte pages. A packet is checked, its entry table turned into a plan, and its
 * samples stored at the current tick, which then moves on by one frame. The fast path writes
 * through intake entries that run ahead of their buffers, so readers flush them first and code
 * that moves or deletes slots forgets them first. Summaries over blocks of samples speed up range
 * queries. Page pool, buffer cells and counters are plain globals without locks.
 */
#include "core/log/log_store.h"

#include "foundation/trace.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <type_traits>
#include <cstring>
#include <new>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

eLogStore theLogStore;
bool channelReportsStale = false;
int s_numPages = 0;

namespace {
int64_t storeBytes = 0;
// Stands in the channel map for the numbers of the program's statistics channels.
constexpr uint16_t ownChannelMark = logNoChannel + 1;
} // namespace

int64_t logStoreBytesInUse() { return storeBytes; }

// Both tables are indexed by the frequency code: ticks between samples here, samples per packet
// below. For codes 0 to 4 the product is 20 ticks, such as 5 samples 4 ticks apart for code 2.
// Code 7 has no samples.
const uint16_t g_logFreqPeriod[8] = {1, 2, 4, 10, 20, 100, 500, 500};
const uint8_t g_logFreqSamples[8] = {20, 10, 5, 2, 1, 1, 1, 0};

namespace {

// Pages come from 2 MB chunks that the kernel may back with one huge page each: a packet
// writes a line into the page of every channel it carries, and pages from the general heap
// would each take a TLB entry of their own. The first page of a chunk holds its header; a
// chunk goes back to the system when its last page is freed (one empty chunk is kept).
// Pages are therefore 4096-aligned: the intake reads a sample's place from an address's low
// bits.
constexpr size_t pageChunkBytes = size_t(2) << 20;
// 512 pages, of which 511 can be handed out because the first holds the header.
constexpr uint32_t pagesPerChunk = uint32_t(pageChunkBytes / logPageBytes);

// Lives in the chunk's first page, where freePage finds it by masking a page address. A chunk is
// linked among the open ones while it can give a page; a full one and the spare one are not
// linked.
struct ePageChunk {
    ePageChunk* prev = nullptr;  // among the chunks with free pages
    ePageChunk* next = nullptr;
    uint8_t* freed = nullptr;  // freed pages, linked through their first bytes
    uint32_t live = 0;  // pages handed out
    uint32_t untouched = 1;  // index of the first page never handed out
};

ePageChunk* openChunks = nullptr;  // those with a free page
ePageChunk* spareChunk = nullptr;  // an empty one, kept against churn at a chunk's edge

void linkChunk(ePageChunk* c)
{
    c->prev = nullptr;
    c->next = openChunks;
    if (openChunks)
        openChunks->prev = c;
    openChunks = c;
}

// The chunk must be linked: one without a predecessor is taken for the head of the list, which is
// then moved on to its successor.
void unlinkChunk(ePageChunk* c)
{
    if (c->prev)
        c->prev->next = c->next;
    else
        openChunks = c->next;
    if (c->next)
        c->next->prev = c->prev;
    c->prev = c->next = nullptr;
}

ePageChunk* newChunk()
{
    // Twice the size, then trimmed to a 2 MB boundary.
    void* raw = mmap(nullptr, 2 * pageChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = uintptr_t(raw);
    // Any 4 MB range contains an aligned 2 MB block. A mapping that starts at 3 MB is cut to 4..6
    // MB, giving back one MB on either side. The rest behind the block is never empty, as the
    // start moves by less than 2 MB.
    const uintptr_t aligned = (start + pageChunkBytes - 1) & ~uintptr_t(pageChunkBytes - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + pageChunkBytes), start + pageChunkBytes - aligned);
    // Just a hint to the kernel; the result is not looked at because the chunk works with small
    // pages as well.
    madvise(reinterpret_cast<void*>(aligned), pageChunkBytes, MADV_HUGEPAGE);
    // Pages not handed out stay out of reach of the checked builds.
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(aligned + logPageBytes), pageChunkBytes - logPageBytes);
    return new (reinterpret_cast<void*>(aligned)) ePageChunk;
}

// Takes a freed page before one not used so far. The content is not cleared, so old samples may
// remain in it, and the buffer's count is what tells which bytes are valid.
uint8_t* allocatePage()
{
    if (!openChunks) {
        ePageChunk* c = spareChunk ? spareChunk : newChunk();
        spareChunk = nullptr;
        linkChunk(c);
    }
    ePageChunk* c = openChunks;
    uint8_t* page;
    if (c->freed) {
        page = c->freed;
        // The link to the next free page is stored in the page itself, so access must be opened
        // before it is read.
        ASAN_UNPOISON_MEMORY_REGION(page, logPageBytes);
        std::memcpy(&c->freed, page, sizeof(uint8_t*));
    } else {
        page = reinterpret_cast<uint8_t*>(c) + size_t(c->untouched++) * logPageBytes;
        ASAN_UNPOISON_MEMORY_REGION(page, logPageBytes);
    }
    if (++c->live == pagesPerChunk - 1)
        unlinkChunk(c);  // full
    ++s_numPages;
    storeBytes += logPageBytes;
    return page;
}

// For pages from allocatePage alone: masking the address must lead to a chunk header, which a
// shortened tail from the general heap does not have.
void freePage(uint8_t* page)
{
    --s_numPages;
    storeBytes -= logPageBytes;
    auto* c = reinterpret_cast<ePageChunk*>(uintptr_t(page) & ~uintptr_t(pageChunkBytes - 1));
    // Asked before the live count drops, because a full chunk is known by that count and has to be
    // linked again.
    if (c->live == pagesPerChunk - 1)
        linkChunk(c);  // was full
    // The link has to be written before the page is closed to access on the next line.
    std::memcpy(page, &c->freed, sizeof(uint8_t*));
    ASAN_POISON_MEMORY_REGION(page, logPageBytes);
    c->freed = page;
    if (--c->live > 0)
        return;
    // Must come before the header is reset or the chunk unmapped, as either loses the neighbours'
    // links.
    unlinkChunk(c);
    if (!spareChunk) {
        *c = ePageChunk{};
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<uint8_t*>(c) + logPageBytes, pageChunkBytes - logPageBytes);
        spareChunk = c;
        return;
    }
    c->~ePageChunk();
    ASAN_UNPOISON_MEMORY_REGION(c, pageChunkBytes);  // the range may come back to anyone
    munmap(c, pageChunkBytes);
}

// Tails come from the general heap, and bytes must be the rounded size that closeTail added to
// storeBytes.
void freeTail(uint8_t* tail, uint16_t bytes)
{
    storeBytes -= bytes;
    ::operator delete(tail);
}

void freeBuffer(eLogBuffer* buffer)
{
    // With tailBytes set, the last entry is no page and must go back to the heap instead of the
    // page pool.
    const size_t whole = buffer->pages.size() - (buffer->tailBytes ? 1 : 0);
    for (size_t i = 0; i < whole; ++i)
        freePage(buffer->pages[i]);
    if (buffer->tailBytes)
        freeTail(buffer->pages.back(), buffer->tailBytes);
    delete buffer;
}

int32_t readBigEndian32(const uint8_t* b)
{
    return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
}

} // namespace

namespace {

// By group (x8, x128, x32, x16): bytes per sample and log2 of the samples per page.
constexpr uint8_t groupBytes[4] = {1, 16, 4, 2};
// Each shift matches the size above it: 256 samples of 16 bytes fill a page, as do 4096 of one
// byte. Both tables are indexed by the enumerator's value, so their order must follow the enum.
constexpr uint8_t groupPageShift[4] = {12, 8, 10, 11};

} // namespace

int logGroupSampleBytes(eLogSlotGroup group)
{
    switch (group) {
    case eLogSlotGroup::x8: return 1;
    case eLogSlotGroup::x128: return 16;
    case eLogSlotGroup::x32: return 4;
    case eLogSlotGroup::x16: return 2;
    }
    return 1;
}

int logGroupPerPage(eLogSlotGroup group) { return logPageBytes / logGroupSampleBytes(group); }

// The slot number alone decides the width. The tests run upwards, so limit128End must not lie
// above limit32End if x32 slots are to exist.
eLogSlotGroup eLogStoreLayout::groupOf(uint32_t slot) const
{
    if (slot < 512)
        return eLogSlotGroup::x8;
    if (slot < limit128End)
        return eLogSlotGroup::x128;
    if (slot < limit32End)
        return eLogSlotGroup::x32;
    return eLogSlotGroup::x16;
}

// ---- buffers and slots ------------------------------------------------------------------------

namespace {

// Buffer objects in slabs of 256 with a free list (GUI thread only, as the store).
union eBufferCell {
    eBufferCell* next;
    alignas(eLogBuffer) unsigned char bytes[sizeof(eLogBuffer)];
};
eBufferCell* freeCells = nullptr;

} // namespace

void* eLogBuffer::operator new(size_t bytes)
{
    if (bytes != sizeof(eLogBuffer))
        return ::operator new(bytes);
    if (!freeCells) {
        constexpr int perSlab = 256;
        auto* slab = static_cast<eBufferCell*>(::operator new(sizeof(eBufferCell) * perSlab));
        // Runs backwards so that the list hands out a new slab's cells in rising address order.
        // Cells return to the list when deleted, and the slab itself stays allocated.
        for (int i = perSlab - 1; i >= 0; --i) {
            slab[i].next = freeCells;
            freeCells = &slab[i];
        }
    }
    eBufferCell* cell = freeCells;
    freeCells = cell->next;
    storeBytes += int64_t(sizeof(eLogBuffer));
    return cell;
}

void eLogBuffer::operator delete(void* p) noexcept
{
    if (!p)
        return;
    storeBytes -= int64_t(sizeof(eLogBuffer));
    auto* cell = static_cast<eBufferCell*>(p);
    cell->next = freeCells;
    freeCells = cell;
}

// Does not check the index, which must be from 0 to count - 1. For x16, index 5000 is page 2 (5000
// >> 11) and place 904 in it, 1808 bytes in. This holds for a shortened tail too, as it keeps the
// page's offsets.
const uint8_t* eLogBuffer::sampleAt(int32_t i) const
{
    const unsigned shift = groupPageShift[size_t(group)];
    const uint32_t index = uint32_t(i);
    return pages[index >> shift] + size_t(index & ((1u << shift) - 1)) * groupBytes[size_t(group)];
}

eLogChannelData::eLogChannelData(uint16_t channelNumber, bool isSignedType, eLogSlotGroup slotGroup)
    : channel(channelNumber), isSigned(isSignedType ? 1 : 0), group(slotGroup)
{
}

eLogChannelData::~eLogChannelData() { releaseBuffers(); }

void eLogChannelData::releaseBuffers()
{
    for (eLogBuffer* b : buffers)
        freeBuffer(b);
    buffers.clear();
    // Would otherwise point to a freed buffer, which the next newBuffer would try to close.
    lastBuffer = nullptr;
}

// Gives back the unused part of the last page once a buffer is finished. 2100 samples of x16 leave
// 52 in the second page: 104 bytes, which move to a heap block of 112. More than half a page stays
// where it is. A buffer with a tail must not be appended to, since the tail has no room.
void eLogBuffer::closeTail()
{
    if (tailBytes || pages.empty())
        return;
    const int64_t inLast = int64_t(count) - int64_t(pages.size() - 1) * logGroupPerPage(group);
    const size_t used = size_t(std::max<int64_t>(inLast, 0)) * groupBytes[size_t(group)];
    if (used == 0) {
        freePage(pages.back());
        pages.pop_back();
    } else if (used <= logPageBytes / 2) {
        const uint16_t bytes = uint16_t((used + 15) & ~size_t(15));
        auto* tail = static_cast<uint8_t*>(::operator new(bytes));
        std::memcpy(tail, pages.back(), used);
        freePage(pages.back());
        pages.back() = tail;
        tailBytes = bytes;
        storeBytes += bytes;
    } else {
        return;
    }
    // The old last page has been freed, so the pointer must follow to the tail or the page before.
    lastPage = pages.empty() ? nullptr : pages.back();
}

// The slot keeps ownership of the buffer returned. Closing the one before first means that a slot
// has at most one buffer with an open page.
eLogBuffer* eLogChannelData::newBuffer(int freqCode, int32_t tick)
{
    // The buffer before takes no more samples.
    if (lastBuffer)
        lastBuffer->closeTail();
    auto* fresh = new eLogBuffer;
    fresh->startTick = tick;
    fresh->freqCode = freqCode;
    fresh->group = group;
    buffers.push_back(fresh);
    lastBuffer = fresh;
    return fresh;
}

namespace {

// The place of the next sample of a buffer, with a new page where one begins.
uint8_t* nextSamplePlace(eLogBuffer& buffer)
{
    const unsigned shift = groupPageShift[size_t(buffer.group)];
    const unsigned pos = uint32_t(buffer.count) & ((1u << shift) - 1);
    // A count at a multiple of the page size means that the last page is full or none exists yet.
    if (pos == 0)
        buffer.pages.push_back(buffer.lastPage = allocatePage());
    // Counted before the bytes are there, so the caller has to write the sample before anything
    // reads the buffer.
    ++buffer.count;
    return buffer.lastPage + size_t(pos) * groupBytes[size_t(buffer.group)];
}

void takeMinMax(eLogBuffer& buffer, int32_t v)
{
    buffer.min = std::min(buffer.min, v);
    buffer.max = std::max(buffer.max, v);
}

// One sample of the buffer's group from its packet bytes.
void appendOneTo(eLogBuffer& buffer, bool isSigned, const uint8_t* value)
{
    uint8_t* place = nextSamplePlace(buffer);
    switch (buffer.group) {
    case eLogSlotGroup::x8:
        *place = value[0];
        takeMinMax(buffer, isSigned ? int32_t(int8_t(value[0])) : int32_t(value[0]));
        break;
    case eLogSlotGroup::x16: {
        // Packet numbers are high byte first; pages hold them in the machine's order, so readers
        // can copy them out directly.
        const uint16_t raw = uint16_t(value[0] << 8 | value[1]);
        std::memcpy(place, &raw, 2);
        takeMinMax(buffer, isSigned ? int32_t(int16_t(raw)) : int32_t(raw));
        break;
    }
    case eLogSlotGroup::x32: {
        // Four-byte samples are taken as signed whatever the slot's flag says, here and in the
        // readers.
        const int32_t raw = readBigEndian32(value);
        std::memcpy(place, &raw, 4);
        takeMinMax(buffer, raw);
        break;
    }
    case eLogSlotGroup::x128: {
        std::memcpy(place, value, 16);
        uint8_t lo = 255, hi = 0;
        bool marker = false;
        for (int pair = 0; pair < 8; ++pair) {
            const uint8_t a = value[2 * pair], b = value[2 * pair + 1];
            // FF 00 in any of the eight byte pairs marks the whole sample. It is stored and
            // counted, but minimum and maximum stay as they were.
            marker |= a == 0xFF && b == 0x00;
            lo = std::min(lo, std::min(a, b));
            hi = std::max(hi, std::max(a, b));
        }
        if (marker)
            return;  // a marker value: not a measurement
        takeMinMax(buffer, lo);
        takeMinMax(buffer, hi);
        break;
    }
    }
    buffer.extendSummary(isSigned);
}

// n samples of one group from src, src + stride, ...: the same as n appends, without the
// per-sample dispatch (the store's hot path).
template <eLogSlotGroup group, bool isSigned>
void appendRunOf(eLogBuffer& buffer, const uint8_t* src, size_t stride, int n)
{
    // Sixteen-byte samples must not come here, as they would be taken for four-byte ones;
    // appendRunTo sends them through appendOneTo.
    constexpr int size = group == eLogSlotGroup::x8 ? 1 : group == eLogSlotGroup::x16 ? 2 : 4;
    constexpr int perPage = logPageBytes / size;
    // Kept in locals during the loop: stores through a byte pointer may alias the buffer's
    // members, which would force a reload for every sample.
    int32_t lo = buffer.min, hi = buffer.max;
    while (n > 0) {
        const int pos = buffer.count & (perPage - 1);
        if (pos == 0)
            buffer.pages.push_back(buffer.lastPage = allocatePage());
        // A run is split at page ends: 20 samples of x16 that start at place 2040 go 8 into this
        // page and 12 into a new one.
        const int chunk = std::min(n, perPage - pos);
        uint8_t* place = buffer.lastPage + pos * size;
        for (int i = 0; i < chunk; ++i, src += stride, place += size) {
            int32_t v;
            if constexpr (group == eLogSlotGroup::x8) {
                *place = src[0];
                v = isSigned ? int32_t(int8_t(src[0])) : int32_t(src[0]);
            } else if constexpr (group == eLogSlotGroup::x16) {
                const uint16_t raw = uint16_t(src[0] << 8 | src[1]);
                std::memcpy(place, &raw, 2);
                v = isSigned ? int32_t(int16_t(raw)) : int32_t(raw);
            } else {
                v = readBigEndian32(src);
                std::memcpy(place, &v, 4);
            }
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        buffer.count += chunk;
        n -= chunk;
    }
    buffer.min = lo;
    buffer.max = hi;
    // Last, because summary blocks are read from the pages up to the count that was just raised.
    buffer.extendSummary(isSigned);
}

template <eLogSlotGroup group>
void appendRunOf(eLogBuffer& buffer, const uint8_t* src, size_t stride, int n, bool isSigned)
{
    if (isSigned)
        appendRunOf<group, true>(buffer, src, stride, n);
    else
        appendRunOf<group, false>(buffer, src, stride, n);
}

[[gnu::flatten]] void appendRunTo(eLogBuffer& buffer, bool isSigned, const uint8_t* src, size_t stride, int n)
{
    switch (buffer.group) {
    case eLogSlotGroup::x8: appendRunOf<eLogSlotGroup::x8>(buffer, src, stride, n, isSigned); break;
    case eLogSlotGroup::x16: appendRunOf<eLogSlotGroup::x16>(buffer, src, stride, n, isSigned); break;
    case eLogSlotGroup::x32: appendRunOf<eLogSlotGroup::x32>(buffer, src, stride, n, isSigned); break;
    case eLogSlotGroup::x128:
        for (int i = 0; i < n; ++i)
            appendOneTo(buffer, isSigned, src + size_t(i) * stride);
        break;
    }
}

// An open entry's count, minimum and maximum back into its buffer.
inline void writeBack(const eLogIntakeSlot& h, eLogBuffer& buffer)
{
    // An entry keeps no count of its own; it follows from the end tick. Start 1000, period 4 and
    // end 1080 give 20 samples, so the end must advance by whole periods.
    buffer.count = int32_t((h.endTick - buffer.startTick) / buffer.period());
    buffer.min = h.min;
    buffer.max = h.max;
    buffer.extendSummary(h.signBit() != 0);
}

// The entry again after its buffer took samples by another way.
inline void refreshIntake(eLogIntakeSlot& h, const eLogBuffer& buffer)
{
    // Null has zero low bits, just like the address after a full page. The byte path's page test
    // therefore fetches a page in both cases, and an empty buffer needs no case of its own.
    h.next = nullptr;
    if (buffer.group == eLogSlotGroup::x8 && !buffer.pages.empty())
        h.next = buffer.lastPage + (int64_t(buffer.count) - int64_t(buffer.pages.size() - 1) * logPageBytes);
    // Also how samples appended behind the entry's back become known to it: the end tick is worked
    // out afresh from the count.
    h.endTick = int64_t(buffer.startTick) + int64_t(buffer.period()) * buffer.count;
    h.min = buffer.min;
    h.max = buffer.max;
}

} // namespace

void eLogChannelData::append(eLogBuffer& buffer, const uint8_t* value) { appendOneTo(buffer, isSigned != 0, value); }

void eLogChannelData::appendRun(eLogBuffer& buffer, const uint8_t* src, size_t stride, int n)
{
    appendRunTo(buffer, isSigned != 0, src, stride, n);
}

// Puts the value into packet byte order because append expects that: -2 in x16 becomes FF FE. Bits
// beyond the slot's width are cut off without notice, and 16-byte slots ignore the call.
void eLogChannelData::appendValue(eLogBuffer& buffer, int32_t value)
{
    uint8_t bytes[4];
    switch (group) {
    case eLogSlotGroup::x8: bytes[0] = uint8_t(value); break;
    case eLogSlotGroup::x16:
        bytes[0] = uint8_t(value >> 8);
        bytes[1] = uint8_t(value);
        break;
    case eLogSlotGroup::x32:
        bytes[0] = uint8_t(uint32_t(value) >> 24);
        bytes[1] = uint8_t(value >> 16);
        bytes[2] = uint8_t(value >> 8);
        bytes[3] = uint8_t(value);
        break;
    case eLogSlotGroup::x128: return;
    }
    append(buffer, bytes);
}

// With no buffers the result has its minimum above its maximum, by which a caller can tell that
// there is nothing. Extremes still held in an intake entry count once they are flushed.
std::pair<int32_t, int32_t> eLogChannelData::getMinMax() const
{
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (const eLogBuffer* b : buffers) {
        lo = std::min(lo, b->min);
        hi = std::max(hi, b->max);
    }
    return {lo, hi};
}

// When false, summariseRange reads the samples themselves instead of the stored blocks.
bool logSummaryEnabled = true;

namespace {

// Loops over blocks of a fixed length: the compiler turns them into vector instructions.
constexpr int64_t summaryLanes = 32;

// Smallest and largest of n cells, folded into lo and hi.
template <typename Cell>
void cellRange(const Cell* cells, int64_t n, Cell& lo, Cell& hi)
{
    int64_t i = 0;
    // The first 32 cells seed the lanes, so a block must be there to start with. Of 100 cells, 32
    // seed, two more blocks reach 96, and the last 4 are taken singly below.
    if (n >= summaryLanes) {
        Cell l[summaryLanes], h[summaryLanes];
        std::memcpy(l, cells, sizeof l);
        std::memcpy(h, cells, sizeof h);
        for (i = summaryLanes; i + summaryLanes <= n; i += summaryLanes) {
            Cell v[summaryLanes];
            std::memcpy(v, cells + i, sizeof v);
            for (int64_t j = 0; j < summaryLanes; ++j) {
                l[j] = v[j] < l[j] ? v[j] : l[j];
                h[j] = v[j] > h[j] ? v[j] : h[j];
            }
        }
        for (int64_t j = 0; j < summaryLanes; ++j) {
            lo = std::min(lo, l[j]);
            hi = std::max(hi, h[j]);
        }
    }
    for (; i < n; ++i) {
        Cell v;
        std::memcpy(&v, cells + i, sizeof v);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// The bits set in any of n cells, and those clear in any.
template <typename Bits>
void cellBits(const uint8_t* bytes, int64_t n, Bits& ones, Bits& zeros)
{
    int64_t i = 0;
    Bits o[summaryLanes] = {}, z[summaryLanes] = {};
    for (; i + summaryLanes <= n; i += summaryLanes) {
        Bits v[summaryLanes];
        std::memcpy(v, bytes + size_t(i) * sizeof(Bits), sizeof v);
        for (int64_t j = 0; j < summaryLanes; ++j) {
            o[j] |= v[j];
            // Collects the complement, so a bit set in both masks took both values. Cells 05 and
            // 04 give ones 05 and zeros FB, which share bit 0. The cast drops the upper bits that
            // widening to int adds.
            z[j] |= Bits(~v[j]);
        }
    }
    for (int64_t j = 0; j < summaryLanes; ++j) {
        ones |= o[j];
        zeros |= z[j];
    }
    for (; i < n; ++i) {
        Bits v;
        std::memcpy(&v, bytes + size_t(i) * sizeof(Bits), sizeof v);
        ones |= v;
        zeros |= Bits(~v);
    }
}

// The bits that rose over n cells after the value previous, and those that rose twice or more.
template <typename Bits>
void cellRises(const uint8_t* bytes, int64_t n, Bits& previous, Bits& rises, Bits& twice)
{
    int64_t i = 0;
    auto step = [&](Bits v) {
        const Bits rise = Bits(~previous & v);
        // Must come before the next line: a bit counts as risen twice if it had already risen
        // earlier, not through this same step.
        twice |= rises & rise;
        rises |= rise;
        previous = v;
    };
    // The first cell is stepped alone because its predecessor may lie in another page and comes
    // from the caller. From then on each block can read the cells one place back.
    if (n >= summaryLanes + 1) {
        Bits first;
        std::memcpy(&first, bytes, sizeof first);
        step(first);
        // Each lane keeps its own rises; two lanes with the same bit mean it rose twice.
        Bits r[summaryLanes] = {}, t[summaryLanes] = {};
        for (i = 1; i + summaryLanes <= n; i += summaryLanes) {
            Bits v[summaryLanes], before[summaryLanes];
            std::memcpy(v, bytes + size_t(i) * sizeof(Bits), sizeof v);
            std::memcpy(before, bytes + size_t(i - 1) * sizeof(Bits), sizeof before);
            for (int64_t j = 0; j < summaryLanes; ++j) {
                const Bits rise = Bits(~before[j] & v[j]);
                t[j] |= r[j] & rise;
                r[j] |= rise;
            }
        }
        for (int64_t j = 0; j < summaryLanes; ++j) {
            twice |= t[j] | (rises & r[j]);
            rises |= r[j];
        }
        // The loop below, and the caller's next page, go on from the last cell the blocks covered.
        std::memcpy(&previous, bytes + size_t(i - 1) * sizeof(Bits), sizeof previous);
    }
    for (; i < n; ++i) {
        Bits v;
        std::memcpy(&v, bytes + size_t(i) * sizeof(Bits), sizeof v);
        step(v);
    }
}

// What a reader of a range needs: its extremes, its cells' bits, or both (a summary block).
enum class eRangeParts { values = 1, bits = 2, both = 3 };

// Samples from..to - 1 read one by one, page by page, folded into s.
template <typename Cell>
void readRange(const eLogBuffer& b, int64_t from, int64_t to, eRangeParts parts, eLogRangeSummary& s)
{
    if (from >= to)
        return;
    using Bits = std::make_unsigned_t<Cell>;
    constexpr unsigned shift = sizeof(Cell) == 1 ? 12 : sizeof(Cell) == 2 ? 11 : 10;
    constexpr int64_t perPage = int64_t(1) << shift;
    // Each starts at the opposite end of the type's range, so that the first cell replaces both.
    Cell lo = std::numeric_limits<Cell>::max(), hi = std::numeric_limits<Cell>::min();
    Bits ones = 0, zeros = 0, first = 0, previous = 0, rises = 0, twice = 0;
    for (int64_t k = from; k < to;) {
        const int64_t page = k >> shift;
        const int64_t end = std::min(to, (page + 1) * perPage);
        const uint8_t* cells = b.pages[size_t(page)] + size_t(k & (perPage - 1)) * sizeof(Cell);
        if (int(parts) & int(eRangeParts::values))
            cellRange(reinterpret_cast<const Cell*>(cells), end - k, lo, hi);
        if (int(parts) & int(eRangeParts::bits)) {
            cellBits(cells, end - k, ones, zeros);
            // The range's first cell is compared with itself, so that no rise is counted before
            // the range begins. Later pages go on with the last cell of the page before.
            if (k == from) {
                std::memcpy(&first, cells, sizeof first);
                previous = first;
            }
            cellRises(cells, end - k, previous, rises, twice);
        }
        k = end;
    }
    eLogRangeSummary r;
    // If just bits were asked for, these two are still the type's limits the wrong way round and
    // carry no meaning; if just values, the bit fields are zero.
    r.min = int32_t(lo);
    r.max = int32_t(hi);
    r.ones = uint32_t(ones);
    r.zeros = uint32_t(zeros);
    r.first = uint32_t(first);
    r.last = uint32_t(previous);
    r.rises = uint32_t(rises);
    r.risesTwice = uint32_t(twice);
    r.empty = false;
    s.take(r);
}

void readRange(const eLogBuffer& b, int64_t from, int64_t to, bool isSigned, eRangeParts parts, eLogRangeSummary& s)
{
    switch (b.group) {
    case eLogSlotGroup::x8:
        if (isSigned)
            readRange<int8_t>(b, from, to, parts, s);
        else
            readRange<uint8_t>(b, from, to, parts, s);
        break;
    case eLogSlotGroup::x16:
        if (isSigned)
            readRange<int16_t>(b, from, to, parts, s);
        else
            readRange<uint16_t>(b, from, to, parts, s);
        break;
    case eLogSlotGroup::x32: readRange<int32_t>(b, from, to, parts, s); break;
    case eLogSlotGroup::x128: break;
    }
}

} // namespace

// Adds the blocks completed since the last call. The lowest level covers 1 << logSummaryShift
// samples a block, and each level above folds 1 << logSummaryFanShift blocks of the one below.
// Samples after the last full block stay out, and range queries read those directly.
void eLogBuffer::buildSummary(bool isSigned)
{
    if (group == eLogSlotGroup::x128) {
        summaryDue = INT32_MAX;
        return;
    }
    isSigned = summarySign(isSigned);
    // The same bytes have other extremes when read with the other sign, so existing blocks are of
    // no use and everything is built again.
    if (int8_t(isSigned) != summarySigned) {
        summary.clear();
        summarySigned = int8_t(isSigned);
    }
    if (summary.empty())
        summary.emplace_back();
    constexpr int64_t block = int64_t(1) << logSummaryShift;
    std::vector<eLogRangeSummary>& bottom = summary.front();
    for (int64_t j = int64_t(bottom.size()); j < int64_t(count >> logSummaryShift); ++j) {
        eLogRangeSummary s;
        readRange(*this, j * block, (j + 1) * block, isSigned, eRangeParts::both, s);
        bottom.push_back(s);
    }
    // The count at which the next lowest block is complete, held to the range of int32_t.
    summaryDue = int32_t(std::min<int64_t>(INT32_MAX, int64_t(bottom.size() + 1) << logSummaryShift));
    for (size_t level = 1;; ++level) {
        const size_t blocks = summary[level - 1].size() >> logSummaryFanShift;
        if (blocks == 0)
            break;
        if (summary.size() == level)
            summary.emplace_back();
        // Taken after the new level is added, since growing the outer vector may move its elements
        // and leave earlier references dangling.
        const std::vector<eLogRangeSummary>& below = summary[level - 1];
        std::vector<eLogRangeSummary>& here = summary[level];
        for (size_t j = here.size(); j < blocks; ++j) {
            eLogRangeSummary s;
            for (size_t i = j << logSummaryFanShift; i < (j + 1) << logSummaryFanShift; ++i)
                s.take(below[i]);
            here.push_back(s);
        }
    }
}

// samples must be a whole number of blocks, or those left would no longer match their sample
// positions. The caller first removes the page and lowers the count, because the rebuild reads
// both.
void eLogBuffer::dropSummaryFront(int32_t samples)
{
    if (summary.empty())
        return;
    // Blocks of the lowest level go with the pages; those above are built again from it.
    std::vector<eLogRangeSummary>& bottom = summary.front();
    bottom.erase(bottom.begin(), bottom.begin() + std::min<ptrdiff_t>(ptrdiff_t(samples >> logSummaryShift),
                                                                       ptrdiff_t(bottom.size())));
    // Upper blocks group the lower ones from index 0. With the front gone each group would start
    // elsewhere, so they are built anew.
    summary.resize(1);
    if (count > 0)
        buildSummary(summarySigned == 1);
}

// Result for samples from..to - 1, with both ends cut to what the buffer holds; an empty range
// gives an untouched summary. Without usable blocks, or with blocks built for the other sign,
// every sample is read.
eLogRangeSummary eLogBuffer::summariseRange(int64_t from, int64_t to, bool isSigned, bool bitsOnly) const
{
    eLogRangeSummary s;
    // The samples at the ends are read for what the caller needs (the blocks have both).
    const eRangeParts parts = bitsOnly ? eRangeParts::bits : eRangeParts::values;
    to = std::min<int64_t>(to, count);
    from = std::max<int64_t>(from, 0);
    if (from >= to)
        return s;
    if (!logSummaryEnabled || summarySigned != int8_t(summarySign(isSigned)) || summary.empty()) {
        readRange(*this, from, to, isSigned, parts, s);
        return s;
    }
    const auto sizeOf = [](size_t level) { return int64_t(1) << (logSummaryShift + level * logSummaryFanShift); };
    const auto has = [&](size_t level, int64_t k) {
        // A block can be used if it ends within the range and has already been built.
        return k + sizeOf(level) <= to && size_t(k / sizeOf(level)) < summary[level].size();
    };
    // Samples up to the first block, then blocks ever larger up to the edge of the next
    // larger, then down again: the largest that fit, and the samples after the last block.
    int64_t k = std::min(to, (from + sizeOf(0) - 1) & ~(sizeOf(0) - 1));
    readRange(*this, from, k, isSigned, parts, s);
    size_t level = 0;
    for (; level + 1 < summary.size(); ++level) {
        const int64_t up = sizeOf(level + 1);
        while (k % up != 0 && has(level, k)) {
            s.take(summary[level][size_t(k / sizeOf(level))]);
            k += sizeOf(level);
        }
        // Climbs just at an edge of the next larger block, and if that block is usable; otherwise
        // the way down starts from here.
        if (k % up != 0 || !has(level + 1, k))
            break;
    }
    for (;; --level) {
        while (has(level, k)) {
            s.take(summary[level][size_t(k / sizeOf(level))]);
            k += sizeOf(level);
        }
        if (level == 0)
            break;
    }
    readRange(*this, k, to, isSigned, parts, s);
    return s;
}

// One object shared by whoever asks, so it must stay empty: a sample appended to it would show up
// for all of them.
eLogChannelData& emptyLogSlot()
{
    static eLogChannelData empty(0, false, eLogSlotGroup::x8);
    return empty;
}

// An index outside the buffer and 16-byte samples both read as 0, so a caller who must tell that
// from a measured zero has to check first.
int32_t readLogSample(const eLogBuffer& buffer, uint16_t code, bool isSigned, int32_t index)
{
    if (index < 0 || index >= buffer.count)
        return 0;
    const uint8_t* p = buffer.sampleAt(index);
    int32_t v = 0;
    switch (buffer.group) {
    case eLogSlotGroup::x8: v = isSigned ? int32_t(int8_t(*p)) : int32_t(*p); break;
    case eLogSlotGroup::x16: {
        uint16_t raw;
        std::memcpy(&raw, p, 2);
        v = isSigned ? int32_t(int16_t(raw)) : int32_t(raw);
        break;
    }
    case eLogSlotGroup::x32: std::memcpy(&v, p, 4); break;
    case eLogSlotGroup::x128: return 0;
    }
    // Top bits 01 make the code refer to a single bit, whose number is in bits 10 to 13. 0x4C05
    // takes bit 3 of the sample, and the result is 0 or 1.
    if ((code & 0xC000) == 0x4000)
        v = (v >> ((code >> 10) & 15)) & 1;
    return v;
}

// ---- the store ---------------------------------------------------------------------------------

eLogStore::eLogStore() { resetChannelMap(); }

eLogStore::~eLogStore()
{
    for (eLogChannelData*& s : slots) {
        delete s;
        s = nullptr;
    }
}

void eLogStore::setLayout(const eLogStoreLayout& layout)
{
    map = layout;
    // Open entries carry widths and signs of the old layout. Existing slots keep the group they
    // were created with.
    forgetIntake();
    keepOwnChannels();
}

// The channels the statistics are written to take no samples from packets: every packet
// would otherwise open new buffers there, between the store's 25 Hz and the packet's rate.
void eLogStore::keepOwnChannels()
{
    for (int i = 0; i < statChannelCount; ++i) {
        if (i == statLzufSize)
            continue;  // the device's own channel, which the statistics read
        const uint16_t own = map.special[size_t(i)];
        if (own >= logStoreChannelCount)
            continue;
        // The whole map is searched, as several stream numbers may lead to the same channel.
        for (uint16_t& target : channelMap)
            if (target == own)
                target = ownChannelMark;
    }
    plan.entries = -1;  // its count of such samples follows the map
}

// Creates the slot on first use and fixes its sign and width from the layout at that moment. Null
// comes back just for a number outside the store.
eLogChannelData* eLogStore::slotFor(uint32_t channel)
{
    if (channel >= logStoreChannelCount)
        return nullptr;
    if (!slots[channel])
        slots[channel] = new eLogChannelData(uint16_t(channel), map.signedType[channel], map.groupOf(channel));
    return slots[channel];
}

// The entry for every record, from a file or a stream. The kind of packet decides whether it
// changes the channel map, gives the base layout or adds samples. False means that nothing was
// stored, because the packet was refused or the log is full.
bool eLogStore::addPacket(const uint8_t* record, size_t recordBytes, int missedFrames)
{
    if (!checkPacket(record, recordBytes))
        return false;
    const uint16_t size = uint16_t(record[0] | record[1] << 8);
    const uint8_t* packet = record + 2;
    switch (packet[0]) {
    case 0xE9:
        // A repeated name buffer is recognised and not parsed again.
        if (nameBuffer.size() != size || !std::equal(packet, packet + size, nameBuffer.begin())) {
            nameBuffer.assign(packet, packet + size);
            if (map.baseMap)
                streamLayout.buildChannelMap(channelMap, record, recordBytes, *map.baseMap, map.symbolName);
                keepOwnChannels();
        }
        break;
    case 0xEB:
        // Only the first log base buffer of a stream or file counts.
        if (!baseBufferTaken)
            streamLayout.readBaseBuffer(record, recordBytes);
        baseBufferTaken = true;
        break;
    default: {
        // The frames the stream lost pass first, so they count towards the full log too.
        const int missed = missedFrames > 0 && missedFrames < 25 ? missedFrames : 0;
        // Computed in 64 bits and with two frames to spare, so that tickCount and the ticks worked
        // out from it stay within int32_t.
        if (int64_t(tickCount) + int64_t(missed) * logTicksPerFrame > INT32_MAX - 2 * logTicksPerFrame) {
            tracePrintf("WARNING: addPacket(): the log is full\n");
            return false;
        }
        // Lost frames just let time pass; no samples are filled in, so the channels show a gap
        // there.
        tickCount += missed * logTicksPerFrame;
        storePacket(packet, size);
        break;
    }
    }
    return true;
}

eLogIntakeSlot* eLogStore::intakeFor(uint32_t target, eLogSlotGroup streamGroup, int freqCode)
{
    eLogIntakeSlot& h = intake[target];
    // Epoch, rate and width are packed into one key, so a single comparison tells whether the
    // entry still fits. Any mismatch, or an end too far back, takes the slower way.
    if (h.continues(eLogIntakeSlot::keyOf(intakeEpoch, freqCode, streamGroup), int64_t(tickCount) - logTicksPerFrame))
        return &h;
    return intakeMiss(target, streamGroup, freqCode);
}

static_assert(sizeof(eLogIntakeSlot) == 32, "two intake entries to a cache line");

void eLogStore::newIntakePage(eLogIntakeSlot& h, uint32_t target)
{
    // The buffer's count is not raised here and lags behind the pages until the entry is written
    // back.
    eLogBuffer& b = *intakeBuffer[target];
    b.pages.push_back(b.lastPage = h.next = allocatePage());
}

eLogIntakeSlot* eLogStore::intakeMiss(uint32_t target, eLogSlotGroup streamGroup, int freqCode)
{
    eLogIntakeSlot& h = intake[target];
    // An existing slot's width wins over the layout's. Null tells the caller to drop the sample
    // rather than store it in another width.
    if ((slots[target] ? slots[target]->group : map.groupOf(target)) != streamGroup)
        return nullptr;
    flushIntakeOf(target);  // getBuffer reads the last buffer's count
    eLogChannelData* s = slotFor(target);
    syncIntake(target, *s, s->getBuffer(freqCode, tickCount));
    return &h;
}

void eLogStore::syncIntake(uint32_t target, const eLogChannelData& slot, eLogBuffer* buffer)
{
    eLogIntakeSlot& h = intake[target];
    intakeBuffer[target] = buffer;
    // The sign goes in as 0x80 or 0, ready for the XOR by which the byte paths turn raw bytes into
    // values.
    h.tag = eLogIntakeSlot::keyOf(intakeEpoch, buffer->freqCode, slot.group) | uint64_t(slot.isSigned ? 0x80 : 0) << 48;
    refreshIntake(h, *buffer);
}

void eLogStore::flushIntakeOf(uint32_t target) const
{
    const eLogIntakeSlot& h = intake[target];
    // An entry of an older epoch may refer to a buffer that has since been freed, so the epoch is
    // compared before the buffer is touched.
    if (h.epoch() == intakeEpoch && intakeBuffer[target])
        writeBack(h, *intakeBuffer[target]);
}

void eLogStore::flushAllIntake() const
{
    for (size_t i = 0; i < intake.size(); ++i)
        if (intake[i].epoch() == intakeEpoch && intakeBuffer[i])
            writeBack(intake[i], *intakeBuffer[i]);
    intakeDirty = false;
}

// Must run before slots are moved, replaced or deleted. The open entries are written back first,
// then raising the epoch makes all of them void at once. When the number wraps to 0 they are
// closed one by one, so that an old tag cannot match again.
void eLogStore::forgetIntake()
{
    flushIntake();
    if (++intakeEpoch == 0) {
        for (eLogIntakeSlot& h : intake)
            h.close();
        intakeEpoch = 1;
    }
}

// Stores one checked sample packet at the current tick, step by step after the plan. Single bytes
// per channel go straight into the pages, byte ranges with several sets go to storeByteSets, and
// the rest goes through the buffers. Statistics follow, then the tick moves on, and the listener
// is called last, with the store complete.
void eLogStore::storePacket(const uint8_t* packet, uint16_t size)
{
    struct Value {
        int offset;  // from the start of the set
        uint16_t target;
        eLogIntakeSlot* intake;
    };
    // Static to keep its capacity from packet to packet, which also means that this method must
    // not be entered twice at once.
    static std::vector<Value> values;
    intakeDirty = true;
    // Neither changes while the packet is stored (locals: the page stores may alias members).
    const int64_t reach = int64_t(tickCount) - logTicksPerFrame;
    const uint32_t epoch = intakeEpoch;
    if (!plan.fits(packet))
        planEntries(packet);
    ownDropped += plan.ownSamples;
    for (const eEntryPlan::Step& step : plan.steps) {
        const unsigned first = step.first;
        const int freq = step.freq;
        const unsigned count = step.count;
        const size_t pos = step.pos;
        if (step.bytes) {
            // One 8-bit sample per channel (most ranges of a busy stream), in order as is.
            const uint8_t* value = packet + pos;
            // In a byte step, first is an index into the plan's number list, not a channel number.
            const uint16_t* numbers = plan.numbers.data() + first;
            const uint64_t key = eLogIntakeSlot::keyOf(epoch, freq, eLogSlotGroup::x8);
            const int32_t period = g_logFreqPeriod[freq];
            for (unsigned k = 0; k < count; ++k) {
                const uint16_t target = channelMap[numbers[k]];
                if (target >= logStoreChannelCount)
                    continue;
                eLogIntakeSlot* h = &intake[target];
                if (!h->continues(key, reach)) {
                    h = intakeMiss(target, eLogSlotGroup::x8, freq);
                    if (!h)
                        continue;
                }
                // True at the end of a page and for an entry without one, so the page is fetched
                // when its first byte arrives.
                if ((uintptr_t(h->next) & (logPageBytes - 1)) == 0)
                    newIntakePage(*h, target);
                uint8_t* place = h->next;
                const uint8_t byte = value[k];
                const uint8_t signBit = h->signBit();
                // Sign extension without a branch: signed FE becomes 7E, and 126 - 128 = -2. With
                // a sign bit of 0 the byte stays as it is.
                const int32_t v = int32_t(byte ^ signBit) - int32_t(signBit);
                const int32_t lo = h->min, hi = h->max;
                const int64_t end = h->endTick;
                *place = byte;
                h->next = place + 1;
                h->endTick = end + period;
                // Stored only when they move: once a channel has its range they seldom do.
                if (v < lo)
                    h->min = v;
                if (v > hi)
                    h->max = v;
            }
            continue;
        }
        const bool wide = first >= 512;
        const int numberBytes = wide ? 2 : 1;
        const size_t setBytes = size_t(count) * size_t(numberBytes);
        const int sets = g_logFreqSamples[freq];
        if (!wide && storeByteSets(packet + pos, first, count, freq, sets))
            continue;
        // Each value's width is the stream's group of its number; a value whose slot has
        // another group is dropped, never read across widths.
        values.clear();
        for (unsigned k = 0; k < count;) {
            const unsigned number = first + k;
            const eLogSlotGroup streamGroup = wide ? map.groupOf(number) : eLogSlotGroup::x8;
            const unsigned step = unsigned(logGroupStep(streamGroup));
            if (k + step > count)
                break;  // a value cut by the range's end
            const uint16_t target = channelMap[number];
            eLogIntakeSlot* h = target < logStoreChannelCount ? intakeFor(target, streamGroup, freq) : nullptr;
            if (h)
                writeBack(*h, *intakeBuffer[target]);  // the buffer takes these samples itself
            if (h && sets == 1) {
                appendOneTo(*intakeBuffer[target], h->signBit() != 0, packet + pos + k * unsigned(numberBytes));
                // Refreshed at once, since a later number of this range may map to the same slot.
                // Its write-back would otherwise put the old count back and the sample would be
                // overwritten.
                refreshIntake(*h, *intakeBuffer[target]);
            } else if (h) {
                values.push_back(Value{int(k) * numberBytes, target, h});
            }
            k += step;
        }
        // Each slot's samples in one run, unless two numbers share a slot (then set by set,
        // so that their samples stay interleaved as they came).
        ++seenGeneration;
        bool shared = false;
        for (const Value& v : values) {
            shared = shared || seen[v.target] == seenGeneration;
            seen[v.target] = seenGeneration;
        }
        if (!shared) {
            for (const Value& v : values)
                appendRunTo(*intakeBuffer[v.target], v.intake->signBit() != 0, packet + pos + size_t(v.offset), setBytes,
                            sets);
        } else {
            // Two stream numbers feed one slot here, so the samples go in as they arrived: both of
            // set 0, then both of set 1.
            for (int set = 0; set < sets; ++set) {
                const uint8_t* base = packet + pos + size_t(set) * setBytes;
                for (const Value& v : values)
                    appendOneTo(*intakeBuffer[v.target], v.intake->signBit() != 0, base + v.offset);
            }
        }
        // Needed before the entries are used again, as the samples above went into the buffers and
        // not through the entries.
        for (const Value& v : values)
            refreshIntake(*v.intake, *intakeBuffer[v.target]);
    }
    addStatistics(packet);
    // After the statistics, so that they get the same tick as the samples of this packet.
    tickCount += logTicksPerFrame;
    if (packetListener)
        walkCustomData(packet, plan.sampleEnd, size);
}

// The plan of a checked packet's entry table.
void eLogStore::planEntries(const uint8_t* packet)
{
    // Copying the table lets the next packet with the same one skip this work. It relies on
    // checkPacket having accepted the packet.
    const int entries = packet[3];
    plan.entries = entries;
    std::memcpy(plan.table.data(), packet + 4, 4 * size_t(entries));
    plan.steps.clear();
    plan.numbers.clear();
    plan.ownSamples = 0;
    size_t pos = 4 + 4 * size_t(entries);
    for (int e = 0; e < entries; ++e) {
        const uint8_t* entry = packet + 4 + 4 * e;
        const unsigned first = unsigned(entry[0] << 8 | entry[1]) >> 4;
        const uint8_t freq = entry[1] & 7;
        const unsigned count = unsigned(entry[2] << 8 | entry[3]);
        const bool wide = first >= 512;
        const int sets = g_logFreqSamples[freq];
        // Counts the samples that storing will drop because their number leads to one of the
        // store's own channels, walking in steps of whole values.
        for (unsigned k = 0; k < count;) {
            const unsigned number = first + k;
            const unsigned step = wide ? unsigned(logGroupStep(map.groupOf(number))) : 1;
            if (k + step > count || number >= logStoreChannelCount)
                break;
            if (channelMap[number] == ownChannelMark)
                plan.ownSamples += uint32_t(sets);
            k += step;
        }
        if (!wide && sets == 1) {
            // Neighbouring byte entries of the same rate share a step, as their bytes follow each
            // other without a gap. Three numbers from 10 and two from 40 make one step of five:
            // 10, 11, 12, 40, 41. A different rate needs its own step because the period differs.
            if (plan.steps.empty() || !plan.steps.back().bytes || plan.steps.back().freq != freq)
                plan.steps.push_back({uint32_t(pos), uint16_t(plan.numbers.size()), 0, freq, true});
            for (unsigned k = 0; k < count; ++k)
                plan.numbers.push_back(uint16_t(first + k));
            plan.steps.back().count = uint16_t(plan.steps.back().count + count);
        } else {
            plan.steps.push_back({uint32_t(pos), uint16_t(first), uint16_t(count), freq, false});
        }
        pos += size_t(count) * size_t(sets) * (wide ? 2 : 1);
    }
    // Where the custom data begins; checkPacket uses it as well when the table repeats.
    plan.sampleEnd = pos;
}

namespace {
// Sixteen bytes at a time (the compiler's vector extension: SSE2 here).
typedef uint8_t eByteLanes __attribute__((vector_size(16)));
} // namespace

// The sets of an 8-bit range of several sets (count below 512, as checked): each channel's
// run straight into its page, the minimum and maximum of every channel over all sets at once
// (bytes taken with the sign bit flipped for signed slots, so that one unsigned order serves
// both). False, with nothing stored, when two numbers share a slot: their samples must stay
// interleaved set by set.
bool eLogStore::storeByteSets(const uint8_t* data, unsigned first, unsigned count, int freq, int sets)
{
    eLogIntakeSlot* hs[512];
    uint8_t sign[512];
    if (count > 512)
        return false;  // never after checkPacket; the generic walk takes it
    const int64_t reach = int64_t(tickCount) - logTicksPerFrame;
    const uint64_t key = eLogIntakeSlot::keyOf(intakeEpoch, freq, eLogSlotGroup::x8);
    const int32_t period = g_logFreqPeriod[freq];
    ++seenGeneration;
    const uint32_t generation = seenGeneration;
    for (unsigned k = 0; k < count; ++k) {
        const uint16_t target = channelMap[first + k];
        eLogIntakeSlot* h = nullptr;
        if (target < logStoreChannelCount) {
            h = &intake[target];
            // May open a new buffer. If a shared slot turns up later, entries opened up to then
            // stay open for the general path, which stores the samples.
            if (!h->continues(key, reach))
                h = intakeMiss(target, eLogSlotGroup::x8, freq);
            if (h && seen[target] == generation)
                return false;
            seen[target] = generation;
        }
        // Dropped numbers keep a null here so that k remains the column of the data as well.
        hs[k] = h;
        sign[k] = h ? h->signBit() : 0;
    }
    uint8_t lo[512], hi[512];
    unsigned k0 = 0;
    for (; k0 + 16 <= count; k0 += 16) {
        eByteLanes flip, l, h;
        std::memcpy(&flip, sign + k0, 16);
        std::memset(&l, 0xFF, 16);
        std::memset(&h, 0, 16);
        for (int set = 0; set < sets; ++set) {
            eByteLanes v;
            std::memcpy(&v, data + size_t(set) * count + k0, 16);
            // With the top bit flipped, signed bytes sort correctly as unsigned ones: -2 (FE)
            // becomes 7E and 1 becomes 81.
            v ^= flip;
            l = v < l ? v : l;
            h = v > h ? v : h;
        }
        std::memcpy(lo + k0, &l, 16);
        std::memcpy(hi + k0, &h, 16);
    }
    // The columns left after the last group of 16 get the same treatment one at a time.
    for (; k0 < count; ++k0) {
        uint8_t l = 0xFF, h = 0;
        for (int set = 0; set < sets; ++set) {
            const uint8_t v = uint8_t(data[size_t(set) * count + k0] ^ sign[k0]);
            l = v < l ? v : l;
            h = v > h ? v : h;
        }
        lo[k0] = l;
        hi[k0] = h;
    }
    for (unsigned k = 0; k < count; ++k) {
        eLogIntakeSlot* h = hs[k];
        if (!h)
            continue;
        const uint16_t target = channelMap[first + k];
        const uint8_t* src = data + k;
        for (int left = sets; left > 0;) {
            if ((uintptr_t(h->next) & (logPageBytes - 1)) == 0)
                newIntakePage(*h, target);
            uint8_t* dst = h->next;
            // The room left in the page, so a run that crosses its end is split and the loop
            // fetches the next page.
            const int chunk = std::min(left, int(logPageBytes - (uintptr_t(dst) & (logPageBytes - 1))));
            for (int i = 0; i < chunk; ++i, src += count)
                dst[i] = *src;
            h->next = dst + chunk;
            left -= chunk;
        }
        const int32_t s = sign[k];
        // Takes the flip back: 7E - 80 is -2 again, and unsigned channels subtract 0.
        const int32_t low = int32_t(lo[k]) - s, high = int32_t(hi[k]) - s;
        // This alone makes the samples count, since the number of samples is worked out from the
        // end tick.
        h->endTick += int64_t(period) * sets;
        h->min = std::min(h->min, low);
        h->max = std::max(h->max, high);
    }
    return true;
}

// Writes the store's own channels from the packet's header. The second byte gives its length in
// units of 8 bytes; the third holds a sequence in the low five bits and a condition in the top
// three, so 0x65 is sequence 5 and condition 3, stored as 4.
void eLogStore::addStatistics(const uint8_t* packet)
{
    const uint32_t u = uint32_t(packet[1]) + 1;
    const uint8_t b = packet[2];
    addClientSample(map.special[statPktsPerFrame], int32_t(u));
    addClientSample(map.special[statBytesPerFrame], int32_t(u * 8));
    addClientSample(map.special[statKbytesPerSec], int32_t(u * 350));
    addClientSample(map.special[statSequence], b & 0x1F);
    addClientSample(map.special[statCondition], (b >> 5) + 1);
    addRamp(map.special[statSample]);
    bool valid = false;
    // Read after the packet's samples went in, so a size that came with this very packet is
    // already seen.
    const int32_t v = getLastRawValue(map.special[statLzufSize], valid);
    if (valid && v != 0) {
        compressionSum += uint32_t(v);
        compressionBytes += u * 8;
        // A ratio in thousandths: size 300 in a packet of 128 bytes gives 2343. The 64-bit product
        // keeps large sizes from overflowing.
        addClientSample(map.special[statCompression], int32_t(uint64_t(uint32_t(v)) * 1000 / (u * 8)));
        if (compressionBytes != 0)
            addClientSample(map.special[statAvgCompression],
                            int32_t(uint64_t(compressionSum) * 1000 / compressionBytes));
    }
}

void eLogStore::walkCustomData(const uint8_t* packet, size_t from, size_t size)
{
    size_t pos = from;
    while (pos < size) {
        const uint8_t header = packet[pos];
        const size_t length = header & 0x1F;
        if (header == 0 || length == 0) {
            ++pos;
            continue;
        }
        if (pos + 1 + length > size)
            return;  // checked before; never read past the packet
        // Blocks with another id are passed over. The block's first byte is handed on separately
        // and the rest as pointer and length, so a length of 3 leaves 2 bytes.
        if ((header >> 5) == 1)
            packetListener->onLogBlob(packet[pos + 1], packet + pos + 2, int(length) - 1);
        pos += 1 + length;
    }
}

void eLogStore::addClientSample(uint32_t channel, int32_t value)
{
    if (channel >= logStoreChannelCount)
        return;  // the log map lacks the channel
    eLogChannelData* s = slotFor(channel);
    if (s->group == eLogSlotGroup::x128)
        return;
    flushIntakeOf(channel);
    // The append below bypasses the entry. Left open, it would later write its old count back over
    // the new one.
    intake[channel].close();  // its last buffer changes by the slot's own way
    s->appendValue(*s->getBuffer(4, tickCount), value);
}

// Code 0 has one sample per tick, so the values 1 to 20 fill exactly one packet's time.
void eLogStore::addRamp(uint32_t channel)
{
    if (channel >= logStoreChannelCount)
        return;
    eLogChannelData* s = slotFor(channel);
    if (s->group == eLogSlotGroup::x128)
        return;
    flushIntakeOf(channel);
    intake[channel].close();
    eLogBuffer* b = s->getBuffer(0, tickCount);
    for (int i = 1; i <= 20; ++i)
        s->appendValue(*b, i);
}

const eLogBuffer* eLogStore::freshLastBuffer(uint32_t channel) const
{
    if (channel >= logStoreChannelCount)
        return nullptr;
    flushIntakeOf(channel);  // only this one: the statistics ask after every packet
    const eLogChannelData* s = slots[channel];
    if (!s || s->buffers.empty())
        return nullptr;
    const eLogBuffer* last = s->buffers.back();
    // The last sample stays current for two periods after its own. With start 0, period 20 and 5
    // samples it covers ticks 80 to 99 and is given up at tick 140.
    if (last->count <= 0 || int64_t(tickCount) >= int64_t(last->startTick) + int64_t(last->period()) * (last->count + 2))
        return nullptr;
    return last;
}

int32_t eLogStore::getLastRawValue(uint32_t channel, bool& valid) const
{
    const eLogBuffer* last = freshLastBuffer(channel);
    valid = last != nullptr;
    if (!last)
        return 0;
    // Code 0 asks for the whole sample, not a bit of it. A 16-byte sample comes back as 0 though
    // valid is true.
    return readLogSample(*last, 0, slots[channel]->isSigned != 0, last->count - 1);
}

int32_t eLogStore::getLastRawValue(const wxString& name, bool& valid) const
{
    return getLastRawValue(map.findChannel ? map.findChannel(name) : logNoChannel, valid);
}

// The layout's own conversion is used if there is one, else the scale, else the raw number. A
// divider of 0 counts as 1.
double eLogStore::getLastValue(uint32_t channel, bool& valid) const
{
    const int32_t raw = getLastRawValue(channel, valid);
    if (!valid)
        return 0.0;
    if (map.toPhysical)
        return map.toPhysical(uint16_t(channel), raw);
    if (!map.scale)
        return raw;
    const eLogChannelScale s = map.scale(uint16_t(channel));
    const double divider = s.divider == 0 ? 1.0 : s.divider;
    return double(raw) * s.multiplier / divider + s.offset;
}

double eLogStore::getLastValue(const wxString& name, bool& valid) const
{
    return getLastValue(map.findChannel ? map.findChannel(name) : logNoChannel, valid);
}

// The pointer leads into the store's page and must not be kept across calls that free pages, such
// as trimming or clearing.
const uint8_t* eLogStore::getLastWideSample(uint32_t channel, bool& valid) const
{
    const eLogBuffer* last = freshLastBuffer(channel);
    valid = last && last->group == eLogSlotGroup::x128;
    return valid ? last->sampleAt(last->count - 1) : nullptr;
}

// Moves the time axis so that the last seconds end at tickCount, and frees what now lies before
// tick 0. Just whole pages go, so the oldest buffer left may still start at a negative tick.
void eLogStore::trimHistory(int seconds)
{
    const int64_t keep = int64_t(std::max(seconds, 0)) * logTicksPerSecond;
    if (tickCount <= keep)
        return;
    const int32_t d = int32_t(tickCount - keep);
    tickCount = int32_t(keep);
    // Every slot, also those beyond the log map's channel count, so that none keeps old times.
    for (eLogChannelData*& s : slots) {
        if (!s)
            continue;
        flushIntakeOf(uint32_t(&s - slots));  // slot by slot: a live tick trims, and most slots are empty
        for (eLogBuffer* b : s->buffers)
            b->startTick -= d;
        while (!s->buffers.empty()) {
            eLogBuffer* first = s->buffers.front();
            const int perPage = logGroupPerPage(first->group);
            // Judged by a full page's time, even if the page holds less. At one sample per tick, a
            // byte buffer starting at -5000 loses its first page, which ends at -904, and starts
            // there.
            if (int64_t(first->startTick) + int64_t(first->period()) * perPage > 0)
                break;
            if (!first->pages.empty()) {
                // A shortened tail must go back to the heap. Its size is then set to 0 so that
                // freeBuffer does not take it for a tail again.
                if (first->pages.size() == 1 && first->tailBytes)
                    freeTail(first->pages.front(), first->tailBytes), first->tailBytes = 0;
                else
                    freePage(first->pages.front());
                first->pages.erase(first->pages.begin());
            }
            first->startTick += first->period() * perPage;
            first->count -= perPage;
            if (first->count > 0) {
                first->dropSummaryFront(perPage);
                break;
            }
            freeBuffer(first);
            s->buffers.erase(s->buffers.begin());
        }
        eLogIntakeSlot& h = intake[size_t(&s - slots)];
        if (s->buffers.empty()) {
            delete s;
            s = nullptr;
            h.close();
        } else if (h.epoch() == intakeEpoch) {
            // Start ticks and perhaps pages have changed under the open entry, so it is set up
            // again from the last buffer.
            syncIntake(uint32_t(&s - slots), *s, s->buffers.back());
        }
    }
}

void eLogStore::swapChannels(uint32_t a, uint32_t b)
{
    if (a < logStoreChannelCount && b < logStoreChannelCount) {
        // Entries are found by slot number and would go on writing into the buffers of the other
        // channel.
        forgetIntake();
        std::swap(slots[a], slots[b]);
    }
}

// Removes count slots of a window and closes the gap from above. In a window of 6, removing 2 from
// place 1 moves slots 3, 4, 5 to 1, 2, 3 and leaves 4 and 5 empty. Arguments that reach outside
// the window or the store change nothing.
void eLogStore::removeChannels(uint32_t first, uint32_t count, uint32_t base, uint32_t windowSize)
{
    if (count == 0 || uint64_t(base) + windowSize > logStoreChannelCount || uint64_t(first) + count > windowSize)
        return;
    forgetIntake();
    for (uint32_t i = base + first; i < base + first + count; ++i) {
        delete slots[i];
        slots[i] = nullptr;
    }
    // Runs upwards and empties each source, so that a slot has one owner and is not overwritten
    // before it has moved.
    for (uint32_t i = base + first; i + count < base + windowSize; ++i) {
        slots[i] = slots[i + count];
        slots[i + count] = nullptr;
    }
}

// Copies pointers, not samples, so both tables then refer to the same slots. Flushed first, since
// readers of the copy do not go through this store's entries.
void eLogStore::copySlotsTo(eLogChannelData* destination[logStoreChannelCount]) const
{
    flushIntake();
    std::copy(std::begin(slots), std::end(slots), destination);
}

// The pointers overwritten here are not deleted, so the caller must already hold or have released
// them.
void eLogStore::copySlotsFrom(eLogChannelData* const source[logStoreChannelCount])
{
    forgetIntake();
    std::copy(source, source + logStoreChannelCount, slots);
}

// Every number leads to its own slot again, apart from the store's own channels. Forgetting the
// name buffer makes the next one count even if it repeats the last.
void eLogStore::resetChannelMap()
{
    for (int i = 0; i < logStoreChannelCount; ++i)
        channelMap[size_t(i)] = uint16_t(i);
    keepOwnChannels();
    nameBuffer.clear();
    baseBufferTaken = false;
}

void eLogStore::clear()
{
    fileRecords.clear();
    laps.clear();
    comparing = 0;
    tickCount = 0;
    ++clears;
    // Before the deletion, because it writes the open entries back into buffers that must still
    // exist.
    forgetIntake();
    for (eLogChannelData*& s : slots) {
        delete s;
        s = nullptr;
    }
    compressionSum = compressionBytes = 0;
}

void eLogStore::addFileRecord(const wxString& path, const uint8_t header[logFileHeaderBytes], bool append)
{
    if (!append)
        clear();
    comparing = 0;
    // A new file brings its own layout, so its first name and base buffers must be taken even if
    // they equal those of the file before.
    nameBuffer.clear();
    baseBufferTaken = false;
    eLogFileRecord r;
    r.path = path;
    std::memcpy(r.header, header, logFileHeaderBytes);
    fileRecords.push_back(r);
}

// With no file loaded the header is all zeros.
void eLogStore::getFirstFileHeader(uint8_t out[logFileHeaderBytes]) const
{
    if (fileRecords.empty())
        std::memset(out, 0, logFileHeaderBytes);
    else
        std::memcpy(out, fileRecords.front().header, logFileHeaderBytes);
}

