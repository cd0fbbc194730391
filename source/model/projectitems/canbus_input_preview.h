#pragma once
// The CAN input dialog's test frame without its windows: the value a frame decodes to with the
// input's settings, the bytes the value uses, the stored test frame, the capture selection and
// a captured frame taken into the test frame.
#include <wx/string.h>

#include <cstdint>

// The layouts of the data format choice.
enum class eCanInputLayout { none = -1, bits8 = 0, bits16 = 1, custom = 2 };

struct eCanInputPreviewSettings {
    eCanInputLayout layout = eCanInputLayout::bits8;
    bool isSigned = false;
    bool bigEndian = false;
    int byteOffset = 0;
    bool bitfield = false;  // 8- and 16-bit layouts
    int bitCount = 8;
    int bitPosition = 0;
    int customBitCount = 8;  // custom layout
    int customStartBit = 0;
    int32_t multiplier = 1;
    int32_t divider = 1;  // 0 or less counts as 1
    int32_t offset = 0;
    int decimals = 0;
    wxString unit;
    bool createMode = true;  // a unit named "user" is left out
};

struct eCanInputTestFrame {
    uint8_t bytes[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    int length = 8;
};

struct eCanInputPreview {
    int32_t value = 0;  // clamped to -32768 .. 32767
    bool outOfFrame = false;
    wxString text;  // the value with its decimals, a blank and the unit
};

eCanInputPreview decodeCanInputPreview(const eCanInputPreviewSettings& settings, const eCanInputTestFrame& frame);
// Whether test byte i holds bits of the value.
bool canInputUsesByte(const eCanInputPreviewSettings& settings, int i);

// The registry keys of the test frame.
extern const char* const canInputTestDataKey;     // "canbusTestFrameDATA"
extern const char* const canInputTestLengthKey;   // "canbusTestFrameDLC"
extern const char* const canInputTestCaptureKey;  // "canbusTestLiveCanpture"
// The stored frame: 16 hexadecimal digits and a length of at most 8, else the default frame.
eCanInputTestFrame readCanInputTestFrame(const wxString& data, long length);
// All eight bytes, "%02X" each.
wxString canInputTestFrameText(const eCanInputTestFrame& frame);
// A byte field's text as a hexadecimal number (stops at the first other character; none: 0).
uint8_t parseTestByte(const wxString& text);

// Item 0x9D's value: (message object & 0xFF) * 16 | (frame offset & 0xFF), a missing
// selection (negative) counting as 0xFF.
uint16_t canInputCaptureSelection(int messageObject, int frameOffset);
// A captured record into the test frame: false (frame unchanged) for a record under 10 bytes
// or a length above 8.
bool takeCapturedFrame(const uint8_t* data, int count, eCanInputTestFrame& frame);

// The bit limits of the 8- and 16-bit layouts: width 8 or 16.
int canInputLayoutWidth(eCanInputLayout layout);
// The position after a bit count change, and the count after a position change.
int limitCanInputBitPosition(int width, int bitCount, int bitPosition);
int limitCanInputBitCount(int width, int bitCount, int bitPosition);

// The decimals note of an overridden channel from its log-map divider and unit, with the
// user interface's decimal separator: "2 (*0.01 kPa)"; decimals receives 0..3.
wxString canInputOverrideNote(int32_t divider, const wxString& unit, const wxString& separator, int& decimals);
