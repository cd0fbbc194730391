/*
 * Builds the controls of the two enumeration forms and connects their buttons to virtual handlers.
 * Each constructor stacks rows in a vertical sizer, with small helpers keeping label and field
 * widths alike and adding the same button row at the bottom. The event tables name the base
 * methods, yet an override in a derived dialog is what runs. Filling the controls with data is
 * left to the derived classes.
 */
#include "ui/elements/enumeration_dialog_base.h"

#include "foundation/icon_registry.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int labelWidth = 100;
constexpr int border = 5;

// Gives labels a common least width so that the fields beside them line up. A text needing 130
// gets 130, one needing 40 gets 100; the height of -1 stays unconstrained.
wxStaticText* label(wxWindow* parent, const wxString& text)
{
    auto* l = new wxStaticText(parent, wxID_ANY, text);
    l->SetMinSize(wxSize(std::max(labelWidth, l->GetBestSize().x), -1));
    return l;
}

// Returns the window with its own type, so a control can be created, sized and assigned in one
// expression.
template <typename W> W* sized(W* window, int width)
{
    window->SetMinSize(wxSize(std::max(width, window->GetBestSize().x), -1));
    return window;
}

// Separator and the standard OK and Cancel buttons.
void addButtons(wxDialog* dialog, wxSizer* to, wxButton*& ok, wxButton*& cancel)
{
    to->Add(new wxStaticLine(dialog), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    auto* buttons = new wxStdDialogButtonSizer();
    // An empty label with a stock identifier makes wxWidgets supply the usual button text.
    ok = new wxButton(dialog, wxID_OK);
    cancel = new wxButton(dialog, wxID_CANCEL);
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    // Puts the buttons into the platform's order, so it has to follow both AddButton calls.
    buttons->Realize();
    to->Add(buttons, 0, wxEXPAND | wxALL, border);
}
} // namespace

// wxID_ANY is enough for the activation event because the form has a single list.
wxBEGIN_EVENT_TABLE(eEnumerationDialogBase, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, eEnumerationDialogBase::onItemActivated)
    EVT_BUTTON(eEnumerationDialogBase::addId, eEnumerationDialogBase::onAdd)
    EVT_BUTTON(eEnumerationDialogBase::deleteId, eEnumerationDialogBase::onDelete)
    EVT_BUTTON(eEnumerationDialogBase::editId, eEnumerationDialogBase::onEdit)
    EVT_BUTTON(eEnumerationDialogBase::deleteAllId, eEnumerationDialogBase::onDeleteAll)
    EVT_BUTTON(wxID_CANCEL, eEnumerationDialogBase::onCancel)
    EVT_BUTTON(wxID_OK, eEnumerationDialogBase::onOk)
wxEND_EVENT_TABLE()

eEnumerationDialogBase::eEnumerationDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    m_mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_nameLabel = label(this, "Name:");
    nameRow->Add(m_nameLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_name = sized(new wxTextCtrl(this, wxID_ANY, wxString()), 150);
    m_name->SetMaxLength(30);
    nameRow->Add(m_name, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_mainSizer->Add(nameRow, 0, wxEXPAND);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    // Single selection matters: the derived dialog works on the first selected row only.
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 300), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->SetMinSize(wxSize(-1, 300));
    listRow->Add(m_list, 1, wxEXPAND | wxALL, border);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_add = new wxButton(this, addId, "&Add");
    m_delete = new wxButton(this, deleteId, "&Delete");
    m_edit = new wxButton(this, editId, "&Edit");
    m_deleteAll = new wxButton(this, deleteAllId, "Dele&te all");
    for (wxButton* b : {m_add, m_delete, m_edit, m_deleteAll})
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, border);
    listRow->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, border);
    // Fixed heights throughout: the standard sizing fits the dialog to its rows as laid out.
    m_mainSizer->Add(listRow, 0, wxEXPAND);

    m_bitfield = new wxCheckBox(this, wxID_ANY, "Bitfield");
    m_mainSizer->Add(m_bitfield, 0, wxALL, border);

    addButtons(this, m_mainSizer, m_ok, m_cancel);
    // The dialog owns the sizer from here on, and the nested rows with it.
    SetSizer(m_mainSizer);
    Layout();
}

eEnumerationDialogBase::~eEnumerationDialogBase() = default;

// Defined here and not in the header, where wxListEvent is only declared and Skip could not be
// called.
void eEnumerationDialogBase::onItemActivated(wxListEvent& event) { event.Skip(); }

wxBEGIN_EVENT_TABLE(eEnumerationItemDialogBase, wxDialog)
    EVT_BUTTON(wxID_CANCEL, eEnumerationItemDialogBase::onCancel)
    EVT_BUTTON(wxID_OK, eEnumerationItemDialogBase::onOk)
wxEND_EVENT_TABLE()

eEnumerationItemDialogBase::eEnumerationItemDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                       const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    SetIcon(theIconRegistry.getIcon("kvq_keyboardButton"));
    m_mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(label(this, "&Text:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_text = sized(new wxTextCtrl(this, textId, wxString()), 200);
    // Limits what the user can type to 16 characters.
    m_text->SetMaxLength(16);
    textRow->Add(m_text, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_mainSizer->Add(textRow, 0, wxEXPAND);

    auto* valueRow = new wxBoxSizer(wxHORIZONTAL);
    valueRow->Add(label(this, "&Value:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The limits are those of int16_t, the type in which item values are kept, so 32767 can be
    // entered and 32768 cannot.
    m_value = new wxSpinCtrl(this, valueId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, -32768,
                             32767, 0);
    valueRow->Add(sized(m_value, 80), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // Shares the row with the spin control; the derived dialog shows one of the two and hides the
    // other.
    m_defaultLabel = new wxStaticText(this, wxID_ANY, "default");
    valueRow->Add(m_defaultLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_mainSizer->Add(valueRow, 0, wxEXPAND);

    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    colourRow->Add(label(this, "&Color:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_colour = new wxColourPickerCtrl(this, wxID_ANY, *wxWHITE);
    colourRow->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_mainSizer->Add(colourRow, 0, wxEXPAND);

    addButtons(this, m_mainSizer, m_ok, m_cancel);
    // Makes Enter in this form press OK.
    m_ok->SetDefault();
    SetSizer(m_mainSizer);
    Layout();
}

eEnumerationItemDialogBase::~eEnumerationItemDialogBase() = default;
