/*
 * Edits one keypad button on top of the generic variable rows: the constructor drops the rows kept
 * by code and appends a group with the image button. Each grid edit passes through the base
 * handler and then updateDependentProperties, which reads the members back, normalises the states
 * and writes the result to both rows and members. The image button bypasses the grid: it opens the
 * chooser, writes the image member and then refreshes its row and the preview. OK commits the open
 * editor and checks the button's channel name before the base class finishes.
 */
#include "ui/keypads/canbus_keyboard_button_dialog.h"
#include "ui/element_dialog_fit.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/keypad_types.h"
#include "foundation/dialog_sizing.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "ui/keypads/canbus_keyboard_button_image_dialog.h"
#include "ui/keypads/keypad_palettes.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <vector>

namespace {
// Members the element's own code keeps: no rows for them.
bool keptByCode(const eMemoryMapEntry& f) { return f.id == "groupId" || f.type == varTypeConstant; }

// Keeps the first count choices of an enumeration row.
void keepChoices(wxPGProperty* row, unsigned count)
{
    // Row lookups give null for a member the structure does not have, so callers may pass them on
    // unchecked.
    if (!row)
        return;
    const wxPGChoices& all = row->GetChoices();
    // A list already short enough is left alone, so repeating the trim on every update changes
    // nothing after the first time.
    if (!all.IsOk() || all.GetCount() <= count)
        return;
    wxPGChoices kept;
    // Label and value are copied as a pair, so a kept choice still stores its own value and not
    // its position.
    for (unsigned i = 0; i < count; i++)
        kept.Add(all.GetLabel(i), all.GetValue(i));
    row->SetChoices(kept);
}
} // namespace

eCanbusKeyboardButtonDialog::eCanbusKeyboardButtonDialog(wxWindow* parent, eCanbusKeyboardAdapter* a,
                                                         eEntryStructure* buttonStructure, int keyboard, int button,
                                                         int32_t buttonData, const wxString& title,
                                                         const eCanbusKeyboardPalette* p, uint16_t type)
    : eVariablesDialog(parent, buttonStructure, buttonData, title), adapter(a), keyboardIndex(uint8_t(keyboard)),
      buttonIndex(button), keypadType(type), palette(p)
{
    // The rows are collected first and deleted afterwards, because deleting one while iterating
    // would pull it from under the iterator.
    std::vector<wxPGProperty*> unshown;
    for (wxPropertyGridIterator it = grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (const eVariableBinding* b = bindingOf(*it); b && keptByCode(*b->entry))
            unshown.push_back(*it);
    for (wxPGProperty* r : unshown)
        grid()->DeleteProperty(r);
    SetClientSize(wxSize(360, 500));
    scaleClientSizeByDpi(this);
    // The base constructor cannot reach this override, so the first pass runs here. It touches
    // only rows and members, which is why it may come before the image controls exist.
    updateDependentProperties();

    auto* box = new wxStaticBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    imageButton = new wxBitmapButton(box, imageButtonId, wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                                     wxBU_AUTODRAW, wxDefaultValidator, "button");
    group->Add(imageButton, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    imageLabel = new wxStaticText(box, wxID_ANY, "016", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    group->Add(imageLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);
    innerSizer->Add(group, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    // Needs both the image button and its label, so it follows their creation.
    showPreview(raw("image"));
    imageButton->Bind(wxEVT_BUTTON, &eCanbusKeyboardButtonDialog::onImageButton, this);
    // The hook sees a key before the button handles it, which lets Ctrl+Enter mean OK instead of a
    // press of the image button.
    imageButton->Bind(wxEVT_CHAR_HOOK, &eCanbusKeyboardButtonDialog::onImageButtonKey, this);
    // Created last, the box would otherwise stay at the end of the tab order.
    box->MoveAfterInTabOrder(grid());
    growToSizerMinimum(this);
}

wxPGProperty* eCanbusKeyboardButtonDialog::row(const char* member) const { return grid()->GetPropertyByName(member); }

int32_t eCanbusKeyboardButtonDialog::raw(const char* member) const
{
    // A missing structure or member reads as 0, which callers cannot tell from a stored 0.
    const eMemoryMapEntry* f = structure ? structure->findField(member) : nullptr;
    return f ? f->getRaw(displacement) : 0;
}

void eCanbusKeyboardButtonDialog::setRaw(const char* member, int32_t value)
{
    eMemoryMapEntry* f = structure ? structure->findField(member) : nullptr;
    if (f && f->type != varTypeConstant)
        f->setRaw(value, displacement);
}

void eCanbusKeyboardButtonDialog::showPreview(int code)
{
    if (palette) {
        const wxBitmap bitmap = palette->getBitmap(uint16_t(code));
        // An empty 32 x 32 bitmap stands in when the palette has no picture for the code, so the
        // button keeps a size to click on.
        imageButton->SetBitmap(bitmap.IsOk() ? bitmap : wxBitmap(32, 32));
        imageButton->SetBitmapPosition(wxLEFT);
        imageLabel->SetLabel(palette->getCodeLabel(uint16_t(code)));
    }
    Layout();
}

void eCanbusKeyboardButtonDialog::onImageButton(wxCommandEvent&)
{
    if (!palette)
        return;
    eCanbusKeyboardButtonImageDialog chooser(this, *palette, uint16_t(raw("image")));
    keepElementDialogOnScreen(chooser);
    if (thePrompt().showModal(chooser, "eCanbusKeyboardButtonImageDialog") != wxID_OK)
        return;
    uint16_t code = chooser.getSelectedCode();
    // A member too narrow for the colour variants keeps the image in its first colour rather
    // than a cut-off code.
    const eMemoryMapEntry* member = structure ? structure->findField("image") : nullptr;
    // With a member maximum of 255, code 2016 is too large but 2016 % 1000 = 16 fits, so image 16
    // is stored. The second test drops the colour only where that makes the code fit.
    if (member && code > member->max && code % 1000 <= member->max) {
        tracePrintf("Keypad button image %u does not fit the image member: colour dropped\n", unsigned(code));
        code = uint16_t(code % 1000);
    }
    setRaw("image", code);
    // Row and preview take the value read back from the member, so they show what was stored and
    // not what was asked for.
    if (wxPGProperty* r = row("image"))
        grid()->SetPropertyValue(r, long(raw("image")));
    showPreview(raw("image"));
}

void eCanbusKeyboardButtonDialog::onImageButtonKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN && event.ControlDown()) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(this);
        GetEventHandler()->ProcessEvent(ok);
        return;
    }
    event.Skip();
}

void eCanbusKeyboardButtonDialog::onPropertyGridChanged(wxPropertyGridEvent& event)
{
    // The update works from the members and overwrites the rows, so the base handler must deal
    // with the edit first.
    eVariablesDialog::onPropertyGridChanged(event);
    updateDependentProperties();
}

void eCanbusKeyboardButtonDialog::updateDependentProperties()
{
    wxPropertyGrid* g = grid();
    wxPGProperty* typeRow = row("buttonType");
    wxPGProperty* firstRow = row("firstState");
    wxPGProperty* lastRow = row("lastState");
    wxPGProperty* defaultRow = row("defaultState");
    wxPGProperty* colourRows[4];
    wxPGProperty* channelRows[4];
    for (int k = 0; k < 4; k++) {
        // Each name is built per state, color0 to color3 and setChannel0 to setChannel3; an absent
        // member leaves null, which every later use checks.
        colourRows[k] = row(wxString::Format("color%i", k).utf8_str());
        channelRows[k] = row(wxString::Format("setChannel%i", k).utf8_str());
    }
    const bool foreign = keypad::isForeign(keypadType);
    if (!foreign && !keypadHasSevenColors(keypadType))
        for (wxPGProperty* r : colourRows)
            keepChoices(r, 4);
    if (keypadType < 100)
        keepChoices(typeRow, 6);

    const int t = raw("buttonType");
    const auto show = [g](wxPGProperty* r, bool shown) {
        if (r)
            g->HideProperty(r, !shown);
    };
    // Type 5 shows the first and last state but no default; types 0 and 6 show none of the three.
    show(firstRow, t != 0 && t != 6);
    show(lastRow, t != 0 && t != 6);
    show(defaultRow, t == 1 || t == 2 || t == 3 || t == 4);
    // Type 2 keeps its state rows visible but disabled.
    for (wxPGProperty* r : {firstRow, lastRow, defaultRow})
        if (r)
            g->EnableProperty(r, t != 2);

    // The members may hold a combination the type does not allow after an edit, so all three
    // states are settled together before any of them is shown or stored.
    const keypad::eButtonStates s = keypad::normaliseButtonStates(
        t, uint8_t(raw("firstState")), uint8_t(raw("lastState")), uint8_t(raw("defaultState")));
    if (firstRow) {
        g->SetPropertyReadOnly(firstRow, t >= 2 && t <= 4);
        g->SetPropertyValue(firstRow, long(s.first));
    }
    setRaw("firstState", s.first);
    if (lastRow) {
        g->SetPropertyValue(lastRow, long(s.last));
        // At most four states, one for each colour row: a first state of 1 lets the last run from
        // 1 to 4.
        lastRow->SetAttribute(wxPG_ATTR_MIN, long(s.first));
        lastRow->SetAttribute(wxPG_ATTR_MAX, long(s.first + 3));
    }
    setRaw("lastState", s.last);
    if (defaultRow) {
        g->SetPropertyValue(defaultRow, long(s.defaultState));
        defaultRow->SetAttribute(wxPG_ATTR_MIN, long(s.first));
        defaultRow->SetAttribute(wxPG_ATTR_MAX, long(s.last));
    }
    setRaw("defaultState", s.defaultState);

    // Both ends count: states 1 to 3 give 3, so color0 to color2 show as s1 to s3 and color3 is
    // hidden. Type 0 gives none.
    const int states = t == 0 ? 0 : s.last - s.first + 1;
    for (int k = 0; k < 4; k++) {
        const wxString state = wxString::Format("s%i", s.first + k);
        if (colourRows[k]) {
            show(colourRows[k], k < states && keypadType < 10);
            g->SetPropertyLabel(colourRows[k], "State '" + state + "' color");
        }
    }
    // Type 6 has three LED channels and type 5 a single source channel; the fourth row is hidden
    // for every type.
    const int channels = t == 6 ? 3 : t == 5 ? 1 : 0;
    for (int k = 0; k < 4; k++) {
        if (!channelRows[k])
            continue;
        g->SetPropertyLabel(channelRows[k], t == 6 ? wxString::Format("LED#%i channel", k + 1)
                                                   : wxString("Source channel"));
        show(channelRows[k], k < channels);
    }
    // The variable index is the first button variable plus the keypad's first slot plus the
    // button: 100, 20 and 3 give 123. It is marked on every pass, the constructor's included.
    if (adapter && adapter->buttonVariableIndex >= 0)
        g_memoryMap.markVariableDirty(adapter->buttonVariableIndex +
                                      int32_t(eCanbusKeyboardAdapter::firstSlot(keyboardIndex)) + buttonIndex);
}

void eCanbusKeyboardButtonDialog::onOk(wxCommandEvent& event)
{
    // Text still in the open editor has to reach the members before the name is checked and the
    // dialog closes.
    grid()->CommitChangesFromEditor();
    const uint32_t slot = eCanbusKeyboardAdapter::firstSlot(keyboardIndex) + uint32_t(buttonIndex);
    const wxString name = adapter ? adapter->getButtonNameAt(slot) : wxString();
    // The button is passed as its number across all keypads: keypad 1 with 20 buttons each and
    // button 3 gives 23. On a refusal the base handler is not run.
    if (!g_adapterManager.validateChannelName(adapter, keyboardIndex, name,
                                              int32_t(keyboardIndex) * int32_t(g_buttonsPerKeypad) + buttonIndex, true))
        return;
    eVariablesDialog::onOk(event);
}
