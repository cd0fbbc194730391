#include "model/projectitems/digital_input_adapter.h"

#include "model/memorymap/memory_map_entry.h"
#include "model/projectitems/element_settings.h"

#include <utility>

eDigitalInputAdapter::eDigitalInputAdapter(const wxString& namePrefix, const wxString& iconName)
    : eCustomAdapter("&Digital Input", "digitalInputs0", "functions.digitalInputs0", "", namePrefix, iconName, 0, 4,
                     0xFFFF)
{
    if (!present)
        return;
    typeMember = member("type");
    pinMember = member("inputPin");
    pullupMember = member("pullup");
}

int32_t eDigitalInputAdapter::getInputPin(int32_t i) const
{
    return pinMember ? pinMember->getRaw(getElementData(i)) : 0;
}

int32_t eDigitalInputAdapter::getType(int32_t i) const
{
    return typeMember ? typeMember->getRaw(getElementData(i)) : -1;
}

bool eDigitalInputAdapter::hasPullup(int32_t i) const
{
    return pullupMember && pullupMember->getRaw(getElementData(i)) != 0;
}

wxString eDigitalInputAdapter::getFormulaText(int32_t i) const
{
    switch (getType(i)) {
    case 0: return wxString::Format("switch: active %s", "low");
    case 1: return wxString::Format("switch: active %s", "high");
    case 2: return "frequency";
    case 3: return "rpm";
    case 4: return "Flex Fuel";
    case 5: return "beacon";
    case 6: return "PULS oil sensor";
    default: return wxString();
    }
}

wxString eDigitalInputAdapter::getDetailsText(int32_t i) const
{
    wxString text = wxString::Format("D%i", int(getInputPin(i)) + 1);
    if (hasPullup(i))
        text += ", pu 4K7";
    return text;
}

wxString eDigitalInputAdapter::makeDefaultName() const
{
    return makeDefaultElementName(namePrefix, firstVariableIndex, true);
}

bool eDigitalInputAdapter::getItemRange(eChannelRange& range, int32_t i) const
{
    const int32_t type = getType(i);
    if (type != 0 && type != 1 && type != 5)
        return false;
    range.minimum = 0;
    range.maximum = 1;
    return true;
}

void eDigitalInputAdapter::updateChannelInfo(int32_t i)
{
    eChannelRange range;
    if (getItemRange(range, i))
        setChannelRangeOf(i, range);
}

namespace {
eElementDialog digitalInputDialog;
} // namespace

eElementDialog installDigitalInputDialog(eElementDialog dialog)
{
    return std::exchange(digitalInputDialog, std::move(dialog));
}

int eDigitalInputAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    if (!digitalInputDialog || !present || i < 0 || i >= int32_t(capacity))
        return eCustomAdapter::showItemDialog(isNew, i, title);
    return digitalInputDialog(*this, isNew, i, title);
}
