#include "ui/propertygrid/pg_combo_box_editor.h"

#include "foundation/prompt.h"
#include "ui/dialogs/color_editor.h"
#include "ui/propertygrid/color_property.h"

#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(ePGComboBoxEditor, wxPGChoiceEditor);

ePGComboBoxEditor::ePGComboBoxEditor() = default;
ePGComboBoxEditor::~ePGComboBoxEditor() = default;

wxPGEditor* ePGComboBoxEditor::instance()
{
    static wxPGEditor* shared = nullptr;
    if (!shared)
        shared = wxPropertyGrid::RegisterEditorClass(new ePGComboBoxEditor, "ePGComboBoxEditor");
    return shared;
}

wxString ePGComboBoxEditor::GetName() const { return "ePGComboBoxEditor"; }

wxPGWindowList ePGComboBoxEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                                 const wxSize& size) const
{
    auto* buttons = new wxPGMultiButton(grid, size);
    buttons->Add("...");
    wxPGWindowList windows = wxPGChoiceEditor::CreateControls(grid, property, pos, buttons->GetPrimarySize());
    buttons->Finalize(grid, pos);
    windows.SetSecondary(buttons);
    return windows;
}

bool ePGComboBoxEditor::OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control,
                                wxEvent& event) const
{
    if (event.GetEventType() == wxEVT_BUTTON) {
        auto* buttons = dynamic_cast<wxPGMultiButton*>(grid->GetEditorControlSecondary());
        auto* row = dynamic_cast<eColorProperty*>(property);
        if (buttons && row && event.GetId() == buttons->GetButtonId(0)) {
            eColorEditor editor(nullptr, row->selectedIndex(), row);
            const int result = thePrompt().showModal(editor, "eColorEditor");
            if (result == wxID_OK || result == wxID_CANCEL)
                row->refreshPaletteChoices();
        }
    }
    return wxPGChoiceEditor::OnEvent(grid, property, control, event);
}
