/*
 * Edits one wipers module together with the elements it depends on: the outputs that drive the
 * slow and fast motors and the analog input of the park switch. loadModule fills the controls and
 * two eOutputSettings records, the handlers work on those copies, and validateModule decides
 * whether OK may close the dialog. The module's fields and its elements are written later by
 * saveModule, which showWipersModuleDialog hands to the adapter. An index equal to wipersNoElement
 * means that the element does not exist yet, and saving adds it if it is needed.
 */
#include "ui/elements/wipers_module_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/element_commands.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/emulator_hooks.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/operation_tables.h"
#include "model/projectitems/output_adapter.h"
#include "model/projectitems/wipers_module_rules.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/window_utilities.h"
#include "platform/clock.h"
#include "ui/elements/output_editor_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {
// Positions 0 to 15 of the park pin list are shown as A1 to A16; the stored input pin is the
// position, not the number in the label.
constexpr int parkPins = 16;

// Null when the slot holds no adapter of this class, so callers have to test the result.
eOutputAdapter* outputsAdapter() { return dynamic_cast<eOutputAdapter*>(g_adapterManager.adapters[outputKind]); }

uint16_t operandOf(const wxString& text)
{
    // An empty field stands for channel 2, the same value loadModule falls back to when the
    // structure has no activatorChannel.
    if (text.empty())
        return 2;
    wxString error;
    return uint16_t(parseOperand(text, error));
}
} // namespace

eWipersModuleDialog::eWipersModuleDialog(wxWindow* parent, const wxString& title)
    : eWipersModuleDialogBase(parent, wxID_ANY, title, wxDefaultPosition, wxSize(599, 635),
                              wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL)
{
    SetIcon(theIconRegistry.getIcon("kvq_wipers"));
    SetDefaultItem(m_ok);
    m_name->SetMaxLength(22);
    setupSpinCtrlDouble(m_brakeTime, 0, 5, 2, 0, 0.01);
    setupSpinCtrlDouble(m_brakeDelay, 0, 5, 2, 0, 0.01);
    for (wxSpinCtrlDouble* delay : m_rotaryDelay)
        setupSpinCtrlDouble(delay, 0, 600, 2, 0, 0.1);
    // Two decimals widen the fields: a squeezed spin field loses its buttons.
    std::vector<wxSpinCtrlDouble*> spins(std::begin(m_rotaryDelay), std::end(m_rotaryDelay));
    spins.push_back(m_brakeTime);
    spins.push_back(m_brakeDelay);
    for (wxSpinCtrlDouble* spin : spins) {
        // A best size cached earlier could be too narrow for the decimals, so it is dropped before
        // measuring. The field then gets the measured width, but at least 110.
        spin->InvalidateBestSize();
        spin->SetMinSize(wxSize(std::max(110, spin->GetBestSize().x), -1));
    }
    analogInputs = dynamic_cast<eAnalogInputAdapter*>(g_adapterManager.adapters[analogInputKind]);
    if (const eOutputAdapter* outputs = outputsAdapter())
        for (const wxString& name : outputs->getPinNames())
            pinNames.Add(name);
    // The list needs an entry 0 even without an output adapter, because position 0 means no pin.
    if (pinNames.empty())
        pinNames.Add("-");
    // The extra entry comes right after the pin names: with 17 names at positions 0 to 16 it is
    // position 17.
    multipleEntry = uint8_t(pinNames.size());
    m_parkPin->Clear();
    for (int p = 0; p < parkPins; p++)
        m_parkPin->Append(wxString::Format("A%i", p + 1));
    // No pin is preselected: with the slow motor on O8, validateModule refuses an active low or
    // high switch until one is picked.
    m_parkPin->SetSelection(wxNOT_FOUND);
}

eWipersModuleDialog::~eWipersModuleDialog() = default;

// Null when no adapter is set, when it has no structure or when the structure lacks the field;
// test the result before reading or writing through it.
eMemoryMapEntry* eWipersModuleDialog::member(const char* id) const
{
    return adapter && adapter->structure ? adapter->structure->findField(id) : nullptr;
}

// The module's ".slowOut" (0) or ".fastOut" (1) channel: each group has one per element.
uint16_t eWipersModuleDialog::motorChannel(int group) const
{
    // With a group starting at channel 300, the module at index 2 gets 302. loadModule finds a
    // motor's output by this number and saveMotor stores it in the output, so both have to take it
    // from here.
    return uint16_t(adapter->outputChannels[group] + index);
}

// The list position is cast to eParkSwitchType by the callers, so the entries must keep the order
// of that enum.
int eWipersModuleDialog::parkType() const { return m_parkType->GetSelection(); }

// Fills the controls from element i. Order matters: the motor records and the park type have to be
// in place before refreshPinChoice, updateInfoButton and showParkControls run, because those
// derive what they show from them.
void eWipersModuleDialog::loadModule(eWipersModuleAdapter* owner, int32_t i, int32_t elementData, bool isNew)
{
    adapter = owner;
    index = i;
    data = elementData;
    toolBarHelper.createHelpToolBar(this, adapter, index, false);
    toolBarHelper.connectToolEvents(m_info);
    toolBarHelper.connectToolEvents(m_slowSettings);
    toolBarHelper.connectToolEvents(m_fastSettings);
    m_name->SetValue(adapter->getName(index));

    // The last argument of each call comes back as the cookie in onChannelSelected, where 2 marks
    // the activator channel.
    parkController.attachToVariable(this, m_parkChannel, m_parkChannelButton, member("parkSwitchChannel"), data,
                                    this, 0);
    singleController.attachToVariable(this, m_singleChannel, m_singleChannelButton, member("singleChannel"), data,
                                      this, 1);
    multipleController.attachToVariable(this, m_multipleChannel, m_multipleChannelButton,
                                        member("activatorChannel"), data, this, 2);

    const eOutputAdapter* outputs = outputsAdapter();
    const auto motor = [&](uint16_t channel, uint8_t pin, uint8_t& at, eOutputSettings& record) {
        // An output already fed by the motor's channel is edited as a copy; without one, a default
        // record is used. Only a new module proposes a pin, so opening an existing module whose
        // motor has no output does not assign one.
        at = outputs ? outputs->findByChannel(channel) : wipersNoElement;
        record = at != wipersNoElement ? getOutputSettings(at) : defaultWipersMotorOutput(channel, isNew ? pin : 0);
    };
    // Pin 8 is proposed for the slow motor because the park function needs it; the fast motor
    // starts with 0, no pin.
    motor(motorChannel(0), 8, slowIndex, slowRecord);
    motor(motorChannel(1), 0, fastIndex, fastRecord);
    refreshPinChoice(slowRecord, m_slowPin, m_slowLimits, m_slowSettings);
    refreshPinChoice(fastRecord, m_fastPin, m_fastLimits, m_fastSettings);
    updateInfoButton();

    // Stays like this unless an analog input is matched below; saving an active low or high switch
    // then adds an input.
    parkIndex = wipersNoElement;
    int type = parkActiveLow;
    m_pull->SetSelection(0);
    const eMemoryMapEntry* park = member("parkSwitchChannel");
    const int32_t parkChannel = park ? park->getRaw(data) : 0;
    if (!isNew) {
        if (parkChannel == 0) {
            type = parkNone;
        } else {
            // Turns the channel back into an input index: with firstChannel 100, channel 103 gives
            // 3. A result below 0, or one that reaches the capacity, is no analog input and is
            // shown as a custom channel.
            const int64_t d = analogInputs ? int64_t(parkChannel) - analogInputs->firstChannel : -1;
            type = parkCustomChannel;
            if (analogInputs && d >= 0 && d < int64_t(analogInputs->capacity)) {
                const int32_t kind = analogInputs->getType(int32_t(d));
                // Only input types 0 and 1 can be shown as active low and active high. An input of
                // another type stays a custom channel, so saving stores its channel and leaves the
                // input itself alone.
                if (kind == 0 || kind == 1) {
                    type = kind == 1 ? parkActiveHigh : parkActiveLow;
                    parkIndex = uint8_t(d);
                    const int32_t pin = analogInputs->getInputPin(int32_t(d));
                    m_parkPin->SetSelection(pin >= 0 && pin < parkPins ? pin : wxNOT_FOUND);
                    m_pull->SetSelection(parkPullSelection(uint8_t(analogInputs->getPullUpDown(int32_t(d)))));
                }
            }
        }
    }
    m_parkType->SetSelection(type);
    // Has to follow the selection of the type; the pull position set above survives the
    // relabelling.
    showParkControls();

    if (const eMemoryMapEntry* m = member("brakeTime"))
        m_brakeTime->SetValue(m->getValue(data));
    const eMemoryMapEntry* delay = member("brakeDelayTime");
    // saveModule skips constant fields, so a delay entered for one would be lost; the row is
    // hidden instead.
    const bool delayShown = delay && delay->type != varTypeConstant;
    if (delay)
        m_brakeDelay->SetValue(delay->getValue(data));
    m_mainSizer->Show(m_brakeDelayRow, delayShown, true);
    for (int r = 0; r < rotaryRows; r++) {
        const eMemoryMapEntry* mode = member(wxString::Format("mode%i", r).utf8_str());
        const eMemoryMapEntry* delayOf = member(wxString::Format("delay%i", r).utf8_str());
        const int32_t m = mode ? mode->getRaw(data) : 0;
        // A stored mode outside the four list entries is shown as entry 0.
        m_rotaryMode[r]->SetSelection(m >= 0 && m < 4 ? m : 0);
        if (delayOf)
            m_rotaryDelay[r]->SetValue(double(float(delayOf->getValue(data))));
    }
    const eMemoryMapEntry* activator = member("activatorChannel");
    // Runs last because it shows or hides each delay by the modes selected just above.
    updateRotaryRows(uint16_t(activator ? activator->getRaw(data) : 2));
}

// Rebuilds one motor's pin list from its record. An output2 other than 0 means several pins: the
// last entry then names them and is selected. With a single pin, output1 is also the list
// position, so pin 8 selects entry 8; a pin beyond the list falls back to entry 0.
void eWipersModuleDialog::refreshPinChoice(const eOutputSettings& record, wxChoice* pins, wxStaticText* limits,
                                           wxButton* settings)
{
    pins->Freeze();
    pins->Clear();
    pins->Append(pinNames);
    pins->Append(record.output2 != 0 ? wipersMultiplePinsText(record) : wxString("multiple"));
    pins->SetSelection(record.output2 != 0 ? multipleEntry : (record.output1 < multipleEntry ? record.output1 : 0));
    pins->Thaw();
    const bool used = record.output1 != 0;
    limits->SetLabel(used ? formatOutputLimits(record) : wxString());
    settings->Enable(used);
    Layout();
}

// The button warns that parking will not work: it appears when the slow motor has a pin but pin 8
// is not in use by it. Call this after each change of slowRecord.
void eWipersModuleDialog::updateInfoButton()
{
    m_info->Show(slowRecord.output1 != 0 && !usesPin(slowRecord, 8));
    Layout();
}

// The channel field belongs to the custom type, the pin and pull lists to the active low and high
// types; for "none" both groups are hidden. The pull list is relabelled only for the pinned types,
// the ones that have a default pull to name.
void eWipersModuleDialog::showParkControls()
{
    const int type = parkType();
    const bool custom = type == parkCustomChannel;
    const bool pinned = type == parkActiveLow || type == parkActiveHigh;
    for (wxWindow* w : {static_cast<wxWindow*>(m_parkChannelLabel), static_cast<wxWindow*>(m_parkChannel),
                        static_cast<wxWindow*>(m_parkChannelButton)})
        w->Show(custom);
    for (wxWindow* w : {static_cast<wxWindow*>(m_parkPinLabel), static_cast<wxWindow*>(m_parkPin),
                        static_cast<wxWindow*>(m_pullLabel), static_cast<wxWindow*>(m_pull)})
        w->Show(pinned);
    if (pinned)
        relabelPullChoice();
    Layout();
}

// Entry 0 names the default pull of the current switch type: code 2 gives "default: 10K pullup".
// Clear() drops the selection, so it is read first and restored last; this works because the four
// positions keep their meaning. The code indexes names and so must be 0 to 2.
void eWipersModuleDialog::relabelPullChoice()
{
    const int selected = m_pull->GetSelection();
    const uint8_t code = defaultParkPullCode(eParkSwitchType(parkType()));
    const wxString names[] = {"1M pulldown", "10K pulldown", "10K pullup"};
    m_pull->Clear();
    m_pull->Append("default: " + names[code]);
    for (const wxString& n : names)
        m_pull->Append(n);
    m_pull->SetSelection(selected);
}

// Derives the rotary rows from the value range of the channel. With minValue 1 and numValues 3,
// the rows read "1:", "2:" and "3:" and the others are hidden. Both numbers are kept in members
// because saveModule stores them. For 0xFFFF the rows stay as they are.
void eWipersModuleDialog::updateRotaryRows(uint16_t channel)
{
    if (channel == 0xFFFF)
        return;
    const eChannelRange range = g_adapterManager.getChannelRange(channel);
    const eRotaryPositions p = wipersRotaryPositions(true, range.minimum, range.maximum);
    minValue = p.minValue;
    numValues = p.numValues;
    for (int r = 0; r < rotaryRows; r++) {
        m_rotaryLabel[r]->SetLabel(wxString::Format("%i:", minValue + r));
        // Showing the sizer is recursive and can bring back a hidden delay, so the delay controls
        // are set after it: visible only in a used row with mode 1.
        m_mainSizer->Show(m_rotarySizer[r], r < numValues, true);
        const bool delayed = m_rotaryMode[r]->GetSelection() == 1;
        m_rotaryDelayLabel[r]->Show(r < numValues && delayed);
        m_rotaryDelay[r]->Show(r < numValues && delayed);
    }
    fitDialogToSizer(this, false);
    refitElementDialog(*this);
}

void eWipersModuleDialog::onChannelSelected(uint16_t code, int32_t cookie)
{
    // The park and single channels, cookies 0 and 1, have no influence on the rotary rows.
    if (cookie == 2)
        updateRotaryRows(code);
}

void eWipersModuleDialog::onChoiceChanged(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Position 0 is no pin and -1 no selection; both clear all three outputs. The "multiple" entry
    // names no single pin, so the record keeps the pins it has. Any other entry replaces them with
    // one pin.
    const auto pinChanged = [&](eOutputSettings& record, wxChoice* pins, wxStaticText* limits, wxButton* settings) {
        const int selection = pins->GetSelection();
        if (selection <= 0) {
            record.output1 = record.output2 = record.output3 = 0;
            limits->SetLabel(wxString());
            settings->Enable(false);
        } else {
            if (selection != multipleEntry) {
                record.output1 = uint8_t(selection);
                record.output2 = record.output3 = 0;
            }
            settings->Enable(true);
            limits->SetLabel(formatOutputLimits(record));
        }
        Layout();
    };
    if (id == m_slowPin->GetId()) {
        pinChanged(slowRecord, m_slowPin, m_slowLimits, m_slowSettings);
        updateInfoButton();
        return;
    }
    if (id == m_fastPin->GetId()) {
        pinChanged(fastRecord, m_fastPin, m_fastLimits, m_fastSettings);
        return;
    }
    if (id == m_parkType->GetId()) {
        showParkControls();
        // Another type shows other controls, so the dialog's size has to be worked out again.
        fitDialogToSizer(this, false);
        refitElementDialog(*this);
        return;
    }
    for (int r = 0; r < rotaryRows; r++)
        if (id == m_rotaryMode[r]->GetId()) {
            // Mode 1 is the one with a delay; only the row whose mode changed is touched.
            const bool delayed = m_rotaryMode[r]->GetSelection() == 1;
            m_rotaryDelayLabel[r]->Show(delayed);
            m_rotaryDelay[r]->Show(delayed);
            Layout();
            return;
        }
}

void eWipersModuleDialog::onInfoButton(wxCommandEvent&)
{
    thePrompt().messageBox("Using Output Pin - Slow with output other than O8.\n\nTo use park functionality please "
                           "use O8 output pin.\nThis output has special functionality dedicated\nfor wipers - LOW "
                           "SIDE circuit.",
                           productTitle, wxOK | wxICON_WARNING, this);
}

void eWipersModuleDialog::onSlowSettings(wxCommandEvent&)
{
    editPowerOutput(slowIndex, slowRecord, m_slowPin, m_slowLimits, m_slowSettings, "_slow");
    updateInfoButton();
}

void eWipersModuleDialog::onFastSettings(wxCommandEvent&)
{
    editPowerOutput(fastIndex, fastRecord, m_fastPin, m_fastLimits, m_fastSettings, "_fast");
}

// The edited settings go back into the record, not into the project, which waits for saveMotor.
// After Cancel the pin list and the limits on screen stay unchanged.
void eWipersModuleDialog::editPowerOutput(uint8_t at, eOutputSettings& record, wxChoice* pins, wxStaticText* limits,
                                          wxButton* settings, const wxString& suffix)
{
    eOutputEditorDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, "Edit Power Output");
    eArray<eOperationRecord> operations;
    // A new output gets a proposed name built from the module name typed so far. saveMotor builds
    // it again from the final name, as the module may still be renamed.
    if (at == wipersNoElement)
        setSettingsName(record, wipersDerivedName("o_", wipersProposalBase(m_name->GetValue()), suffix));
    dialog.loadOutput(record, operations, at, true);
    keepElementDialogOnScreen(dialog);
    if (thePrompt().showModal(dialog, "eOutputEditorDialog") != wxID_OK)
        return;
    dialog.saveOutput(record, operations);
    refreshPinChoice(record, pins, limits, settings);
    limits->SetLabel(formatOutputLimits(record));
}

// The constant false lets a check report its problem and fail in one return statement.
bool eWipersModuleDialog::refuse(const wxString& message, wxWindow* focus)
{
    thePrompt().messageBox(message, productTitle, wxOK, this);
    if (focus)
        focus->SetFocus();
    return false;
}

// Empty text passes because operandOf has a value for it. A result of 0xC000 signals text that
// parseOperand rejects, and error then holds the message to show.
bool eWipersModuleDialog::checkOperandText(wxTextCtrl* text)
{
    if (text->GetValue().empty())
        return true;
    wxString error;
    if (parseOperand(text->GetValue(), error) != 0xC000)
        return true;
    return refuse(error, text);
}

// Counts what saving would add, at most two outputs and one input, before anything is written. The
// outputs are checked first and a failure there skips the inputs, so the user is not told about
// both at once.
bool eWipersModuleDialog::roomForNewElements()
{
    const auto room = [](eCustomAdapter* kind, uint32_t needed) {
        // A kind that gets no new element passes even without its adapter; one that needs a place
        // fails without it.
        if (!kind || needed == 0)
            return needed == 0;
        const uint32_t count = kind->getCount();
        // With a capacity of 10 and 9 places used, one more element fits and two do not.
        if (count + needed <= kind->capacity)
            return true;
        // The kind's own message when it is full; the same words when only some places are left.
        if (count >= kind->capacity)
            return kind->canAdd();
        thePrompt().messageBox(wxString::Format("Too many elements of type %s. Max: %i.", kind->displayName,
                                                int(kind->capacity)),
                               productTitle, wxOK | wxICON_EXCLAMATION, nullptr);
        return false;
    };
    // A motor without a pin is not counted, because saveMotor adds no output for it.
    const uint32_t outputs = (slowIndex == wipersNoElement && slowRecord.output1 != 0 ? 1u : 0u) +
                             (fastIndex == wipersNoElement && fastRecord.output1 != 0 ? 1u : 0u);
    const int type = parkType();
    const uint32_t inputs =
        (type == parkActiveLow || type == parkActiveHigh) && parkIndex == wipersNoElement ? 1u : 0u;
    return room(outputsAdapter(), outputs) && room(analogInputs, inputs);
}

// Runs the checks in turn and gives up at the first group that fails. It stores nothing in the
// project, but it can set the park type to none; the free places are therefore counted last, when
// it is known whether an input is still needed.
bool eWipersModuleDialog::validateModule()
{
    for (wxSpinCtrlDouble* delay : m_rotaryDelay)
        sendFocusEvent(delay);
    if (!validateChannelNameControl(g_adapterManager, adapter, index, m_name, -1, true))
        return false;
    const wxString name = m_name->GetValue();
    if (!name.StartsWith("w_"))
        return refuse("Name of the wipers module must starts with 'w_'.", m_name);
    // Only elements that saving would add get a name derived from the module's, so only those
    // names are checked. Existing outputs and inputs keep their names when the module is renamed.
    const auto newName = [&](bool creates, const char* prefix, const char* suffix) {
        if (!creates || g_adapterManager.validateChannelName(nullptr, -1, wipersDerivedName(prefix, name, suffix), -1, true))
            return true;
        m_name->SetFocus();
        return false;
    };
    if (!newName(slowIndex == wipersNoElement && slowRecord.output1 != 0, "o_", "_slow") ||
        !newName(fastIndex == wipersNoElement && fastRecord.output1 != 0, "o_", "_fast") ||
        !newName(parkIndex == wipersNoElement && m_parkPin->GetSelection() != wxNOT_FOUND, "a_", "_parkSw"))
        return false;
    // A result of 0 means that the motors share no pin.
    if (const uint8_t shared = sharedMotorPin(slowRecord, fastRecord))
        return refuse(wxString::Format("Pin %s used multiple times by this module.", formatOutputPinName(shared)),
                      m_slowPin);
    // A flag and not an early return, so that the clashes of both motors are all reported before
    // the dialog refuses.
    bool clashed = false;
    const std::pair<const eOutputSettings*, wxChoice*> motors[] = {{&slowRecord, m_slowPin}, {&fastRecord, m_fastPin}};
    for (const auto& [record, choice] : motors)
        for (const ePinClash& clash : outputPinClashes(*record, projectOutputs(), slowIndex, fastIndex)) {
            refuse(clash.message, choice);
            clashed = true;
        }
    if (clashed)
        return false;
    if (!checkOperandText(m_singleChannel) || !checkOperandText(m_multipleChannel))
        return false;
    const int type = parkType();
    if (type != parkNone) {
        // The park switch works only with the slow motor on pin 8. With it, a custom type needs a
        // readable channel, and the active types need a pin that is picked and not taken.
        if (usesPin(slowRecord, 8)) {
            if (type == parkCustomChannel) {
                if (!checkOperandText(m_parkChannel))
                    return false;
            } else {
                const int pin = m_parkPin->GetSelection();
                if (pin == wxNOT_FOUND)
                    return refuse("Please specify Park Switch input pin.", m_parkPin);
                bool taken = false;
                if (analogInputs)
                    for (const ePinClash& clash : parkPinClashes(uint8_t(pin), *analogInputs, parkIndex)) {
                        refuse(clash.message, m_parkPin);
                        taken = true;
                    }
                if (taken)
                    return false;
            }
        } else {
            wxArrayString labels;
            labels.Add("Disable");
            labels.Add("Edit");
            const int answer = thePrompt().labelledMessage(
                "wipersParkWithoutO8",
                "Park Switch could be used only with output O8 (slow motor).\nPlease disable Park Switch by setting "
                "its type to 'none'.",
                productTitle, wxOK | wxCANCEL | wxICON_QUESTION, labels, wxOK, this);
            // Any answer but wxOK returns to the dialog with the focus on the type. With wxOK the
            // switch is set to none and the checks go on.
            if (answer != wxOK) {
                m_parkType->SetFocus();
                return false;
            }
            m_parkType->SetSelection(parkNone);
            showParkControls();
        }
    }
    // Saving adds elements in the kinds' first free places: refused while a kind is full.
    return roomForNewElements();
}

// Only ends the modal loop; saving starts after showModal has returned wxID_OK.
void eWipersModuleDialog::onOk(wxCommandEvent&)
{
    if (validateModule())
        EndModal(wxID_OK);
}

int eWipersModuleDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    return thePrompt().showModal(*this, "eWipersModuleDialog") == wxID_OK ? itemDialogOk : itemDialogCancel;
}

// Without an output and without a pin there is nothing to do. An existing output is modified even
// if its pins were cleared, so it stays in the project without pins. For a new output, at receives
// the index it was added under.
void eWipersModuleDialog::saveMotor(uint8_t& at, eOutputSettings& record, const wxString& suffix, uint16_t channel)
{
    if (at == wipersNoElement && record.output1 == 0)
        return;
    // Set before the record is stored, so that loadModule can find the output by this channel next
    // time.
    record.channel = channel;
    const eArray<eOperationRow> rows;
    if (at != wipersNoElement) {
        modifyOutputUndoable(at, record, rows, nullptr);
    } else {
        setSettingsName(record, wipersDerivedName("o_", m_name->GetValue(), suffix));
        at = uint8_t(addOutputUndoable(record, rows, nullptr));
    }
    // Follows the change to the outputs, so the tables are rebuilt with it in place before the
    // notification goes out.
    rebuildOperationTables();
    notifyOutputsChanged();
}

// Needs a dialog that loadModule has filled: index, the motor records and the element indexes come
// from there. The park input is added or changed first, since parkSwitchChannel depends on its
// index; then come the two outputs and the remaining module fields.
void eWipersModuleDialog::saveModule(eWipersModuleAdapter* owner, int32_t elementData)
{
    adapter = owner;
    data = elementData;
    const wxString name = m_name->GetValue();
    if (adapter->nameMember)
        adapter->nameMember->setString(name, data);
    // Missing and constant fields are skipped, so structures with different sets of fields can
    // share this code.
    const auto setRaw = [&](const char* id, int32_t value) {
        if (eMemoryMapEntry* m = member(id); m && m->type != varTypeConstant)
            m->setRaw(value, data);
    };
    const auto setValue = [&](const char* id, double value) {
        if (eMemoryMapEntry* m = member(id); m && m->type != varTypeConstant)
            m->setValue(value, data);
    };
    setRaw("singleChannel", operandOf(m_singleChannel->GetValue()));
    setRaw("activatorChannel", operandOf(m_multipleChannel->GetValue()));
    const int type = parkType();
    if (type == parkNone) {
        setRaw("parkSwitchChannel", 0);
    } else if (type == parkCustomChannel) {
        setRaw("parkSwitchChannel", operandOf(m_parkChannel->GetValue()));
    } else if (analogInputs) {
        const eParkSwitchType switchType = eParkSwitchType(type);
        const uint8_t pin = uint8_t(std::max(0, m_parkPin->GetSelection()));
        // The switch type is passed along because the "default" entry stands for a different pull
        // depending on it.
        const uint8_t pull = parkPullCode(switchType, m_pull->GetSelection());
        if (parkIndex == wipersNoElement) {
            const int32_t added = analogInputs->addInput(wipersParkInput(name, switchType, pin, pull));
            // A negative result means that no input was added: parkIndex stays wipersNoElement,
            // and parkSwitchChannel below is left as it was.
            if (added >= 0) {
                parkIndex = uint8_t(added);
                setChannelLogFrequencyFromGroup(uint16_t(analogInputs->firstChannel), added);
            }
        } else {
            analogInputs->setPullUpDown(parkIndex, pull);
            analogInputs->setInputPin(parkIndex, pin);
            analogInputs->setType(parkIndex, switchType == parkActiveHigh ? 1 : 0);
        }
        if (parkIndex != wipersNoElement) {
            // Reverses the subtraction in loadModule: index 3 with firstChannel 100 gives channel
            // 103.
            setRaw("parkSwitchChannel", analogInputs->firstChannel + parkIndex);
            analogInputs->uploadItem(parkIndex);
        }
    }
    clockSleepMs(50);
    saveMotor(slowIndex, slowRecord, "_slow", motorChannel(0));
    clockSleepMs(50);
    saveMotor(fastIndex, fastRecord, "_fast", motorChannel(1));
    clockSleepMs(50);
    setValue("brakeTime", m_brakeTime->GetValue());
    setValue("brakeDelayTime", m_brakeDelay->GetValue());
    // Both come from the last updateRotaryRows call and match the labels on screen. The loop below
    // writes the hidden rows too.
    setRaw("minValue", minValue);
    setRaw("numValues", numValues);
    for (int r = 0; r < rotaryRows; r++) {
        setRaw(wxString::Format("mode%i", r).utf8_str(), m_rotaryMode[r]->GetSelection());
        // Passing through float rounds the delay to single precision, as loadModule does when it
        // shows the value.
        setValue(wxString::Format("delay%i", r).utf8_str(), double(float(m_rotaryDelay[r]->GetValue())));
    }
    // Comes last, when the module's fields hold their new values.
    g_memoryMap.markVariableDirty(adapter->firstVariableIndex + index);
}

// The deleter calls Destroy(), the wxWidgets way to delete a top-level window. It runs when the
// last holder lets go: on return after Cancel, or once the save function given to the adapter is
// gone. That function holds the adapter by reference, so the adapter has to outlive it.
int showWipersModuleDialog(eWipersModuleAdapter& adapter, bool isNew, int32_t i, const wxString& title)
{
    // Kept past the modal loop: the save runs once the adapter has recorded its undo step, so
    // the module, its outputs and its park input are undone together.
    auto dialog = std::shared_ptr<eWipersModuleDialog>(new eWipersModuleDialog(nullptr, title),
                                                       [](eWipersModuleDialog* d) { d->Destroy(); });
    const int32_t data = adapter.getElementData(i);
    dialog->loadModule(&adapter, i, data, isNew);
    const int result = dialog->runElementDialog();
    if (result == itemDialogOk)
        adapter.saveAfterRecord([dialog, &adapter, data] { dialog->saveModule(&adapter, data); });
    return result;
}
