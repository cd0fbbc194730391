#include "compact/kd_histogram_list_ctrl.h"

#include "foundation/dialog_sizing.h"

#include <algorithm>

namespace {

// Shared by all lists of this class; grey from the first list on.
wxItemAttr disabledRowAttr;

} // namespace

eKDHistogramListCtrl::eKDHistogramListCtrl(const std::vector<eKDFrameEntry>* source, bool transmitMode,
                                           wxWindow* parent, wxWindowID id, const wxPoint& position,
                                           const wxSize& size, long style)
    : wxListCtrl(parent, id, position, size, style), source(source), transmitMode(transmitMode)
{
    disabledRowAttr.SetTextColour(wxColour(160, 160, 160));
}

wxItemAttr* eKDHistogramListCtrl::OnGetItemAttr(long item) const
{
    if (!source || item < 0 || size_t(item) >= source->size())
        return nullptr;
    return (*source)[size_t(item)].enabled ? nullptr : &disabledRowAttr;
}

wxString eKDHistogramListCtrl::OnGetItemText(long item, long column) const
{
    ++cellCount;
    // The owner may have shrunk the vector before it set the new count.
    if (!source || item < 0 || size_t(item) >= source->size())
        return wxString();
    return frameEntryCellText((*source)[size_t(item)], column, transmitMode);
}

int kdHeadingWidth(wxWindow* list, const wxString& heading)
{
    // The toolkit's header cell pads its text by some 8 pixels a side, and bolder fonts than
    // the list's are found in some themes: room for both.
    return heading.empty() ? 0 : list->GetTextExtent(heading).x * 11 / 10 + int(24 * dpiScaleX);
}

void setupFrameListColumns(eKDHistogramListCtrl* list)
{
    struct Column {
        const char* header;
        int width;
        wxListColumnFormat format;
    };
    const bool transmit = list->isTransmitMode();
    const Column columns[] = {
        {"", 0, wxLIST_FORMAT_RIGHT},        {"ID", 70, wxLIST_FORMAT_RIGHT},
        {"DLC", 34, wxLIST_FORMAT_LEFT},     {"Bytes", 170, wxLIST_FORMAT_LEFT},
        {"Freq", 64, wxLIST_FORMAT_RIGHT},   {"Count", 55, wxLIST_FORMAT_LEFT},
        {transmit ? "Comment" : "Tx", 77, wxLIST_FORMAT_LEFT},
    };
    int index = 0;
    for (const Column& c : columns) {
        int width = int(c.width * dpiScaleX);
        // An extended identifier is shown whole ("18FF1234h").
        if (index == 1)
            width = std::max(width, list->GetTextExtent("DDDDDDDDh").x + 16);
        // Eight data bytes are shown whole: a cut cell is shortened anew at every repaint.
        if (index == 3)
            width = std::max(width, list->GetTextExtent("DD DD DD DD  DD DD DD DD").x + 16);
        if (width > 0)
            width = std::max(width, kdHeadingWidth(list, c.header));
        list->InsertColumn(index++, c.header, c.format, width);
    }
}
