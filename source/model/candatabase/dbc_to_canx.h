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
// cut to a 16-bit window (older firmware). False, with a warning and settings untouched, when
// the signal's scaling cannot be laid out (factor 0, not finite) or a CAN input cannot hold it
// (factor off by more than 0.1%, offset out of range). Every cut is warned about.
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
class eCanxXmlStream;

struct eDbcCanxCounts {
    int frames = 0;
    int mobs = 0;
    int channels = 0;
    std::vector<wxString> skipped;   // signals not written
    std::vector<wxString> warnings;  // why, line by line
};

// The data bytes a signal of the file covers (from its start bit, in its byte order).
struct eDbcSignalBytes {
    uint32_t first = 0;
    uint32_t last = 0;
};
eDbcSignalBytes dbcSignalBytes(const eDbcSignal& signal);
// False, with a line-numbered warning, when the signal leaves the bytes of its message or lies
// past byte 7 (a CAN input reads the first eight bytes of a frame, CAN FD ones included).
bool dbcSignalFits(const eDbcMessage& message, const eDbcSignal& signal, std::vector<wxString>* warnings);
// False, with a warning, for a signal wider than the 16 bits of a CAN input.
bool dbcSignalWidthFits(const eDbcSignal& signal, std::vector<wxString>* warnings);

// The frame of one plain message at offset, its ordinary signals as channels; signals that do
// not fit are skipped with a warning.
void writeCanxFrame(eCanxXmlStream& stream, const eDbcMessage& message, uint32_t offset, eUnitMap& units,
                    uint16_t configurationVersion, eDbcCanxCounts& counts);
// The frames of one compound message object for multiplexer values base .. base + 7.
void writeCompoundFrames(eCanxXmlStream& stream, const eDbcMessage& message, uint32_t base, eUnitMap& units,
                         uint16_t configurationVersion, eDbcCanxCounts& counts);
// The "CANbuseXport" document of the records, written on the stream as it is made: neighbouring
// identifiers share a message object, multiplexed messages become compound objects of eight
// values each.
void streamCanxFromDbc(eCanxXmlStream& stream, const eDbcFile& dbc, eUnitMap& units, uint16_t configurationVersion,
                       eDbcCanxCounts& counts);
// The same document as a tree, read back from the bytes the file gets.
wxXmlNode* makeCanxFromDbc(const eDbcFile& dbc, eUnitMap& units, uint16_t configurationVersion,
                           eDbcCanxCounts& counts);
// The count and the first lines of warnings, for a box.
wxString dbcWarningsSummary(const std::vector<wxString>& warnings, size_t shown);
// One box with intro, the count and the first warnings, and a button that saves all of them
// as a text (listPath proposed); every warning is traced.
class wxWindow;
void showDbcWarnings(const wxString& intro, const std::vector<wxString>& warnings, const wxString& listPath,
                     wxWindow* parent);
// Saves the CANX file; on success the unit map reports the units it could not convert, in one
// box with the reader's and the converter's warnings.
bool writeCanxFromDbc(const eDbcFile& dbc, const wxString& canxPath, eUnitMap& units, uint16_t configurationVersion);
// Converts a DBC file into a CANX file beside it, with FILE.unitmap when there is one. An
// unreadable DBC file stops the conversion; an existing CANX file is replaced only after a
// Yes/No question.
bool convertDbcToCanx(const wxString& dbcPath, uint16_t configurationVersion);
