#pragma once
// The lap table's log segments: one per loaded log file, with the tick it starts at. Not built
// yet: the lap table itself (its rows, reference track and live laps); only what loading a log
// keeps of it.
#include <cstdint>
#include <vector>

class eLapTable {
public:
    struct Segment {
        int32_t startTick = 0;
    };
    void addLogSegment(int32_t startTick, bool append)
    {
        if (!append)
            segments.clear();
        segments.push_back(Segment{startTick});
    }
    void clearSegments() { segments.clear(); }
    const std::vector<Segment>& logSegments() const { return segments; }
    // Laps come from the live log while set.
    bool live = true;

private:
    std::vector<Segment> segments;
};

eLapTable& theLapTable();
