/*
 * Builds the whole form in its constructor and forwards the events to virtual handlers that a
 * derived dialog overrides. Each setting gets a labelled row in the main sizer, and rows that may
 * be hidden keep their sizer in a member. Below them a group box holds eight frame rows, all
 * created up front so that a change of size only shows or hides them. Several choices are read by
 * index, so the order of their strings is part of the stored format.
 */
#include "ui/elements/canbus_mob_dialog_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
// One width for all labels, so the fields beside them line up.
constexpr int labelWidth = 150;
constexpr int border = 4;

// Returns the row's sizer so the caller can add the field and, if needed, keep it to hide label
// and field together.
wxBoxSizer* addRow(wxWindow* parent, wxSizer* to, const wxString& text)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* l = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxSize(labelWidth, -1), wxALIGN_RIGHT);
    // Keeps the sizer from shrinking the label to its text, which would break the column.
    l->SetMinSize(wxSize(labelWidth, -1));
    row->Add(l, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    to->Add(row, 0, wxEXPAND);
    return row;
}

// Treats the width as a lower bound: asked for 100 with a best width of 130, the control gets 130.
// The -1 leaves the height to the toolkit. Returning the same pointer lets the call wrap a
// constructor.
template <typename W> W* sized(W* window, int width)
{
    window->SetMinSize(wxSize(std::max(width, window->GetBestSize().x), -1));
    return window;
}

// Sizes a read-only field by a run of "W", a very wide letter, so 2 characters reserve the width
// of "WW" and hex digits fit with ease.
wxTextCtrl* cell(wxWindow* parent, int chars)
{
    auto* t = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxTE_READONLY | wxTE_CENTRE);
    // Room for the widest text the field shows, with a little to spare for the toolkit's frame.
    t->SetMinSize(wxSize(t->GetSizeFromTextSize(t->GetTextExtent(wxString('W', chars)).x).x + 6, -1));
    return t;
}
} // namespace

// wxID_ANY sends every choice to one handler. Each spin control is listed for both its spin and
// its text event, so arrow clicks and typing are both noticed. Since the handlers are virtual, the
// table also serves overrides in derived classes.
wxBEGIN_EVENT_TABLE(eCanbusMobDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eCanbusMobDialogBase::onChoice)
    EVT_SPINCTRL(eCanbusMobDialogBase::baseIdId, eCanbusMobDialogBase::onBaseIdSpin)
    EVT_TEXT(eCanbusMobDialogBase::baseIdId, eCanbusMobDialogBase::onBaseIdText)
    EVT_SPINCTRL(eCanbusMobDialogBase::muxStartId, eCanbusMobDialogBase::onMuxSpin)
    EVT_TEXT(eCanbusMobDialogBase::muxStartId, eCanbusMobDialogBase::onMuxText)
    EVT_SPINCTRL(eCanbusMobDialogBase::bitCountId, eCanbusMobDialogBase::onMuxSpin)
    EVT_TEXT(eCanbusMobDialogBase::bitCountId, eCanbusMobDialogBase::onMuxText)
    EVT_SPINCTRL(eCanbusMobDialogBase::startBitId, eCanbusMobDialogBase::onMuxSpin)
    EVT_TEXT(eCanbusMobDialogBase::startBitId, eCanbusMobDialogBase::onMuxText)
    EVT_CHECKBOX(eCanbusMobDialogBase::liveCaptureId, eCanbusMobDialogBase::onLiveCapture)
    EVT_BUTTON(wxID_CANCEL, eCanbusMobDialogBase::onCancel)
    EVT_BUTTON(wxID_OK, eCanbusMobDialogBase::onOK)
wxEND_EVENT_TABLE()

eCanbusMobDialogBase::eCanbusMobDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    m_mainSizer = new wxBoxSizer(wxVERTICAL);

    // The initial text is a placeholder that loading an element replaces.
    m_name = sized(new wxTextCtrl(this, wxID_ANY, "mob_name"), 200);
    m_name->SetMaxLength(30);
    addRow(this, m_mainSizer, "Name:")->Add(m_name, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // Index 0 is CAN1 and index 1 is CAN2; the dialog stores this index as the channel.
    const wxString buses[] = {"CAN1", "CAN2"};
    m_canbus = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, buses), 100);
    m_canbus->SetSelection(0);
    addRow(this, m_mainSizer, "CANbus:")->Add(m_canbus, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    wxBoxSizer* idRow = addRow(this, m_mainSizer, "Base ID (hex):");
    // 0x7FF is the largest 11-bit identifier, which fits the Standard kind selected at the start.
    m_baseId = new wxSpinCtrl(this, baseIdId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                              0x7FF, 0);
    // Makes the field show and accept hexadecimal, as its label says.
    m_baseId->SetBase(16);
    idRow->Add(sized(m_baseId, 120), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    const wxString kinds[] = {"Standard", "Extended"};
    m_idType = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kinds);
    m_idType->SetSelection(0);
    idRow->Add(m_idType, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // Created empty, because its entries come from the element's type enumeration at load time.
    m_type = sized(new wxChoice(this, wxID_ANY), 200);
    // Kept in a member because the row is hidden when the type is constant.
    m_typeRow = addRow(this, m_mainSizer, "Type:");
    m_typeRow->Add(m_type, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    m_muxStart = new wxSpinCtrl(this, muxStartId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                0xFFFF, 0);
    m_muxStart->SetBase(16);
    m_muxStartRow = addRow(this, m_mainSizer, "Multiplexer start (hex):");
    m_muxStartRow->Add(sized(m_muxStart, 120), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // The dialog casts the index to eMuxKind, so reordering these strings would change the meaning
    // of a selection.
    const wxString muxKinds[] = {"4 bit", "8 bit", "16 bit", "Custom"};
    m_muxType = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, muxKinds), 120);
    m_muxTypeRow = addRow(this, m_mainSizer, "Multiplexer type:");
    m_muxTypeRow->Add(m_muxType, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // Index 1, big endian, matches the stored value 1.
    const wxString endians[] = {"little endian", "big endian"};
    m_endian = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, endians), 120);
    m_endianRow = addRow(this, m_mainSizer, "Endian:");
    m_endianRow->Add(m_endian, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    m_bitCount = new wxSpinCtrl(this, bitCountId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                16, 8);
    m_bitCountRow = addRow(this, m_mainSizer, "Bit count:");
    m_bitCountRow->Add(sized(m_bitCount, 120), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // Positions 0 to 63 cover the 64 bits of an eight-byte frame. The initial 56 goes with the
    // initial bit count of 8, since 56 + 8 = 64.
    m_startBit = new wxSpinCtrl(this, startBitId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                63, 56);
    m_startBitRow = addRow(this, m_mainSizer, "Start bit:");
    m_startBitRow->Add(sized(m_startBit, 120), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // The index is the exponent of the frame count, so "8 frames" at index 3 is 1 << 3. A new
    // entry must keep to powers of two.
    const wxString sizes[] = {"1 frame", "2 frames", "4 frames", "8 frames"};
    m_size = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, sizes), 120);
    m_size->SetSelection(0);
    addRow(this, m_mainSizer, "Size:")->Add(m_size, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // Accepts 0.1 to 30.0 seconds in steps of 0.1.
    m_timeout = new wxSpinCtrlDouble(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                     0.1, 30.0, 1.0, 0.1);
    addRow(this, m_mainSizer, "Timeout [s]:")->Add(sized(m_timeout, 120), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Test data");
    // Controls inside the group take the static box as parent, not the dialog, as wxWidgets
    // recommends for a wxStaticBoxSizer.
    wxWindow* box = group->GetStaticBox();
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(new wxStaticText(box, wxID_ANY, "Length:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    header->Add(new wxStaticText(box, wxID_ANY, "Data: (hex)"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    header->AddStretchSpacer();
    m_liveCapture = new wxCheckBox(box, liveCaptureId, "Live Capture");
    // On from the start, so frames are shown without the user having to ask.
    m_liveCapture->SetValue(true);
    header->Add(m_liveCapture, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    header->Add(new wxStaticText(box, wxID_ANY, "Freq. [Hz]:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    group->Add(header, 0, wxEXPAND);
    m_framesSizer = new wxBoxSizer(wxVERTICAL);
    // Row 0 is the base ID and row r is the frame r IDs above it. All rows start visible, which
    // lets the first fit of the dialog make room for eight.
    for (int r = 0; r < frameRows; r++) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_rowSizer[r] = row;
        // Starting text only, such as "Frame +3:" for r = 3; updateFrameLabels replaces it.
        const wxString text = r == 0 ? wxString("m=") : wxString::Format("Frame +%i:", r);
        m_rowLabel[r] = new wxStaticText(box, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
        // Reserves the width of a full 32-bit hex value, so a longer label doesn't push the cells
        // of its row out of line.
        m_rowLabel[r]->SetMinSize(wxSize(box->GetTextExtent("m=0xFFFFFFFF:").x, -1));
        row->Add(m_rowLabel[r], 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        m_rowLength[r] = cell(box, 2);
        row->Add(m_rowLength[r], 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
        row->AddSpacer(border);
        for (int i = 0; i < 8; i++) {
            m_rowData[r][i] = cell(box, 2);
            row->Add(m_rowData[r][i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
        }
        row->AddSpacer(border);
        m_rowFrequency[r] = cell(box, 7);
        row->Add(m_rowFrequency[r], 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
        m_framesSizer->Add(row, 0, wxEXPAND);
    }
    group->Add(m_framesSizer, 0, wxEXPAND);
    m_mainSizer->Add(group, 0, wxEXPAND | wxALL, border);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    // Puts the buttons in the platform's usual order and must come after both have been added.
    buttons->Realize();
    m_mainSizer->Add(buttons, 0, wxEXPAND | wxALL, border);

    // Hands the sizer tree to the dialog, which from then on owns and deletes it.
    SetSizer(m_mainSizer);
    Layout();
}

eCanbusMobDialogBase::~eCanbusMobDialogBase() = default;
