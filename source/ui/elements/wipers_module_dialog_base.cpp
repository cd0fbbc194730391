/*
 * Builds the whole form in the constructor, top to bottom, as rows added to one vertical sizer.
 * Small helpers create a control, add it to its row with a common border and return it, so that
 * the constructor can keep the pointer in a member or drop it. The event table then routes
 * buttons, choices and Enter to virtual handlers. No values are loaded here: the pin lists hold a
 * single dash and the numbers start at 0 until other code fills them.
 */
#include "ui/elements/wipers_module_dialog_base.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int border = 5;

// The parent window owns the text and deletes it, so callers may ignore the result, as they do for
// captions that never change.
wxStaticText* label(wxWindow* parent, wxSizer* row, const wxString& text)
{
    auto* l = new wxStaticText(parent, wxID_ANY, text);
    row->Add(l, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    return l;
}

wxChoice* choice(wxWindow* parent, wxSizer* row, const wxArrayString& items)
{
    auto* c = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    row->Add(c, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    return c;
}

// The range starts at 0, as does the value. The width is at least 110 pixels but follows the
// control's own best size when that is larger, so big fonts are not cut off.
wxSpinCtrlDouble* spin(wxWindow* parent, wxSizer* row, double maximum, double increment)
{
    auto* s = new wxSpinCtrlDouble(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 0, maximum, 0, increment);
    s->SetMinSize(wxSize(std::max(110, s->GetBestSize().x), -1));
    row->Add(s, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    return s;
}

wxButton* dots(wxWindow* parent, wxSizer* row, int id)
{
    // FromUTF8 makes the label independent of the user's locale, in which these bytes could read
    // as something else. wxBU_EXACTFIT keeps the button as small as its text.
    auto* b = new wxButton(parent, id, wxString::FromUTF8("\xE2\x80\xA6"), wxDefaultPosition, wxDefaultSize,
                           wxBU_EXACTFIT);
    row->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    return b;
}

wxTextCtrl* channelText(wxWindow* parent, wxSizer* row)
{
    // Without wxTE_PROCESS_ENTER the control would send no text-enter event, and onTextEnter would
    // not be called for it.
    auto* t = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    t->SetMinSize(wxSize(std::max(200, t->GetBestSize().x), -1));
    // Proportion 1 lets the field take the spare width of its row; the other helpers use 0 and
    // keep their controls at minimum size.
    row->Add(t, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    return t;
}

void line(wxWindow* parent, wxSizer* sizer)
{
    sizer->Add(new wxStaticLine(parent), 0, wxEXPAND | wxLEFT | wxRIGHT, border);
}
} // namespace

// The entries name base-class methods, but the calls are virtual, so an override in a derived
// class runs. The choice and text-enter entries use wxID_ANY and catch these events from all such
// controls, so a handler must look at the event to learn which one changed. Cancel has no entry
// and is left to wxDialog's own handling.
wxBEGIN_EVENT_TABLE(eWipersModuleDialogBase, wxDialog)
    EVT_BUTTON(wipersInfoButtonId, eWipersModuleDialogBase::onInfoButton)
    EVT_CHOICE(wxID_ANY, eWipersModuleDialogBase::onChoiceChanged)
    EVT_BUTTON(wipersSlowSettingsId, eWipersModuleDialogBase::onSlowSettings)
    EVT_BUTTON(wipersFastSettingsId, eWipersModuleDialogBase::onFastSettings)
    EVT_BUTTON(wipersParkChannelId, eWipersModuleDialogBase::onParkChannelButton)
    EVT_BUTTON(wipersSingleChannelId, eWipersModuleDialogBase::onSingleChannelButton)
    EVT_TEXT_ENTER(wxID_ANY, eWipersModuleDialogBase::onTextEnter)
    EVT_BUTTON(wipersMultipleChannelId, eWipersModuleDialogBase::onMultipleChannelButton)
    EVT_BUTTON(wxID_OK, eWipersModuleDialogBase::onOk)
wxEND_EVENT_TABLE()

eWipersModuleDialogBase::eWipersModuleDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    m_mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    label(this, nameRow, "Name:");
    m_name = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_name->SetMinSize(wxSize(std::max(250, m_name->GetBestSize().x), -1));
    // Limits what the user can type to nine characters.
    m_name->SetMaxLength(9);
    nameRow->Add(m_name, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_mainSizer->Add(nameRow, 0, wxEXPAND);
    line(this, m_mainSizer);

    const wxArrayString placeholder(1, wxString("-"));
    // Five columns, filled from left to right: info button, label, pin, settings, limits. The
    // order of the calls below decides the cell each control lands in, so an added or removed
    // control shifts the rest.
    auto* motors = new wxFlexGridSizer(5, 0, 0);
    m_info = new wxButton(this, wipersInfoButtonId, "i", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_info->SetMinSize(wxSize(std::max(25, m_info->GetBestSize().x), -1));
    motors->Add(m_info, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_slowLabel = label(this, motors, "Output pin - Slow:");
    m_slowPin = choice(this, motors, placeholder);
    m_slowSettings = new wxButton(this, wipersSlowSettingsId, "Settings");
    motors->Add(m_slowSettings, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_slowLimits = label(this, motors, "3x 5s, max 5A");
    // Fills the first column of the second row, which has no info button; without it the fast
    // label would sit under the info button and the row would be out of line with the slow one.
    motors->AddSpacer(0);
    m_fastLabel = label(this, motors, "Output pin - Fast:");
    m_fastPin = choice(this, motors, placeholder);
    m_fastSettings = new wxButton(this, wipersFastSettingsId, "Settings");
    motors->Add(m_fastSettings, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_fastLimits = label(this, motors, "3x 5s, max 5A");
    m_mainSizer->Add(motors, 0, wxEXPAND);
    line(this, m_mainSizer);

    auto* park = new wxBoxSizer(wxHORIZONTAL);
    label(this, park, "Park switch:");
    wxArrayString types;
    // The position in this list is the selection index: 0 for active low, 1 for active high, 2 for
    // a custom channel, 3 for none. Reordering the texts changes what a given index means.
    for (const char* t : {"active low switch", "active high switch", "custom channel", "none"})
        types.Add(t);
    m_parkType = choice(this, park, types);
    m_parkPinLabel = label(this, park, "Pin:");
    m_parkPin = choice(this, park, placeholder);
    m_pullLabel = label(this, park, "Pullup/Pulldown:");
    wxArrayString pulls;
    // Here too the index follows the order, and entries 0 and 2 both name a 10K pulldown, so the
    // text alone does not tell a default from an explicit choice.
    for (const char* p : {"default: 10K Pulldown", "1M Pulldown", "10K Pulldown", "10K Pullup"})
        pulls.Add(p);
    m_pull = choice(this, park, pulls);
    m_parkChannelLabel = label(this, park, "Channel:");
    m_parkChannel = channelText(this, park);
    m_parkChannelButton = dots(this, park, wipersParkChannelId);
    m_mainSizer->Add(park, 0, wxEXPAND);

    m_brakeDelayRow = new wxBoxSizer(wxHORIZONTAL);
    m_brakeDelayLabel = label(this, m_brakeDelayRow, "Brake delay time [s]:");
    m_brakeDelay = spin(this, m_brakeDelayRow, 5, 0.01);
    m_mainSizer->Add(m_brakeDelayRow, 0, wxEXPAND);
    auto* brake = new wxBoxSizer(wxHORIZONTAL);
    label(this, brake, "Brake time [s]:");
    m_brakeTime = spin(this, brake, 5, 0.01);
    m_mainSizer->Add(brake, 0, wxEXPAND);
    line(this, m_mainSizer);

    auto* single = new wxBoxSizer(wxHORIZONTAL);
    label(this, single, "Single swipe:      ");
    label(this, single, "Input channel:");
    m_singleChannel = channelText(this, single);
    m_singleChannelButton = dots(this, single, wipersSingleChannelId);
    m_mainSizer->Add(single, 0, wxEXPAND);
    line(this, m_mainSizer);

    auto* multiple = new wxBoxSizer(wxHORIZONTAL);
    label(this, multiple, "Multiple swipes:      ");
    label(this, multiple, "Input channel:");
    m_multipleChannel = channelText(this, multiple);
    m_multipleChannelButton = dots(this, multiple, wipersMultipleChannelId);
    m_mainSizer->Add(multiple, 0, wxEXPAND);
    wxArrayString modes;
    for (const char* m : {"None", "Slow delayed", "Slow continuous", "Fast continuous"})
        modes.Add(m);
    // One pass makes one row, with element i of each array belonging to the same position, from
    // r_rotary=0 to r_rotary=7. The fixed minimum label width keeps the mode lists aligned, and
    // the delay runs to 600 s in steps of 0.1.
    for (int i = 0; i < rotaryRows; i++) {
        m_rotarySizer[i] = new wxBoxSizer(wxHORIZONTAL);
        m_rotaryLabel[i] = new wxStaticText(this, wxID_ANY, wxString::Format("r_rotary=%i", i));
        m_rotaryLabel[i]->SetMinSize(wxSize(std::max(40, m_rotaryLabel[i]->GetBestSize().x), -1));
        m_rotarySizer[i]->Add(m_rotaryLabel[i], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 40);
        m_rotaryMode[i] = choice(this, m_rotarySizer[i], modes);
        m_rotaryDelayLabel[i] = label(this, m_rotarySizer[i], "Delay [s]:");
        m_rotaryDelay[i] = spin(this, m_rotarySizer[i], 600, 0.1);
        m_mainSizer->Add(m_rotarySizer[i], 0, wxEXPAND);
    }
    line(this, m_mainSizer);

    auto* buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_ok);
    buttons->AddButton(m_cancel);
    // Must follow the AddButton calls: it places the buttons in the order customary on the
    // platform, and before it they are not laid out.
    buttons->Realize();
    m_mainSizer->Add(buttons, 0, wxEXPAND | wxALL, border);
    // The dialog takes over the sizer here. Layout then fits the rows into the size given to the
    // constructor; nothing resizes the window to its content, so added rows need a larger default
    // size.
    SetSizer(m_mainSizer);
    Layout();
    Centre(wxBOTH);
}

eWipersModuleDialogBase::~eWipersModuleDialogBase() = default;
