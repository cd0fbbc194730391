#pragma once
// HTML page of a compact device's CAN definition, for people: one table with a heading row per
// transmitted frame and a row per channel, then one value table per enumerated channel.
#include <wx/string.h>

#include <cstdint>

class eKDDevice;
class eKDDescriptor;
class wxWindow;

// Writes the page; opens it in the default browser when asked. Messages go to the parent window.
void exportHTML(const eKDDevice& device, const eKDDescriptor& descriptor, const wxString& path, wxWindow* parent,
                bool openInBrowser);

// Both ends with "%.3f", the zeros both share at the end (and then a shared ".") removed,
// as "%s &ndash; %s".
wxString formatRealRange(double low, double high);
wxString formatIntRange(int32_t low, int32_t high);
wxString formatUnsignedRange(uint32_t low, uint32_t high);
