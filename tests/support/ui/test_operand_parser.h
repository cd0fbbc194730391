#pragma once
// A small channel dictionary for grid tests: "kvq.a1" is channel 5, "kvq.o2" channel 9, digits are
// constants; the chooser answers with a scripted code.
#include "core/operand_parser.h"

#include <vector>

class eTestOperandParser : public eIOperandParser {
public:
    eTestOperandParser();
    ~eTestOperandParser() override;

    uint16_t parseOperand(const wxString& text, wxString& error) override;
    wxString formatOperand(uint16_t code, bool withUnnamed) override;
    uint16_t chooseChannel(wxWindow* parent, uint16_t current, const wxString& fallbackName, uint16_t firstChannel,
                           uint16_t lastChannel) override;

    uint16_t nextChoice = channelCancelled;
    std::vector<uint16_t> chooserCalls;  // current code of each chooser call
};
