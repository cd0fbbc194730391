#include "ui/canbusideditor/canbus_id_editor.h"

#include "foundation/trace.h"
#include "ui/canbusideditor/canbus_id_property.h"
#include "ui/canbusideditor/canbus_id_value.h"
#include "ui/canbusideditor/pg_combo_box2.h"
#include "ui/canbusideditor/spin_ctrl_with_increment.h"
#include "ui/ui_services.h"

#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxCanbusIDEditor, wxPGChoiceEditor);

namespace {

wxPGComboBox2* listOf(wxPropertyGrid* grid)
{
    return grid ? dynamic_cast<wxPGComboBox2*>(grid->GetEditorControlSecondary()) : nullptr;
}

void attachTabHandler(wxWindow* control, wxPropertyGrid* grid)
{
    auto* sink = new wxCanbusIDEditor::PropertyGridPtr(grid);
    control->Bind(wxEVT_CHAR_HOOK, &wxCanbusIDEditor::PropertyGridPtr::onCharHook, sink);
    control->Bind(wxEVT_DESTROY, [control, sink](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == control)
            delete sink;
        event.Skip();
    });
}

} // namespace

void wxCanbusIDEditor::PropertyGridPtr::onCharHook(wxKeyEvent& event)
{
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxWindow* spin = grid ? grid->GetEditorControl() : nullptr;
    wxWindow* list = listOf(grid);
    if (event.GetKeyCode() == WXK_TAB && spin && list) {
        if (!event.ShiftDown() && source == spin) {
            tracePrintf("setFocus: sc\n");
            list->SetFocus();
            return;
        }
        if (event.ShiftDown() && source == list) {
            tracePrintf("setFocus: cb\n");
            spin->SetFocus();
            return;
        }
    }
    event.Skip();
}

wxCanbusIDEditor::wxCanbusIDEditor() = default;
wxCanbusIDEditor::~wxCanbusIDEditor() = default;

wxPGEditor* wxCanbusIDEditor::instance()
{
    static wxPGEditor* shared = nullptr;
    if (!shared)
        shared = wxPropertyGrid::RegisterEditorClass(new wxCanbusIDEditor, "CanbusIDEditor");
    return shared;
}

wxString wxCanbusIDEditor::GetName() const { return "CanbusIDEditor"; }

wxPGWindowList wxCanbusIDEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                                const wxSize& size) const
{
    auto* row = dynamic_cast<wxCanbusIDProperty*>(property);
    const int listWidth = int(75 * uiDpiScaleX());
    const uint32_t value = row ? row->identifier() : uint32_t(property->GetValue().GetLong());
    const bool extended = canIsExtended(value);
    const uint32_t mask = canMaskFor(extended);
    const int precision = row ? row->precision() : 0;
    const uint32_t increment = canPrecisionIncrement(precision);
    const uint32_t start = value & mask & canPrecisionMask(precision);

    auto* spin = new wxSpinCtrlWithIncrement(grid->GetPanel(), wxID_ANY, pos,
                                             wxSize(size.x - listWidth, size.y - 1),
                                             wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 0, int(mask), int(start),
                                             "wxSpinCtrl", int(increment));
    spin->SetBase(16);
    spin->SetValue(int(start));
    attachTabHandler(spin, grid);

    wxArrayString items;
    items.Add("Standard");
    items.Add("Extended");
    auto* list = new wxPGComboBox2(grid->GetPanel(), wxPoint(pos.x + size.x - listWidth, pos.y),
                                   wxSize(listWidth, size.y - 1), items,
                                   wxCB_READONLY | wxTE_PROCESS_ENTER | wxBORDER_NONE);
    list->Hide();
    attachTabHandler(list, grid);
    list->SetButtonPosition(size.y - 1, -1, wxRIGHT, 0);
    list->SetMargins(3, -1);
    list->SetSelection(extended ? 1 : 0);
    list->SetValue(items[extended ? 1 : 0]);
    list->Show();
    return wxPGWindowList(spin, list);
}

uint32_t wxCanbusIDEditor::composedValue(wxPropertyGrid* grid, wxWindow* control)
{
    // Events of the list come with the list as their control: the number is always the spin's.
    auto* spin = dynamic_cast<wxSpinCtrl*>(control);
    if (!spin && grid)
        spin = dynamic_cast<wxSpinCtrl*>(grid->GetEditorControl());
    auto* list = listOf(grid);
    const uint32_t s = spin ? uint32_t(spin->GetValue()) : 0;
    return canComposeId(s, list && list->GetSelection() == 1);
}

void wxCanbusIDEditor::applyValue(wxPGProperty* property, wxWindow* control, uint32_t value) const
{
    auto* row = dynamic_cast<wxCanbusIDProperty*>(property);
    const uint32_t v = value & canPrecisionMask(row ? row->precision() : 0);
    const bool extended = canIsExtended(v);
    auto* spin = dynamic_cast<wxSpinCtrlWithIncrement*>(control);
    if (!spin && property->GetGrid())
        spin = dynamic_cast<wxSpinCtrlWithIncrement*>(property->GetGrid()->GetEditorControl());
    if (spin) {
        spin->SetRange(0, int(canMaskFor(extended)));
        spin->SetValue(0x7FFFFFFF);
        spin->SetValue(int(v & canMaskFor(extended)));
    }
    wxPropertyGrid* grid = property->GetGrid();
    if (auto* list = listOf(grid))
        list->SetSelection(extended ? 1 : 0);
}

void wxCanbusIDEditor::UpdateControl(wxPGProperty* property, wxWindow* control) const
{
    applyValue(property, control, uint32_t(property->GetValue().GetLong()));
}

void wxCanbusIDEditor::SetControlIntValue(wxPGProperty* property, wxWindow* control, int value) const
{
    applyValue(property, control, uint32_t(value));
}

void wxCanbusIDEditor::SetControlStringValue(wxPGProperty*, wxWindow*, const wxString&) const {}

bool wxCanbusIDEditor::OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control,
                               wxEvent& event) const
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_F4) {
        if (auto* list = listOf(grid))
            list->SetFocus();
        tracePrintf("wxEVT_KEY_DOWN/F4\n");
        return true;
    }
    if ((type == wxEVT_SPINCTRL || type == wxEVT_TEXT_ENTER) && event.GetEventObject() == control) {
        const uint32_t composed = composedValue(grid, control);
        property->SetValueInEvent(wxVariant(long(composed)));
        tracePrintf("wxEVT_SPINCTRL: SetValueInEvent: %X\n", unsigned(composed));
        return true;
    }
    if (type == wxEVT_COMBOBOX) {
        auto* list = listOf(grid);
        tracePrintf("index: %i\n", list ? list->GetSelection() : -1);
        const uint32_t composed = composedValue(grid, control);
        tracePrintf("wxEVT_COMBOBOX: SetValueInEvent: %X\n", unsigned(composed));
        property->SetValueInEvent(wxVariant(long(composed)));
        applyValue(property, control, composed);
        return true;
    }
    return wxPGChoiceEditor::OnEvent(grid, property, control, event);
}

bool wxCanbusIDEditor::GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const
{
    const uint32_t composed = composedValue(property->GetGrid(), control);
    if (!property->GetValue().IsNull() && uint32_t(property->GetValue().GetLong()) == composed)
        return false;
    variant = long(composed);
    return true;
}

void wxCanbusIDEditor::OnFocus(wxPGProperty* property, wxWindow* control) const
{
    UpdateControl(property, control);
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control))
        spin->SetSelection(0, 99);
}
