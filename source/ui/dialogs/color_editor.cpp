/*
 * Shows the shared graph colours in a list and lets the user edit them through buttons. Each edit
 * goes straight to the palette behind the uiGraphColour functions; the dialog keeps no copy, so OK
 * only closes it and no edit is undone on closing. The list holds just an item count and reads
 * colours while drawing, so every change in the number of colours must be followed by syncList and
 * then updateButtons.
 */
#include "ui/dialogs/color_editor.h"

#include "foundation/prompt.h"
#include "ui/propertygrid/color_property.h"
#include "ui/dialogs/list_box.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {
constexpr int idDelete = 8323;
constexpr int idAdd = 8324;
constexpr int idChange = 8325;
constexpr int idDefault = 8326;
} // namespace

wxBEGIN_EVENT_TABLE(eColorEditor, wxDialog)
    EVT_BUTTON(idDefault, eColorEditor::onDefault)
    EVT_BUTTON(idDelete, eColorEditor::onDelete)
    EVT_BUTTON(idAdd, eColorEditor::onAdd)
    EVT_BUTTON(idChange, eColorEditor::onChange)
    EVT_BUTTON(wxID_OK, eColorEditor::onOk)
wxEND_EVENT_TABLE()

eColorEditor::eColorEditor(wxWindow* parent, int selection, eColorProperty* row)
    : wxDialog(parent, wxID_ANY, "Color Editor", wxDefaultPosition, wxSize(450, 250), wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      property(row)
{
    listBox = new eListBox(this);
    listBox->SetItemCount(size_t(uiGraphColourCount()));
    // An index outside the palette, such as -1, leaves the list without a selection.
    if (selection >= 0 && selection < uiGraphColourCount())
        listBox->SetSelection(selection);

    auto* mainSizer = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(listBox, 150, wxEXPAND | wxALL, 10);

    auto makeButton = [this](int id, const wxString& label) {
        return new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    };
    addButton = makeButton(idAdd, "Add");
    changeButton = makeButton(idChange, "Change");
    deleteButton = makeButton(idDelete, "Delete");
    defaultButton = makeButton(idDefault, "Default");
    okButton = makeButton(wxID_OK, "OK");

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(addButton, 0, wxLEFT | wxTOP | wxBOTTOM, 10);
    column->Add(changeButton, 0, wxLEFT | wxBOTTOM, 10);
    column->Add(deleteButton, 0, wxLEFT | wxBOTTOM, 10);
    column->Add(defaultButton, 0, wxLEFT | wxBOTTOM, 10);
    // The stretching spacer takes the spare height and so keeps OK at the bottom of the column.
    column->Add(0, 0, 1, wxEXPAND, 5);
    column->Add(okButton, 0, wxALIGN_RIGHT | wxLEFT | wxBOTTOM, 10);
    mainSizer->Add(column, 0, wxEXPAND | wxRIGHT, 10);

    SetSizer(mainSizer);
    Layout();
    // Setting the selection from code sends no list event, so the button state is worked out here,
    // once deleteButton exists.
    updateButtons();
    Centre(wxBOTH);
}

eColorEditor::~eColorEditor() = default;

void eColorEditor::updateButtons()
{
    const int count = uiGraphColourCount();
    const int selected = listBox->GetSelection();
    // With 10 colours only item 9 enables Delete; with 8 colours even item 7 does not.
    deleteButton->Enable(count > 8 && selected == count - 1);
}

// The count must match the palette, because the list asks for the colour of every visible item.
// The repaint also covers a reset that changes colours but not their number.
void eColorEditor::syncList()
{
    listBox->SetItemCount(size_t(uiGraphColourCount()));
    listBox->Refresh();
}

void eColorEditor::onAdd(wxCommandEvent&)
{
    wxColour colour = *wxBLACK;
    if (thePrompt().colourDialog(colour, this)) {
        uiAppendGraphColour(colour);
        syncList();
    }
    updateButtons();
}

void eColorEditor::onChange(wxCommandEvent&)
{
    const int index = listBox->GetSelection();
    // Without a selection there is no colour to change.
    if (index < 0 || index >= uiGraphColourCount())
        return;
    wxColour colour = uiGraphColour(index);
    if (thePrompt().colourDialog(colour, this)) {
        uiSetGraphColour(index, colour);
        listBox->Refresh();
    }
}

void eColorEditor::onDelete(wxCommandEvent&)
{
    // Repeats the limit of updateButtons, so the first 8 colours stay whatever the button state
    // is.
    if (uiGraphColourCount() <= 8)
        return;
    uiRemoveLastGraphColour();
    syncList();
    // The row may be null; then there are no palette choices to rebuild.
    if (property)
        property->refreshPaletteChoices();
    updateButtons();
    Refresh();
}

void eColorEditor::onDefault(wxCommandEvent&)
{
    uiResetGraphColours();
    syncList();
    if (property)
        property->refreshPaletteChoices();
    updateButtons();
    Refresh();
}

void eColorEditor::onOk(wxCommandEvent&) { uiEndModal(*this, wxID_OK); }
