#include "full/servicedialogs/sensor_zeroing_dialog.h"

#include "full/childrenmanager/children_manager.h"
#include "model/logmap/log_map.h"
#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "full/monitors/analog_monitor_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "full/projecttree/project_tree_window.h"
#include "full/servicedialogs/connected_dialog.h"
#include "core/communication.h"
#include "core/log/log_store.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/ui_utilities.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t emptyOperand = 2;
const char* const buttonVariableNames[4] = {"resetAlarm1Channel", "resetAlarm2Channel", "nextPageChannel",
                                             "prevPageChannel"};

// The used cells of an analog input's calibration table.
std::vector<int32_t> calibrationCells(const eTableContent& table)
{
    std::vector<int32_t> cells;
    for (uint32_t r = 0; r < table.rows && r < 32; ++r)
        for (uint32_t c = 0; c < table.cols && c < 32; ++c)
            cells.push_back(table.cells[r][c]);
    return cells;
}

eMemoryMapTblEntry* calibrationTable(const eAnalogInputAdapter& adapter, int32_t input)
{
    if (adapter.firstTableIndex < 0)
        return nullptr;
    const int64_t t = int64_t(adapter.firstTableIndex) + input;
    return t < g_memoryMap.tables.getCount() ? &g_memoryMap.tables[int32_t(t)] : nullptr;
}

// A read-only row shows the descriptor's text.
void showText(ePropertyWindow& window, ePropertyDescriptor* row, const wxString& text)
{
    row->text = text;
    window.setPropertyText(row);
}

void paintRow(ePropertyGrid* grid, ePropertyDescriptor* row, const wxColour& colour)
{
    if (row->property)
        grid->SetPropertyBackgroundColour(row->property, colour, wxPG_RECURSE);
}

} // namespace

void eZeroingSensor::init(eSensorZeroingDialog& window, const wxString& label, int32_t input)
{
    const eAnalogInputAdapter* adapter = analogInputs();
    channel = input >= 0 && adapter ? uint16_t(adapter->firstChannel + input) : emptyOperand;
    inputIndex = -1;
    rawValue = 0;
    valid = supported = false;
    category = std::make_unique<ePropertyDescriptor>();
    channelRow = std::make_unique<ePropertyDescriptor>();
    currentRow = std::make_unique<ePropertyDescriptor>();
    minRow = std::make_unique<ePropertyDescriptor>();
    maxRow = std::make_unique<ePropertyDescriptor>();
    errorRow = std::make_unique<ePropertyDescriptor>();
    category->initCategory(label);
    channelRow->initChannel("Channel", &channel, &option);
    currentRow->initText("Current value", currentText, true, &currentText, -1);
    minRow->initText("Min value", minText, true, &minText, -1);
    maxRow->initText("Max value", maxText, true, &maxText, -1);
    errorRow->initText("Error", errorText, true, &errorText, -1);
    channelRow->name = label + ".channel";
    currentRow->name = label + ".currentValue";
    minRow->name = label + ".minValue";
    maxRow->name = label + ".maxValue";
    errorRow->name = label + ".info";
    for (ePropertyDescriptor* d : {category.get(), channelRow.get(), currentRow.get(), minRow.get(), maxRow.get(),
                                   errorRow.get()})
        window.addProperty(d, *wxWHITE);
    paintRow(window.grid, errorRow.get(), zeroingErrorBackground);
    for (ePropertyDescriptor* d : {currentRow.get(), minRow.get(), maxRow.get(), errorRow.get()})
        window.enableProperty(d, false);
    onChannelChanged(window);
}

void eZeroingSensor::onChannelChanged(eSensorZeroingDialog& window)
{
    if (channel == emptyOperand) {
        showError(window, wxString());
        return;
    }
    const eAnalogInputAdapter* adapter = analogInputs();
    const uint32_t k = adapter ? uint32_t(int64_t(channel) - adapter->firstChannel) : UINT32_MAX;
    if (adapter && k < adapter->getCount()) {
        inputIndex = int32_t(k);
        updateInfo(window);
        refreshValue(window);
    } else {
        showError(window, "Only Analog Input can be selected");
    }
}

void eZeroingSensor::showError(eSensorZeroingDialog& window, const wxString& text)
{
    errorText = text;
    showText(window, errorRow.get(), errorText);
    rawValue = 0;
    valid = supported = false;
    inputIndex = -1;
    for (ePropertyDescriptor* d : {currentRow.get(), minRow.get(), maxRow.get()})
        window.showProperty(d, false);
    window.showProperty(errorRow.get(), !text.empty());
}

void eZeroingSensor::updateInfo(eSensorZeroingDialog& window)
{
    const eAnalogInputAdapter* adapter = analogInputs();
    if (!adapter || inputIndex < 0)
        return;
    decimals = uint8_t(std::clamp<int32_t>(adapter->getDecimalPlaces(inputIndex), 0, 3));
    const bool known = channel < g_logMap.getChannelCount();
    divider = known ? std::max(1, int(g_logMap.channel(channel).getDivider())) : 1;
    const int32_t type = adapter->getType(inputIndex);
    supported = isZeroableInputType(type);
    if (supported) {
        unit = known ? g_logMap.channel(channel).getUnit() : wxString();
        eCalibrationRange range;
        if (type == linearInputType) {
            range = linearRange(int16_t(adapter->getValue1(inputIndex)), int16_t(adapter->getValue2(inputIndex)));
        } else if (const eMemoryMapTblEntry* table = calibrationTable(*adapter, inputIndex)) {
            eTableContent content;
            content.readFromObject(*table);
            range = cellRange(calibrationCells(content));
        }
        minText = zeroingValueText(range.lo, divider, decimals, unit);
        maxText = zeroingValueText(range.hi, divider, decimals, unit);
        errorText.clear();
        window.showProperty(errorRow.get(), false);
        for (ePropertyDescriptor* d : {currentRow.get(), minRow.get(), maxRow.get()})
            window.showProperty(d, true);
    } else {
        unit.clear();
        errorText = "Only linear/calibrated analog sensors are supported.";
        window.showProperty(errorRow.get(), true);
        for (ePropertyDescriptor* d : {currentRow.get(), minRow.get(), maxRow.get()})
            window.showProperty(d, false);
    }
    showText(window, minRow.get(), minText);
    showText(window, maxRow.get(), maxText);
    showText(window, errorRow.get(), errorText);
}

void eZeroingSensor::refreshValue(eSensorZeroingDialog& window)
{
    if (inputIndex < 0)
        return;
    bool ok = false;
    const int32_t raw = theLogStore.getLastRawValue(channel, ok);
    const wxString text = zeroingCurrentText(ok, raw, divider, decimals, unit);
    rawValue = int16_t(raw);
    if (text == currentText && ok == valid)
        return;
    currentText = text;
    valid = ok;
    showText(window, currentRow.get(), currentText);
    paintRow(window.grid, currentRow.get(), ok ? *wxWHITE : zeroingErrorBackground);
}

void eZeroingSensor::applyZero(ePacketBuffer& packet)
{
    eAnalogInputAdapter* adapter = analogInputs();
    if (!adapter || inputIndex < 0)
        return;
    const int32_t type = adapter->getType(inputIndex);
    if (type == linearInputType) {
        int16_t v1 = int16_t(adapter->getValue1(inputIndex));
        int16_t v2 = int16_t(adapter->getValue2(inputIndex));
        zeroLinearCalibration(v1, v2, rawValue);
        adapter->setValue1(inputIndex, v1);
        adapter->setValue2(inputIndex, v2);
    } else if (eMemoryMapTblEntry* table = calibrationTable(*adapter, inputIndex)) {
        eTableContent content;
        content.readFromObject(*table);
        for (uint32_t r = 0; r < content.rows && r < 32; ++r)
            for (uint32_t c = 0; c < content.cols && c < 32; ++c)
                content.cells[r][c] = clampZeroed(int32_t(std::clamp<int64_t>(int64_t(content.cells[r][c]) - rawValue,
                                                                               INT32_MIN, INT32_MAX)));
        if (content.writeToObject(*table))
            g_memoryMap.prepareWholeTable(packet, adapter->firstTableIndex + inputIndex);
    }
    adapter->updateChannelInfo(inputIndex);
    rawValue = 0;
    g_memoryMap.prepareSingleVariable(packet, adapter->firstVariableIndex + inputIndex);
}

eSensorZeroingDialog::eSensorZeroingDialog(wxWindow* parent) : ePropertyWindow(parent, "Analog sensor zeroing", 0)
{
    theChildrenManager.addRefreshListener(this);
    okButton->Hide();
    cancelButton->SetLabel("&Close");
    clearProperties();

    std::vector<int32_t> inputs;
    if (const eAnalogInputAdapter* adapter = analogInputs())
        for (const auto& [index, kind] : getProjectTreeSelection())
            if (kind == analogInputKind && isZeroableInputType(adapter->getType(index)))
                inputs.push_back(index);
    inputs.resize(std::max<size_t>(inputs.size(), 4), -1);
    for (int i = 0; i < 4; ++i)
        sensors[sensorCount++].init(*this, wxString::Format("Sensor #%d", i + 1), inputs[size_t(i)]);
    buildActivationButton();

    auto* texts = textsSizer = new wxBoxSizer(wxVERTICAL);
    texts->AddSpacer(20);
    texts->Add(new wxStaticText(this, wxID_ANY, "To perform zeroing:"), 0, wxLEFT | wxRIGHT, 10);
    holdText = new wxStaticText(this, wxID_ANY, "1. Hold the Activation button for 2 seconds");
    texts->Add(holdText, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    texts->Add(new wxStaticText(this, wxID_ANY, "2. Or press the button below:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    zeroButton = new wxButton(this, zeroNowId, "&Zero sensor(s) now");
    zeroButton->MoveAfterInTabOrder(grid);
    zeroButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onZeroNow(); });
    texts->Add(zeroButton, 0, wxALL, 10);
    statusText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    wxFont font = statusText->GetFont();
    font.SetPointSize(font.GetPointSize() + 4);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    statusText->SetFont(font);
    // Room for "DONE" before the first pass, so that the dialog keeps its size.
    statusText->SetMinSize(wxSize(-1, statusText->GetCharHeight()));
    texts->Add(statusText, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    mainSizer->Insert(1, texts, 0, wxEXPAND);
    updateZeroButton();
    Layout();
}

eSensorZeroingDialog::~eSensorZeroingDialog()
{
    theChildrenManager.removeRefreshListener(this);
    // The grid goes before the rows it points at.
    clearProperties();
}

int eSensorZeroingDialog::getPreferredHeight()
{
    return ePropertyWindow::getPreferredHeight() + textsSizer->GetMinSize().GetHeight();
}

void eSensorZeroingDialog::buildActivationButton()
{
    uint16_t codes[4] = {emptyOperand, emptyOperand, emptyOperand, emptyOperand};
    // Without the display's button variables every button reads "not defined".
    if (const eMemoryMapScope* scope = g_memoryMap.findScope("zdx"))
        for (int i = 0; i < 4; ++i)
            if ((buttonVariables[i] = g_memoryMap.getVarInScope(scope, buttonVariableNames[i])))
                codes[i] = uint16_t(buttonVariables[i]->getRaw());
    chosenButton = firstChannelButton(codes);

    ePropertyChoiceList choices;
    const char* const labels[4] = {"Acknowledge alarm #1", "Acknowledge alarm #2", "Next page", "Previous page"};
    for (int i = 0; i < 4; ++i)
        appendPropertyChoice(choices, {labels[i], i});
    buttonCategory = std::make_unique<ePropertyDescriptor>();
    buttonRow = std::make_unique<ePropertyDescriptor>();
    buttonErrorRow = std::make_unique<ePropertyDescriptor>();
    buttonCategory->initCategory("Activation button");
    buttonRow->initEnum("Button", choices, &chosenButton);
    buttonErrorRow->initText("Error", activationError, true, &activationError, -1);
    buttonRow->name = "activation.button";
    buttonErrorRow->name = "activation.info";
    for (ePropertyDescriptor* d : {buttonCategory.get(), buttonRow.get(), buttonErrorRow.get()})
        addProperty(d, *wxWHITE);
    paintRow(grid, buttonErrorRow.get(), zeroingErrorBackground);
    enableProperty(buttonErrorRow.get(), false);
    updateActivationError();
}

uint16_t eSensorZeroingDialog::buttonCode() const
{
    const eMemoryMapVarEntry* v = buttonVariables[std::clamp(chosenButton, 0, 3)];
    return v ? uint16_t(v->getRaw()) : emptyOperand;
}

void eSensorZeroingDialog::updateActivationError()
{
    const uint16_t code = buttonCode();
    bool logged = false;
    theLogStore.getLastRawValue(code, logged);
    activationError = activationErrorText(code, logged);
    showText(*this, buttonErrorRow.get(), activationError);
    showProperty(buttonErrorRow.get(), !activationError.empty());
}

void eSensorZeroingDialog::updateZeroButton()
{
    bool any = false;
    for (int i = 0; i < sensorCount; ++i)
        any |= sensors[i].ready();
    zeroButton->Enable(any);
}

void eSensorZeroingDialog::onOk(wxCommandEvent&)
{
    // Enter only commits the open editor: the dialog stays.
    commitEditor();
}

void eSensorZeroingDialog::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    ePropertyWindow::onPropertyChanged(descriptor);
    for (int i = 0; i < sensorCount; ++i)
        if (sensors[i].channelRow.get() == descriptor)
            sensors[i].onChannelChanged(*this);
    updateZeroButton();
    if (descriptor == buttonRow.get())
        updateActivationError();
}

void eSensorZeroingDialog::onTimerUpdate()
{
    for (int i = 0; i < sensorCount; ++i)
        sensors[i].refreshValue(*this);
    updateZeroButton();
    const uint16_t code = buttonCode();
    bool valid = false;
    // Only a channel operand names a button that can be held.
    const bool isChannel = code > 3 && !(code & 0x8000);
    const bool held = isChannel && theLogStore.getLastRawValue(code, valid) != 0 && valid;
    const eHoldDetector::eTick t = hold.tick(held);
    const wxColour colour = t.green ? zeroingGreen : *wxBLACK;
    const wxFontWeight weight = t.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL;
    bool changed = false;
    if (holdText->GetForegroundColour() != colour) {
        holdText->SetForegroundColour(colour);
        changed = true;
    }
    if (holdText->GetFont().GetWeight() != weight) {
        wxFont font = holdText->GetFont();
        font.SetWeight(weight);
        holdText->SetFont(font);
        changed = true;
    }
    if (changed)
        holdText->Refresh();
    if (t.startPass)
        onZeroNow();
}

void eSensorZeroingDialog::onZeroNow()
{
    commitEditor();
    if (!theCommunication.isConnected()) {
        showMessageBox("Connection lost", wxOK | wxICON_ERROR);
        return;
    }
    zeroSensors();
}

void eSensorZeroingDialog::zeroSensors()
{
    ePacketBuffer packet;
    for (int i = 0; i < sensorCount; ++i) {
        eZeroingSensor& s = sensors[i];
        if (!s.ready())
            continue;
        // The step keeps the calibration of before the first pass.
        if (!zeroed)
            g_memoryMap.undoManager.record("Analog sensor zeroing", nullptr);
        s.applyZero(packet);
        s.updateInfo(*this);
        zeroed = true;
    }
    ++attempts;
    const bool ok = theTransport.sendPacketLocked(packet, 1);
    statusText->SetLabel(zeroingStatusText(ok, attempts));
    statusText->SetForegroundColour(ok ? zeroingGreen : zeroingRed);
    Layout();
}

void runSensorZeroingDialog(JqtFrame& frame)
{
    runWhileConnected([&frame] {
        eSensorZeroingDialog dialog(&frame);
        dialog.runModal(450, -1);
    });
}
