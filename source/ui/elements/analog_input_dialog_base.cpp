/*
 * Builds the widget tree of the analog input form and routes its events to handlers that a derived
 * dialog overrides. The constructor stacks rows and groups from top to bottom in one vertical
 * sizer: general choices, switch thresholds, a two-point scale, then the table with its wizard
 * button. It keeps pointers to the controls and sizers, so that the owner can fill fields, rename
 * labels and show or hide whole groups later. No input data is read or written here.
 */
#include "ui/elements/analog_input_dialog_base.h"

#include "ui/table3d/table3d.h"

#include "ui/elements/form_rows.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
using formRows::add;
using formRows::border;
using formRows::label;
using formRows::sized;

// Gives each voltage, value and time field the same style. With wxTE_PROCESS_ENTER the Enter key
// reaches the field as an event instead of pressing the default button. Range and step stay at the
// wxWidgets defaults, 0 to 100 by 1, until the owner sets them.
wxSpinCtrlDouble* number(wxWindow* parent, int width)
{
    return sized(new wxSpinCtrlDouble(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER),
                 width);
}

wxBoxSizer* labelledRow(wxWindow* parent, const wxString& text, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    add(row, label(parent, text, true));
    add(row, control);
    return row;
}

// "<text>" field "<second>" field; the first label is returned for the dialog to rename.
wxBoxSizer* pairRow(wxWindow* parent, const wxString& text, wxSpinCtrlDouble* first, const wxString& second,
                    wxSpinCtrlDouble* other, wxStaticText** firstLabel = nullptr)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* l = label(parent, text, true);
    if (firstLabel)
        *firstLabel = l;
    add(row, l);
    add(row, first);
    add(row, label(parent, second, false));
    add(row, other);
    return row;
}
} // namespace

// Every choice of the form arrives at the one onChoice, so an override has to tell them apart by
// the event object. The decimals field needs two entries because its arrows send a spin event and
// typing sends a text event.
wxBEGIN_EVENT_TABLE(eAnalogInputDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eAnalogInputDialogBase::onChoice)
    EVT_SPINCTRL(eAnalogInputDialogBase::decimalsId, eAnalogInputDialogBase::decimalsSpin)
    EVT_TEXT(eAnalogInputDialogBase::decimalsId, eAnalogInputDialogBase::decimalsText)
    EVT_BUTTON(eAnalogInputDialogBase::wizardButtonId, eAnalogInputDialogBase::onWizardButton)
    EVT_BUTTON(wxID_CANCEL, eAnalogInputDialogBase::onCancel)
    EVT_BUTTON(wxID_OK, eAnalogInputDialogBase::onOk)
wxEND_EVENT_TABLE()

eAnalogInputDialogBase::eAnalogInputDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, "dialog")
{
    m_mainSizer = new wxBoxSizer(wxVERTICAL);

    m_name = sized(new wxTextCtrl(this, wxID_ANY, wxString()), 150);
    m_mainSizer->Add(labelledRow(this, "Name:", m_name), 0, wxEXPAND);
    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    m_pin = sized(new wxChoice(this, wxID_ANY), 150);
    m_mainSizer->Add(labelledRow(this, "Pin:", m_pin), 0, wxEXPAND);
    // The position of an entry is the index GetSelection reports, so "analog sensor" is 3.
    // Reordering these or the pull entries changes what a selection means to the code that reads
    // it.
    const wxString types[] = {"switch - active low", "switch - active high", "rotary switch", "analog sensor"};
    m_type = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, types), 150);
    m_mainSizer->Add(labelledRow(this, "Type:", m_type), 0, wxEXPAND);
    const wxString pulls[] = {"default", "1M pulldown", "10K pulldown", "10K pullup"};
    m_pull = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, pulls), 150);
    m_mainSizer->Add(labelledRow(this, "Pullup/Pulldown:", m_pull), 0, wxEXPAND);

    m_quantityRow = new wxBoxSizer(wxHORIZONTAL);
    add(m_quantityRow, label(this, "Quantity/Unit:", true));
    m_quantity = sized(new wxChoice(this, wxID_ANY), 100);
    add(m_quantityRow, m_quantity);
    m_unit = sized(new wxChoice(this, wxID_ANY), 100);
    add(m_quantityRow, m_unit);
    m_mainSizer->Add(m_quantityRow, 0, wxEXPAND);
    m_unitRow = new wxBoxSizer(wxHORIZONTAL);
    add(m_unitRow, label(this, "Unit:", true));
    m_mainSizer->Add(m_unitRow, 0, wxEXPAND);
    // Hidden before the size is computed, so the row takes no space in the fitted dialog. The unit
    // choice itself sits in the quantity row; this row holds just a label.
    m_mainSizer->Show(m_unitRow, false, true);

    m_decimals = sized(new wxSpinCtrl(this, decimalsId, wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS, 0, 3, 0),
                       50);
    m_decimalRow = labelledRow(this, "Decimal places:", m_decimals);
    m_mainSizer->Add(m_decimalRow, 0, wxEXPAND);

    m_switchGroup = new wxBoxSizer(wxVERTICAL);
    m_switchGroup->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);
    // Both fields are made before pairRow places them. Tab order follows creation order, so
    // threshold then time matches the reading order of the row.
    m_upperThreshold = number(this, 60);
    m_upperTime = number(this, 65);
    m_switchGroup->Add(pairRow(this, "1 if voltage > [V]:", m_upperThreshold, "for [s]:", m_upperTime, &m_upperLabel),
                       0, wxEXPAND);
    m_lowerThreshold = number(this, 60);
    m_lowerTime = number(this, 65);
    m_switchGroup->Add(pairRow(this, "0 if voltage < [V]:", m_lowerThreshold, "for [s]:", m_lowerTime, &m_lowerLabel),
                       0, wxEXPAND);
    m_mainSizer->Add(m_switchGroup, 0, wxEXPAND);

    m_scaleGroup = new wxBoxSizer(wxVERTICAL);
    m_scaleGroup->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);
    m_minValue = number(this, 70);
    m_minVoltage = number(this, 60);
    m_scaleGroup->Add(pairRow(this, "Min value:", m_minValue, "for voltage [V]:", m_minVoltage), 0, wxEXPAND);
    m_maxValue = number(this, 70);
    m_maxVoltage = number(this, 60);
    m_scaleGroup->Add(pairRow(this, "Max value:", m_maxValue, "for voltage [V]:", m_maxVoltage), 0, wxEXPAND);
    m_mainSizer->Add(m_scaleGroup, 0, wxEXPAND);

    m_tableGroup = new wxBoxSizer(wxVERTICAL);
    m_tableGroup->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);
    m_wizard = new wxButton(this, wizardButtonId, "Wizard");
    m_tableGroup->Add(m_wizard, 0, wxALIGN_RIGHT | wxALL, border);
    m_grid = new eTable3D(this, wxDefaultPosition, wxDefaultSize, nullptr);
    // A width of -1 leaves the width to the sizer; just the height is kept between 300 and 600.
    m_grid->SetMinSize(wxSize(-1, 300));
    m_grid->SetMaxSize(wxSize(-1, 600));
    m_tableGroup->Add(m_grid, 1, wxEXPAND | wxALL, border);
    // The one item of the main sizer with a proportion above 0, so extra height goes to the table.
    m_mainSizer->Add(m_tableGroup, 1, wxEXPAND);

    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);
    // The buttons get the ids wxID_OK and wxID_CANCEL, which is how they reach onOk and onCancel
    // through the event table.
    if (wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL))
        m_mainSizer->Add(buttons, 0, wxEXPAND | wxALL, border);

    // Labels and fields need more than the design size at larger scales: never squeeze them.
    SetSizer(m_mainSizer);
    // Fits the dialog to its sizer and makes that the minimum, so the size passed to the
    // constructor doesn't last. All three groups are visible at this point and count towards the
    // result. Centring has to follow, since it depends on the final size.
    m_mainSizer->SetSizeHints(this);
    Centre(wxBOTH);
}

// Nothing to delete: the dialog destroys its child controls, and the main sizer, which it owns
// since SetSizer, takes the nested sizers with it.
eAnalogInputDialogBase::~eAnalogInputDialogBase() = default;
