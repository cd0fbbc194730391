// Reference track files: one gzip stream holding a 72-byte header, the points, their step
// lengths, the sections and the sector ends, little-endian as the program keeps them.
#include "model/laptiming/track_model.h"

#include "core/log_file.h"
#include "foundation/configuration.h"
#include "foundation/trace.h"

#include <wx/filename.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr size_t headerBytes = 72;
constexpr size_t pointBytes = 16;
constexpr size_t stepBytes = 8;
constexpr size_t sectionBytes = 24;
// A file never inflates beyond this: far above the largest track (hours of GPS at 25 Hz).
constexpr size_t inflatedLimit = 64u << 20;
// A reference track is one lap: 131,072 points are 87 minutes of GPS at 25 Hz, and a circuit
// has a few dozen sections. Larger counts are refused before anything is laid out or drawn.
constexpr uint64_t maxTrackPoints = uint64_t(1) << 17;
constexpr uint64_t maxTrackSections = 4096;
// A lap of 10,000 km is no track.
constexpr double maxTrackMetres = 1e7;

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putDouble(std::vector<uint8_t>& out, double d)
{
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

double getDouble(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// The whole stream inflated (gzip, or several members), at most the limit; false when it is
// not gzip, broken or too large.
bool inflateAll(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    out.clear();
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(std::min<size_t>(size, UINT32_MAX));
    std::vector<uint8_t> chunk(64 * 1024);
    bool ok = size > 0;
    while (ok) {
        zs.next_out = chunk.data();
        zs.avail_out = uInt(chunk.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t produced = chunk.size() - zs.avail_out;
        if (out.size() + produced > inflatedLimit) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + long(produced));
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0)
                break;
            if (inflateReset(&zs) != Z_OK)
                ok = false;
            continue;
        }
        if (rc != Z_OK || (produced == 0 && zs.avail_in == 0))
            ok = false;
    }
    inflateEnd(&zs);
    return ok;
}

bool finitePosition(double longitude, double latitude)
{
    return std::isfinite(longitude) && std::isfinite(latitude) && std::fabs(longitude) <= 1.8e9 &&
           std::fabs(latitude) <= 0.9e9;
}

void rememberTrackName(const wxString& path)
{
    theConfiguration.referenceTrackName = wxFileName(path).GetFullName();
    theConfiguration.save();
}

} // namespace

std::vector<uint8_t> eTrackModel::serialize() const
{
    std::vector<uint8_t> out;
    out.reserve(headerBytes + points.size() * (pointBytes + stepBytes) + sections.size() * sectionBytes + 4 +
                4 * sectorEnds.size());
    put32(out, trackFileMagic);
    put32(out, trackFileVersion);
    put32(out, uint32_t(sections.size()));
    put32(out, uint32_t(points.size()));
    for (double d : {startLongitude, startLatitude, centreX, centreY, width, height, totalLength})
        putDouble(out, d);
    for (const eTrackPoint& p : points) {
        putDouble(out, p.longitude);
        putDouble(out, p.latitude);
    }
    for (size_t i = 0; i < points.size(); ++i)
        putDouble(out, i < stepLengths.size() ? stepLengths[i] : 0.0);
    for (const eTrackSection& s : sections) {
        put32(out, uint32_t(s.start));
        put32(out, uint32_t(s.end));
        putDouble(out, s.length);
        out.push_back(uint8_t(s.kind));
        out.insert(out.end(), 7, 0);  // reserved
    }
    // The sector ends only when there are any (a reader takes a missing count as three sectors).
    if (!sectorEnds.empty()) {
        put32(out, uint32_t(sectorEnds.size()));
        for (uint32_t e : sectorEnds)
            put32(out, e);
    }
    return out;
}

bool eTrackModel::parse(const std::vector<uint8_t>& bytes, bool)
{
    if (bytes.size() < headerBytes)
        return false;
    const uint8_t* p = bytes.data();
    if (get32(p) != trackFileMagic || get32(p + 4) != trackFileVersion)
        return false;
    const uint64_t sectionCount = get32(p + 8);
    const uint64_t pointCount = get32(p + 12);
    if (pointCount > maxTrackPoints || sectionCount > maxTrackSections)
        return false;
    // Every count is checked against the bytes there are before anything is read or kept.
    const uint64_t listsEnd = headerBytes + pointCount * (pointBytes + stepBytes) + sectionCount * sectionBytes;
    if (listsEnd > bytes.size())
        return false;
    eTrackModel next;
    next.startLongitude = getDouble(p + 16);
    next.startLatitude = getDouble(p + 24);
    next.centreX = getDouble(p + 32);
    next.centreY = getDouble(p + 40);
    next.width = getDouble(p + 48);
    next.height = getDouble(p + 56);
    next.totalLength = getDouble(p + 64);
    // The header's values are shown and scale the drawing: finite, and the length a real one.
    if (!finitePosition(next.startLongitude, next.startLatitude) || !std::isfinite(next.centreX) ||
        !std::isfinite(next.centreY) || !std::isfinite(next.width) || !std::isfinite(next.height) ||
        !(next.totalLength >= 0 && next.totalLength <= maxTrackMetres))
        return false;
    size_t at = headerBytes;
    next.points.reserve(size_t(pointCount));
    for (uint64_t i = 0; i < pointCount; ++i, at += pointBytes) {
        const eTrackPoint point{getDouble(p + at), getDouble(p + at + 8)};
        if (!finitePosition(point.longitude, point.latitude))
            return false;
        next.points.push_back(point);
    }
    next.stepLengths.reserve(size_t(pointCount));
    for (uint64_t i = 0; i < pointCount; ++i, at += stepBytes) {
        const double step = getDouble(p + at);
        if (!std::isfinite(step))
            return false;
        next.stepLengths.push_back(step);
    }
    int64_t expectedStart = 0;
    for (uint64_t i = 0; i < sectionCount; ++i, at += sectionBytes) {
        eTrackSection s;
        s.start = int32_t(get32(p + at));
        s.end = int32_t(get32(p + at + 4));
        s.length = getDouble(p + at + 8);
        const uint8_t kind = p[at + 16];
        // Sections follow each other without gaps inside the points.
        if (s.start != expectedStart || s.end < s.start || uint64_t(s.end) > pointCount || kind > 2 ||
            !std::isfinite(s.length))
            return false;
        s.kind = eSectionKind(kind);
        expectedStart = s.end;
        next.sections.push_back(s);
    }
    if (at == bytes.size()) {
        next.divideIntoSectors(3);  // a file that ends after the sections
    } else {
        if (bytes.size() - at < 4)
            return false;
        const uint64_t ends = get32(p + at);
        at += 4;
        if (ends > sectionCount || ends * 4 > bytes.size() - at)
            return false;
        for (uint64_t i = 0; i < ends; ++i, at += 4) {
            const uint32_t e = get32(p + at);
            if (e >= sectionCount || (!next.sectorEnds.empty() && e <= next.sectorEnds.back()))
                return false;
            next.sectorEnds.push_back(e);
        }
        if (!next.sectorEnds.empty() && next.sectorEnds.back() != sectionCount - 1)
            return false;
        if (next.sectorEnds.empty() && sectionCount > 0)
            next.divideIntoSectors(3);
    }
    // The wizard's last values and the selection are not the file's.
    next.referenceLap = referenceLap;
    next.cornerLateralG = cornerLateralG;
    next.minStraightLength = minStraightLength;
    next.selectedSection = next.sectionCount();
    next.selectedSector = next.sectorCount();
    *this = std::move(next);
    return true;
}

bool eTrackModel::loadFromBytes(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!inflateAll(data, size, bytes))
        return false;
    if (!parse(bytes, false))
        return false;
    resetPalette();
    return true;
}

bool eTrackModel::load(const wxString& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(pathToNative(path).c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    // Read whole, at most what could inflate within the limit.
    std::vector<uint8_t> raw;
    uint8_t buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (raw.size() + n > inflatedLimit)
            return false;
        raw.insert(raw.end(), buffer, buffer + n);
    }
    if (!loadFromBytes(raw.data(), raw.size())) {
        tracePrintf("reference track '%s' not loaded\n", (const char*)path.utf8_str());
        return false;
    }
    rememberTrackName(path);
    return true;
}

bool eTrackModel::save(const wxString& path)
{
    const std::vector<uint8_t> bytes = serialize();
    eAtomicFileWriter writer;
    if (!writer.open(path))
        return false;
    bool ok;
    {
        eGzipWriter gz(writer);
        ok = gz.isReady() && gz.write(bytes.data(), bytes.size()) && gz.finish();
    }
    if (!ok) {
        writer.abandon();
        return false;
    }
    if (writer.commit() != eSaveResult::ok)
        return false;
    rememberTrackName(path);
    return true;
}
