#include "ui/elements/canbus_export_dialog_base.h"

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

wxButton* ellipsis(wxWindow* parent, int id)
{
    auto* b = new wxButton(parent, id, wxString::FromUTF8("\xE2\x80\xA6"), wxDefaultPosition, wxDefaultSize,
                           wxBU_EXACTFIT);
    b->SetMinSize(wxSize(std::max(30, b->GetBestSize().x), std::max(23, b->GetBestSize().y)));
    return b;
}
} // namespace

wxBEGIN_EVENT_TABLE(eCanbusExportDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eCanbusExportDialogBase::onChoice)
    EVT_SPINCTRL(eCanbusExportDialogBase::dlcId, eCanbusExportDialogBase::onDlcSpin)
    EVT_TEXT(eCanbusExportDialogBase::dlcId, eCanbusExportDialogBase::onDlcText)
    EVT_TEXT_ENTER(eCanbusExportDialogBase::dlcId, eCanbusExportDialogBase::onDlcText)
    EVT_BUTTON(eCanbusExportDialogBase::triggerButtonId, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1003, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1005, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1007, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1009, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1011, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1013, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1015, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(1017, eCanbusExportDialogBase::onSelectChannel)
    EVT_BUTTON(eCanbusExportDialogBase::saveCanxId, eCanbusExportDialogBase::onSaveCanx)
    EVT_BUTTON(wxID_OK, eCanbusExportDialogBase::onOk)
wxEND_EVENT_TABLE()

eCanbusExportDialogBase::eCanbusExportDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    m_mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    add(nameRow, label(this, "Name:", true));
    m_name = sized(new wxTextCtrl(this, wxID_ANY, wxString()), 150);
    add(nameRow, m_name);
    m_mainSizer->Add(nameRow, 0, wxEXPAND);
    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    auto* busRow = new wxBoxSizer(wxHORIZONTAL);
    add(busRow, label(this, "CANbus:", true));
    const wxString buses[] = {"CAN1", "CAN2"};
    m_canbus = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, buses), 60);
    m_canbus->SetSelection(0);
    add(busRow, m_canbus);
    add(busRow, label(this, " ID (hex):", false));
    m_id = sized(new wxSpinCtrl(this, idSpinId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                0x7FF, 0),
                 130);  // room for "0x1FFFFFFF" beside the toolkit's buttons
    add(busRow, m_id);
    const wxString kinds[] = {"Standard", "Extended"};
    m_idType = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kinds), 75);
    m_idType->SetSelection(0);
    add(busRow, m_idType);
    m_dlcLabel = label(this, " DLC:", false);
    add(busRow, m_dlcLabel);
    m_dlc = sized(new wxSpinCtrl(this, dlcId, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 0, 8, 8),
                  60);
    add(busRow, m_dlc);
    m_mainSizer->Add(busRow, 0, wxEXPAND);
    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    m_modeLabel = label(this, "Transmit mode:", true);
    add(modeRow, m_modeLabel);
    const wxString modes[] = {"Cycle", "Triggered"};
    m_mode = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, modes), 90);
    m_mode->SetSelection(0);
    add(modeRow, m_mode);
    m_frequencyLabel = label(this, "Frequency [Hz]:", true);
    add(modeRow, m_frequencyLabel);
    m_frequency = sized(new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 1, 100, 10),
                        90);
    add(modeRow, m_frequency);
    m_frequencyLabel->Hide();
    m_frequency->Hide();
    m_edgeLabel = label(this, "Edge:", false);
    add(modeRow, m_edgeLabel);
    const wxString edges[] = {"Rising", "Falling"};
    m_edge = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, edges);
    m_edge->SetSelection(0);
    add(modeRow, m_edge);
    m_triggerLabel = label(this, "Channel:", false);
    add(modeRow, m_triggerLabel);
    m_trigger = sized(new wxTextCtrl(this, wxID_ANY, wxString()), 150);
    add(modeRow, m_trigger);
    m_triggerButton = ellipsis(this, triggerButtonId);
    add(modeRow, m_triggerButton);
    m_mainSizer->Add(modeRow, 0, wxEXPAND);
    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    const wxString formats[] = {"8bit", "16bit little endian", "16bit big endian"};
    const wxString multipliers[] = {"*1", "*10", "*100", "*1000", "*custom", "raw"};
    for (int k = 0; k < rows; k++) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_rowLabel[k] = label(this, wxString::Format("Channel #%i:", k), true);
        add(row, m_rowLabel[k]);
        m_format[k] = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, formats);
        m_format[k]->SetSelection(0);
        add(row, m_format[k]);
        m_channel[k] = sized(new wxTextCtrl(this, wxID_ANY, wxString()), 150);
        add(row, m_channel[k]);
        m_channelButton[k] = ellipsis(this, rowButtonId(k));
        add(row, m_channelButton[k]);
        m_multiplier[k] = sized(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 6, multipliers), 68);
        m_multiplier[k]->SetSelection(0);
        add(row, m_multiplier[k]);
        m_custom[k] = sized(new wxSpinCtrl(this, rowCustomId(k), wxString(), wxDefaultPosition, wxDefaultSize,
                                           wxSP_ARROW_KEYS, 1, 1000, 1),
                            70);
        add(row, m_custom[k]);
        m_mainSizer->Add(row, 0, wxEXPAND);
    }

    auto* saveRow = new wxBoxSizer(wxHORIZONTAL);
    saveRow->AddStretchSpacer();
    m_saveCanx = new wxButton(this, saveCanxId, "Save .CANX File");
    saveRow->Add(m_saveCanx, 0, wxALL, 10);
    m_mainSizer->Add(saveRow, 0, wxEXPAND);
    m_mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);
    if (wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL))
        m_mainSizer->Add(buttons, 0, wxEXPAND | wxALL, border);

    // The rows need more than the first size at larger scales: never squeeze the controls.
    SetSizer(m_mainSizer);
    m_mainSizer->SetSizeHints(this);
    Centre(wxBOTH);
}

eCanbusExportDialogBase::~eCanbusExportDialogBase() = default;
