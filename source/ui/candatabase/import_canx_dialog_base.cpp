/*
 * Builds the form of the CANX import from top to bottom: name, bus, base identifier, channel
 * filter with a list area, and the button rows. The constructor fills the members a derived dialog
 * works with, and the event table sends user actions to virtual handlers that it overrides. The
 * sizers mainSizer and treeSizer are kept as members, so a derived dialog can put its own control
 * in the list area.
 */
#include "ui/candatabase/import_canx_dialog_base.h"

#include "ui/candatabase/form_parts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int border = 5;
constexpr int selectAllId = 10001;
constexpr int selectNoneId = 10002;
constexpr int baseIdId = 10003;
constexpr int filterId = 10004;


// Returns the window it was given, with its own type, so a control can be created, sized and
// stored or added in one expression. The -1 leaves the height to the toolkit.
template <typename W> W* sized(W* window, int width)
{
    window->SetMinSize(wxSize(width, -1));
    return window;
}
} // namespace

// Arrow clicks on the base identifier arrive as spin events and typing as text events, so both
// entries are needed to follow its value. The choice entry takes any id and so also fires for the
// bus choice.
wxBEGIN_EVENT_TABLE(eImportCANXDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eImportCANXDialogBase::onIdTypeChoice)
    EVT_SPINCTRL(baseIdId, eImportCANXDialogBase::onBaseIdSpin)
    EVT_TEXT(baseIdId, eImportCANXDialogBase::onBaseIdText)
    EVT_CHECKBOX(wxID_ANY, eImportCANXDialogBase::onShowFrames)
    EVT_TEXT(filterId, eImportCANXDialogBase::onFilterText)
    EVT_TEXT_ENTER(filterId, eImportCANXDialogBase::onFilterEnter)
    EVT_BUTTON(selectAllId, eImportCANXDialogBase::onSelectAll)
    EVT_BUTTON(selectNoneId, eImportCANXDialogBase::onSelectNone)
    EVT_BUTTON(wxID_OK, eImportCANXDialogBase::onOk)
wxEND_EVENT_TABLE()

eImportCANXDialogBase::eImportCANXDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(formLabel(this, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_name = sized(new wxTextCtrl(this, wxID_ANY), 120);
    m_name->SetMaxLength(16);
    nameRow->Add(m_name, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(nameRow, 0, wxEXPAND);
    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    auto* busRow = new wxBoxSizer(wxHORIZONTAL);
    busRow->Add(formLabel(this, "CANbus:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The position is the bus value that setCanbus and getCanbus of the derived dialog exchange: 0
    // for CAN1, 1 for CAN2.
    const wxString buses[] = {"CAN1", "CAN2"};
    m_canbus = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, buses), 120);
    busRow->Add(m_canbus, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(busRow, 0, wxEXPAND);

    auto* idRow = new wxBoxSizer(wxHORIZONTAL);
    idRow->Add(formLabel(this, "Base ID (hex):"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The range 0 to 2047 is that of 11-bit standard identifiers, in line with the Standard
    // selection below; in base 16 the upper end reads 7FF.
    m_baseId = new wxSpinCtrl(this, baseIdId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 2047,
                              0);
    m_baseId->SetBase(16);
    // 120 wide, or as wide as the toolkit's spin buttons need beside the digits.
    idRow->Add(sized(m_baseId, std::max(120, m_baseId->GetBestSize().x)), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    const wxString kinds[] = {"Standard", "Extended"};
    m_idType = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kinds);
    m_idType->SetSelection(0);
    idRow->Add(m_idType, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(idRow, 0, wxEXPAND);
    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    auto* heading = new wxStaticText(this, wxID_ANY, "Select channels:");
    heading->SetFont(heading->GetFont().Bold());
    mainSizer->Add(heading, 0, wxALL, border);
    m_showFrames = new wxCheckBox(this, wxID_ANY, "&Show frames");
    mainSizer->Add(m_showFrames, 0, wxALL, border);
    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    filterRow->Add(new wxStaticText(this, wxID_ANY, "&Filter:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // Without wxTE_PROCESS_ENTER the field would send no enter event, and Enter could press the
    // default OK button instead.
    m_filter = new wxTextCtrl(this, filterId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    filterRow->Add(m_filter, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(filterRow, 0, wxEXPAND);

    treeSizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListBox(this, wxID_ANY);
    treeSizer->Add(m_list, 1, wxEXPAND | wxALL, border);
    // The only part of the form with proportion 1, so extra height of the dialog goes to the list
    // area.
    mainSizer->Add(treeSizer, 1, wxEXPAND);

    mainSizer->Add(selectionButtons(this, selectAllId, selectNoneId, m_selectAll, m_selectNone), 0, wxEXPAND);
    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    mainSizer->Add(okCancelButtons(this, m_ok, m_cancel), 0, wxEXPAND | wxALL, border);

    SetSizer(mainSizer);
    Layout();
}

eImportCANXDialogBase::~eImportCANXDialogBase() = default;
