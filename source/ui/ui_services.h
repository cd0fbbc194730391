#pragma once
// What the shared widgets take from other folders, in one place: DPI factors and dialog sizing,
// the graph colour list of the settings object, the units table, and the configuration version
// of the loaded memory map (which lives above this folder, so start-up installs a source).
#include <wx/colour.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxDialog;
class wxPGChoices;
class eITimerUpdatable;

// Screen DPI / 96, horizontally and vertically.
float uiDpiScaleX();
float uiDpiScaleY();
// Sets the factors directly (tests inject a DPI this way).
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

// Firmware configuration version of the loaded definitions (84 while no source is installed).
uint16_t uiConfigurationVersion();
void uiSetConfigurationVersionSource(std::function<uint16_t()> source);

// Frame services of the full front end that the keypad windows use: its refresh tick and the
// adapter field of its status bar. Installed by the main frame; until then adding a listener
// does nothing and the adapter field reads empty.
struct eUiFrameHooks {
    std::function<void(eITimerUpdatable*)> addRefreshListener;
    std::function<void(eITimerUpdatable*)> removeRefreshListener;
    std::function<wxString()> adapterField;
};
void uiSetFrameHooks(eUiFrameHooks hooks);
void uiAddRefreshListener(eITimerUpdatable* listener);
void uiRemoveRefreshListener(eITimerUpdatable* listener);
wxString uiAdapterField();

// Ends a dialog with a result whether it runs modally or was shown by a prompt script.
void uiEndModal(wxDialog& dialog, int result);

// The units table: quantities with their units. uiSetQuantities refills it (tests).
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
