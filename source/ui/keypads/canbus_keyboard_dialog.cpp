// The keypad dialog: construction, load and save, the type rules and the checks at OK.
#include "ui/channel_name_control.h"
#include "ui/element_dialog_fit.h"
#include "ui/keypads/canbus_keyboard_dialog.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/param_list.h"
#include "model/memorymap/var_type.h"
#include "model/memorymap/variable_array_copy.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/keypad_types.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/keypads/keypad_palettes.h"
#include "ui/variables/variables_dialog.h"

#include <wx/app.h>

#include <algorithm>

namespace {
// One member for each button state, walked together when a keypad type change has to limit the
// colours.
const char* const colourMembers[4] = {"color0", "color1", "color2", "color3"};
} // namespace

eCanbusKeyboardDialog::eCanbusKeyboardDialog(wxWindow* parent, const wxString& title)
    : eCanbusKeyboardDialogBase(parent, wxID_ANY, title)
{
    SetIcon(theIconRegistry.getIcon("kvq_keyboard"));
    okButton->SetDefault();
    nameText->SetMaxLength(30);
    nodeSpin->SetBase(16);
    exportIdSpin->SetBase(16);
    // Both identifier fields are shown in hexadecimal, so the range reads 1 to 7F.
    nodeSpin->SetRange(1, 127);
    for (int i = 0; i < cells; i++) {
        // Every cell starts as changed; its size event clears the flag and records the size it was
        // laid out at.
        inGrid[i] = cellChanged[i] = true;
        // A panel given a new size lays itself out (after this handler), as its contents are
        // by then.
        cell[i].panel->Bind(wxEVT_SIZE, [this, i](wxSizeEvent& event) {
            cellChanged[i] = false;
            cellLaidOut[i] = event.GetSize();
            event.Skip();
        });
    }
}

eCanbusKeyboardDialog::~eCanbusKeyboardDialog() = default;

// The fallback is returned when the adapter, its structure or the member is missing, not when the
// stored value is 0.
int32_t eCanbusKeyboardDialog::keypadRaw(const char* member, int32_t fallback) const
{
    const eMemoryMapEntry* m = adapter && adapter->structure ? adapter->structure->findField(member) : nullptr;
    return m ? m->getRaw(elementOffset) : fallback;
}

// Does not mark the variable dirty, unlike setButtonRaw; saveKeyboard and onMoreSettings do it
// once after their writes.
void eCanbusKeyboardDialog::setKeypadRaw(const char* member, int32_t value)
{
    eMemoryMapEntry* m = adapter && adapter->structure ? adapter->structure->findField(member) : nullptr;
    if (m && m->type != varTypeConstant)
        m->setRaw(value, elementOffset);
}

uint32_t eCanbusKeyboardDialog::buttonSlot(int b) const
{
    // A negative button counts as 0, so the conversion to unsigned cannot wrap to a huge slot.
    return eCanbusKeyboardAdapter::firstSlot(keyboardIndex) + uint32_t(std::max(b, 0));
}

int32_t eCanbusKeyboardDialog::buttonData(int b) const
{
    // -1 stands for no data, because 0 can be a real offset; callers therefore test for a negative
    // value.
    if (!adapter || b < 0 || b >= cells)
        return -1;
    const eMemoryMapVarEntry* entry = adapter->getButtonEntryAt(buttonSlot(b));
    return entry ? entry->offset : -1;
}

int32_t eCanbusKeyboardDialog::buttonRaw(int b, const char* member) const
{
    const int32_t data = buttonData(b);
    const eMemoryMapEntry* m = adapter && adapter->buttonStructure ? adapter->buttonStructure->findField(member) : nullptr;
    return data >= 0 && m ? m->getRaw(data) : 0;
}

void eCanbusKeyboardDialog::setButtonRaw(int b, const char* member, int32_t value)
{
    const int32_t data = buttonData(b);
    eMemoryMapEntry* m = adapter && adapter->buttonStructure ? adapter->buttonStructure->findField(member) : nullptr;
    // Data of 0 or more also proves that the adapter is set, which the dirty mark below relies on.
    if (data < 0 || !m || m->type == varTypeConstant)
        return;
    m->setRaw(value, data);
    g_memoryMap.markVariableDirty(adapter->buttonVariableIndex + int32_t(buttonSlot(b)));
}

// Puts a button back to its defaults: name removed, texts emptied, numbers set to each member's
// default value. Constants, structures and categories hold nothing to reset here. A button without
// data is left alone.
void eCanbusKeyboardDialog::clearButton(int b)
{
    const int32_t data = buttonData(b);
    if (data < 0 || !adapter->buttonStructure)
        return;
    adapter->setButtonNameAt(buttonSlot(b), wxString());
    nameRead[b] = false;
    for (eMemoryMapEntry& f : adapter->buttonStructure->fields) {
        if (f.type == varTypeConstant || f.type == varTypeStructure || f.type == varTypeCategory)
            continue;
        if (f.type == varTypeName || isFixedTextType(f.type))
            f.setString(wxString(), data);
        else
            f.setRaw(f.defaultValue, data);
    }
    g_memoryMap.markVariableDirty(adapter->buttonVariableIndex + int32_t(buttonSlot(b)));
}

int eCanbusKeyboardDialog::selectedType() const
{
    const int sel = typeChoice->GetSelection();
    // Type 9 is assumed when nothing valid is selected or the adapter has no list of sizes.
    if (sel < 0 || !adapter || !adapter->keyboardSizeList || sel >= adapter->keyboardSizeList->itemCount())
        return 9;
    return adapter->keyboardSizeList->values[sel];
}

void eCanbusKeyboardDialog::selectType(int type)
{
    // The choice works with list positions and the rest of the dialog with type values. Without a
    // list, -1 clears the selection and selectedType then answers 9.
    const int index = adapter && adapter->keyboardSizeList ? adapter->keyboardSizeList->indexOfValue(type) : -1;
    typeChoice->SetSelection(index);
}

// Fills every control from the stored element and leaves the layout to onTypeChanged at the end.
// It must run before the dialog is shown or saved, as it sets the adapter, index and offset the
// other methods work on.
void eCanbusKeyboardDialog::loadKeyboard(eCanbusKeyboardAdapter* a, int32_t index, int32_t offset, bool isNew)
{
    adapter = a;
    keyboardIndex = index;
    elementOffset = offset;
    buttonsPerKeyboard = int(g_buttonsPerKeypad);
    for (bool& read : nameRead)
        read = false;

    toolBarHelper.createHelpToolBar(this, adapter, keyboardIndex, false);
    for (int i = 0; i < cells; i++)
        toolBarHelper.connectToolEvents(cell[i].key);
    for (wxWindow* w : {static_cast<wxWindow*>(orderButtonsButton), static_cast<wxWindow*>(moreSettingsButton),
                        static_cast<wxWindow*>(speedInfoButton), static_cast<wxWindow*>(saveCanxButton)})
        toolBarHelper.connectToolEvents(w);
    // Widens the bus label until it and the speed button together match the size label: widths of
    // 120, 20 and 60 leave 40, so the label gets 100. It is never made narrower.
    const int wider = sizeLabel->GetSize().GetWidth() - speedInfoButton->GetSize().GetWidth() -
                      canbusLabel->GetSize().GetWidth();
    canbusLabel->SetMinSize(wxSize(canbusLabel->GetSize().GetWidth() + std::max(wider, 0), -1));

    // ChangeValue raises no text event, so loading does not look like typing.
    nameText->ChangeValue(adapter->getName(keyboardIndex));

    const int t = keypadRaw("keyboardSize");
    typeChoice->Clear();
    if (adapter->keyboardSizeList)
        for (int k = 0; k < adapter->keyboardSizeList->itemCount(); k++)
            typeChoice->Append(adapter->keyboardSizeList->texts[k]);
    selectType(t);
    fitControlWidths();
    // Set before the closing onTypeChanged, which then finds old and new type equal for a listed
    // type and asks for no conversion.
    currentType = t;
    palette = &keypadPalette(uint16_t(t));
    refreshAllButtons();

    busChoice->SetSelection(std::clamp(keypadRaw("canifChannel"), 0, 1));
    // Each node memory begins with its default; the one belonging to the loaded type is then
    // replaced by the stored node.
    for (int m = 0; m < keypad::nodeMemories; m++)
        nodeIds[m] = keypad::nodeMemoryStart[m];
    const uint32_t id = uint32_t(keypadRaw("canbusID"));
    // Type 45 picks its identifier from a fixed pair. The others store 0x180 plus the node, so
    // 0x195 loads as node 0x15, which is 21.
    if (t == 45) {
        idChoice->SetSelection(keypad::lifeRacingChoice(id));
        nodeSpin->SetValue(21);
    } else {
        const int node = int(id) - 0x180;
        nodeIds[keypad::nodeMemoryAtLoad(t)] = node;
        nodeSpin->SetValue(node);
    }
    updateCanIdText(t);

    exportCheck->SetValue(keypadRaw("exportEnabled") != 0);
    exportBusChoice->SetSelection(std::clamp(keypadRaw("exportCanifChannel"), 0, 1));
    // A new keypad adds its index, so keypads created from the same default start on different
    // identifiers: 0x100 becomes 0x102 for index 2.
    exportIdSpin->SetValue(keypadRaw("exportCanbusID") + (isNew ? keyboardIndex : 0));
    frequencySpin->SetValue(keypadRaw("exportFrequency", 10));

    // These values hold when the speedCAN2 variable is not found in the general scope.
    can2Rate = 1;
    can2Label = "500 kbps";
    if (eMemoryMapVarEntry* speed = g_memoryMap.getVarInScope(g_memoryMap.findScope("general"), "speedCAN2")) {
        can2Rate = speed->getRaw();
        const eParamList* list = speed->getParamList();
        can2Label = list ? list->getItemName(can2Rate, "???") : wxString("???");
    }

    // Setting the check box from code raises no event, so its handler is called directly to bring
    // the export controls in line.
    wxCommandEvent check(wxEVT_CHECKBOX, exportEnabledId);
    onExportEnabled(check);
    onTypeChanged();
}

// Writes the controls back to the element given, then resets buttons the chosen type does not
// have. Button edits are already in the memory map by then, as they are stored when made.
void eCanbusKeyboardDialog::saveKeyboard(eCanbusKeyboardAdapter* a, int32_t index, int32_t offset)
{
    adapter = a;
    keyboardIndex = index;
    elementOffset = offset;
    if (adapter->nameMember)
        adapter->nameMember->setString(nameText->GetValue(), elementOffset);
    const int t = selectedType();
    setKeypadRaw("keyboardSize", t);
    setKeypadRaw("canifChannel", std::max(busChoice->GetSelection(), 0));
    // The reverse of loading: node 0x15 is stored as 0x195. Type 45 without a selection takes the
    // first of its two identifiers.
    if (t == 45)
        setKeypadRaw("canbusID", int32_t(keypad::lifeRacingIds[idChoice->GetSelection() > 0 ? 1 : 0]));
    else
        setKeypadRaw("canbusID", nodeSpin->GetValue() + 0x180);
    setKeypadRaw("exportEnabled", exportCheck->GetValue() ? 1 : 0);
    setKeypadRaw("exportCanifChannel", std::max(exportBusChoice->GetSelection(), 0));
    setKeypadRaw("exportCanbusID", exportIdSpin->GetValue());
    setKeypadRaw("exportFrequency", frequencySpin->GetValue());
    // Buttons the type hides would otherwise keep settings that nobody can see in the dialog.
    for (const int b : keypad::hiddenButtons(t, buttonsPerKeyboard))
        clearButton(b);
    // Only a lone keypad may clear up to the last cell, since with more of them the higher slots
    // could belong to the next keypad. Slots without data are passed over by clearButton.
    if (adapter->getCount() == 1)
        for (int b = keypad::firstUnusedButton(t); b < cells; b++)
            clearButton(b);
    g_memoryMap.markVariableDirty(adapter->firstVariableIndex + keyboardIndex);
    adapter->updateChannelInfo(keyboardIndex);
}

void eCanbusKeyboardDialog::onChoice(wxCommandEvent& event)
{
    if (event.GetEventObject() == typeChoice)
        onTypeChanged();
    else if (event.GetEventObject() == busChoice)
        updateSpeedIndicator();
}

// Works in three stages: ask about values the new type cannot hold and convert them, refuse a type
// that needs to be the only keypad, then apply the type. currentType stays the old one until the
// last stage, so each early return only has to restore the choice.
void eCanbusKeyboardDialog::onTypeChanged()
{
    const int t = selectedType();
    const int o = currentType;
    const int n = buttonsPerKeyboard;
    const bool oldSeven = !keypad::isForeign(o) && keypadHasSevenColors(o);
    const bool newSeven = !keypad::isForeign(t) && keypadHasSevenColors(t);
    // Colours above 3 exist only on seven-colour keypads: 5 becomes 3 and 2 stays. The first pass
    // only looks, so nothing is changed before the user agrees.
    if (oldSeven && !newSeven) {
        bool above = false;
        for (int b = 0; b < n && !above; b++)
            for (const char* colour : colourMembers)
                above = above || buttonRaw(b, colour) > 3;
        if (above) {
            if (thePrompt().messageBox("Unsupported colors will be changed to red color.", productTitle,
                                       wxOK | wxCANCEL | wxICON_INFORMATION, this) != wxOK) {
                // Selecting from code raises no choice event, so this does not start the handler
                // again.
                selectType(o);
                busChoice->SetFocus();
                return;
            }
            for (int b = 0; b < n; b++)
                for (const char* colour : colourMembers)
                    if (buttonRaw(b, colour) > 3)
                        setButtonRaw(b, colour, 3);
        }
    }
    // Crossing from above 100 to 100 or below loses button type 6, which becomes 5 after the same
    // kind of question.
    if (o > 100 && t <= 100) {
        bool indicator3 = false;
        for (int b = 0; b < n && !indicator3; b++)
            indicator3 = buttonRaw(b, "buttonType") > 5;
        if (indicator3) {
            if (thePrompt().messageBox("Unsupported 'indicator3' button type will be changed to 'indicator'.",
                                       productTitle, wxOK | wxCANCEL | wxICON_INFORMATION, this) != wxOK) {
                selectType(o);
                busChoice->SetFocus();
                return;
            }
            for (int b = 0; b < n; b++)
                if (buttonRaw(b, "buttonType") > 5)
                    setButtonRaw(b, "buttonType", 5);
        }
    }
    // Such a type is accepted only for the first keypad and only while it is the sole one.
    if (keypad::isForeign(t) && (keyboardIndex != 0 || adapter->getCount() > 1)) {
        selectType(o);
        thePrompt().messageBox("When using 'Life Racing', 'Grayhill' or 'MoTeC/RaceGrade' only one keyboard is "
                               "allowed.\nDelete the other one to change this setting.",
                               productTitle, wxOK | wxICON_WARNING, this);
        return;
    }
    // Not frozen: nothing is drawn before the handler returns, and freezing visits every control.
    layingOut = true;
    const int shownNode = nodeSpin->GetValue();
    // Types are grouped by hundreds: going from 9 to 45 keeps the node shown, while 9 to 101
    // changes group and brings back the node remembered for the new type.
    const int node = o / 100 != t / 100 ? nodeIds[keypad::nodeMemoryOf(t)] : shownNode;
    showCanId(t, node);
    currentType = t;
    palette = &keypadPalette(uint16_t(t));
    const bool lifeRacing = t == 45;
    for (wxWindow* w : {static_cast<wxWindow*>(idChoice), static_cast<wxWindow*>(nodeLabel),
                        static_cast<wxWindow*>(nodeSpin), static_cast<wxWindow*>(idText)}) {
        // True for the identifier choice with type 45, and for the three node controls with every
        // other type.
        const bool shown = (w == idChoice) == lifeRacing;
        if (w->IsShown() != shown)
            w->Show(shown);
    }
    layoutButtonGrid(t, o);
    orderButtonsButton->Enable(!keypad::isForeign(t));
    updateSpeedIndicator();
    // Until here updateSpeedIndicator skipped its own layout; fitToType now does one for all the
    // changes.
    layingOut = false;
    fitToType(t);
    layoutCells();
    // The node's entry takes its new text last, once the dialog is laid out: there the toolkit
    // takes less time over it than before the cells change (measured). The spin's size does not
    // follow its value.
    if (node != shownNode)
        nodeSpin->SetValue(node);
}

void eCanbusKeyboardDialog::fitToType(int type)
{
    // Four columns ask for 740 and three for 555, which is raised to 600, before scaling by the
    // display's DPI.
    const int width = int(float(std::max(600, keypad::gridColumns(type) * 185)) * dpiScaleX);
    wxSizer* sizer = GetSizer();
    if (!sizer || !IsShown()) {
        fitDialogToSizer(this, true, width);
        return;
    }
    // The common fit's size, from the sizer's minimum (every row of the dialog keeps its
    // minimum height) and the decorations and work area asked of the display once: each
    // question is a round trip. One layout; the window keeps its centre.
    if (fitLimit == wxDefaultSize) {
        fitBorder = getFrameBorderWidth(this);
        fitCaption = getCaptionHeight(this);
        // Asking for a size far beyond any screen returns the largest one the work area allows.
        fitLimit = clampToWorkArea(wxSize(1 << 20, 1 << 20), this);
    }
    const wxSize minimum = sizer->GetMinSize();
    const wxSize fitted(std::min(std::max(width, minimum.x) + fitBorder, fitLimit.x),
                        std::min(minimum.y + fitCaption, fitLimit.y));
    const wxRect was = GetRect();
    // An unchanged size raises no size event, so the layout has to be requested here.
    if (fitted == was.GetSize()) {
        Layout();
        refitElementDialog(*this);
        return;
    }
    // The new size lays the dialog out (its size event).
    const wxPoint centre(was.x + was.width / 2, was.y + was.height / 2);
    SetSize(centre.x - fitted.x / 2, centre.y - fitted.y / 2, fitted.x, fitted.y);
    refitElementDialog(*this);
}

void eCanbusKeyboardDialog::updateCanIdText(int type) { showCanId(type, nodeSpin->GetValue()); }

void eCanbusKeyboardDialog::showCanId(int type, int node)
{
    const wxString text = keypad::identifierText(type, uint8_t(node));
    if (idText->GetLabel() != text)
        idText->SetLabel(text);
}

// Shared by all three node handlers. The node is filed under currentType, and onTypeChanged sets
// the spin only after updating that, so an event raised there goes to the new type. A negative
// memory means the type keeps none, and only the text is refreshed.
void eCanbusKeyboardDialog::rememberNodeId()
{
    const int memory = keypad::nodeMemoryKept(currentType);
    if (memory >= 0)
        nodeIds[memory] = nodeSpin->GetValue();
    updateCanIdText(currentType);
}

void eCanbusKeyboardDialog::onSpin(wxSpinEvent&) { rememberNodeId(); }
void eCanbusKeyboardDialog::onText(wxCommandEvent&) { rememberNodeId(); }
void eCanbusKeyboardDialog::onTextEnter(wxCommandEvent&) { rememberNodeId(); }

bool eCanbusKeyboardDialog::speedIndicatorApplies() const
{
    // No selection counts as the first bus. That bus always passes rate 0; only the second uses
    // the rate read at load.
    const int bus = std::max(busChoice->GetSelection(), 0);
    return keypad::speedIndicatorShown(selectedType(), bus == 0 ? 0 : can2Rate);
}

void eCanbusKeyboardDialog::updateSpeedIndicator()
{
    const bool shown = speedIndicatorApplies();
    if (speedInfoButton->IsShown() != shown)
        speedInfoButton->Show(shown);
    if (!layingOut)
        Layout();
}

namespace {
keypad::eSpeedMessage speedMessage(int type, int bus, int can2Rate, const wxString& can2Label)
{
    // Rate 0 on the first bus goes with the fixed label 1 Mbps, matching the rate
    // speedIndicatorApplies passes.
    return bus == 0 ? keypad::makeSpeedMessage(type, 0, 0, "1 Mbps") : keypad::makeSpeedMessage(type, 1, can2Rate, can2Label);
}
} // namespace

void eCanbusKeyboardDialog::onSpeedInfo(wxCommandEvent&)
{
    const keypad::eSpeedMessage m =
        speedMessage(selectedType(), std::max(busChoice->GetSelection(), 0), can2Rate, can2Label);
    thePrompt().messageBox(m.text, productTitle, wxOK | (m.warning ? wxICON_WARNING : wxICON_INFORMATION), this);
}

bool eCanbusKeyboardDialog::validateKeyboard()
{
    // The checks run from name to identifier to speed and stop at the first failure, so one
    // message shows at a time.
    if (!validateChannelNameControl(g_adapterManager, adapter, keyboardIndex, nameText, -1, true))
        return false;
    if (selectedType() == 45 && idChoice->GetSelection() < 0) {
        thePrompt().messageBox("Please specify CANbus ID.", productTitle, wxOK | wxICON_WARNING, this);
        idChoice->SetFocus();
        return false;
    }
    // The speed message is advice and not a ban: the first button accepts the setting, the second
    // returns to the bus choice.
    if (speedIndicatorApplies()) {
        const keypad::eSpeedMessage m =
            speedMessage(selectedType(), std::max(busChoice->GetSelection(), 0), can2Rate, can2Label);
        wxArrayString labels;
        labels.Add("Continue anyway");
        labels.Add("Edit");
        if (thePrompt().labelledMessage("keypadSpeed", m.text, productTitle,
                                        wxOK | wxCANCEL | (m.warning ? wxICON_WARNING : wxICON_INFORMATION), labels,
                                        wxOK, this) != wxOK) {
            busChoice->SetFocus();
            return false;
        }
    }
    return true;
}

void eCanbusKeyboardDialog::onOk(wxCommandEvent&)
{
    // Ends the dialog only; showCanbusKeyboardDialog does the saving once the modal loop has
    // returned.
    if (validateKeyboard())
        EndModal(wxID_OK);
}

void eCanbusKeyboardDialog::onMoreSettings(wxCommandEvent&)
{
    // The settings dialog works on the stored element, so the type chosen here is written first.
    // It also precedes the copy below, so cancelling the settings keeps it.
    setKeypadRaw("keyboardSize", currentType);
    eVariablesDialog settings(this, adapter->structure, elementOffset, "Edit more settings");
    settings.SetSize(int(450 * dpiScaleX), int(340 * dpiScaleY));
    settings.Centre();
    settings.setSplitterFraction(0.6);
    eVariableArrayCopy copy;
    // Snapshot of this one element, put back below unless the settings end with OK.
    copy.load(adapter->firstVariableIndex + keyboardIndex, 1);
    okButton->Disable();
    cancelButton->Disable();
    keepElementDialogOnScreen(settings);
    const int result = thePrompt().showModal(settings, "keypadMoreSettings");
    okButton->Enable();
    cancelButton->Enable();
    if (result != wxID_OK && !copy.isEmpty())
        copy.store(adapter->firstVariableIndex + keyboardIndex, 1);
    // Marked after a cancel as well, since the type was written in either case.
    g_memoryMap.markVariableDirty(adapter->firstVariableIndex + keyboardIndex);
}

int eCanbusKeyboardDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    return thePrompt().showModal(*this, "eCanbusKeyboardDialog") == wxID_OK ? itemDialogOk : itemDialogCancel;
}

int showCanbusKeyboardDialog(eCanbusKeyboardAdapter& adapter, bool isNew, int32_t i, const wxString& title)
{
    eCanbusKeyboardDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title);
    dialog.loadKeyboard(&adapter, i, adapter.getElementData(i), isNew);
    const int result = dialog.runElementDialog();
    // Until here only button edits, conversions and the extra settings have reached the memory
    // map; a cancel leaves the main controls unsaved. The element's offset is asked for again
    // instead of reusing the one from the load.
    if (result == itemDialogOk)
        dialog.saveKeyboard(&adapter, i, adapter.getElementData(i));
    return result;
}
