#pragma once
// DBC signals laid out as CAN inputs: byte window, data format, and the fixed-point scaling
// raw x multiplier / divider + offset = physical value x 10^decimalPlaces.
#include "model/candatabase/dbc_file.h"
#include "model/candatabase/unit_map.h"
#include "model/projectitems/canbus_input_adapter.h"

#include <cstdint>
#include <utility>
#include <vector>

// (numerator, denominator): x to 1/10000 .. 1/10 while the numerator stays below 32767, else
// x rounded over 1. Saturates for values that do not fit 64 bits.
std::pair<int64_t, int64_t> toDecimalFraction(double x);

// Fills settings for one signal; truncated is set (never cleared) when the signal had to be
// cut to a 16-bit window. False, with a warning and settings untouched, when the signal's
// scaling cannot be laid out (factor 0, not finite). Clamped values are warned about.
// Free bit fields need configuration version 80 or higher.
bool layoutDbcSignal(eCanbusInputSettings& settings, const eDbcSignal& signal, eUnitMap& units, bool& truncated,
                     uint16_t configurationVersion, std::vector<wxString>* warnings = nullptr);

// The message object of a run of identifiers that agree above their lowest three bits: the
// first one's base and 1, 2, 4 or 8 frames.
struct eDbcFrameRun {
    uint32_t base = 0;
    uint32_t frames = 1;
};
eDbcFrameRun dbcFrameRun(uint32_t firstId, uint32_t lastId);
// The first values of the blocks of eight that hold the ascending multiplexer values.
std::vector<uint32_t> dbcCompoundBlocks(const std::vector<uint32_t>& ascendingValues);

class wxXmlNode;

struct eDbcCanxCounts {
    int frames = 0;
    int mobs = 0;
    int channels = 0;
    std::vector<wxString> skipped;  // signals that could not be laid out
};

// The frame of one plain message at offset, its ordinary signals as channels.
void writeCanxFrame(wxXmlNode* mob, const eDbcMessage& message, uint32_t offset, eUnitMap& units,
                    uint16_t configurationVersion, eDbcCanxCounts& counts);
// The frames of one compound message object for multiplexer values base .. base + 7.
void writeCompoundFrames(wxXmlNode* mob, const eDbcMessage& message, uint32_t base, eUnitMap& units,
                         uint16_t configurationVersion, eDbcCanxCounts& counts);
void writeCanxChannel(wxXmlNode* frame, const eDbcSignal& signal, eUnitMap& units, uint16_t configurationVersion,
                      eDbcCanxCounts& counts);
// The "CANbuseXport" root of the records: neighbouring identifiers share a message object,
// multiplexed messages become compound objects of eight values each.
wxXmlNode* makeCanxFromDbc(const eDbcFile& dbc, eUnitMap& units, uint16_t configurationVersion,
                           eDbcCanxCounts& counts);
// Saves the CANX file; on success the unit map reports the units it could not convert.
bool writeCanxFromDbc(const eDbcFile& dbc, const wxString& canxPath, eUnitMap& units, uint16_t configurationVersion);
// Converts a DBC file into a CANX file beside it, with FILE.unitmap when there is one. An
// unreadable DBC file stops the conversion; an existing CANX file is replaced only after a
// Yes/No question.
bool convertDbcToCanx(const wxString& dbcPath, uint16_t configurationVersion);
