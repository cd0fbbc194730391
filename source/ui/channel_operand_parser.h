#pragma once
// The operand parser of the full front end: channel names and constants of the log map, and
// the channel chooser. With it installed, projects write channels by name and grids offer the
// chooser on their channel rows.
#include "core/operand_parser.h"

class eChannelOperandParser : public eIOperandParser {
public:
    uint16_t parseOperand(const wxString& text, wxString& error) override;
    wxString formatOperand(uint16_t code, bool withUnnamed) override;
    uint16_t chooseChannel(wxWindow* parent, uint16_t current, const wxString& fallbackName, uint16_t firstChannel,
                           uint16_t lastChannel) override;
};

// Installs the one parser of the program (the full front end calls it once at start).
void installChannelOperandParser();
