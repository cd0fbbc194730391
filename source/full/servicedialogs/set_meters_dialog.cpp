/*
 * Edits the display's meters in a property grid and sends the ticked ones to the device. Each row
 * hands its grid descriptors pointers to its own fields, so a tick or an edit lands in the row
 * itself and applyMeters later reads it from there. The tick decides which of two value rows
 * shows, and "&Set" is enabled while at least one present row is ticked. Sending happens after the
 * modal loop has ended, while the dialog object and its rows still exist.
 */
#include "full/servicedialogs/set_meters_dialog.h"

#include "model/logmap/log_map.h"
#include "full/mdi/jqt_frame.h"
#include "full/servicedialogs/connected_dialog.h"
#include "core/communication.h"
#include "core/log/log_store.h"
#include "core/transport.h"
#include "foundation/ui_utilities.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

void eMeterRow::init(eSetMetersDialog& window, const char* channelName, uint8_t index)
{
    set = false;
    newValue = 0;
    meterIndex = index;
    channel = g_logMap.findChannel(channelName);
    // An absent row keeps null descriptors, so the loops over the rows test present() before they
    // touch setRow, currentRow or newRow.
    if (!present())
        return;
    bool valid = false;
    const double value = theLogStore.getLastValue(channel, valid);
    // A last value of 12.5 is shown as "12.500" and also starts the editable value; with no valid
    // value the text is "?" and editing starts from 0.
    currentText = valid ? wxString::Format("%.3f", value) : wxString("?");
    newValue = valid ? value : 0;

    const eLogMapEntry& entry = g_logMap.channel(channel);
    category = std::make_unique<ePropertyDescriptor>();
    setRow = std::make_unique<ePropertyDescriptor>();
    currentRow = std::make_unique<ePropertyDescriptor>();
    newRow = std::make_unique<ePropertyDescriptor>();
    category->initCategory(channelName);
    setRow->initBool("Set", &set);
    currentRow->initText("Current value", currentText, true, &currentText, -1);
    newRow->initDouble("New value", &newValue, entry.definedGraphMin, entry.definedGraphMax, 1, 3, false);
    currentRow->units = entry.getUnit();
    newRow->units = entry.getUnit();
    const wxString name = channelName;
    setRow->name = name + ".set";
    currentRow->name = name + ".currentValue";
    newRow->name = name + ".newValue";
    for (ePropertyDescriptor* d : {category.get(), setRow.get(), currentRow.get(), newRow.get()})
        window.addProperty(d, *wxWHITE);
    // This start state matches set == false; showRowValue swaps the two value rows when the tick
    // changes.
    window.enableProperty(currentRow.get(), false);
    window.showProperty(newRow.get(), false);
}

eSetMetersDialog::eSetMetersDialog(wxWindow* parent) : ePropertyWindow(parent, "Set ZDX meters", 0)
{
    okButton->Disable();
    okButton->SetLabel("&Set");
    // Absent channels take a slot too, so meterIndex is the position in displayMeterChannels, not
    // a count of the rows shown. displayMeterCount must not exceed the size of rows.
    for (int i = 0; i < displayMeterCount; ++i)
        rows[meterCount++].init(*this, displayMeterChannels[i], uint8_t(i));
    zeroAllButton = new wxButton(this, zeroAllId, "&Zero all");
    zeroAllButton->MoveAfterInTabOrder(grid);
    mainSizer->Insert(1, zeroAllButton, 0, wxALL, 5);
    zeroAllButton->Bind(wxEVT_BUTTON, &eSetMetersDialog::onZeroAll, this);
    if (presentCount() == 0) {
        // An empty grid with a working "&Set" would report "OK" for nothing sent.
        noMetersLabel = new wxStaticText(this, wxID_ANY, noMetersText());
        mainSizer->Insert(0, noMetersLabel, 0, wxALL, 10);
        zeroAllButton->Disable();
    }
    Layout();
}

wxString eSetMetersDialog::noMetersText()
{
    // Two names a line: the dialog is 450 pixels wide.
    wxString names;
    // The separator depends on the index: none before 0, a comma before odd ones, a comma and line
    // break before even ones. Names A to D give "A, B,", then "C, D" on the next line.
    for (int i = 0; i < displayMeterCount; ++i)
        names << (i == 0 ? "" : i % 2 == 0 ? ",\n" : ", ") << displayMeterChannels[i];
    return "The loaded log map has none of the meter channels\n(" + names + "):\nthere is nothing to set.";
}

int eSetMetersDialog::getPreferredHeight()
{
    // The notice and the buttons below the empty grid need more than the grid's rows.
    const int rows = ePropertyWindow::getPreferredHeight();
    return noMetersLabel && GetSizer() ? std::max(rows, GetSizer()->CalcMin().y) : rows;
}

int eSetMetersDialog::presentCount() const
{
    int n = 0;
    for (int i = 0; i < meterCount; ++i)
        n += rows[i].present();
    return n;
}

eSetMetersDialog::~eSetMetersDialog()
{
    // The grid goes before the rows it points at.
    clearProperties();
}

void eSetMetersDialog::showRowValue(eMeterRow& row)
{
    showProperty(row.currentRow.get(), !row.set);
    showProperty(row.newRow.get(), row.set);
}

void eSetMetersDialog::updateSetButton()
{
    bool any = false;
    for (int i = 0; i < meterCount; ++i)
        any |= rows[i].present() && rows[i].set;
    okButton->Enable(any);
}

void eSetMetersDialog::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    // The base handler goes first because the code below reads row.set, which must hold the new
    // tick by then.
    ePropertyWindow::onPropertyChanged(descriptor);
    for (int i = 0; i < meterCount; ++i)
        if (rows[i].present() && rows[i].setRow.get() == descriptor)
            showRowValue(rows[i]);
    updateSetButton();
}

void eSetMetersDialog::onZeroAll(wxCommandEvent&)
{
    for (int i = 0; i < meterCount; ++i) {
        eMeterRow& row = rows[i];
        if (!row.present())
            continue;
        // wxPropertyGrid sends no change event for SetPropertyValue, so the fields, the visible
        // row and, after the loop, the button are updated here by hand.
        row.set = true;
        row.newValue = 0;
        showRowValue(row);
        grid->SetPropertyValue(row.setRow->property, true);
        grid->SetPropertyValue(row.newRow->property, 0.0);
    }
    updateSetButton();
}

void eSetMetersDialog::onOk(wxCommandEvent& event)
{
    // An edit still open in the grid has to reach its row before the base handler deals with the
    // button.
    commitEditor();
    ePropertyWindow::onOk(event);
}

void eSetMetersDialog::applyMeters()
{
    std::vector<eMeterSetting> meters;
    // Runs parallel to meters: with rows 0 and 2 ticked, meters[1] belongs to rows[2], so the row
    // cannot be found from the index alone.
    std::vector<eMeterRow*> sentRows;
    for (int i = 0; i < meterCount; ++i) {
        eMeterRow& row = rows[i];
        if (!row.present() || !row.set)
            continue;
        const eLogMapEntry& entry = g_logMap.channel(row.channel);
        meters.push_back({row.meterIndex, row.newValue, double(entry.getDivider()), entry.multiplier, entry.definedGraphMin,
                          entry.definedGraphMax});
        sentRows.push_back(&row);
    }
    if (meters.empty())
        return;
    const eMetersResult result = sendMeters(theTransport, meters);
    // sendMeters may have changed the values it was given; they are copied back to the rows
    // whatever the result.
    for (size_t i = 0; i < sentRows.size(); ++i)
        sentRows[i]->newValue = meters[i].newValue;
    if (result == eMetersResult::sent)
        showMessageBox("OK", wxOK | wxICON_INFORMATION);
    else
        showMessageBox("FAILED", wxOK | wxICON_ERROR);
}

void runSetMetersDialog(JqtFrame& frame)
{
    runWhileConnected([&frame] {
        eSetMetersDialog dialog(&frame);
        dialog.runModal(450, -1);
        if (!dialog.accepted)
            return;
        // The link can drop while the modal dialog is open, so it is tested again right before
        // sending.
        if (theCommunication.isConnected())
            dialog.applyMeters();
        else
            showMessageBox("Connection lost", wxOK | wxICON_ERROR);
    });
}
