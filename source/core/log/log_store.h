#pragma once
// The live log store: logged samples of the loaded or recorded log.
#include <cstdint>

constexpr int logStoreChannelCount = 1024;

class eLogStore {
public:
    // Starts the comparison of two laps of the loaded log.
    void compareLaps(int lapA, int lapB, bool flag1, bool flag2, bool flag3);

    // The newest physical value of a channel; valid is false while it has no sample.
    double getLastValue(uint32_t channel, bool& valid) const;
    // Records a channel's newest sample. The sample pages: not built yet.
    void storeLastValue(uint32_t channel, double value);
    void clear();

private:
    double lastValues[logStoreChannelCount] = {};
    bool hasValue[logStoreChannelCount] = {};
};

extern eLogStore theLogStore;
