/*
 * Keeps one tab's panels and the dividers between them in step: n panels go with n - 1 dividers,
 * stored as rising fractions of the tab's height. Operations that resize panels turn the dividers
 * into heights, change those and turn them back, so the last panel takes whatever is left up to 1.
 * Loading by name pushes dividers unchecked, and repairDividers then brings their number and order
 * back in line with the panels.
 */
#include "model/logview/graph_panel_list.h"

#include <algorithm>
#include <utility>

std::vector<double> eGraphPanelList::getHeights() const
{
    // Dividers 0.2 and 0.5 give the heights 0.2, 0.3 and 0.5; no dividers give the single height
    // 1.
    std::vector<double> heights;
    double previous = 0;
    for (double d : positions) {
        heights.push_back(d - previous);
        previous = d;
    }
    heights.push_back(1 - previous);
    return heights;
}

void eGraphPanelList::setHeights(const std::vector<double>& heights)
{
    positions.clear();
    double sum = 0;
    // The last height is not read, since it follows from the others; an empty or one-element list
    // leaves no dividers.
    for (size_t i = 0; i + 1 < heights.size(); ++i) {
        sum += heights[i];
        positions.push_back(sum);
    }
}

// Gives the new panel 1 / (n + 1) of the tab; the others keep their proportions.
void eGraphPanelList::insertHeight(size_t k)
{
    if (positions.empty()) {
        positions = {0.5};
        return;
    }
    std::vector<double> heights = getHeights();
    // Heights 0.5 and 0.5 give a share of 1/3 and shrink to 1/3 each, so the sum stays 1.
    const double share = 1.0 / double(heights.size() + 1);
    for (double& h : heights)
        h *= 1 - share;
    heights.insert(heights.begin() + std::ptrdiff_t(std::min(k, heights.size())), share);
    setHeights(heights);
}

void eGraphPanelList::appendChannel(uint16_t code)
{
    eChannelReference reference;
    reference.setIndex(code);
    graphs.push_back(reference);
    if (graphs.size() >= 2)
        insertHeight(positions.size() + 1);
}

void eGraphPanelList::insertChannel(uint16_t code, int position, bool before)
{
    eChannelReference reference;
    reference.setIndex(code);
    if (graphs.empty()) {
        graphs.push_back(reference);
        return;
    }
    const size_t at = std::min(size_t(std::max(0, before ? position : position + 1)), graphs.size());
    insertHeight(at);
    graphs.insert(graphs.begin() + std::ptrdiff_t(at), reference);
}

void eGraphPanelList::appendChannelByName(const wxString& channelName, double divider)
{
    graphs.emplace_back(channelName);
    if (divider > 0)
        positions.push_back(divider);
}

void eGraphPanelList::removePanel(int position)
{
    if (position < 0 || size_t(position) >= graphs.size())
        return;
    if (graphs.size() >= 2) {
        std::vector<double> heights = getHeights();
        if (size_t(position) < heights.size()) {
            // The freed height is shared equally, not in proportion: 0.5, 0.25 and 0.25 without
            // the first become 0.5 and 0.5.
            const double removed = heights[size_t(position)];
            heights.erase(heights.begin() + position);
            for (double& h : heights)
                h += removed / double(heights.size());
            setHeights(heights);
        }
    }
    graphs.erase(graphs.begin() + position);
}

void eGraphPanelList::swapWithNext(int position)
{
    if (position < 0 || size_t(position) + 1 >= graphs.size())
        return;
    const size_t p = size_t(position);
    if (p < positions.size()) {
        const double previous = p == 0 ? 0.0 : positions[p - 1];
        const double next = p + 1 < positions.size() ? positions[p + 1] : 1.0;
        // The two heights trade places along with their channels: with dividers 0.2 and 0.5,
        // swapping panels 0 and 1 moves the first divider to 0 + (0.5 - 0.2) = 0.3.
        positions[p] = previous + (next - positions[p]);
    }
    std::swap(graphs[p], graphs[p + 1]);
}

int eGraphPanelList::findChannel(uint16_t index) const
{
    for (size_t i = 0; i < graphs.size(); ++i)
        if (graphs[i].getIndex() == index)
            return int(i);
    return -1;
}

bool eGraphPanelList::dividersValid() const
{
    for (size_t k = 0; k + 1 < positions.size(); ++k)
        if (positions[k] >= positions[k + 1] || positions[k] >= 1 || positions[k + 1] >= 1)
            return false;
    return true;
}

void eGraphPanelList::repairDividers()
{
    const size_t n = graphs.size();
    bool sound = n < 2 ? positions.empty() : positions.size() == n - 1;
    for (size_t k = 0; sound && k < positions.size(); ++k)
        sound = positions[k] > 0 && positions[k] < 1 && (k == 0 || positions[k - 1] < positions[k]);
    if (sound)
        return;
    positions.clear();
    for (size_t k = 1; k < n; ++k)
        positions.push_back(double(k) / double(n));
}
