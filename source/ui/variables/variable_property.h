#pragma once
// The grid row of one described variable (or structure field), showing its value at the
// given displacement, with the limits, decimals, steps and units of its description. Every
// parameter editor builds its rows here.
#include "model/memorymap/variable_rows.h"

#include <cstdint>
#include <vector>

class eIVariablesEditor;
class eMemoryMapEntry;
class wxPGProperty;
class wxPropertyGrid;
class wxToolBar;
class wxKeyEvent;
class wxVariant;
class wxPGChoices;

// Null for rows of kind none. The rows with buttons get the owner as their editor.
wxPGProperty* createVariableProperty(const eVariableRowShape& shape, const eMemoryMapEntry& entry,
                                     int32_t displacement, eIVariablesEditor* owner);
// The text of a channel row: empty for "no channel" (2), else the channel's name.
wxString channelRowText(uint16_t code);
// A row's value as a wide integer, whatever the kind of property holds it.
int64_t variantInteger(const wxVariant& value);
// The tools every variables editor shows: open, save, restore to defaults, help.
void fillVariablesToolBar(wxToolBar* toolbar);
// Shows or hides the rows of these names (with their children); unknown names are ignored.
void showRowsByName(wxPropertyGrid* grid, const std::vector<wxString>& names, bool show);
// F1 opens the topic; other keys continue.
void helpOnF1(wxKeyEvent& event, const wxString& topic);
// The grid's choices of a list of row choices.
wxPGChoices rowChoices(const std::vector<eVariableRowChoice>& choices);
