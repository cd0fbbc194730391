/*
 * Edits a private copy of the scatter plot settings in a property grid, so the caller can drop the
 * changes by not reading them back. The gate rows are bound directly to fields of that copy; the
 * channel rows edit operands, which onPropertyChanged writes back into the channel references.
 */
#include "full/logpanes/scatter_config_dialog.h"

#include "ui/propertygrid/property_descriptor.h"

eScatterPlotConfigDialog::eScatterPlotConfigDialog(wxWindow* parent, const eScatterPlotSettings& from)
    : ePropertyWindow(parent, "Define channels", 0), settings(from)
{
    for (auto& r : rows)
        r = std::make_unique<ePropertyDescriptor>();
    const eChannelReference* refs[3] = {&settings.channelX, &settings.channelY, &settings.channelColour};
    // An unresolved channel shows as operand 3. Its reference changes only when the user edits the
    // row, so an untouched one stays unresolved.
    for (int i = 0; i < 3; ++i)
        operands[i] = refs[i]->getIndex() == eChannelReference::unresolved ? 3 : refs[i]->getIndex();
    rows[rowX]->initChannel("Channel X", &operands[0], nullptr);
    rows[rowY]->initChannel("Channel Y", &operands[1], nullptr);
    rows[rowColour]->initChannel("Color channel", &operands[2], nullptr);
    rows[rowDiscardBelow]->initBool("Discard color samples below", &settings.discardBelow);
    rows[rowBelowValue]->initDouble("below value", &settings.belowValue, -99999, 99999, 1, 2, false);
    rows[rowDiscardAbove]->initBool("Discard color samples above", &settings.discardAbove);
    rows[rowAboveValue]->initDouble("above value", &settings.aboveValue, -99999, 99999, 1, 2, false);
    const wxColour white(255, 255, 255);
    addCategory("Channels:");
    for (eRow r : {rowX, rowY, rowColour})
        addProperty(row(r), white);
    addCategory("Color channel gating:");
    for (eRow r : {rowDiscardAbove, rowAboveValue, rowDiscardBelow, rowBelowValue})
        addProperty(row(r), white);
    // A threshold row is visible only while its switch is on; onPropertyChanged keeps this up.
    showProperty(row(rowBelowValue), settings.discardBelow);
    showProperty(row(rowAboveValue), settings.discardAbove);
}

// The grid was given raw pointers to the descriptors, so it is emptied before rows frees them.
eScatterPlotConfigDialog::~eScatterPlotConfigDialog() { clearProperties(); }

void eScatterPlotConfigDialog::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    if (descriptor == row(rowDiscardBelow))
        showProperty(row(rowBelowValue), settings.discardBelow);
    else if (descriptor == row(rowDiscardAbove))
        showProperty(row(rowAboveValue), settings.discardAbove);
    else if (descriptor == row(rowX))
        settings.channelX.setIndex(operands[0]);
    else if (descriptor == row(rowY))
        settings.channelY.setIndex(operands[1]);
    else if (descriptor == row(rowColour))
        settings.channelColour.setIndex(operands[2]);
}
