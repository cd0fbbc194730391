/*
 * Builds the whole form in the constructor, top to bottom: each control is created as a child of
 * the dialog, placed in a horizontal row sizer, and its pointer stored in a public field for
 * derived code. Rows hang under mainSizer, except those of the control section, which sit in a
 * sizer of their own so that they can be handled as one block. Events from controls with an id
 * listed in the static table go through a private forwarder to a virtual handler, so a derived
 * class changes behaviour by overriding and needs no table entry for them.
 */
#include "ui/elements/output_editor_dialog_base.h"

#include "ui/elements/number_editor_dialog_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The choice entry takes wxID_ANY, so the pin count and the three pin choices all arrive at
// onPinChoice, and a handler that must tell them apart has to ask the event for its object. The
// three "..." buttons are only skipped on. The On/Off check box, the list buttons and Cancel have
// no entry here, so nothing in this class reacts to them.
wxBEGIN_EVENT_TABLE(eOutputEditorDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eOutputEditorDialogBase::pinChoiceRouted)
    EVT_RADIOBUTTON(idRetryCount, eOutputEditorDialogBase::retryCountRouted)
    EVT_RADIOBUTTON(idRetryForever, eOutputEditorDialogBase::retryForeverRouted)
    EVT_CHECKBOX(idPwmConfiguration, eOutputEditorDialogBase::pwmConfigurationRouted)
    EVT_BUTTON(idFrequencyChannelButton, eOutputEditorDialogBase::passOnRouted)
    EVT_CHECKBOX(idSoftStart, eOutputEditorDialogBase::softStartRouted)
    EVT_CHECKBOX(idDutyCycle, eOutputEditorDialogBase::dutyCycleRouted)
    EVT_BUTTON(idDcButton, eOutputEditorDialogBase::passOnRouted)
    EVT_RADIOBUTTON(idDefaultControl, eOutputEditorDialogBase::defaultControlRouted)
    EVT_RADIOBUTTON(idChannelControl, eOutputEditorDialogBase::channelControlRouted)
    EVT_BUTTON(idChannelButton, eOutputEditorDialogBase::passOnRouted)
    EVT_RADIOBUTTON(idFormulaControl, eOutputEditorDialogBase::formulaControlRouted)
    EVT_BUTTON(operationDialogOkId, eOutputEditorDialogBase::okRouted)
wxEND_EVENT_TABLE()

namespace {
// Adds with proportion 0, so a row keeps its own height and takes the parent's full width. The
// parent owns the new sizer; the returned pointer is only for filling it.
wxBoxSizer* row(wxBoxSizer* parent)
{
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    parent->Add(r, 0, wxEXPAND);
    return r;
}

// Every real-valued spin starts alike: range 0 to 100, value 0, step 1. Limits that differ per
// field have to be set on the control later, through its public pointer.
wxSpinCtrlDouble* realSpin(wxWindow* parent)
{
    auto* s = new wxSpinCtrlDouble(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 0, 100, 0, 1);
    return s;
}

// The limits are inclusive. Mind the order of the three numbers, minimum, maximum, then initial:
// 4, 400, 200 starts at 200.
wxSpinCtrl* intSpin(wxWindow* parent, int minimum, int maximum, int initial)
{
    auto* s = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             minimum, maximum, initial);
    return s;
}

constexpr int gap = 4;
} // namespace

// Handlers overridden in a derived class can't be reached while this runs, since the object is
// still only the base. The SetValue and SetSelection calls below raise no events, so a derived
// class has to bring dependent controls into step itself.
eOutputEditorDialogBase::eOutputEditorDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    // Default sizes on both sides mean no minimum or maximum is imposed on the dialog.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    mainSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* r = row(mainSizer);
    nameLabel = new wxStaticText(this, wxID_ANY, "&Name:");
    r->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    nameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    nameText->SetMinSize(wxSize(220, -1));
    r->Add(nameText, 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);

    pinRow = row(mainSizer);
    pinCountLabel = new wxStaticText(this, wxID_ANY, "P&in:");
    pinRow->Add(pinCountLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    const wxString counts[] = {"single", "double", "triple"};
    pinCount = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, counts);
    // Selection is zero-based: 0 is single, 1 double, 2 triple.
    pinCount->SetSelection(0);
    pinRow->Add(pinCount, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    // The loop variable is a reference to the pointer, so the assignment fills the pinChoice array
    // itself. The lists are left empty; pins have to be added before anything can be selected.
    for (wxChoice*& c : pinChoice) {
        c = new wxChoice(this, wxID_ANY);
        pinRow->Add(c, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    }

    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, gap);
    struct CurrentRow {
        const char* caption;
        wxStaticText** label;
        wxSpinCtrlDouble** spin;
    };
    // The table holds addresses of member pointers, so writing through label and spin sets the
    // fields. The first pass, for example, stores into inrushCurrentLabel and then
    // inrushCurrentSpin. Table order is also the order on screen and the tab order.
    const CurrentRow currents[] = {{"Inrush current [A]:", &inrushCurrentLabel, &inrushCurrentSpin},
                                   {"Inrush time [s]:", &inrushTimeLabel, &inrushTimeSpin},
                                   {"Max current [A]:", &maxCurrentLabel, &maxCurrentSpin},
                                   {"Min current [A]:", &minCurrentLabel, &minCurrentSpin}};
    for (const CurrentRow& c : currents) {
        r = row(mainSizer);
        *c.label = new wxStaticText(this, wxID_ANY, c.caption);
        r->Add(*c.label, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
        *c.spin = realSpin(this);
        r->Add(*c.spin, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    }

    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, gap);
    retryCountRow = row(mainSizer);
    // wxRB_GROUP opens a new group, which the next radio buttons created without the flag join.
    // "Retry forever" must therefore be created after this one and before the next grouped button,
    // or the two would stop excluding each other.
    retryCountRadio = new wxRadioButton(this, idRetryCount, "Retry count:", wxDefaultPosition, wxDefaultSize,
                                        wxRB_GROUP);
    retryCountRadio->SetValue(true);
    retryCountRow->Add(retryCountRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    // The top is 254, so 255 can't be entered as a count.
    retryCountSpin = intSpin(this, 0, 254, 0);
    retryCountRow->Add(retryCountSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    retryForeverRow = row(mainSizer);
    retryForeverRadio = new wxRadioButton(this, idRetryForever, "Retry forever");
    retryForeverRow->Add(retryForeverRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    retryDelayRow = row(mainSizer);
    retryDelayLabel = new wxStaticText(this, wxID_ANY, "Retry every [s]:");
    retryDelayRow->Add(retryDelayLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    retryDelaySpin = realSpin(this);
    retryDelayRow->Add(retryDelaySpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);

    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, gap);
    r = row(mainSizer);
    pwmCheck = new wxCheckBox(this, idPwmConfiguration, "&PWM configuration");
    r->Add(pwmCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    frequencyRow = row(mainSizer);
    frequencyLabel = new wxStaticText(this, wxID_ANY, "Frequency [Hz]:");
    frequencyRow->Add(frequencyLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    // Spin, channel text and "..." button share one row; all are created visible, and which of
    // them applies is left to derived code.
    frequencySpin = intSpin(this, 4, 400, 200);
    frequencyRow->Add(frequencySpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    frequencyChannelText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    frequencyChannelText->SetMinSize(wxSize(150, -1));
    frequencyRow->Add(frequencyChannelText, 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    frequencyChannelButton = new wxButton(this, idFrequencyChannelButton, "...", wxDefaultPosition, wxDefaultSize,
                                          wxBU_EXACTFIT);
    frequencyRow->Add(frequencyChannelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);

    softStartRow = row(mainSizer);
    softStartCheck = new wxCheckBox(this, idSoftStart, "&Soft start:");
    softStartRow->Add(softStartCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    durationLabel = new wxStaticText(this, wxID_ANY, "Duration [ms]:");
    softStartRow->Add(durationLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    // The range is that of an unsigned 16-bit value, so any duration entered fits in uint16_t.
    durationSpin = intSpin(this, 0, 65535, 0);
    softStartRow->Add(durationSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);

    dutyCycleRow = row(mainSizer);
    dutyCycleCheck = new wxCheckBox(this, idDutyCycle, "&Duty cycle:");
    dutyCycleRow->Add(dutyCycleCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    dcLabel = new wxStaticText(this, wxID_ANY, "DC contro&l:");
    dutyCycleRow->Add(dcLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    dcText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    dcText->SetMinSize(wxSize(90, -1));
    dutyCycleRow->Add(dcText, 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    dcButton = new wxButton(this, idDcButton, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    dutyCycleRow->Add(dcButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    outOfLabel = new wxStaticText(this, wxID_ANY, "out of");
    dutyCycleRow->Add(outOfLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    outOfSpin = intSpin(this, 0, 5000, 5000);
    dutyCycleRow->Add(outOfSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);

    // The section's separator line is put inside it as well, so hiding the section leaves no stray
    // line. With proportion 1 here and on the list box, spare height in the dialog goes to the
    // operation list, while the rows around it keep theirs.
    controlSection = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(controlSection, 1, wxEXPAND);
    controlSection->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, gap);
    defaultRow = row(controlSection);
    // Starts the second radio group: Default, Channel and Formula exclude one another without
    // touching the retry pair above.
    defaultRadio = new wxRadioButton(this, idDefaultControl, "Default:         ", wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP);
    defaultRadio->SetValue(true);
    defaultRow->Add(defaultRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    onOffCheck = new wxCheckBox(this, idOnOff, "&On/Off");
    onOffCheck->SetValue(true);
    defaultRow->Add(onOffCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    channelRow = row(controlSection);
    channelRadio = new wxRadioButton(this, idChannelControl, "&Channel:");
    channelRow->Add(channelRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    channelText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    channelText->SetMinSize(wxSize(200, -1));
    channelRow->Add(channelText, 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    channelButton = new wxButton(this, idChannelButton, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    channelRow->Add(channelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    formulaRow = row(controlSection);
    formulaRadio = new wxRadioButton(this, idFormulaControl, "&Formula:");
    formulaRow->Add(formulaRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    moreText = new wxStaticText(this, wxID_ANY, "<more>");
    formulaRow->Add(moreText, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    // Starts with no entries, 150 high; long rows scroll sideways instead of being cut off.
    operationList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 150), 0, nullptr,
                                  wxLB_SINGLE | wxLB_HSCROLL);
    controlSection->Add(operationList, 1, wxEXPAND | wxALL, gap);
    listButtons = new wxBoxSizer(wxHORIZONTAL);
    controlSection->Add(listButtons, 0, wxEXPAND);
    auto* listColumn = new wxGridSizer(2, 3, 0, 0);
    listButtons->Add(listColumn, 1, wxEXPAND);
    struct ListButton {
        const char* caption;
        wxButton** button;
    };
    // The grid has two rows of three and fills row by row, so this order decides the places: Add,
    // Delete, Edit above, Move up, Move down, Delete all below. These buttons get automatic ids,
    // so code wanting their clicks has to go by the pointers or by GetId().
    const ListButton buttons[] = {{"&Add", &addButton},        {"Delete", &deleteButton},
                                  {"&Edit", &editButton},      {"Move &up", &moveUpButton},
                                  {"Move d&own", &moveDownButton}, {"Delete all", &deleteAllButton}};
    for (const ListButton& b : buttons) {
        *b.button = new wxButton(this, wxID_ANY, b.caption);
        listColumn->Add(*b.button, 0, wxEXPAND | wxALL, 2);
    }

    bottomLine = new wxStaticLine(this);
    mainSizer->Add(bottomLine, 0, wxEXPAND | wxALL, gap);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    okButton = new wxButton(this, operationDialogOkId, "OK");
    bottom->Add(okButton, 0, wxALL, gap);
    cancelButton = new wxButton(this, operationDialogCancelId, "Cancel");
    bottom->Add(cancelButton, 0, wxALL, gap);
    mainSizer->Add(bottom, 0, wxEXPAND);
    // The dialog uses its own ids instead of wxID_OK and wxID_CANCEL, so wxDialog has to be told
    // which buttons play those parts. Esc and the close box then act as a click on Cancel, which
    // wxDialog handles itself.
    SetAffirmativeId(operationDialogOkId);
    SetEscapeId(operationDialogCancelId);

    // From here the dialog owns mainSizer and every sizer nested in it. Layout places the controls
    // within the size given to the constructor; the dialog is not fitted to its contents.
    SetSizer(mainSizer);
    Layout();
}

// Nothing to free by hand: wxWidgets deletes the child windows and the sizer tree along with the
// dialog.
eOutputEditorDialogBase::~eOutputEditorDialogBase() = default;
