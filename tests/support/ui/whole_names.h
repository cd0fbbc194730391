#pragma once
// Names of a property grid that the splitter cuts: every shown row whose label, as the grid's
// font draws it past the margin and its parents' indents, does not end left of the splitter.
#include <wx/propgrid/propgrid.h>

#include <algorithm>
#include <string>
#include <vector>

inline std::vector<std::string> cutNames(wxPropertyGrid& grid)
{
    std::vector<std::string> cut;
    const int splitter = grid.GetSplitterPosition();
    for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
        const wxPGProperty* row = *it;
        if (row->IsCategory())
            continue;
        const int end = grid.GetMarginWidth() * std::max(1, int(row->GetDepth())) + grid.GetTextExtent(row->GetLabel()).x;
        if (end >= splitter)
            cut.push_back(row->GetLabel().ToStdString() + " ends at " + std::to_string(end) + ", splitter at " +
                          std::to_string(splitter));
    }
    return cut;
}
