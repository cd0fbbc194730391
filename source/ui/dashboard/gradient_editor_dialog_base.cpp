/*
 * Builds the gradient editor's form and leaves its behaviour to overrides. The constructor creates
 * the controls, lays them out with nested sizers and then binds their events to virtual handlers,
 * so a derived dialog reacts by overriding them. The base handlers skip their events, which lets
 * the default processing go on. Pictures go through a small panel class: its image is assigned
 * first, then showImage asks for a repaint.
 */
#include "ui/dashboard/gradient_editor_dialog_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

eImageButton::eImageButton(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE)
{
    // Equal minimum and maximum sizes keep a sizer from stretching the panel, so image pixels and
    // mouse positions map one to one.
    SetMinSize(size);
    SetMaxSize(size);
    // wxAutoBufferedPaintDC needs this background style. The empty erase handler below also stops
    // the system from clearing the panel before a paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &eImageButton::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

void eImageButton::showImage() { Refresh(false); }

void eImageButton::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The parent's colour fills whatever the image leaves uncovered, or the whole panel while no
    // valid image is set.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    if (image.IsOk())
        dc.DrawBitmap(wxBitmap(image), 0, 0);
}

// Defined here because the header only forward-declares wxSpinEvent, and Skip needs the complete
// type.
void eGradientEditorDialogBase::onSpin(wxSpinEvent& event) { event.Skip(); }

eGradientEditorDialogBase::eGradientEditorDialogBase(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Edit Gradient", wxDefaultPosition, wxSize(485, 427),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    colourPlane = new eImageButton(this, wxSize(256, 256));
    brightnessStrip = new eImageButton(this, wxSize(32, 256));
    upper->Add(colourPlane, 0, wxALL, 5);
    upper->Add(brightnessStrip, 0, wxTOP | wxBOTTOM | wxRIGHT, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // Two columns: the cells fill in the order of the Add calls, so each label must be added just
    // before its field.
    auto* fields = new wxFlexGridSizer(2, 4, 4);
    const auto label = [&](const wxString& text) {
        fields->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("Key:");
    keyField = new wxTextCtrl(this, wxID_ANY, "5");
    fields->Add(keyField, 1, wxEXPAND);
    label("Value:");
    valueField = new wxTextCtrl(this, wxID_ANY, "5");
    fields->Add(valueField, 1, wxEXPAND);
    const auto spin = [&](const wxString& text) {
        label(text);
        // The range 0 to 255 keeps each channel within one byte.
        auto* s = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 255, 0);
        fields->Add(s, 1, wxEXPAND);
        return s;
    };
    red = spin("R:");
    green = spin("G:");
    blue = spin("B:");
    fields->AddGrowableCol(1);
    column->Add(fields, 0, wxEXPAND | wxBOTTOM, 5);
    stepColour = new wxCheckBox(this, stepColourId, "Step color");
    stepColour->SetValue(true);
    column->Add(stepColour, 0, wxBOTTOM, 5);
    swatch = new eImageButton(this, wxSize(100, 75));
    column->Add(swatch, 0, 0, 0);
    upper->Add(column, 1, wxEXPAND | wxTOP | wxRIGHT, 5);
    top->Add(upper, 0, wxEXPAND);

    gradientBar = new eImageButton(this, wxSize(457, 30));
    top->Add(gradientBar, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // The strip reaches 3 pixels past the bar on both sides: the bar covers x 5 to 462 (5 + 457),
    // the strip 2 to 465 (2 + 463). Change the widths and borders together to keep the two
    // aligned.
    keyStrip = new eImageButton(this, wxSize(463, 23));
    top->Add(keyStrip, 0, wxLEFT | wxRIGHT, 2);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    removeGradient = new wxButton(this, removeGradientId, "Remove gradient");
    buttons->Add(removeGradient, 0, wxALL, 5);
    buttons->AddStretchSpacer();
    okButton = new wxButton(this, wxID_OK, "OK");
    cancelButton = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(okButton, 0, wxALL, 5);
    buttons->Add(cancelButton, 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND);
    SetSizer(top);

    // Bound last, when the controls exist and hold their first values. The pointers name virtual
    // methods, so an override in the derived dialog is what runs.
    keyField->Bind(wxEVT_TEXT, &eGradientEditorDialogBase::onKeyText, this);
    valueField->Bind(wxEVT_TEXT, &eGradientEditorDialogBase::onValueText, this);
    for (wxSpinCtrl* s : {red, green, blue}) {
        s->Bind(wxEVT_SPINCTRL, &eGradientEditorDialogBase::onSpin, this);
        s->Bind(wxEVT_TEXT, &eGradientEditorDialogBase::onSpinText, this);
        s->Bind(wxEVT_TEXT_ENTER, &eGradientEditorDialogBase::onSpinEnter, this);
    }
    stepColour->Bind(wxEVT_CHECKBOX, &eGradientEditorDialogBase::onStepColour, this);
    removeGradient->Bind(wxEVT_BUTTON, &eGradientEditorDialogBase::onRemoveGradient, this);
    okButton->Bind(wxEVT_BUTTON, &eGradientEditorDialogBase::onOk, this);
}
