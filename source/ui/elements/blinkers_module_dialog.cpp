/*
 * Edits a blinkers module on working copies and hands the result to its adapter after OK.
 * loadModule fills the controls and one output record per side, and has to run before the dialog
 * is shown. Pin choices and the nested output editor then change just those records, with
 * refreshSide bringing the controls back in line after an edit. onOk checks names, pins and
 * channels and ends the dialog if they pass; saveModule then relies on those checks when it writes
 * members and queues the outputs.
 */
#include "ui/elements/blinkers_module_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/memory_map_entry.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/blinkers_module_adapter.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/output_adapter.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/elements/number_editor_dialog.h"
#include "ui/elements/number_editor_dialog_base.h"
#include "ui/elements/output_editor_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
const char* const sideSuffix[2] = {"_left", "_right"};

// Null when the output kind is outside the adapter list or the adapter there has another type.
// Callers then go on with an empty pin list and treat both sides as having no output yet.
eOutputAdapter* outputAdapter()
{
    const auto& kinds = g_adapterManager.adapters;
    return outputKind < kinds.getCount() ? dynamic_cast<eOutputAdapter*>(kinds[outputKind]) : nullptr;
}

eOutputSettings newBlinkerOutput(uint16_t channel)
{
    eOutputSettings s;
    s.minCurrent = 10;
    s.maxCurrent = 150;
    s.inrushCurrent = 200;
    s.inrushTime = 100;
    s.retryCount = 3;
    s.retryDelay = 50;
    s.softStartDuration = 150;
    s.pwmFrequency = 100;
    s.pwmDCChannel = noOperand;
    s.pwmDCRange = 100;
    s.channel = channel;
    return s;
}

// A pin number of 0 marks an unused slot. Leaving zeros out keeps two sides with free slots from
// looking like a pin conflict in onOk.
std::vector<uint8_t> setPins(const eOutputSettings& s)
{
    std::vector<uint8_t> pins;
    for (uint8_t p : {s.output1, s.output2, s.output3})
        if (p)
            pins.push_back(p);
    return pins;
}

// A pin choice as wide as its longest entry needs in the font in use, at least its design width.
void fitPinChoice(wxChoice* c)
{
    c->InvalidateBestSize();
    c->SetMinSize(wxSize(std::max(scaleByDpi(120), c->GetBestSize().x), -1));
}

} // namespace

eBlinkersModuleDialog::eBlinkersModuleDialog(wxWindow* parent, const wxString& title)
    : eBlinkersModuleDialogBase(parent, wxID_ANY, title, wxDefaultPosition, wxSize(569, 358))
{
    setElementDialogIcon(this, "kvq_blinkers");
    okButton->SetDefault();
    // The derived output names can be longer than this: a 22 character name gives "o_", 20
    // characters and "_right", 28 in all.
    nameText->SetMaxLength(22);
    flashTimeSpin->SetDigits(2);
    if (const eOutputAdapter* outputs = outputAdapter())
        pinNames = outputs->getPinNames();
    // Entry positions double as pin numbers, with entry 0 for no pin, and the entry for several
    // pins comes right after the names. With 9 names the pins are entries 1 to 8 and this index is
    // 9.
    multipleEntry = int(pinNames.size());
    for (wxChoice* c : pinChoice) {
        c->Clear();
        for (const wxString& name : pinNames)
            c->Append(name);
        c->Append("multiple");
        fitPinChoice(c);
    }
}

eBlinkersModuleDialog::~eBlinkersModuleDialog() = default;

wxString eBlinkersModuleDialog::newOutputName(int k, const wxString& moduleName) const
{
    // Drops the first two characters without looking at them, so callers make sure of the "b_"
    // prefix first. "b_blinkers" gives "o_blinkers_left" for side 0.
    return "o_" + moduleName.Mid(2) + sideSuffix[k];
}

void eBlinkersModuleDialog::loadModule(eBlinkersModuleAdapter* a, int32_t i, int32_t elementData, bool)
{
    adapter = a;
    element = i;
    data = elementData;
    toolBarHelper.createHelpToolBar(this, adapter, element, false);
    for (wxButton* b : settingsButton)
        toolBarHelper.connectToolEvents(b);
    nameText->SetValue(adapter->getName(element));
    for (int k = 0; k < 3; k++) {
        inputChannel[k].attachToVariable(this, inputText[k], selectButton[k], adapter->inputMember(k), data, nullptr,
                                         k);
        toolBarHelper.addChannelController(&inputChannel[k]);
    }
    const eOutputAdapter* outputs = outputAdapter();
    for (int k = 0; k < 2; k++) {
        const uint16_t channel = adapter->sideChannel(k, element);
        // Channel 0 means the side has none, so no lookup is made. An index of 255 selects a fresh
        // default record here, and later makes saveModule name the output as a new one.
        outputIndex[k] = outputs && channel ? outputs->findByChannel(channel) : 255;
        side[k] = outputIndex[k] != 255 ? getOutputSettings(outputIndex[k]) : newBlinkerOutput(channel);
        refreshSide(k);
    }
    for (int k = 0; k < 3; k++) {
        // A missing member leaves the choice disabled. The raw value is clamped to the two
        // entries, so a stored 5 shows as entry 1 and is saved as 1.
        const eMemoryMapEntry* type = adapter->inputTypeMember(k);
        if (type)
            inputTypeChoice[k]->SetSelection(std::clamp(type->getRaw(data), 0, 1));
        inputTypeChoice[k]->Enable(type != nullptr);
    }
    if (const eMemoryMapEntry* flash = adapter->flashTime())
        flashTimeSpin->SetValue(flash->getValue(data));
    // The form's size at this scale, grown to what the controls and the tool bar need.
    const wxSize best = GetBestSize();
    SetSize(wxSize(std::max(scaleByDpi(569), best.x), std::max(scaleByDpi(358), best.y)));
    Layout();
}

// The list is rebuilt because the text of its last entry depends on the pins: it names them when
// there are several and reads "multiple" otherwise. Its position stays multipleEntry either way.
void eBlinkersModuleDialog::refreshSide(int k)
{
    const eOutputSettings& s = side[k];
    wxChoice* c = pinChoice[k];
    c->Clear();
    for (const wxString& name : pinNames)
        c->Append(name);
    if (s.output2 && s.output3)
        c->Append(wxString::Format("%s, %s, %s", formatOutputPinName(s.output1), formatOutputPinName(s.output2),
                                   formatOutputPinName(s.output3)));
    else if (s.output2)
        c->Append(wxString::Format("%s, %s", formatOutputPinName(s.output1), formatOutputPinName(s.output2)));
    else
        c->Append("multiple");
    fitPinChoice(c);
    // With output1 at 3 and output2 at 0 this selects entry 3; with output2 at 5 it selects the
    // last entry. A pin number beyond the list also ends up there. SetSelection sends no event, so
    // onSideChoice isn't called from here.
    c->SetSelection(s.output2 ? multipleEntry : std::min<int>(s.output1, multipleEntry));
    limitsText[k]->SetLabel(s.output1 ? formatOutputLimits(s) : wxString());
    settingsButton[k]->Enable(s.output1 != 0);
}

void eBlinkersModuleDialog::onSideChoice(wxCommandEvent& event)
{
    // The input type choices arrive here too and are passed on.
    const int k = event.GetEventObject() == pinChoice[0] ? 0 : event.GetEventObject() == pinChoice[1] ? 1 : -1;
    if (k < 0) {
        event.Skip();
        return;
    }
    eOutputSettings& s = side[k];
    const int selection = pinChoice[k]->GetSelection();
    // Covers entry 0 and no selection (-1). Just the pins are cleared; the limits stay in the
    // record and apply again when a pin is picked.
    if (selection <= 0) {
        s.output1 = s.output2 = s.output3 = 0;
        settingsButton[k]->Enable(false);
        limitsText[k]->SetLabel(wxString());
        return;
    }
    // The last entry leaves the pins as they are and enables Settings, where several pins can be
    // set.
    if (selection != multipleEntry) {
        s.output1 = uint8_t(selection);
        s.output2 = s.output3 = 0;
    }
    settingsButton[k]->Enable(true);
    limitsText[k]->SetLabel(formatOutputLimits(s));
}

void eBlinkersModuleDialog::editOutput(int k)
{
    eOutputEditorDialog d(theMainFrame, "Edit Power Output");
    eArray<eOperationRecord> operations;
    // An output that doesn't exist yet gets a provisional name for the editor; saveModule sets the
    // final one. A typed name without "b_", or with nothing after it, is replaced by "b_blinkers",
    // as newOutputName would cut it wrongly or leave no stem.
    if (outputIndex[k] == 255) {
        const wxString typed = nameText->GetValue();
        const wxString base = typed.StartsWith("b_") && typed.length() >= 3 ? typed : wxString("b_blinkers");
        setSettingsName(side[k], newOutputName(k, base));
    }
    d.loadOutput(side[k], operations, outputIndex[k], true);
    keepElementDialogOnScreen(d);
    if (thePrompt().showModal(d, "eOutputEditorDialog") != operationDialogOkId)
        return;
    d.saveOutput(side[k], operations);
    refreshSide(k);
}

bool eBlinkersModuleDialog::refuse(const wxString& message, wxWindow* focus)
{
    thePrompt().messageBox(message, productTitle, wxOK, this);
    if (focus)
        focus->SetFocus();
    return false;
}

void eBlinkersModuleDialog::onOk(wxCommandEvent&)
{
    commitSpinText(flashTimeSpin);
    if (!validateChannelNameControl(g_adapterManager, adapter, element, nameText, -1, true))
        return;
    const wxString name = nameText->GetValue();
    if (!name.StartsWith("b_")) {
        refuse("Name of the blinkers module must starts with 'b_'.", nameText);
        return;
    }
    // Checks the same sides for which saveModule creates a name: no output yet, but a pin chosen.
    // Existing outputs aren't renamed, so they need no check.
    for (int k = 0; k < 2; k++)
        if (outputIndex[k] == 255 && side[k].output1 &&
            !g_adapterManager.validateChannelName(nullptr, -1, newOutputName(k, name), -1, true)) {
            nameText->SetFocus();
            return;
        }
    const std::vector<uint8_t> pins[2] = {setPins(side[0]), setPins(side[1])};
    for (uint8_t p : pins[0])
        if (std::find(pins[1].begin(), pins[1].end(), p) != pins[1].end()) {
            refuse(wxString::Format("Pin %s used multiple times by this module.", formatOutputPinName(p)),
                   pinChoice[0]);
            return;
        }
    const eProjectOutputs& outputs = projectOutputs();
    for (int k = 0; k < 2; k++)
        for (uint8_t p : pins[k]) {
            bool used = false;
            for (int32_t j = 0; j < outputs.getOutputCount(); j++) {
                // Both outputs of this module are left out, not just the one of side k, so the
                // sides can swap pins: left 3 and right 5 may become left 5 and right 3.
                if (j == outputIndex[0] || j == outputIndex[1])
                    continue;
                const eOutputSettings o = outputs.getOutputSettings(j);
                if (o.output1 == p || o.output2 == p || o.output3 == p) {
                    thePrompt().messageBox(wxString::Format("Pin %s already used by output '%s'.",
                                                            formatOutputPinName(p), outputs.getOutputName(j)),
                                           productTitle, wxOK, this);
                    // The loop goes on, so every output using this pin is reported before the
                    // dialog stays open.
                    used = true;
                }
            }
            if (used) {
                pinChoice[k]->SetFocus();
                return;
            }
        }
    for (wxTextCtrl* field : inputText) {
        const wxString text = field->GetValue();
        wxString error;
        // An empty field is accepted and saved as noOperand.
        if (!text.empty() && parseOperand(text, error) == invalidOperand) {
            refuse(error, field);
            return;
        }
    }
    EndModal(operationDialogOkId);
}

void eBlinkersModuleDialog::saveModule(eBlinkersModuleAdapter* a, int32_t elementData)
{
    const wxString name = nameText->GetValue();
    if (a->nameMember)
        a->nameMember->setString(name, elementData);
    for (int k = 0; k < 3; k++) {
        const wxString text = inputText[k]->GetValue();
        wxString error;
        const eOperandCode code = text.empty() ? noOperand : parseOperand(text, error);
        if (eMemoryMapEntry* m = a->inputMember(k); m && code != invalidOperand)
            m->setRaw(code, elementData);
    }
    for (int k = 0; k < 2; k++) {
        // No output and no pin: nothing to create. A side whose existing output lost its pins
        // isn't skipped; its record is queued with the pins at 0.
        if (outputIndex[k] == 255 && side[k].output1 == 0)
            continue;
        eOutputSettings s = side[k];
        s.channel = a->sideChannel(k, element);
        if (outputIndex[k] == 255)
            setSettingsName(s, newOutputName(k, name));
        a->queueSideOutput(outputIndex[k], s);
    }
    // The selection is always 0 or 1, because the base constructor selects entry 0 and loadModule
    // clamps what it loads.
    for (int k = 0; k < 3; k++)
        if (eMemoryMapEntry* m = a->inputTypeMember(k))
            m->setRaw(inputTypeChoice[k]->GetSelection(), elementData);
    if (eMemoryMapEntry* flash = a->flashTime())
        flash->setValue(flashTimeSpin->GetValue(), elementData);
}

int showBlinkersModuleDialog(eBlinkersModuleAdapter& adapter, bool isNew, int32_t i, const wxString& title)
{
    eBlinkersModuleDialog dialog(nullptr, title);
    dialog.loadModule(&adapter, i, adapter.getElementData(i), isNew);
    keepElementDialogOnScreen(dialog);
    // Any result but the OK id counts as cancel, and the adapter is left untouched. After OK the
    // dialog is closed but still exists, so saveModule can read its controls.
    if (thePrompt().showModal(dialog, "eBlinkersModuleDialog") != operationDialogOkId)
        return itemDialogCancel;
    dialog.saveModule(&adapter, adapter.getElementData(i));
    return itemDialogOk;
}
