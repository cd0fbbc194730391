#include "ui/ui_services.h"

#include <wx/dialog.h>
#include <wx/propgrid/property.h>

#include <vector>

namespace {

float scaleX = 1.0f;
float scaleY = 1.0f;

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

std::function<uint16_t()>& versionSource()
{
    static std::function<uint16_t()> source;
    return source;
}

} // namespace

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
    const wxSize design = dialog->GetSize();
    dialog->SetSize(wxSize(int(design.x * scaleX), int(design.y * scaleY)));
    dialog->Layout();
    dialog->CentreOnScreen(wxBOTH);
}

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
    choices.Clear();
    const auto& table = quantityTable();
    for (size_t q = 0; q < table.size() && q < 256; q++)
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
