/*
 * Presents the numbers through the shared operation adapter and ties each slot to a log map
 * channel. Construction looks up the decimalPlaces field and then marks the channel owners; the
 * text methods read the element data afresh on each call.
 */
#include "model/projectitems/number_adapter.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_tables.h"
#include "foundation/unit_table.h"

eNumberAdapter::eNumberAdapter(const wxString& prefix, const wxString& icon)
    : eOperationAdapter("&Number", "numbers0", "functions.numbers0", "", prefix, icon, 8, 255, 48)
{
    // When the variable is absent, decimalPlacesMember stays null and no channel is bound.
    if (!present)
        return;
    if (structure)
        decimalPlacesMember = structure->findFieldOrConstant("decimalPlaces", 48, 0);
    bindChannelOwners();
}

eNumberAdapter::~eNumberAdapter() = default;

void eNumberAdapter::bindChannelOwners()
{
    if (!present || !isElementChannel(uint32_t(firstChannel)))
        return;
    for (int32_t i = 0; i < capacity; i++) {
        // The sum is made in 64 bits so that it cannot overflow before the two limits are tested.
        const int64_t channel = int64_t(firstChannel) + i;
        if (channel >= g_logMap.getChannelCount() || channel >= elementChannelLimit)
            break;
        g_logMap.channel(uint32_t(channel)).setNumberIndex(uint8_t(i));
    }
}

int32_t eNumberAdapter::getDecimalPlaces(int32_t i) const
{
    // Without the field a number counts as having no decimal places.
    return decimalPlacesMember ? decimalPlacesMember->getRaw(getElementData(i)) : 0;
}

wxString eNumberAdapter::getFormulaText(int32_t i) const { return getNumberFormula(i); }

wxString eNumberAdapter::getDetailsText(int32_t i) const
{
    static const char* const scales[] = {"", "*0.1 ", "*0.01 ", "*0.001 "};
    const int32_t places = getDecimalPlaces(i);
    const wxString unit = theUnitTable.getUnit({uint8_t(getQuantity(i)), uint8_t(getUnit(i))});
    // The range test guards the array index; 2 places give "*0.01 ".
    return wxString(places >= 0 && places <= 3 ? scales[places] : "*? ") + unit;
}

bool eNumberAdapter::getItemRange(eChannelRange& range, int32_t) const
{
    range = {INT32_MIN, INT32_MAX};
    return true;
}

void eNumberAdapter::writeItemsXml(wxXmlNode* item, int32_t i) const { writeOperationsXml(item, "value", "s16", 0, i); }
