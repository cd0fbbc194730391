// The reference track: building it from a logged lap, its sections and sectors, colours.
#include "model/laptiming/track_model.h"

#include "model/laptiming/lap_table.h"
#include "core/log/log_channel_reader.h"
#include "foundation/prompt.h"
#include "foundation/product.h"

#include <algorithm>
#include <array>

// Builds the reference track from one logged lap, edits its sections and sectors, and supplies
// their colours and some lap channel queries. Points and step lengths are parallel lists with one
// entry per kept 40 ms step. Sections are half-open ranges of point indexes that follow each other
// without gaps, and a sector is stored as the index of its last section, in ascending order. The
// editing methods keep these lists in step: changed sections get their length summed again from
// the step lengths, and removing or splitting a section shifts the sector ends behind it.
int trackDebugEvents = 0;

eTrackModel& theTrackModel()
{
    static eTrackModel model;
    return model;
}

eTrackModel::eTrackModel() { resetPalette(); }

void eTrackModel::resetPalette()
{
    sectorPalette = {wxColour(68, 109, 246), wxColour(255, 119, 0), wxColour(132, 245, 61), wxColour(27, 231, 255),
                     wxColour(240, 45, 58),  wxColour(242, 242, 48), wxColour(114, 9, 183), wxColour(163, 0, 0)};
}

// Empties the lists only; the start position, the total length and the palette keep their values.
void eTrackModel::releaseLists()
{
    sections.clear();
    points.clear();
    stepLengths.clear();
    sectorEnds.clear();
    debugPoints.clear();
}

namespace {

// A stretch of the lap in log steps, not point indexes. The start can be negative, because cuts
// are placed 25 steps back from where they are noticed.
struct eRawSection {
    int32_t from;
    int32_t to;  // one past
    eSectionKind kind;
};

int32_t channelCode(const wxString& name)
{
    // The layout's lookup is a callable that may be unset, and calling it then would fail.
    const auto& find = theLogStore.layout().findChannel;
    return find ? find(name) : logNoChannel;
}

} // namespace

// Works in two passes: the first cuts the lap into turns and straights by lateral acceleration,
// the second turns these cuts into averaged points and sections. Then the track gets three sectors
// and loses its short straights. Returns false when a channel has no data or no cut was found.
bool eTrackModel::buildFromLog(int32_t lapNumber, float cornerThreshold, float minimumStraight)
{
    resetPalette();
    eLogChannelReader speed(theLogStore), accY(theLogStore), lap(theLogStore), lon(theLogStore), lat(theLogStore);
    speed.attachByName("gps.speed", 0);
    accY.attachByName("gps.accY", 0);
    lap.attachByName("zdx.track.lap", 0);
    lon.attachByName("gps.longitude", 0);
    lat.attachByName("gps.latitude", 0);

    // The lateral acceleration: the GPS one when the first log has any, else the device's.
    bool useAccY = false;
    const auto& segments = theLapTable().getSegments();
    if (!segments.empty() && accY.hasData()) {
        const int32_t end = int32_t(std::min<uint32_t>(segments.front().endTime, INT32_MAX));
        // A single value other than 0 within the first log is enough to choose the GPS channel,
        // and the scan stops there.
        for (int32_t i = 0; i < end && !useAccY; ++i)
            useAccY = accY.getValueAt(i) != 0;
    }
    eLogChannelReader latG(theLogStore);
    // Scales the raw GPS values: 150 becomes 1.5. The device's channel takes its divider from the
    // store layout instead, or 1 when the layout gives none or one that is not positive.
    float factor = 0.01f;
    if (!useAccY) {
        latG.attachByName("zdx.latG", 0);
        const uint16_t code = uint16_t(channelCode("zdx.latG"));
        const auto& scaleOf = theLogStore.layout().scale;
        const int32_t divider = code < logStoreChannelCount && scaleOf ? scaleOf(code).divider : 1;
        factor = 1.0f / float(divider > 0 ? divider : 1);
    }
    eLogChannelReader& acc = useAccY ? accY : latG;
    // Checked before any list is touched, so a refused build leaves the present track's points and
    // sections as they are.
    if (!acc.hasData() || !lap.hasData() || !speed.hasData() || !lon.hasData() || !lat.hasData()) {
        thePrompt().messageBox("Following channels are necessary to generate reference track:\n"
                               "-zdx.track.lap\n-gps.longitude\n-gps.latitude\n-gps.speed\n-gps.accY or zdx.latG\n",
                               productTitle, wxOK | wxICON_WARNING, nullptr);
        return false;
    }

    // First pass: the lap cut where the mean lateral acceleration of the last 50 steps (2 s)
    // changes its side; each cut lies 25 steps back, in the middle of the window.
    std::array<float, 50> window{};
    size_t w = 0;
    eSectionKind previousKind = eSectionKind::straight;
    int32_t boundary = 0;
    std::vector<eRawSection> raw;
    const int32_t accEnd = acc.getEndTime();
    const uint32_t wanted = uint32_t(lapNumber);
    for (int32_t i = 0; i < accEnd; ++i) {
        const uint32_t lapValue = uint32_t(lap.getValueAt(i));
        const float a = float(acc.getValueAt(i)) * factor;
        if (lapValue < wanted) {
            // Moves along until the wanted lap begins, so the first section starts at the last
            // step before it, or at 0 when the log begins inside that lap.
            boundary = i;
            continue;
        }
        // A ring of the last 50 values, filled from the wanted lap on. It starts with zeros, so
        // the mean is damped during the lap's first two seconds.
        window[w] = a;
        w = (w + 1) % window.size();
        float sum = 0;
        for (float v : window)
            sum += v;
        const float mean = sum / float(window.size());
        // A mean exactly at the threshold still counts as straight.
        const eSectionKind kind = mean > cornerThreshold    ? eSectionKind::turnRight
                                  : mean < -cornerThreshold ? eSectionKind::turnLeft
                                                            : eSectionKind::straight;
        // The first step after the wanted lap closes the open section even if its kind has not
        // changed; otherwise the lap's last stretch would be lost.
        if (kind != previousKind || lapValue > wanted) {
            raw.push_back(eRawSection{boundary, i - 25, previousKind});
            boundary = i - 25;
            previousKind = kind;
            if (lapValue > wanted)
                break;
        }
    }

    // Without any cut the earlier points, sections and start position stay in place.
    if (!raw.empty()) {
        // Second pass: the points of each raw section, averaged over 15 steps.
        points.clear();
        sections.clear();
        stepLengths.clear();
        double total = 0;
        // The closing cut was also set 25 steps back, though the lap runs on to the step that
        // ended it. If that was step 1000, the end moves from 975 to 1001, one past it.
        raw.back().to += 26;
        for (const eRawSection& r : raw) {
            eTrackSection section;
            // Counted in points, not log steps: steps without a position are left out, so the two
            // numberings drift apart.
            section.start = sections.empty() ? 0 : sections.back().end;
            section.kind = r.kind;
            double sum = 0;
            int32_t appended = 0;
            for (int32_t j = std::max(r.from, 0); j < r.to; ++j) {
                double x = 0, y = 0;
                // The first steps have no full 15-step window behind them and take their position
                // unaveraged.
                if (j <= 15) {
                    x = lon.getValueAt(j);
                    y = lat.getValueAt(j);
                } else {
                    int n = 0;
                    for (int32_t k = j - 14; k <= j; ++k) {
                        const int32_t kx = lon.getValueAt(k), ky = lat.getValueAt(k);
                        // A zero coordinate is treated as no position and left out of the mean,
                        // which it would otherwise pull far off the track.
                        if (kx != 0 && ky != 0) {
                            x += kx;
                            y += ky;
                            ++n;
                        }
                    }
                    if (n > 0) {
                        x /= n;
                        y /= n;
                    }
                }
                // No usable position: neither a point nor a step length is added, which keeps the
                // two lists the same size.
                if (x == 0 || y == 0)
                    continue;
                points.push_back(eTrackPoint{x, y});
                // The distance covered in one step of 1/25 s. A speed value of 5000 gives 200, and
                // the sum divided by 100 is in metres, so this step is 2 m.
                const double step = speed.getValueAt(j) / 25.0;
                stepLengths.push_back(step);
                sum += step;
                ++appended;
            }
            section.end = section.start + appended;
            section.length = sum / 100.0;
            sections.push_back(section);
            total += section.length;
        }
        startLongitude = lon.getValueAt(std::max(raw.front().from, 0));
        startLatitude = lat.getValueAt(std::max(raw.front().from, 0));
        totalLength = total;
    }
    // The sectors come before the short straights are removed, so removeSection has to carry their
    // ends along and the sectors may end up with uneven section counts.
    divideIntoSectors(3);
    for (int32_t s = 0; s < sectionCount();) {
        // The index stays after a removal, because the section that moved into this place has to
        // be tested as well.
        if (sections[size_t(s)].kind == eSectionKind::straight &&
            float(sections[size_t(s)].length) < minimumStraight)
            removeSection(s);
        else
            ++s;
    }
    return !raw.empty();
}

// ---- sections and sectors -------------------------------------------------------------------

double eTrackModel::getSectionLength(int32_t section) const
{
    if (section < 0 || section >= sectionCount())
        return 0;
    const eTrackSection& s = sections[size_t(section)];
    double sum = 0;
    const int32_t end = std::min<int32_t>(s.end, int32_t(stepLengths.size()));
    for (int32_t p = std::max(s.start, 0); p < end; ++p)
        sum += stepLengths[size_t(p)];
    return sum * 0.01;
}

double eTrackModel::getSectorLength(int32_t sector) const
{
    if (sector < 0 || sector >= sectorCount())
        return 0;
    // A sector begins right after the previous sector's last section: with ends 2, 5, 9 sector 1
    // covers sections 3 to 5.
    const int32_t first = sector == 0 ? 0 : int32_t(sectorEnds[size_t(sector) - 1]) + 1;
    double sum = 0;
    for (int32_t s = first; s <= int32_t(sectorEnds[size_t(sector)]); ++s)
        sum += getSectionLength(s);
    return sum;
}

// The 0 for a missing sector looks like a sector that ends at section 0, so callers check the
// sector number first if the difference matters.
int32_t eTrackModel::getSectorEnd(int32_t sector) const
{
    return sector >= 0 && sector < sectorCount() ? int32_t(sectorEnds[size_t(sector)]) : 0;
}

// The ends ascend, so the first one not below the section belongs to its sector. A section past
// the last end gives 0.
int32_t eTrackModel::getSectorOfSection(int32_t section) const
{
    for (int32_t i = 0; i < sectorCount(); ++i)
        if (int32_t(sectorEnds[size_t(i)]) >= section)
            return i;
    return 0;
}

void eTrackModel::divideIntoSectors(int32_t n)
{
    sectorEnds.clear();
    const int32_t count = sectionCount();
    if (count == 0 || n <= 0)
        return;  // no sections: no sectors
    // Ten sections in three sectors give q = 3 and the ends 2, 5, 9, the last sector taking the
    // remainder. With fewer sections than sectors q is 0 and one sector holds them all.
    const int32_t q = count / n;
    for (int32_t i = 1; i < n; ++i)
        if (q != 0)
            sectorEnds.push_back(uint32_t(i * q - 1));
    sectorEnds.push_back(uint32_t(count - 1));
}

// Sections behind the new end pass to the next sector: with ends 1, 3, 5 a new end at 2 gives 1,
// 2, 5. In the last sector there is no next one, so a sector is added: an end at 4 gives 1, 3, 4,
// 5. The last section is refused, as it is an end already.
void eTrackModel::setSectorEnd(int32_t section)
{
    if (section < 0 || section >= sectionCount() - 1 || sectorEnds.empty())
        return;
    const size_t i = size_t(getSectorOfSection(section));
    const bool wasLast = i + 1 == sectorEnds.size();
    sectorEnds[i] = uint32_t(section);
    if (wasLast)
        sectorEnds.push_back(uint32_t(sectionCount() - 1));
}

// Moves the end of the sector before: with ends 1, 3, 5 a start at 3 gives 2, 3, 5. The first
// sector has none before it, so a start at 1 inserts a new end 0. Section 0 is refused because it
// starts the track anyway.
void eTrackModel::setSectorStart(int32_t section)
{
    if (section <= 0 || section >= sectionCount() || sectorEnds.empty())
        return;
    const size_t i = size_t(getSectorOfSection(section));
    if (i > 0)
        sectorEnds[i - 1] = uint32_t(section - 1);
    else
        sectorEnds.insert(sectorEnds.begin(), uint32_t(section - 1));
}

void eTrackModel::addSectorEnd(int32_t section)
{
    if (section < 0 || section >= sectionCount())
        return;
    // The search finds the place that keeps the ends ascending, and an end already there is not
    // entered twice.
    const auto at = std::lower_bound(sectorEnds.begin(), sectorEnds.end(), uint32_t(section));
    if (at != sectorEnds.end() && *at == uint32_t(section))
        return;
    sectorEnds.insert(at, uint32_t(section));
}

void eTrackModel::removeSectorEnd(int32_t sector)
{
    if (sectorEnds.size() <= 1 || sector < 0 || sector >= sectorCount())
        return;
    // Removing an end joins the sector with the next one. The last sector joins the previous one
    // instead, since its own end has to stay at the last section: ends 1, 3, 5 become 1, 5.
    if (sector == sectorCount() - 1)
        sectorEnds.erase(sectorEnds.begin() + sector - 1);
    else
        sectorEnds.erase(sectorEnds.begin() + sector);
}

// The points stay; a neighbour takes over the removed range and keeps its own kind. That is the
// next section, or the previous one when the last section goes. Afterwards s is the index of the
// section that grew.
void eTrackModel::removeSection(int32_t section)
{
    const int32_t count = sectionCount();
    if (section < 0 || section >= count)
        return;
    int32_t s = section;
    if (s == 0) {
        sections.erase(sections.begin());
        if (!sections.empty())
            sections.front().start = 0;
    } else if (s == count - 1) {
        sections[size_t(s) - 1].end = sections[size_t(s)].end;
        sections.erase(sections.begin() + s);
        s = s - 1;
    } else {
        sections.erase(sections.begin() + s);
        sections[size_t(s)].start = sections[size_t(s) - 1].end;
    }
    // The stored length has to include the range just taken over, since the loops that drop short
    // straights compare it.
    if (s < sectionCount())
        sections[size_t(s)].length = getSectionLength(s);
    if (sections.empty()) {
        sectorEnds.clear();
        return;
    }
    // The sector ends follow: a sector left without sections goes, the later ends move down.
    size_t i = 0;
    while (i < sectorEnds.size() && int32_t(sectorEnds[i]) < s)
        ++i;
    if (i == sectorEnds.size())
        return;
    const uint32_t first = i == 0 ? 0 : sectorEnds[i - 1] + 1;
    // The sector held just the one section and goes with it. With ends 1, 2, 5, removing section 2
    // leaves 1, 5, and the step below lowers this to 1, 4 for the five remaining sections.
    if (first == sectorEnds[i] && sectorEnds.size() > 1) {
        if (i + 1 == sectorEnds.size()) {
            sectorEnds.erase(sectorEnds.begin() + long(i) - 1);
            --i;
        } else {
            sectorEnds.erase(sectorEnds.begin() + long(i));
        }
    }
    for (size_t k = i; k < sectorEnds.size(); ++k)
        if (sectorEnds[k] > 0)
            --sectorEnds[k];
    // The last sector always ends at the last section.
    if (!sectorEnds.empty())
        sectorEnds.back() = uint32_t(sectionCount() - 1);
}

void eTrackModel::mergeShortStraights(double minimumLength)
{
    // A straight that absorbed a removed one is tested with its new length, so two short
    // neighbours can together reach the minimum and stay.
    for (int32_t s = 0; s < sectionCount();) {
        if (sections[size_t(s)].kind == eSectionKind::straight && sections[size_t(s)].length < minimumLength)
            removeSection(s);
        else
            ++s;
    }
}

// Moves the border to the next section, so the two together keep their points and length. The last
// section has no next one and moves its start instead. A track with a single section stays
// unchanged.
void eTrackModel::setSectionLength(int32_t section, double metres)
{
    const int32_t count = sectionCount();
    if (section < 0 || section >= count)
        return;
    if (section < count - 1) {
        eTrackSection& s = sections[size_t(section)];
        eTrackSection& next = sections[size_t(section) + 1];
        double sum = 0;
        int32_t p = s.start;
        while (p < next.end && p < int32_t(stepLengths.size())) {
            sum += stepLengths[size_t(p)];
            if (sum * 0.01 >= metres)
                break;
            ++p;
        }
        // The point that reaches the length belongs to this section: 10 m with steps of 200 from
        // point 0 stops at p = 4 and puts the border at 5. A length beyond both sections stops at
        // the end of the next one.
        const int32_t boundary = std::min(p + 1, next.end);
        s.end = boundary;
        next.start = boundary;
        s.length = getSectionLength(section);
        next.length = getSectionLength(section + 1);
    } else if (section > 0) {
        eTrackSection& s = sections[size_t(section)];
        eTrackSection& previous = sections[size_t(section) - 1];
        double sum = 0;
        // Walks back from the last point: 10 m with steps of 200 and an end at 100 stops at p =
        // 95, which becomes the start.
        int32_t p = std::min<int32_t>(s.end, int32_t(stepLengths.size())) - 1;
        while (p > previous.start) {
            sum += stepLengths[size_t(p)];
            if (sum * 0.01 >= metres)
                break;
            --p;
        }
        // Leaves at least one point to the previous section, however large the wanted length is.
        s.start = std::max(p, previous.start + 1);
        previous.end = s.start;
        s.length = getSectionLength(section);
        previous.length = getSectionLength(section - 1);
    }
}

void eTrackModel::splitSection(int32_t section)
{
    if (section < 0 || section >= sectionCount())
        return;
    eTrackSection copy = sections[size_t(section)];
    // Halves the points, not the metres: a section from 10 to 21 is cut at 15. Both halves keep
    // the kind.
    const int32_t middle = copy.start + (copy.end - copy.start) / 2;
    sections[size_t(section)].end = middle;
    copy.start = middle;
    sections.insert(sections.begin() + section + 1, copy);
    sections[size_t(section)].length = getSectionLength(section);
    sections[size_t(section) + 1].length = getSectionLength(section + 1);
    // Ends at or behind the split section move up by one, so both halves stay in the same sector:
    // splitting section 1 turns ends 1, 4 into 2, 5.
    for (uint32_t& end : sectorEnds)
        if (int32_t(end) >= section)
            ++end;
}

// ---- colours ----------------------------------------------------------------------------------

wxColour eTrackModel::getSectorColour(int32_t sector) const
{
    // An empty palette would make the modulo below divide by zero.
    if (sectorPalette.empty() || sector < 0)
        return wxColour(0, 0, 0);
    const size_t n = sectorPalette.size();
    // Both terms of the palette index wrap: sector 15 takes entry (7 + 1) mod 8.
    return sectorPalette[(size_t(sector) % n + (size_t(sector) / n) % n) % n];
}

wxColour eTrackModel::sectionKindColour(eSectionKind kind)
{
    switch (kind) {
    case eSectionKind::turnRight: return wxColour(255, 222, 173);
    case eSectionKind::turnLeft: return wxColour(173, 216, 230);
    default: return wxColour(230, 230, 230);
    }
}

wxColour eTrackModel::darkerColour(const wxColour& c)
{
    return wxColour(uint8_t(c.Red() * 0.8), uint8_t(c.Green() * 0.8), uint8_t(c.Blue() * 0.8), 255);
}

wxColour eTrackModel::brighterColour(const wxColour& c)
{
    // Limited before the conversion: 200 * 1.4 = 280 does not fit into a byte and has to become
    // 255.
    const auto up = [](unsigned char v) { return uint8_t(std::min(255.0, v * 1.4)); };
    return wxColour(up(c.Red()), up(c.Green()), up(c.Blue()), 255);
}

// ---- the lap channel --------------------------------------------------------------------------

int32_t eTrackModel::getLapChannelMinimum() const
{
    eLogChannelReader lap(theLogStore);
    lap.attachByName("zdx.track.lap", 0);
    return lap.hasData() ? lap.getMinMax().first : 0;
}

// Takes the span over the whole store, not log by log as the lap table does. The lowest and the
// highest lap count as incomplete: values from 0 to 5 give 4 laps.
int32_t eTrackModel::getLapChannelLapCount() const
{
    eLogChannelReader lap(theLogStore);
    lap.attachByName("zdx.track.lap", 0);
    if (!lap.hasData())
        return 0;
    const auto [low, high] = lap.getMinMax();
    const int64_t laps = int64_t(high) - low - 1;
    return laps > 0 ? int32_t(laps) : 0;
}

int32_t eTrackModel::channelEndTime(const wxString& channel) const
{
    eLogChannelReader r(theLogStore);
    r.attachByName(channel, 0);
    return r.getEndTime();
}

// Attaches a new reader for this one value, so a caller that walks through many steps does better
// with a reader of its own.
int32_t eTrackModel::channelValueAt(const wxString& channel, int32_t step, int32_t defaultValue) const
{
    eLogChannelReader r(theLogStore);
    r.attachByName(channel, defaultValue);
    return r.getValueAt(step);
}
