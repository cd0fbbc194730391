/*
 * Builds the controls of the group dialog in the constructor and routes its two buttons to virtual
 * handlers. Rows are stacked in one vertical sizer: name, check box, separator line, buttons. The
 * derived dialog finds finished controls when its own constructor body runs, and fills them later.
 */
#include "ui/elements/group_dialog_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int labelWidth = 100;
constexpr int border = 5;
} // namespace

// The table names the base's handlers, but they are virtual, so a click reaches an override such
// as eGroupDialog::onOk.
wxBEGIN_EVENT_TABLE(eGroupDialogBase, wxDialog)
    EVT_BUTTON(wxID_CANCEL, eGroupDialogBase::onCancel)
    EVT_BUTTON(wxID_OK, eGroupDialogBase::onOk)
wxEND_EVENT_TABLE()

eGroupDialogBase::eGroupDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(this, wxID_ANY, "Name:");
    // The label column is at least 100 wide but grows with the text: a best width of 130 gives
    // 130, one of 40 gives 100.
    label->SetMinSize(wxSize(std::max(labelWidth, label->GetBestSize().x), -1));
    nameRow->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_name = new wxTextCtrl(this, wxID_ANY, wxString());
    m_name->SetMinSize(wxSize(std::max(250, m_name->GetBestSize().x), -1));
    m_name->SetMaxLength(30);
    nameRow->Add(m_name, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_mainSizer->Add(nameRow, 0, wxEXPAND);

    m_protected = new wxCheckBox(this, wxID_ANY, "Protected: ", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    m_protected->SetMinSize(wxSize(std::max(119, m_protected->GetBestSize().x), -1));
    m_mainSizer->Add(m_protected, 0, wxALL, border);

    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    auto* buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_ok);
    buttons->AddButton(m_cancel);
    // Realize orders the buttons for the platform, so both must be added first.
    buttons->Realize();
    m_mainSizer->Add(buttons, 0, wxEXPAND | wxALL, border);
    m_ok->SetDefault();
    SetSizer(m_mainSizer);
    Layout();
}

eGroupDialogBase::~eGroupDialogBase() = default;
