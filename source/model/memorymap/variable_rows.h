#pragma once
// How a configuration variable becomes one property row of the parameter editors, as data:
// the row's kind, label, name and attributes, the clamps applied when a row is written back,
// the text forms of colour rows, the keys of password rows, and the camera temperature
// ranges of the display device. The windows build their grid rows from these.
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <vector>

class eEntryStructure;
class eMemoryMap;
class eMemoryMapEntry;
struct eParamBlockVariable;

// Texts (string8 .. string64) and names: the editors handle their values as text.
bool isTextVariable(const eMemoryMapEntry& entry);
// A divider other than exactly 1.0 (NaN counts as other) or a decimals variable: edited as
// a real number.
bool isScaledVariable(const eMemoryMapEntry& entry);

enum class eVariableRowKind {
    none,           // hidden variables and names get no row
    category,       // categories and structures
    channel,        // text with a button: the channel picker
    enumeration,
    boolean,
    colour,         // alpha kept for color4 only
    texture,        // text with a button: the texture selector
    canbusId,
    text,
    password,       // "passwordStr": masked, edited through the password dialog
    real,           // scaled numbers
    fullValueReal,  // scaled numbers of a divider above 1,000,000
    hexadecimal,    // unscaled, radix 16: unsigned, base 16, no prefix
    integer,
};

struct eVariableRowChoice {
    wxString label;
    int32_t value = 0;
};

struct eVariableRowShape {
    eVariableRowKind kind = eVariableRowKind::none;
    wxString label;
    wxString name;
    // Number rows: limits (real rows divided by the divider), decimals shown (-1: none set),
    // spin step, units.
    double min = 0;
    double max = 0;
    int precision = -1;
    double step = 1;
    wxString units;
    // Text and password rows: the storage size; CAN identifier rows: the alignment bits.
    int32_t maxLength = 0;
    int32_t alignBits = 0;
    bool alpha = false;
    std::vector<eVariableRowChoice> choices;
};

// Decimals shown for a divider: above 1,000,000 -> 7, 100,000 -> 6, 10,000 -> 5, 1,000 -> 4,
// 100 -> 3, else 2.
int precisionForDivider(double divider);
// The row of a variable (or a structure field); rowName is the variable id, or the
// structure's id, "." and the field's id. A structure's category is labelled with the row
// name, a colour row named with the entry's own id.
eVariableRowShape describeVariableRow(const eMemoryMapEntry& entry, const wxString& rowName);

// Written-back numbers: at most the maximum first, then at least the minimum.
double clampScaledValue(const eMemoryMapEntry& entry, double value, int32_t displacement = 0);
int32_t clampRawValue(const eMemoryMapEntry& entry, int64_t value);

// Why a number a file gives for the variable would not do in its editor row: outside the
// definition's limits, not one of its list's values, or past what its type stores (a u32
// comes as "%d" of its raw value, so negative numbers stand for 2^31 and above). Empty when
// it does, and for kinds whose rows take any stored value (colours, texts, structures).
wxString rawValueProblem(const eMemoryMapEntry& entry, int64_t value);
// The types rawValueProblem checks: numbers, lists, booleans, textures, channels, CAN ids.
bool isRawValueChecked(int32_t type);

// A number a file gives for a field, and the line that gives it.
struct eGivenValue {
    int64_t value = 0;
    int line = 0;
};
// The fields of a record (its bases' too) whose limit is another field of it ("max" or "min"
// naming that field), checked with the values the file gives by field id and the record's own
// at displacement for the rest; only pairs the file gives a value of are checked. Each as
// "line %d: low 4000 is above high 3500".
std::vector<wxString> linkedLimitProblems(const eEntryStructure& structure, int32_t displacement,
                                          const std::map<wxString, eGivenValue>& given);

// Colours: red, green, blue, alpha.
struct eRgba {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const eRgba&) const = default;
};
eRgba colourOfEntry(const eMemoryMapEntry& entry, int32_t displacement = 0);
// "(r,g,b,a)" when the row keeps alpha or the full value is asked for, else "(r,g,b)".
wxString colourText(const eRgba& colour, bool alphaFlag, bool fullValue);
// The four numbers of "(%i,%i,%i,%i)" (decimal, 0x hexadecimal, leading-0 octal), read up to
// the first character that does not fit; unread numbers are 255, each taken modulo 256.
// Without the alpha flag the alpha is 255.
eRgba parseColourText(const wxString& text, bool alphaFlag);
// A colour picked from a list or dialog keeps the alpha of the current full text.
eRgba pickedColour(const eRgba& picked, const wxString& currentFullText, bool alphaFlag);

// What a key on a password row does. Key-down events: F4 opens, Delete clears; character
// events: none, Escape, Ctrl+A, Ctrl+C ignored, Enter opens, Delete and Backspace clear,
// any other character opens the dialog starting with it.
enum class ePasswordKeyAction { ignore, open, clear };
struct ePasswordKey {
    ePasswordKeyAction action = ePasswordKeyAction::ignore;
    uint16_t firstCharacter = 0;
};
ePasswordKey passwordKeyDown(int keyCode);
ePasswordKey passwordCharacter(int keyCode, uint32_t unicode);
// What a password row shows: one U+25CF per character.
wxString maskedPassword(const wxString& text);

// The display device's camera temperature ranges, bound on every definition load (the
// variables of scope "zdx" from version 47, the brake camera's from 84, constants 0 and 100
// before); 0 and 100 before the first load.
void loadCameraTemperatureLimits(eMemoryMap& map);
// Back to the constants 0 and 100.
void clearCameraTemperatureLimits();
int getCameraTempMin();
int getCameraTempMax();
int getBrakeCameraTempMin();
int getBrakeCameraTempMax();
