/*
 * Lets the user find a channel in a long list by typing parts of its name. The constructor
 * prepares the entries and their lower-case names; each change of the text then runs
 * filterChannelNames, whose result becomes shownEntries, the table from row to entry that both the
 * virtual list and codeOfItem read. Selecting a row stores its code in chosenCode, and arrow and
 * page keys pressed in the text field move the selection. chooseChannel runs the whole dialog and
 * returns the picked code, or 0xFFFF.
 */
#include "ui/dialogs/choose_channel_dialog.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/ui_utilities.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(eChooseChannelDialog, wxDialog)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, eChooseChannelDialog::onItemSelected)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, eChooseChannelDialog::onItemActivated)
    EVT_TEXT(wxID_ANY, eChooseChannelDialog::onFilterChanged)
    EVT_BUTTON(wxID_OK, eChooseChannelDialog::onOk)
    EVT_BUTTON(wxID_CANCEL, eChooseChannelDialog::onCancel)
wxEND_EVENT_TABLE()

eChannelFilterResult filterChannelNames(const std::vector<wxString>& lowerNames, const wxString& filterText,
                                        const wxString& preferredName)
{
    // The names arrive in lower case, so the preferred name and the filter are lowered as well;
    // the comparisons below are exact.
    const wxString preferred = preferredName.Lower();
    const eArray<wxString> words = splitString(filterText.Lower(), ' ');
    // Blanks in a row leave empty words, which every name holds.
    std::vector<wxString> needed;
    for (const wxString& w : words)
        if (!w.empty())
            needed.push_back(w);
    eChannelFilterResult result;
    int best = -1;
    int prefix = -1;
    for (size_t i = 0; i < lowerNames.size(); ++i) {
        const wxString& name = lowerNames[i];
        bool match = true;
        // Each word has to occur somewhere in the name, in any order: "temp air" keeps "intake air
        // temp" and drops "air flow".
        for (const wxString& w : needed)
            if (name.find(w) == wxString::npos) {
                match = false;
                break;
            }
        if (!match)
            continue;
        // A row number, not an index into lowerNames: if only names 2 and 5 match, name 5 is row
        // 1.
        const int position = int(result.shown.size());
        result.shown.push_back(int(i));
        // Keeps the first name that begins with the first word typed, while the preferred name
        // below takes the last equal one.
        if (prefix < 0 && !needed.empty() && name.StartsWith(needed.front()))
            prefix = position;
        if (name == preferred)
            best = position;
    }
    // The preferred name wins over a prefix match, and that over the first row. If nothing
    // matched, selected keeps its initial value.
    if (best >= 0)
        result.selected = best;
    else if (prefix >= 0)
        result.selected = prefix;
    else if (!result.shown.empty())
        result.selected = 0;
    return result;
}

int channelListItemsPerPage(int clientHeight, int itemHeight)
{
    // Guards the division against a row height of zero. A list 500 high with rows of 24 holds 20
    // whole rows.
    if (itemHeight <= 0)
        return 1;
    return std::max(1, clientHeight / itemHeight);
}

// Returns the row to select, or -1 for no move. A page moves one row less than fits, so one row
// stays in view: with 20 per page, Page Down goes from row 5 to 24, or to row 9 in a list of 10.
// With nothing selected (current -1), Down picks row 0 and Up does nothing.
int channelListKeyTarget(int keyCode, int current, int count, int itemsPerPage)
{
    // A page of one item still moves by one.
    const int step = std::max(1, itemsPerPage - 1);
    switch (keyCode) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return current <= 0 ? -1 : current - 1;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return current >= count - 1 ? -1 : current + 1;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return current <= 0 ? -1 : std::max(0, current - step);
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        // An empty list is caught by the first test, since -1 >= -1, so the clamp never gets an
        // upper bound below its lower one.
        return current >= count - 1 ? -1 : std::clamp(current + step, 0, count - 1);
    default:
        return -1;
    }
}

namespace {

// Must name the same keys as channelListKeyTarget: one listed here alone would be swallowed
// without effect, one listed there alone would never arrive.
bool isListKey(int keyCode)
{
    switch (keyCode) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return true;
    default:
        return false;
    }
}

// The list asks for the texts of the rows it shows, so a refill costs no more than the filter:
// 10,000 channels refill within a frame.
class eChannelListCtrl : public wxListCtrl {
public:
    // Holds references to the dialog's own entries and row table, so a new filter result is seen
    // without copying.
    eChannelListCtrl(wxWindow* parent, const ePropertyChoiceList& entries, const std::vector<int>& rows)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxLC_VIRTUAL),
          channels(entries), shown(rows)
    {
    }
    wxString OnGetItemText(long item, long) const override
    {
        // The table can already be shorter than the item count, as filter replaces it first; a row
        // past its end shows blank.
        return item >= 0 && size_t(item) < shown.size() ? channels[shown[size_t(item)]].label : wxString();
    }

private:
    const ePropertyChoiceList& channels;
    const std::vector<int>& shown;
};

} // namespace

eChooseChannelDialog::eChooseChannelDialog(wxWindow* parent, wxWindowID id, uint16_t firstChannel,
                                           uint16_t lastChannel, const wxString& title, const wxPoint& position,
                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    // The size given is a design size: a width of 400 at a scale of 1.5 becomes 600.
    SetSize(int(float(size.x) * uiDpiScaleX()), int(float(size.y) * uiDpiScaleY()));
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    listCtrl = new eChannelListCtrl(this, channels, shownEntries);
    listCtrl->InsertColumn(0, "Channel Name", wxLIST_FORMAT_LEFT, int(350.0f * uiDpiScaleX()));
    mainSizer->Add(listCtrl, 5, wxEXPAND | wxALL, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    textCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    // The text field has the focus from the start, so the keys meant for the list are caught here
    // and passed on.
    textCtrl->Bind(wxEVT_CHAR, &eChooseChannelDialog::onFilterKey, this);
    bottom->Add(textCtrl, 4, wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    ok->SetDefault();
    bottom->Add(buttons, 0, wxEXPAND, 5);
    mainSizer->Add(bottom, 0, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);
    textCtrl->SetFocus();
    // Stands for "no channel" until a row is selected.
    chosenCode = 0xFFFF;

    std::vector<eChannelChoice> choices;
    buildChannelChoices(choices, firstChannel, lastChannel);
    // Fills the entries but shows no rows: shownEntries stays empty until filter is called, which
    // the creator of the dialog has to do.
    fillChannels(choices);
}

void eChooseChannelDialog::fillChannels(const std::vector<eChannelChoice>& choices)
{
    // channels and lowerNames must stay parallel, because filter finds an index in one and uses it
    // in the other.
    clearPropertyChoices(channels);
    lowerNames.clear();
    lowerNames.reserve(choices.size());
    for (const eChannelChoice& c : choices) {
        appendPropertyChoice(channels, {c.text, c.code});
        // Lower-cased once, not on every keystroke.
        lowerNames.push_back(c.text.Lower());
    }
}

eChooseChannelDialog::~eChooseChannelDialog() { clearPropertyChoices(channels); }

void eChooseChannelDialog::filter(const wxString& preferredName)
{
    const eChannelFilterResult result = filterChannelNames(lowerNames, textCtrl->GetValue(), preferredName);
    // Row k shows entry shownEntries[k].
    listCtrl->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    // The table is replaced before the count is set, so texts requested for the new count come
    // from the new table.
    shownEntries = result.shown;
    listCtrl->SetItemCount(long(shownEntries.size()));
    listCtrl->Refresh();
    // With no match nothing is selected and chosenCode keeps its old value; onOk covers that case.
    if (result.selected >= 0)
        selectItem(result.selected);
    SetTitle(wxString::Format("Select Channel [%i of %i]", int(result.shown.size()), channels.count()));
    Layout();
}

// Doesn't set chosenCode itself: that is left to onItemSelected, which answers the selection
// event.
void eChooseChannelDialog::selectItem(long index)
{
    listCtrl->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    listCtrl->EnsureVisible(index);
}

int eChooseChannelDialog::codeOfItem(long item) const
{
    // Goes from row to entry to code: with shownEntries {4, 9}, row 1 gives the value of entry 9.
    // A row outside the table gives 0xFFFF.
    if (item < 0 || size_t(item) >= shownEntries.size())
        return 0xFFFF;
    return channels[shownEntries[size_t(item)]].value;
}

void eChooseChannelDialog::onItemSelected(wxListEvent& event) { chosenCode = codeOfItem(event.GetIndex()); }

void eChooseChannelDialog::onItemActivated(wxListEvent& event)
{
    // Takes the code from the activated row itself instead of relying on an earlier selection
    // event.
    chosenCode = codeOfItem(event.GetIndex());
    uiEndModal(*this, wxID_OK);
}

// While the user types no name is preferred, so the selection falls on the first prefix match or
// the top row.
void eChooseChannelDialog::onFilterChanged(wxCommandEvent&) { filter(wxString()); }

void eChooseChannelDialog::onFilterKey(wxKeyEvent& event)
{
    const int count = listCtrl->GetItemCount();
    // Skipped keys go on to edit the text. The list's keys are not skipped, so they don't move the
    // caret as well.
    if (count == 0 || !isListKey(event.GetKeyCode())) {
        event.Skip();
        return;
    }
    // Row 0 exists, as the count was tested above, and its height stands for all rows.
    wxRect itemRect;
    listCtrl->GetItemRect(0, itemRect);
    const int perPage = channelListItemsPerPage(listCtrl->GetClientSize().y, itemRect.height);
    const int current = int(listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    const int target = channelListKeyTarget(event.GetKeyCode(), current, count, perPage);
    if (target >= 0)
        selectItem(target);
}

void eChooseChannelDialog::onOk(wxCommandEvent&)
{
    // With nothing shown, the channel selected before is no longer one the user can see.
    const bool shown = listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) >= 0;
    uiEndModal(*this, shown ? wxID_OK : wxID_CANCEL);
}

void eChooseChannelDialog::onCancel(wxCommandEvent&) { uiEndModal(*this, wxID_CANCEL); }

uint16_t chooseChannel(wxWindow* parent, uint16_t current, const wxString& fallbackName, uint16_t firstChannel,
                       uint16_t lastChannel)
{
    // The flag is switched back on at the end only if it was on before, so a call made with
    // prompts disabled leaves them disabled.
    const bool promptsWereEnabled = promptsEnabledFlag();
    if (promptsWereEnabled)
        setPromptsEnabledFlag(false);
    // The inner block destroys the dialog before the flag is restored. Cancel leaves this value,
    // so callers have to test for 0xFFFF.
    uint16_t picked = 0xFFFF;
    {
        eChooseChannelDialog dialog(parent, wxID_ANY, firstChannel, lastChannel, "Select Channel:",
                                    wxDefaultPosition, wxSize(400, 600), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        // For these codes the row to preselect is looked up by the fallback name instead of the
        // code's own text.
        const bool reserved = current == noOperand || current == 3 || current == invalidOperand;
        // The text field is still empty here, so all channels are listed and the name only decides
        // which row is selected.
        dialog.filter(reserved ? fallbackName : formatOperand(current, false));
        if (thePrompt().showModal(dialog, "eChooseChannelDialog") == wxID_OK)
            picked = uint16_t(dialog.chosenCode);
    }
    if (promptsWereEnabled)
        setPromptsEnabledFlag(true);
    return picked;
}
