#pragma once
// The engine trigger capture a device records: 512 records of two big-endian words (pulse
// width W in bits 31..10 of the first; time D in bits 31..10 and the code in bits 9..0 of the
// second), ticks of 1/64000 ms. Code 0 records carry the period since the previous primary
// edge and move the time base; every other record is timed from the last primary edge.
// Decoding keeps no state between passes; the download goes through the transport, one
// exchange under the adapter lock at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class eCommunication;
class eTransport;

constexpr int scopeRecordCount = 512;
constexpr int scopeCaptureBytes = scopeRecordCount * 8;
constexpr double scopeTicksPerMs = 64000.0;
constexpr int scopeProgressRange = 1024;

struct eScopeRecordFields {
    uint32_t width = 0;  // W, 22 bits
    uint32_t ticks = 0;  // D, 22 bits
    uint16_t code = 0;   // 10 bits
};
eScopeRecordFields scopeRecordAt(const uint8_t* block, int index);

// Event kinds with their stacking numbers.
enum class eScopeEventKind : uint8_t { tdc = 0, ign = 1, inj = 2, knck = 3, pump = 4 };
constexpr int scopeEventKinds = 5;
// The first set of bit 5 PUMP, bit 7 KNCK, bit 4 INJ, bit 8 TDC; none: IGN.
eScopeEventKind scopeEventKindOf(uint16_t code);
const char* scopeEventKindName(eScopeEventKind kind);

struct eScopePulse {
    double startMs = 0;
    double endMs = 0;
};
// A run of teeth between two gaps, shown at the end of the pulse before the gap (none: the
// row's left edge) and drawn before pulse number beforePulse.
struct eScopeToothCount {
    int count = 0;
    bool afterPulse = false;
    double atMs = 0;
    size_t beforePulse = 0;
};
struct eScopeEvent {
    eScopeEventKind kind = eScopeEventKind::ign;
    int number = 0;         // as shown: the code's bits 0-3 plus one
    bool hasStart = false;  // false: it opens at the view's left edge
    double startMs = 0;
    double endMs = 0;
    std::string label;  // kind name and number, e.g. "INJ2"
};
struct eScopeTrace {
    std::vector<eScopePulse> pulses;
    std::vector<eScopeToothCount> counts;
    std::vector<eScopeEvent> events;  // row 5 only, in the order they close
    std::vector<double> bases;        // the time base after each move
};
// One display row's pass: rows 0-4 the channels PRIMARY to CAM#4, row 5 EVENTS (channel 5's
// trigger records and the event records).
eScopeTrace decodeScopeRow(const uint8_t* block, int row);
// Sum of D over the code-0 records, in milliseconds.
double scopeCaptureLengthMs(const uint8_t* block);
// Time bases (from a trace's bases) between the smaller and the larger of a and b, both included.
int countScopeEdges(const std::vector<double>& bases, double a, double b);

enum class eScopeDownloadResult { ok, notConnected, failed };
// Progress from the 4B reply, clamped to 0..scopeProgressRange; returns false to stop polling.
using eScopeProgress = std::function<bool(int progress)>;
// Starts a capture (item AA), polls its state (buffer 4B) while the device reports it busy
// and the progress goes on, then fetches the block (buffer 4A) whatever ended the polling.
// Each exchange takes the adapter lock by itself: none is held while progress runs. On
// success the block and the header (with the five flag bytes) are replaced and scopeValid
// set; otherwise nothing of the capture changes.
eScopeDownloadResult downloadScopeCapture(eCommunication& communication, eTransport& transport,
                                          const uint8_t flags[5], const eScopeProgress& progress);
