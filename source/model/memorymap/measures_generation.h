#pragma once
// A count every writer of what the dashboard's control boxes are measured from moves on (the
// display's fonts, the texture banks and the definition's texture lists, the control attribute
// layout, the installed metrics), so boxes kept from an older count are measured again. It
// lives here, below every writer; any thread may read or move it.
#include <atomic>
#include <cstdint>

extern std::atomic<uint32_t> g_controlMeasuresGeneration;

inline void noteControlMeasuresChanged() { g_controlMeasuresGeneration.fetch_add(1, std::memory_order_acq_rel); }
