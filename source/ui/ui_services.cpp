#include "ui/ui_services.h"

// The foundation's dialog sizing, settings palette and units table are used once they are part
// of the build; until then the widgets run on the small stand-ins below.
#if __has_include("foundation/dialog_sizing.h")
#include "foundation/dialog_sizing.h"
#define KESTREL_UI_HAS_DIALOG_SIZING 1
#endif
#if __has_include("foundation/configuration.h")
#include "foundation/configuration.h"
#define KESTREL_UI_HAS_CONFIGURATION 1
#endif
#if __has_include("foundation/unit_table.h")
#include "foundation/unit_table.h"
#include <wx/xml/xml.h>
#define KESTREL_UI_HAS_UNIT_TABLE 1
#endif

#include <wx/dialog.h>
#include <wx/propgrid/property.h>

#include <algorithm>
#include <vector>

namespace {

#if !KESTREL_UI_HAS_DIALOG_SIZING
float scaleX = 1.0f;
float scaleY = 1.0f;
#endif

#if !KESTREL_UI_HAS_CONFIGURATION
std::vector<wxColour>& graphColours()
{
    static std::vector<wxColour> colours;
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        uiResetGraphColours();
    }
    return colours;
}
#endif

std::function<uint16_t()>& versionSource()
{
    static std::function<uint16_t()> source;
    return source;
}

} // namespace

#if KESTREL_UI_HAS_DIALOG_SIZING
float uiDpiScaleX() { return dpiScaleX; }
float uiDpiScaleY() { return dpiScaleY; }

void uiSetDpiScale(float x, float y)
{
    dpiScaleX = x;
    dpiScaleY = y;
}

void uiLayoutGeneratedDialog(wxDialog* dialog, bool fixedBand) { layoutGeneratedDialog(dialog, fixedBand); }
#else
float uiDpiScaleX() { return scaleX; }
float uiDpiScaleY() { return scaleY; }

void uiSetDpiScale(float x, float y)
{
    scaleX = x;
    scaleY = y;
}

void uiLayoutGeneratedDialog(wxDialog* dialog, bool /*fixedBand*/)
{
    if (!dialog)
        return;
    // Scaled design width, height from the controls.
    const wxSize design = dialog->GetSize();
    dialog->SetSize(wxSize(int(design.x * scaleX), dialog->GetBestSize().y));
    dialog->Layout();
    dialog->CentreOnScreen(wxBOTH);
}
#endif

#if KESTREL_UI_HAS_CONFIGURATION
int uiGraphColourCount() { return int(theConfiguration.graphColours().size()); }
wxColour uiGraphColour(int index) { return theConfiguration.getGraphColour(index < 0 ? size_t(-1) : size_t(index)); }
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
#else
int uiGraphColourCount() { return int(graphColours().size()); }

wxColour uiGraphColour(int index)
{
    auto& colours = graphColours();
    if (index < 0 || size_t(index) >= colours.size())
        index = 0;
    return colours.empty() ? *wxBLACK : colours[size_t(index)];
}

void uiSetGraphColour(int index, const wxColour& colour)
{
    auto& colours = graphColours();
    if (index >= 0 && size_t(index) < colours.size())
        colours[size_t(index)] = colour;
}

void uiAppendGraphColour(const wxColour& colour) { graphColours().push_back(colour); }

void uiRemoveLastGraphColour()
{
    auto& colours = graphColours();
    if (!colours.empty())
        colours.pop_back();
}

void uiResetGraphColours()
{
    auto& colours = graphColours();
    colours = {wxColour(240, 0, 0),    wxColour(0, 0, 240),   wxColour(0, 160, 0), wxColour(152, 0, 152),
               wxColour(152, 97, 32), wxColour(32, 64, 128), wxColour(0, 0, 0),   wxColour(0, 150, 152)};
}
#endif

uint16_t uiConfigurationVersion()
{
    auto& source = versionSource();
    return source ? source() : uint16_t(84);
}

void uiSetConfigurationVersionSource(std::function<uint16_t()> source) { versionSource() = std::move(source); }

void uiEndModal(wxDialog& dialog, int result)
{
    dialog.SetReturnCode(result);
    if (dialog.IsModal())
        dialog.EndModal(result);
    else
        dialog.Hide();
}

#if KESTREL_UI_HAS_UNIT_TABLE
void uiSetQuantities(std::vector<eUiQuantity> quantities)
{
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
#else
namespace {
std::vector<eUiQuantity>& quantityTable()
{
    static std::vector<eUiQuantity> table;
    return table;
}
} // namespace

void uiSetQuantities(std::vector<eUiQuantity> quantities) { quantityTable() = std::move(quantities); }

void uiQuantityChoices(wxPGChoices& choices)
{
    // Quantity 0 first, the others by label.
    choices.Clear();
    const auto& table = quantityTable();
    std::vector<size_t> order;
    for (size_t q = 1; q < table.size() && q < 256; q++)
        order.push_back(q);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return table[a].name < table[b].name; });
    if (!table.empty())
        choices.Add(table[0].name, 0);
    for (size_t q : order)
        choices.Add(table[q].name, int(q));
}

void uiUnitChoices(wxPGChoices& choices, uint8_t quantity)
{
    choices.Clear();
    const auto& table = quantityTable();
    if (quantity >= table.size())
        return;
    const auto& units = table[quantity].units;
    for (size_t u = 0; u < units.size() && u < 256; u++)
        if (!units[u].displayOnly)
            choices.Add(units[u].name, int(u));
}

uint8_t uiDefaultUnit(uint8_t quantity)
{
    const auto& table = quantityTable();
    return quantity < table.size() ? table[quantity].defaultUnit : 0;
}

wxString uiUnitName(uint8_t quantity, uint8_t unit)
{
    const auto& table = quantityTable();
    if (quantity == 0 || quantity >= table.size() || unit >= table[quantity].units.size())
        return wxString();
    return table[quantity].units[unit].xmlName;
}
#endif
