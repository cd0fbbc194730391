#pragma once
// The one-line texts of the logic of functions, numbers and power outputs, and the small value
// formatters other texts reuse. For display only: nothing parses them back.
#include "model/projectitems/operation_tables.h"

#include <wx/string.h>

#include <cstdint>

wxString formatFunctionRow(const eOperationRow& row);
wxString formatFunctionRowAt(uint16_t row);
// The joined rows of the function or output at the element table index.
wxString formatLogicFormula(int32_t element);
wxString getFunctionFormula(int32_t i);
wxString getOutputFormula(int32_t i);

wxString formatNumberRow(const eOperationRow& row);
wxString formatNumberRowAt(uint16_t row);
wxString formatArithmeticFormula(int32_t element);
wxString getNumberFormula(int32_t i);

// "==" .. ">=" for the types 3..8, "and"/"or"/"xor" for 9..11; "???" otherwise.
wxString compareOperatorText(uint8_t type);
wxString logicOperatorText(uint8_t type);

// Currents and times themselves: formatCurrent and formatTime (element_settings.h).
wxString formatTimePair(uint16_t a, uint16_t b);

// Whether the connected firmware accepts set and reset inputs on toggle rows.
bool supportsSetReset();
