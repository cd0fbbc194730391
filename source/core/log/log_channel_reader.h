#pragma once
// The cursor through which viewers, exports and laps read one channel of the log sample store:
// the value at a time, with the buffer used last kept so that reading forward is cheap.
//
// Channel code: bits 9..0 the slot; bit 14 (0x4000) reads bit (code >> 10) & 15 of the value;
// 0xC000 no channel.
#include "core/log/log_store.h"

#include <wx/string.h>

#include <climits>
#include <cstdint>
#include <utility>

class eLogChannelReader {
public:
    eLogChannelReader() { reset(); }
    explicit eLogChannelReader(const eLogStore& store) : source(&store) { reset(); }

    void initByName(const wxString& name, int32_t defaultValue) { attachByName(name, defaultValue); }
    void attachByName(const wxString& name, int32_t defaultValue);
    void initByIndex(uint16_t code, int32_t defaultValue) { attach(code, defaultValue); }
    void attach(uint16_t code, int32_t defaultValue);
    uint16_t reset();

    bool hasData() const { return bufferIndex != -1; }
    int32_t getValueAt(int32_t frame) { return getValueAtTick(int32_t(int64_t(frame) * logTicksPerFrame)); }
    int32_t getValueAtTick(int32_t tick);
    // getValueAt of count frames from first on, into out: a whole run read in one go.
    void getValuesAt(int32_t first, int32_t count, int32_t* out);
    void getWideSampleAt(uint8_t out[16], int32_t frame);

    int findBuffer(int32_t tick) const;
    int32_t getBufferStart(int i) const;
    int32_t getBufferDuration(int i) const;
    int32_t getBufferPeriod(int i) const;
    int32_t getEndTime() const;
    std::pair<int32_t, int32_t> getMinMax() const
    {
        store().flushIntake();
        return slot->getMinMax();
    }
    std::pair<int32_t, int32_t> getDisplayRange() const;
    wxString getChannelName() const;
    uint16_t getChannelCode() const { return channelCode; }

private:
    void rewind(int32_t tick);
    // Sample index for the tick in the current buffer or its gap; -1 when outside.
    int32_t indexInCurrent(int32_t tick) const;
    const eLogStore& store() const { return source ? *source : theLogStore; }
    // The store, with the intake's counts written back into the buffers read here.
    const eLogStore& flushed() const
    {
        store().flushIntake();
        return store();
    }

    const eLogStore* source = nullptr;
    const eLogBuffer* buffer = nullptr;
    uint16_t channelCode = logNoChannel;
    uint8_t isSigned = 0;
    uint8_t bitShift = 0;
    int32_t mask = -1;
    int32_t defaultValue = 0;
    const eLogChannelData* slot = nullptr;
    int bufferIndex = -1;
    int32_t bufferDuration = 0;
    int32_t nextStartDistance = INT32_MAX;
};
