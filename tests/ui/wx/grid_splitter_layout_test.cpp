// The layout tree with no window: lengths, moves, removals, hit tests and sash drags.
#include "support/ui/test_pane.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Builds small trees of panes by hand and checks the exact lengths, rectangles, weights and node
// pointers that result. Fixture tests start with one active, empty desktop whose root is a row,
// and add leaves through add(). Positions come from layout(), so it runs before a rect is read or
// a sash is hit. Sash checks share one record: hitTest() fills dragRecord, clampSashSize() limits
// a proposed length against it, and applySashDrag() writes the result into the tree. A node
// detached by removeNode() belongs to the test, which deletes it. The last test builds its own
// layout and checks the text dump.
class GridSplitterLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout.setMinimumPaneSize(20);
        // The lambda reads windowCount when it is called, so a test can change the count midway
        // and the next insertion uses the new value.
        layout.childWindowCount = [this] { return windowCount; };
        root = layout.addEmptyDesktop(0, "Desktop");
        layout.activateDesktop(0);
    }

    // The tree keeps the pane's address, so tests can compare node->window with &a. The returned
    // leaf lets a test set its weight directly.
    eGridSplitterNode* add(eGridSplitterNode* list, eTestPane& pane, int length = 200)
    {
        return layout.insertPaneAt(list, &pane, length);
    }

    // Sizes run along the list's own direction, widths for a row and heights for a column, without
    // the sashes.
    std::vector<int> sizesOf(const eGridSplitterNode* list)
    {
        std::vector<int> sizes;
        for (const eGridSplitterNode* child : list->children)
            sizes.push_back(child->size);
        return sizes;
    }

    eGridSplitterLayout layout;
    eGridSplitterDesktop* root = nullptr;
    unsigned windowCount = 1;
    eTestPane a{"A"}, b{"B"}, c{"C"}, d{"D"};
};

// Each share is rounded down and its remainder goes to the next child. At 303, two 4-pixel sashes
// leave 295: 295 / 3 is 98 rest 1, 296 / 3 is 98 rest 2, 297 / 3 is 99. At 8 the sashes take
// everything, and at 4 the space would be negative, so the lengths stop at 0.
TEST_F(GridSplitterLayoutTest, RemaindersCarryFromChildToChild)
{
    struct Case {
        int length;
        std::vector<int> expected;
    } cases[] = {{302, {98, 98, 98}}, {303, {98, 98, 99}}, {8, {0, 0, 0}}, {4, {0, 0, 0}}, {0, {0, 0, 0}}};
    add(root, a);
    add(root, b);
    add(root, c);
    for (const Case& item : cases) {
        layout.layout(item.length, 50);
        EXPECT_EQ(sizesOf(root), item.expected) << item.length;
    }
    // The table ends with length 0, so the row needs a new layout before positions are checked.
    // Each child starts 4 pixels after the one before: 98 + 4 = 102, then 102 + 98 + 4 = 204.
    layout.layout(303, 50);
    EXPECT_EQ(b.rect, wxRect(102, 0, 98, 50));
    EXPECT_EQ(c.rect, wxRect(204, 0, 99, 50));
}

// Three weights of INT_MAX add up to more than an int holds, yet must still give equal shares.
// With INT_MAX, 1, 0 the first share is just under 294 and rounds down to 293; the carried
// remainder gives the second child its 1.
TEST_F(GridSplitterLayoutTest, WeightsFromFilesNeverGiveNegativeOrHugeLengths)
{
    struct Case {
        std::vector<int> weights;
        std::vector<int> expected;
    } cases[] = {
        {{0, 0, 0}, {98, 98, 98}},             // no weight at all: equal shares
        {{-5, -1, -7}, {98, 98, 98}},          // negative sum: equal shares
        {{-5, 1, 1}, {0, 147, 147}},           // a negative weight counts as 0
        {{INT_MAX, INT_MAX, INT_MAX}, {98, 98, 98}},
        {{INT_MAX, 1, 0}, {293, 1, 0}},
    };
    // A braced list is evaluated left to right, so leaves[i] is also the i-th child of the root.
    eGridSplitterNode* leaves[] = {add(root, a), add(root, b), add(root, c)};
    for (const Case& item : cases) {
        for (int i = 0; i < 3; ++i)
            leaves[i]->weight = item.weights[size_t(i)];
        layout.layout(302, 40);
        EXPECT_EQ(sizesOf(root), item.expected);
    }
}

// 302 pixels less two sashes leave 294 to share.
TEST_F(GridSplitterLayoutTest, EveryPaneKeepsItsOwnMinimumWhileTheRowHasRoomForAll)
{
    // When all minimums fit, a pane whose share is too small is held at its minimum and the others
    // divide what is left, until none falls short. For weights 1, 3, 6 and minimums 100, 85, 0:
    // the first share is 29, so it is held at 100; of the remaining 194 the second would get 64,
    // so it is held at 85; the third takes 109.
    struct Case {
        const char* name;
        std::vector<int> weights;
        std::vector<int> minimums;
        std::vector<int> expected;
    } cases[] = {
        {"a new pane's weight far above its neighbours'", {1, 3, 200}, {60, 60, 0}, {60, 60, 174}},
        {"the middle one held, the others share the rest", {1, 1, 1}, {0, 200, 0}, {47, 200, 47}},
        {"pinning one leaves another below its minimum", {1, 3, 6}, {100, 85, 0}, {100, 85, 109}},
        {"equal shares when no weight is left", {0, 0, 0}, {0, 0, 150}, {72, 72, 150}},
        {"minimums that fit leave the weights alone", {1, 1, 1}, {90, 90, 90}, {98, 98, 98}},
        // Not room for every minimum: half an equal share (49) each, then the rest by weight.
        {"minimums above the row: among equal weights the smaller first", {1, 1, 1}, {200, 200, 100},
         {145, 49, 100}},
        {"minimums above the row: the heavier first", {5, 1, 3}, {20, 200, 300}, {49, 49, 196}},
        {"minimums above the row: no minimum still half a share", {1, 1, 1}, {0, 300, 300}, {49, 196, 49}},
        {"minimums above the row: two kept, the widest takes the rest", {1, 1, 1}, {60, 500, 90}, {60, 144, 90}},
    };
    eTestPane* panes[] = {&a, &b, &c};
    eGridSplitterNode* leaves[] = {add(root, a), add(root, b), add(root, c)};
    // When the minimums do not fit, 49 each leaves 147 pixels to raise panes towards their
    // minimums. Weights 5, 1, 3 with minimums 20, 200, 300: the first already has more than 20, so
    // the third, next by weight, takes all 147 and reaches 196. Equal weights with 60, 500, 90:
    // the outer panes get their missing 11 and 41 first, and the middle one ends at 49 + 95 = 144.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        for (int i = 0; i < 3; ++i) {
            leaves[i]->weight = item.weights[size_t(i)];
            panes[i]->minimum = wxSize(item.minimums[size_t(i)], 10);
        }
        layout.layout(302, 40);
        EXPECT_EQ(sizesOf(root), item.expected);
        int sum = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(panes[i]->rect.width, item.expected[size_t(i)]);
            sum += panes[i]->rect.width;
        }
        EXPECT_EQ(sum, 294);
        // GetRight() is the last pixel inside the rect, so 301 means the row of 302 is filled with
        // no gap or overhang.
        EXPECT_EQ(c.rect.GetRight(), 301);
    }
}

// The row has to treat the nested column as one child whose minimum comes from the panes inside
// it; otherwise b would be squeezed below 150.
TEST_F(GridSplitterLayoutTest, AColumnIsAsWideAsItsWidestPanesMinimumAndAsTallAsTheirSum)
{
    add(root, a)->weight = 3;
    eGridSplitterNode* column = layout.appendChild(root, 100);
    column->weight = 1;
    column->horizontal = false;
    add(column, b)->weight = 10;
    add(column, c)->weight = 1;
    b.minimum = wxSize(150, 20);
    c.minimum = wxSize(40, 120);
    layout.layout(302, 300);
    // 298 wide: the column's quarter (74) is below b's 150.
    EXPECT_EQ(a.rect.width, 148);
    EXPECT_EQ(b.rect, wxRect(152, 0, 150, 176));
    // 296 high: c's eleventh (26) is below its 120.
    EXPECT_EQ(c.rect, wxRect(152, 180, 150, 120));

    // A sash drag keeps the pane's own minimum, which is above the splitter's 20.
    ASSERT_TRUE(layout.hitTest(layout.dragRecord, 160, 177));
    // The hit names the child before the sash, so the lengths passed to clampSashSize() here are
    // heights of b.
    ASSERT_EQ(layout.dragRecord.node, column->children[0]);
    EXPECT_EQ(layout.clampSashSize(290), 300 - 4 - 120);
    EXPECT_EQ(layout.clampSashSize(0), 20);
    // This second hit overwrites the record. The sash after a covers x 148 to 151, and a may grow
    // only until the column is down to b's 150.
    ASSERT_TRUE(layout.hitTest(layout.dragRecord, 149, 50));
    EXPECT_EQ(layout.clampSashSize(290), 298 - 150);
}

TEST_F(GridSplitterLayoutTest, MoveOntoRightHalfKeepsOrderOntoBottomHalfSplits)
{
    eGridSplitterNode* leafA = add(root, a);
    eGridSplitterNode* leafB = add(root, b);
    layout.movePane(leafB, leafA, dropRight);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->window, &a);
    EXPECT_EQ(root->children[1]->window, &b);
    EXPECT_EQ(root->children[1]->parent, root);

    // Both leaves are read from the tree again, because a pane need not stay in the same node
    // after a move, as the next move shows.
    leafA = root->children[0];
    leafB = root->children[1];
    layout.movePane(leafB, leafA, dropBottom);
    ASSERT_EQ(root->children.size(), 1u);
    eGridSplitterNode* column = root->children[0];
    // The target's node becomes the column in place and pane a goes into a child of it. A leaf
    // pointer kept across a move may therefore stand for a list afterwards.
    EXPECT_EQ(column, leafA);
    EXPECT_FALSE(column->horizontal);
    EXPECT_EQ(column->window, nullptr);
    ASSERT_EQ(column->children.size(), 2u);
    EXPECT_EQ(column->children[0]->window, &a);
    EXPECT_EQ(column->children[1]->window, &b);
    EXPECT_EQ(column->children[0]->parent, column);
    EXPECT_EQ(column->children[1]->parent, column);
}

// A caption drag may outlive its nodes: the pane closed, or another desktop became active.
TEST_F(GridSplitterLayoutTest, MoveIgnoresNodesOutsideTheActiveTree)
{
    eGridSplitterNode* leafA = add(root, a);
    add(root, b);
    eGridSplitterDesktop* second = layout.addEmptyDesktop(1, "Second");
    layout.activateDesktop(1);
    eGridSplitterNode* leafC = add(second, c);
    add(second, d);

    layout.movePane(leafA, leafC, dropRight);  // leafA lives on the inactive desktop
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->window, &a);
    EXPECT_EQ(root->children[0]->parent, root);
    ASSERT_EQ(second->children.size(), 2u);
    EXPECT_EQ(second->children[0]->window, &c);
    EXPECT_EQ(second->children[1]->window, &d);

    layout.movePane(leafC, leafA, dropRight);  // the target is on the inactive desktop
    ASSERT_EQ(second->children.size(), 2u);
    EXPECT_EQ(second->children[0], leafC);
    ASSERT_EQ(root->children.size(), 2u);

    // A leaf taken out of the tree (its pane closed) does not come back.
    eGridSplitterNode* leafD = second->children[1];
    // Removal only detaches the leaf. It stays allocated with a null parent, so movePane() can
    // still be handed it and has to leave the tree unchanged.
    layout.removeNode(leafD, nullptr);
    layout.movePane(leafD, leafC, dropRight);
    ASSERT_EQ(second->children.size(), 1u);
    EXPECT_EQ(second->children[0]->window, &c);
    EXPECT_EQ(leafD->parent, nullptr);
    delete leafD;
}

TEST_F(GridSplitterLayoutTest, RemovingFromATwoPaneListGivesTheTrackedLeafAsTheList)
{
    add(root, c);
    eGridSplitterNode* column = layout.appendChild(root, 200);
    column->horizontal = false;
    eGridSplitterNode* leafA = add(column, a);
    eGridSplitterNode* leafB = add(column, b);
    // The second argument is a node the caller wants to keep following. With b gone the column
    // takes over pane a itself, so the call returns the column, and leafA must not be used any
    // more.
    eGridSplitterNode* tracked = layout.removeNode(leafB, leafA);
    EXPECT_EQ(tracked, column);
    EXPECT_EQ(column->window, &a);
    EXPECT_TRUE(column->children.empty());
    EXPECT_EQ(leafB->parent, nullptr);
    delete leafB;

    // The last panes go: an empty root.
    EXPECT_EQ(layout.removeNode(column, nullptr), nullptr);
    delete column;
    // Unlike the nested column, the root keeps its single child and does not take over that
    // child's pane.
    ASSERT_EQ(root->children.size(), 1u);
    eGridSplitterNode* last = root->children[0];
    layout.removeNode(last, nullptr);
    delete last;
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(root->window, nullptr);
    EXPECT_STREQ(root->kindName(), "empty");
}

TEST_F(GridSplitterLayoutTest, RemovingTheOnlyPaneLeavesAnEmptyRoot)
{
    eGridSplitterNode* leaf = add(root, a);
    EXPECT_EQ(layout.removeNode(leaf, nullptr), nullptr);
    delete leaf;
    EXPECT_TRUE(root->children.empty());
    EXPECT_STREQ(root->kindName(), "empty");
}

TEST_F(GridSplitterLayoutTest, DropZonesAndHitKinds)
{
    eGridSplitterNode* leafA = add(root, a);
    // No direction is set on this list; appended under a row it stacks its children, as the rects
    // below show.
    eGridSplitterNode* column = layout.appendChild(root, 200);
    add(column, b);
    add(column, c);
    layout.layout(404, 304); // a: (0,0,200,304); b: (204,0,200,150); c: (204,154,200,150)
    ASSERT_EQ(a.rect, wxRect(0, 0, 200, 304));
    ASSERT_EQ(c.rect, wxRect(204, 154, 200, 150));

    struct Case {
        int x, y;
        int zone;
        eDockPane* target;
    } cases[] = {
        {100, 152, dropTop, &a},    // the centre
        {10, 152, dropLeft, &a},    {190, 152, dropRight, &a},
        {100, 290, dropBottom, &a}, {100, 20, dropTop, &a},
        {304, 229, dropTop, &c},    {304, 300, dropBottom, &c},
        {304, 160, dropTop, &c},    // c's caption strip, c not dragged
        {210, 5, dropNone, &b},     // the dragged pane's own caption strip
    };
    // The drop test learns from dragRecord.node which pane is being dragged. That is why b's
    // caption strip gives dropNone while c's gives dropTop.
    layout.dragRecord.node = findNodeIn(root, &b);
    for (const Case& item : cases) {
        eGridSplitterDrop drop;
        ASSERT_TRUE(layout.startDropHitTest(drop, item.x, item.y)) << item.x << "," << item.y;
        EXPECT_EQ(drop.zone, item.zone) << item.x << "," << item.y;
        EXPECT_EQ(drop.target->window, item.target) << item.x << "," << item.y;
    }
    // The drop rectangle is the part the pane would take: the left 100 of a's 200 pixels, at full
    // height.
    eGridSplitterDrop left;
    layout.startDropHitTest(left, 10, 152);
    EXPECT_EQ(wxRect(left.x, left.y, left.width, left.height), wxRect(0, 0, 100, 304));
    eGridSplitterDrop outside;
    EXPECT_FALSE(layout.startDropHitTest(outside, 500, 10));
    EXPECT_EQ(outside.zone, dropNone);

    // A sash hit carries the child before it and the pointer's coordinate along the split.
    // Captions are 16 pixels high, so y 15 hits and 16 does not. The sash under b covers y 150 to
    // 153, so 154 is already c's caption.
    struct HitCase {
        int x, y;
        int kind;
        eGridSplitterNode* node;
        int offset;
    } hits[] = {
        {201, 100, hitSashX, leafA, 201},
        {300, 151, hitSashY, column->children[0], 151},
        {50, 15, hitCaption, leafA, 0},
        {250, 154, hitCaption, column->children[1], 0},
        {50, 16, hitNone, nullptr, 0},
    };
    for (const HitCase& item : hits) {
        eGridSplitterHit hit;
        EXPECT_EQ(layout.hitTest(hit, item.x, item.y), item.kind != hitNone);
        EXPECT_EQ(hit.kind, item.kind) << item.x << "," << item.y;
        EXPECT_EQ(hit.node, item.node);
        EXPECT_EQ(hit.offset, item.offset);
    }
    eGridSplitterHit sash;
    layout.hitTest(sash, 300, 152);
    EXPECT_EQ(sash.y, 0);
    eGridSplitterHit caption;
    layout.hitTest(caption, 250, 160);
    // A caption hit gives the pane's top left corner, not the pointer's position.
    EXPECT_EQ(caption.x, 204);
    EXPECT_EQ(caption.y, 154);
}

// Only the dragged child and those after the sash change; a keeps its 100 throughout. The new
// sizes become the weights, so a later resize keeps the proportions the user dragged.
TEST_F(GridSplitterLayoutTest, SashDragKeepsTheMinimumAndTurnsSizesIntoWeights)
{
    add(root, a);
    add(root, b);
    add(root, c);
    add(root, d);
    layout.layout(412, 100); // 100 each
    ASSERT_EQ(sizesOf(root), (std::vector<int>{100, 100, 100, 100}));
    ASSERT_TRUE(layout.hitTest(layout.dragRecord, 206, 50)); // sash after b
    ASSERT_EQ(layout.dragRecord.node, root->children[1]);
    EXPECT_EQ(layout.clampSashSize(1000), 100 + 100 + 100 - 40); // c, d keep 20
    EXPECT_EQ(layout.clampSashSize(0), 20);

    layout.applySashDrag(layout.clampSashSize(1000));
    EXPECT_EQ(sizesOf(root), (std::vector<int>{100, 260, 20, 20}));
    for (const eGridSplitterNode* child : root->children)
        EXPECT_EQ(child->weight, child->size);
    // The same record serves a second move, as in a drag that goes back. The 200 pixels b gives up
    // return to c and d, which then hold 240 together.
    layout.applySashDrag(layout.clampSashSize(60));
    EXPECT_EQ(root->children[0]->size, 100);
    EXPECT_EQ(root->children[1]->size, 60);
    EXPECT_EQ(root->children[2]->size + root->children[3]->size, 240);
    layout.layout(812, 100); // proportions kept
    EXPECT_EQ(sizesOf(root), (std::vector<int>{200, 120, 240, 240}));

    // Minimums that do not fit: nothing fits.
    layout.layout(60, 100);
    // Four minimums of 20 need 80 pixels, but 60 less three sashes leaves 48. The clamp answers
    // -1, which callers must check before applying a length.
    ASSERT_TRUE(layout.hitTest(layout.dragRecord, root->children[0]->size + 1, 50));
    EXPECT_EQ(layout.clampSashSize(10), -1);
}

TEST_F(GridSplitterLayoutTest, InsertBesideDividesByTheSplittersWindowCount)
{
    eGridSplitterNode* leafA = add(root, a);
    add(root, b);
    add(root, c);
    windowCount = 2;
    eGridSplitterNode* leafD = layout.createPaneNode(&d, 200);
    ASSERT_TRUE(layout.insertPane(leafA, dropLeft, leafD));
    EXPECT_EQ(root->children[0], leafD);
    // The 3 is the sum of the sibling weights, not the number of siblings. The next insertion
    // shows it: 1 + 1 + 1 + 2 gives 5 although there are only four.
    EXPECT_EQ(leafD->weight, 2); // ceil(3 / 2)
    windowCount = 0;
    eGridSplitterNode* leafE = layout.createPaneNode(&d, 200);
    // A refused insertion leaves the node with the caller, so the same leafE can be used again
    // below.
    EXPECT_FALSE(layout.insertPane(leafA, dropNone, leafE));
    ASSERT_TRUE(layout.insertPane(leafA, dropRight, leafE)); // no window: counts as one
    EXPECT_EQ(leafE->weight, 5);
    EXPECT_EQ(root->children[2], leafE);
}

TEST_F(GridSplitterLayoutTest, CopySharesPanesNormalizeCollapsesAndCloseDestroysOnlyUnshared)
{
    eGridSplitterNode* leafA = add(root, a);
    eGridSplitterNode* list = layout.appendChild(root, 200);
    list->weight = 7;
    eGridSplitterNode* inner = layout.appendChild(list, 200);
    add(inner, b)->settings["zoom"] = "2";
    leafA->settings["zoom"] = "1";
    // The two nested lists hold a single pane, so b's leaf moves up into the root. It takes the
    // weight 7 of the outermost list, which keeps its share of the row unchanged.
    root->normalize();
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[1]->window, &b);
    EXPECT_EQ(root->children[1]->weight, 7);
    EXPECT_EQ(root->children[1]->parent, root);

    eGridSplitterDesktop* copy = layout.duplicateDesktop(0, "Copy");
    ASSERT_EQ(layout.desktops.size(), 2u);
    std::vector<eDockPane*> windows;
    copy->collectWindows(windows);
    EXPECT_EQ(windows, (std::vector<eDockPane*>{&a, &b}));
    // A copy takes over weights and pane pointers but not the settings, although the original leaf
    // has a zoom.
    EXPECT_TRUE(copy->children[0]->settings.empty());
    EXPECT_EQ(copy->children[1]->weight, 7);

    // Pane c is only on the copy, so closing that desktop destroys it, while a and b survive
    // through desktop 0. Once both desktops are gone, each of them is destroyed exactly once.
    layout.insertPaneAt(copy, &c, 200);
    layout.closeDesktop(1);
    EXPECT_EQ(a.destroyed + b.destroyed, 0);
    EXPECT_EQ(c.destroyed, 1);
    layout.removeAllDesktops();
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(layout.activeRoot, nullptr);
    EXPECT_EQ(layout.activeIndex, -1);
}

TEST_F(GridSplitterLayoutTest, ColumnQuery)
{
    eGridSplitterNode* column = layout.appendChild(root, 100);
    add(column, a, 50);
    add(column, b, 50);
    int col = 0, row = 0;
    // No layout() has run, so the query works from the lengths given on insertion. Height 200 is
    // below both panes, giving row 2, the place after the last one.
    EXPECT_TRUE(layout.columnAt(20, 200, col, row));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 2);
    // The point lies within the stacked panes, so there is no free place and col is reset to -1.
    EXPECT_FALSE(layout.columnAt(20, 100, col, row));
    EXPECT_EQ(col, -1);
    // Beyond the last column, the answer is a new column, starting at row 0.
    EXPECT_TRUE(layout.columnAt(200, 10, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 0);
}

} // namespace

#include "support/trace_capture.h"

namespace {

TEST(GridSplitterDump, KindsWeightsSizesAndPanes)
{
    eGridSplitterLayout layout;
    eGridSplitterDesktop* root = layout.addEmptyDesktop(0, "D");
    layout.activateDesktop(0);
    eTestPane a("Table", "Engine/Speed");
    layout.insertPaneAt(root, &a, 200)->weight = 3;
    layout.appendChild(root, 50);
    // One sash leaves 96 pixels, split 3 to 1 into the 72 and 24 expected in the dump.
    layout.layout(100, 40);
    eTraceCapture trace;
    layout.dumpActive();
    const std::string& text = trace.text();
    EXPECT_NE(text.find("============================\nx-list p=1  w=100:\n    window p=3  w=72:  window: Table  "
                        "Engine/Speed\n    empty p=1  w=24:\n============================\n"),
              std::string::npos)
        << text;
}

} // namespace
