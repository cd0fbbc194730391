/*
 * Runs the bins wizard as a property grid whose rows are given the addresses of the fields in
 * values and of binsValue. The constructor derives the starting values from the existing axis.
 * Each edit then passes through onPropertyChanged, which updates limits or visibility first and
 * recolours the rows last. onOk checks the values, fits the range and sets accepted; the dialog
 * itself generates no bins and leaves the result in values.
 */
#include "ui/table3d/axis_channel_window.h"

#include "model/configtreestructure/subtables.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_entry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <wx/msgdlg.h>

#include <limits>

namespace {
const wxColour refusedColour(255, 176, 176);

// Numbers the labels from 0, so their order has to match eAxisTableType and eBinCreation: the
// fourth creation label gets 3, which is binsExponential2.
ePropertyChoiceList choices(std::initializer_list<const char*> labels)
{
    ePropertyChoiceList list;
    int32_t value = 0;
    for (const char* label : labels)
        appendPropertyChoice(list, {label, value++});
    return list;
}
} // namespace

eAxisChannelWindow::eAxisChannelWindow(wxWindow* parent, const wxString& title, const wxString& axisLetter,
                                       eMemoryMapTblEntry* boundTable, const eTableAxis& axis, bool isYAxis,
                                       int32_t maxBins, bool changeable)
    : ePropertyWindow(parent, title, 0), table(boundTable), yAxis(isYAxis), maximumBins(maxBins),
      channelChangeable(changeable)
{
    configurationVersion = uiConfigurationVersion();
    values.bins = axis.count;
    // An axis without bins is shown as a 2D table.
    values.tableType = axis.count != 0 ? axisTable3D : axisTable2D;
    if (axis.count > 0) {
        values.channel = axis.channel;
        values.minValue = axis.binValue(0);
        values.maxValue = axis.binValue(axis.count - 1);
        // The average spacing, whatever the real one is: 5 bins from 0 to 100 give a step of 25. A
        // single bin has no spacing, and 0 avoids the division by zero.
        values.step = axis.count > 1 ? (values.maxValue - values.minValue) / float(axis.count - 1) : 0.0f;
        eChannelRecord record;
        // Codes from 1024 up take their limits from the record of channel 1. If the lookup fails,
        // the limits stay at 0 to 100.
        if (lookupChannelRecord(values.channel >= 1024 ? 1u : values.channel, record)) {
            lowerLimit = record.lowerLimit;
            upperLimit = record.upperLimit;
        }
    } else {
        values.channel = 2;
        values.minValue = 0;
        values.maxValue = 100;
        values.step = 0;
    }
    values.creation = binsByStep;
    binsValue = values.bins;

    for (auto& row : rows)
        row = std::make_unique<ePropertyDescriptor>();
    rows[rowTableType]->initEnum("Table type", choices({"2D table", "3D table"}), &values.tableType);
    rows[rowChannel]->initChannel(axisLetter + " axis channel", &values.channel, nullptr);
    rows[rowMin]->initFloat(axisLetter + " min value", &values.minValue, lowerLimit, upperLimit, 1, 2, false);
    rows[rowMax]->initFloat(axisLetter + " max value", &values.maxValue, lowerLimit, upperLimit, 1, 2, false);
    rows[rowCreation]->initEnum("Creation type",
                                choices({"Step", "Linear interpolation", "Exponential interpolation #1",
                                         "Exponential interpolation #2"}),
                                &values.creation);
    rows[rowStep]->initFloat(axisLetter + " step", &values.step, 0, upperLimit - lowerLimit, 1, 2, false);
    rows[rowBins]->initInt(axisLetter + " bins", &binsValue, 2, maximumBins, 1, false);
    for (int i = 0; i < rowCount; i++)
        if (i != rowTableType || yAxis)
            addProperty(rows[i].get(), *wxWHITE);
    applyCreationVisibility();
    applyTableTypeVisibility();
}

eAxisChannelWindow::~eAxisChannelWindow()
{
    // The grid goes before the rows it points at.
    clearProperties();
}

// With a step the number of bins is a result, so its row is locked; with the other types the user
// enters it and the step row disappears.
void eAxisChannelWindow::applyCreationVisibility()
{
    const bool step = values.creation == binsByStep;
    showProperty(rows[rowStep].get(), step && values.tableType == axisTable3D);
    enableProperty(rows[rowBins].get(), !step);
}

void eAxisChannelWindow::applyTableTypeVisibility()
{
    const bool threeD = values.tableType == axisTable3D;
    // Relies on rowMin to rowBins being consecutive in eRow; a row inserted between them is shown
    // and hidden along with them.
    for (int i = rowMin; i <= rowBins; i++)
        showProperty(rows[i].get(), threeD);
    showProperty(rows[rowChannel].get(), threeD && channelChangeable);
    // Has to follow the loop, which has just shown the step row even for a creation type that does
    // not use it.
    if (threeD)
        applyCreationVisibility();
}

// A failed lookup keeps the previous limits. The step may be as large as the whole range: limits
// of -40 to 160 allow steps up to 200.
void eAxisChannelWindow::setChannelLimits()
{
    eChannelRecord record;
    if (lookupChannelRecord(values.channel >= 1024 ? 1u : values.channel, record)) {
        lowerLimit = record.lowerLimit;
        upperLimit = record.upperLimit;
    }
    setPropertyLimits(rows[rowMin].get(), lowerLimit, upperLimit);
    setPropertyLimits(rows[rowMax].get(), lowerLimit, upperLimit);
    setPropertyLimits(rows[rowStep].get(), 0, upperLimit - lowerLimit);
}

void eAxisChannelWindow::colourRows()
{
    values.bins = binsValue;
    // The count replaces whatever the bins row held, and must be computed before colouring so the
    // too-many check sees it. With a step of 0 the old count stays.
    if (values.creation == binsByStep && values.step > 0.0f) {
        binsValue = values.bins = stepBinCount(values.minValue, values.maxValue, values.step);
        if (rows[rowBins]->property)
            grid->SetPropertyValue(rows[rowBins]->property, long(binsValue));
    }
    auto colour = [this](eRow row, bool ok) {
        // A row without a grid property is passed over.
        if (rows[row]->property)
            grid->SetPropertyBackgroundColour(rows[row]->property, ok ? *wxWHITE : refusedColour);
    };
    colour(rowBins, !binsRowTooMany(values, maximumBins));
    colour(rowMin, minRowValid(values, lowerLimit, upperLimit));
    colour(rowMax, maxRowValid(values, lowerLimit, upperLimit));
    grid->Refresh();
}

void eAxisChannelWindow::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    if (descriptor == rows[rowChannel].get())
        setChannelLimits();
    else if (descriptor == rows[rowTableType].get())
        applyTableTypeVisibility();
    else if (descriptor == rows[rowCreation].get())
        applyCreationVisibility();
    // Comes last because the colours depend on the limits and creation type that the branches
    // above may have changed.
    colourRows();
}

void eAxisChannelWindow::selectRow(eRow row)
{
    if (rows[row]->property)
        grid->SelectProperty(rows[row]->property);
}

void eAxisChannelWindow::onOk(wxCommandEvent&)
{
    // Runs before anything is read, so that what it commits is part of the values checked below.
    commitEditor();
    values.bins = binsValue;
    if (values.tableType == axisTable3D) {
        const eAxisWizardRefusal refusal = checkAxisWizard(values, maximumBins, configurationVersion);
        if (!refusal.message.empty()) {
            thePrompt().messageBox(refusal.message, productTitle, wxOK, this);
            selectRow(refusal.row == wizardRowChannel ? rowChannel : rowStep);
            return;
        }
        if (table) {
            // This wizard changes one dimension and the other comes from the table: 10 bins for Y
            // on a table 16 wide are checked as 16 by 10. Without a table the memory check is left
            // out.
            const int32_t columns = yAxis ? table->width() : values.bins;
            const int32_t rowsWanted = yAxis ? values.bins : table->height();
            if (!checkTableMemory(*table, columns, rowsWanted, wxString(), "Bins wizard"))
                return;
        }
        // Red min and max rows do not block OK by themselves; the range is corrected here instead,
        // so a linear 100 to 0 leaves as 0 to 100. Being last, it does not alter what the user
        // typed when OK is refused.
        fitBinsRange(values.minValue, values.maxValue, lowerLimit, upperLimit);
    }
    accepted = true;
    uiEndModal(*this, wxID_OK);
}
