// Boxes, selection marks and hit areas of controls made in the shipped definition's records,
// measured by a display of fixed metrics: every letter 10 pixels wide, font f 2f + 10 high,
// texture id t (t + 1) x 2(t + 1) pixels.
#include "control_geometry_fixture.h"

#include <map>
#include <string>

namespace {

using ControlGeometry = ControlRecords;

// Boxes are compared as text, "x y width height", so a failed check prints all four numbers at
// once.
std::string box(const eControlBox& b) { return controlBoxText(b); }

// Each row becomes a record of its type, and three answers are checked for it: the one bounding
// box, the list of selection marks and the list of hit areas. The three often differ, so a change
// to one of them must not be assumed to carry over to the others.
TEST_F(ControlGeometry, BoxesByType)
{
    // The offset in the page where the next record goes. make() moves it past each record, so the
    // rows lie one after another and none overwrites an earlier one.
    int32_t o = 0;
    const struct {
        const char* what;
        int type;
        // Members not named here keep what initControl() put in the record. A name the type lacks
        // fails the assertion inside set(), which returns from set() alone, so the row is still
        // measured without that member.
        std::map<std::string, int32_t> members;
        // A negative extent is turned round: posX 100 with width -50 gives x 50 and width 50. A
        // scaled image multiplies the texture's size: id 9 is 10 x 20, at 150 % 15 x 30. A channel
        // list adds up its active columns, 50 + 70 = 120, and its rows, 4 of font 3's 16 = 64.
        const char* bounds;
        // Several boxes are joined by ";" in the order they are returned, so a changed order fails
        // too. An empty string means no box at all, unlike "0 0 0 0", which is one box of no size:
        // type 0 has no marks, type 6 has one empty mark. Rotated tyres swap w and h to 30 x 60,
        // so the next column starts at 30 + 5 = 35 and the next row at 60 + 7 = 67.
        const char* marks;
        // Lines are widened by 10 on every side to be easier to hit: bounds "50 100 50 20" become
        // "40 90 70 40". With style 1 or 3 it is the 2 pixel thick mark that is widened, so a 50 x
        // 2 mark gives 70 x 22. Rpm bar 3 is hit in four boxes along its arc, not in its whole
        // bounds.
        const char* hit;
    } cases[] = {
        {"base", 0, {}, "0 0 0 0", "", ""},
        {"group", 1, {{"posX", 5}, {"posY", 6}, {"width", 70}, {"height", 80}}, "5 6 70 80", "5 6 70 80", "5 6 70 80"},
        {"rectangle", 2, {{"posX", 10}, {"posY", 20}, {"width", 30}, {"height", 40}}, "10 20 30 40", "10 20 30 40",
         "10 20 30 40"},
        {"line of negative width", 3, {{"posX", 100}, {"posY", 100}, {"width", -50}, {"height", 20}}, "50 100 50 20",
         "100 100 2 20", "40 90 70 40"},
        {"line of style 1", 3, {{"posX", 100}, {"posY", 100}, {"width", 50}, {"height", 20}, {"style", 1}},
         "100 100 50 20", "100 100 50 2", "90 90 70 22"},
        {"line of style 3", 3, {{"posX", 100}, {"posY", 100}, {"width", 50}, {"height", -20}, {"style", 3}},
         "100 80 50 20", "100 80 2 20", "90 70 22 40"},
        {"circle", 4, {{"posX", 100}, {"posY", 100}, {"radius", 30}}, "70 70 60 60", "70 70 60 60", "70 70 60 60"},
        {"image at 150 %", 5, {{"posX", 1}, {"posY", 2}, {"texture", 9}, {"scale", 150}}, "1 2 15 30", "1 2 15 30",
         "1 2 15 30"},
        {"value settings", 6, {{"posX", 10}}, "0 0 0 0", "0 0 0 0", ""},
        {"gauge", 7, {{"posX", 10}, {"posY", 10}, {"radius", 40}}, "10 10 80 80", "10 10 80 80", "10 10 80 80"},
        {"classic gauge", 8, {{"posX", 10}, {"posY", 10}, {"radius", 41}}, "10 10 82 82", "10 10 82 82", "10 10 82 82"},
        {"bar, styled, upright", 9, {{"posX", 100}, {"posY", 100}, {"barStyle", 1}, {"barType", 1}, {"length", 200}, {"width", 21}},
         "80 85 71 235", "80 85 71 235", "80 85 71 235"},
        {"bar, styled", 9, {{"posX", 100}, {"posY", 100}, {"barStyle", 1}, {"barType", 0}, {"length", 200}, {"width", 20}},
         "100 100 235 71", "100 100 235 71", "100 100 235 71"},
        {"bar, plain, upright", 9, {{"posX", 1}, {"posY", 2}, {"barStyle", 0}, {"barType", 1}, {"length", 200}, {"width", 20}},
         "1 2 20 200", "1 2 20 200", "1 2 20 200"},
        {"bar, plain", 9, {{"posX", 1}, {"posY", 2}, {"barStyle", 0}, {"barType", 2}, {"length", 200}, {"width", 20}},
         "1 2 200 20", "1 2 200 20", "1 2 200 20"},
        {"rpm bar 0", 10, {{"posX", 0}, {"posY", 0}, {"type", 0}}, "0 0 800 200", "0 0 800 200", "0 0 800 200"},
        {"rpm bar 1, h 20", 10, {{"posX", 3}, {"posY", 4}, {"type", 1}, {"w", 500}, {"h", 20}}, "3 4 500 30",
         "3 4 500 20", "3 4 500 30"},
        {"rpm bar 2", 10, {{"posX", 3}, {"posY", 4}, {"type", 2}}, "3 4 444 412", "3 4 444 412", "3 4 444 412"},
        {"rpm bar 3", 10, {{"posX", 0}, {"posY", 0}, {"type", 3}}, "0 0 520 390", "0 0 520 390",
         "210 11 300 80;130 91 260 100;80 190 190 100;40 290 80 80"},
        {"timer", 12, {{"posX", 7}, {"posY", 8}, {"font", 4}}, "7 8 80 18", "7 8 80 18", "7 8 80 18"},
        {"tyres, style 0 at 50 %", 13, {{"posX", 10}, {"posY", 20}, {"style", 0}, {"scale", 50}}, "10 20 254 328",
         "10 20 125 64;10 125 125 64", "10 20 125 64;10 125 125 64"},
        {"tyres, rotated", 13,
         {{"posX", 0}, {"posY", 0}, {"style", 1}, {"rotate", 1}, {"w", 60}, {"h", 30}, {"spacingX", 5}, {"spacingY", 7}},
         "0 0 254 328", "0 0 30 60;35 0 30 60;0 67 30 60;35 67 30 60", "0 0 30 60;35 0 30 60;0 67 30 60;35 67 30 60"},
        {"colour strip at 50 %", 14, {{"posX", 1}, {"posY", 1}, {"scale", 50}}, "1 1 64 64", "1 1 16 128", "1 1 16 128"},
        {"message box", 15, {{"posX", 1}, {"posY", 1}}, "1 1 400 180", "1 1 400 180", "1 1 400 180"},
        {"g-force", 16, {{"posX", 1}, {"posY", 1}, {"size", 50}}, "1 1 100 100", "1 1 100 100", "1 1 100 100"},
        {"indicator", 17, {{"posX", 1}, {"posY", 1}, {"width", 60}, {"height", 20}}, "1 1 60 20", "1 1 60 20",
         "1 1 60 20"},
        {"gear, font 10", 18, {{"posX", 10}, {"posY", 20}, {"font", 10}}, "10 82 96 96", "10 82 96 96", "10 82 96 96"},
        {"gear, font 11", 18, {{"posX", 10}, {"posY", 20}, {"font", 11}}, "10 84 128 120", "10 84 128 120",
         "10 84 128 120"},
        // Font 5 is 20 high: 16 (offset 1) for the box, 12 (offset 4) for the marks.
        {"gear, font 5", 18, {{"posX", 10}, {"posY", 20}, {"font", 5}}, "10 21 10 16", "10 24 10 12", "10 21 10 16"},
        {"table", 19, {{"posX", 0}, {"posY", 0}}, "0 0 800 480", "0 0 800 480", "0 0 800 480"},
        {"delta graph", 20, {{"posX", 2}, {"posY", 3}, {"width", 300}, {"height", 90}}, "2 3 300 90", "2 3 300 90",
         "2 3 300 90"},
        {"channel list, two columns", 21,
         {{"posX", 0}, {"posY", 0}, {"indexActive", 1}, {"indexWidth", 50}, {"descActive", 0}, {"oneActive", 1},
          {"oneWidth", 70}, {"twoActive", 0}, {"threeActive", 0}, {"font", 3}, {"rowCount", 4}},
         "0 0 120 64", "0 0 120 64", "0 0 120 64"},
        {"lap list", 22, {{"posX", 0}, {"posY", 0}}, "0 0 800 480", "0 0 800 480", "0 0 800 480"},
    };
    for (const auto& c : cases) {
        const eControlRecord r = make(o, c.type, c.members);
        std::string marks, hits;
        // The separator goes in only once something has been written, so an empty list stays ""
        // and a single box has no trailing ";".
        for (const eControlBox& b : getSelectionBoxes(r))
            marks += (marks.empty() ? "" : ";") + box(b);
        for (const eControlBox& b : getHitBoxes(r))
            hits += (hits.empty() ? "" : ";") + box(b);
        // EXPECT rather than ASSERT, so one wrong row does not hide the results of the rows after
        // it.
        EXPECT_EQ(box(getControlBounds(r)), c.bounds) << c.what;
        EXPECT_EQ(marks, c.marks) << c.what;
        EXPECT_EQ(hits, c.hit) << c.what;
    }
}

// The size of a text control, type 11, is worked out from its label, its channel's value and unit,
// and the minimum widths set in the record.
TEST_F(ControlGeometry, TextExtents)
{
    int32_t o = 0;
    const struct {
        const char* what;
        // In these rows channel 2 adds nothing to the label, while channel 5 puts a value before
        // it. textWidth is a lower limit and not a clip: a 30 wide label with textWidth 50
        // measures 50, but a 40 wide one with textWidth 20 stays 40. variableWidth widens the
        // value's field in the same way, here to 60, before the space and the label are added.
        std::map<std::string, int32_t> members;
        const char* text;
        // On one line the widths add up and the height is the font's. On two lines the heights add
        // up instead, 18 + 14 = 32, and the width is that of the wider line, here the label's 30.
        int32_t width, height;
    } cases[] = {
        // Font 4: 18 high; every letter 10 wide.
        {"text only", {{"font", 4}, {"variableChannel", 2}}, "abc", 30, 18},
        {"text narrower than textWidth", {{"font", 4}, {"variableChannel", 2}, {"textWidth", 50}}, "abc", 50, 18},
        {"text wider than textWidth", {{"font", 4}, {"variableChannel", 2}, {"textWidth", 20}}, "abcd", 40, 18},
        // Value "0.00": 10 + 10 x 3; unit "km/h" 40 and a space; a space; the label 30.
        {"value with unit", {{"font", 4}, {"variableChannel", 5}, {"decimalPlaces", 2}, {"displayUnit", 1}}, "abc",
         40 + 40 + 10 + 10 + 30, 18},
        {"value without unit, wider field", {{"font", 4}, {"variableChannel", 5}, {"decimalPlaces", 0}, {"displayUnit", 0},
          {"variableWidth", 60}}, "abc", 60 + 10 + 30, 18},
        // Two lines in font 4 over font 2 (14 high): the wider line.
        {"two lines", {{"font", 4}, {"variableChannel", 5}, {"decimalPlaces", 0}, {"displayUnit", 0}, {"twoLines", 1},
          {"secondFont", 2}}, "abc", 30, 32},
    };
    for (const auto& c : cases) {
        // make() writes the label's length byte and letters before it asks for the record's size,
        // so the size is taken with the label in place.
        const eControlRecord r = make(o, 11, c.members, c.text);
        const eTextExtent e = getTextExtent(r);
        EXPECT_EQ(e.width, c.width) << c.what;
        EXPECT_EQ(e.height, c.height) << c.what;
        // No row sets posX or posY, so 100 100 is the position a new text control starts with. The
        // bounds must be that position with exactly the extent measured above.
        EXPECT_EQ(box(getControlBounds(r)), "100 100 " + std::to_string(c.width) + " " + std::to_string(c.height))
            << c.what;
    }
}

// Hit testing over a whole page: which node of the tree answers a click, depending on whether a
// group is open, on the edges of a box and on the order of overlapping controls.
TEST_F(ControlGeometry, EdgesGroupsAndOverlaps)
{
    int32_t o = 0;
    eControlNodeTree tree;
    // A group at (0, 0) 200 x 200 holding a rectangle, then two overlapping rectangles.
    make(o, 1, {{"posX", 0}, {"posY", 0}, {"width", 200}, {"height", 200}, {"count", 1}});
    // The group's count of 1 takes just this next record as its child; the two rectangles after it
    // become the group's siblings.
    make(o, 2, {{"posX", 10}, {"posY", 10}, {"width", 20}, {"height", 20}});
    make(o, 2, {{"posX", 300}, {"posY", 300}, {"width", 100}, {"height", 100}});
    // Covers 350 to 449 both ways, the one before it 300 to 399, so they share 350 to 399.
    make(o, 2, {{"posX", 350}, {"posY", 350}, {"width", 100}, {"height", 100}});
    // The last rectangle (22 bytes) ends the page.
    pages().setLastControlFlag(o - 22);
    // The nodes are read from the page's records starting at offset 0, so the last control must
    // already be flagged by now.
    buildControlNodes(pages(), 0, tree);
    // ASSERT here and on the pointers below, because the lines that follow dereference them.
    ASSERT_EQ(tree.nodes.size(), 4u);
    const eDashboardControlNode* group = tree.first();
    const eDashboardControlNode* child = group->firstChild;
    ASSERT_NE(child, nullptr);
    const eDashboardControlNode* first = group->next;
    ASSERT_NE(first, nullptr);
    const eDashboardControlNode* second = first->next;
    ASSERT_NE(second, nullptr);
    // Proves that the child was not also linked among the siblings: the top level is the group and
    // two rectangles.
    EXPECT_EQ(second->next, nullptr);

    const struct {
        const char* what;
        bool open;
        int32_t x, y;
        // The exact node expected, not just whether something was hit. A closed group answers for
        // its whole box, even over its child; an open one answers only through its child, and its
        // empty area gives nullptr. Left and top edges belong to a box, right and bottom ones do
        // not: x 300 to 399 hits, 400 misses. At 375, 375 both rectangles match and the later one
        // wins.
        const eDashboardControlNode* hit;
    } cases[] = {
        {"closed group: its empty area", false, 100, 100, group},
        {"closed group: over its child", false, 15, 15, group},
        {"open group: its empty area", true, 100, 100, nullptr},
        {"open group: its child", true, 15, 15, child},
        {"left and top edges inside", false, 300, 300, first},
        {"right edge outside", false, 400, 310, nullptr},
        {"bottom edge outside", false, 310, 400, nullptr},
        {"last column inside", false, 399, 310, first},
        {"the later of two overlapping", false, 375, 375, second},
        {"the later one alone", false, 449, 449, second},
        {"left of everything", false, -1, 10, nullptr},
    };
    for (const auto& c : cases) {
        // The node refers to the page's own bytes, so changing the isOpen byte there takes effect
        // without building the tree again. The record's distance from the start of the page plus
        // the member's offset in the layout finds that byte. It is written for every row, so no
        // row depends on the state the previous one left.
        pages().area()[group->record.data - pages().area() + g_controlLayout[eControlAttribute::Group_isOpen].value] =
            c.open ? 1 : 0;
        EXPECT_EQ(hitTestControls(tree.first(), c.x, c.y), c.hit) << c.what;
    }
}

// A click at the edges of each type's hit areas, one control at a time.
TEST_F(ControlGeometry, ClicksByType)
{
    int32_t o = 0;
    const struct {
        const char* what;
        int type;
        std::map<std::string, int32_t> members;
        const char* text;
        // Points are chosen on either side of an edge, the last pixel being position + size - 1.
        // The closed group ends at 5 + 70 - 1 = 74, so 75 misses. The line's area starts at 40 and
        // is 70 wide, so 109 is its last column and 110 misses. The gear's box starts one pixel
        // below its posY of 20, so 20 misses and 21 hits.
        int32_t x, y;
        // The hit areas decide, not the bounds. The colour strip is hit at y 128 although its
        // bounds end at 64, and rpm bar 3 is missed at 100, 50 although its bounds contain that
        // point.
        bool hit;
    } cases[] = {
        {"closed group, last pixel", 1, {{"posX", 5}, {"posY", 6}, {"width", 70}, {"height", 80}}, nullptr, 74, 85, true},
        {"closed group, right edge", 1, {{"posX", 5}, {"posY", 6}, {"width", 70}, {"height", 80}}, nullptr, 75, 85, false},
        {"line, 10 left and above", 3, {{"posX", 100}, {"posY", 100}, {"width", -50}, {"height", 20}}, nullptr, 40, 90, true},
        {"line, 11 left", 3, {{"posX", 100}, {"posY", 100}, {"width", -50}, {"height", 20}}, nullptr, 39, 100, false},
        {"line, 10 right", 3, {{"posX", 100}, {"posY", 100}, {"width", -50}, {"height", 20}}, nullptr, 110, 100, false},
        {"line of style 1, 11 below", 3, {{"posX", 100}, {"posY", 100}, {"width", 50}, {"height", 20}, {"style", 1}},
         nullptr, 100, 111, true},
        {"line of style 1, 12 below", 3, {{"posX", 100}, {"posY", 100}, {"width", 50}, {"height", 20}, {"style", 1}},
         nullptr, 100, 112, false},
        {"image at 150 %, last pixel", 5, {{"posX", 1}, {"posY", 2}, {"texture", 9}, {"scale", 150}}, nullptr, 15, 31, true},
        {"image at 150 %, right edge", 5, {{"posX", 1}, {"posY", 2}, {"texture", 9}, {"scale", 150}}, nullptr, 16, 31, false},
        {"value settings", 6, {{"posX", 0}, {"posY", 0}}, nullptr, 0, 0, false},
        {"bar, styled, upright, corner", 9,
         {{"posX", 100}, {"posY", 100}, {"barStyle", 1}, {"barType", 1}, {"length", 200}, {"width", 21}}, nullptr, 80, 85, true},
        {"bar, styled, upright, left", 9,
         {{"posX", 100}, {"posY", 100}, {"barStyle", 1}, {"barType", 1}, {"length", 200}, {"width", 21}}, nullptr, 79, 85, false},
        {"rpm bar 1, h 20, 29 down", 10, {{"posX", 3}, {"posY", 4}, {"type", 1}, {"w", 500}, {"h", 20}}, nullptr, 3, 33, true},
        {"rpm bar 1, h 20, 30 down", 10, {{"posX", 3}, {"posY", 4}, {"type", 1}, {"w", 500}, {"h", 20}}, nullptr, 3, 34, false},
        {"rpm bar 3, first arc", 10, {{"posX", 0}, {"posY", 0}, {"type", 3}}, nullptr, 215, 15, true},
        {"rpm bar 3, last arc", 10, {{"posX", 0}, {"posY", 0}, {"type", 3}}, nullptr, 45, 295, true},
        {"rpm bar 3, inside the box off the arc", 10, {{"posX", 0}, {"posY", 0}, {"type", 3}}, nullptr, 100, 50, false},
        {"rpm bar 3, right of the last arc", 10, {{"posX", 0}, {"posY", 0}, {"type", 3}}, nullptr, 130, 380, false},
        {"text, last pixel", 11, {{"font", 4}, {"variableChannel", 2}}, "abc", 129, 117, true},
        {"text, right edge", 11, {{"font", 4}, {"variableChannel", 2}}, "abc", 130, 117, false},
        {"tyres at 50 %, first tyre", 13, {{"posX", 10}, {"posY", 20}, {"style", 0}, {"scale", 50}}, nullptr, 10, 83, true},
        {"tyres at 50 %, between", 13, {{"posX", 10}, {"posY", 20}, {"style", 0}, {"scale", 50}}, nullptr, 10, 84, false},
        {"tyres at 50 %, second tyre", 13, {{"posX", 10}, {"posY", 20}, {"style", 0}, {"scale", 50}}, nullptr, 134, 188, true},
        {"tyres rotated, between columns", 13,
         {{"posX", 0}, {"posY", 0}, {"style", 1}, {"rotate", 1}, {"w", 60}, {"h", 30}, {"spacingX", 5}, {"spacingY", 7}},
         nullptr, 32, 10, false},
        {"tyres rotated, last tyre", 13,
         {{"posX", 0}, {"posY", 0}, {"style", 1}, {"rotate", 1}, {"w", 60}, {"h", 30}, {"spacingX", 5}, {"spacingY", 7}},
         nullptr, 64, 126, true},
        {"tyres rotated, right of the last", 13,
         {{"posX", 0}, {"posY", 0}, {"style", 1}, {"rotate", 1}, {"w", 60}, {"h", 30}, {"spacingX", 5}, {"spacingY", 7}},
         nullptr, 65, 126, false},
        {"colour strip at 50 %, low in the strip", 14, {{"posX", 1}, {"posY", 1}, {"scale", 50}}, nullptr, 16, 128, true},
        {"colour strip at 50 %, right of it", 14, {{"posX", 1}, {"posY", 1}, {"scale", 50}}, nullptr, 17, 10, false},
        {"gear, font 5, top row", 18, {{"posX", 10}, {"posY", 20}, {"font", 5}}, nullptr, 10, 21, true},
        {"gear, font 5, above", 18, {{"posX", 10}, {"posY", 20}, {"font", 5}}, nullptr, 10, 20, false},
    };
    for (const auto& c : cases) {
        // A node made by hand with only its record filled in, so each control is tested without a
        // tree, siblings or children.
        eDashboardControlNode node;
        node.record = make(o, c.type, c.members, c.text);
        // A hit returns the very node that was passed in, so its address is compared; a miss
        // returns nullptr.
        EXPECT_EQ(hitTestControl(node, c.x, c.y), c.hit ? &node : nullptr) << c.what;
    }
}

} // namespace
