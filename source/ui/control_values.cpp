/*
 * Takes a snapshot of the controls under a window and later writes it back. take walks the child
 * windows depth first and records one entry for each, with the fields that its kind of control
 * uses. restore goes through the entries in the same order, in two passes, and ends with a layout
 * of the top window. Windows are held by weak references, so the snapshot may outlive them. A new
 * take replaces the old snapshot.
 */
#include "ui/control_values.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::vector<wxString> itemsOf(const wxItemContainer& c)
{
    std::vector<wxString> items;
    for (unsigned k = 0; k < c.GetCount(); k++)
        items.push_back(c.GetString(k));
    return items;
}

// Items put back only where they are plain texts: data attached to items is the owner's.
void restoreItems(wxItemContainer& c, const std::vector<wxString>& items)
{
    // A list that is already equal is left alone, since Clear would also drop the current
    // selection.
    if (itemsOf(c) == items || c.HasClientObjectData() || c.HasClientUntypedData())
        return;
    c.Clear();
    for (const wxString& item : items)
        c.Append(item);
}

} // namespace

void eControlValues::take(wxWindow* top)
{
    topWindow = top;
    // A null top leaves an empty snapshot, and restore then does nothing.
    controls.clear();
    if (top)
        takeBelow(top);
}

void eControlValues::takeBelow(wxWindow* parent)
{
    for (wxWindow* w : parent->GetChildren()) {
        if (w->IsTopLevel())
            continue;
        // One entry per window, a parent before its children. Kinds that are not recognised still
        // get one, for their shown and enabled states.
        eControl c;
        c.window = w;
        c.shown = w->IsShown();
        // IsThisEnabled reads the window's own flag. IsEnabled would also be false under a
        // disabled parent, and restore would then disable the child for itself.
        c.enabled = w->IsThisEnabled();
        // Derived kinds before their bases: a combo box is a choice with a text.
        if (auto* s = dynamic_cast<wxSpinCtrlDouble*>(w)) {
            c.kind = eKind::spinDouble;
            c.real = s->GetValue();
            c.realLow = s->GetMin();
            c.realHigh = s->GetMax();
            c.step = s->GetIncrement();
            c.digits = s->GetDigits();
        } else if (auto* i = dynamic_cast<wxSpinCtrl*>(w)) {
            c.kind = eKind::spin;
            c.number = i->GetValue();
            c.low = i->GetMin();
            c.high = i->GetMax();
        } else if (auto* b = dynamic_cast<wxComboBox*>(w)) {
            c.kind = eKind::combo;
            c.items = itemsOf(*b);
            // Both are kept, as a combo box can hold typed text that matches no item.
            c.selection = b->GetSelection();
            c.text = b->GetValue();
        } else if (auto* ch = dynamic_cast<wxChoice*>(w)) {
            c.kind = eKind::choice;
            c.items = itemsOf(*ch);
            c.selection = ch->GetSelection();
        } else if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
            c.kind = eKind::text;
            c.text = t->GetValue();
        } else if (auto* x = dynamic_cast<wxCheckBox*>(w)) {
            c.kind = eKind::check;
            c.checked = x->GetValue();
        } else if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
            c.kind = eKind::radio;
            c.checked = r->GetValue();
        } else if (auto* l = dynamic_cast<wxStaticText*>(w)) {
            c.kind = eKind::label;
            c.text = l->GetLabel();
        }
        controls.push_back(c);
        // The parts of composite controls are theirs to keep.
        if (c.kind == eKind::other)
            takeBelow(w);
    }
}

void eControlValues::restore() const
{
    // Radio buttons that were set go last: setting one clears the others of its group.
    for (int pass = 0; pass < 2; pass++)
        for (const eControl& c : controls) {
            // The weak reference turns null when its window is destroyed.
            wxWindow* w = c.window.get();
            if (!w)
                continue;
            const bool setRadio = c.kind == eKind::radio && c.checked;
            // Pass 0 handles everything but the checked radio buttons, pass 1 only those. A
            // checked one gives true != false in pass 0 and is skipped, then true != true in pass
            // 1 and is set.
            if (setRadio != (pass == 1))
                continue;
            // The kind was recorded from a dynamic_cast of this same window, which is what the
            // static casts below rely on.
            switch (c.kind) {
            case eKind::spinDouble: {
                auto* s = static_cast<wxSpinCtrlDouble*>(w);
                // Digits and range go before the value. If the range was 0 to 200 when taken and
                // is 0 to 100 now, a stored 150 would not be accepted as it is until the range is
                // back.
                s->SetDigits(c.digits);
                s->SetRange(c.realLow, c.realHigh);
                s->SetIncrement(c.step);
                s->SetValue(c.real);
                break;
            }
            case eKind::spin: {
                auto* s = static_cast<wxSpinCtrl*>(w);
                s->SetRange(c.low, c.high);
                s->SetValue(c.number);
                break;
            }
            case eKind::combo: {
                auto* b = static_cast<wxComboBox*>(w);
                restoreItems(*b, c.items);
                // restoreItems may have left a different list in place, so the index is checked
                // against the items that are there now.
                if (c.selection >= 0 && unsigned(c.selection) < b->GetCount())
                    b->SetSelection(c.selection);
                // Comes after SetSelection, which puts the item's text into the field and would
                // overwrite typed text.
                b->ChangeValue(c.text);
                break;
            }
            case eKind::choice: {
                auto* ch = static_cast<wxChoice*>(w);
                restoreItems(*ch, c.items);
                ch->SetSelection(c.selection >= 0 && unsigned(c.selection) < ch->GetCount() ? c.selection : wxNOT_FOUND);
                break;
            }
            case eKind::text:
                // A text that has not changed is not written, so its insertion point stays where
                // it is.
                if (static_cast<wxTextCtrl*>(w)->GetValue() != c.text)
                    static_cast<wxTextCtrl*>(w)->ChangeValue(c.text);
                break;
            case eKind::check:
                static_cast<wxCheckBox*>(w)->SetValue(c.checked);
                break;
            case eKind::radio:
                static_cast<wxRadioButton*>(w)->SetValue(c.checked);
                break;
            case eKind::label:
                if (static_cast<wxStaticText*>(w)->GetLabel() != c.text)
                    static_cast<wxStaticText*>(w)->SetLabel(c.text);
                break;
            case eKind::other:
                break;
            }
            if (w->IsShown() != c.shown)
                w->Show(c.shown);
            if (w->IsThisEnabled() != c.enabled)
                w->Enable(c.enabled);
        }
    // Shown states and label texts may have changed, and both affect how the sizers share out the
    // space.
    if (wxWindow* top = topWindow.get())
        top->Layout();
}
