/*
 * Builds modal editors from rows, each tying one control to the variable behind a property
 * descriptor. addProperty picks the row class by the descriptor's kind and hands the row to the
 * descriptor, where the later calls for label, visibility and decimals find it. A change goes from
 * the control's event to the row's handler, into the variable, and on to the dialog's virtual
 * onValueChanged. Rows and buttons have to be in place before fitToRows measures the dialog;
 * execute then runs it until onOk or cancelClicked ends it.
 */
#include "ui/dialogs/base_editor_dialog.h"

#include "model/logmap/channel_names.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The label column is fixed at its width; the other three widths are lower bounds, since
// addControl widens a control whose best size is larger.
constexpr int labelWidth = 140;
constexpr int spinWidth = 170;
constexpr int choiceWidth = 152;
constexpr int multiplierWidth = 55;
// Position of "raw" in the multiplier choice, behind the four factors; it must match the order of
// the strings in eChannelDlgProp.
constexpr int rawIndex = 4;

} // namespace

// A null pointer, for a row without a multiplier, also gives the "raw" index, so the result is a
// valid selection for any input. Stored 3 gives index 2, "*100".
int multiplierChoiceIndex(const uint8_t* option)
{
    if (!option || *option < 1 || *option > 4)
        return rawIndex;
    return *option - 1;
}

// Inverse of multiplierChoiceIndex over 0 to 4: index 3 gives byte 4, index 4 gives 0. A choice
// with no selection reports -1, which comes out as 0 too.
uint8_t multiplierOfChoiceIndex(int index) { return index == rawIndex ? 0 : uint8_t(index + 1); }

// Rows

eDlgProp::eDlgProp(eBaseEditorDialog* owner, ePropertyDescriptor* shown) : dialog(owner), descriptor(shown)
{
    // The row is an event handler, not a window: its label and controls are children of the dialog
    // and go with it, while the row object is deleted by the dialog's destructor.
    sizer = new wxBoxSizer(wxHORIZONTAL);
    labelText = new wxStaticText(dialog, wxID_ANY, descriptor->label, wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_RIGHT);
    labelText->Wrap(-1);
    // Equal minimum and maximum pin the label, so the controls of all rows start at the same x
    // whatever the label's length.
    labelText->SetMinSize(wxSize(labelWidth, -1));
    labelText->SetMaxSize(wxSize(labelWidth, -1));
    sizer->Add(labelText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
}

// Acts on every window in the row, whatever its own state was; eChannelDlgProp has to correct its
// multiplier afterwards.
void eDlgProp::show(bool visible) { sizer->ShowItems(visible); }

void eDlgProp::setLabel(const wxString& text) { labelText->SetLabel(text); }

// A height of -1 leaves the height to the toolkit. Minimum and maximum are set alike so that the
// sizer can't stretch or shrink the control: a width of 170 with a best width of 190 gives a fixed
// 190.
void eDlgProp::addControl(wxWindow* control, int width, int height, int flags)
{
    // The toolkit's own controls may need more than the design width to show whole.
    const wxSize size(std::max(width, control->GetBestSize().x), height);
    control->SetMinSize(size);
    control->SetMaxSize(size);
    sizer->Add(control, 0, flags, 5);
}

// The order of these calls is the order of the rows on screen. From here on the rows sizer owns
// the row's sizer, so the row must not delete it.
void eDlgProp::addToRows(wxBoxSizer* rowsSizer) { rowsSizer->Add(sizer, 0, wxEXPAND | wxBOTTOM, 5); }

// Called after the variable is written, so that onValueChanged reads the new value through the
// descriptor.
void eDlgProp::changed() { dialog->onValueChanged(descriptor); }

eFloatDlgProp::eFloatDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown)
    : eDlgProp(owner, shown)
{
    // The limits pass through single precision, as the bound value does.
    spinCtrl = new wxSpinCtrlDouble(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, double(float(descriptor->minimum)),
                                    double(float(descriptor->maximum)), double(*descriptor->floatValue()),
                                    double(float(descriptor->step)));
    spinCtrl->SetDigits(descriptor->decimals);
    addControl(spinCtrl, spinWidth, -1, wxLEFT);
    addToRows(rowsSizer);
    // Bound after the control has its value, so that building the row writes nothing back. Both
    // events can share one handler because it reads the control, not the event.
    spinCtrl->Bind(wxEVT_SPINCTRLDOUBLE, &eFloatDlgProp::onChange, this);
    spinCtrl->Bind(wxEVT_TEXT_ENTER, &eFloatDlgProp::onChange, this);
}

// Takes over the decimals alone; limits, step and value stay as the constructor set them.
void eFloatDlgProp::applyDescriptor() { spinCtrl->SetDigits(descriptor->decimals); }

void eFloatDlgProp::onChange(wxCommandEvent&)
{
    *descriptor->floatValue() = float(spinCtrl->GetValue());
    changed();
}

eIntDlgProp::eIntDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown)
    : eDlgProp(owner, shown)
{
    // The variable is read here and written by onChange through the same pointer, so it must
    // outlive the row.
    spinCtrl = new wxSpinCtrl(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                              descriptor->intMinimum, descriptor->intMaximum, *descriptor->intValue());
    addControl(spinCtrl, spinWidth, -1, wxLEFT);
    addToRows(rowsSizer);
    spinCtrl->Bind(wxEVT_SPINCTRL, &eIntDlgProp::onChange, this);
    spinCtrl->Bind(wxEVT_TEXT_ENTER, &eIntDlgProp::onChange, this);
}

void eIntDlgProp::onChange(wxCommandEvent&)
{
    *descriptor->intValue() = spinCtrl->GetValue();
    changed();
}

eBoolDlgProp::eBoolDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown)
    : eDlgProp(owner, shown)
{
    checkBox = new wxCheckBox(dialog, wxID_ANY, wxEmptyString);
    checkBox->SetValue(*descriptor->boolValue());
    // Added without addControl, so the box keeps its natural size instead of a design width.
    sizer->Add(checkBox, 0, wxLEFT, 5);
    addToRows(rowsSizer);
    checkBox->Bind(wxEVT_CHECKBOX, &eBoolDlgProp::onChange, this);
}

void eBoolDlgProp::onChange(wxCommandEvent&)
{
    *descriptor->boolValue() = checkBox->GetValue();
    changed();
}

eEnumDlgProp::eEnumDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown)
    : eDlgProp(owner, shown)
{
    choice = new wxChoice(dialog, wxID_ANY);
    // If no choice has the variable's value, nothing is selected and the variable stays as it is
    // until the user picks. With choices valued 0, 1, 1 and a variable of 1, index 2 is selected.
    int selection = wxNOT_FOUND;
    for (int i = 0; i < descriptor->choices.count(); ++i) {
        choice->Append(descriptor->choices[i].label);
        if (descriptor->choices[i].value == *descriptor->intValue())
            selection = i;  // the last of equal values
    }
    choice->SetSelection(selection);
    addControl(choice, choiceWidth, -1, wxLEFT);
    addToRows(rowsSizer);
    choice->Bind(wxEVT_CHOICE, &eEnumDlgProp::onChange, this);
}

void eEnumDlgProp::onChange(wxCommandEvent&)
{
    // The list position is turned back into the choice's value, as the two may differ. With no
    // selection the variable is left alone, though the dialog is still told.
    const int selection = choice->GetSelection();
    if (selection >= 0 && selection < descriptor->choices.count())
        *descriptor->intValue() = descriptor->choices[selection].value;
    changed();
}

eChannelDlgProp::eChannelDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown)
    : eDlgProp(owner, shown)
{
    const uint16_t code = *descriptor->channelValue();
    textCtrl = new wxTextCtrl(dialog, wxID_ANY, formatOperand(code, true), wxDefaultPosition, wxDefaultSize, 0);
    addControl(textCtrl, choiceWidth, -1, wxALIGN_CENTER_VERTICAL | wxLEFT);
    selectButton = new wxButton(dialog, wxID_ANY, wxString(wxUniChar(0x2026)), wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    addControl(selectButton, 30, 23, wxALIGN_CENTER_VERTICAL);
    const wxString multipliers[] = {"*1", "*10", "*100", "*1000", "raw"};
    multiplierChoice = new wxChoice(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 5, multipliers);
    // Sized for its longest item: the toolkit measures the one selected.
    multiplierChoice->SetSelection(3);
    addControl(multiplierChoice, multiplierWidth, -1, wxALIGN_CENTER_VERTICAL | wxLEFT);
    multiplierChoice->SetSelection(multiplierChoiceIndex(descriptor->option));
    // Without an option byte there is nowhere to store a multiplier, so the choice is built but
    // hidden.
    multiplierChoice->Show(descriptor->option != nullptr);
    addToRows(rowsSizer);
    // Needs the finished text field and button. The selector reports a picked channel to this
    // row's onChannelSelected.
    selector.attachToChannel(dialog, textCtrl, selectButton, code, this, 0);
    multiplierChoice->Bind(wxEVT_CHOICE, &eChannelDlgProp::onMultiplierChoice, this);
}

void eChannelDlgProp::onMultiplierChoice(wxCommandEvent&)
{
    if (descriptor->option)
        *descriptor->option = multiplierOfChoiceIndex(multiplierChoice->GetSelection());
    changed();
}

// The second argument is ignored, since a row holds a single channel.
void eChannelDlgProp::onChannelSelected(uint16_t code, int32_t)
{
    *descriptor->channelValue() = code;
    changed();
}

void eChannelDlgProp::show(bool visible)
{
    // The base call shows all windows of the row, the multiplier among them, so the multiplier's
    // own state has to be set after it.
    eDlgProp::show(visible);
    multiplierChoice->Show(visible && descriptor->option != nullptr);
}

void eChannelDlgProp::setFocus() { textCtrl->SetFocus(); }

// Dialog

wxBEGIN_EVENT_TABLE(eBaseEditorDialog, wxDialog)
    EVT_BUTTON(wxID_OK, eBaseEditorDialog::okClicked)
    EVT_BUTTON(wxID_CANCEL, eBaseEditorDialog::cancelClicked)
wxEND_EVENT_TABLE()

eBaseEditorDialog::eBaseEditorDialog(wxWindow* parent, const wxString& title, int32_t minRowsHeight)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(428, minRowsHeight + 120),
               wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL)
{
    createForm(minRowsHeight);
}

eBaseEditorDialog::~eBaseEditorDialog()
{
    // The row pointer is saved and the descriptor reset before the delete, so the descriptor never
    // points at a dead row. Descriptors belong to the caller and must outlive the dialog; one
    // without a row passes through, as deleting null does nothing.
    for (ePropertyDescriptor* d : descriptors) {
        eDlgProp* row = d->dialogRow;
        d->setEditorItemData(nullptr);
        delete row;
    }
    descriptors.clear();
}

void eBaseEditorDialog::createForm(int32_t minRowsHeight)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    rowsSizer = new wxBoxSizer(wxVERTICAL);
    inner->Add(rowsSizer, 0, wxEXPAND, 5);
    // An empty, zero-wide text beside the rows. The horizontal sizer takes the taller of the two,
    // so the area keeps its minimum height when rows are few or hidden: a strut of 200 needs 210
    // with its borders, even beside 150 of rows.
    heightStrut = new wxStaticText(this, wxID_ANY, wxEmptyString);
    heightStrut->Wrap(-1);
    heightStrut->SetMinSize(wxSize(0, minRowsHeight));
    heightStrut->SetMaxSize(wxSize(0, minRowsHeight));
    inner->Add(heightStrut, 0, wxEXPAND | wxALL, 5);
    mainSizer->Add(inner, 1, wxEXPAND, 5);
    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);
}

void eBaseEditorDialog::addProperty(ePropertyDescriptor* descriptor)
{
    eDlgProp* row = nullptr;
    switch (descriptor->kind) {
    case propertyFloat:
        row = new eFloatDlgProp(this, rowsSizer, descriptor);
        break;
    case propertyInt:
        row = new eIntDlgProp(this, rowsSizer, descriptor);
        break;
    case propertyBool:
        row = new eBoolDlgProp(this, rowsSizer, descriptor);
        break;
    case propertyEnum:
        row = new eEnumDlgProp(this, rowsSizer, descriptor);
        break;
    case propertyChannel:
        row = new eChannelDlgProp(this, rowsSizer, descriptor);
        break;
    // A kind without a row class leaves row null. The descriptor is still recorded, and the calls
    // that reach for its row test for null.
    default:
        break;
    }
    descriptor->setEditorItemData(row);
    descriptors.push_back(descriptor);
}

// A spacer belongs to no descriptor, so showProperty can't hide it along with a row.
void eBaseEditorDialog::addSpacer(int32_t height) { rowsSizer->Add(0, height < 0 ? 5 : height, 0, wxEXPAND, 0); }

void eBaseEditorDialog::createButtons()
{
    // Until this method has run okButton is null, which commitEdits and onOk allow for.
    buttonSizer = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, wxID_OK, wxEmptyString);
    buttonSizer->AddButton(okButton);
    cancelButton = new wxButton(this, wxID_CANCEL, wxEmptyString);
    buttonSizer->AddButton(cancelButton);
    buttonSizer->Realize();
    okButton->SetDefault();
    // Ctrl+Enter confirms like OK, checks included. GTK gives the key to the focused control
    // first and a focused choice opens its list instead; a channel name field keeps the key.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
        // Skipped events go on to the focused control; without the skip the dialog would swallow
        // all typing. A disabled OK button can't be bypassed by the key.
        if (!enter || !event.ControlDown() || dynamic_cast<wxTextCtrl*>(event.GetEventObject()) || !okButton ||
            !okButton->IsEnabled()) {
            event.Skip();
            return;
        }
        // A made-up click takes the same path as a real one, through the event table to okClicked
        // and a derived onOk.
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(okButton);
        okButton->GetEventHandler()->ProcessEvent(click);
    });
    mainSizer->Add(buttonSizer, 0, wxALIGN_RIGHT | wxALL, 5);
    mainSizer->Add(0, 5, 0, wxEXPAND, 5);
}

void eBaseEditorDialog::fitToRows()
{
    // Rows are hidden while the dialog is sized, so the strut alone sets the rows' height.
    for (ePropertyDescriptor* d : descriptors)
        if (d->dialogRow)
            d->dialogRow->show(false);
    uiLayoutGeneratedDialog(this, true);
    Centre(wxBOTH);
    // This shows every row, including one hidden earlier with showProperty, so rows that should
    // start hidden are hidden after fitToRows.
    for (ePropertyDescriptor* d : descriptors)
        if (d->dialogRow)
            d->dialogRow->show(true);
    // The toolkit's controls can be wider than the design's: the dialog grows to show them whole.
    const int needed = mainSizer->CalcMin().x;
    // Measured with the rows visible again, because a sizer leaves hidden items out. A need of 460
    // in a client width of 420 widens it to 460 and keeps the height.
    if (needed > GetClientSize().x) {
        SetClientSize(needed, GetClientSize().y);
        Layout();
        Centre(wxBOTH);
    }
}

int32_t eBaseEditorDialog::execute()
{
    // Reset so that a dialog run a second time and cancelled doesn't keep the earlier result.
    accepted = false;
    return thePrompt().showModal(*this, "eBaseEditorDialog");
}

// Null descriptors and those without a row are ignored here and in the two methods below.
void eBaseEditorDialog::setPropertyLabel(ePropertyDescriptor* descriptor, const wxString& text)
{
    if (descriptor && descriptor->dialogRow)
        descriptor->dialogRow->setLabel(text);
}

void eBaseEditorDialog::showProperty(ePropertyDescriptor* descriptor, bool visible)
{
    if (descriptor && descriptor->dialogRow)
        descriptor->dialogRow->show(visible);
}

// Passes changed descriptor settings to the row; of the row classes here, the float row alone
// reacts.
void eBaseEditorDialog::applyProperty(ePropertyDescriptor* descriptor)
{
    if (descriptor && descriptor->dialogRow)
        descriptor->dialogRow->applyDescriptor();
}

// Taking the focus from the field being edited makes it deliver its text while the dialog stays
// open.
void eBaseEditorDialog::commitEdits()
{
    if (okButton)
        okButton->SetFocus();
}

// The focus change can still write a variable, so an override that checks values calls commitEdits
// before reading them.
void eBaseEditorDialog::onOk()
{
    // A value being typed is delivered by its control's focus loss (the channel field commits then).
    if (okButton) {
        okButton->SetFocus();
        okButton->SetFocus();
    }
    accepted = true;
    uiEndModal(*this, wxID_OK);
}

void eBaseEditorDialog::cancelClicked(wxCommandEvent&) { uiEndModal(*this, wxID_CANCEL); }
