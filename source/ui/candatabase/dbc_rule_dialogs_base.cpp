/*
 * Builds the two forms of the unit mapping dialogs from wxWidgets controls: the list of rules with
 * its buttons, and the fields of one rule. Each constructor creates the controls as children of
 * the dialog, stores them in members and nests them in sizers, so a derived constructor finds the
 * form laid out. The event tables route user actions to virtual handlers, where derived dialogs
 * add the behaviour. The list and the choices are still empty at this stage.
 */
#include "ui/candatabase/dbc_rule_dialogs_base.h"

#include "ui/candatabase/form_parts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cfloat>

namespace {
constexpr int border = 5;


// The range is plus or minus 1e9 with a step of 0.1, so one arrow click takes a scale of 1.0 to
// 1.1.
wxSpinCtrlDouble* numberField(wxWindow* parent, const wxString& initial)
{
    auto* spin = new wxSpinCtrlDouble(parent, wxID_ANY, initial, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                      -1e9, 1e9, 0, 0.1);
    // Sized for the six decimals the dialog shows at least.
    spin->SetDigits(6);
    spin->SetValue(initial);
    // 100 wide, or as wide as the toolkit's spin buttons need beside the digits.
    spin->SetMinSize(wxSize(std::max(100, spin->GetBestSize().x), -1));
    return spin;
}

// The labels share a minimum width, so the fields of successive rows start at the same place as
// long as no label needs more. The column takes over the row, and b stays null for a row with one
// field.
void addRow(wxWindow* parent, wxSizer* column, const wxString& text, wxWindow* a, wxWindow* b = nullptr)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(formLabel(parent, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    row->Add(a, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    if (b)
        row->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    column->Add(row, 0, wxEXPAND);
}

} // namespace

// The entries name the base methods, but these are virtual, so an override in a derived dialog
// gets the event. wxID_ANY is enough for the list events as the form has one list. Cancel has no
// entry and is left to wxDialog.
wxBEGIN_EVENT_TABLE(eDbcAllRulesDialogBase, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, eDbcAllRulesDialogBase::onRuleActivated)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, eDbcAllRulesDialogBase::onRuleSelected)
    EVT_BUTTON(wxID_EDIT, eDbcAllRulesDialogBase::onEdit)
    EVT_BUTTON(wxID_DELETE, eDbcAllRulesDialogBase::onDelete)
    EVT_BUTTON(wxID_CLEAR, eDbcAllRulesDialogBase::onClear)
    EVT_BUTTON(wxID_OK, eDbcAllRulesDialogBase::onOk)
wxEND_EVENT_TABLE()

eDbcAllRulesDialogBase::eDbcAllRulesDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Report mode shows rows under columns, and none exist yet: a derived dialog has to insert
    // them before it adds rules.
    m_rules = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 400), wxLC_REPORT);
    top->Add(m_rules, 1, wxEXPAND | wxALL, border);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_edit = new wxButton(this, wxID_EDIT, "&Edit");
    m_delete = new wxButton(this, wxID_DELETE, "&Delete");
    m_clear = new wxButton(this, wxID_CLEAR, "&Clear");
    column->Add(m_edit, 0, wxEXPAND | wxALL, border);
    column->Add(m_delete, 0, wxEXPAND | wxALL, border);
    column->Add(m_clear, 0, wxEXPAND | wxALL, border);
    top->Add(column, 0, wxEXPAND);
    main->Add(top, 1, wxEXPAND);
    main->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);
    main->Add(okCancelButtons(this, m_ok, m_cancel), 0, wxEXPAND | wxALL, border);
    SetSizer(main);
    Layout();
}

eDbcAllRulesDialogBase::~eDbcAllRulesDialogBase() = default;

// One entry serves both the quantity and the unit choice, so onChoice has to look at the event's
// source to tell them apart.
wxBEGIN_EVENT_TABLE(eDbcEditRuleDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eDbcEditRuleDialogBase::onChoice)
    EVT_BUTTON(wxID_OK, eDbcEditRuleDialogBase::onOk)
wxEND_EVENT_TABLE()

eDbcEditRuleDialogBase::eDbcEditRuleDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    m_dbcUnit = new wxTextCtrl(this, wxID_ANY);
    m_dbcUnit->SetMaxLength(16);
    m_dbcUnit->SetMinSize(wxSize(206, -1));
    addRow(this, main, "DBC unit:", m_dbcUnit);
    m_caseSensitive = new wxCheckBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(118, -1), wxALIGN_RIGHT);
    addRow(this, main, "Case sensitive:", m_caseSensitive);
    m_quantity = new wxChoice(this, wxID_ANY);
    m_quantity->SetMinSize(wxSize(100, -1));
    m_unit = new wxChoice(this, wxID_ANY);
    m_unit->SetMinSize(wxSize(100, -1));
    addRow(this, main, "Quantity/Unit:", m_quantity, m_unit);
    m_scale = numberField(this, "1.0");
    addRow(this, main, "Scale:", m_scale);
    m_offset = numberField(this, "0.0");
    addRow(this, main, "Offset:", m_offset);
    main->Add(okCancelButtons(this, m_ok, m_cancel), 0, wxEXPAND | wxALL, border);
    SetSizer(main);
    Layout();
}

eDbcEditRuleDialogBase::~eDbcEditRuleDialogBase() = default;
