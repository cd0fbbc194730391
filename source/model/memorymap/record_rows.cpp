#include "application/memorymap/record_rows.h"

#include "application/memorymap/memory_map_entry.h"
#include "application/memorymap/var_type.h"
#include "foundation/unit_table.h"

#include <wx/propgrid/property.h>

int decimalsForDivider(double divider)
{
    if (divider == 1.0)
        return 0;
    if (divider <= 10)
        return 1;
    if (divider <= 100)
        return 2;
    if (divider <= 1000)
        return 3;
    return 4;
}

int channelDecimalPlaces(float divider) { return divider >= 1000000.0f ? 6 : 3; }

std::vector<eVariableRowChoice> unitChoicesOfQuantity(uint8_t quantity)
{
    wxPGChoices choices;
    theUnitTable.getUnitChoices(choices, quantity, true);
    std::vector<eVariableRowChoice> out;
    for (unsigned i = 0; i < choices.GetCount(); i++)
        out.push_back({choices.GetLabel(i), int32_t(choices.GetValue(i))});
    if (out.empty())
        out.push_back({"?", unknownUnitChoice});
    return out;
}

wxString unitNameOf(uint8_t quantity, uint8_t unitIndex) { return theUnitTable.getUnit({quantity, unitIndex}); }

const eMemoryMapEntry* scalingChannelOf(const eMemoryMapEntry& entry)
{
    const eMemoryMapEntry* named = entry.unitOverrideVariable;
    return entry.type != varTypeChannel && named && named->type == varTypeChannel ? named : nullptr;
}
