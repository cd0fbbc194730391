#pragma once
// One graph tab of the graph log: its name, the channels of its panels from top to bottom and
// the dividers between them (fractions of the tab's height from the top). The children
// manager keeps one per tab in the desktop's order; the tab's drawer paints it.
#include "model/logview/channel_reference.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class eGraphPanelList {
public:
    explicit eGraphPanelList(const wxString& tabName) : name(tabName) {}

    std::unique_ptr<eGraphPanelList> clone() const { return std::make_unique<eGraphPanelList>(*this); }

    void appendChannel(uint16_t code);
    void insertChannel(uint16_t code, int position, bool before);
    // Desktop loading: the stored name and, when above 0, the stored divider unchanged.
    void appendChannelByName(const wxString& channelName, double divider);
    void removePanel(int position);
    void swapWithNext(int position);
    int findChannel(uint16_t index) const;
    uint16_t channelAt(int position) const { return graphs[size_t(position)].getIndex(); }
    void setChannel(int position, uint16_t code) { graphs[size_t(position)].setIndex(code); }
    void setDivider(int k, double value) { positions[size_t(k)] = value; }
    bool dividersValid() const;
    // A loaded list whose dividers are not one fewer than the panels, increasing inside (0, 1),
    // gets equal heights.
    void repairDividers();

    int panelCount() const { return int(graphs.size()); }
    std::vector<double> getHeights() const;
    void setHeights(const std::vector<double>& heights);

    wxString name;
    std::vector<eChannelReference> graphs;  // panel 0 on top
    std::vector<double> positions;          // divider k between panel k and k + 1

private:
    void insertHeight(size_t k);
};
