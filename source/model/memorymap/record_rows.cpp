/*
 * Derives display decimals from dividers, and unit texts and choices from the shared unit table,
 * without keeping any state.
 */
#include "model/memorymap/record_rows.h"

#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/var_type.h"
#include "foundation/unit_table.h"


int decimalsForDivider(double divider)
{
    // Must come first, because 1.0 also passes the next test: 1.0 gives 0 decimals, but 0.5 gives
    // 1.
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
    std::vector<eVariableRowChoice> out;
    for (const auto& [name, value] : theUnitTable.unitChoices(quantity, true))
        out.push_back({name, int32_t(value)});
    // Guarantees the caller at least one row to show.
    if (out.empty())
        out.push_back({"?", unknownUnitChoice});
    return out;
}

wxString unitNameOf(uint8_t quantity, uint8_t unitIndex) { return theUnitTable.getUnit({quantity, unitIndex}); }

const eMemoryMapEntry* scalingChannelOf(const eMemoryMapEntry& entry)
{
    const eMemoryMapEntry* named = entry.unitOverrideVariable;
    // A channel entry yields null even if it names another channel.
    return entry.type != varTypeChannel && named && named->type == varTypeChannel ? named : nullptr;
}
