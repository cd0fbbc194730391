#pragma once
// What one histogram shows: the data channel, the filter window on a second channel, the value
// range and the bins. The pane holds one; every series works on its own copy.
#include "model/logview/channel_reference.h"

#include <cstdint>

class eHistogramSettings {
public:
    eChannelReference dataChannel;
    eChannelReference filterChannel;
    bool discardBelow = false;
    double belowValue = 0;
    bool discardAbove = false;
    double aboveValue = 100;
    bool autoscaleX = true;
    bool autoscaleXAndBins = true;  // overrides the range and bin fields below
    double xMin = 0;
    double xMax = 100;
    uint32_t yAxisUnit = 1;  // 1 "Percent", 0 "Time"
    bool percent = true;
    bool centeredBins = false;
    bool excludeOutliers = true;
    bool setBinWidth = false;
    double binWidth = 100;  // physical; a series' copy holds the raw width once built
    int32_t binCount = 13;
};
