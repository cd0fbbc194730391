// The keypad dialog's button grid: the cells laid out as the keypad looks, their texts and
// icons, the button dialog behind a key icon and the order list of the key icons.
#include "model/memorymap/memory_map.h"
#include "ui/element_dialog_fit.h"
#include "model/memorymap/variable_array_copy.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/keypad_types.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/keypads/canbus_keyboard_button_dialog.h"
#include "ui/keypads/canbus_keyboard_dialog.h"
#include "ui/keypads/keypad_palettes.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <algorithm>
#include <map>

namespace {
// The order matters: index k here fills colours[k], the array handed on to keypad::statesText.
const char* const colourMembers[4] = {"color0", "color1", "color2", "color3"};
// Key icons beyond another maker's layout return to the palette's default.
constexpr int otherMakersDefaultImage = 52;
} // namespace

// Rebuilds the grid for type t, coming from type o. The cells are detached, added again in the
// order the keypad needs, given their texts and icons, and shown last. Moving to or from another
// maker's keypad also overwrites stored button images, so this is more than a visual change.
void eCanbusKeyboardDialog::layoutButtonGrid(int t, int o)
{
    for (int i = 0; i < cells; i++)
        if (inGrid[i]) {
            // Detach takes the panel out of the sizer without destroying it. Cells appear in the
            // order they are added, so all placed ones are removed first and then added anew.
            buttonGrid->Detach(cell[i].panel);
            inGrid[i] = false;
        }
    // A change to or from another maker's keypad refreshes every cell afterwards.
    const bool refreshedAfter = keypad::isForeign(t) || keypad::isForeign(o);
    const bool leds = keypad::isForeign(t);
    // A cell shows or hides as one panel; the LED line inside it changes only in a cell that is
    // shown, as the cell is placed. Each show or hide is a round trip through the toolkit. Cells
    // that appear are shown last, once their texts and icons are set: changes to a hidden
    // panel draw nothing.
    bool appearing[cells] = {};
    const auto place = [&](int i, bool shown) {
        eCell& c = cell[i];
        if (shown) {
            buttonGrid->Add(c.panel, 0, wxEXPAND, 0);
            inGrid[i] = true;
            if (c.led->IsShown() != leds) {
                c.led->Show(leds);
                c.blank->Show(leds);
                cellChanged[i] = true;
            }
            // A stale cell missed a refresh while it was out of the grid and needs its name and
            // icon too. For the others the type affects just the mode and state texts. When
            // refreshedAfter is set, resetButtonImages refreshes the cells at the end, and doing
            // it here would be double work.
            if (!refreshedAfter && stale[i])
                refreshCell(i);
            else if (!refreshedAfter)
                updateButtonTexts(i);
        }
        if (!shown && c.panel->IsShown())
            c.panel->Hide();
        appearing[i] = shown && !c.panel->IsShown();
    };
    const int columns = keypad::gridColumns(t);
    const int rows = keypad::gridRows(t);
    // At least one column, because a grid sizer cannot work with both counts zero; zero rows below
    // makes it derive the rows from the number of cells added.
    buttonGrid->SetCols(std::max(columns, 1));
    buttonGrid->SetRows(0);
    if (keypad::isForeign(t)) {
        orderButtonsButton->Disable();
        buttonGrid->SetVGap(3);
        const int used = std::min(columns * rows, int(cells));
        for (int i = 0; i < cells; i++)
            place(i, i < used);
        // Between two keypads of other makers the buttons in use keep their images: with 8 used,
        // just 8 to 19 are reset. Coming from the maker's own keypads, all twenty are. Even when
        // the range is empty the call is needed, because it refreshes the cells.
        resetButtonImages(t, keypad::isForeign(o) ? used : 0, cells, otherMakersDefaultImage);
    } else {
        orderButtonsButton->Enable();
        buttonGrid->SetVGap(6);
        int handled = 0;
        // Keypads with three rows number their buttons without gaps: 5 columns place cells 0 to
        // 14, and the loop further down hides 15 to 19.
        if (rows == 3) {
            handled = columns * rows;
            for (int i = 0; i < handled; i++)
                place(i, true);
        } else {
            // Here the second row starts at button 6 however many columns there are. With 4
            // columns, cells 0 to 3 and 6 to 9 are placed while 4, 5, 10 and 11 are hidden.
            // makeOrderText counts by the same numbering.
            for (int row = 0; row < 2; row++)
                for (int c = 0; c < 6; c++)
                    place(6 * row + c, c < columns);
            handled = 12;
        }
        for (int i = handled; i < cells; i++)
            place(i, false);
        if (keypad::isForeign(o))
            resetButtonImages(t, 0, buttonsPerKeyboard, adapter->getButtonImageDefault());
    }
    for (int i = 0; i < cells; i++)
        if (appearing[i])
            cell[i].panel->Show();
    if (!layingOut) {
        // The dialog's layout gives the panels their sizes, which layoutCells then compares with
        // the last ones, so the order matters. While layingOut is set, both steps are left to
        // whoever set it.
        Layout();
        layoutCells();
    }
}

void eCanbusKeyboardDialog::layoutCells()
{
    for (int i = 0; i < cells; i++) {
        if (!inGrid[i])
            continue;
        const wxSize size = cell[i].panel->GetSize();
        // Both tests are needed: a new text can need room in a cell of unchanged size, and a
        // resized cell needs a layout though its contents are the same. A cell outside the grid
        // keeps its mark until it is placed.
        if (!cellChanged[i] && size == cellLaidOut[i])
            continue;
        cell[i].panel->Layout();
        cellChanged[i] = false;
        cellLaidOut[i] = size;
    }
}

void eCanbusKeyboardDialog::setCellLabel(int i, wxStaticText* label, const wxString& text)
{
    // Labels are set only when they change: each change has the toolkit measure the text again.
    if (label->GetLabel() == text)
        return;
    label->SetLabel(text);
    cellChanged[i] = true;
}

void eCanbusKeyboardDialog::refreshAllButtons()
{
    // Cells out of the grid are refreshed when they are placed again.
    for (int i = 0; i < cells; i++) {
        stale[i] = !inGrid[i];
        if (!stale[i])
            refreshCell(i);
    }
}

void eCanbusKeyboardDialog::refreshCell(int i)
{
    // On another maker's keypad all twenty cells count as buttons. Otherwise a keypad with 15
    // buttons fills cells 0 to 14, and the rest are emptied below.
    const int n = std::min(keypad::isForeign(currentType) ? int(cells) : buttonsPerKeyboard, int(cells));
    if (i < n) {
        refreshButton(i);
        return;
    }
    stale[i] = false;
    // The label no longer shows the stored name, so it must be read again if this cell becomes a
    // button later.
    nameRead[i] = false;
    setCellLabel(i, cell[i].name, wxString());
    setCellLabel(i, cell[i].mode, wxString());
    setCellLabel(i, cell[i].states, wxString());
    updateLedText(i, 0, 0, 0, false);
    setKeyButtonImage(i, adapter->getButtonImageDefault());
}

void eCanbusKeyboardDialog::refreshButton(int i)
{
    if (i < 0 || i >= cells)
        return;
    stale[i] = false;
    // Names change only through this dialog, which forgets the name it changes; reading one
    // converts it from the stored bytes.
    if (!nameRead[i]) {
        setCellLabel(i, cell[i].name, adapter->getButtonNameAt(buttonSlot(i)));
        nameRead[i] = true;
    }
    updateButtonTexts(i);
    setKeyButtonImage(i, buttonRaw(i, "image"));
}

void eCanbusKeyboardDialog::setKeyButtonImage(int i, int code)
{
    if (!palette)
        return;
    setCellLabel(i, cell[i].image, palette->getCodeLabel(uint16_t(code)));
    // The palette is compared as well as the code, since the same code can stand for another icon
    // in another palette.
    if (shownPalette[i] == palette && shownCode[i] == code)
        return;
    shownPalette[i] = palette;
    shownCode[i] = code;
    cellChanged[i] = true;
    const wxBitmap bitmap = palette->getBitmap(uint16_t(code));
    // If the palette has no valid bitmap for the code, a 32 by 32 one takes its place, so the key
    // keeps an icon's size.
    cell[i].key->SetBitmap(bitmap.IsOk() ? bitmap : wxBitmap(32, 32));
    cell[i].key->SetBitmapPosition(wxLEFT);
}

void eCanbusKeyboardDialog::updateLedText(int i, int first, int last, unsigned mask, bool useMask)
{
    // The maker's keypads show no LEDs; a change to another maker's keypad refreshes them all.
    if (!keypad::isForeign(currentType))
        return;
    setCellLabel(i, cell[i].led, keypad::ledText(keypad::ledCount(currentType, i), first, last, mask, useMask));
}

void eCanbusKeyboardDialog::updateButtonTexts(int i)
{
    const int m = buttonRaw(i, "buttonType");
    // Type 0 is a button without a function: it shows no texts, and the state range 255 to 0 is
    // empty.
    if (m == 0) {
        setCellLabel(i, cell[i].mode, wxString());
        setCellLabel(i, cell[i].states, wxString());
        updateLedText(i, 255, 0, 0, false);
        return;
    }
    int first = buttonRaw(i, "firstState");
    int last = buttonRaw(i, "lastState");
    const int defaultState = buttonRaw(i, "defaultState");
    int colours[4];
    for (int k = 0; k < 4; k++)
        colours[k] = buttonRaw(i, colourMembers[k]);
    setCellLabel(i, cell[i].mode, keypad::modeLabel(m));
    setCellLabel(i, cell[i].states, keypad::statesText(currentType, m, first, last, defaultState, colours));
    unsigned mask = 0;
    if (m == 6) {
        // The set-value channels 1..3 (the adapter's members 9..11) light the three LEDs.
        for (int k = 0; k < 3; k++)
            if (adapter->getButtonMemberAt(buttonSlot(i), 9 + k) != 2)
                mask |= 1u << k;
        // The mask decides for this type, so the range is neutralised, but not before the states
        // text above has used the real values.
        first = last = 0;
    }
    updateLedText(i, first, last, mask, m == 6);
}

// Writes the image code to buttons from up to but not including to, clamped to the twenty cells,
// and then refreshes the cells. The codes go into the button data at once.
void eCanbusKeyboardDialog::resetButtonImages(int type, int from, int to, int imageCode)
{
    for (int b = std::max(from, 0); b < std::min(to, int(cells)); b++)
        setButtonRaw(b, "image", imageCode);
    const int saved = currentType;
    // The refresh methods read currentType, so the requested type is put there for the duration of
    // the refresh and the previous value restored.
    currentType = type;
    refreshAllButtons();
    currentType = saved;
}

void eCanbusKeyboardDialog::onKeyButton(wxCommandEvent& event)
{
    const int i = event.GetId() - firstKeyId;
    if (i < 0 || i >= cells || !adapter || !adapter->buttonStructure)
        return;
    const uint32_t slot = buttonSlot(i);
    const eMemoryMapVarEntry* entry = adapter->getButtonEntryAt(slot);
    if (!entry)
        return;
    const int32_t variable = adapter->buttonVariableIndex + int32_t(slot);
    eVariableArrayCopy copy;
    // The copy is taken before the defaults below are written, so that cancelling brings back a
    // button that was empty.
    copy.load(variable, 1);
    // A button lacking either a name or a type gets both, so the button dialog opens on a usable
    // one.
    if (adapter->getButtonNameAt(slot).empty() || adapter->getButtonTypeAt(slot) == 0) {
        adapter->setButtonNameAt(slot, adapter->makeUniqueButtonName("k_button"));
        setButtonRaw(i, "buttonType", 1);
    }
    int result = wxID_CANCEL;
    {
        eCanbusKeyboardButtonDialog dialog(nullptr, adapter, adapter->buttonStructure, keyboardIndex, i, entry->offset,
                                           "Edit Keyboard Button", palette, uint16_t(currentType));
        // The button dialog has no parent window, so OK and Cancel are blocked here to keep this
        // dialog from being closed while the other is open.
        okButton->Disable();
        cancelButton->Disable();
        keepElementDialogOnScreen(dialog);
        result = thePrompt().showModal(dialog, "eCanbusKeyboardButtonDialog");
        okButton->Enable();
        cancelButton->Enable();
    }
    if (result == wxID_OK) {
        // A type of 0 after OK means the button was given up, so its remaining members and its
        // name are cleared as well.
        if (adapter->getButtonTypeAt(slot) == 0)
            clearButton(i);
    } else if (!copy.isEmpty()) {
        copy.store(variable, 1);
    }
    // Done after either outcome, since restoring the copy also writes to the variable.
    g_memoryMap.markVariableDirty(variable);
    // The name may have changed or been restored; without this refreshButton would keep the old
    // label.
    nameRead[i] = false;
    refreshButton(i);
    Layout();
    layoutCells();
}

// Counts how often each image occurs on the visible buttons. The map sorts by image code, so
// images 7, 3 and 3 give a "2 x" line for code 3 followed by a "1 x" line for code 7.
wxString eCanbusKeyboardDialog::makeOrderText() const
{
    std::vector<int> positions;
    const int columns = keypad::gridColumns(currentType);
    if (currentType == 0) {
        for (int b = 0; b < 15; b++)
            positions.push_back(b);
    } else {
        // The same two rows as in the grid, the second starting at button 6, so hidden cells are
        // not counted.
        for (int c = 0; c < std::min(columns, 6); c++)
            positions.push_back(c);
        for (int c = 0; c < std::min(columns, 6); c++)
            positions.push_back(6 + c);
    }
    std::map<int, int> counts;
    for (const int b : positions)
        counts[buttonRaw(b, "image")]++;
    const wxString ruler = wxString('=', 60) + "\n";
    wxString text = ruler;
    for (const auto& [code, count] : counts)
        text += wxString::Format("%i x %s\n", count, theKeypadPaletteBM.getCodeLabel(uint16_t(code)));
    return text + ruler;
}

void eCanbusKeyboardDialog::onOrderButtons(wxCommandEvent&)
{
    // The list takes its labels from theKeypadPaletteBM, whatever palette is in use, so it is not
    // made for other makers' keypads.
    if (keypad::isForeign(currentType))
        return;
    const wxString text = makeOrderText();
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it must not be deleted here. Each
        // successful Open needs its Close.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        thePrompt().messageBox("Text copied to clipboard. You can paste it to email.\n\n" + text, productTitle,
                               wxOK | wxICON_WARNING, this);
    } else {
        thePrompt().messageBox("Failed to copy text to Clipboard.", productTitle, wxOK | wxICON_WARNING, this);
    }
}
