/*
 * Works out which screen rectangles a dashboard control covers: its bounds, the boxes its
 * selection marks go round, and the areas where a click hits it. They come from the record's
 * attributes and, for text and images, from the installed metrics. The public functions first look
 * in a per-thread cache, then measure into it, and compute directly when a record cannot be kept.
 * A kept entry counts only while the record's bytes and the global measures count are unchanged,
 * so whatever else alters a measurement has to move that count. Hit tests walk the sibling list,
 * go into open groups and let the last match win.
 */
#include "model/dashboard/control_geometry.h"
#include "model/memorymap/measures_generation.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using A = eControlAttribute;

// Answers zero or empty to every question, so installedMetrics can be used without a null test
// before real metrics are installed.
class eNoMetrics final : public eControlMetrics {
public:
    uint8_t letterWidth(int, unsigned) const override { return 0; }
    uint16_t fontHeight(int) const override { return 0; }
    uint32_t textWidth(int, const uint8_t*, int) const override { return 0; }
    void textureSize(uint8_t, uint16_t& width, uint16_t& height) const override { width = height = 0; }
    void channelUnit(uint16_t, uint8_t, std::string& unitName, std::vector<std::string>& texts) const override
    {
        unitName.clear();
        texts.clear();
    }
};
const eNoMetrics noMetrics;
const eControlMetrics* installedMetrics = &noMetrics;

// Whether the installed metrics answer only from inputs whose writers move the count.
std::atomic<bool> metricsTrackChanges{false};

int32_t get(const eControlRecord& r, A a) { return readAttribute(r, a); }

// A text whose variable channel is this number has no value part and is measured by its label
// alone.
constexpr int32_t noValueChannel = 2;

eControlBoxes oneBox(const eControlBox& b)
{
    eControlBoxes out;
    out.box[0] = b;
    out.count = 1;
    return out;
}

// From (x, y) by the signed offsets, smaller corner first.
eControlBox normalised(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    // Negative offsets still give a positive size: (100, 50) with offsets -30 and 20 becomes x 70,
    // y 50, width 30, height 20.
    return {std::min(x, x + dx), std::min(y, y + dy), std::abs(dx), std::abs(dy)};
}

// The same line gives three boxes: its stored extent, one with a minimum thickness for the marks,
// and one widened for clicking.
enum class eLineUse { bounds, marks, hit };

eControlBox lineBox(const eControlRecord& r, int32_t x, int32_t y, eLineUse use)
{
    int32_t w = get(r, A::Line_width), h = get(r, A::Line_height);
    if (use != eLineUse::bounds) {
        const int32_t style = get(r, A::Line_style);
        // Styles 1 and 2 take a fixed height of 2 and styles 3 and 4 a fixed width of 2, whatever
        // the record stores. Plain bounds skip this step.
        if (style == 1 || style == 2)
            h = 2;
        else if (style == 3 || style == 4)
            w = 2;
        else if (use == eLineUse::marks && w < 2)
            w = 2;
    }
    eControlBox b = normalised(x, y, w, h);
    // Ten units are added on each side so that a thin line can be clicked: a box of 100 by 2
    // becomes 120 by 22.
    if (use == eLineUse::hit)
        b = {b.x - 10, b.y - 10, b.width + 20, b.height + 20};
    return b;
}

eControlBox barGraphBox(const eControlRecord& r, int32_t x, int32_t y)
{
    // Only the lowest bit of style and type counts here, so other bits do not alter the box.
    const bool styled = (get(r, A::BarGraph_barStyle) & 1) != 0;
    const bool upright = (get(r, A::BarGraph_barType) & 1) != 0;
    const int32_t length = get(r, A::BarGraph_length), width = get(r, A::BarGraph_width);
    if (styled && upright)
        return {x - 20, y - 15, int32_t(float(width) * 1.5f + 40.0f), length + 35};
    if (styled)
        return {x, y, length + 35, int32_t(float(width) * 1.55f + 40.0f)};
    if (upright)
        return {x, y, width, length};
    return {x, y, length, width};
}

eControlBoxes tyreBoxes(const eControlRecord& r, int32_t x, int32_t y)
{
    eControlBoxes out;
    // Style 0 has two boxes one above the other, both scaled in percent. At scale 50 each is 125
    // by 64 and the second lies 105 below the first.
    if (get(r, A::Tyres_style) == 0) {
        const float s = float(get(r, A::Tyres_scale)) / 100.0f;
        const int32_t w = int32_t(250.0f * s), h = int32_t(128.0f * s);
        out.box[0] = {x, int32_t(float(y)), w, h};
        out.box[1] = {x, int32_t(float(y) + s * 210.0f), w, h};
        out.count = 2;
        return out;
    }
    const bool rotate = get(r, A::Tyres_rotate) != 0;
    const int32_t tw = get(r, A::Tyres_w), th = get(r, A::Tyres_h);
    // Rotation swaps the cell's sides before the spacing is added, so the grid steps follow the
    // turned cells. With w 60, h 40 and both spacings 10, a rotated cell is 40 by 60 and the steps
    // are 50 and 70.
    const int32_t cw = rotate ? th : tw, ch = rotate ? tw : th;
    const int32_t dx = get(r, A::Tyres_spacingX) + cw, dy = get(r, A::Tyres_spacingY) + ch;
    out.box[0] = {x, y, cw, ch};
    out.box[1] = {x + dx, y, cw, ch};
    out.box[2] = {x, y + dy, cw, ch};
    out.box[3] = {x + dx, y + dy, cw, ch};
    out.count = 4;
    return out;
}

eControlBox gearBox(const eControlRecord& r, int32_t x, int32_t y, bool marks)
{
    const int32_t f = get(r, A::GearIndicator_font);
    // Fonts above 9 are not looked up in the metrics; size and offset are linear in the font
    // number. Font 10 gives 96 by 96 at y + 62.
    if (f > 9)
        return {x, y + 2 * f + 42, 32 * f - 224, 24 * f - 144};
    const eControlMetrics& m = *installedMetrics;
    const float height = float(m.fontHeight(f));
    // The digit '1' stands for the width of whatever gear is shown, so the box does not change
    // with the gear.
    const int32_t w = m.letterWidth(f, '1');
    // The marks sit closer than the bounds. For a font height of 100 they take 60 units from y +
    // 24, while the bounds take 80 units from y + 8.
    if (marks) {
        const int32_t hm = int32_t(height * 0.6f);
        return {x, y + int32_t(float(hm) * 0.4f), w, hm};
    }
    const int32_t hh = int32_t(height * 0.8f);
    return {x, y + int32_t(float(hh) * 0.1f), w, hh};
}

eControlBox rpmBarBox(const eControlRecord& r, int32_t rpmType, int32_t x, int32_t y, bool marks)
{
    switch (rpmType) {
    case 0: return {x, y, 800, 200};
    // Only this type uses the record's own size; its bounds and click area are 10 higher than its
    // marks. The other types have fixed sizes.
    case 1: return {x, y, get(r, A::RpmBar_w), get(r, A::RpmBar_h) + (marks ? 0 : 10)};
    case 2: return {x, y, 444, 412};
    default: return {x, y, 520, 390};
    }
}

eControlBox colorStripBox(const eControlRecord& r, int32_t x, int32_t y)
{
    // The scale is a percentage of 32 by 256, so 50 gives 16 by 128.
    const float s = float(get(r, A::ColorStrip_scale)) / 100.0f;
    return {x, y, int32_t(32.0f * s), int32_t(256.0f * s)};
}

eControlBox channelListBox(const eControlRecord& r, int32_t x, int32_t y)
{
    // The width is the sum of the active columns and the height is the rows in the list's font.
    // Index 40 and description 200 active, a font height of 20 and 5 rows give 240 by 100.
    int32_t w = 0;
    if (get(r, A::ChannelList_indexActive) != 0)
        w += get(r, A::ChannelList_indexWidth);
    if (get(r, A::ChannelList_descActive) != 0)
        w += get(r, A::ChannelList_descWidth);
    if (get(r, A::ChannelList_oneActive) != 0)
        w += get(r, A::ChannelList_oneWidth);
    if (get(r, A::ChannelList_twoActive) != 0)
        w += get(r, A::ChannelList_twoWidth);
    if (get(r, A::ChannelList_threeActive) != 0)
        w += get(r, A::ChannelList_threeWidth);
    return {x, y, w, installedMetrics->fontHeight(get(r, A::ChannelList_font)) * get(r, A::ChannelList_rowCount)};
}

// The bounding box of a record whose type, position and size have been read once.
[[gnu::always_inline]] inline eControlBox boundsOf(const eControlRecord& r, int32_t type, int32_t x, int32_t y)
{
    switch (type) {
    case 1: return {x, y, get(r, A::Group_width), get(r, A::Group_height)};
    case 2: return {x, y, get(r, A::Rectangle_width), get(r, A::Rectangle_height)};
    case 3: return lineBox(r, x, y, eLineUse::bounds);
    case 4: {
        const int32_t radius = get(r, A::Circle_radius);
        // A circle's position is its centre, unlike the gauges below, whose position is the
        // corner. Radius 30 at (100, 100) gives x 70, y 70 and 60 by 60.
        return {x - radius, y - radius, 2 * radius, 2 * radius};
    }
    case 5: {
        uint16_t w = 0, h = 0;
        installedMetrics->textureSize(uint8_t(get(r, A::Image_texture)), w, h);
        const int32_t scale = get(r, A::Image_scale);
        // Multiplied before dividing, because scale / 100 in integers would be 0 for every scale
        // from 0 to 99.
        return {x, y, scale * w / 100, scale * h / 100};
    }
    case 7: {
        const int32_t d = 2 * get(r, A::Gauge_radius);
        return {x, y, d, d};
    }
    case 8: {
        const int32_t d = 2 * get(r, A::ClassicGauge_radius);
        return {x, y, d, d};
    }
    case 9: return barGraphBox(r, x, y);
    case 10: return rpmBarBox(r, get(r, A::RpmBar_type), x, y, false);
    case 11: {
        const eTextExtent e = getTextExtent(r);
        return {x, y, e.width, e.height};
    }
    case 12: {
        const eTextExtent e = getTimerExtent(r);
        return {x, y, e.width, e.height};
    }
    // Types 13 and 14 have fixed bounds, while their marks and click areas are computed from the
    // record's attributes.
    case 13: return {x, y, 254, 328};
    case 14: return {x, y, 64, 64};
    case 15: return {x, y, 400, 180};
    case 16: {
        const int32_t d = 2 * get(r, A::GForce_size);
        return {x, y, d, d};
    }
    case 17: return {x, y, get(r, A::Indicator_width), get(r, A::Indicator_height)};
    case 18: return gearBox(r, x, y, false);
    case 19:
    case 22: return {x, y, 800, 480};
    case 20: return {x, y, get(r, A::DeltaGraph_width), get(r, A::DeltaGraph_height)};
    case 21: return channelListBox(r, x, y);
    // Types without a case, 0 and 6 among them, get a default box.
    default: return {};
    }
}

// Repeats the choices that measure() makes for the cache. The two have to agree type by type, or a
// control's marks would depend on whether its record could be kept.
eControlBoxes selectionOf(const eControlRecord& r, int32_t type)
{
    if (type == 0)
        return {};
    // Type 6 returns one default box, not an empty list, so its count differs from that of type 0.
    if (type == 6)
        return oneBox(eControlBox{});
    const int32_t x = get(r, A::Base_posX), y = get(r, A::Base_posY);
    switch (type) {
    case 3: return oneBox(lineBox(r, x, y, eLineUse::marks));
    case 10: return oneBox(rpmBarBox(r, get(r, A::RpmBar_type), x, y, true));
    case 13: return tyreBoxes(r, x, y);
    case 14: return oneBox(colorStripBox(r, x, y));
    case 18: return oneBox(gearBox(r, x, y, true));
    default: return oneBox(boundsOf(r, type, x, y));
    }
}

// The four areas of the round rpm bar's arc.
eControlBoxes roundRpmHitBoxes(int32_t x, int32_t y)
{
    // The areas depend on the corner alone, which lets the cache store a kind in place of four
    // more boxes.
    eControlBoxes out;
    out.box[0] = {x + 210, y + 11, 300, 80};
    out.box[1] = {x + 130, y + 91, 260, 100};
    out.box[2] = {x + 80, y + 190, 190, 100};
    out.box[3] = {x + 40, y + 290, 80, 80};
    out.count = 4;
    return out;
}

bool anyContains(const eControlBoxes& boxes, int32_t px, int32_t py)
{
    for (int k = 0; k < boxes.count; k++)
        if (boxes.box[k].contains(px, py))
            return true;
    return false;
}

// Whether a click falls into the record's hit areas (getHitBoxes without building the list).
bool hits(const eControlRecord& r, int32_t type, int32_t px, int32_t py)
{
    if (type == 0 || type == 6)
        return false;
    const int32_t x = get(r, A::Base_posX), y = get(r, A::Base_posY);
    switch (type) {
    case 3: return lineBox(r, x, y, eLineUse::hit).contains(px, py);
    case 10: {
        const int32_t rpmType = get(r, A::RpmBar_type);
        if (rpmType <= 2)
            return rpmBarBox(r, rpmType, x, y, false).contains(px, py);
        // Types above 2 are tested against the arc's areas, so a click in the empty part of their
        // 520 by 390 box misses.
        return anyContains(roundRpmHitBoxes(x, y), px, py);
    }
    case 13: return anyContains(tyreBoxes(r, x, y), px, py);
    case 14: return colorStripBox(r, x, y).contains(px, py);
    default: return boundsOf(r, type, x, y).contains(px, py);
    }
}

// Whether the record's text shows its channel's unit as the channel's unit table names it:
// those writers do not move the count, so such boxes are measured on every call.
bool readsChannelUnit(const eControlRecord& r, int32_t type)
{
    // A unit stored in the record itself is covered by the byte comparison, so only an empty one
    // makes the text depend on the channel.
    return type == 11 && get(r, A::Text_variableChannel) != noValueChannel && get(r, A::Text_displayUnit) != 0 &&
           readTextAttribute(r, A::Text_unit).length == 0;
}

// A record's boxes as measured and the count they were measured from, in the slot of its
// address: served only to the same address and size under the same count while the copy of
// the bytes they were measured from (see eBoxCache) equals the record. Boxes in 16 bits so
// that a slot is one cache line.
constexpr int32_t cachedRecordBytes = 128;

enum class eKeptHit : uint8_t { own, none, marks, roundRpm };

[[gnu::noinline]] bool hitsRoundRpm(int32_t x, int32_t y, int32_t px, int32_t py)
{
    return anyContains(roundRpmHitBoxes(x, y), px, py);
}

struct alignas(64) eCachedBoxes {
    // Null marks an empty slot. It is set last when a slot is filled, so a half-measured slot is
    // not served.
    const uint8_t* data = nullptr;
    // The measures count read before measuring; the slot is stale once the global count differs.
    uint32_t generation = 0;
    uint8_t size = 0;
    uint8_t type = 0;
    uint8_t selectionCount = 0;
    // The hit areas: none, the box hit, the marks' boxes, or the round rpm bar's four areas
    // from the bounds' corner.
    eKeptHit hitKind = eKeptHit::own;
    // Each box is stored as x, y, width, height, the order pack() writes and unpack() reads.
    int16_t bounds[4] = {};
    int16_t selection[4][4] = {};
    // Meaningful only for the kind own; marks and roundRpm take their areas from the other fields.
    int16_t hit[4] = {};

    static eControlBox unpack(const int16_t b[4]) { return {b[0], b[1], b[2], b[3]}; }
    eControlBoxes selectionBoxes() const
    {
        eControlBoxes out;
        // All four are copied, and count tells how many of them apply.
        for (int k = 0; k < 4; k++)
            out.box[k] = unpack(selection[k]);
        out.count = selectionCount;
        return out;
    }
    eControlBoxes hitBoxes() const
    {
        switch (hitKind) {
        case eKeptHit::own: return oneBox(unpack(hit));
        case eKeptHit::marks: return selectionBoxes();
        // The bounds' corner equals the control's position here, because measure() refuses a round
        // bar for which it does not.
        case eKeptHit::roundRpm: return roundRpmHitBoxes(bounds[0], bounds[1]);
        default: return {};
        }
    }
    bool hits(int32_t px, int32_t py) const
    {
        if (hitKind == eKeptHit::own) [[likely]]
            return unpack(hit).contains(px, py);
        switch (hitKind) {
        case eKeptHit::marks:
            for (int k = 0; k < selectionCount; k++)
                if (unpack(selection[k]).contains(px, py))
                    return true;
            return false;
        case eKeptHit::roundRpm: return hitsRoundRpm(bounds[0], bounds[1], px, py);
        default: return false;
        }
    }
};
// A field that makes the slot outgrow its line stops the build here.
static_assert(sizeof(eCachedBoxes) == 64);

// On false the output may be partly written, so the caller must not use it.
bool pack(const eControlBox& b, int16_t out[4])
{
    const int32_t v[4] = {b.x, b.y, b.width, b.height};
    for (int k = 0; k < 4; k++) {
        // A coordinate of 40000, for instance, exceeds 32767 and keeps the record out of the
        // cache; its boxes are then computed in 32 bits on each call.
        if (v[k] < INT16_MIN || v[k] > INT16_MAX)
            return false;
        out[k] = int16_t(v[k]);
    }
    return true;
}

// The record's boxes into the slot; false when one does not fit its 16 bits.
bool measure(const eControlRecord& r, eCachedBoxes& c)
{
    const int32_t type = get(r, A::Base_type);
    // The type is kept in one byte, so a larger value cannot be cached.
    if (type < 0 || type > 255)
        return false;
    const int32_t x = get(r, A::Base_posX), y = get(r, A::Base_posY);
    const eControlBox bounds = boundsOf(r, type, x, y);
    eControlBoxes selection;
    eControlBox hit;
    // Type 13 leaves this as it is: its hit areas are the marks' boxes, already stored in
    // selection.
    eKeptHit hitKind = eKeptHit::marks;
    switch (type) {
    case 0: hitKind = eKeptHit::none; break;
    case 6:
        selection = oneBox(eControlBox{});
        hitKind = eKeptHit::none;
        break;
    case 3:
        selection = oneBox(lineBox(r, x, y, eLineUse::marks));
        hit = lineBox(r, x, y, eLineUse::hit);
        hitKind = eKeptHit::own;
        break;
    case 10: {
        const int32_t rpmType = get(r, A::RpmBar_type);
        selection = oneBox(rpmBarBox(r, rpmType, x, y, true));
        if (rpmType <= 2) {
            hit = rpmBarBox(r, rpmType, x, y, false);
            hitKind = eKeptHit::own;
        } else {
            // The box in hit stays unused for this kind, as the four areas are rebuilt on demand.
            hitKind = eKeptHit::roundRpm;
        }
        break;
    }
    case 13: selection = tyreBoxes(r, x, y); break;
    case 14:
        selection = oneBox(colorStripBox(r, x, y));
        hit = selection.box[0];
        hitKind = eKeptHit::own;
        break;
    case 18:
        selection = oneBox(gearBox(r, x, y, true));
        // A gear is marked by the tighter box but clicked anywhere in its bounds.
        hit = bounds;
        hitKind = eKeptHit::own;
        break;
    default:
        selection = oneBox(bounds);
        hit = bounds;
        hitKind = eKeptHit::own;
        break;
    }
    // The round bar's areas are rebuilt from the bounds' corner, which is then (x, y).
    if (hitKind == eKeptHit::roundRpm && (bounds.x != x || bounds.y != y))
        return false;
    if (!pack(bounds, c.bounds) || !pack(hit, c.hit))
        return false;
    // Places past the count are filled with default boxes, so nothing of the slot's former record
    // stays behind.
    for (int k = 0; k < 4; k++)
        if (!pack(k < selection.count ? selection.box[k] : eControlBox{}, c.selection[k]))
            return false;
    // Set only when every box has fitted. The caller adds size, count and address, which make the
    // slot valid.
    c.type = uint8_t(type);
    c.selectionCount = uint8_t(selection.count);
    c.hitKind = hitKind;
    return true;
}

// A page's records lie side by side, so their copies do too: a record's bytes are kept at its
// address modulo copyBytes (records never wrap; the copy has room past its end), and its slot
// is that offset / 8 (records are at least 8 bytes long, so a page's records take distinct
// slots). Copying a record drops every other kept record whose copy it overwrites.
constexpr size_t copyBytes = 16384;
// One slot for every 8 bytes of copy: 16384 / 8 = 2048.
constexpr size_t cacheSlots = copyBytes / 8;

struct eBoxCache {
    eCachedBoxes slots[cacheSlots];
    uint8_t copy[copyBytes + cachedRecordBytes] = {};
};

// Each thread keeps its own (the emulator measures pages too), allocated on first use; until
// then lookups read an empty one (no slot matches: the count starts past 0).
eBoxCache noBoxes;
thread_local const eBoxCache* threadBoxCache = &noBoxes;

// Frees the thread's table at its end, and points lookups back at the empty one.
struct eBoxCacheOwner {
    std::unique_ptr<eBoxCache> cache;
    // The destructor body runs before the member is destroyed, so the pointer has left the table
    // by the time it is freed.
    ~eBoxCacheOwner() { threadBoxCache = &noBoxes; }
};

// The record's kept boxes when its slot holds them, else null.
[[gnu::always_inline]] inline const eCachedBoxes* keptBoxes(const eControlRecord& r)
{
    const eBoxCache* cache = threadBoxCache;
    // One unsigned comparison rejects every size outside 1 to 128: size 0 wraps to 4294967295, a
    // negative size stays huge, and 128 becomes 127 and passes.
    if (uint32_t(r.size) - 1u >= uint32_t(cachedRecordBytes))
        return nullptr;
    // The low 14 bits of the address are the copy offset. An address ending in 0x2348 gives offset
    // 9032 and slot 9032 >> 3 = 1129. Addresses 16384 apart share a slot, so the full address is
    // compared as well.
    const size_t o = reinterpret_cast<uintptr_t>(r.data) & (copyBytes - 1);
    const eCachedBoxes& c = cache->slots[o >> 3];
    // The cheap tests come first and the byte comparison last. That comparison catches a record
    // edited in place, which need not have moved the count.
    if (c.data == r.data && c.size == r.size &&
        c.generation == g_controlMeasuresGeneration.load(std::memory_order_acquire) &&
        std::memcmp(cache->copy + o, r.data, size_t(r.size)) == 0)
        return &c;
    return nullptr;
}

// Measures the record into its slot; null when it cannot be kept (too long, boxes past 16
// bits, or measured from inputs the count does not follow: other metrics, channel units).
[[gnu::noinline]] const eCachedBoxes* keepBoxes(const eControlRecord& r)
{
    if (r.size <= 0 || r.size > cachedRecordBytes || !r.data)
        return nullptr;
    // Read before measuring: a change meanwhile leaves the slot behind the count.
    const uint32_t generation = g_controlMeasuresGeneration.load(std::memory_order_acquire);
    if (!metricsTrackChanges.load(std::memory_order_acquire) || readsChannelUnit(r, get(r, A::Base_type)))
        return nullptr;
    // Destroyed at the end of the thread, and the table with it; a thread that keeps no record
    // does not allocate one.
    thread_local eBoxCacheOwner owner;
    if (!owner.cache) {
        owner.cache = std::make_unique<eBoxCache>();
        threadBoxCache = owner.cache.get();
    }
    eBoxCache& cache = *owner.cache;
    const size_t o = reinterpret_cast<uintptr_t>(r.data) & (copyBytes - 1);
    eCachedBoxes& c = cache.slots[o >> 3];
    // Emptied first, because measure() writes into the slot and may still fail halfway.
    c.data = nullptr;
    if (!measure(r, c))
        return nullptr;
    const size_t end = o + size_t(r.size);
    // A record that starts up to 127 bytes earlier can reach into this one, so the search begins
    // that far back. For o = 200 and size 40, first is 73 >> 3 = 9 and last is 239 >> 3 = 29.
    const size_t first = o >= size_t(cachedRecordBytes) ? (o - size_t(cachedRecordBytes) + 1) >> 3 : 0;
    // The record may run past copyBytes into the spare room, where no slots exist, hence the
    // limit.
    const size_t last = std::min((end - 1) >> 3, cacheSlots - 1);
    for (size_t k = first; k <= last; k++) {
        eCachedBoxes& other = cache.slots[k];
        if (&other == &c || !other.data)
            continue;
        const size_t otherStart = reinterpret_cast<uintptr_t>(other.data) & (copyBytes - 1);
        // Two byte ranges overlap when each starts before the other ends. The other record's copy
        // is about to be overwritten and would no longer match it.
        if (otherStart < end && o < otherStart + other.size)
            other.data = nullptr;
    }
    std::memcpy(cache.copy + o, r.data, size_t(r.size));
    c.size = uint8_t(r.size);
    // The count from before measuring, not the present one, so a change made meanwhile leaves this
    // entry stale.
    c.generation = generation;
    c.data = r.data;
    return &c;
}

[[gnu::always_inline]] inline const eCachedBoxes* boxesOf(const eControlRecord& r)
{
    if (const eCachedBoxes* c = keptBoxes(r))
        return c;
    return keepBoxes(r);
}

} // namespace

const eControlMetrics& controlMetrics() { return *installedMetrics; }
// Null brings back the zero metrics.
void installControlMetrics(const eControlMetrics* metrics)
{
    installedMetrics = metrics ? metrics : &noMetrics;
    metricsTrackChanges.store(installedMetrics->followsMeasuresCount(), std::memory_order_release);
    // Comes after the new metrics are in place: boxes measured with the former ones stop matching,
    // and the next lookup measures afresh.
    noteControlMeasuresChanged();
}

// Example on one line: label 80, digit 10, point 4, space 6, two decimals, minimum value width 50,
// unit 24. The value is max(4 + 10 * 3, 50) = 50, with unit and space 80, and the total is 80 + 6
// + 80 = 166. On two lines the wider of value and label counts, here 80.
eTextExtent getTextExtent(const eControlRecord& r)
{
    const eControlMetrics& m = *installedMetrics;
    const int32_t f = get(r, A::Text_font);
    const eRecordText text = readTextAttribute(r, A::Text_text);
    // The stored text width is a minimum; a longer label widens the box.
    const int32_t label = std::max<int32_t>(int32_t(m.textWidth(f, text.data, text.length)), get(r, A::Text_textWidth));
    eTextExtent e{label, m.fontHeight(f)};
    const int32_t channel = get(r, A::Text_variableChannel);
    if (channel == noValueChannel)
        return e;
    const bool twoLines = get(r, A::Text_twoLines) != 0;
    // The second font applies only with two lines; on one line the value shares the label's font.
    const int32_t vf = twoLines ? get(r, A::Text_secondFont) : f;
    if (twoLines)
        e.height = m.fontHeight(f) + m.fontHeight(vf);
    const int32_t space = m.letterWidth(vf, ' ');
    int32_t v = m.letterWidth(vf, '0');
    const int32_t decimals = get(r, A::Text_decimalPlaces);
    // One digit before the point and one for each decimal: two decimals take the point and three
    // digits.
    if (decimals > 0)
        v = m.letterWidth(vf, '.') + v * (decimals + 1);
    v = std::max(v, get(r, A::Text_variableWidth));
    if (get(r, A::Text_displayUnit) != 0) {
        const eRecordText unit = readTextAttribute(r, A::Text_unit);
        const uint8_t* unitData = unit.data;
        int unitLength = unit.length;
        // The record's own unit goes first; only when it is empty are the metrics asked for the
        // channel's.
        if (unitLength == 0) {
            // The buffers keep their room between calls: this runs on every repaint.
            thread_local std::string unitName;
            thread_local std::vector<std::string> texts;
            m.channelUnit(uint16_t(channel), uint8_t(get(r, A::Text_unitOverride)), unitName, texts);
            if (!texts.empty()) {
                for (const std::string& t : texts)
                    v = std::max<int32_t>(v, int32_t(m.textWidth(vf, reinterpret_cast<const uint8_t*>(t.data()),
                                                               int(std::min<size_t>(t.size(), 16)))));
                // A length of 0 leaves the unit out of the measurement beside such texts.
                unitLength = 0;
            } else {
                unitData = reinterpret_cast<const uint8_t*>(unitName.data());
                unitLength = int(std::min<size_t>(unitName.size(), 255));
            }
        }
        v += int32_t(m.textWidth(vf, unitData, unitLength)) + space;
    }
    e.width = twoLines ? std::max(v, label) : v + space + label;
    return e;
}

eTextExtent getTimerExtent(const eControlRecord& r)
{
    const eControlMetrics& m = *installedMetrics;
    const int32_t f = get(r, A::Timer_font);
    static const uint8_t sample[] = "00:00.00";
    // Measured on a fixed sample of 8 characters, so the box does not change while the time runs.
    return {int32_t(m.textWidth(f, sample, 8)), m.fontHeight(f)};
}

namespace {

// The path taken when no kept boxes match. It tries to keep the record and, if that is refused,
// computes the bounds without the cache.
[[gnu::noinline]] eControlBox measuredBounds(const eControlRecord& r)
{
    if (const eCachedBoxes* c = keepBoxes(r))
        return eCachedBoxes::unpack(c->bounds);
    return boundsOf(r, get(r, A::Base_type), get(r, A::Base_posX), get(r, A::Base_posY));
}

[[gnu::noinline]] eControlBoxes measuredSelection(const eControlRecord& r)
{
    if (const eCachedBoxes* c = keepBoxes(r))
        return c->selectionBoxes();
    return selectionOf(r, get(r, A::Base_type));
}

[[gnu::noinline]] const eDashboardControlNode* measuredHit(const eDashboardControlNode& node, int32_t px, int32_t py)
{
    const eCachedBoxes* c = keepBoxes(node.record);
    const int32_t type = c ? c->type : node.type();
    // An open group is not hit itself: the click goes to its children with unchanged coordinates,
    // and one that meets no child returns null. A closed group is hit as a whole by its bounds.
    if (type == 1 && readAttribute(node.record, A::Group_isOpen) != 0)
        return hitTestControls(node.firstChild, px, py);
    if (c)
        return c->hits(px, py) ? &node : nullptr;
    return hits(node.record, type, px, py) ? &node : nullptr;
}

} // namespace

eControlBox getControlBounds(const eControlRecord& r)
{
    if (const eCachedBoxes* c = keptBoxes(r))
        return eCachedBoxes::unpack(c->bounds);
    return measuredBounds(r);
}

eControlBoxes getSelectionBoxes(const eControlRecord& r)
{
    if (const eCachedBoxes* c = keptBoxes(r))
        return c->selectionBoxes();
    return measuredSelection(r);
}

eControlBoxes getHitBoxes(const eControlRecord& r)
{
    // Null means the record could not be kept, and the code below then chooses the same areas that
    // measure() would have stored.
    if (const eCachedBoxes* c = boxesOf(r))
        return c->hitBoxes();
    const int32_t type = get(r, A::Base_type);
    if (type == 0 || type == 6)
        return {};
    const int32_t x = get(r, A::Base_posX), y = get(r, A::Base_posY);
    switch (type) {
    case 3: return oneBox(lineBox(r, x, y, eLineUse::hit));
    case 10: {
        const int32_t rpmType = get(r, A::RpmBar_type);
        if (rpmType <= 2)
            return oneBox(rpmBarBox(r, rpmType, x, y, false));
        return roundRpmHitBoxes(x, y);
    }
    case 13:
    // Both types are clicked exactly where they are marked.
    case 14: return selectionOf(r, type);
    default: return oneBox(boundsOf(r, type, x, y));
    }
}

// Returns the node, or a descendant when it is an open group, and null on a miss.
const eDashboardControlNode* hitTestControl(const eDashboardControlNode& node, int32_t px, int32_t py)
{
    if (const eCachedBoxes* c = keptBoxes(node.record)) {
        if (c->type == 1 && readAttribute(node.record, A::Group_isOpen) != 0)
            return hitTestControls(node.firstChild, px, py);
        return c->hits(px, py) ? &node : nullptr;
    }
    return measuredHit(node, px, py);
}

const eDashboardControlNode* hitTestControls(const eDashboardControlNode* first, int32_t px, int32_t py)
{
    const eDashboardControlNode* hit = nullptr;
    // The walk does not stop at the first hit: where siblings overlap, the one later in the list
    // wins. An empty list gives null.
    for (const eDashboardControlNode* n = first; n; n = n->next)
        if (const eDashboardControlNode* h = hitTestControl(*n, px, py))
            hit = h;
    return hit;
}
