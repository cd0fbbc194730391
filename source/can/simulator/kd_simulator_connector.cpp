/*
 * Produces frames from elapsed time rather than from a queue. loadDLL() sets the start time and
 * clears the counter; each read() then moves the counter towards the milliseconds passed since.
 * The counter lives on between calls, so frames that did not fit into one read() come with the
 * next.
 */
#include "can/simulator/kd_simulator_connector.h"

#include "foundation/trace.h"

#include <cstring>

int eKDSimulatorConnector::loadDLL()
{
    openedAt = stopwatchNow();
    frameCounter = 0;
    return loadOpened;
}

bool eKDSimulatorConnector::read(uint8_t* data, int maxFrames, bool, int, int* framesRead, uint32_t* identifiers,
                                 eCanFrameInfo* infos, int16_t* errorFlag)
{
    // One elapsed time per call: every frame of the call shares its time stamp.
    const double elapsed = stopwatchSeconds(openedAt);
    const uint64_t elapsedMs = elapsed > 0 ? uint64_t(elapsed * 1000.0) : 0;
    const uint64_t stampUs = elapsed > 0 ? uint64_t(elapsed * 1000000.0) : 0;

    int filled = 0;
    while (filled < maxFrames && frameCounter < elapsedMs) {
        const uint8_t step = uint8_t(frameCounter % 16);
        const uint32_t id = firstIdentifier + step;
        if (id >= filterFrom && id <= filterTo) {
            if (data)
                std::memset(data + 8 * filled, step, 8);
            if (identifiers)
                identifiers[filled] = id;
            if (infos) {
                infos[filled].timeStamp = stampUs;
                infos[filled].length = 8;
                infos[filled].remote = 0;
            }
            ++filled;
        }
        // Counts filtered frames too: such a frame uses up its millisecond but no slot, and
        // without this step the loop would stay on it forever.
        ++frameCounter;
    }
    if (framesRead)
        *framesRead = filled;
    if (errorFlag)
        *errorFlag = 0;
    return filled > 0;
}
