#pragma once
// A recorded log as test input for device firmware: every 40 ms the ECU, one of the two power
// units, the GPS and the tyre camera values packed into 27 CAN-frame-sized records, written as
// a C header, its raw bytes, the bytes compressed and the compressed bytes as a C array.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

class eLogStore;

constexpr int trackLogFrameCount = 27;
constexpr int trackLogSampleBytes = trackLogFrameCount * 8;
// Store ticks per sample (40 ms).
constexpr int trackLogTicksPerSample = 20;

// One sample's 27 frames of 8 bytes.
struct eTrackLogSample {
    std::array<uint8_t, trackLogSampleBytes> bytes{};
};

struct eTrackLogResult {
    bool ok = false;
    uint32_t samples = 0;
    wxString message;  // every file that could not be written, one line each
};

// The samples of ticks first .. last: steps first / 20 .. (last + 19) / 20 - 1.
std::vector<eTrackLogSample> buildTrackLogSamples(const eLogStore& store, int32_t firstTick, int32_t lastTick);

// The header at path and its companions path + ".bin", path + ".cmpr" and path + "h". Each is
// replaced whole or left as it was; a file that fails does not stop the others.
eTrackLogResult writeTrackLogDataHeader(const wxString& path, int32_t firstTick, int32_t lastTick);
eTrackLogResult writeTrackLogDataHeader(const eLogStore& store, const wxString& path, int32_t firstTick,
                                        int32_t lastTick);

// The companions of a header path, in the order they are written.
std::array<wxString, 3> trackLogCompanions(const wxString& path);
