/*
 * Builds the whole form in one constructor and routes its events to virtual handlers. The helpers
 * at the top create controls with a minimum width, and the constructor keeps the ones needed later
 * in members while it stacks rows in a vertical sizer, with lines between the blocks. The event
 * table works by identifier, so the number given to a control at creation decides which handler it
 * reaches. Creation order matters too, as it sets the tab order and the radio groups. All values
 * and texts are starting states; no element is read here.
 */
#include "ui/elements/canbus_input_dialog_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
// Margin in pixels, passed as the last argument of a sizer's Add. It applies only to the sides
// named in the flags, so an item added with wxLEFT gets 5 on the left and nothing elsewhere.
constexpr int border = 5;

// Raises the minimum width to the larger of the request and the control's own best width, so text
// is not cut in a wide font: asking 100 for a label that needs 120 gives 120. The height of -1
// leaves that dimension to the toolkit. The best size is read once, here, so a longer text set
// later does not raise the minimum. Returning W* lets creation and assignment stay in one
// expression.
template <typename W> W* sized(W* window, int width)
{
    window->SetMinSize(wxSize(std::max(width, window->GetBestSize().x), -1));
    return window;
}

// Text fields take the width given, or what two characters need (with room for a wider font
// once the field is shown); the toolkit's natural width of an entry is far wider.
wxTextCtrl* field(wxWindow* parent, wxWindowID id, const wxString& text, int width)
{
    auto* f = new wxTextCtrl(parent, id, text);
    int needed = width;
    // The text is measured in the field's own font, and GetSizeFromTextSize adds the control's
    // borders. If that sum is 38, a byte field asking for 30 gets 38, while the name field asking
    // for 150 keeps 150.
    needed = std::max(needed, f->GetSizeFromTextSize(f->GetTextExtent("WW").x).x);
    f->SetMinSize(wxSize(needed, -1));
    return f;
}

// Right alignment shows only when the label is wider than its text, so labels in one column must
// be given the same width for their ends to line up. The identifier is optional; the offset and
// default value labels are the two that pass one.
wxStaticText* rowLabel(wxWindow* parent, const wxString& text, int width, wxWindowID id = wxID_ANY)
{
    return sized(new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), width);
}

// A labelled row: the label right-aligned in its width, the control beside it.
wxBoxSizer* labelledRow(wxStaticText* label, wxWindow* control)
{
    // The row has no owner until the caller adds it to another sizer, which then deletes it. The
    // label and the control belong to their parent window instead.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    return row;
}

// Both limits are inclusive, and without wxSP_WRAP the arrows stop at either end instead of
// jumping to the other.
wxSpinCtrl* spin(wxWindow* parent, wxWindowID id, int minimum, int maximum, int initial, int width)
{
    return sized(new wxSpinCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, minimum,
                                maximum, initial),
                 width);
}

// Entries keep the order of the list, as no sort style is passed, so an index is a position:
// selection 2 of 8bit, 16bit, custom shows custom. Code that compares selections depends on that
// order. Each control is made with wxID_ANY, so the identifier cannot tell one choice from
// another.
wxChoice* choice(wxWindow* parent, std::initializer_list<const char*> items, int selection, int width)
{
    wxArrayString labels;
    for (const char* item : items)
        labels.Add(item);
    auto* c = sized(new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels), width);
    // Setting the selection from code sends no choice event, so onChoice is not called for the
    // starting entry.
    c->SetSelection(selection);
    return c;
}

void separator(wxWindow* parent, wxSizer* sizer)
{
    sizer->Add(new wxStaticLine(parent, wxID_ANY), 0, wxEXPAND | wxALL, border);
}
} // namespace

using B = eCanbusInputDialogBase;

// Entries are tried from top to bottom, and a handler that skips lets the search go on to the next
// match. That order counts for multiplierId, which is listed for two pairs of handlers. The
// entries name base methods, but these are virtual, so a call lands in the derived override.
// Events raised while the constructor below still runs reach the base bodies instead, because the
// derived part does not exist yet; overrides therefore never see half-built controls from here.
wxBEGIN_EVENT_TABLE(eCanbusInputDialogBase, wxDialog)
    EVT_RADIOBUTTON(B::createNewId, B::onCreateNewChannel)
    EVT_RADIOBUTTON(B::overrideExistingId, B::onOverrideExisting)
    EVT_BUTTON(B::overrideChannelButtonId, B::onSelectOverrideChannel)
    EVT_CHOICE(wxID_ANY, B::onChoice)
    EVT_SPINCTRL(B::byteOffsetId, B::onByteOffsetSpin)
    EVT_TEXT(B::byteOffsetId, B::onByteOffsetText)
    EVT_CHECKBOX(B::extractBitfieldId, B::onExtractBitfield)
    EVT_SPINCTRL(B::bitCountId, B::onBitCountSpin)
    EVT_TEXT(B::bitCountId, B::onBitCountText)
    EVT_SPINCTRL(B::bitPositionId, B::onBitPositionSpin)
    EVT_TEXT(B::bitPositionId, B::onBitPositionText)
    EVT_SPINCTRL(B::customBitCountId, B::onCustomBitCountSpin)
    EVT_TEXT(B::customBitCountId, B::onCustomBitCountText)
    EVT_SPINCTRL(B::startBitId, B::onStartBitSpin)
    EVT_TEXT(B::startBitId, B::onStartBitText)
    EVT_SPINCTRL(B::multiplierId, B::onMultiplierSpin)
    EVT_TEXT(B::multiplierId, B::onMultiplierText)
    EVT_SPINCTRL(B::dividerId, B::onDividerSpin)
    EVT_TEXT(B::dividerId, B::onDividerText)
    EVT_SPINCTRL(B::offsetId, B::onOffsetSpin)
    EVT_TEXT(B::offsetId, B::onOffsetText)
    EVT_SPINCTRL(B::multiplierId, B::onDecimalPlacesSpin)
    EVT_TEXT(B::multiplierId, B::onDecimalPlacesText)
    EVT_RADIOBUTTON(B::timeoutPreviousId, B::onTimeoutUsePrevious)
    EVT_RADIOBUTTON(B::timeoutSetValueId, B::onTimeoutSetValue)
    EVT_SPINCTRL(B::timeoutValueId, B::onTimeoutValueSpin)
    EVT_TEXT(B::timeoutValueId, B::onTimeoutValueText)
    EVT_SPINCTRL(B::testLengthId, B::onTestLengthSpin)
    EVT_TEXT(B::testLengthId, B::onTestLengthText)
    EVT_CHECKBOX(B::liveCaptureId, B::onLiveCapture)
    EVT_TEXT(B::firstTestByteId + 0, B::onTestDataText)
    EVT_TEXT(B::firstTestByteId + 1, B::onTestDataText)
    EVT_TEXT(B::firstTestByteId + 2, B::onTestDataText)
    EVT_TEXT(B::firstTestByteId + 3, B::onTestDataText)
    EVT_TEXT(B::firstTestByteId + 4, B::onTestDataText)
    EVT_TEXT(B::firstTestByteId + 5, B::onTestDataText)
    EVT_TEXT(B::firstTestByteId + 6, B::onTestDataText)
    EVT_TEXT(B::firstTestByteId + 7, B::onTestDataText)
    EVT_BUTTON(wxID_CANCEL, B::onCancel)
    EVT_BUTTON(wxID_OK, B::onOK)
wxEND_EVENT_TABLE()

eCanbusInputDialogBase::eCanbusInputDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    // The sizers form a tree under this one, which SetSizer hands to the dialog at the end. The
    // windows belong to their parent windows. Neither kind is deleted by hand.
    auto* top = new wxBoxSizer(wxVERTICAL);
    // This overload of Add takes a width and a height first, so it inserts an empty gap 5 pixels
    // high.
    top->Add(0, 5, 0, 0, 0);

    m_modeSizer = new wxBoxSizer(wxVERTICAL);
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP opens a group that takes in the radio buttons created after it, up to the next
    // wxRB_GROUP. The override button must therefore be created before the timeout pair opens its
    // own group; otherwise a click in one pair would clear the selection in the other.
    m_createNewRadio = new wxRadioButton(this, createNewId, "Create new channel", wxDefaultPosition, wxDefaultSize,
                                         wxRB_GROUP);
    m_createNewRadio->SetValue(true);
    m_overrideExistingRadio = new wxRadioButton(this, overrideExistingId, "Override existing");
    modeRow->Add(m_createNewRadio, 0, wxALL, border);
    modeRow->Add(m_overrideExistingRadio, 0, wxALL, border);
    m_modeSizer->Add(modeRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    top->Add(m_modeSizer, 0, wxEXPAND, 0);

    // The name row and the override block are both visible when the constructor ends. Each has its
    // own sizer, so either can be shown or hidden as a whole.
    m_nameSizer = new wxBoxSizer(wxHORIZONTAL);
    m_nameSizer->Add(rowLabel(this, "Name:", 100), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    m_nameText = field(this, wxID_ANY, wxString(), 150);
    // Limits what the user can type to 16 characters.
    m_nameText->SetMaxLength(16);
    m_nameSizer->Add(m_nameText, 0, wxLEFT | wxRIGHT, border);
    top->Add(m_nameSizer, 0, wxEXPAND, 0);

    m_overrideSizer = new wxBoxSizer(wxVERTICAL);
    auto* overrideRow = new wxBoxSizer(wxHORIZONTAL);
    m_overrideChannelLabel = rowLabel(this, "Override channel:", 100);
    overrideRow->Add(m_overrideChannelLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    m_overrideChannelText = field(this, wxID_ANY, wxString(), 150);
    overrideRow->Add(m_overrideChannelText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // FromUTF8 decodes the bytes as UTF-8 whatever the current locale is; a plain narrow literal
    // would depend on it.
    m_overrideChannelButton = new wxButton(this, overrideChannelButtonId, wxString::FromUTF8("\xE2\x80\xA6"),
                                           wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // wxBU_EXACTFIT shrinks the button to its label, so a floor of 30 by 23 keeps it easy to hit,
    // and a larger best size still wins.
    m_overrideChannelButton->SetMinSize(wxSize(std::max(30, m_overrideChannelButton->GetBestSize().x),
                                               std::max(23, m_overrideChannelButton->GetBestSize().y)));
    overrideRow->Add(m_overrideChannelButton, 0, wxALIGN_CENTER_VERTICAL, 0);
    m_overrideSizer->Add(overrideRow, 0, wxEXPAND, 0);
    top->Add(m_overrideSizer, 0, wxEXPAND, 0);
    separator(this, top);

    auto* mobRow = new wxBoxSizer(wxHORIZONTAL);
    mobRow->Add(rowLabel(this, "Message object:", 100), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // Starting entries only: index i reads 0x600 + i, so index 6 reads 0x606. Nothing in this
    // constructor ties these entries to the offset choice or to the ID label, whose text is a
    // fixed string.
    m_messageObjectChoice =
        choice(this, {"KVQ +0 (0x600)", "KVQ +1 (0x601)", "KVQ +2 (0x602)", "KVQ +3 (0x603)", "KVQ +4 (0x604)",
                      "KVQ +5 (0x605)", "KVQ +6 (0x606)", "KVQ +7 (0x607)"},
               0, 120);
    mobRow->Add(m_messageObjectChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    mobRow->Add(new wxStaticText(this, wxID_ANY, "+"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // Single digits need little room, yet 34 is only a request: sized raises it where the
    // drop-down button takes more.
    m_frameOffsetChoice = choice(this, {"0", "1", "2", "3", "4", "5", "6", "7"}, 0, 34);
    mobRow->Add(m_frameOffsetChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    m_messageIdLabel = new wxStaticText(this, wxID_ANY, "ID: 0x606");
    mobRow->Add(m_messageIdLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    top->Add(mobRow, 0, wxEXPAND, 0);
    separator(this, top);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    m_typeChoice = choice(this, {"unsigned", "signed"}, 0, 120);
    layout->Add(labelledRow(rowLabel(this, "Type:", 100), m_typeChoice), 0, wxEXPAND | wxBOTTOM, border);
    // Starts at custom, the third entry. The standard and custom layout blocks below are both
    // added and visible, and the form does not switch between them by itself.
    m_dataFormatChoice = choice(this, {"8bit", "16bit", "custom"}, 2, 120);
    layout->Add(labelledRow(rowLabel(this, "Data format:", 100), m_dataFormatChoice), 0, wxEXPAND | wxBOTTOM, border);
    m_endianChoice = choice(this, {"little endian", "big endian"}, 0, 120);
    layout->Add(labelledRow(rowLabel(this, "Endian:", 100), m_endianChoice), 0, wxEXPAND | wxBOTTOM, border);

    m_standardLayoutSizer = new wxBoxSizer(wxVERTICAL);
    // Offsets 0 to 7 cover the eight data bytes of a frame, the same numbers as those printed
    // under the test fields.
    m_byteOffsetSpin = spin(this, byteOffsetId, 0, 7, 0, 60);
    m_standardLayoutSizer->Add(labelledRow(rowLabel(this, "Byte offset:", 100), m_byteOffsetSpin), 0, wxEXPAND, 0);
    auto* bitfieldRow = new wxBoxSizer(wxHORIZONTAL);
    bitfieldRow->Add(11, 0, 0, 0, 0);
    m_extractBitfieldCheck = new wxCheckBox(this, extractBitfieldId, "Extract bitfield:");
    bitfieldRow->Add(m_extractBitfieldCheck, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM, 1);
    bitfieldRow->Add(new wxStaticText(this, wxID_ANY, "Bit count:"), 0, wxALIGN_CENTER_VERTICAL, 0);
    // The limits of bit count and bit position are fixed separately. Each spin accepts its own
    // full range, so 16 bits together with position 15 passes both; any joint limit has to be
    // applied by a handler.
    m_bitCountSpin = spin(this, bitCountId, 1, 16, 1, 50);
    bitfieldRow->Add(m_bitCountSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    bitfieldRow->Add(new wxStaticText(this, wxID_ANY, " Bit position:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT,
                     border);
    m_bitPositionSpin = spin(this, bitPositionId, 0, 15, 0, 50);
    bitfieldRow->Add(m_bitPositionSpin, 0, wxRIGHT, border);
    m_standardLayoutSizer->Add(bitfieldRow, 0, wxEXPAND, 0);
    layout->Add(m_standardLayoutSizer, 0, wxEXPAND, 0);

    m_customLayoutSizer = new wxBoxSizer(wxVERTICAL);
    // Unlike the bitfield count above, which starts at 1, this range goes down to 0. The starting
    // value is the maximum, 16.
    m_customBitCountSpin = spin(this, customBitCountId, 0, 16, 16, 60);
    m_customLayoutSizer->Add(labelledRow(rowLabel(this, "Bit count:", 100), m_customBitCountSpin), 0, wxEXPAND, 0);
    auto* startRow = new wxBoxSizer(wxHORIZONTAL);
    startRow->Add(rowLabel(this, " Start bit:", 100), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    // Eight data bytes hold 8 * 8 = 64 bits, hence start bits 0 to 63. As with the bitfield, the
    // limit takes no account of the bit count.
    m_startBitSpin = spin(this, startBitId, 0, 63, 0, 60);
    startRow->Add(m_startBitSpin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    m_customLayoutSizer->Add(startRow, 0, wxEXPAND, 0);
    layout->Add(m_customLayoutSizer, 0, wxEXPAND, 0);
    top->Add(layout, 0, wxEXPAND, 0);
    separator(this, top);

    auto* scaling = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The limits are those of a signed 16-bit integer. Zero and negative multipliers are accepted.
    m_multiplierSpin = spin(this, multiplierId, -32768, 32767, 1, 60);
    left->Add(labelledRow(rowLabel(this, "Multiplier:", 100), m_multiplierSpin), 0, wxEXPAND, 0);
    // The minimum of 1 keeps zero and negative divisors out of the control.
    m_dividerSpin = spin(this, dividerId, 1, 32767, 1, 60);
    left->Add(labelledRow(rowLabel(this, "Divider:", 100), m_dividerSpin), 0, wxEXPAND, 0);
    m_offsetSpin = spin(this, offsetId, -32768, 32767, 0, 60);
    // This label and the default value label share offsetLabelId, so a search by identifier finds
    // the one created first, this one.
    left->Add(labelledRow(rowLabel(this, "Offset:", 100, offsetLabelId), m_offsetSpin), 0, wxEXPAND, 0);
    scaling->Add(left, 0, wxEXPAND, 0);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* decimalsRow = new wxBoxSizer(wxHORIZONTAL);
    m_decimalPlacesLabel = rowLabel(this, "Decimal places:", 90);
    decimalsRow->Add(m_decimalPlacesLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    m_decimalPlacesSpin = spin(this, multiplierId, 0, 3, 0, 60);
    // Hidden before the first Layout, and sizers give hidden windows no space, so the static text
    // after it takes its place in the row. Showing it later needs a new Layout.
    m_decimalPlacesSpin->Hide();
    decimalsRow->Add(m_decimalPlacesSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    m_decimalPlacesText = new wxStaticText(this, wxID_ANY, "3 (0.001 kPa)");
    decimalsRow->Add(m_decimalPlacesText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    right->Add(decimalsRow, 0, 0, 0);
    m_quantitySizer = new wxBoxSizer(wxHORIZONTAL);
    // The ampersand marks a keyboard mnemonic. On Windows it moves the focus to the next control
    // in creation order, so the label must be created just before its choice; the unit pair
    // follows the same rule.
    m_quantityLabel = rowLabel(this, "&Quantity:", 90);
    m_quantityChoice = choice(this, {"Distance", "Velocity", "Time"}, 0, 90);
    m_quantitySizer->Add(m_quantityLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    m_quantitySizer->Add(m_quantityChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    // The quantity and unit rows both have proportion 1, so they share equally any height the left
    // column has beyond the right one.
    right->Add(m_quantitySizer, 1, wxEXPAND, 0);
    m_unitSizer = new wxBoxSizer(wxHORIZONTAL);
    m_unitLabel = rowLabel(this, "&Unit:", 90);
    m_unitChoice = choice(this, {"km", "m", "mi"}, 0, 90);
    m_unitSizer->Add(m_unitLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, border);
    m_unitSizer->Add(m_unitChoice, 0, wxLEFT | wxRIGHT, border);
    right->Add(m_unitSizer, 1, wxEXPAND, 0);
    scaling->Add(right, 1, wxEXPAND, 0);
    top->Add(scaling, 0, wxEXPAND, 0);
    separator(this, top);

    m_defaultValueSizer = new wxBoxSizer(wxHORIZONTAL);
    // Created with offsetId, so its spin and text events reach the same handlers as those of the
    // offset spin. Use the member pointers to tell the two apart, since a search by identifier
    // finds the offset spin first.
    m_defaultValueSpin = spin(this, offsetId, -32768, 32767, 0, 60);
    m_defaultValueSizer->Add(rowLabel(this, "Default value:", 100, offsetLabelId), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                             border);
    m_defaultValueSizer->Add(m_defaultValueSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    top->Add(m_defaultValueSizer, 0, wxEXPAND, 0);
    // Created directly instead of through separator, which returns nothing, because the pointer is
    // kept in a member.
    m_timeoutLine = new wxStaticLine(this, wxID_ANY);
    top->Add(m_timeoutLine, 0, wxEXPAND | wxALL, border);

    auto* timeoutTitle = new wxBoxSizer(wxHORIZONTAL);
    timeoutTitle->Add(11, 0, 0, 0, 0);
    m_timeoutLabel = new wxStaticText(this, wxID_ANY, "If message times out:");
    timeoutTitle->Add(m_timeoutLabel, 0, wxLEFT | wxRIGHT, border);
    top->Add(timeoutTitle, 0, wxEXPAND, 0);
    auto* timeoutRow = new wxBoxSizer(wxHORIZONTAL);
    // Indents the radio buttons by 36 pixels under their title, which itself starts after a gap of
    // 11.
    timeoutRow->Add(36, 0, 0, 0, 0);
    auto* timeoutGroup = new wxBoxSizer(wxVERTICAL);
    m_timeoutPreviousRadio = new wxRadioButton(this, timeoutPreviousId, "use the previous value", wxDefaultPosition,
                                               wxDefaultSize, wxRB_GROUP);
    m_timeoutPreviousRadio->SetValue(true);
    timeoutGroup->Add(m_timeoutPreviousRadio, 0, wxLEFT | wxRIGHT, border);
    auto* setValueRow = new wxBoxSizer(wxHORIZONTAL);
    m_timeoutSetValueRadio = sized(new wxRadioButton(this, timeoutSetValueId, "set value:"), 64);
    setValueRow->Add(m_timeoutSetValueRadio, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // Takes the same signed 16-bit range as the offset. It stays enabled while the previous value
    // option is selected, as the form does not link the two.
    m_timeoutValueSpin = spin(this, timeoutValueId, -32768, 32767, 0, 60);
    setValueRow->Add(m_timeoutValueSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    timeoutGroup->Add(setValueRow, 0, 0, 0);
    timeoutRow->Add(timeoutGroup, 0, 0, 0);
    top->Add(timeoutRow, 0, wxEXPAND, 0);
    separator(this, top);

    auto* testBlock = new wxBoxSizer(wxHORIZONTAL);
    auto* testBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Test data");
    // The controls of this block are children of the static box, not of the dialog. Their command
    // events climb through the box to the dialog, so the event table still catches them.
    wxWindow* box = testBox->GetStaticBox();
    testBox->Add(10, 0, 0, 0, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* lengthGroup = new wxBoxSizer(wxVERTICAL);
    lengthGroup->Add(new wxStaticText(box, wxID_ANY, "Length:"), 0, wxALL, border);
    // Zero is a valid length, as a CAN frame may carry no data. All eight byte fields exist
    // whatever the length says.
    m_testLengthSpin = spin(box, testLengthId, 0, 8, 8, 60);
    lengthGroup->Add(m_testLengthSpin, 0, wxLEFT | wxRIGHT, border);
    upper->Add(lengthGroup, 0, 0, 0);
    auto* dataGroup = new wxBoxSizer(wxVERTICAL);
    auto* dataTitle = new wxBoxSizer(wxHORIZONTAL);
    m_testDataLabel = new wxStaticText(box, wxID_ANY, "Data: (hex)");
    dataTitle->Add(m_testDataLabel, 0, wxALL, border);
    dataTitle->Add(40, 0, 0, 0, 0);
    m_liveCaptureCheck = new wxCheckBox(box, liveCaptureId, "Live Capture");
    dataTitle->Add(m_liveCaptureCheck, 0, wxALL, border);
    dataGroup->Add(dataTitle, 0, 0, 0);
    auto* bytes = new wxBoxSizer(wxHORIZONTAL);
    // The identifier carries the byte index: field 3 is 1018 + 3 = 1021, and a handler gets 3 back
    // by subtracting firstTestByteId. The loop count, the array size and the eight table entries
    // must change together.
    for (int i = 0; i < 8; i++) {
        auto* pair = new wxBoxSizer(wxVERTICAL);
        m_testByteText[i] = field(box, firstTestByteId + i, "AA", 30);
        // Two hex digits make up one byte. This limits the length only; it does not keep other
        // characters out.
        m_testByteText[i]->SetMaxLength(2);
        pair->Add(m_testByteText[i], 0, 0, 0);
        pair->Add(sized(new wxStaticText(box, wxID_ANY, wxString::Format("%i", i), wxDefaultPosition, wxDefaultSize,
                                         wxALIGN_CENTER_HORIZONTAL),
                        30),
                  0, 0, 0);
        bytes->Add(pair, 0, 0, 0);
    }
    dataGroup->Add(bytes, 1, wxEXPAND | wxLEFT, border);
    upper->Add(dataGroup, 1, wxEXPAND, 0);
    column->Add(upper, 1, wxEXPAND, 0);
    auto* resultRow = new wxBoxSizer(wxHORIZONTAL);
    resultRow->Add(new wxStaticText(box, wxID_ANY, "Result:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_resultLabel = new wxStaticText(box, wxID_ANY, "127");
    m_resultLabel->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    resultRow->Add(m_resultLabel, 0, wxALL, border);
    column->Add(resultRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    testBox->Add(column, 1, wxEXPAND, 0);
    testBlock->Add(testBox, 1, wxEXPAND, 0);
    top->Add(testBlock, 1, wxEXPAND, 0);

    // The button sizer puts the buttons in the platform's usual order, whatever order they were
    // added in. Realize does that arranging, so it has to follow the last AddButton. With no label
    // given, the stock identifiers supply the texts.
    m_buttonSizer = new wxStdDialogButtonSizer();
    m_buttonSizerOK = new wxButton(this, wxID_OK);
    m_buttonSizer->AddButton(m_buttonSizerOK);
    m_buttonSizerCancel = new wxButton(this, wxID_CANCEL);
    m_buttonSizer->AddButton(m_buttonSizerCancel);
    m_buttonSizer->Realize();
    top->Add(m_buttonSizer, 0, wxALIGN_RIGHT | wxALL, border);
    top->Add(0, 5, 0, wxEXPAND, 0);

    // From here on the dialog owns the sizer tree. Neither Fit nor SetSizeHints is called, so the
    // size passed to the constructor stays in force.
    SetSizer(top);
    // Positions the controls for the current size. It comes after the last Add and the Hide above
    // so that both are taken into account.
    Layout();
    Centre(wxBOTH);
}
