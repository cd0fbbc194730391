#pragma once
// What a wipers module derives and checks besides its own members: the names of the two motor
// outputs and the park switch input it creates, their default records, the park input's
// pull-resistor codes, the selector's positions, and pin clashes within the module and with
// the project's other outputs and analog inputs.
#include "model/memorymap/output_settings.h"
#include "model/projectitems/analog_input_adapter.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// The element index that means "not made yet".
constexpr uint8_t wipersNoElement = 255;

// "o_" + name without its first two characters + suffix ("_slow", "_fast", "_parkSw").
wxString wipersDerivedName(const wxString& prefix, const wxString& moduleName, const wxString& suffix);
// The module name a new motor output's proposal starts from: the typed one when it starts
// with "w_" and has something after it, else "w_wipers".
wxString wipersProposalBase(const wxString& typedName);

// A motor output that does not exist yet, driven by the module's channel, on pin (0: none).
eOutputSettings defaultWipersMotorOutput(uint16_t channel, uint8_t pin);

// Park switch types, in the order the dialog lists them.
enum eParkSwitchType : int { parkActiveLow = 0, parkActiveHigh = 1, parkCustomChannel = 2, parkNone = 3 };
// Pull choice position 0 is the type's default; 1..3 are the codes 0..2. Bit 3 of a code marks
// the default, combined with the default's own code.
uint8_t defaultParkPullCode(eParkSwitchType type);
uint8_t parkPullCode(eParkSwitchType type, int selection);
int parkPullSelection(uint8_t code);
// The park switch input a save creates on pin (0..15 for A1..A16).
eAnalogInputSettings wipersParkInput(const wxString& moduleName, eParkSwitchType type, uint8_t pin, uint8_t pullCode);

// The selector's positions: a range from 0 or 1 spanning at most 8 values stands, any other
// (or none) gives 0..7.
struct eRotaryPositions {
    uint8_t minValue = 0;
    uint8_t numValues = 8;
};
eRotaryPositions wipersRotaryPositions(bool hasRange, int32_t minimum, int32_t maximum);

// "O1, O2" or "O1, O2, O3" for a record with more than one pin; "" otherwise.
wxString wipersMultiplePinsText(const eOutputSettings& record);
bool usesPin(const eOutputSettings& record, uint8_t pin);

// A pin of one motor that the other motor uses too; 0 when none.
uint8_t sharedMotorPin(const eOutputSettings& slow, const eOutputSettings& fast);

struct ePinClash {
    uint8_t pin = 0;
    wxString owner;
    wxString message;
};
// Every output other than the module's own two (indexes, 255 for none) using a pin of the
// record, one clash each: "Pin %s already used by output '%s'.".
std::vector<ePinClash> outputPinClashes(const eOutputSettings& record, const eOutputSettingsAccess& outputs,
                                        uint8_t ownSlow, uint8_t ownFast);
// Every used analog input other than the module's park input using the pin:
// "Pin A%i already used by analog input '%s'.".
std::vector<ePinClash> parkPinClashes(uint8_t pin, const eAnalogInputAdapter& inputs, uint8_t ownPark);
