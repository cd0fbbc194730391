#include "model/memorymap/measures_generation.h"

// Starts past 0 so that a slot never filled never matches.
std::atomic<uint32_t> g_controlMeasuresGeneration{1};
