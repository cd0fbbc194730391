#pragma once
// The channel chooser: a list of the log map's channel names above a filter field. Typing words
// narrows the list to names holding every word; the arrow and page keys in the field move the
// selection; Enter, a double click or OK picks the selected channel.
#include "ui/propertygrid/property_descriptor.h"

#include <wx/dialog.h>

#include <cstdint>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
struct eChannelChoice;

// What a filter text and a preferred name make of the channel names (lower-cased once).
struct eChannelFilterResult {
    std::vector<int> shown;  // indexes of the matching names, in order
    int selected = -1;       // position in shown to select, -1 when nothing is shown
};
// Every blank-separated word of the filter must occur in a matching name (case-insensitive).
// Selected: the last name equal to the preferred name, else the first starting with the first
// word, else the first shown.
eChannelFilterResult filterChannelNames(const std::vector<wxString>& lowerNames, const wxString& filterText,
                                        const wxString& preferredName);

// The arrow and page keys of the filter field: the item to select, or -1 to leave the selection.
// current -1 means none selected; the page step is at least one item.
int channelListKeyTarget(int keyCode, int current, int count, int itemsPerPage);
// Whole items of the given height in the client height; at least one.
int channelListItemsPerPage(int clientHeight, int itemHeight);

class eChooseChannelDialog : public wxDialog {
public:
    eChooseChannelDialog(wxWindow* parent, wxWindowID id, uint16_t firstChannel, uint16_t lastChannel,
                         const wxString& title, const wxPoint& position, const wxSize& size, long style);
    ~eChooseChannelDialog() override;

    // Replaces the channels (the constructor fills them from the log map); the list is not rebuilt.
    void fillChannels(const std::vector<eChannelChoice>& choices);
    // Rebuilds the list from the channels and the filter field.
    void filter(const wxString& preferredName);
    void selectItem(long index);

    void onItemSelected(wxListEvent& event);
    void onItemActivated(wxListEvent& event);
    void onFilterChanged(wxCommandEvent& event);
    void onFilterKey(wxKeyEvent& event);

    wxListCtrl* listCtrl = nullptr;  // virtual: rows are entries of shownEntries
    wxTextCtrl* textCtrl = nullptr;
    ePropertyChoiceList channels;
    int chosenCode = 0xFFFF;

private:
    void onOk(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    int codeOfItem(long item) const;

    std::vector<wxString> lowerNames;
    std::vector<int> shownEntries;  // the entry of each list row
    wxDECLARE_EVENT_TABLE();
};

// Runs the chooser; the picked operand code, or 0xFFFF when cancelled. The fallback name is
// preselected for the codes 2, 3 and 0xC000; other codes preselect their own channel.
uint16_t chooseChannel(wxWindow* parent, uint16_t current, const wxString& fallbackName, uint16_t firstChannel,
                       uint16_t lastChannel);
