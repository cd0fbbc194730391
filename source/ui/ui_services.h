#pragma once
// Services that the shared widgets take from other folders: DPI factors and dialog sizing,
// the graph colour list of the settings object, and the configuration version of the loaded
// memory map. These are thin stand-ins with the behaviour the widgets rely on; once the owning
// folders provide them, the bodies in ui_services.cpp forward there and nothing else changes.
#include <wx/colour.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxDialog;
class wxPGChoices;

// Screen DPI / 96, horizontally and vertically.
float uiDpiScaleX();
float uiDpiScaleY();
// Tests and start-up set the factors (1, 1 until then).
void uiSetDpiScale(float x, float y);

// Standard sizing of a dialog built by a generated form class.
void uiLayoutGeneratedDialog(wxDialog* dialog, bool fixedBand);

// The editable list of graph line colours (8 defaults after a reset).
int uiGraphColourCount();
// An index outside the list gives colour 0.
wxColour uiGraphColour(int index);
// Callers pass an index within the list.
void uiSetGraphColour(int index, const wxColour& colour);
void uiAppendGraphColour(const wxColour& colour);
void uiRemoveLastGraphColour();
void uiResetGraphColours();

// Firmware configuration version of the loaded definitions.
uint16_t uiConfigurationVersion();
void uiSetConfigurationVersionSource(std::function<uint16_t()> source);

// Ends a dialog with a result whether it runs modally or was shown by a prompt script.
void uiEndModal(wxDialog& dialog, int result);

// The units table: quantities with their units. Until the table of the foundation is reached
// from here, its content is set through uiSetQuantities (start-up and tests).
struct eUiUnit {
    wxString name;
    wxString xmlName;
    bool displayOnly = false;
};
struct eUiQuantity {
    wxString name;
    std::vector<eUiUnit> units;
    uint8_t defaultUnit = 0;
};
void uiSetQuantities(std::vector<eUiQuantity> quantities);
// label = quantity name, value = quantity number.
void uiQuantityChoices(wxPGChoices& choices);
// The units of a quantity without display-only ones; label = unit name, value = unit number.
void uiUnitChoices(wxPGChoices& choices, uint8_t quantity);
uint8_t uiDefaultUnit(uint8_t quantity);
// The unit's XML name; empty for an unknown pair.
wxString uiUnitName(uint8_t quantity, uint8_t unit);
