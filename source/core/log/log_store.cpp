#include "core/log/log_store.h"

eLogStore theLogStore;

void eLogStore::compareLaps(int, int, bool, bool, bool) {}

double eLogStore::getLastValue(uint32_t channel, bool& valid) const
{
    valid = channel < logStoreChannelCount && hasValue[channel];
    return valid ? lastValues[channel] : 0.0;
}

void eLogStore::storeLastValue(uint32_t channel, double value)
{
    if (channel >= logStoreChannelCount)
        return;
    lastValues[channel] = value;
    hasValue[channel] = true;
}

void eLogStore::clear()
{
    for (int i = 0; i < logStoreChannelCount; i++) {
        lastValues[i] = 0.0;
        hasValue[i] = false;
    }
}
