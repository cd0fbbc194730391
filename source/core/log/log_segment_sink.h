#pragma once
// Where the log loader reports the logs it puts into the sample store: the lap table listens
// (it cuts each log into laps). Without a listener the reports go nowhere.
#include <cstdint>

class eILogSegmentSink {
public:
    virtual ~eILogSegmentSink() = default;
    // Before a log is loaded without appending.
    virtual void clearSegments() = 0;
    // After every load; startTick is the store tick at which the new log's data begins.
    virtual void addLogSegment(int32_t startTick, bool append) = 0;
    // The graph log's recording state; a loaded file clears it.
    virtual void setLiveRecording(bool on) = 0;
};

void setLogSegmentSink(eILogSegmentSink* sink);
eILogSegmentSink* logSegmentSink();
