#pragma once
// Text helpers of the firmware source generators: definition names into C identifiers,
// literals and display names. Results never depend on the locale.
#include <wx/string.h>

// "%i.0F" for an integral value (its digits when beyond 32 bits), else "%.6fF"; always ".".
wxString formatFloatLiteral(double x);
// "%9.3f" with "." as the separator.
wxString formatFloatField(float x);
// Upper-case C identifier: "analogInput" -> "ANALOG_INPUT", "CANbus ID" -> "CANBUS_ID".
wxString makeCIdentifier(const wxString& text);
wxString makeJoinedIdentifier(const wxString& prefix, const wxString& name);
// The structure name without its first three characters: "eUIGauge" -> "GAUGE".
wxString makeTypeIdentifier(const wxString& structureName);
// "get", "rpm" -> "getRpm".
wxString prefixCapitalized(const wxString& prefix, const wxString& name);
// "get", "engine.rpm" -> "getEngineRpm".
wxString makeCamelCaseName(const wxString& prefix, const wxString& text);
// index + 1 in place of every "$", or appended when there is none.
wxString makeNumberedName(const wxString& text, int index);

// The names the log map's generators know these by.
inline wxString makeLvIdentifier(const wxString& prefix, const wxString& name)
{
    return makeJoinedIdentifier(prefix, name);
}
inline wxString joinCapitalized(const wxString& prefix, const wxString& name)
{
    return makeCamelCaseName(prefix, name);
}
