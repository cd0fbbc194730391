/*
 * Edits one analog input: its pin, type, pull resistor, thresholds or scaling, and for table
 * sensors a calibration table in a grid. init and loadInput fill the controls from the element,
 * the chosen type decides which groups show, and saveInput writes the controls back after OK has
 * passed validate. The table is different: pin changes and newly created tables go into the memory
 * map at once. On refresh ticks the dialog compares what the grid shows with the last snapshot and
 * repaints only what moved.
 */
#include "ui/elements/analog_input_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/configtreestructure/subtables.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "model/memorymap/table_entry.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/analog_input_values.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/window_utilities.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/elements/maf_wizard.h"
#include "ui/elements/pressure_wizard.h"
#include "ui/elements/temperature_wizard.h"
#include "ui/ui_services.h"
#include "ui/variable_choice.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
constexpr int maxPins = 16;
constexpr int wizardWidth = 450;
eTemperatureWizardFn temperatureWizard = runTemperatureWizard;

// The toolkit's width for the control as it now is (range, digits), never below the design's:
// a squeezed spin field loses its buttons.
void fitToContent(wxWindow* control, int designWidth)
{
    // The best size is cached; without this call the control would answer with the width for its
    // former range and digits.
    control->InvalidateBestSize();
    control->SetMinSize(wxSize(std::max(designWidth, control->GetBestSize().x), -1));
}
} // namespace

// Hands back the wizard used until now, so a caller can put it back later. With an empty one
// installed, onTemperatureWizard opens nothing.
eTemperatureWizardFn installTemperatureWizard(eTemperatureWizardFn wizard)
{
    return std::exchange(temperatureWizard, std::move(wizard));
}

// The ids are those makeWizardMenu gives its items; an item added there needs an entry here to
// have an effect.
wxBEGIN_EVENT_TABLE(eAnalogInputDialog, eAnalogInputDialogBase)
    EVT_MENU(analogTemperatureWizardId, eAnalogInputDialog::onTemperatureWizard)
    EVT_MENU(analogPressureWizardId, eAnalogInputDialog::onPressureWizard)
    EVT_MENU(analogMafWizardId, eAnalogInputDialog::onMafWizard)
wxEND_EVENT_TABLE()

eAnalogInputDialog::eAnalogInputDialog(wxWindow* parent, const wxString& title)
    : eAnalogInputDialogBase(parent, wxID_ANY, title)
{
    SetIcon(theIconRegistry.getIcon("kvq_inputAnalog"));
    // Nothing here erases the dialog's background, which the theme then draws: asking for that
    // outright spares each repaint of the grid a DC for the dialog that looks the theme's font
    // and colours up every time.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    m_grid->SetBackgroundColour(GetBackgroundColour());
    m_grid->setMaxSize(21, 21);
    m_grid->setFixedFontSize(11);
    m_grid->xHeaderAllowance = 1.6f;
    m_grid->yHeaderAllowance = 1.5f;
    m_grid->setResizeListener(this);
    m_grid->channelChangeable = false;
    m_grid->setLiveUpload(false);
    SetDefaultItem(FindWindow(wxID_OK));
    m_name->SetMaxLength(30);
    // The start values of these eight fields last only until loadInput sets them from the element.
    setupSpinCtrlDouble(m_upperThreshold, 0, 5, 1, 3.8, 0.1);
    setupSpinCtrlDouble(m_upperTime, 0, 655, 2, 0.01, 0.01);
    setupSpinCtrlDouble(m_lowerThreshold, 0, 5, 1, 3.2, 0.1);
    setupSpinCtrlDouble(m_lowerTime, 0, 655, 2, 0.01, 0.01);
    setupSpinCtrlDouble(m_minValue, -32768, 32767, 0, 1, 1);
    setupSpinCtrlDouble(m_minVoltage, 0, 5, 2, 0, 0.1);
    setupSpinCtrlDouble(m_maxValue, -32768, 32767, 0, 3, 1);
    setupSpinCtrlDouble(m_maxVoltage, 0, 5, 2, 5, 0.1);
    const std::pair<wxSpinCtrlDouble*, int> fields[] = {{m_upperThreshold, 60}, {m_upperTime, 65},
                                                        {m_lowerThreshold, 60}, {m_lowerTime, 65},
                                                        {m_minValue, 70},       {m_minVoltage, 60},
                                                        {m_maxValue, 70},       {m_maxVoltage, 60}};
    for (const auto& [field, width] : fields)
        fitToContent(field, width);
    model.setXAxisCaption("Voltage [V]");
    // No table is known before loadInput; bindModel supplies it when the type calls for one.
    model.setTable(nullptr);
    uiAddRefreshListener(this);
    // Kept before any table widens the dialog: layoutTable uses it as the lower bound for the
    // width.
    constructionSize = GetSize();
}

// The grid is a child window and is destroyed with the base class, after this class's own members.
// Its pointers to the listener and the model are therefore cleared first, and the refresh list
// must not keep a dialog that is gone.
eAnalogInputDialog::~eAnalogInputDialog()
{
    uiRemoveRefreshListener(this);
    m_grid->setResizeListener(nullptr);
    m_grid->setModel(nullptr);
}

// Looks the member up for the current configuration version. The result may be null or a constant
// entry, so callers test for null, and before a write for varTypeConstant too.
eMemoryMapEntry* eAnalogInputDialog::member(const char* id) const
{
    if (!adapter || !adapter->structure)
        return nullptr;
    return adapter->structure->findFieldOrConstant(id, uiConfigurationVersion(), 0);
}

void eAnalogInputDialog::init(eAnalogInputAdapter* owner, int32_t i, int32_t elementData, bool isNew,
                              uint8_t presetPin)
{
    adapter = owner;
    index = i;
    data = elementData;
    // The pins the configuration has slots for.
    m_pin->Clear();
    // A capacity of 20 still lists only A1 to A16, and no adapter gives an empty list. The list
    // position is the pin number, one less than the label: pin 2 reads "A3".
    const int pins = std::min<int>(adapter ? adapter->capacity : 0, maxPins);
    for (int p = 0; p < pins; p++)
        m_pin->Append(wxString::Format("A%i", p + 1));
    m_pin->SetSelection(wxNOT_FOUND);
    toolBarHelper.createOwnToolBar(this, this, adapter, index, true);
    // Taken before loadInput can widen the dialog for a table; onTypeChanged returns to this width
    // when the table is hidden.
    clientWidth = GetClientSize().x;
    loadInput(isNew, presetPin);
    // The fit follows the load because the type just loaded decides which groups take up room.
    fitDialogToSizer(this, false, m_mainSizer->GetMinSize().x);
    refitElementDialog(*this);
    clearFieldSelections();
}

// 255 lies beyond the at most 16 pins listed, so a reload ends with no pin selected. Without
// reload the stored pin is used and the 255 is ignored.
void eAnalogInputDialog::loadElement(bool reload) { loadInput(reload, 255); }

void eAnalogInputDialog::controlsRestored()
{
    // The table, its decimals and the groups shown follow the type and decimals put back.
    if (selectedType() == analogTableSensor && tableHasStorage())
        bindModel();
    else
        m_grid->setModel(nullptr);
    updateDecimals();
    updateControls();
}

// A table entry can exist with width 0. It then has no cells to show until onTypeChanged or a
// wizard gives it some.
bool eAnalogInputDialog::tableHasStorage() const { return table && table->width() > 0; }

int32_t eAnalogInputDialog::selectedType() const
{
    return getVariableChoiceValue(m_type, member("type"));
}

// The value is wxNOT_FOUND, -1, while no pin is chosen; validate refuses that state.
int32_t eAnalogInputDialog::selectedPin() const { return m_pin->GetSelection(); }

// init passes its isNew as reload: the pin then comes from presetPin instead of the element, and
// pullChoiceOf is told as well. The other values are read from the element in both cases.
void eAnalogInputDialog::loadInput(bool reload, uint8_t presetPin)
{
    if (!adapter)
        return;
    // A member the configuration doesn't have reads as 0, so an input without decimalPlaces is
    // loaded with 0 decimals.
    auto raw = [this](const char* id) {
        const eMemoryMapEntry* e = member(id);
        return e ? e->getRaw(data) : 0;
    };
    if (adapter->nameMember)
        m_name->ChangeValue(adapter->nameMember->getValueString(data));
    int32_t type = raw("type");
    const int32_t pin = reload ? presetPin : raw("inputPin");
    const int32_t pull = pullChoiceOf(raw("pullupdn"), reload);
    const int32_t decimals = std::clamp(raw("decimalPlaces"), 0, 3);

    table = nullptr;
    // Each input has the table at its own offset: with firstTableIndex 10, input 3 uses table 13.
    // The sum is made in 64 bits so that it can't overflow before the range check. If a condition
    // fails, table stays null, and the code that uses it tests for that.
    if (uiConfigurationVersion() >= 48 && adapter->firstTableIndex >= 0 && index >= 0) {
        const int64_t t = int64_t(adapter->firstTableIndex) + index;
        if (t < g_memoryMap.tables.getCount())
            table = &g_memoryMap.tables[int32_t(t)];
    }
    // A table sensor whose table has no cells is shown as a plain sensor, and OK would then save
    // it as one.
    if (type == analogTableSensor && !tableHasStorage())
        type = analogSensor;

    // The order matters: rebuildPullChoice reads the selected type for its default entry and
    // refills the list, so the type goes in before it and the pull selection after it.
    fillVariableChoice(m_type, member("type"), type);
    m_pin->SetSelection(pin >= 0 && pin < int32_t(m_pin->GetCount()) ? pin : wxNOT_FOUND);
    rebuildPullChoice();
    m_pull->SetSelection(pull);

    // The casts settle the sign: raw 65535 becomes -1 in value1 but stays 65535 in voltage1.
    eAnalogInputMembers stored;
    stored.voltage1 = uint16_t(raw("voltage1"));
    stored.voltage2 = uint16_t(raw("voltage2"));
    stored.value1 = int16_t(raw("value1"));
    stored.value2 = int16_t(raw("value2"));
    stored.time1 = uint16_t(raw("time1"));
    stored.time2 = uint16_t(raw("time2"));
    const eAnalogInputForm form = decodeAnalogInput(type, decimals, stored);
    m_upperThreshold->SetValue(form.upperThreshold);
    m_lowerThreshold->SetValue(form.lowerThreshold);
    m_upperTime->SetValue(form.upperTime);
    m_lowerTime->SetValue(form.lowerTime);
    // The value fields get their digits before their values, or the toolkit rounds them.
    for (wxSpinCtrlDouble* f : {m_minValue, m_maxValue}) {
        // Only the range of the result is used here; the zeros stand in for a value that is set
        // further down.
        const eRescaledValue r = rescaleValueField(0, 0, decimals);
        f->SetDigits(unsigned(decimals));
        f->SetRange(r.minimum, r.maximum);
    }
    m_minValue->SetValue(form.minValue);
    m_maxValue->SetValue(form.maxValue);
    m_minVoltage->SetValue(form.minVoltage);
    m_maxVoltage->SetValue(form.maxVoltage);

    eMemoryMapEntry* base = adapter->nameMember ? adapter->nameMember : adapter->quantityMember;
    // quantityUnit is handed plain pointers to these objects, so the dialog owns them for as long
    // as it lives, and attach has to follow whenever they are renewed.
    elementBytes = std::make_unique<eElementMemberBytes>();
    elementBytes->adapter = adapter;
    elementBytes->base = base ? base->base : nullptr;
    quantityVariable.reset(adapter->quantityMember ? new eElementMemberVariable(adapter->quantityMember) : nullptr);
    unitVariable.reset(adapter->unitMember ? new eElementMemberVariable(adapter->unitMember) : nullptr);
    // Without a name or quantity member there is no base address to reach the element's bytes
    // from. quantityUnit is then attached without variables, and saveInput stores 0 for quantity
    // and unit.
    const bool bytes = elementBytes->base != nullptr;
    quantityUnit.attach(elementBytes.get(), index, bytes ? quantityVariable.get() : nullptr,
                        bytes ? unitVariable.get() : nullptr, m_quantity, m_unit, m_quantityRow, nullptr);
    // Older configurations keep no decimal places: the row goes with the quantity's.
    const eMemoryMapEntry* places = member("decimalPlaces");
    if (!places || places->type == varTypeConstant)
        m_decimalRow->ShowItems(false);

    // Set before bindModel, which takes the table's precision and divisor from this field.
    m_decimals->SetValue(decimals);
    if (type == analogTableSensor)
        bindModel();
    else
        m_grid->setModel(nullptr);
    updateControls();
}

// Connects the table to the model and the model to the grid, then sets the scale. With 2 decimals
// the divisor is 100, so a stored 1234 reads as 12.34. The value range is worked out last, when
// the scale is in place. The caller has to make sure that the table has storage.
void eAnalogInputDialog::bindModel()
{
    model.setTable(table);
    layoutTable();
    m_grid->setModel(&model);
    const int32_t d = m_decimals->GetValue();
    model.setPrecisionOverride(d);
    model.setDivisor(powerOfTen(d));
    model.updateValueRange();
    m_grid->showLivePoint = selectedPin() >= 0;
}

// Position 0 names the default for the selected type, and positions 1 to 3 are codes 0 to 2. The
// list has four entries for every type, so a selection survives the rebuild; only the text of the
// first entry changes. With default code 2 it reads "default: 10K pullup".
void eAnalogInputDialog::rebuildPullChoice()
{
    // Read before Clear, which drops the selection. If there was none, the default entry is
    // selected below.
    const int kept = m_pull->GetSelection();
    const int32_t code = defaultPullCode(selectedType());
    m_pull->Clear();
    m_pull->Append(wxString("default: ") + pullResistorNames[std::clamp(code, 0, pullResistorCount - 1)]);
    for (const char* name : pullResistorNames)
        m_pull->Append(name);
    m_pull->SetSelection(kept >= 0 && kept < int(m_pull->GetCount()) ? kept : 0);
    // The toolkit sizes a choice by the items it had first: room for the longest and the arrow.
    int widest = 0;
    for (unsigned k = 0; k < m_pull->GetCount(); k++)
        widest = std::max(widest, m_pull->GetTextExtent(m_pull->GetString(k)).x);
    // At scale 1 a longest text of 120 pixels gives a width of 180, while one of 80 gives 140 and
    // is raised to 150.
    m_pull->SetMinSize(wxSize(std::max(150, widest + int(60 * uiDpiScaleX())), -1));
}

// Matches the visible groups, rows and labels to the selected type. It changes no stored data, so
// it can be called again at any point after a type change.
void eAnalogInputDialog::updateControls()
{
    const int32_t t = selectedType();
    const bool isSwitch = t == analogSwitchActiveLow || t == analogSwitchActiveHigh;
    // A rotary switch uses the scale group but has no quantity, unit or decimals; a table sensor
    // has these but takes its values from the table. Only analogSensor is both scaled and valued.
    const bool scaled = t == analogRotarySwitch || t == analogSensor;
    const bool valued = t == analogSensor || t == analogTableSensor;
    m_mainSizer->Show(m_switchGroup, isSwitch, true);
    m_mainSizer->Show(m_scaleGroup, scaled, true);
    m_mainSizer->Show(m_tableGroup, t == analogTableSensor, true);
    quantityUnit.show(valued);
    const eMemoryMapEntry* places = member("decimalPlaces");
    m_decimalRow->ShowItems(valued && places && places->type != varTypeConstant);
    m_upperLabel->SetLabel(upperThresholdLabel(t));
    m_lowerLabel->SetLabel(lowerThresholdLabel(t));
    rebuildPullChoice();
    // Showing or hiding sizer items doesn't move the others; the new arrangement takes effect with
    // this call.
    m_mainSizer->Layout();
}

void eAnalogInputDialog::updateDecimals()
{
    const int32_t t = selectedType();
    // Types without a physical value work with whole numbers, whatever the hidden decimals field
    // still holds.
    const int32_t d = t == analogSensor || t == analogTableSensor ? m_decimals->GetValue() : 0;
    model.setPrecisionOverride(d);
    model.setDivisor(powerOfTen(d));
    if (model.getTable())
        model.updateValueRange();
    m_grid->Refresh();
    for (wxSpinCtrlDouble* f : {m_minValue, m_maxValue}) {
        // From the digits the field shows: controls put back keep theirs.
        const eRescaledValue r = rescaleValueField(f->GetValue(), int32_t(f->GetDigits()), d);
        // Digits and range go in before the value, since the control rounds and limits a value by
        // those it has at that moment.
        f->SetDigits(unsigned(d));
        f->SetRange(r.minimum, r.maximum);
        f->SetValue(r.value);
        fitToContent(f, 70);
    }
}

void eAnalogInputDialog::layoutTable()
{
    if (!table)
        return;
    const eAnalogTableLayout l = layoutAnalogTable(table->width(), table->rows());
    m_grid->xHeaderAllowance = 0.1f;
    m_grid->yHeaderAllowance = 2.3f;
    m_grid->SetSize(l.gridWidth, l.gridHeight);
    m_grid->SetMinSize(wxSize(l.gridWidth, l.gridHeight));
    m_grid->SetVirtualSize(l.gridWidth, l.gridHeight);
    // The height may grow to five times the layout's, so a grid laid out 60 high can reach 300.
    // The width is held at the layout's.
    m_grid->SetMaxSize(wxSize(l.gridWidth, 5 * l.gridHeight));
    const wxSize outer = GetSize();
    // The dialog grows or shrinks evenly on both sides. With a grid of 500, a construction width
    // of 400, scale 1 and a border of 8, the width becomes 518; coming from 418, the left edge
    // moves 50 to the left.
    const int wanted = std::max(l.gridWidth, constructionSize.x - 26);
    const int width = int(getFrameBorderWidth(this) + wanted * uiDpiScaleX() + 10);
    SetSize(GetPosition().x - (width - outer.x) / 2, GetPosition().y, width, outer.y);
}

// Gives the fields an empty selection, so that none stands there with its text marked after values
// were set.
void eAnalogInputDialog::clearFieldSelections()
{
    for (wxSpinCtrlDouble* f : {m_upperThreshold, m_upperTime, m_lowerThreshold, m_lowerTime, m_minValue,
                                m_minVoltage, m_maxValue, m_maxVoltage})
        f->SetSelection(0, 0);
    m_name->SelectNone();
}

// One handler serves the three choices, told apart by the sending control; events from others are
// skipped so that further handlers get them.
void eAnalogInputDialog::onChoice(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_pin)
        onPinChanged();
    else if (event.GetEventObject() == m_type)
        onTypeChanged();
    else if (event.GetEventObject() == m_pull)
        onPullChanged();
    else
        event.Skip();
}

// The table's X axis follows the pin, because the table is read by that pin's voltage. The change
// goes into the table at once and doesn't wait for OK, as saveInput writes only the element's
// members.
void eAnalogInputDialog::onPinChanged()
{
    if (!tableHasStorage())
        return;
    const int32_t pin = selectedPin();
    m_grid->showLivePoint = pin >= 0;
    eTableContent content;
    // The whole content is read and written back with one field replaced, which keeps the cells
    // and the other settings.
    content.readFromObject(*table);
    content.setXAxisChannel(analogPinVoltageChannel(pin));
    content.writeToObject(*table);
    m_grid->Refresh();
}

void eAnalogInputDialog::onTypeChanged()
{
    if (selectedType() == analogTableSensor) {
        // Choosing the table sensor creates the table when it has no cells yet. If
        // checkTableMemory refuses, nothing is written and the type falls back to analogSensor
        // below.
        if (table && !tableHasStorage() &&
            checkTableMemory(*table, defaultAnalogTableColumns, 0, wxString(), "Create table")) {
            const eTableContent content = makeDefaultAnalogTable(analogPinVoltageChannel(selectedPin()));
            content.writeToObject(*table);
        }
        if (tableHasStorage()) {
            bindModel();
        } else {
            fillVariableChoice(m_type, member("type"), analogSensor);
        }
    }
    updateDecimals();
    updateControls();
    // Asked again because the fallback above may have changed the type. A shown table sets the
    // width from the sizer; otherwise the dialog goes back to the width it had at init.
    const bool tableShown = selectedType() == analogTableSensor;
    fitDialogToSizer(this, false, tableShown ? m_mainSizer->GetMinSize().x : clientWidth);
    refitElementDialog(*this);
    Refresh();
    clearFieldSelections();
}

void eAnalogInputDialog::onDecimalsChanged(wxSpinEvent& event)
{
    // The event is skipped afterwards, here and in the overload below, so that the control's own
    // handling still runs.
    updateDecimals();
    event.Skip();
}

void eAnalogInputDialog::onDecimalsChanged(wxCommandEvent& event)
{
    updateDecimals();
    event.Skip();
}

std::unique_ptr<wxMenu> eAnalogInputDialog::makeWizardMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(analogTemperatureWizardId, "&Temperature sensor");
    menu->Append(analogPressureWizardId, "&Pressure sensor");
    menu->Append(analogMafWizardId, "&MAF sensor");
    return menu;
}

void eAnalogInputDialog::onWizardButton(wxCommandEvent&)
{
    if (!table)
        return;
    // PopupMenu doesn't take the menu over and returns after it has closed, so the local owner
    // keeps it alive just long enough.
    std::unique_ptr<wxMenu> menu = makeWizardMenu();
    const wxRect r = m_wizard->GetRect();
    PopupMenu(menu.get(), r.GetLeft(), r.GetBottom());
}

// Follows a wizard that has filled the table. The decimals field is set first because
// updateDecimals reads it, and the model is bound again because the type may have been loaded
// before the table had cells.
void eAnalogInputDialog::wizardAccepted(int32_t decimals, const wxString& quantity, const wxString& unit)
{
    m_decimals->SetValue(decimals);
    quantityUnit.selectByNames(quantity, unit);
    model.setTable(table);
    m_grid->setModel(&model);
    updateDecimals();
    layoutTable();
    fitDialogToSizer(this, false, m_mainSizer->GetMinSize().x);
    refitElementDialog(*this);
    Refresh();
}

void eAnalogInputDialog::onTemperatureWizard(wxCommandEvent&)
{
    if (!table || !checkTableMemory(*table, 20, 0, wxString(), "Create table"))
        return;
    // At 3 decimals the wizard still works with 2, that is with factor 100. The same number goes
    // to wizardAccepted, so the cells and the decimals field agree.
    const int32_t c = std::min(m_decimals->GetValue(), 2);
    if (temperatureWizard && temperatureWizard(this, *table, powerOfTen(c)))
        wizardAccepted(c, "Temperature", wxString::FromUTF8("\xC2\xB0" "C"));
}

void eAnalogInputDialog::onPressureWizard(wxCommandEvent&)
{
    if (!table || !checkTableMemory(*table, 2, 0, wxString(), "Create table"))
        return;
    ePressureWizard wizard(this, "Pressure wizard", table);
    wizard.runModal(wizardWidth, -1);
    // The wizard's own flag decides, not the modal result; without it the controls stay as they
    // are.
    if (wizard.accepted)
        wizardAccepted(2, "Pressure", "bar");
}

void eAnalogInputDialog::onMafWizard(wxCommandEvent&)
{
    if (!table || !checkTableMemory(*table, 2, 0, wxString(), "Create table"))
        return;
    eMAFWizard wizard(this, "MAF sensor wizard", table, powerOfTen(std::min(m_decimals->GetValue(), 3)));
    wizard.runModal(wizardWidth, -1);
    if (wizard.accepted)
        wizardAccepted(2, "Mass flow rate", "g/s");
}

// Checks the name, the pin, the quantity and unit, and last whether the pin is free. Each of the
// first three ends the check when it fails; a false result keeps the dialog open.
bool eAnalogInputDialog::validate()
{
    for (wxSpinCtrlDouble* f : {m_upperThreshold, m_upperTime, m_lowerThreshold, m_lowerTime, m_minValue,
                                m_minVoltage, m_maxValue, m_maxVoltage})
        sendFocusEvent(f);
    if (!validateChannelNameControl(g_adapterManager, adapter, index, m_name, -1, true))
        return false;
    const int32_t pin = selectedPin();
    if (pin < 0) {
        thePrompt().messageBox("Please specify Input Pin.", productTitle, wxOK | wxCENTRE, this);
        m_pin->SetFocus();
        return false;
    }
    if (!quantityUnit.validate())
        return false;
    // Every other input on the same pin gets its own message, so two clashes show two. The input's
    // own index is left out, or an unchanged pin would clash with itself. Pin -1 was refused
    // above, so inputs without a pin don't count as clashes.
    bool ok = true;
    const int32_t count = adapter ? int32_t(adapter->getCount()) : 0;
    for (int32_t k = 0; k < count; k++) {
        if (k == index || adapter->getInputPin(k) != pin)
            continue;
        thePrompt().messageBox(wxString::Format("Pin A%i already used by analog input '%s'.", int(pin) + 1,
                                                adapter->getName(k)),
                               productTitle, wxOK | wxCENTRE, this);
        ok = false;
    }
    return ok;
}

// The reverse of loadInput: encodeAnalogInput turns the displayed numbers back into the stored
// members. The caller runs it only after OK, so the values have been through validate.
void eAnalogInputDialog::saveInput(eAnalogInputAdapter* owner, int32_t i, int32_t elementData)
{
    if (!owner)
        return;
    eAnalogInputForm form;
    form.type = selectedType();
    form.decimals = m_decimals->GetValue();
    form.upperThreshold = m_upperThreshold->GetValue();
    form.upperTime = m_upperTime->GetValue();
    form.lowerThreshold = m_lowerThreshold->GetValue();
    form.lowerTime = m_lowerTime->GetValue();
    form.minValue = m_minValue->GetValue();
    form.minVoltage = m_minVoltage->GetValue();
    form.maxValue = m_maxValue->GetValue();
    form.maxVoltage = m_maxVoltage->GetValue();
    const eAnalogInputMembers m = encodeAnalogInput(form);
    const bool valued = form.type == analogSensor || form.type == analogTableSensor;
    // Types without a physical value are stored with quantity and unit 0, so nothing remains from
    // an earlier sensor type.
    if (valued && elementBytes && elementBytes->base) {
        quantityUnit.storeSelection(elementBytes.get(), i);
    } else {
        owner->setQuantity(i, 0);
        owner->setUnit(i, 0);
    }
    // Members that are missing or constant in this configuration are passed over silently, so the
    // same list of writes serves every configuration version.
    auto write = [this, elementData](const char* id, int32_t value) {
        if (eMemoryMapEntry* e = member(id); e && e->type != varTypeConstant)
            e->setRaw(value, elementData);
    };
    if (owner->nameMember)
        owner->nameMember->setString(m_name->GetValue(), elementData);
    write("type", form.type);
    write("inputPin", selectedPin());
    // The type goes along because the default entry stands for a different resistor depending on
    // it.
    write("pullupdn", encodePullChoice(m_pull->GetSelection(), form.type));
    write("voltage1", m.voltage1);
    write("voltage2", m.voltage2);
    write("value1", m.value1);
    write("value2", m.value2);
    write("time1", m.time1);
    write("time2", m.time2);
    write("decimalPlaces", m.decimalPlaces);
    // Comes last, when all members hold their new values.
    owner->updateChannelInfo(i);
}

void eAnalogInputDialog::onOk(wxCommandEvent&)
{
    if (validate())
        uiEndModal(*this, itemDialogOk);
}

void eAnalogInputDialog::onCancel(wxCommandEvent&) { uiEndModal(*this, itemDialogCancel); }

// Called by the grid as its resize listener. The grid's size is settled first, then the dialog
// around it, and then its place on the screen.
void eAnalogInputDialog::tableResized()
{
    layoutTable();
    fitDialogToSizer(this, false, m_mainSizer->GetMinSize().x);
    refitElementDialog(*this);
    Refresh();
}

// What the grid shows of the bound table: its shape, decimals, axes, cells (value, colour,
// marks) and the live point. A tick repaints the grid only when this moved on: a repaint of
// every cell costs more than a tick may.
std::vector<double> eAnalogInputDialog::shownGridState() const
{
    // The order is fixed, as refreshChangedCells finds its numbers by position: five head values,
    // the X bins, the Y bins, three numbers per cell, the live flag and, if it is set, two
    // positions. With 10 columns and 1 row the head takes 16 numbers and the cells 30, so the flag
    // is at 46 and the positions at 47 and 48.
    std::vector<double> state;
    const int32_t columns = model.getColumnCount(), rows = model.getRowCount();
    state.reserve(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)) * 4 + size_t(std::max(columns + rows, 0)) + 8);
    // The address serves only for comparison: another table counts as a change even if its
    // contents are equal.
    state.push_back(double(reinterpret_cast<uintptr_t>(model.getTable())));
    state.push_back(columns);
    state.push_back(rows);
    state.push_back(model.getPrecision());
    state.push_back(model.getDivisor());
    for (int32_t x = 0; x < columns; x++)
        state.push_back(model.getXBinValue(x));
    for (int32_t y = 0; y < rows; y++)
        state.push_back(model.getYBinValue(y));
    for (int32_t x = 0; x < columns; x++)
        for (int32_t y = 0; y < rows; y++) {
            state.push_back(model.getCellValue(x, y));
            state.push_back(model.getNormalizedCellValue(x, y));
            // Packs two marks into one number: 0 for none, 1 for A, 2 for B and 3 for both.
            state.push_back(double(model.isFlaggedA(x, y)) + 2.0 * double(model.isFlaggedB(x, y)));
        }
    const bool live = model.hasAxisChannels();
    state.push_back(live ? 1 : 0);
    if (live) {
        state.push_back(model.getXLivePosition());
        state.push_back(model.getYLivePosition());
    }
    return state;
}

void eAnalogInputDialog::onTimerUpdate()
{
    if (!tableHasStorage() || !model.getTable() || m_grid->isEditing()) {
        // With the snapshot emptied, the first tick after an edit finds a different size and
        // repaints the whole grid.
        shownState.clear();
        return;
    }
    std::vector<double> state = shownGridState();
    if (state == shownState)
        return;
    // The refresh needs the old and the new snapshot side by side, so shownState is replaced only
    // afterwards.
    refreshChangedCells(state);
    shownState = std::move(state);
}

// Only the cells whose value, colour or marks moved on, and the live lines' old and new
// strips, are invalidated: the live point moves on most ticks, and the paint then redraws a
// few cells instead of the whole table. Anything else (shape, axes, decimals) repaints it all.
void eAnalogInputDialog::refreshChangedCells(const std::vector<double>& state)
{
    const int32_t columns = model.getColumnCount(), rows = model.getRowCount();
    const size_t cells = size_t(std::max(columns, 0)) * size_t(std::max(rows, 0));
    const size_t head = 5 + size_t(std::max(columns, 0)) + size_t(std::max(rows, 0));
    const size_t liveAt = head + 3 * cells;
    // The sizes are compared before the elements, so std::equal can't run past the older snapshot.
    // An equal live flag means that both have the two positions or both lack them. A grid that
    // follows the cursor is repainted whole.
    const bool comparable = !m_grid->followCursor && shownState.size() == state.size() &&
                            state.size() > liveAt && std::equal(state.begin(), state.begin() + head, shownState.begin()) &&
                            state[liveAt] == shownState[liveAt];
    if (!comparable) {
        m_grid->Refresh(false);
        return;
    }
    std::vector<std::pair<int32_t, int32_t>> changed;
    for (int32_t x = 0; x < columns; x++)
        for (int32_t y = 0; y < rows; y++) {
            // Cells lie column by column, as shownGridState wrote them. With 11 columns and 4 rows
            // the head is 20, so cell (2, 1) starts at 20 + 3 * (2 * 4 + 1) = 47.
            const size_t k = head + 3 * (size_t(x) * size_t(rows) + size_t(y));
            if (!std::equal(state.begin() + k, state.begin() + k + 3, shownState.begin() + k))
                changed.emplace_back(x, y);
        }
    // A new value range recolours most cells: one repaint is cheaper than many rectangles.
    if (changed.size() > cells / 4) {
        m_grid->Refresh(false);
        return;
    }
    for (const auto& [x, y] : changed)
        m_grid->refreshCell(x, y);
    // Each line in a paint of its own: the toolkit paints the box around all that was
    // invalidated, and a column's strip with a row's would make it the whole table.
    if (state[liveAt] != 0 && m_grid->showLivePoint) {
        const bool xMoved = state[liveAt + 1] != shownState[liveAt + 1];
        if (xMoved) {
            // Both strips are needed: the old one to remove the line, the new one to draw it.
            m_grid->refreshLiveLineX(shownState[liveAt + 1]);
            m_grid->refreshLiveLineX(state[liveAt + 1]);
        }
        // A table with a single row gets no strip for the Y position.
        if (state[liveAt + 2] != shownState[liveAt + 2] && model.getRowCount() > 1) {
            if (xMoved || !changed.empty())
                m_grid->Update();
            m_grid->refreshLiveLineY(shownState[liveAt + 2]);
            m_grid->refreshLiveLineY(state[liveAt + 2]);
        }
    }
}

int eAnalogInputDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    const int result = thePrompt().showModal(*this, "eAnalogInputDialog");
    // onOk ends the dialog with itemDialogOk, but wxID_OK is accepted too; every other result
    // becomes a cancel.
    return result == itemDialogOk || result == wxID_OK ? itemDialogOk : itemDialogCancel;
}

int showAnalogInputDialog(eAnalogInputAdapter& adapter, bool isNew, int32_t i, const wxString& title)
{
    eAnalogInputDialog dialog(nullptr, title);
    dialog.init(&adapter, i, adapter.getElementData(i), isNew, adapter.preselectedPin);
    // The element's members are written only on OK, and the position of its data is asked for
    // again after the dialog instead of being reused from before it.
    const int result = dialog.runElementDialog();
    if (result == itemDialogOk)
        dialog.saveInput(&adapter, i, adapter.getElementData(i));
    return result;
}
