#pragma once
// The sample store empty in the synthetic GPS log's layout, with no laps and no track: where
// the lap timing tests, the lap windows' tests and their benchmark start. Gives the layout the
// store had, to put back.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "core/log/log_store.h"
#include "support/core/synthetic_gps_log.h"

inline eLogStoreLayout startEmptyGpsStore()
{
    eLogStoreLayout saved = theLogStore.layout();
    theLogStore.clear();
    theLogStore.setLayout(eSyntheticGps::layout());
    theLogStore.tickCount = 0;
    theLapTable().clearSegments();
    theTrackModel() = eTrackModel();
    return saved;
}
