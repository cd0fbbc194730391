#pragma once
// Channel rows edit 16-bit operand codes as text. The names of channels and the channel chooser
// belong to the project items and the channel selection; the grid reaches them through this
// interface, which those folders install at start-up.
#include <wx/string.h>

#include <cstdint>

class wxWindow;

constexpr uint16_t operandNone = 2;          // empty text
constexpr uint16_t operandInvalid = 0xC000;  // text that names nothing
constexpr uint16_t channelCancelled = 0xFFFF;

class eIOperandParser {
public:
    virtual ~eIOperandParser() = default;
    // Code of a channel name or constant; operandInvalid with a message when nothing matches.
    virtual uint16_t parseOperand(const wxString& text, wxString& error) = 0;
    // Text of a code; withUnnamed gives "unnamed%i" for elements without a name.
    virtual wxString formatOperand(uint16_t code, bool withUnnamed) = 0;
    // Lets the user pick a channel; channelCancelled when cancelled.
    virtual uint16_t chooseChannel(wxWindow* parent, uint16_t current, const wxString& fallbackName,
                                   uint16_t firstChannel, uint16_t lastChannel) = 0;
};

// The installed parser, or null while none is installed (channel rows are then read-only).
eIOperandParser* theOperandParser();
void installOperandParser(eIOperandParser* parser);
