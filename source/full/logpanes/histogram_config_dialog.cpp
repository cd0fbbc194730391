/*
 * Lets the user set up a histogram in a property grid and checks the result on OK. The rows edit a
 * copy of the caller's settings. Most of them write straight into it, while the two channels and
 * the Y unit go through dataOperand, filterOperand and yAxisUnit, which onPropertyChanged carries
 * over. That method also shows, hides and enables the rows that depend on one another. The
 * accepted flag is set only once the checks in onOk have passed.
 */
#include "full/logpanes/histogram_config_dialog.h"

#include "core/log/log_channel_reader.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/ui_services.h"

#include <wx/intl.h>

namespace {

// Maps an unresolved reference to 2, the grid's "no operand", so the row shows an empty choice.
uint16_t operandOf(const eChannelReference& reference)
{
    return reference.getIndex() == eChannelReference::unresolved ? 2 : reference.getIndex();
}

} // namespace

// A channel has samples when its reader reports an end time other than 0. The unresolved value is
// tested before masking, because the mask would turn it into an ordinary channel number.
bool histogramChannelHasSamples(uint16_t code)
{
    if (code == eChannelReference::unresolved)
        return false;
    eLogChannelReader reader;
    reader.attach(uint16_t(code & 0x3FF), 0);
    return reader.getEndTime() != 0;
}

eHistogramConfigDialog::eHistogramConfigDialog(wxWindow* parent, const eHistogramSettings& from)
    : ePropertyWindow(parent, "Define channels", 0), settings(from)
{
    // The descriptors are created up front, since the init calls and row() below need them.
    for (auto& r : rows)
        r = std::make_unique<ePropertyDescriptor>();
    dataOperand = operandOf(settings.dataChannel);
    filterOperand = operandOf(settings.filterChannel);
    yAxisUnit = int32_t(settings.yAxisUnit);
    rows[rowData]->initChannel("Channel X", &dataOperand, nullptr);
    rows[rowFilter]->initChannel("Filter channel", &filterOperand, nullptr);
    rows[rowDiscardAbove]->initBool("Discard samples above", &settings.discardAbove);
    rows[rowAboveValue]->initDouble("above value", &settings.aboveValue, -99999, 99999, 1, 2, false);
    rows[rowDiscardBelow]->initBool("Discard samples below", &settings.discardBelow);
    rows[rowBelowValue]->initDouble("below value", &settings.belowValue, -99999, 99999, 1, 2, false);
    rows[rowAutoscaleBins]->initBool("Autoscale X axis and bins", &settings.autoscaleXAndBins);
    rows[rowAutoscaleX]->initBool("Autoscale X axis", &settings.autoscaleX);
    rows[rowMin]->initDouble("Min", &settings.xMin, -99999, 99999, 1, 2, false);
    rows[rowMax]->initDouble("Max", &settings.xMax, -99999, 99999, 1, 2, false);
    rows[rowSetBinWidth]->initBool("Set bin width", &settings.setBinWidth);
    rows[rowBinWidth]->initDouble("Bin width", &settings.binWidth, -99999, 99999, 1, 2, false);
    rows[rowBinCount]->initInt("Bin count", &settings.binCount, -99999, 99999, 1, false);
    rows[rowExcludeOutliers]->initBool("Exclude outliers", &settings.excludeOutliers);
    // The Y unit is stored as 1 for percent and 0 for time; onPropertyChanged relies on the 1 to
    // set the percent flag.
    ePropertyChoiceList units;
    appendPropertyChoice(units, {wxGetTranslation("Percent"), 1});
    appendPropertyChoice(units, {wxGetTranslation("Time"), 0});
    rows[rowYUnit]->initEnum("Y axis unit", units, &yAxisUnit);
    rows[rowCentered]->initBool("Centered bins", &settings.centeredBins);

    const wxColour white(255, 255, 255);
    addCategory("Data channel:");
    addProperty(row(rowData), white);
    addCategory("Filter channel:");
    for (eRow r : {rowFilter, rowDiscardAbove, rowAboveValue, rowDiscardBelow, rowBelowValue})
        addProperty(row(r), white);
    addCategory("Histogram properties");
    // Adds the remaining rows in the order of the enum, so a new row placed after rowAutoscaleBins
    // lands in this category by itself.
    for (int r = rowAutoscaleBins; r < rowCount; ++r)
        addProperty(row(eRow(r)), white);

    // Sets the starting state of the dependent rows by the same rules that onPropertyChanged
    // applies later, so a change to one needs the same change in the other.
    enableProperty(row(rowDiscardAbove), filterOperand != 2);
    enableProperty(row(rowDiscardBelow), filterOperand != 2);
    showProperty(row(rowBelowValue), settings.discardBelow);
    showProperty(row(rowAboveValue), settings.discardAbove);
    showRangeRows();
}

// The rows belong to this class and are freed before the base window is destroyed, so the window
// has to let go of them first.
eHistogramConfigDialog::~eHistogramConfigDialog() { clearProperties(); }

// Min and Max show only when both autoscale options are off. Bin width and bin count exclude each
// other: both are shown, but only the one chosen by "Set bin width" can be edited.
void eHistogramConfigDialog::showRangeRows()
{
    const bool detailed = !settings.autoscaleXAndBins;
    showProperty(row(rowMin), detailed && !settings.autoscaleX);
    showProperty(row(rowMax), detailed && !settings.autoscaleX);
    enableProperty(row(rowBinWidth), settings.setBinWidth);
    enableProperty(row(rowBinCount), !settings.setBinWidth);
    for (eRow r : {rowAutoscaleX, rowSetBinWidth, rowBinWidth, rowBinCount})
        showProperty(row(r), detailed);
}

void eHistogramConfigDialog::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    if (descriptor == row(rowDiscardBelow)) {
        showProperty(row(rowBelowValue), settings.discardBelow);
    } else if (descriptor == row(rowDiscardAbove)) {
        showProperty(row(rowAboveValue), settings.discardAbove);
    } else if (descriptor == row(rowAutoscaleBins)) {
        // Either way this option is switched, the X axis goes back to autoscale. Min and Max
        // therefore stay hidden until the user turns that off as well. The row's text is refreshed
        // because the value was changed here and not in the grid.
        settings.autoscaleX = true;
        setPropertyText(row(rowAutoscaleX));
        showRangeRows();
    } else if (descriptor == row(rowAutoscaleX) || descriptor == row(rowSetBinWidth)) {
        showRangeRows();
    } else if (descriptor == row(rowYUnit)) {
        // The unit is held twice in the settings, as a number and as a flag, and both are set
        // together.
        settings.yAxisUnit = uint32_t(yAxisUnit);
        settings.percent = yAxisUnit == 1;
    } else if (descriptor == row(rowData)) {
        settings.dataChannel.setIndex(dataOperand);
    } else if (descriptor == row(rowFilter)) {
        settings.filterChannel.setIndex(filterOperand);
        enableProperty(row(rowDiscardAbove), filterOperand != 2);
        enableProperty(row(rowDiscardBelow), filterOperand != 2);
        // A filter channel with no samples cannot discard anything, so both conditions are
        // switched off and their value rows hidden.
        if (!histogramChannelHasSamples(filterOperand)) {
            settings.discardBelow = settings.discardAbove = false;
            setPropertyText(row(rowDiscardBelow));
            setPropertyText(row(rowDiscardAbove));
            showProperty(row(rowBelowValue), false);
            showProperty(row(rowAboveValue), false);
        }
    }
}

void eHistogramConfigDialog::onOk(wxCommandEvent&)
{
    // Takes over a value still being typed, so the checks below see it.
    commitEditor();
    // The faults are gathered first and shown one after the other, so a single OK reports them
    // all. An unresolved channel gives two messages, as it also has no samples.
    std::vector<wxString> faults;
    const uint16_t data = settings.dataChannel.getIndex();
    // Index 2 is "no operand": as unusable as an unresolved name.
    if (data == eChannelReference::unresolved || data == 2)
        faults.push_back("Please select valid channel!");
    if (!histogramChannelHasSamples(data))
        faults.push_back("No data logged to this channel!");
    // Written as a negated comparison so that a value that is not a number fails too, along with
    // zero and negative widths.
    if (settings.setBinWidth && !(settings.binWidth > 0))
        faults.push_back("Please input valid bin width!");
    if (!settings.setBinWidth && settings.binCount <= 0)
        faults.push_back("Please input valid bin count!");
    if (!settings.autoscaleX && !(settings.xMax > settings.xMin))
        faults.push_back("Please input valid X axis range!");
    // With "below" at 20 and "above" at 10 every sample would meet one condition or the other and
    // nothing would be left. Equal limits are refused as well.
    if (settings.discardBelow && settings.discardAbove && settings.belowValue >= settings.aboveValue)
        faults.push_back("Please input valid filter conditions!");
    for (const wxString& f : faults)
        thePrompt().messageBox(f, productTitle, wxOK | wxICON_EXCLAMATION, this);
    // Any fault keeps the dialog open with the entries as they are.
    if (!faults.empty())
        return;
    accepted = true;
    uiEndModal(*this, wxID_OK);
}
