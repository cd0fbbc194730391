#include "model/dashboard/dashboard_control_node.h"

#include "model/projectitems/dashboard_controls.h"

#include <vector>

void buildControlNodes(const eDashboardControls& controls, int32_t o, eControlNodeTree& tree)
{
    tree.nodes.clear();
    const uint8_t* area = controls.area();
    if (!area)
        return;
    const int32_t end = controls.getRunEnd(o);
    struct eOpen {
        eDashboardControlNode* group;
        eDashboardControlNode* lastChild;
        int32_t left;
    };
    std::vector<eOpen> open;
    eDashboardControlNode* lastTop = nullptr;
    while (o < end) {
        const int32_t size = controls.getControlSize(o);
        if (size <= 0)
            break;
        const int32_t type = controls.getControlType(o);
        // The empty page's placeholder is no control.
        if (type != 0) {
            eDashboardControlNode& n = tree.nodes.emplace_back();
            n.record = {area + o, size};
            while (!open.empty() && open.back().left == 0)
                open.pop_back();
            if (open.empty()) {
                if (lastTop)
                    lastTop->next = &n;
                lastTop = &n;
            } else {
                eOpen& g = open.back();
                (g.lastChild ? g.lastChild->next : g.group->firstChild) = &n;
                g.lastChild = &n;
                g.left--;
            }
            if (type == 1)
                open.push_back({&n, nullptr, controls.getControlCount(o)});
        }
        o += size;
    }
}
