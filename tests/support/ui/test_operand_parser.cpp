/*
 * The object is the installed operand parser for as long as it lives, and it turns text into
 * 16-bit codes and back by a fixed table. Its destructor installs null, so two of them must not
 * overlap.
 */
#include "support/ui/test_operand_parser.h"

eTestOperandParser::eTestOperandParser() { installOperandParser(this); }
eTestOperandParser::~eTestOperandParser() { installOperandParser(nullptr); }

uint16_t eTestOperandParser::parseOperand(const wxString& text, wxString& error)
{
    if (text.empty())
        return operandNone;
    if (text == "kvq.a1")
        return 5;
    if (text == "kvq.o2")
        return 9;
    long number = 0;
    // Constants carry the top bit: "12" becomes 0x800C. 16383 is 0x3FFF, the largest number
    // formatOperand's mask gives back whole.
    if (text.ToLong(&number) && number >= 0 && number <= 16383)
        return uint16_t(0x8000 | number);
    error = wxString::Format("Channel '%s' not found.", text);
    return operandInvalid;
}

wxString eTestOperandParser::formatOperand(uint16_t code, bool)
{
    if (code == operandNone)
        return wxString();
    if (code == 5)
        return "kvq.a1";
    if (code == 9)
        return "kvq.o2";
    if (code & 0x8000)
        return wxString::Format("%i", int(code & 0x3FFF));
    return wxString::Format("unnamed%i", int(code));
}

uint16_t eTestOperandParser::chooseChannel(wxWindow*, uint16_t current, const wxString&, uint16_t, uint16_t)
{
    chooserCalls.push_back(current);
    return nextChoice;
}
