/*
 * Edits one output: its pins, control source, retry and current limits, and PWM. showOutputEditor
 * runs loadOutput, the modal loop and, after OK, saveOutput. onOk does more than check: it parses
 * the channel texts into controlCode, dcCode and frequencyCode, and saveOutput writes these codes,
 * so it depends on an onOk that passed. updateSections decides which parts are visible, and the
 * two apply methods which PWM fields are enabled. In module mode the name is locked and the
 * control section hidden, and their checks are skipped.
 */
#include "ui/elements/output_editor_dialog.h"
#include "ui/element_dialog_fit.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/operation_conversions.h"
#include "model/projectitems/output_adapter.h"
#include "model/projectitems/output_rules.h"
#include "core/number_strings.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/elements/function_editor_controller.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/elements/number_editor_dialog.h"
#include "ui/ui_services.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
// Looks the adapter up by its kind on each call. Null comes back when that slot does not exist or
// holds another type; outputMember accepts that null.
eOutputAdapter* outputAdapter()
{
    const auto& kinds = g_adapterManager.adapters;
    return outputKind < kinds.getCount() ? dynamic_cast<eOutputAdapter*>(kinds[outputKind]) : nullptr;
}

// A null adapter or structure reads as a missing member, so callers need only one test.
eMemoryMapEntry* outputMember(const eCustomAdapter* adapter, const char* id)
{
    return adapter && adapter->structure ? adapter->structure->findField(id) : nullptr;
}

void setRealSpin(wxSpinCtrlDouble* spin, int digits, double minimum, double maximum, double step)
{
    spin->SetDigits(unsigned(digits));
    spin->SetRange(minimum, maximum);
    spin->SetIncrement(step);
}

// Leaves a window alone that is already in the wanted state, so repeated section updates cause no
// needless changes.
void showIfChanged(wxWindow* w, bool shown)
{
    if (w->IsShown() != shown)
        w->Show(shown);
}
} // namespace

// A number just typed may still be only text in the spin control. A synthetic loss of focus,
// processed before this returns, lets the control take the text into its value, so that a
// following GetValue reads what the user sees.
void commitSpinText(wxWindow* spin)
{
    wxFocusEvent lost(wxEVT_KILL_FOCUS, spin->GetId());
    lost.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(lost);
}

eOutputEditorDialog::eOutputEditorDialog(wxWindow* parent, const wxString& title)
    : eOutputEditorDialogBase(parent, wxID_ANY, title, wxDefaultPosition, wxSize(512, 748))
{
    setElementDialogIcon(this, "kvq_output");
    // Limits are in shown units. One digit goes with the values that loadOutput and saveOutput
    // scale by 10, two digits with those scaled by 100.
    setRealSpin(inrushCurrentSpin, 1, 0.1, 360, 1);
    setRealSpin(maxCurrentSpin, 1, 0.1, 75, 1);
    setRealSpin(minCurrentSpin, 1, 0, 75, 1);
    setRealSpin(inrushTimeSpin, 2, 0, 60, 0.1);
    setRealSpin(retryDelaySpin, 2, 0.1, 600, 0.1);
    eOutputAdapter* outputs = outputAdapter();
    // Without the member the form's own range stays in force.
    if (const eMemoryMapEntry* duration = outputMember(outputs, "softStartDuration"))
        durationSpin->SetRange(duration->min, duration->max);
    // The "out of" value is stored in "pwmDCRange": its own range, not a wider one it would
    // be cut to.
    if (const eMemoryMapEntry* range = outputMember(outputs, "pwmDCRange"); range && range->max > range->min)
        outOfSpin->SetRange(range->min, range->max);
    // The three lists get the same names in the same order, so a list position is the pin code
    // that readPins stores and loadOutput selects.
    for (wxChoice* c : pinChoice) {
        c->Clear();
        if (outputs)
            for (const wxString& name : outputs->getPinNames())
                c->Append(name);
    }
    okButton->SetDefault();
    nameText->SetMaxLength(30);
    controller = new eFunctionEditorController(this, nameText, operationList, addButton, deleteButton, editButton,
                                               moveUpButton, moveDownButton, deleteAllButton);
}

// The controller was given pointers to the dialog's controls, so it is deleted before the base
// destroys them.
eOutputEditorDialog::~eOutputEditorDialog() { delete controller; }

// A member that is constant in this configuration cannot be set by the user, so it counts as
// missing too.
bool eOutputEditorDialog::memberMissing(const char* id) const
{
    const eMemoryMapEntry* f = outputMember(adapter, id);
    return !f || f->type == varTypeConstant;
}

// Gives the first control of each row one common width, the widest best size, so that the second
// column starts at one place: 80, 118 and 95 all become 118.
void eOutputEditorDialog::alignFirstColumns()
{
    wxWindow* const firstColumn[] = {nameLabel,       pinCountLabel,   inrushCurrentLabel, inrushTimeLabel,
                                     maxCurrentLabel, minCurrentLabel, retryCountRadio,    retryDelayLabel,
                                     frequencyLabel,  softStartCheck,  dutyCycleCheck,     defaultRadio,
                                     channelRadio,    formulaRadio};
    int width = 0;
    for (wxWindow* w : firstColumn)
        width = std::max(width, w->GetBestSize().x);
    for (wxWindow* w : firstColumn)
        w->SetMinSize(wxSize(width, -1));
    setSizerMinHeightToTallest(softStartRow);
    setSizerMinHeightToTallest(dutyCycleRow);
}

// Fills the controls from the settings. The order matters: adapter and freqIsChannel come first
// since later steps query them, values go in before the rules that enable fields by them, and
// layout and centring follow once the visible rows are settled.
void eOutputEditorDialog::loadOutput(const eOutputSettings& s, const eArray<eOperationRecord>& operations,
                                     int32_t i, bool module)
{
    index = i;
    moduleMode = module;
    adapter = outputAdapter();
    const eMemoryMapEntry* frequencyMember = outputMember(adapter, "pwmFrequency");
    // The same field holds a plain number or a channel code; the member's type tells which, and so
    // which of the two frequency controls is used.
    freqIsChannel = frequencyMember && frequencyMember->type == varTypeChannel;
    toolBarHelper.createHelpToolBar(this, adapter, index, false);
    alignFirstColumns();

    nameText->SetValue(stringFromFixedBuffer(reinterpret_cast<const uint8_t*>(s.name), sizeof s.name));
    nameText->Enable(!moduleMode);
    // Rows the output already takes; a new output and a duplicate take none yet.
    previousRows = index >= 0 && index != 255 ? uint16_t(std::min<int32_t>(operations.getCount(), 0xFFFF)) : 0;

    // The channel code also encodes the control source: noOperand means a formula, 0 and 1 a fixed
    // off or on, and other codes a source channel. Only the last kind is shown in the channel
    // field.
    if (!moduleMode) {
        uint16_t shownChannel = noOperand;
        if (s.channel == noOperand) {
            controller->setOperations(operations);
            formulaRadio->SetValue(true);
            onOffCheck->Disable();
            controlNotFormula = true;  // so that the sections below are applied
        } else if (s.channel == 0 || s.channel == 1) {
            onOffCheck->SetValue(s.channel == 1);
            defaultRadio->SetValue(true);
        } else {
            channelRadio->SetValue(true);
            onOffCheck->Disable();
            shownChannel = s.channel;
        }
        controlChannel.attachToChannel(this, channelText, channelButton, shownChannel, nullptr, 0);
    } else {
        mainSizer->Show(controlSection, false, true);
        bottomLine->Hide();
    }

    // 255 stands for unlimited retries; the count is then shown as 0 and locked.
    if (s.retryCount == 255) {
        retryForeverRadio->SetValue(true);
        retryCountSpin->SetValue(0);
        retryCountSpin->Disable();
    } else {
        retryCountRadio->SetValue(true);
        retryCountSpin->Enable();
        retryCountSpin->SetValue(s.retryCount);
    }
    // Stored as whole hundredths or tenths: a retryDelay of 250 shows 2.50, a maxCurrent of 123
    // shows 12.3.
    retryDelaySpin->SetValue(s.retryDelay / 100.0);
    minCurrentSpin->SetValue(s.minCurrent / 10.0);
    maxCurrentSpin->SetValue(s.maxCurrent / 10.0);
    inrushCurrentSpin->SetValue(s.inrushCurrent / 10.0);
    inrushTimeSpin->SetValue(s.inrushTime / 100.0);

    // The settings have no flag of their own for this box; it is ticked when either use of PWM is
    // on.
    pwmCheck->SetValue(s.pwmEnabled || s.softStartEnabled);
    softStartCheck->SetValue(s.softStartEnabled);
    durationSpin->SetValue(s.softStartDuration);
    dutyCycleCheck->SetValue(s.pwmEnabled);
    frequencySpin->SetValue(s.pwmFrequency);
    outOfSpin->SetValue(s.pwmDCRange);

    // Check boxes disabled here stay so, because the rule methods enable only the fields behind
    // them. For those fields the rule methods repeat the memberMissing test, or they would undo
    // this.
    if (memberMissing("pwmEnabled")) {
        pwmCheck->Disable();
        dutyCycleCheck->Disable();
    }
    if (memberMissing("softStartEnabled"))
        softStartCheck->Disable();
    if (memberMissing("softStartDuration"))
        durationSpin->Disable();
    if (memberMissing("pwmFrequency"))
        frequencySpin->Disable();
    if (memberMissing("pwmDCChannel"))
        dcText->Disable();
    if (memberMissing("pwmDCRange"))
        outOfSpin->Disable();

    dcChannel.attachToChannel(this, dcText, dcButton, s.pwmDCChannel, nullptr, 1);
    if (freqIsChannel) {
        frequencyChannel.attachToChannel(this, frequencyChannelText, frequencyChannelButton, s.pwmFrequency, nullptr,
                                         2);
        frequencySpin->Disable();
        frequencySpin->Hide();
    } else {
        frequencyChannelText->Disable();
        frequencyChannelText->Hide();
        frequencyChannelButton->Disable();
        frequencyChannelButton->Hide();
    }

    // With output1 5, output2 9 and output3 0 the count is 2: list entry 1 is selected and the
    // third pin list is hidden.
    const int count = 1 + (s.output2 != 0) + (s.output3 != 0);
    pinCount->SetSelection(count - 1);
    pinChoice[1]->Show(count > 1);
    pinChoice[2]->Show(count > 2);
    const uint8_t pins[3] = {s.output1, s.output2, s.output3};
    // A code the list does not have selects entry 0, which counts as no pin.
    for (int k = 0; k < 3; k++)
        pinChoice[k]->SetSelection(pins[k] < pinChoice[k]->GetCount() ? int(pins[k]) : 0);

    updateCurrentControls();
    // Module mode passes true even for noOperand, so that it is not treated as a formula. The pins
    // and pwmCheck must be set by now, as these two calls read them.
    updateSections(s.channel != noOperand || moduleMode, pwmCheck->GetValue());
    controller->rebuildList(0, 0);
    if (operationList->GetCount() > 1)
        operationList->SetSelection(1);
    applySoftStartRule();
    applyDutyCycleRule();
    // Sized and scaled as the generated forms are; the element toolbar's band is not scaled.
    layoutGeneratedDialog(this, true);
    // The list takes the height the dialog gives the control section.
    operationList->SetMaxSize(wxDefaultSize);
    Layout();
    Centre(wxBOTH);
    // Leaves no text selected in these fields when the dialog opens.
    for (wxSpinCtrlDouble* spin : {retryDelaySpin, inrushTimeSpin, inrushCurrentSpin, maxCurrentSpin, minCurrentSpin})
        spin->SetSelection(0, 0);
}

// Disables the current limits when each pin in use lies above list position 16. Entry 0 in the
// second or third list is no pin and is passed over. Pins 17 and 18 disable the fields, 5 and 18
// keep them enabled, and 17 with an empty second pin disables them.
void eOutputEditorDialog::updateCurrentControls()
{
    bool allLow = pinChoice[0]->GetSelection() > 16;
    const int count = pinCount->GetSelection() + 1;
    if (count >= 2 && pinChoice[1]->GetSelection() > 0)
        allLow = allLow && pinChoice[1]->GetSelection() > 16;
    if (count == 3 && pinChoice[2]->GetSelection() > 0)
        allLow = allLow && pinChoice[2]->GetSelection() > 16;
    // Touches only controls whose state is the opposite of the wanted one: enabled while allLow
    // holds, or disabled while it does not.
    for (wxWindow* w : {static_cast<wxWindow*>(inrushCurrentLabel), static_cast<wxWindow*>(inrushCurrentSpin),
                        static_cast<wxWindow*>(inrushTimeLabel), static_cast<wxWindow*>(inrushTimeSpin),
                        static_cast<wxWindow*>(maxCurrentLabel), static_cast<wxWindow*>(maxCurrentSpin),
                        static_cast<wxWindow*>(minCurrentLabel), static_cast<wxWindow*>(minCurrentSpin)})
        if (w->IsEnabled() == allLow)
            w->Enable(!allLow);
}

// Shows either the operation list with its buttons or the text in its place, and the PWM rows when
// asked. Both states are remembered, and a call that changes neither returns early; that is why
// loadOutput presets controlNotFormula before it loads a formula.
void eOutputEditorDialog::updateSections(bool notFormula, bool showPwm)
{
    if (notFormula == controlNotFormula && showPwm == pwmShown)
        return;
    // Keeps the intermediate steps off the screen. Thaw must follow on each path, so no return may
    // be put between the two.
    Freeze();
    controlNotFormula = notFormula;
    pwmShown = showPwm;
    // In module mode the whole control section is hidden, and showing single controls of it would
    // bring them back.
    if (!moduleMode) {
        operationList->Enable(!notFormula);
        showIfChanged(operationList, !notFormula);
        showIfChanged(moreText, notFormula);
        for (wxButton* b : {addButton, deleteButton, editButton, moveUpButton, moveDownButton, deleteAllButton})
            showIfChanged(b, !notFormula);
    }
    mainSizer->Show(frequencyRow, showPwm, true);
    mainSizer->Show(softStartRow, showPwm, true);
    mainSizer->Show(dutyCycleRow, showPwm, true);
    // Showing the row recursively turns on the spin and the channel pair alike, so the unused one
    // is hidden again.
    if (showPwm) {
        frequencyChannelText->Show(freqIsChannel);
        frequencyChannelButton->Show(freqIsChannel);
        frequencySpin->Show(!freqIsChannel);
    }
    // The fit measures visible rows, so it comes after the last Show.
    fitDialogToSizer(this, false, -1);
    refitElementDialog(*this);
    Thaw();
    Refresh();
}

// The duration counts only while soft start and PWM are both ticked. A duration missing from the
// configuration stays locked even then.
void eOutputEditorDialog::applySoftStartRule()
{
    const bool on = softStartCheck->GetValue() && pwmCheck->GetValue();
    durationLabel->Enable(on);
    durationSpin->Enable(on && !memberMissing("softStartDuration"));
    Layout();
}

// Follows the same pattern for the duty cycle. Unticking PWM locks the fields but leaves
// dutyCycleCheck as it was, so ticking PWM again brings them back.
void eOutputEditorDialog::applyDutyCycleRule()
{
    const bool on = dutyCycleCheck->GetValue() && pwmCheck->GetValue();
    dcLabel->Enable(on);
    dcText->Enable(on && !memberMissing("pwmDCChannel"));
    dcButton->Enable(on);
    outOfLabel->Enable(on);
    outOfSpin->Enable(on && !memberMissing("pwmDCRange"));
    Layout();
}

// Serves the count and the pin lists. Only the count changes what is visible and needs a refit;
// the current fields depend on both, so they are updated in either case.
void eOutputEditorDialog::onPinChoice(wxCommandEvent& event)
{
    if (event.GetEventObject() == pinCount) {
        const int count = pinCount->GetSelection() + 1;
        pinChoice[1]->Show(count >= 2);
        pinChoice[2]->Show(count == 3);
        Layout();
        fitDialogToSizer(this, false, -1);
        refitElementDialog(*this);
    }
    updateCurrentControls();
}

void eOutputEditorDialog::onRetryCount(wxCommandEvent&) { retryCountSpin->Enable(); }

// The number stays in the locked field; saveOutput goes by the radio buttons and writes 255.
void eOutputEditorDialog::onRetryForever(wxCommandEvent&) { retryCountSpin->Disable(); }

void eOutputEditorDialog::onPwmConfiguration(wxCommandEvent&)
{
    // The control state is passed unchanged, so only the PWM rows move. The two rules follow
    // because they depend on the same check box.
    updateSections(controlNotFormula, pwmCheck->GetValue());
    applySoftStartRule();
    applyDutyCycleRule();
}

void eOutputEditorDialog::onSoftStart(wxCommandEvent&) { applySoftStartRule(); }

void eOutputEditorDialog::onDutyCycle(wxCommandEvent&) { applyDutyCycleRule(); }

// The three control handlers switch the section first and set the focus last, as focus can only go
// to a control that is shown and enabled.
void eOutputEditorDialog::onDefaultControl(wxCommandEvent&)
{
    updateSections(true, pwmShown);
    onOffCheck->Enable();
    onOffCheck->SetFocus();
}

void eOutputEditorDialog::onChannelControl(wxCommandEvent&)
{
    updateSections(true, pwmShown);
    onOffCheck->Disable();
    channelText->SetFocus();
}

void eOutputEditorDialog::onFormulaControl(wxCommandEvent&)
{
    // Shows and enables the operation list, which takes the focus below.
    updateSections(false, pwmShown);
    onOffCheck->Disable();
    operationList->SetFocus();
}

// Takes only as many lists as the count asks for, so a pin left in a hidden list is not saved. No
// selection, -1, becomes 0. With count 2 and selections 5, 9 and 12 the pins are 5, 9 and 0 before
// compactOutputPins gets them.
void eOutputEditorDialog::readPins(eOutputSettings& s) const
{
    const int count = pinCount->GetSelection() + 1;
    auto pin = [this](int k) { return uint8_t(std::max(pinChoice[k]->GetSelection(), 0)); };
    s.output1 = pin(0);
    s.output2 = count >= 2 ? pin(1) : 0;
    s.output3 = count == 3 ? pin(2) : 0;
    compactOutputPins(s);
}

// Returns false in any case, so that a bool method can refuse and return in one statement. The
// focus moves after the message has been closed.
bool eOutputEditorDialog::refuse(const wxString& message, wxWindow* focus)
{
    thePrompt().messageBox(message, productTitle, wxOK, this);
    if (focus)
        focus->SetFocus();
    return false;
}

// Parses the duty cycle field into dcCode, which stays noOperand on refusal. An empty field is
// refused only while duty cycle and PWM are both ticked; a text in it is checked in any case,
// since saveOutput stores the code regardless of the boxes.
bool eOutputEditorDialog::readDutyCycleCode()
{
    dcCode = noOperand;
    const wxString text = dcText->GetValue().Strip(wxString::both);
    const bool dutyCycleOn = dutyCycleCheck->GetValue() && pwmCheck->GetValue();
    if (text.empty()) {
        if (dutyCycleOn)
            return refuse("Please specify DC channel name or constant DC.", dcText);
        return true;
    }
    if (isNumberString(text)) {
        const int64_t n = parseNumberString(text);
        // The limit is the current "out of" value, not the largest one that field allows: with 100
        // there, 100 passes and 101 is refused.
        if (n < 0 || n > outOfSpin->GetValue())
            return refuse(wxString::Format("Constant DC '%s' must be in range 0..%i.", text, outOfSpin->GetValue()),
                          dcText);
        // The top bit marks a constant as opposed to a channel code: 50 becomes 0x8032.
        dcCode = uint16_t(n | 0x8000);
        return true;
    }
    wxString error;
    const eOperandCode code = parseOperand(text, error);
    if (code == invalidOperand)
        return refuse(error, dcText);
    dcCode = code;
    return true;
}

// Commits typed text, then checks and parses. A refusal returns with the dialog still open, so
// uiEndModal is reached only when name, pins, rules, channels and operation space have all passed.
void eOutputEditorDialog::onOk(wxCommandEvent&)
{
    for (wxWindow* spin : {static_cast<wxWindow*>(retryDelaySpin), static_cast<wxWindow*>(inrushTimeSpin),
                           static_cast<wxWindow*>(inrushCurrentSpin), static_cast<wxWindow*>(maxCurrentSpin),
                           static_cast<wxWindow*>(minCurrentSpin)})
        commitSpinText(spin);
    // Module mode has the name field locked, so there is nothing the user could correct.
    if (!moduleMode && !checkElementName(adapter, index, nameText))
        return;
    // Pins go into a scratch record, because the caller's settings must not change before the
    // dialog is accepted.
    eOutputSettings scratch;
    readPins(scratch);
    if (scratch.output1 == 0) {
        refuse("Please specify output pin.", pinChoice[0]);
        return;
    }
    eOutputRuleValues values;
    values.moduleMode = moduleMode;
    values.index = index;
    values.extendedPins = g_memoryMap.convertedFlag != 0;
    values.pwm = pwmCheck->GetValue();
    values.softStart = softStartCheck->GetValue();
    values.dutyCycle = dutyCycleCheck->GetValue();
    values.inrushCurrent = inrushCurrentSpin->GetValue();
    values.inrushTime = inrushTimeSpin->GetValue();
    values.maxCurrent = maxCurrentSpin->GetValue();
    values.minCurrent = minCurrentSpin->GetValue();
    const eOutputRuleResult rules = checkOutputRules(scratch, values, projectOutputs(), this);
    // A "Change" the user accepted stays in its control, refused or not.
    inrushCurrentSpin->SetValue(values.inrushCurrent);
    inrushTimeSpin->SetValue(values.inrushTime);
    maxCurrentSpin->SetValue(values.maxCurrent);
    if (!rules.passed) {
        // Indexed by rules.focus, so the entries must keep the order of its values; entry 0 is
        // null and moves no focus.
        wxWindow* focus[] = {nullptr,          pinChoice[0],   pinChoice[1],      pinChoice[2],
                             inrushCurrentSpin, inrushTimeSpin, maxCurrentSpin, minCurrentSpin};
        if (wxWindow* w = focus[int(rules.focus)])
            w->SetFocus();
        return;
    }
    // noOperand remains for a formula and for module mode. The fixed choice gives 1 or 0, the same
    // codes loadOutput reads.
    controlCode = noOperand;
    if (!moduleMode && defaultRadio->GetValue()) {
        controlCode = onOffCheck->GetValue() ? 1 : 0;
    } else if (!moduleMode && channelRadio->GetValue()) {
        const wxString text = channelText->GetValue();
        if (text.empty()) {
            refuse("Please specify source channel name.", channelText);
            return;
        }
        wxString error;
        const eOperandCode code = parseOperand(text, error);
        if (code == invalidOperand) {
            refuse(error, channelText);
            return;
        }
        controlCode = code;
    }
    if (!readDutyCycleCode())
        return;
    // Needed only where the frequency is a channel; otherwise saveOutput takes the spin's number
    // and does not read this code.
    frequencyCode = noOperand;
    if (freqIsChannel) {
        wxString error;
        const eOperandCode code = parseOperand(frequencyChannelText->GetValue(), error);
        if (code == invalidOperand) {
            refuse(error, frequencyChannelText);
            return;
        }
        frequencyCode = code;
    }
    // The formula's rows must fit the project's operation rows.
    if (!moduleMode && formulaRadio->GetValue() && controller->operationCount() > 0 &&
        !checkOperationSpace(this, previousRows, controller->operationCount()))
        return;
    uiEndModal(*this, operationDialogOkId);
}

// Writes the controls and the parsed codes, as the inverse of loadOutput. Call it only after the
// dialog was accepted, since onOk is what sets the codes.
void eOutputEditorDialog::saveOutput(eOutputSettings& s, eArray<eOperationRecord>& operations) const
{
    storeElementName(nameText->GetValue(), s.name, s.nameLength);
    s.nameLength = uint8_t(std::min<size_t>(nameText->GetValue().length(), 255));
    s.channel = controlCode;
    operations.clear();
    if (!moduleMode && formulaRadio->GetValue()) {
        controller->getOperations(operations);
        // A formula without rows is saved as code 0, the fixed off state, and so reopens under the
        // default control.
        if (operations.getCount() == 0)
            s.channel = 0;
    }
    s.retryCount = retryCountRadio->GetValue() ? uint8_t(retryCountSpin->GetValue()) : uint8_t(255);
    // The factors mirror loadOutput. A bare cast could lose a unit: 0.29 * 100 is slightly below
    // 29 in binary floating point and would be cut to 28.
    s.retryDelay = uint16_t(roundedUnits(retryDelaySpin->GetValue(), 100));
    s.minCurrent = uint16_t(roundedUnits(minCurrentSpin->GetValue(), 10));
    s.maxCurrent = uint16_t(roundedUnits(maxCurrentSpin->GetValue(), 10));
    s.inrushCurrent = uint16_t(roundedUnits(inrushCurrentSpin->GetValue(), 10));
    s.inrushTime = uint16_t(roundedUnits(inrushTimeSpin->GetValue(), 100));
    // The PWM box is not stored itself: both flags need it, so a box ticked alone comes back
    // unticked on the next load.
    s.softStartEnabled = softStartCheck->GetValue() && pwmCheck->GetValue();
    s.softStartDuration = uint16_t(durationSpin->GetValue());
    s.pwmEnabled = dutyCycleCheck->GetValue() && pwmCheck->GetValue();
    s.pwmFrequency = freqIsChannel ? frequencyCode : uint16_t(frequencySpin->GetValue());
    s.pwmDCChannel = dcCode;
    s.pwmDCRange = uint16_t(outOfSpin->GetValue());
    readPins(s);
}

uint8_t eOutputEditorDialog::getNameLength() const { return uint8_t(nameText->GetValue().length()); }

// The request is both input and output: saveOutput writes r.output and r.rows, and it runs only on
// acceptance.
int showOutputEditor(eOperationEditorRequest& r)
{
    eOutputEditorDialog d(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, r.title);
    // A new output gets the number after the last: with outputs 0 to 4 it is 5. Without an adapter
    // the request's own index is used.
    const int32_t slot = r.isNew && outputAdapter() ? int32_t(outputAdapter()->getCount()) : r.index;
    d.loadOutput(r.output, listedOperations(r.rows), slot, false);
    keepElementDialogOnScreen(d);
    if (thePrompt().showModal(d, "eOutputEditorDialog") != operationDialogOkId)
        return itemDialogCancel;
    d.saveOutput(r.output, r.rows);
    return itemDialogOk;
}
