/*
 * Answers a variables frame's reads and writes for several records at once. Numbers and colours
 * live in the working image at the displacements in at, texts and gradients in maps of this
 * object. The integer, real and colour getters report the first record's value and return true
 * only if the other records agree; the matching setters write one value to each record. Those
 * getters read at[0] unchecked, so the list must not be empty.
 */
#pragma once
// A variables frame's owner for tests: records of one structure in the working image (by
// displacement), texts kept here, and a log of the change brackets and writes.
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/record_rows.h"
#include "full/parameditors/variables_frame.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The owner: records in the working image, names kept here, a log of the brackets.
class eTestVariablesOwner : public eVariablesFrame {
public:
    eTestVariablesOwner(wxWindow* parent, std::vector<int32_t> records) : eVariablesFrame(parent, "Widget"), at(records) {}

    void beforeChange(eMemoryMapEntry* v) override { log.push_back("before " + v->id.ToStdString()); }
    void afterChange(eMemoryMapEntry* v) override { log.push_back("after " + v->id.ToStdString()); }
    bool getStringVValue(wxString& text, eMemoryMapEntry*) override
    {
        text.clear();
        return true;
    }
    bool getTextValue(wxString& text, eMemoryMapEntry* v) override
    {
        // The key is the record's position in at, not its displacement. operator[] adds a missing
        // entry as an empty string, so texts that were never set compare equal.
        text = texts[{v, 0}];
        return texts[{v, 0}] == texts[{v, 1}];
    }
    bool getIntValue(int32_t& value, eMemoryMapEntry* v) override
    {
        // With raw values 5, 5 and 7 the result is false, and value still holds 5.
        value = v->getRaw(at[0]);
        for (int32_t r : at)
            if (v->getRaw(r) != value)
                return false;
        return true;
    }
    bool getRealValue(float& value, eMemoryMapEntry* v) override
    {
        // Both sides go through the same cast, so a number that float cannot hold exactly still
        // equals itself in the comparison.
        value = float(v->getValue(at[0]));
        for (int32_t r : at)
            if (float(v->getValue(r)) != value)
                return false;
        return true;
    }
    bool getColourValue(uint8_t colour[4], eMemoryMapEntry* v) override
    {
        // Four bytes are read at each record, and setColourValue writes four, so the variable must
        // occupy at least that many.
        std::memcpy(colour, v->dataPointer(at[0]), 4);
        for (int32_t r : at)
            if (std::memcmp(colour, v->dataPointer(r), 4) != 0)
                return false;
        return true;
    }
    bool getGradientValue(eGradientKeys& gradient, eMemoryMapEntry* v) override
    {
        // One gradient is kept per variable, not per record, so the records cannot differ. A
        // variable without one gets a default-constructed entry.
        gradient = gradients[v];
        return true;
    }
    void setStringVValue(eMemoryMapEntry*, const wxString&) override {}
    void setTextValue(eMemoryMapEntry* v, const wxString& text) override
    {
        for (size_t r = 0; r < at.size(); r++)
            texts[{v, int(r)}] = text;
    }
    void setIntValue(eMemoryMapEntry* v, int32_t value) override
    {
        // Logged once per call, however many records are written.
        log.push_back("set " + v->id.ToStdString() + " " + std::to_string(value));
        for (int32_t r : at)
            v->setRaw(value, r);
    }
    void setRealValue(eMemoryMapEntry* v, float value) override
    {
        for (int32_t r : at)
            v->setValue(value, r);
    }
    void setColourValue(eMemoryMapEntry* v, const uint8_t colour[4]) override
    {
        for (int32_t r : at)
            std::memcpy(v->dataPointer(r), colour, 4);
    }
    void setGradientValue(eMemoryMapEntry* v, const eGradientKeys& gradient) override
    {
        log.push_back("set " + v->id.ToStdString() + " gradient");
        gradients[v] = gradient;
    }
    int32_t minimumIntValue(eMemoryMapEntry* v) override
    {
        int32_t least = v->getRaw(at[0]);
        for (int32_t r : at)
            least = std::min(least, v->getRaw(r));
        return least;
    }
    int32_t minimumChannelDecimals(eMemoryMapEntry* channel) override
    {
        // Six is the upper limit: channels with 3 and 2 decimal places give 2, and one with more
        // than 6 still gives 6.
        int32_t least = 6;
        for (int32_t r : at)
            least = std::min(least, channelDecimalPlaces(g_logMap.channel(channelOfCode(channel->getRaw(r))).getDivider()));
        return least;
    }

    std::vector<int32_t> at;
    std::map<std::pair<eMemoryMapEntry*, int>, wxString> texts;
    std::map<eMemoryMapEntry*, eGradientKeys> gradients;
    std::vector<std::string> log;
};
