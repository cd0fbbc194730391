#include "ui/channel_operand_parser.h"

#include "model/logmap/channel_names.h"
#include "ui/dialogs/choose_channel_dialog.h"

uint16_t eChannelOperandParser::parseOperand(const wxString& text, wxString& error)
{
    return ::parseOperand(text, error);
}

wxString eChannelOperandParser::formatOperand(uint16_t code, bool withUnnamed)
{
    return ::formatOperand(code, withUnnamed);
}

uint16_t eChannelOperandParser::chooseChannel(wxWindow* parent, uint16_t current, const wxString& fallbackName,
                                              uint16_t firstChannel, uint16_t lastChannel)
{
    return ::chooseChannel(parent, current, fallbackName, firstChannel, lastChannel);
}

void installChannelOperandParser()
{
    static eChannelOperandParser parser;
    installOperandParser(&parser);
}
