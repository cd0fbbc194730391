#pragma once
// Virtual report list over a vector of frame entries that its owner fills and sorts: the All
// frames statistics or the Transmit list. It stores no rows; the owner sets the item count.
#include "model/compact/kd_frame_entry.h"

#include <wx/listctrl.h>

#include <vector>

class eKDHistogramListCtrl : public wxListCtrl {
public:
    eKDHistogramListCtrl(const std::vector<eKDFrameEntry>* source, bool transmitMode, wxWindow* parent,
                         wxWindowID id, const wxPoint& position = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize,
                         long style = wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES);

    bool isTransmitMode() const { return transmitMode; }
    // Cells built since construction (for measuring repaints).
    uint64_t cellsBuilt() const { return cellCount; }

protected:
    wxItemAttr* OnGetItemAttr(long item) const override;
    wxString OnGetItemText(long item, long column) const override;

private:
    const std::vector<eKDFrameEntry>* source;
    bool transmitMode;
    mutable uint64_t cellCount = 0;
};

// The column headers, widths and alignments the main window gives both lists.
void setupFrameListColumns(eKDHistogramListCtrl* list);
// The least width of a report column that shows its whole heading in the list's font, with
// the header cell's padding.
int kdHeadingWidth(wxWindow* list, const wxString& heading);
