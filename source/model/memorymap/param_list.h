#pragma once
// A named list of value and text items (modes, choices, named bits) that enumeration
// entries store one value of; the memory map and the log map both keep lists of these.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class eParamList {
public:
    eParamList() = default;

    // Position of the first item with the value, -1 when none.
    int32_t indexOfValue(int32_t value) const;
    wxString getItemName(int32_t value, const wxString& fallback) const;
    // Position of the first item with exactly this text, -1 when none.
    int32_t indexOfText(const wxString& text) const;
    // Value of the first item with exactly this text, -1 when none.
    int32_t valueOf(const wxString& text) const;
    void addItem(int32_t value, const wxString& text, const wxString& shortName = wxString(),
                 int32_t attribute = -1);
    int32_t itemCount() const { return values.getCount(); }

    wxString name;
    uint8_t exportFlag = 0;
    uint8_t bitSet = 0;   // lists of the log map only
    uint8_t wide = 0;     // 16-bit values (type 20), else 8-bit (type 19)
    wxString baseName;
    int32_t baseList = -1;
    eArray<int32_t> values;
    eArray<wxString> texts;
    eArray<wxString> shortNames;
    eArray<int32_t> attributes;
    // Text and colour of values without an item (an item valued "default" in the log map).
    wxString defaultText;
    uint32_t defaultColour = 0;
};

// Both maps keep their lists in an array of these.
void appendParamListCopy(eArray<eParamList>& lists, const eParamList& list);
void clearParamLists(eArray<eParamList>& lists);
