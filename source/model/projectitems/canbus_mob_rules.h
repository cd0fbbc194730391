#pragma once
// The alignment rule of a message object's base identifier: the bits that its frames' steps
// and its range use must be zero in the base. One object's range, or the span of all objects
// of an imported file at once (the smallest step shift up to the largest shift plus the
// largest range exponent).
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

// Bits minShift to rangeBits + maxShift - 1.
uint32_t mobBaseIdMask(uint8_t rangeBits, uint8_t minShift, uint8_t maxShift);
bool isMobBaseIdAligned(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift);
// The refusal of an unaligned base, with an aligned example; empty when aligned.
wxString mobBaseIdMessage(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift);

// One message object as its dialog edits it: the type byte t and the width code w.
// The refusal of a base that is not aligned for a range type; empty for the other types.
wxString mobAlignmentMessage(uint32_t base, uint32_t t, uint32_t w);
// The base with the bits its rows use cleared (range types only).
uint32_t mobAlignedId(uint32_t id, uint32_t t, uint32_t w);

// The multiplexer types of the dialog, in its choice's order.
enum class eMuxKind { bits4 = 0, bits8 = 1, bits16 = 2, custom = 3 };
// The fixed types are big endian in the top bits of the frame; anything else is custom.
eMuxKind muxKindOf(uint32_t endian, uint32_t bitCount, uint32_t bitPosition);
// The members a multiplexer type stands for; custom takes the given ones.
struct eCanbusMuxSettings;
eCanbusMuxSettings muxSettingsOf(eMuxKind kind, uint16_t startValue, uint8_t endian, uint8_t bitCount,
                                 uint8_t bitPosition);
// The custom multiplexer must fit the 64 bits of the frame, the start value its bit count.
enum class eMuxFault { none, startBit, startValue };
eMuxFault checkMux(eMuxKind kind, const eCanbusMuxSettings& mux, wxString& message);

// The label of every row of the object ("0x%X:", "m=0x%X:", "N/A:").
wxArrayString mobFrameLabels(uint32_t id, uint32_t t, uint32_t w, bool multiplexed, uint32_t muxStart,
                             uint32_t muxBits);

// Item 0x9D's value asking the device for the frames of object index.
uint16_t mobCaptureRequest(int32_t index, uint16_t configVersion);

// A captured frame as the device reports it: 12 bytes.
struct eMobCaptureRecord {
    uint8_t row = 0;
    uint8_t length = 0;
    uint8_t data[8] = {};
    uint16_t counter = 0;
};
// False for a record shorter than 12 bytes, which is ignored.
bool parseMobCaptureRecord(const uint8_t* bytes, int length, eMobCaptureRecord& record);
// What a row shows of a record: the length, eight data fields and the rate.
struct eMobCaptureTexts {
    wxString length;
    wxString data[8];
    wxString rate;
};
// The rate is counter per second since the upload; "?" before 0.1 s have passed.
eMobCaptureTexts mobCaptureTexts(const eMobCaptureRecord& record, double secondsSinceUpload);
