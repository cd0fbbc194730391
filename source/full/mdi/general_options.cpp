#include "full/mdi/general_options.h"

#include "foundation/configuration.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

namespace {

ePropertyChoiceList choiceList(std::initializer_list<const char*> labels)
{
    ePropertyChoiceList list;
    int32_t value = 0;
    for (const char* label : labels)
        appendPropertyChoice(list, ePropertyChoice{label, value++});
    return list;
}

} // namespace

void showGeneralOptions(wxWindow* parent, eConfiguration& configuration)
{
    ePropertyWindow window(parent, "General Options", 0);

    // Working copies: nothing reaches the configuration before OK.
    bool skipSaveDialog = configuration.getOption(11) != 0;
    bool autosaveLog = configuration.getOption(1) != 0;
    bool stopWhenPaused = configuration.getOption(7) != 0;
    bool systemTime = configuration.getOption(6) != 0;
    bool diagnostics = configuration.getOption(8) != 0;
    bool mouseWheel = configuration.getOption(9) != 0;
    int32_t tableSize = configuration.getOption(5);
    const int32_t packed = configuration.getOption(4);
    wxColour tableColour(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
    int32_t scheme = configuration.colorScheme;
    int32_t appearance = configuration.tablesApperance;

    ePropertyDescriptor skipRow, sizeRow, colourRow, schemeRow, appearanceRow, stopRow, autosaveRow, timeRow,
        diagnosticsRow, wheelRow;
    skipRow.initBool("Save projects (Ctrl+S) without dialog", &skipSaveDialog);
    sizeRow.initEnum("New 2D table size", choiceList({"Small", "Medium", "Big"}), &tableSize);
    colourRow.initColour("Tables colour", &tableColour);
    schemeRow.initEnum("Color scheme", choiceList({"Standard", "Blue-violet", "Blue-green-red"}), &scheme);
    appearanceRow.initEnum("New 3D table appearance", choiceList({"Table and graph", "Only table"}), &appearance);
    stopRow.initBool("Stop logging when paused", &stopWhenPaused);
    autosaveRow.initBool("Auto save logs", &autosaveLog);
    timeRow.initBool("Display system time", &systemTime);
    diagnosticsRow.initBool("Show diagnostic information", &diagnostics);
    wheelRow.initBool("Use mouse wheel to zoom on Graph Log", &mouseWheel);

    const wxColour white(*wxWHITE);
    window.addCategory("General");
    window.addProperty(&skipRow, white);
    window.addCategory("2D Tables");
    window.addProperty(&sizeRow, white);
    window.addProperty(&colourRow, white);
    window.addCategory("3D Tables");
    window.addProperty(&schemeRow, white);
    window.addProperty(&appearanceRow, white);
    window.addCategory("Logging");
    window.addProperty(&stopRow, white);
    window.addProperty(&autosaveRow, white);
    window.addProperty(&timeRow, white);
    window.addProperty(&diagnosticsRow, white);
    window.addProperty(&wheelRow, white);
    for (ePropertyDescriptor* hidden : {&stopRow, &timeRow, &diagnosticsRow})
        window.showProperty(hidden, false);

    window.runModal(450, 230);
    if (window.accepted) {
        configuration.buildCellColourRamp(scheme);
        configuration.tablesApperance = appearance;
        configuration.setOption(11, skipSaveDialog);
        configuration.setOption(1, autosaveLog);
        configuration.setOption(5, tableSize);
        configuration.setOption(4, tableColour.Red() + tableColour.Green() * 256 + tableColour.Blue() * 65536);
        configuration.setOption(6, systemTime);
        configuration.setOption(7, stopWhenPaused);
        configuration.setOption(8, diagnostics);
        configuration.setOption(9, mouseWheel);
        configuration.save();
    }
    // The rows go before the grid that points at them.
    window.clearProperties();
}
