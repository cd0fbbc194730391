#pragma once
// The reference track: the GPS trace of one lap cut into sections (straights and turns) that
// are grouped into sectors; built from a logged lap, edited, kept in ".zdxreftrack" files, and
// the source of every lap's split times. GUI thread only.
#include "foundation/number_functions.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class eLapTable;
class eLogStore;

// Raw GPS units (1e-7 degree), averaged: fractions occur.
struct eTrackPoint {
    double longitude = 0;
    double latitude = 0;
};

enum class eSectionKind : uint8_t { straight = 0, turnRight = 1, turnLeft = 2 };

struct eTrackSection {
    int32_t start = 0;  // first point
    int32_t end = 0;    // one past the last point
    double length = 0;  // metres
    eSectionKind kind = eSectionKind::straight;
};

struct eTrackDebugPoint {
    Vec3 position;
    wxColour colour;
};

// A reference track file: magic, version 2.
constexpr uint32_t trackFileMagic = 0xAABB1234u;
constexpr uint32_t trackFileVersion = 2;

class eTrackModel {
public:
    eTrackModel();

    // Building and storing.
    bool buildFromLog(int32_t lapNumber, float cornerThreshold, float minimumStraight);
    // Reads a file into a scratch model and takes it only when it is whole; false (nothing
    // changed) for a file that cannot be read, is foreign, of another version or broken.
    bool load(const wxString& path);
    // The same from bytes as the file holds them (gzip), for tests and the fuzzer.
    bool loadFromBytes(const uint8_t* data, size_t size);
    // Writes through a temporary file; false when it could not be written (old file kept).
    bool save(const wxString& path);

    // Lap timing: one cumulative split per section (unknownSplit where not measured).
    void computeLapSplits(int32_t lapNumber, std::vector<uint32_t>& out);
    int32_t findLapSearchStart(int32_t lapNumber) const;
    // While on (a lap table rebuild), each log segment's first step of every lap counter value
    // is kept, found in one pass: finding a lap's start is one look-up instead of a scan from
    // the segment's start for every lap. Off forgets them (the log may grow).
    void indexLapStarts(bool on);
    // A crossing of the line through split point P across the travel; fraction how far back
    // from the newest position it was crossed, in parts of the last movement. along holds
    // the point's along-track distance from the test before, one per line watched.
    bool crossesLine(const Vec3& point, double& fraction, float speedKmh, double& along);

    // Sections and sectors (callers pass valid indices).
    double getSectionLength(int32_t section) const;
    double getSectorLength(int32_t sector) const;
    int32_t getSectorEnd(int32_t sector) const;
    int32_t getSectorOfSection(int32_t section) const;
    void divideIntoSectors(int32_t n);
    void setSectorEnd(int32_t section);
    void setSectorStart(int32_t section);
    void addSectorEnd(int32_t section);
    void removeSectorEnd(int32_t sector);
    void removeSection(int32_t section);
    void mergeShortStraights(double minimumLength);
    void setSectionLength(int32_t section, double metres);
    void splitSection(int32_t section);

    wxColour getSectorColour(int32_t sector) const;
    static wxColour sectionKindColour(eSectionKind kind);
    static wxColour darkerColour(const wxColour& c);
    static wxColour brighterColour(const wxColour& c);

    int32_t getLapChannelMinimum() const;
    int32_t getLapChannelLapCount() const;
    int32_t channelEndTime(const wxString& channel) const;
    int32_t channelValueAt(const wxString& channel, int32_t step, int32_t defaultValue) const;

    void copyFrom(const eTrackModel& other) { *this = other; }
    void releaseLists();

    int32_t sectionCount() const { return int32_t(sections.size()); }
    int32_t sectorCount() const { return int32_t(sectorEnds.size()); }
    bool hasPoints() const { return !points.empty(); }
    // Timed only with points and sections.
    bool canTime() const { return !points.empty() && !sections.empty(); }

    // What the file holds.
    double startLongitude = 0, startLatitude = 0;
    double centreX = 0, centreY = 0, width = 0, height = 0;
    double totalLength = 0;
    std::vector<eTrackSection> sections;
    std::vector<eTrackPoint> points;
    std::vector<double> stepLengths;  // centimetres per 40 ms step at each point
    std::vector<uint32_t> sectorEnds;  // each sector's last section, ascending

    int32_t selectedSection = 0;  // == sectionCount(): none
    int32_t selectedSector = 0;
    std::vector<eTrackDebugPoint> debugPoints;
    std::vector<wxColour> sectorPalette;
    // What the reference track wizard used last; not stored in files.
    int32_t referenceLap = -1;
    float cornerLateralG = 0.3f;
    float minStraightLength = 80.0f;

    // The bytes of the file (before compression).
    std::vector<uint8_t> serialize() const;

private:
    void resetPalette();
    Vec3 splitPointOf(int32_t pointIndex) const;
    // The unit direction of the last movements held in the ring.
    Vec3 travelDirection() const;
    bool crossesLineAlong(const Vec3& dir, const Vec3& point, double& fraction, float speedKmh, double& along);
    // The rest of the test once the point is passed along the travel.
    bool crossingAt(const Vec3& dir, const Vec3& point, double& fraction, float speedKmh);
    bool parse(const std::vector<uint8_t>& bytes, bool streamEndedAfterSections);

    // One 40 ms step of the log as the split search sees it.
    struct eStepPosition {
        Vec3 position;
        bool known = false;  // both coordinates logged (non-zero)
    };
    // The log's positions during a rebuild, converted once, as the laps walk forward.
    struct eStepWindow;

    // Working state of the split computation.
    bool lapStartsIndexed = false;
    std::shared_ptr<eStepWindow> stepWindow;  // while indexed
    mutable std::map<size_t, std::unordered_map<int64_t, int32_t>> lapStarts;
    Vec3 ring[5];
    int ringHead = 0;
    bool ringReady = false;
};

eTrackModel& theTrackModel();
// Counts the crossing tests whose fraction fell outside 0..2.
extern int trackDebugEvents;
