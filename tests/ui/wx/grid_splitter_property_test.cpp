// Random sequences of splits, removals, moves, normalizations, sash drags and window sizes
// keep the layout tree sound.
#include "support/ui/layout_invariants.h"
#include "support/ui/test_pane.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <set>

namespace {

using namespace layout_invariants;

// Runs seeded random edits on a layout tree and checks after each step that parents, panes and
// lengths still agree. The two collectors list the leaves or all nodes, so that a step can pick
// one at random. A set of live panes serves as the model: insertions add to it, closings erase
// from it, and the tree must hold exactly those panes, once each. Node lists are rebuilt in every
// step, because edits can free or replace nodes.
void collectLeaves(eGridSplitterNode* node, std::vector<eGridSplitterNode*>& leaves)
{
    if (node->window)
        leaves.push_back(node);
    for (eGridSplitterNode* child : node->children)
        collectLeaves(child, leaves);
}

// Parents come before their children and lists are included, so the weight step can also reach the
// root and inner lists.
void collectNodes(eGridSplitterNode* node, std::vector<eGridSplitterNode*>& nodes)
{
    nodes.push_back(node);
    for (eGridSplitterNode* child : node->children)
        collectNodes(child, nodes);
}

TEST(GridSplitterProperty, RandomEditsKeepTheTreeSound)
{
    const int weights[] = {0, -1, -100, INT_MAX, 1, 2, 7, 200, 1000};
    // The last value is the sum of the other four. Insertions draw only from the first four, since
    // they must succeed; moves may draw all five.
    const int zones[] = {16, 32, 64, 128, 240};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        // A plain modulo on mt19937 gives the same sequence for a seed on every platform, so a
        // reported seed can be replayed. n must be above 0.
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        eGridSplitterLayout layout;
        layout.setMinimumPaneSize(20);
        // The count is 0 to 3, so the case without windows is covered. Each call draws from the
        // same generator, so changing when the layout asks for it also changes all later steps of
        // a seed.
        layout.childWindowCount = [&] { return unsigned(pick(4)); };
        eGridSplitterDesktop* root = layout.addEmptyDesktop(0, "Desktop");
        layout.activateDesktop(0);
        // Closed panes stay allocated until the seed ends, so no later pane can reuse an address
        // and be confused with an old one in live.
        std::vector<std::unique_ptr<eTestPane>> panes;
        std::set<const eDockPane*> live;
        int width = 0, height = 0;
        for (int step = 0; step < 80; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            std::vector<eGridSplitterNode*> leaves;
            collectLeaves(root, leaves);
            const int op = pick(8);
            // An empty tree forces an insertion whatever op is, so the branches below can pick a
            // leaf without calling pick(0).
            if (op == 0 || leaves.empty()) { // a new pane, beside a leaf in a random zone or at the end
                panes.push_back(std::make_unique<eTestPane>("P", wxString::Format("%d", int(panes.size()))));
                eDockPane* pane = panes.back().get();
                if (leaves.empty()) {
                    layout.insertPaneAt(root, pane, 200);
                } else {
                    eGridSplitterNode* node = layout.createPaneNode(pane, 200);
                    const int zone = zones[pick(4)];
                    ASSERT_TRUE(layout.insertPane(leaves[size_t(pick(int(leaves.size())))], zone, node));
                }
                live.insert(pane);
            } else if (op == 1) { // close a pane
                eGridSplitterNode* leaf = leaves[size_t(pick(int(leaves.size())))];
                // The pane is read from the leaf here, before the leaf is detached and deleted.
                live.erase(leaf->window);
                layout.removeNode(leaf, nullptr);
                delete leaf;
                // Two checks run at different times: thin lists are ruled out only after closing,
                // moving and normalizing, the rest after every step.
                ASSERT_EQ(noThinLists(root), "");
            } else if (op == 2 && leaves.size() > 1) { // move a pane onto another
                eGridSplitterNode* leaf = leaves[size_t(pick(int(leaves.size())))];
                // Leaf and target may be the same, so a move onto itself is covered too. With a
                // single leaf, op 2 falls through to the press branch.
                eGridSplitterNode* target = leaves[size_t(pick(int(leaves.size())))];
                layout.movePane(leaf, target, zones[pick(5)]);
                ASSERT_EQ(noThinLists(root), "");
            } else if (op == 3) {
                root->normalize();
                ASSERT_EQ(noThinLists(root), "");
            } else if (op == 4) { // weights as a file may give them
                std::vector<eGridSplitterNode*> nodes;
                collectNodes(root, nodes);
                nodes[size_t(pick(int(nodes.size())))]->weight = weights[pick(9)];
            } else if (op == 5) {
                // A third of the sizes are below 30, where sashes and minimums often do not fit.
                width = pick(3) == 0 ? pick(30) : pick(1600);
                height = pick(3) == 0 ? pick(30) : pick(1200);
            } else { // press somewhere, and drag when it is a sash
                layout.layout(width, height);
                // The extra 10 lets points fall outside the window and keeps pick() valid while
                // width and height are still 0.
                const int x = pick(width + 10), y = pick(height + 10);
                eGridSplitterHit hit;
                if (layout.hitTest(hit, x, y) && hit.kind != hitCaption) {
                    layout.dragRecord = hit;
                    eGridSplitterNode* parent = hit.node->parent;
                    auto self = std::find(parent->children.begin(), parent->children.end(), hit.node);
                    const size_t index = size_t(self - parent->children.begin());
                    std::vector<int> before;
                    // The dragged child itself is left out, since only the ones before it must
                    // keep their sizes.
                    for (size_t i = 0; i < index; ++i)
                        before.push_back(parent->children[i]->size);
                    const int proposed = hit.offset + pick(2000) - 1000;
                    const int length = layout.clampSashSize(proposed);
                    if (length != -1 && length != hit.offset) { // equal to the last length: nothing to apply
                        layout.applySashDrag(length);
                        for (size_t i = 0; i < index; ++i)
                            ASSERT_EQ(parent->children[i]->size, before[i]);
                        for (const eGridSplitterNode* child : parent->children) {
                            ASSERT_EQ(child->weight, child->size);
                            ASSERT_GE(child->size, 0);
                        }
                    }
                }
                eGridSplitterDrop drop;
                layout.dragRecord.node = leaves[size_t(pick(int(leaves.size())))];
                layout.startDropHitTest(drop, x, y);
                ASSERT_TRUE(validZone(drop.zone)) << drop.zone;
                // The record is cleared because a later step may delete the node it points to.
                layout.dragRecord = eGridSplitterHit();
            }
            ASSERT_EQ(parents(root), "");
            std::map<const eDockPane*, int> counts;
            countPanes(root, counts);
            // Equal sizes, together with each pane being in live, prove that both sets are the
            // same.
            ASSERT_EQ(counts.size(), live.size()) << "a pane was lost or appeared";
            for (const auto& [pane, count] : counts) {
                ASSERT_EQ(count, 1);
                ASSERT_TRUE(live.count(pane));
            }
            layout.layout(width, height);
            // The bound holds for both directions: widths stay below 1600 and heights below 1200.
            ASSERT_EQ(lengths(root, 1600), "");
        }
    }
}

} // namespace
