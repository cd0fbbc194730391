#pragma once
// The pinout sheet of the open project: the shipped HTML template's macros ("$(serial)",
// "$(o3.name)", ...) replaced by the project's pins, CAN objects, keypads, bus settings and the
// connected device's identity, written into the device's folder and opened in the browser.
#include <wx/datetime.h>
#include <wx/string.h>

// Rows of the sheet's tables.
constexpr int pinoutOutputRows = 22;
constexpr int pinoutAnalogRows = 16;
constexpr int pinoutDigitalRows = 8;
constexpr int pinoutMobRowsPerBus = 50;
constexpr int pinoutExportRowsPerBus = 30;
constexpr int pinoutKeypadRows = 2;
// A template larger than this is refused.
constexpr size_t pinoutTemplateLimit = 4u << 20;

// Replaces the macros in text, in one pass: a project text that looks like a macro stays text.
// Every inserted text is HTML-escaped; unknown macros stay as they are. now gives
// "$(timeCreated)".
void fillPinoutTemplate(wxString& text, const wxDateTime& now);
void fillPinoutTemplate(wxString& text);

// The shipped template, the data folder's "Xml/KestrelDesk/pinoutTemplate.html".
wxString pinoutTemplatePath();
// The sheet's place: the current device's folder, "pinout.html".
wxString pinoutReportPath();

// Reads the template, fills it, saves the sheet and opens it in the browser. A template that
// cannot be read or a sheet that cannot be saved is reported and no browser starts. The sheet's
// path when it was written, else empty.
wxString openPinoutReport();
