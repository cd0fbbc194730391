#include "core/operand_parser.h"

namespace {
eIOperandParser* installed = nullptr;
}

eIOperandParser* theOperandParser() { return installed; }
void installOperandParser(eIOperandParser* parser) { installed = parser; }
