#include "ui/ui_services.h"

#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/unit_table.h"

#include <wx/dialog.h>
#include <wx/propgrid/property.h>
#include <wx/xml/xml.h>

namespace {

std::function<uint16_t()>& versionSource()
{
    static std::function<uint16_t()> source;
    return source;
}

} // namespace

float uiDpiScaleX() { return dpiScaleX; }
float uiDpiScaleY() { return dpiScaleY; }

void uiSetDpiScale(float x, float y)
{
    dpiScaleX = x;
    dpiScaleY = y;
}

void uiLayoutGeneratedDialog(wxDialog* dialog, bool fixedBand) { layoutGeneratedDialog(dialog, fixedBand); }

int uiGraphColourCount() { return int(theConfiguration.graphColours().size()); }

wxColour uiGraphColour(int index)
{
    return theConfiguration.getGraphColour(index < 0 ? size_t(-1) : size_t(index));
}

void uiSetGraphColour(int index, const wxColour& colour)
{
    if (index >= 0 && index < uiGraphColourCount())
        theConfiguration.setGraphColour(size_t(index), colour);
}

void uiAppendGraphColour(const wxColour& colour) { theConfiguration.graphColours().push_back(colour); }

void uiRemoveLastGraphColour()
{
    if (!theConfiguration.graphColours().empty())
        theConfiguration.graphColours().pop_back();
}

void uiResetGraphColours() { theConfiguration.resetGraphColours(); }

uint16_t uiConfigurationVersion()
{
    auto& source = versionSource();
    return source ? source() : uint16_t(84);
}

void uiSetConfigurationVersionSource(std::function<uint16_t()> source) { versionSource() = std::move(source); }

namespace {
eUiFrameHooks& frameHooks()
{
    static eUiFrameHooks hooks;
    return hooks;
}
} // namespace

void uiSetFrameHooks(eUiFrameHooks hooks) { frameHooks() = std::move(hooks); }

void uiAddRefreshListener(eITimerUpdatable* listener)
{
    if (frameHooks().addRefreshListener)
        frameHooks().addRefreshListener(listener);
}

void uiRemoveRefreshListener(eITimerUpdatable* listener)
{
    if (frameHooks().removeRefreshListener)
        frameHooks().removeRefreshListener(listener);
}

wxString uiAdapterField() { return frameHooks().adapterField ? frameHooks().adapterField() : wxString(); }

void uiEndModal(wxDialog& dialog, int result)
{
    dialog.SetReturnCode(result);
    if (dialog.IsModal())
        dialog.EndModal(result);
    else
        dialog.Hide();
}

void uiSetQuantities(std::vector<eUiQuantity> quantities)
{
    // Through the table's own reader, as a log map definition would fill it.
    theUnitTable.clear();
    for (const eUiQuantity& quantity : quantities) {
        wxXmlNode node(wxXML_ELEMENT_NODE, "quantity");
        node.AddAttribute("name", quantity.name);
        wxXmlNode* last = nullptr;
        for (size_t u = 0; u < quantity.units.size(); u++) {
            auto* unit = new wxXmlNode(wxXML_ELEMENT_NODE, "unit");
            unit->AddAttribute("name", quantity.units[u].name);
            unit->AddAttribute("xmlName", quantity.units[u].xmlName);
            unit->AddAttribute("displayOnly", quantity.units[u].displayOnly ? "1" : "0");
            unit->AddAttribute("default", u == quantity.defaultUnit ? "1" : "0");
            if (last)
                last->SetNext(unit);
            else
                node.SetChildren(unit);
            unit->SetParent(&node);
            last = unit;
        }
        theUnitTable.parseQuantity(&node);
    }
}

void uiQuantityChoices(wxPGChoices& choices) { theUnitTable.getQuantityChoices(choices); }

void uiUnitChoices(wxPGChoices& choices, uint8_t quantity) { theUnitTable.getUnitChoices(choices, quantity, false); }

uint8_t uiDefaultUnit(uint8_t quantity)
{
    const auto& table = theUnitTable.quantities();
    return quantity < table.size() ? table[quantity].defaultUnit : 0;
}

wxString uiUnitName(uint8_t quantity, uint8_t unit) { return theUnitTable.getUnitName({quantity, unit}); }
