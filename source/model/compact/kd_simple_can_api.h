#pragma once
// The Simple CAN API document: an HTML page listing a compact device's parameters (its
// top-level variables) by category and index, with types, raw and scaled ranges and defaults,
// scaling and units, and a table of values for every enumerated parameter.
#include <wx/string.h>

class eKDDevice;
class eKDDescriptor;
class eKDTextExport;
class wxWindow;

// Writes the document from the descriptor alone; opens it in the default browser when asked.
// Messages go to the parent window.
void exportSimpleCanApi(const eKDDevice& device, const eKDDescriptor& descriptor, const wxString& path,
                        wxWindow* parent, bool openInBrowser);

// A category row of the parameter table.
void writeCategoryRow(eKDTextExport& file, const wxString& text);
// "%.7f" without trailing zeros, keeping one decimal ("0.5", "2.0").
wxString formatTrimmedReal(double value);
// Both ends with "%.3f" and the same number of decimals, as "%s &ndash; %s".
wxString formatTrimmedRealRange(double low, double high);
